/*
 * Keeps a component's flags and its scene in step: a method here changes a flag first and then
 * calls Scene::Refresh, which brings the cached live state up to date. Without a node the flags
 * are just stored. Timed sequences run in a SequenceRunner made by the first accepted start, so
 * before that a stop does nothing and the count is 0.
 */
#include "platform/scene/component.h"

#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

namespace platform {

Component::~Component() = default;

void Component::Update() {
    m_noUpdate = true;
    if (m_node) m_node->GetScene()->Refresh(this);
}

void Component::LateUpdate() {
    m_noLateUpdate = true;
    if (m_node) m_node->GetScene()->Refresh(this);
}

void Component::SetFrameCalls(bool frameCalls) {
    if (m_frameCalls == frameCalls) return;
    m_frameCalls = frameCalls;
    if (m_node) m_node->GetScene()->Refresh(this);
}

Scene* Component::GetScene() const { return m_node ? m_node->GetScene() : nullptr; }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    // Read before the flag changes; on an inactive node both this and the later reading are false,
    // so no hook runs.
    const bool was = IsActiveAndEnabled();
    m_enabled = enabled;
    if (!m_node) return;
    m_node->GetScene()->Refresh(this);
    const bool now = IsActiveAndEnabled();
    if (!was && now) m_node->GetScene()->OnComponentActivated(this);
    if (was && !now && m_enabledCalled) {
        // Cleared before the hook runs, so a nested SetEnabled from inside OnDisable cannot
        // deliver OnDisable a second time for the same OnEnable.
        m_enabledCalled = false;
        OnDisable();
    }
}

SequenceHandle Component::StartCoroutine(Sequence&& sequence, std::string name) {
    if (!m_node || !m_node->ActiveInHierarchy() || m_destroyed) {
        Log::Error("Coroutine couldn't be started because the node '" + (m_node ? m_node->Path() : std::string("?")) +
                   "' is inactive");
        return {};
    }
    if (!m_sequences) {
        Scene* scene = m_node->GetScene();
        m_sequences = std::make_unique<SequenceRunner>(&scene->Time(), &scene->m_sequenceChanges);
        scene->RegisterSequenceOwner(this);
    }
    return m_sequences->Start(std::move(sequence), std::move(name));
}

void Component::StopCoroutine(const SequenceHandle& handle) {
    if (m_sequences) m_sequences->Stop(handle);
}
void Component::StopCoroutine(const void* sequenceKey) {
    if (m_sequences) m_sequences->Stop(sequenceKey);
}
void Component::StopCoroutine(const std::string& name) {
    if (m_sequences) m_sequences->Stop(name);
}
void Component::StopAllCoroutines() {
    if (m_sequences) m_sequences->StopAll();
}
size_t Component::RunningCoroutines() const { return m_sequences ? m_sequences->RunningCount() : 0; }

}  // namespace platform
