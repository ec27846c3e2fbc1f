#include "core/effects/recycle_particle.h"

#include "core/framework/co_delegator.h"
#include "core/pool/object_pool.h"
#include "platform/effects/particle_system.h"
#include "platform/scene/node.h"

namespace game {
namespace {

// `alive` expires with the component, so a destroyed effect is never touched.
platform::Sequence RecycleAfter(float seconds, std::weak_ptr<int> alive, RecycleParticle* self) {
    co_await platform::WaitForSeconds{seconds};
    if (!alive.expired() && !self->GetNode()->IsDestroyed()) self->Recycle();
}

}  // namespace

void RecycleParticle::Awake() { ps = GetNode()->GetComponent<platform::ParticleSystem>(); }

void RecycleParticle::OnEnable() {
    if (ps) ps->Stop();
}

void RecycleParticle::OnDisable() {
    if (ps) ps->Stop();
}

void RecycleParticle::OnDestroy() {
    if (m_recycle.IsRunning() && CoDelegator::Exists()) CoDelegator::Instance().StopCo(m_recycle);
}

void RecycleParticle::Play() {
    if (!ps) return;
    ps->Play();
    // One pending return per effect: a second Play must not give it back twice.
    if (m_recycle.IsRunning()) CoDelegator::Instance().StopCo(m_recycle);
    m_recycle = CoDelegator::Instance().StartCo(RecycleAfter(ps->Duration() + ps->StartLifetime(), m_alive, this),
                                                "RecycleParticle");
}

void RecycleParticle::Recycle() { ObjectPool::Instance().Recycle(GetNode(), true); }

}  // namespace game
