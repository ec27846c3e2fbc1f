// The scene: root nodes and the frame loop over their components. One frame:
// Start for new components, Update, sequences, LateUpdate, end-of-frame
// sequences, then destruction of what was destroyed during the frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/frame_time.h"
#include "platform/scene/node.h"

namespace platform {

class Scene {
public:
    explicit Scene(const FrameTime* time);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const FrameTime& Time() const { return *m_time; }

    Node* CreateNode(std::string name, Node* parent = nullptr);
    // Marks the node (and its subtree) destroyed; it is removed at the end of the frame.
    void Destroy(Node* node);
    // Removes the node at once (outside the frame loop, e.g. in teardown).
    void DestroyImmediate(Node* node);

    size_t RootCount() const { return m_roots.size(); }
    Node* Root(size_t i) const { return i < m_roots.size() ? m_roots[i].get() : nullptr; }
    Node* FindRoot(std::string_view name) const;
    // "Root/Child/..." from the scene root.
    Node* Find(std::string_view path) const;

    template <typename T>
    T* FindComponent(bool includeInactive = true) const {
        for (const auto& root : m_roots)
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    void Step();
    void BroadcastApplicationQuit();
    void BroadcastApplicationFocus(bool hasFocus);

private:
    friend class Node;
    friend class Component;
    void Register(Component* c);
    // Brings the component's membership of the frame lists up to date with
    // its flags; called whenever started, enabled, destroyed or the node's
    // activity in the hierarchy changes.
    void Refresh(Component* c);
    // Calls `call` for the members of `list` in registration order, also for
    // members added during the walk behind the one visited.
    template <typename Call>
    void Walk(std::vector<Component*>& list, Call call);
    void RegisterSequenceOwner(Component* c) {
        m_sequenceOwners.push_back(c);
        ++m_sequenceChanges;
    }
    // Ticks the sequences of every owner, in the order they first ran one.
    void TickSequences(bool endOfFrame);
    void SummarizeSequences();
    void OnComponentActivated(Component* c);
    void OnComponentDeactivated(Component* c);
    void MarkDestroyed(Node* node);
    void RemoveDestroyed();
    void ReleaseComponent(Component* c);
    std::vector<Component*> LiveBehaviours() const;
    std::unique_ptr<Node> TakeRoot(Node* node);
    void AddRoot(std::unique_ptr<Node> node);

    const FrameTime* m_time;
    std::vector<std::unique_ptr<Node>> m_roots;
    struct Registered {
        uint64_t serial;
        Component* component;  // null once released
    };
    std::vector<Registered> m_behaviours;  // every component, creation (serial) order
    size_t m_releasedBehaviours = 0;       // null entries in m_behaviours
    // Sorted by serial: the components that would be started now (active, enabled,
    // not started, not destroyed), and those that take Update / LateUpdate now
    // (frame calls, started, active, enabled, not destroyed, and not known to
    // have the base one). The frame loop walks only these.
    std::vector<Component*> m_toStart;
    std::vector<Component*> m_updaters;
    std::vector<Component*> m_lateUpdaters;
    uint64_t m_listChanges = 0;  // bumped on every change of either list
    uint64_t m_nextSerial = 1;
    std::vector<Component*> m_sequenceOwners;   // those that ever ran a sequence; null = removed
    uint64_t m_sequenceChanges = 0;  // bumped by every runner whose waits change, and by new owners
    // The waits of every live owner's runner taken together, as of m_sequenceChanges
    // = m_sequenceWaitsAt: while it holds and is idle, a tick of all of them would do nothing.
    detail::RunnerCore::WaitSummary m_sequenceWaits;
    uint64_t m_sequenceWaitsAt = 0;
    bool m_pendingDestroy = false;
    bool m_stepping = false;
    // Lifecycle callbacks running outside the frame loop: a Destroy they make
    // waits until the outermost one returns, so no caller touches a freed node.
    void EnterCallbacks() { ++m_callbackDepth; }
    void LeaveCallbacks();
    int m_callbackDepth = 0;
    bool m_destroyDeferred = false;
};

}  // namespace platform
