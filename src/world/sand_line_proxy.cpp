/*
 * Animates the sand belt and keeps the pile's height in sandY. While active, Update moves the
 * lumps along z, and each one passing the end goes back to the start and calls AddSand. ReduceSand
 * takes a load off whether or not the belt is active, and both changes reach the pile through
 * UpdateSand.
 */
#include "world/sand_line_proxy.h"

#include <algorithm>

#include "platform/effects/animator.h"
#include "platform/effects/particle_system.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_manager.h"
#include "world/rotate_proxy.h"

namespace game {

namespace {
constexpr float kBeltSpeed = 5.f;
constexpr float kBeltEndZ = -7.f;
const glm::vec3 kBeltStart{0.f, 21.95f, -105.7f};
constexpr float kMinPile = 0.01f;
constexpr float kMaxPile = 1.5f;
}  // namespace

void SandLineProxy::Awake() { Create(); }

void SandLineProxy::Create() {
    // SetAcitve may come before Awake; this guard also keeps sandList from being filled twice.
    if (m_created) return;
    m_created = true;
    platform::Node* node = GetNode();
    auto find = [node](const char* path) {
        platform::Node* n = node->Find(path);
        if (!n) platform::Log::Error("SandLineProxy " + node->Path() + ": child \"" + path + "\" not found");
        return n;
    };
    sand = find("roadLine/plane");
    if (platform::Node* n = find("roadLine/SmokeDarkSoft (1)")) psSand = n->GetComponent<platform::ParticleSystem>();
    if (platform::Node* n = find("roadLine")) animSand = n->GetComponent<platform::Animator>();
    if (platform::Node* n = find("roadLine/Cylinder034")) rotate1 = n->GetComponent<RotateProxy>();
    if (platform::Node* n = find("roadLine/Cylinder035")) rotate2 = n->GetComponent<RotateProxy>();
    if (platform::Node* parent = find("SandParent"))
        for (size_t i = 0; i < parent->ChildCount(); ++i) sandList.push_back(parent->Child(i));
}

void SandLineProxy::Update() {
    if (!active) return;
    const float step = platform::Engine::Current().Time().deltaTime * kBeltSpeed;
    for (platform::Node* lump : sandList) {
        // The node keeps the value it is given: its z is read back from here.
        const glm::vec3 moved = lump->LocalPosition() + glm::vec3(0.f, 0.f, step);
        lump->SetLocalPosition(moved);
        // From z -105.7 to -7 is 98.7 units, so a lump at 5 units per second takes about 20
        // seconds from start to end. The distance past the end is dropped on return.
        if (moved.z > kBeltEndZ) {
            lump->SetLocalPosition(kBeltStart);
            AddSand();
        }
    }
}

void SandLineProxy::SetAcitve(bool active_) {
    Create();
    active = active_;
    if (rotate1) rotate1->SetEnabled(active);
    if (rotate2) rotate2->SetEnabled(active);
    if (animSand) animSand->SetEnabled(active);
    if (psSand) {
        if (active)
            psSand->Play();
        else
            psSand->Stop();
    }
}

void SandLineProxy::AddSand() {
    // At the upper limit further lumps change nothing: 1.5 plus 0.05 is clamped back to 1.5.
    sandY = std::clamp(sandY + 0.05f, kMinPile, kMaxPile);
    UpdateSand();
}

void SandLineProxy::ReduceSand() {
    // One load equals four lumps. A pile at 0.15 drops to 0.01, not below zero, so its Y scale
    // stays positive.
    sandY = std::clamp(sandY - 0.2f, kMinPile, kMaxPile);
    UpdateSand();
}

void SandLineProxy::UpdateSand() {
    if (sand) platform::Engine::Current().Tweens().ScaleY(sand, sandY, 0.1f);
}

}  // namespace game
