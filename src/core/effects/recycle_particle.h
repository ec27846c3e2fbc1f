// Sits on a pooled particle effect and gives it back to the pool once it has
// played out: duration plus the constant start lifetime after Play. The wait
// runs on CoDelegator, so it ends on time even while the effect is hidden.
//   node->GetOrAddComponent<RecycleParticle>()->Play();
#pragma once

#include <memory>

#include "platform/scene/component.h"
#include "platform/sequence.h"

namespace platform {
class ParticleSystem;
}

namespace game {

class RecycleParticle : public platform::Component {
public:
    // The particle system on the same node, found on creation.
    platform::ParticleSystem* ps = nullptr;

    // Starts the particle system and the wait before Recycle; without a
    // particle system it does nothing. Playing again restarts the wait.
    void Play();
    // Back to the pool, under the pool node.
    void Recycle();
    bool IsWaiting() const { return m_recycle.IsRunning(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::SequenceHandle m_recycle;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace game
