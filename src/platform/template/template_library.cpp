#include "platform/template/template_library.h"

#include <algorithm>
#include <fmt/format.h>

#include "platform/assets/asset_root.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math/rotation.h"
#include "platform/scene/scene.h"
#include "platform/template/instance_builder.h"

namespace platform {

TemplateLibrary& TemplateLibrary::Global() {
    static TemplateLibrary library;
    return library;
}

TemplateLibrary::TemplateLibrary(const ComponentRegistry* registry, TextSource source)
    : m_registry(registry ? registry : &ComponentRegistry::Global()) {
    SetTextSource(std::move(source));
}

void TemplateLibrary::SetTextSource(TextSource source) {
    if (!source)
        source = [](const std::string& name) { return AssetRoot::ReadText("templates/" + name, ".json"); };
    m_source = std::move(source);
    m_cache.clear();
}

std::shared_ptr<const Template> TemplateLibrary::Load(const std::string& name) {
    if (auto it = m_cache.find(name); it != m_cache.end()) return it->second;
    std::shared_ptr<const Template> parsed;
    if (std::optional<std::string> text = m_source(name))
        parsed = Template::Parse(*text, name, FileOf(name), *m_registry);
    m_cache.emplace(name, parsed);
    return parsed;
}

Node* TemplateLibrary::Instantiate(const std::string& name, Node* parent) {
    if (parent) return Instantiate(name, *parent->GetScene(), parent);
    if (!Engine::HasCurrent()) {
        Log::Error("Template " + FileOf(name) + ": no scene to instantiate into");
        return nullptr;
    }
    return Instantiate(name, Engine::Current().GetScene(), nullptr);
}

Node* TemplateLibrary::Instantiate(const std::string& name, Scene& scene, Node* parent) {
    std::shared_ptr<const Template> tpl = Load(name);
    if (!tpl) return nullptr;
    return Instantiate(*tpl, scene, parent);
}

namespace {

class TemplateBuilder {
public:
    TemplateBuilder(TemplateLibrary& library, InstanceBuilder& out) : m_library(library), m_out(out) {}

    Node* BuildFile(const Template& tpl, Node* parent) {
        m_stack.push_back(tpl.Name());
        Node* root = BuildNode(tpl, tpl.Root(), parent, nullptr);
        m_stack.pop_back();
        return root;
    }

private:
    Node* BuildNode(const Template& tpl, const TemplateNode& spec, Node* parent, Node* fileRoot) {
        Node* node = nullptr;
        if (!spec.templateRef.empty()) {
            if (std::find(m_stack.begin(), m_stack.end(), spec.templateRef) != m_stack.end()) {
                LogTemplateError(tpl.File(), spec.path,
                                 fmt::format("template \"{}\" includes itself; entry skipped", spec.templateRef));
                return nullptr;
            }
            std::shared_ptr<const Template> nested = m_library.Load(spec.templateRef);
            if (!nested) {
                LogTemplateError(tpl.File(), spec.path,
                                 fmt::format("template \"{}\" ({}) could not be loaded; entry skipped",
                                             spec.templateRef, TemplateLibrary::FileOf(spec.templateRef)));
                return nullptr;
            }
            m_keepAlive.push_back(nested);
            node = BuildFile(*nested, parent);
            if (!node) return nullptr;
            if (!spec.name.empty()) node->SetName(spec.name);
        } else {
            node = m_out.GetScene().CreateNode(spec.name, parent);
        }
        if (!fileRoot) fileRoot = node;
        if (spec.active) node->SetActive(*spec.active);
        if (spec.layer) node->SetLayer(*spec.layer);
        if (spec.position) node->SetLocalPosition(*spec.position);
        if (spec.rotation) node->SetLocalEulerAngles(*spec.rotation);
        if (spec.scale) node->SetLocalScale(*spec.scale);

        for (const TemplateComponent& tc : spec.components) {
            Component* c = nullptr;
            // On a template reference, a listed type the nested root already has overrides its fields.
            if (!spec.templateRef.empty()) {
                c = node->GetComponent(tc.type->type);
            }
            if (!c) c = node->AddComponent(tc.type->create());
            if (!c) continue;
            if (tc.enabled) c->SetEnabled(*tc.enabled);
            for (const auto& a : tc.fields) {
                const FieldSpec& field = tc.type->fields[a.field];
                if (field.type == FieldType::NodeRef || field.type == FieldType::NodeList) {
                    m_out.AddPathReference({c, tc.type, a.field, &a.value, node, fileRoot, tpl.File(), spec.path});
                } else if (field.set) {
                    field.set(*c, a.value);
                }
            }
        }
        for (const TemplateNode& child : spec.children) BuildNode(tpl, child, node, fileRoot);
        return node;
    }

    TemplateLibrary& m_library;
    InstanceBuilder& m_out;
    std::vector<std::string> m_stack;
    std::vector<std::shared_ptr<const Template>> m_keepAlive;
};

}  // namespace

Node* TemplateLibrary::Instantiate(const Template& tpl, Scene& scene, Node* parent) {
    InstanceBuilder builder(scene, parent);
    TemplateBuilder templates(*this, builder);
    Node* root = templates.BuildFile(tpl, builder.Holder());
    return builder.Finish(root);
}

}  // namespace platform
