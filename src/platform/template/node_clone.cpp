/*
 * Duplicates a live node tree in two passes. Cloner::Copy walks the original depth first, creating
 * nodes under the InstanceBuilder's inactive holder, copying plain field values and setting node
 * references aside. Once the map from originals to copies is complete, ResolveReferences rewrites
 * those references and sets them, and InstanceBuilder::Finish moves the result into place.
 */
#include "platform/template/node_clone.h"

#include <cxxabi.h>

#include <cstdlib>
#include <fmt/format.h>
#include <unordered_map>

#include "platform/log.h"
#include "platform/scene/scene.h"
#include "platform/template/instance_builder.h"

namespace platform {
namespace {

// The demangled name comes in a malloc'ed buffer, hence the free, which accepts null too. If
// demangling fails, the raw name is used.
std::string TypeNameOf(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return out;
}

class Cloner {
public:
    Cloner(Scene& scene, const ComponentRegistry& registry, const Node* holder)
        : m_scene(scene), m_registry(registry), m_holder(holder) {}

    // Returns null for a skipped node; the recursive call for children ignores that, so only the
    // skipped branch is absent from the copy.
    Node* Copy(const Node& src, Node* parent) {
        // The holder (and the copy growing in it) sits under the parent, which may be inside the original.
        if (src.IsDestroyed() || &src == m_holder) return nullptr;
        Node* n = m_scene.CreateNode(src.Name(), parent);
        m_copies[&src] = n;
        n->SetActive(src.ActiveSelf());
        n->SetLayer(src.Layer());
        n->SetLocalPositionAndRotation(src.LocalPosition(), src.LocalRotation());
        n->SetLocalScale(src.LocalScale());
        std::vector<Component*> components;
        src.GetComponents(components);
        for (Component* c : components) {
            auto info = m_registry.FindByType(typeid(*c));
            if (!info) {
                Log::Error(fmt::format("Copy of node \"{}\": component {} is not registered and is left out",
                                       src.Path(), TypeNameOf(*c)));
                continue;
            }
            Component* copy = n->AddComponent(info->create());
            if (!copy) continue;
            copy->SetEnabled(c->Enabled());
            for (size_t i = 0; i < info->fields.size(); ++i) {
                const FieldSpec& field = info->fields[i];
                // A field lacking a getter or setter keeps whatever value create() gave it.
                if (!field.get || !field.set) continue;
                FieldValue value = field.get(*c);
                // A reference may point to a node the walk has not reached yet, so it cannot be
                // translated now.
                if (field.type == FieldType::NodeRef || field.type == FieldType::NodeList)
                    m_refs.push_back({copy, info, i, std::move(value)});
                else
                    field.set(*copy, value);
            }
        }
        for (size_t i = 0; i < src.ChildCount(); ++i) Copy(*src.Child(i), n);
        return n;
    }

    // Run this after the outermost Copy has returned. If a row's button refers to the row's own
    // label, the copy gets the copied label; a reference to a node outside the row, or a null one,
    // is not in the map and stays as it is.
    void ResolveReferences() {
        auto remap = [this](Node* n) -> Node* {
            auto it = m_copies.find(n);
            return it == m_copies.end() ? n : it->second;
        };
        for (Ref& ref : m_refs) {
            if (auto* one = std::get_if<Node*>(&ref.value)) *one = remap(*one);
            if (auto* list = std::get_if<std::vector<Node*>>(&ref.value))
                for (Node*& n : *list) n = remap(n);
            ref.info->fields[ref.field].set(*ref.component, ref.value);
        }
    }

private:
    struct Ref {
        Component* component;
        std::shared_ptr<const ComponentTypeInfo> info;
        size_t field;
        FieldValue value;
    };
    Scene& m_scene;
    const ComponentRegistry& m_registry;
    const Node* m_holder;
    std::unordered_map<const Node*, Node*> m_copies;
    std::vector<Ref> m_refs;
};

}  // namespace

// The original must belong to a scene. If it is already destroyed, Copy yields null, Finish passes
// that on, and the builder's destructor removes the holder.
Node* CloneNode(const Node& original, Node* parent, const ComponentRegistry& registry) {
    Scene& scene = *original.GetScene();
    InstanceBuilder builder(scene, parent);
    Cloner cloner(scene, registry, builder.Holder());
    Node* root = cloner.Copy(original, builder.Holder());
    cloner.ResolveReferences();
    return builder.Finish(root);
}

}  // namespace platform
