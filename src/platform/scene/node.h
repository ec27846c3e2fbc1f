// A named scene node: ordered children, an active flag, components and a
// transform (local position, rotation, scale; world values derived and cached).
// Nodes are owned by their parent (roots by the scene); destroy them through
// Scene::Destroy, which takes effect at the end of the frame. Axis and Euler
// conventions: docs/ARCHITECTURE.md, "Coordinates and rotations".
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/math/same_bits.h"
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
    // worldPositionStays keeps the world placement (local values change);
    // false keeps the local values (the world placement follows the new parent).
    void SetParent(Node* parent, bool worldPositionStays = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsDescendantOf(const Node* other) const;

    // --- activity
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    bool IsDestroyed() const { return m_destroyed; }

    // --- transform (positions in parent space / world space; rotations as
    // quaternions or Euler degrees, read back in [0,360))
    const glm::vec3& LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(const glm::vec3& position) {
        if (Store(m_localPosition, position)) LocalPositionChanged();
    }
    glm::vec3 Position() const {
        if (m_positionDirty) RecomputePosition();
        return m_worldPosition;
    }
    void SetPosition(const glm::vec3& position);
    const glm::quat& LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const glm::quat& rotation);
    glm::quat Rotation() const {
        if (m_rotationDirty) RecomputeRotation();
        return m_worldRotation;
    }
    void SetRotation(const glm::quat& rotation);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    const glm::vec3& LocalScale() const { return m_localScale; }
    void SetLocalScale(const glm::vec3& scale) {
        if (Store(m_localScale, scale)) LocalScaleChanged();
    }
    void SetLocalScale(float uniform) { SetLocalScale(glm::vec3(uniform)); }
    // World scale, exact without rotated non-uniform scaling above (then approximate).
    glm::vec3 LossyScale() const;
    void SetLocalPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    const glm::mat4& LocalToWorldMatrix() const {
        if (m_matrixDirty) RecomputeMatrix();
        return m_localToWorld;
    }
    const glm::mat4& WorldToLocalMatrix() const {
        if (m_inverseDirty) RecomputeInverse();  // a fresh inverse implies a fresh matrix
        return m_worldToLocal;
    }
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    // Directions turn with the rotation only; vectors also take the scale.
    glm::vec3 TransformDirection(const glm::vec3& direction) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;
    glm::vec3 TransformVector(const glm::vec3& vector) const;
    glm::vec3 InverseTransformVector(const glm::vec3& vector) const;
    glm::vec3 Forward() const;
    glm::vec3 Up() const;
    glm::vec3 Right() const;

    // Turns the node so Forward() points at `worldTarget`, its up as near `worldUp` as possible.
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0.f, 1.f, 0.f));
    void LookAt(const Node& target, const glm::vec3& worldUp = glm::vec3(0.f, 1.f, 0.f));
    // Applies Euler degrees on top of the current rotation: about the node's own
    // axes (worldSpace false) or about the world axes.
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    void Rotate(const glm::vec3& axis, float degrees, bool worldSpace = false);
    // Turns position and rotation about the world line through `point` along `axis`.
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    // Turns the rotation only about a world axis (the node stays where it is).
    void RotateAround(const glm::vec3& axis, float degrees) { Rotate(axis, degrees, true); }
    void Translate(const glm::vec3& offset, bool worldSpace = false);

    // --- components
    // Adds an already created component (template loaders); returns it.
    Component* AddComponent(std::unique_ptr<Component> component);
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
    // Live components (not destroyed) of type T on this node, in order.
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroyed) out.push_back(t);
    }
    // First live component whose dynamic type is exactly `type`.
    Component* GetComponent(std::type_index type) const;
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
    // Changes whenever a component is added to this node or destroyed, so a
    // looked-up component can be cached until then.
    uint32_t ComponentsVersion() const { return m_componentsVersion; }
    // Destroys one component (end of frame, like nodes).
    void DestroyComponent(Component* component);

    std::string Path() const;

private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    void PropagateActive(bool wasActive);
    void RecomputeActiveInHierarchy();
    std::unique_ptr<Node> DetachFromParent();
    // What goes stale when a local value changed: the world position follows
    // the local position and the parent's matrix, the world rotation the local
    // and the parent's rotations, the matrix all of them.
    void LocalPositionChanged();
    void LocalRotationChanged();
    void LocalScaleChanged();
    // The parent's matrix changed (and its rotation, with `rotation`).
    void ParentChanged(bool rotation);
    void ChildrenParentChanged(bool rotation) {
        if (m_childPositionsStale && (m_childRotationsStale || !rotation)) return;
        MarkChildren(rotation);
    }
    void MarkChildren(bool rotation);
    void RecomputePosition() const;
    void RecomputeRotation() const;
    // inverse(Rotation()), kept until the world rotation changes: children set in
    // world space ask it of a still parent every frame.
    const glm::quat& InverseRotation() const {
        if (m_rotationDirty) RecomputeRotation();
        if (!m_inverseRotationKnown) {
            m_inverseRotation = glm::inverse(m_worldRotation);
            m_inverseRotationKnown = true;
        }
        return m_inverseRotation;
    }
    void RecomputeMatrix() const;
    void RecomputeInverse() const;
    // Stores a new local value; false when it equals the old one bit for bit
    // (even -0 for 0: nothing goes stale then, and an equal value must not
    // leave stale world values).
    template <typename T>
    static bool Store(T& field, const T& value) {
        if (math::SameBits(field, value)) return false;
        field = value;
        return true;
    }

    Scene* m_scene;
    std::string m_name;
    Node* m_parent = nullptr;
    std::vector<std::unique_ptr<Node>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyed = false;
    int m_layer = 0;
    uint32_t m_componentsVersion = 1;

    glm::vec3 m_localPosition{0.f};
    glm::quat m_localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 m_localScale{1.f};
    // World values, recomputed on read after what they follow changed. Position
    // and rotation each on their own (a unit that only drives forward keeps its
    // world rotation); the matrices only when asked for (most moving nodes are
    // read for their position alone). A clean matrix implies a clean world
    // position and rotation; a stale position (rotation, matrix) implies stale
    // positions (and rotations; positions) in the whole subtree, so marking
    // stops early.
    mutable glm::vec3 m_worldPosition{0.f};
    mutable glm::quat m_worldRotation{1.f, 0.f, 0.f, 0.f};
    mutable glm::quat m_inverseRotation{1.f, 0.f, 0.f, 0.f};
    mutable glm::mat4 m_localToWorld{1.f};
    mutable glm::mat4 m_worldToLocal{1.f};
    mutable bool m_positionDirty = true;
    mutable bool m_rotationDirty = true;
    mutable bool m_matrixDirty = true;
    mutable bool m_inverseDirty = true;
    mutable bool m_inverseRotationKnown = false;
    // Every child has a stale world position (rotation); true while there are
    // none. A child's recompute clears it, so children nobody read since the
    // last marking are not visited again.
    mutable bool m_childPositionsStale = true;
    mutable bool m_childRotationsStale = true;
};

}  // namespace platform
