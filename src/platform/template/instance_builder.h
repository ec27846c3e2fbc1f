// The shared last steps of building a node copy (from a template or from a
// live node): build under a hidden holder so no component wakes early, resolve
// node references once every node exists, then move the copy under its parent
// (local placement kept), which wakes its components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/template/component_registry.h"

namespace platform {

class Node;
class Scene;

class InstanceBuilder {
public:
    struct PathReference {
        Component* component;
        std::shared_ptr<const ComponentTypeInfo> type;
        size_t field;
        const FieldValue* paths;  // std::string (NodeRef) or std::vector<std::string> (NodeList)
        Node* owner;              // node the component sits on: plain paths start here
        Node* fileRoot;           // root of the template file: "/..." paths start here
        std::string file;
        std::string nodePath;
    };

    InstanceBuilder(Scene& scene, Node* parent);
    ~InstanceBuilder();
    InstanceBuilder(const InstanceBuilder&) = delete;
    InstanceBuilder& operator=(const InstanceBuilder&) = delete;

    Scene& GetScene() const { return m_scene; }
    // The inactive node the copy is built under.
    Node* Holder() const { return m_holder; }
    void AddPathReference(PathReference ref) { m_refs.push_back(std::move(ref)); }
    // Resolves references, moves `root` under the parent and wakes it; returns it,
    // or null when nothing was built or a component destroyed the copy on waking.
    Node* Finish(Node* root);

    // Resolves "a/b", "/a/b" (from fileRoot), "." and ".." segments; null when absent.
    static Node* ResolvePath(Node* owner, Node* fileRoot, const std::string& path);

private:
    Scene& m_scene;
    Node* m_parent;
    Node* m_holder;
    std::vector<PathReference> m_refs;
};

}  // namespace platform
