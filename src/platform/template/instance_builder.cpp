/*
 * Builds a node copy out of sight and hands it over in one move. The constructor makes an inactive
 * holder; callers build beneath it and queue node-valued fields with AddPathReference. Finish sets
 * those fields through ResolvePath, moves the root under the real parent, destroys the holder and
 * restores the root's active flag. The path values that the queue points to must stay alive until
 * then.
 */
#include "platform/template/instance_builder.h"

#include <fmt/format.h>

#include "platform/scene/scene.h"
#include "platform/template/template.h"

namespace platform {

InstanceBuilder::InstanceBuilder(Scene& scene, Node* parent) : m_scene(scene), m_parent(parent) {
    m_holder = scene.CreateNode("(instantiating)", parent);
    m_holder->SetActive(false);
}

// The holder is still set when Finish was not called or got a null root, so an abandoned build
// does not leave it in the scene.
InstanceBuilder::~InstanceBuilder() {
    if (m_holder) m_scene.DestroyImmediate(m_holder);
}

// From an owner at Panel/Row/Icon, "../Label" steps up to Row and down to its child Label. A lone
// "/" gives fileRoot itself, and empty segments, as in "a//b", are skipped.
Node* InstanceBuilder::ResolvePath(Node* owner, Node* fileRoot, const std::string& path) {
    if (path.empty()) return nullptr;
    std::string_view rest = path;
    Node* cur = owner;
    if (rest.front() == '/') {
        cur = fileRoot;
        rest.remove_prefix(1);
    }
    while (cur && !rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part == "..")
            cur = cur == fileRoot ? nullptr : cur->Parent();  // never climb out of the copy
        else if (!part.empty() && part != ".")
            cur = cur->FindChild(part);
        // The last segment must end the loop here: npos + 1 wraps to 0, so nothing would be
        // removed and the same segment would be looked up again.
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return cur;
}

Node* InstanceBuilder::Finish(Node* root) {
    for (const PathReference& ref : m_refs) {
        const FieldSpec& field = ref.type->fields[ref.field];
        if (!field.set) continue;
        if (field.type == FieldType::NodeRef) {
            const auto* path = std::get_if<std::string>(ref.paths);
            if (!path) continue;
            Node* target = ResolvePath(ref.owner, ref.fileRoot, *path);
            // An empty path means "no node" and is not an error. Either way the field is set, to
            // null.
            if (!target && !path->empty())
                LogTemplateError(ref.file, ref.nodePath,
                                 fmt::format("field \"{}\" of component {}: node \"{}\" not found", field.name,
                                             ref.type->name, *path));
            field.set(*ref.component, FieldValue(target));
        } else {
            const auto* paths = std::get_if<std::vector<std::string>>(ref.paths);
            if (!paths) continue;
            std::vector<Node*> targets;
            for (const std::string& p : *paths) {
                // Unlike a single reference, a missing entry is dropped rather than stored as
                // null, so later entries move up. An empty path counts as missing here.
                if (Node* target = ResolvePath(ref.owner, ref.fileRoot, p))
                    targets.push_back(target);
                else
                    LogTemplateError(ref.file, ref.nodePath,
                                     fmt::format("field \"{}\" of component {}: node \"{}\" not found", field.name,
                                                 ref.type->name, p));
            }
            field.set(*ref.component, FieldValue(std::move(targets)));
        }
    }
    m_refs.clear();
    if (!root) return nullptr;
    // Move it while hidden and drop the holder before any component code runs.
    const bool active = root->ActiveSelf();
    root->SetActive(false);
    root->SetParent(m_parent, false);
    m_scene.DestroyImmediate(m_holder);
    m_holder = nullptr;
    // A root that was built inactive stays inactive under its new parent.
    root->SetActive(active);
    // Waking may destroy the copy at once (a second singleton); look for it by address only.
    bool alive = false;
    if (m_parent) {
        for (size_t i = 0; i < m_parent->ChildCount() && !alive; ++i) alive = m_parent->Child(i) == root;
    } else {
        for (size_t i = 0; i < m_scene.RootCount() && !alive; ++i) alive = m_scene.Root(i) == root;
    }
    return alive ? root : nullptr;
}

}  // namespace platform
