// The floating "+amount" over a plant that just paid (pooled "Particle/FxEarn").
// It shows the boost multiplier as " x<mul>" while one runs and goes back to
// the pool after two seconds.
#pragma once

#include "platform/scene/component.h"

namespace platform {
class Animator;
class Text;
}  // namespace platform

namespace game {

class FxEarnProxy : public platform::Component {
public:
    void Awake() override;

    void SetData(double gain);
    void ClearData();

    platform::Animator* animEarn = nullptr;
    platform::Text* txtEarn = nullptr;

private:
    void Create();
    bool m_created = false;
};

}  // namespace game
