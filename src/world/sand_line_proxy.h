// The sand conveyor at the loading bay: lumps ride the belt and each one that
// reaches the end grows the pile; a truck's load shrinks it. The pile's Y
// scale (0.01 .. 1.5) shows the stock. Runs only while the Sand phase is open.
//   line->SetAcitve(!sandComplete);  line->ReduceSand();
#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace platform {
class Animator;
class Node;
class ParticleSystem;
}  // namespace platform

namespace game {

class RotateProxy;

class SandLineProxy : public platform::Component {
public:
    void Awake() override;
    void Update() override;

    void SetAcitve(bool active);
    void AddSand();
    void ReduceSand();
    // Tweens the pile to the current stock.
    void UpdateSand();

    std::vector<platform::Node*> sandList;
    platform::Node* sand = nullptr;
    float sandY = 1.5f;
    platform::ParticleSystem* psSand = nullptr;
    platform::Animator* animSand = nullptr;
    RotateProxy* rotate1 = nullptr;
    RotateProxy* rotate2 = nullptr;
    bool active = false;

private:
    void Create();
    bool m_created = false;
};

}  // namespace game
