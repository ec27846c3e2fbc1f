/*
 * Implements the node tree and its lazily computed transforms. Setters store local values and mark
 * what depends on them as stale, down the subtree; getters recompute on read, pulling fresh values
 * from the parent chain. Setters in world space convert to the parent's space and end in the local
 * setters. Changes of activity or parent first settle the cached active flags of the whole
 * subtree, and then let the scene notify the affected components.
 */
#include "platform/scene/node.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/math/rotation.h"
#include "platform/scene/scene.h"

namespace platform {

Node::Node(Scene* scene, std::string name) : m_scene(scene), m_name(std::move(name)) {}
Node::~Node() = default;

Node* Node::FindChild(std::string_view name) const {
    for (const auto& c : m_children)
        if (c->m_name == name && !c->m_destroyed) return c.get();
    return nullptr;
}

// Empty parts are skipped, so "a//b" equals "a/b" and an empty path returns this node. Each step
// takes the first live child of that name and does not backtrack: with two children "win", a path
// through the second one is not found.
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

// The frame loop asks this of every component three times a frame, so it is
// cached and refreshed for the subtree whenever an ancestor's flag or the parent changes.
void Node::RecomputeActiveInHierarchy() {
    // Parents settle before their children, because each child reads its parent's cached flag
    // here.
    const bool now = m_activeSelf && (!m_parent || m_parent->m_activeInHierarchy);
    if (now != m_activeInHierarchy) {
        m_activeInHierarchy = now;
        for (auto& c : m_components) m_scene->Refresh(c.get());
    }
    for (auto& child : m_children) child->RecomputeActiveInHierarchy();
}

void Node::SetActive(bool active) {
    if (m_activeSelf == active) return;
    const bool was = ActiveInHierarchy();
    m_activeSelf = active;
    // The whole subtree gets its new flags before the first callback, so callbacks see the final
    // state and not a half-switched tree.
    RecomputeActiveInHierarchy();
    PropagateActive(was);
}

void Node::PropagateActive(bool wasActive) {
    const bool now = ActiveInHierarchy();
    if (wasActive == now) return;
    // Collect first: callbacks may change the tree. Destroys they make wait
    // until the loop ends, so every collected component stays alive.
    std::vector<Component*> affected;
    GetComponentsInChildren<Component>(affected, true);
    Scene* scene = m_scene;
    scene->EnterCallbacks();
    for (Component* c : affected) {
        // State is checked again for each component, because an earlier callback in this loop may
        // have destroyed it, disabled it or switched its node back.
        if (c->m_destroyed || !c->m_enabled) continue;
        if (now) {
            if (c->IsActiveAndEnabled()) m_scene->OnComponentActivated(c);
        } else if (!c->GetNode()->ActiveInHierarchy()) {
            m_scene->OnComponentDeactivated(c);
        }
    }
    scene->LeaveCallbacks();  // may free this node
}

bool Node::IsDescendantOf(const Node* other) const {
    for (const Node* n = this; n; n = n->m_parent)
        if (n == other) return true;
    return false;
}

// Hands ownership to the caller, who must put the node into a new list or it is freed. Cached
// world values and active flags still describe the old parent until the caller refreshes them.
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

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // IsDescendantOf also counts the node itself, so this rejects making a node its own parent.
    if (parent && parent->IsDescendantOf(this)) return;  // would make a cycle
    if (parent && parent->m_scene != m_scene) return;
    const bool was = ActiveInHierarchy();
    // World values must be read before detaching, since a stale one is recomputed through the
    // current parent.
    const glm::mat4 oldWorld = LocalToWorldMatrix();
    const glm::quat oldRotation = Rotation();
    std::unique_ptr<Node> self = DetachFromParent();
    if (!self) return;
    if (parent) {
        m_parent = parent;
        parent->m_children.push_back(std::move(self));
    } else {
        m_scene->AddRoot(std::move(self));
    }
    if (worldPositionStays) {
        // New local = inverse(new parent world) * old world, split back into T, R, S.
        const glm::mat4 local = parent ? parent->WorldToLocalMatrix() * oldWorld : oldWorld;
        // For example, an unrotated, unscaled parent at x = 10 and a node at world x = 12 give a
        // local x of 2.
        m_localPosition = glm::vec3(local[3]);
        m_localRotation = parent ? glm::normalize(parent->InverseRotation() * oldRotation) : oldRotation;
        // Taking the rotation out leaves the scale on the diagonal. Shear, which a rotated node
        // under non-uniform scaling can have, lies off the diagonal and is dropped, so the world
        // shape is then kept approximately.
        const glm::mat3 unrotated = glm::mat3_cast(glm::inverse(m_localRotation)) * glm::mat3(local);
        m_localScale = glm::vec3(unrotated[0][0], unrotated[1][1], unrotated[2][2]);
    }
    // Needed even when the world placement stays: the local fields were written directly, without
    // Store. The new parent may also claim that all its children are stale, and a clean child
    // under that claim would be passed over by later markings.
    ParentChanged(true);
    RecomputeActiveInHierarchy();
    PropagateActive(was);
}

// Searches the parent's children, or the scene's roots for a node without a parent; -1 means the
// node is in neither list.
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
    // The index counts positions after the removal, so it is the node's final place: moving A to 2
    // in A B C D leaves B C D, then gives B C A D.
    list.insert(list.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    const auto& list = m_parent ? m_parent->m_children : m_scene->m_roots;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

Component* Node::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

Component* Node::GetComponent(std::type_index type) const {
    for (const auto& c : m_components)
        if (const Component* held = c.get(); !held->m_destroyed && std::type_index(typeid(*held)) == type)
            return c.get();
    return nullptr;
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->m_node = this;
    // The node pointer and the list entry are in place before the scene is told, so code run by
    // the activation can already find the component on this node.
    m_components.push_back(std::move(component));
    ++m_componentsVersion;
    m_scene->Register(c);
    if (ActiveInHierarchy()) m_scene->OnComponentActivated(c);
}

void Node::DestroyComponent(Component* component) {
    if (!component || component->m_destroyed || component->m_node != this) return;
    // Deactivation comes before the destroyed flag is set, and is skipped if OnEnable was never
    // delivered. The object stays in the list afterwards; lookups pass over it by its flag.
    if (component->m_enabledCalled) m_scene->OnComponentDeactivated(component);
    component->m_destroyed = true;
    ++m_componentsVersion;
    m_scene->Refresh(component);
    m_scene->m_pendingDestroy = true;
}

std::string Node::Path() const {
    std::string path = m_name;
    for (const Node* n = m_parent; n; n = n->m_parent) path = n->m_name + "/" + path;
    return path;
}

// --- transform

void Node::LocalPositionChanged() {
    // An early return is sound because a stale position implies a stale matrix, a stale inverse
    // and stale child positions: none of these can be refreshed without refreshing this position
    // first.
    if (m_positionDirty) return;
    m_positionDirty = m_matrixDirty = m_inverseDirty = true;
    ChildrenParentChanged(false);
}

void Node::LocalRotationChanged() {
    if (m_rotationDirty) return;
    // The node's own world position is left clean, since turning a node does not move its origin;
    // its children do move.
    m_rotationDirty = m_matrixDirty = m_inverseDirty = true;
    ChildrenParentChanged(true);
}

void Node::LocalScaleChanged() {
    if (m_matrixDirty) return;
    m_matrixDirty = m_inverseDirty = true;
    ChildrenParentChanged(false);
}

void Node::ParentChanged(bool rotation) {
    // Stops only if everything this call would mark is stale already. With a stale position but a
    // clean rotation, a call with `rotation` set must still go on.
    if (m_positionDirty && (m_rotationDirty || !rotation)) return;
    m_positionDirty = m_matrixDirty = m_inverseDirty = true;
    if (rotation) m_rotationDirty = true;
    ChildrenParentChanged(rotation);
}

void Node::MarkChildren(bool rotation) {
    m_childPositionsStale = true;
    if (rotation) m_childRotationsStale = true;
    for (auto& child : m_children) child->ParentChanged(rotation);
}

void Node::RecomputePosition() const {
    if (m_parent) {
        const glm::mat4& parent = m_parent->LocalToWorldMatrix();
        // The translation column of parent * local, summed in the order the full
        // matrix product uses, so it matches LocalToWorldMatrix()[3] bit for bit.
        const glm::vec3& p = m_localPosition;
        m_worldPosition = glm::vec3(parent[0] * p.x + parent[1] * p.y + parent[2] * p.z + parent[3] * 1.f);
        // Withdraws the parent's claim that all children are stale. Otherwise the parent's next
        // change would skip its children and this position would stay outdated.
        m_parent->m_childPositionsStale = false;
    } else {
        m_worldPosition = m_localPosition;
    }
    m_positionDirty = false;
}

void Node::RecomputeRotation() const {
    if (m_parent) {
        m_worldRotation = m_parent->Rotation() * m_localRotation;
        m_parent->m_childRotationsStale = false;
    } else {
        m_worldRotation = m_localRotation;
    }
    m_rotationDirty = false;
    m_inverseRotationKnown = false;
}

void Node::RecomputeMatrix() const {
    // Position and rotation are refreshed even though the product below does not use them. A clean
    // matrix beside a stale position would break the early returns: the next local move would stop
    // at once and leave the matrix outdated.
    if (m_positionDirty) RecomputePosition();
    if (m_rotationDirty) RecomputeRotation();
    glm::mat4 local = glm::mat4_cast(m_localRotation);
    // Scaling the rotation's columns and setting the fourth builds translation * rotation * scale
    // without full matrix products; a point is scaled first, then turned, then moved.
    local[0] *= m_localScale.x;
    local[1] *= m_localScale.y;
    local[2] *= m_localScale.z;
    local[3] = glm::vec4(m_localPosition, 1.f);
    m_localToWorld = m_parent ? m_parent->LocalToWorldMatrix() * local : local;
    m_matrixDirty = false;
    m_inverseDirty = true;
}

void Node::SetPosition(const glm::vec3& position) {
    // The parent's inverse matrix turns the world point into a local one, so parent scale counts:
    // under a parent at the origin with scale 2, world x = 6 is stored as 3.
    SetLocalPosition(m_parent ? glm::vec3(m_parent->WorldToLocalMatrix() * glm::vec4(position, 1.f)) : position);
}

void Node::SetLocalRotation(const glm::quat& rotation) {
    if (Store(m_localRotation, glm::normalize(rotation))) LocalRotationChanged();
}

void Node::SetRotation(const glm::quat& rotation) {
    SetLocalRotation(m_parent ? m_parent->InverseRotation() * rotation : rotation);
}

glm::vec3 Node::LocalEulerAngles() const { return math::QuatToEuler(m_localRotation); }
void Node::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(math::EulerToQuat(degrees)); }
glm::vec3 Node::EulerAngles() const { return math::QuatToEuler(Rotation()); }
void Node::SetEulerAngles(const glm::vec3& degrees) { SetRotation(math::EulerToQuat(degrees)); }

glm::vec3 Node::LossyScale() const {
    const glm::mat4& world = LocalToWorldMatrix();
    // World is rotation * scale when there is no shear, so undoing the rotation leaves a diagonal
    // matrix, such as 2, 3, 4 for that scale.
    const glm::mat3 unrotated = glm::mat3_cast(InverseRotation()) * glm::mat3(world);
    return {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
}

void Node::SetLocalPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    SetLocalPosition(position);
    SetLocalRotation(rotation);
}

void Node::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Node::RecomputeInverse() const {
    // Called for its refresh: the code below reads m_localToWorld directly.
    LocalToWorldMatrix();
    // The determinant is the product of the three scales, so a uniform 0.001 (1e-9) is still
    // inverted, while 1e-7 (1e-21) takes the fallback.
    if (std::fabs(glm::determinant(glm::mat3(m_localToWorld))) > 1e-18f) {
        m_worldToLocal = glm::inverse(m_localToWorld);
    } else {
        // A zero scale has no inverse; undo position and rotation only, so no NaN spreads.
        m_worldToLocal = glm::mat4_cast(InverseRotation());
        // glm::translate multiplies on the right, so a point is first moved by minus the position
        // and then turned back.
        m_worldToLocal = glm::translate(m_worldToLocal, -glm::vec3(m_localToWorld[3]));
    }
    m_inverseDirty = false;
}

glm::vec3 Node::TransformPoint(const glm::vec3& point) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(point, 1.f));
}

glm::vec3 Node::InverseTransformPoint(const glm::vec3& point) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(point, 1.f));
}

glm::vec3 Node::TransformDirection(const glm::vec3& direction) const { return Rotation() * direction; }

glm::vec3 Node::InverseTransformDirection(const glm::vec3& direction) const {
    return InverseRotation() * direction;
}

glm::vec3 Node::TransformVector(const glm::vec3& vector) const {
    // With w = 0 the translation column drops out, so the result does not depend on where the node
    // is.
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(vector, 0.f));
}

glm::vec3 Node::InverseTransformVector(const glm::vec3& vector) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(vector, 0.f));
}

glm::vec3 Node::Forward() const { return Rotation() * math::kForward; }
glm::vec3 Node::Up() const { return Rotation() * math::kUp; }
glm::vec3 Node::Right() const { return Rotation() * math::kRight; }

void Node::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldTarget - Position();
    // The squared length is compared, so the limit is a distance of 1e-6 units.
    if (glm::dot(dir, dir) < 1e-12f) return;  // no direction to face: keep the rotation
    SetRotation(math::LookRotation(dir, worldUp));
}

void Node::LookAt(const Node& target, const glm::vec3& worldUp) { LookAt(target.Position(), worldUp); }

void Node::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    const glm::quat r = math::EulerToQuat(eulerDegrees);
    // Multiplying on the left turns about world axes, on the right about the node's own axes.
    if (worldSpace)
        SetRotation(r * Rotation());
    else
        SetLocalRotation(m_localRotation * r);
}

void Node::Rotate(const glm::vec3& axis, float degrees, bool worldSpace) {
    const glm::quat r = math::AngleAxis(degrees, axis);
    if (worldSpace)
        SetRotation(r * Rotation());
    else
        SetLocalRotation(m_localRotation * r);
}

void Node::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat r = math::AngleAxis(degrees, axis);
    // The offset from the point is turned and added back: a half turn about the y axis through x =
    // 1 takes a node from x = 3 to x = -1.
    SetPosition(point + r * (Position() - point));
    SetRotation(r * Rotation());
}

void Node::Translate(const glm::vec3& offset, bool worldSpace) {
    // An offset along the node's own axes is turned but not scaled, so the world distance moved
    // equals the offset's length.
    SetPosition(Position() + (worldSpace ? offset : TransformDirection(offset)));
}

}  // namespace platform
