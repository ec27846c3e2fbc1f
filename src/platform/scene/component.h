// A behaviour attached to a scene node. The frame loop calls the lifecycle
// hooks below; a component on an inactive node, or a disabled one, gets no
// per-frame call. Each component can run its own timed sequences.
#pragma once

#include <memory>
#include <string>

#include "platform/sequence.h"

namespace platform {

class Node;
class Scene;

class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node* GetNode() const { return m_node; }
    Scene* GetScene() const;
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, not destroyed and on a node that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return m_live; }

    SequenceHandle StartCoroutine(Sequence&& sequence, std::string name = {});
    void StopCoroutine(const SequenceHandle& handle);
    void StopCoroutine(const void* sequenceKey);
    void StopCoroutine(const std::string& name);
    void StopAllCoroutines();
    size_t RunningCoroutines() const;

    // Lifecycle hooks, in the order the frame loop calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base Update and LateUpdate mark the component as having none, and the
    // frame loop stops calling it (overrides must not call these).
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

protected:
    Component() = default;
    // For components with no Update or LateUpdate (colliders, obstacles...): the
    // frame loop then never visits them. Call it in the constructor, or later to
    // leave the frame loop while there is nothing to do each frame (and rejoin it).
    void SetFrameCalls(bool frameCalls);

private:
    friend class Node;
    friend class Scene;

    Node* m_node = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false;  // OnEnable delivered and OnDisable not yet
    bool m_destroyed = false;
    bool m_frameCalls = true;
    bool m_live = false;  // IsActiveAndEnabled(), kept by Scene::Refresh (asked often by the frame loop and game)
    // Membership of the scene's lists of components to start and to update (see Scene::Refresh).
    bool m_inStartList = false;
    bool m_inUpdateList = false;
    bool m_inLateUpdateList = false;
    bool m_noUpdate = false;      // its Update is the base one
    bool m_noLateUpdate = false;  // its LateUpdate is the base one
    uint64_t m_serial = 0;  // registration order in the scene
    std::unique_ptr<SequenceRunner> m_sequences;
};

}  // namespace platform
