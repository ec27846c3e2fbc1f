// A named scene node: ordered children, an active flag, and components.
// Nodes are owned by their parent (roots by the scene); destroy them through
// Scene::Destroy, which takes effect at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/type_name.h"

namespace platform {

class Scene;

class Node {
public:
    Node(Scene* scene, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    Scene* GetScene() const { return m_scene; }

    // --- hierarchy
    Node* Parent() const { return m_parent; }
    size_t ChildCount() const { return m_children.size(); }
    Node* Child(size_t i) const { return i < m_children.size() ? m_children[i].get() : nullptr; }
    // Finds a descendant by slash path ("Root/win/Btn_Closed"); null when absent.
    Node* Find(std::string_view path) const;
    Node* FindChild(std::string_view name) const;
    // Moves this node under `parent` (null: to the scene root), appended last.
    void SetParent(Node* parent);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsDescendantOf(const Node* other) const;

    // --- activity
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    bool IsDestroyed() const { return m_destroyed; }

    // --- components
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroyed) return t;
        return nullptr;
    }
    template <typename T>
    T* GetOrAddComponent() {
        if (T* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : m_children)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroyed) out.push_back(t);
        for (const auto& child : m_children) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->m_parent)
            if (T* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }
    // Destroys one component (end of frame, like nodes).
    void DestroyComponent(Component* component);

    std::string Path() const;

private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    void PropagateActive(bool wasActive);
    std::unique_ptr<Node> DetachFromParent();

    Scene* m_scene;
    std::string m_name;
    Node* m_parent = nullptr;
    std::vector<std::unique_ptr<Node>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_destroyed = false;
    int m_layer = 0;
};

}  // namespace platform
