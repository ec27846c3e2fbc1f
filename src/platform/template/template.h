// A parsed node template: one JSON file under assets/templates/ (format in
// docs/templates.md) turned into a node tree whose components and field values
// are already checked against a ComponentRegistry. Parse once, instantiate often
// (TemplateLibrary caches by resource name and builds the scene nodes).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/json_value.h"
#include "platform/template/component_registry.h"

namespace platform {

struct TemplateComponent {
    struct Assignment {
        size_t field;      // index into type->fields
        FieldValue value;  // node references still hold their path(s) as text
    };
    std::shared_ptr<const ComponentTypeInfo> type;
    std::optional<bool> enabled;
    std::vector<Assignment> fields;
};

struct TemplateNode {
    std::string name;         // empty only on a template reference that keeps the nested name
    std::string templateRef;  // set: this node starts as a copy of that template's root
    std::optional<bool> active;
    std::optional<int> layer;
    std::optional<glm::vec3> position;
    std::optional<glm::vec3> rotation;  // Euler degrees
    std::optional<glm::vec3> scale;
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
    std::string path;  // node path inside its file, for messages
};

// The first step of reading a template: its JSON tree. Needs no registry and
// logs nothing, so it may run on any thread (TemplateLibrary::Prefetch).
struct TemplateJson {
    std::optional<JsonDocument> doc;  // none: malformed, or nested too deep
    bool tooDeep = false;
    static TemplateJson Read(std::string_view text);
};

// A parse on another thread logs nothing: it keeps its error lines, in order, and every
// component type name it looked up with what it found, for the caller to check and log.
struct DeferredParse {
    std::vector<std::string> errors;
    std::vector<std::pair<std::string, std::shared_ptr<const ComponentTypeInfo>>> lookups;
};

class Template {
public:
    // Parses one file. Every problem is logged as an error naming `file` and the
    // node path, and the rest is kept; malformed JSON (the message carries the
    // line and column) or a root that is not an object gives null. With `deferred`
    // the error lines go there instead of the log.
    static std::shared_ptr<const Template> Parse(std::string_view text, std::string name, std::string file,
                                                 const ComponentRegistry& registry, DeferredParse* deferred = nullptr);
    // The same from JSON already read out of `text` (which words a syntax error).
    static std::shared_ptr<const Template> Parse(const TemplateJson& json, std::string_view text, std::string name,
                                                 std::string file, const ComponentRegistry& registry,
                                                 DeferredParse* deferred = nullptr);

    const std::string& Name() const { return m_name; }
    const std::string& File() const { return m_file; }
    const TemplateNode& Root() const { return m_root; }
    int ErrorCount() const { return m_errors; }

private:
    friend class TemplateParser;
    std::string m_name;
    std::string m_file;
    TemplateNode m_root;
    int m_errors = 0;
};

// "Template <file>, node "<path>": <message>" as an error line.
void LogTemplateError(const std::string& file, const std::string& nodePath, std::string_view message);
std::string TemplateErrorText(const std::string& file, const std::string& nodePath, std::string_view message);

}  // namespace platform
