#include "platform/scene/node.h"

#include <algorithm>

#include "platform/scene/scene.h"

namespace platform {

Node::Node(Scene* scene, std::string name) : m_scene(scene), m_name(std::move(name)) {}
Node::~Node() = default;

Node* Node::FindChild(std::string_view name) const {
    for (const auto& c : m_children)
        if (c->m_name == name && !c->m_destroyed) return c.get();
    return nullptr;
}

Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            cur = cur->FindChild(part);
            if (!cur) return nullptr;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_activeSelf) return false;
    return true;
}

void Node::SetActive(bool active) {
    if (m_activeSelf == active) return;
    const bool was = ActiveInHierarchy();
    m_activeSelf = active;
    PropagateActive(was);
}

void Node::PropagateActive(bool wasActive) {
    const bool now = ActiveInHierarchy();
    if (wasActive == now) return;
    // Collect first: callbacks may change the tree.
    std::vector<Component*> affected;
    GetComponentsInChildren<Component>(affected, true);
    for (Component* c : affected) {
        if (c->m_destroyed || !c->m_enabled) continue;
        if (now) {
            if (c->IsActiveAndEnabled()) m_scene->OnComponentActivated(c);
        } else if (!c->GetNode()->ActiveInHierarchy()) {
            m_scene->OnComponentDeactivated(c);
        }
    }
}

bool Node::IsDescendantOf(const Node* other) const {
    for (const Node* n = this; n; n = n->m_parent)
        if (n == other) return true;
    return false;
}

std::unique_ptr<Node> Node::DetachFromParent() {
    if (!m_parent) return m_scene->TakeRoot(this);
    auto& siblings = m_parent->m_children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            std::unique_ptr<Node> self = std::move(*it);
            siblings.erase(it);
            m_parent = nullptr;
            return self;
        }
    }
    return nullptr;
}

void Node::SetParent(Node* parent) {
    if (parent == m_parent) return;
    if (parent && parent->IsDescendantOf(this)) return;  // would make a cycle
    const bool was = ActiveInHierarchy();
    std::unique_ptr<Node> self = DetachFromParent();
    if (!self) return;
    if (parent) {
        m_parent = parent;
        parent->m_children.push_back(std::move(self));
    } else {
        m_scene->AddRoot(std::move(self));
    }
    PropagateActive(was);
}

int Node::SiblingIndex() const {
    const auto& list = m_parent ? m_parent->m_children : m_scene->m_roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& list = m_parent ? m_parent->m_children : m_scene->m_roots;
    const int cur = SiblingIndex();
    if (cur < 0) return;
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (index == cur) return;
    std::unique_ptr<Node> self = std::move(list[cur]);
    list.erase(list.begin() + cur);
    list.insert(list.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    const auto& list = m_parent ? m_parent->m_children : m_scene->m_roots;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->m_node = this;
    m_components.push_back(std::move(component));
    m_scene->Register(c);
    if (ActiveInHierarchy()) m_scene->OnComponentActivated(c);
}

void Node::DestroyComponent(Component* component) {
    if (!component || component->m_destroyed || component->m_node != this) return;
    if (component->m_enabledCalled) m_scene->OnComponentDeactivated(component);
    component->m_destroyed = true;
    m_scene->m_pendingDestroy = true;
}

std::string Node::Path() const {
    std::string path = m_name;
    for (const Node* n = m_parent; n; n = n->m_parent) path = n->m_name + "/" + path;
    return path;
}

}  // namespace platform
