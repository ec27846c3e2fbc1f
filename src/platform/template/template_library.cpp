#include "platform/template/template_library.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#if !defined(__EMSCRIPTEN__)
#include <future>
#include <system_error>
#endif

#include "platform/assets/asset_root.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math/rotation.h"
#include "platform/scene/scene.h"
#include "platform/template/instance_builder.h"

namespace platform {

// Templates read and parsed on worker threads, one per file, against a detached copy of
// the registry. A worker touches nothing but its own result and that copy; Take waits for
// the result and keeps it only while the registry still finds every type the worker looked
// up. Load logs the worker's error lines, so nothing depends on timing.
class TemplateLibrary::ReadAhead {
public:
    struct Result {
        std::optional<std::string> text;  // none: unreadable
        bool checked = false;             // `parsed` and `deferred` stand: the registry still agrees
        std::shared_ptr<const Template> parsed;
        DeferredParse deferred;
    };
    using Reader = std::function<std::optional<std::string>()>;
    using Types = std::shared_ptr<const ComponentRegistry>;

#if defined(__EMSCRIPTEN__)
    bool Has(const std::string&) const { return false; }
    void Start(const std::string&, std::optional<std::filesystem::path>, Reader, Types) {}
    std::optional<Result> Take(const std::string&, const std::optional<std::filesystem::path>&,
                               const ComponentRegistry&) {
        return std::nullopt;
    }
    void Clear() {}
#else
    bool Has(const std::string& name) const { return m_pending.find(name) != m_pending.end(); }

    // `file`: where the text comes from, checked again at Take; none for a replaced source.
    void Start(const std::string& name, std::optional<std::filesystem::path> file, Reader read, Types types) {
        try {
            std::future<Result> result = std::async(std::launch::async, [name, read = std::move(read), types] {
                Result r;
                r.text = read();
                if (r.text) {
                    r.parsed = Template::Parse(*r.text, name, FileOf(name), *types, &r.deferred);
                    r.checked = true;
                }
                return r;
            });
            m_pending.emplace(name, Pending{std::move(file), std::move(types), std::move(result)});
        } catch (const std::system_error&) {
            // No thread to spare: Load reads the file itself.
        }
    }

    // The result for `name`, read from `file`; none when it was not read ahead, was
    // read from another file (the asset root moved) or failed. A result is unchecked
    // when `live` no longer finds some type as the worker's copy did.
    std::optional<Result> Take(const std::string& name, const std::optional<std::filesystem::path>& file,
                               const ComponentRegistry& live) {
        auto it = m_pending.find(name);
        if (it == m_pending.end()) return std::nullopt;
        Pending pending = std::move(it->second);
        m_pending.erase(it);
        std::optional<Result> result;
        try {
            result = pending.result.get();
        } catch (const std::exception&) {
            return std::nullopt;
        }
        if (pending.file != file || !result->text) return std::nullopt;
        for (const auto& [type, seen] : result->deferred.lookups)
            if (!pending.types->StillFinds(live, type, seen.get())) {
                result->checked = false;
                break;
            }
        return result;
    }

    void Clear() { m_pending.clear(); }  // waits for the workers

private:
    struct Pending {
        std::optional<std::filesystem::path> file;
        Types types;
        std::future<Result> result;
    };
    std::map<std::string, Pending, std::less<>> m_pending;
#endif
};

TemplateLibrary& TemplateLibrary::Global() {
    static TemplateLibrary library;
    return library;
}

TemplateLibrary::TemplateLibrary(const ComponentRegistry* registry, TextSource source)
    : m_registry(registry ? registry : &ComponentRegistry::Global()), m_readAhead(std::make_unique<ReadAhead>()) {
    SetTextSource(std::move(source));
}

TemplateLibrary::~TemplateLibrary() = default;

void TemplateLibrary::SetTextSource(TextSource source) {
    m_defaultSource = !source;
    if (!source)
        source = [](const std::string& name) { return AssetRoot::ReadText("templates/" + name, ".json"); };
    m_source = std::move(source);
    Clear();
}

void TemplateLibrary::Clear() {
    m_cache.clear();
    m_readAhead->Clear();
}

namespace {
// The file of a template under the asset root, without logging a refused name.
std::optional<std::filesystem::path> LocateTemplate(const std::string& name) {
    return AssetRoot::Locate("templates/" + name, ".json");
}
}  // namespace

void TemplateLibrary::Prefetch(const std::vector<std::string>& names) {
#if !defined(__EMSCRIPTEN__)
    ReadAhead::Types types;
    for (const std::string& name : names) {
        if (m_cache.count(name) || m_readAhead->Has(name)) continue;
        if (!types) types = std::make_shared<const ComponentRegistry>(m_registry->Detached());
        if (!m_defaultSource) {
            if (std::optional<std::string> text = m_source(name))
                m_readAhead->Start(
                    name, std::nullopt,
                    [text = std::move(*text)]() mutable { return std::optional<std::string>(std::move(text)); },
                    types);
            continue;
        }
        // A refused name is left to Load, which logs it in its place.
        std::optional<std::filesystem::path> file = LocateTemplate(name);
        if (file) m_readAhead->Start(name, file, [path = *file] { return AssetRoot::ReadFile(path); }, types);
    }
#else
    (void)names;
#endif
}

std::shared_ptr<const Template> TemplateLibrary::Load(const std::string& name) {
    if (auto it = m_cache.find(name); it != m_cache.end()) return it->second;
    std::shared_ptr<const Template> parsed;
    std::optional<ReadAhead::Result> ahead;
    if (m_readAhead->Has(name))
        ahead = m_readAhead->Take(name, m_defaultSource ? LocateTemplate(name) : std::nullopt, *m_registry);
    if (ahead && ahead->checked) {
        for (const std::string& line : ahead->deferred.errors) Log::Error(line);
        parsed = std::move(ahead->parsed);
    } else if (ahead) {
        // The registry changed under the worker's copy: check the text against it here.
        parsed = Template::Parse(*ahead->text, name, FileOf(name), *m_registry);
    } else if (std::optional<std::string> text = m_source(name)) {
        parsed = Template::Parse(*text, name, FileOf(name), *m_registry);
    }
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
