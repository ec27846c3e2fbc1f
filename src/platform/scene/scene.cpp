#include "platform/scene/scene.h"

#include <algorithm>
#include <cstdint>

namespace platform {

Scene::Scene(const FrameTime* time) : m_time(time) {}

Scene::~Scene() {
    while (!m_roots.empty()) DestroyImmediate(m_roots.back().get());
}

Node* Scene::CreateNode(std::string name, Node* parent) {
    auto node = std::make_unique<Node>(this, std::move(name));
    Node* raw = node.get();
    if (parent) {
        raw->m_parent = parent;
        raw->m_activeInHierarchy = parent->m_activeInHierarchy;
        parent->m_children.push_back(std::move(node));
    } else {
        m_roots.push_back(std::move(node));
    }
    return raw;
}

Node* Scene::FindRoot(std::string_view name) const {
    for (const auto& r : m_roots)
        if (r->Name() == name && !r->IsDestroyed()) return r.get();
    return nullptr;
}

Node* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    Node* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->Find(path.substr(slash + 1));
}

void Scene::Register(Component* c) {
    c->m_serial = m_nextSerial++;
    m_behaviours.push_back({c->m_serial, c});
    Refresh(c);
}

void Scene::Refresh(Component* c) {
    const bool live = c->m_enabled && !c->m_destroyed && c->m_node && c->m_node->m_activeInHierarchy;
    c->m_live = live;
    const bool start = live && !c->m_started;
    const bool run = live && c->m_started && c->m_frameCalls;
    auto place = [&](std::vector<Component*>& list, bool& member, bool wanted) {
        if (member == wanted) return;
        member = wanted;
        ++m_listChanges;
        auto it = std::lower_bound(list.begin(), list.end(), c->m_serial,
                                   [](const Component* a, uint64_t serial) { return a->m_serial < serial; });
        if (wanted)
            list.insert(it, c);
        else if (it != list.end() && *it == c)
            list.erase(it);
    };
    place(m_toStart, c->m_inStartList, start);
    place(m_updaters, c->m_inUpdateList, run && !c->m_noUpdate);
    place(m_lateUpdaters, c->m_inLateUpdateList, run && !c->m_noLateUpdate);
}

template <typename Call>
void Scene::Walk(std::vector<Component*>& list, Call call) {
    uint64_t visited = 0;
    uint64_t seen = m_listChanges;
    // Only Refresh changes the lists, and it bumps m_listChanges: until then the
    // walk can keep its place by pointer.
    Component* const* at = list.data();
    Component* const* end = at + list.size();
    for (;;) {
        if (seen != m_listChanges) {
            // The call changed the lists: go on after the one just visited.
            seen = m_listChanges;
            auto next = std::upper_bound(list.begin(), list.end(), visited,
                                         [](uint64_t serial, const Component* a) { return serial < a->m_serial; });
            at = list.data() + (next - list.begin());
            end = list.data() + list.size();
        }
        if (at == end) return;
        Component* c = *at++;
        visited = c->m_serial;
        call(c);
    }
}

void Scene::OnComponentActivated(Component* c) {
    if (c->m_destroyed) return;
    EnterCallbacks();
    bool awake = true;
    if (!c->m_awoken) {
        c->m_awoken = true;
        c->Awake();
        // Awake may have destroyed or hidden it.
        awake = c->IsActiveAndEnabled();
    }
    if (awake && !c->m_enabledCalled && c->m_enabled) {
        c->m_enabledCalled = true;
        c->OnEnable();
    }
    LeaveCallbacks();
}

void Scene::OnComponentDeactivated(Component* c) {
    // Like the engine we mirror: hiding a node ends the sequences of its components.
    if (c->m_sequences) c->m_sequences->StopAll();
    if (c->m_enabledCalled) {
        EnterCallbacks();
        c->m_enabledCalled = false;
        c->OnDisable();
        LeaveCallbacks();
    }
}

void Scene::LeaveCallbacks() {
    if (--m_callbackDepth > 0 || m_stepping) return;
    while (m_destroyDeferred) {
        m_destroyDeferred = false;
        ++m_callbackDepth;  // OnDestroy calls that destroy more are picked up by the next round
        RemoveDestroyed();
        --m_callbackDepth;
    }
}

void Scene::MarkDestroyed(Node* node) {
    if (node->m_destroyed) return;
    node->m_destroyed = true;
    for (auto& c : node->m_components) {
        if (c->m_destroyed) continue;
        if (c->m_enabledCalled) OnComponentDeactivated(c.get());
        if (c->m_sequences) c->m_sequences->StopAll();
        c->m_destroyed = true;
        ++node->m_componentsVersion;
        Refresh(c.get());
    }
    for (auto& child : node->m_children) MarkDestroyed(child.get());
}

void Scene::Destroy(Node* node) {
    if (!node || node->m_scene != this) return;
    EnterCallbacks();  // OnDisable calls made while marking may destroy more
    MarkDestroyed(node);
    m_pendingDestroy = true;
    m_destroyDeferred = true;
    LeaveCallbacks();  // removes it now unless a frame or an outer callback is running
}

void Scene::ReleaseComponent(Component* c) {
    if (c->m_awoken) c->OnDestroy();
    c->m_destroyed = true;
    Refresh(c);  // off the frame lists
    // Registration order is serial order, so the entry is found by bisection.
    auto it = std::lower_bound(m_behaviours.begin(), m_behaviours.end(), c->m_serial,
                               [](const Registered& r, uint64_t serial) { return r.serial < serial; });
    if (it != m_behaviours.end() && it->component == c) {
        it->component = nullptr;
        ++m_releasedBehaviours;
    }
    // Only a component that ran a sequence is on the owners' list (walked by index while stepping).
    if (c->m_sequences) {
        auto owner = std::find(m_sequenceOwners.begin(), m_sequenceOwners.end(), c);
        if (owner != m_sequenceOwners.end()) *owner = nullptr;
    }
}

namespace {
void ReleaseSubtree(Scene* scene, Node* node, void (*release)(Scene*, Component*)) {
    for (auto& child : node->Components()) release(scene, child.get());
    for (size_t i = 0; i < node->ChildCount(); ++i) ReleaseSubtree(scene, node->Child(i), release);
}
}  // namespace

void Scene::DestroyImmediate(Node* node) {
    if (!node) return;
    MarkDestroyed(node);
    ReleaseSubtree(this, node, [](Scene* s, Component* c) { s->ReleaseComponent(c); });
    std::unique_ptr<Node> owned = node->DetachFromParent();
    owned.reset();
}

std::unique_ptr<Node> Scene::TakeRoot(Node* node) {
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it) {
        if (it->get() == node) {
            std::unique_ptr<Node> self = std::move(*it);
            m_roots.erase(it);
            return self;
        }
    }
    return nullptr;
}

void Scene::AddRoot(std::unique_ptr<Node> node) {
    node->m_parent = nullptr;
    node->RecomputeActiveInHierarchy();
    m_roots.push_back(std::move(node));
}

void Scene::RemoveDestroyed() {
    if (!m_pendingDestroy) return;
    m_pendingDestroy = false;
    // Destroyed components on living nodes.
    std::vector<Node*> stack;
    for (auto& r : m_roots) stack.push_back(r.get());
    std::vector<Node*> deadNodes;
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->m_destroyed) {
            deadNodes.push_back(n);
            continue;
        }
        auto& comps = n->m_components;
        for (auto it = comps.begin(); it != comps.end();) {
            if ((*it)->m_destroyed) {
                ReleaseComponent(it->get());
                it = comps.erase(it);
                ++n->m_componentsVersion;
            } else {
                ++it;
            }
        }
        for (auto& c : n->m_children) stack.push_back(c.get());
    }
    for (Node* n : deadNodes) {
        ReleaseSubtree(this, n, [](Scene* s, Component* c) { s->ReleaseComponent(c); });
        std::unique_ptr<Node> owned = n->DetachFromParent();
        owned.reset();
    }
    m_sequenceOwners.erase(std::remove(m_sequenceOwners.begin(), m_sequenceOwners.end(), nullptr),
                           m_sequenceOwners.end());
    // The list of every component is long; close its gaps only once they are a good part of it.
    if (m_releasedBehaviours * 4 > m_behaviours.size()) {
        std::erase_if(m_behaviours, [](const Registered& r) { return !r.component; });
        m_releasedBehaviours = 0;
    }
}

void Scene::Step() {
    m_stepping = true;
    // Components added during this pass are visited too, as the engine we mirror does.
    Walk(m_toStart, [this](Component* c) {
        c->m_started = true;
        Refresh(c);
        c->Start();
    });
    // Components registered from here on wait for the next frame's updates: only
    // the pass above starts components, and only started ones are on these lists.
    Walk(m_updaters, [](Component* c) { c->Update(); });
    TickSequences(false);
    Walk(m_lateUpdaters, [](Component* c) { c->LateUpdate(); });
    TickSequences(true);
    m_stepping = false;
    RemoveDestroyed();
}

void Scene::TickSequences(bool endOfFrame) {
    // Most frames every runner waits for a time still ahead: nothing to visit.
    if (m_sequenceWaitsAt == m_sequenceChanges && m_sequenceWaits.Idle(*m_time, endOfFrame)) return;
    for (size_t i = 0; i < m_sequenceOwners.size(); ++i) {
        Component* c = m_sequenceOwners[i];
        if (c && !c->m_destroyed && c->m_sequences) c->m_sequences->Tick(endOfFrame);
    }
    // The ticks above may have changed the waits.
    if (m_sequenceWaitsAt != m_sequenceChanges || !m_sequenceWaits.known) SummarizeSequences();
}

void Scene::SummarizeSequences() {
    detail::RunnerCore::WaitSummary all = detail::RunnerCore::WaitSummary::None();
    for (Component* c : m_sequenceOwners) {
        if (!c || c->m_destroyed || !c->m_sequences) continue;
        const detail::RunnerCore::WaitSummary w = c->m_sequences->Waits();
        if (!w.known) {
            all.known = false;
            break;
        }
        all.Add(w);
    }
    m_sequenceWaits = all;
    m_sequenceWaitsAt = m_sequenceChanges;
}

std::vector<Component*> Scene::LiveBehaviours() const {
    std::vector<Component*> live;
    live.reserve(m_behaviours.size());
    for (const Registered& r : m_behaviours)
        if (r.component) live.push_back(r.component);
    return live;
}

void Scene::BroadcastApplicationQuit() {
    const std::vector<Component*> snapshot = LiveBehaviours();
    for (Component* c : snapshot)
        if (c && !c->m_destroyed) c->OnApplicationQuit();
}

void Scene::BroadcastApplicationFocus(bool hasFocus) {
    const std::vector<Component*> snapshot = LiveBehaviours();
    for (Component* c : snapshot)
        if (c && !c->m_destroyed) c->OnApplicationFocus(hasFocus);
}

}  // namespace platform
