/*
 * Turns JSON text into a Template whose component types and field values have been checked.
 * TemplateJson::Read builds the JSON tree; Template::Parse rejects an unreadable document or a
 * root that is not an object, then lets TemplateParser walk the tree from ParseNode through
 * ParseComponent to ParseField. Below the root, a bad entry costs only itself: it is reported
 * through Error and the walk goes on. With a DeferredParse, error lines and registry lookups are
 * collected there, and nothing is logged.
 */
#include "platform/template/template.h"

#include <cmath>
#include <utility>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/assets/json_syntax.h"
#include "platform/assets/json_value.h"
#include "platform/log.h"

namespace platform {


std::string TemplateErrorText(const std::string& file, const std::string& nodePath, std::string_view message) {
    return fmt::format("Template {}, node \"{}\": {}", file, nodePath, message);
}

void LogTemplateError(const std::string& file, const std::string& nodePath, std::string_view message) {
    Log::Error(TemplateErrorText(file, nodePath, message));
}

namespace {

// The length must match exactly. A non-number in the middle leaves the earlier elements already
// written, so callers use `out` only when this returns true.
bool ReadFloats(const JsonValue& j, float* out, size_t n) {
    if (!j.IsArray() || j.Size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j.Items()[i].IsNumber()) return false;
        out[i] = j.Items()[i].AsFloat();
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts "#rrggbb", "#rrggbbaa" or an array of three or four numbers. "#ff8000" gives (1, 0.502,
// 0, 1): 0x80 is 128, divided by 255. Array numbers are taken as they are, without scaling or
// clamping.
bool ReadColor(const JsonValue& j, glm::vec4& out) {
    if (j.IsString()) {
        const std::string_view s = j.AsString();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float c[4] = {0, 0, 0, 1};
        // Two digits make a channel: 7 characters give 3 passes and leave alpha at 1, 9 characters
        // give 4.
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            const int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
            if (hi < 0 || lo < 0) return false;
            c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    float c[4] = {0, 0, 0, 1};
    // The length is checked before anything is written, so a three-number array fails the first
    // call with alpha still 1. Four entries with a bad one among them fail both calls.
    if (ReadFloats(j, c, 4) || ReadFloats(j, c, 3)) {
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

// One entry that is not a string rejects the whole list, though `out` may by then hold the entries
// before it.
bool ReadStrings(const JsonValue& j, std::vector<std::string>& out) {
    if (!j.IsArray()) return false;
    out.clear();
    out.reserve(j.Size());
    for (const auto& e : j.Items()) {
        if (!e.IsString()) return false;
        out.emplace_back(e.AsString());
    }
    return true;
}

// Whole numbers count however they are written: 5 and 5.0 both give 5, while 5.5 and values
// outside the 32-bit range are refused.
bool ReadInt(const JsonValue& j, int& out) {
    if (j.IsInteger()) {
        const auto v = j.AsInt64();
        // Unsigned values need their own test: 18446744073709551615 viewed as a signed 64-bit
        // number would be -1, which passes the range check below.
        if (j.IsUnsigned() && j.AsUint64() > static_cast<uint64_t>(INT32_MAX)) return false;
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.IsFloat()) {
        const double d = j.AsDouble();
        // NaN fails the first comparison because it never equals itself, and infinity fails the
        // range check. The cast must come after both, since converting a double that does not fit
        // an int is undefined.
        if (std::floor(d) != d || d < INT32_MIN || d > INT32_MAX) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

// Numbers are shown as nlohmann writes them.
std::string Describe(const JsonValue& j) {
    if (j.IsString()) return fmt::format("string \"{}\"", j.AsString());
    if (j.IsNull()) return "null null";
    if (j.IsBoolean()) return fmt::format("boolean {}", j.AsBool() ? "true" : "false");
    // Unsigned goes before the general integer case so that values above the signed 64-bit maximum
    // are printed correctly.
    if (j.IsUnsigned()) return "number " + nlohmann::json(j.AsUint64()).dump();
    if (j.IsInteger()) return "number " + nlohmann::json(j.AsInt64()).dump();
    if (j.IsFloat()) return "number " + nlohmann::json(j.AsDouble()).dump();
    // Arrays and objects are named by type only, which keeps a large subtree out of the error
    // line.
    return j.TypeName();
}

}  // namespace

// Serves one document: it fills the Template it was given, through friend access, and remembers
// the component types met along the way. Entries are appended in document order.
class TemplateParser {
public:
    TemplateParser(Template& t, const ComponentRegistry& registry, DeferredParse* deferred)
        : m_t(t), m_registry(registry), m_deferred(deferred) {}

    // The count goes up in both modes, so ErrorCount() does not depend on where the lines went.
    void Error(const std::string& path, std::string_view message) {
        ++m_t.m_errors;
        if (m_deferred)
            m_deferred->errors.push_back(TemplateErrorText(m_t.m_file, path, message));
        else
            LogTemplateError(m_t.m_file, path, message);
    }

    // False when the entry is unusable and must be dropped.
    bool ParseNode(const JsonValue& j, TemplateNode& out, const std::string& parentPath, const std::string& defaultName) {
        if (!j.IsObject()) {
            Error(parentPath, fmt::format("a node entry must be an object, got {}", Describe(j)));
            return false;
        }
        // "template" and "name" are read ahead of the other keys because together they form the
        // node's path, which later messages use. Problems with these two are therefore reported
        // under the parent's path.
        if (const JsonValue* it = j.Find("template")) {
            if (it->IsString() && !it->AsString().empty())
                out.templateRef = it->AsString();
            else
                Error(parentPath, fmt::format("\"template\" must be a resource name, got {}", Describe(*it)));
        }
        if (const JsonValue* it = j.Find("name")) {
            if (it->IsString())
                out.name = it->AsString();
            else
                Error(parentPath, fmt::format("\"name\" must be a string, got {}", Describe(*it)));
        }
        // Only a node without a template reference needs a fallback name. The root gets the one
        // chosen by Template::Parse; children are passed an empty default, so they become "Node"
        // and the omission is reported. An empty "name" string is treated like a missing one.
        if (out.name.empty() && out.templateRef.empty()) {
            out.name = defaultName;
            if (defaultName.empty()) {
                out.name = "Node";
                Error(parentPath, "a child node has no \"name\"");
            }
        }
        // "<parent>/<name>", or "[<template>]" for a reference that keeps the nested name.
        const bool bracketed = out.name.empty();
        const std::string& shown = bracketed ? out.templateRef : out.name;
        // The 3 spare characters are the slash and the two brackets. Under "Panel", a child named
        // "Title" becomes "Panel/Title", and an unnamed reference to "ui/Button" becomes
        // "Panel/[ui/Button]".
        out.path.reserve(parentPath.size() + shown.size() + 3);
        out.path = parentPath;
        if (!parentPath.empty()) out.path += '/';
        if (bracketed) out.path += '[';
        out.path += shown;
        if (bracketed) out.path += ']';

        for (const auto& [key, v] : j.Members()) {
            // Keys starting with an underscore are passed over without an error. ParseComponent
            // does the same, but names inside "fields" get no such exception.
            if (key == "name" || key == "template" || (!key.empty() && key[0] == '_')) continue;
            if (key == "active") {
                if (v.IsBoolean())
                    out.active = v.AsBool();
                else
                    Error(out.path, fmt::format("\"active\" must be true or false, got {}", Describe(v)));
            } else if (key == "layer") {
                int layer = 0;
                if (ReadInt(v, layer))
                    out.layer = layer;
                else
                    Error(out.path, fmt::format("\"layer\" must be an integer, got {}", Describe(v)));
            } else if (key == "position" || key == "rotation") {
                // The three floats of a vec3 lie next to each other, so ReadFloats can fill it
                // from &p.x. The optional is assigned only on success; a bad value leaves it
                // unset, the same as an absent key.
                glm::vec3 p;
                if (ReadFloats(v, &p.x, 3))
                    (key == "position" ? out.position : out.rotation) = p;
                else
                    Error(out.path, fmt::format("\"{}\" must be [x, y, z], got {}", key, Describe(v)));
            } else if (key == "scale") {
                glm::vec3 s;
                // A single number scales all axes: 2 becomes (2, 2, 2).
                if (v.IsNumber())
                    out.scale = glm::vec3(v.AsFloat());
                else if (ReadFloats(v, &s.x, 3))
                    out.scale = s;
                else
                    Error(out.path, fmt::format("\"scale\" must be a number or [x, y, z], got {}", Describe(v)));
            } else if (key == "components") {
                if (!v.IsArray()) {
                    Error(out.path, fmt::format("\"components\" must be a list, got {}", Describe(v)));
                    // Leaves only this key; the node's remaining keys are still read.
                    continue;
                }
                out.components.reserve(v.Size());
                for (size_t i = 0; i < v.Size(); ++i) ParseComponent(v.Items()[i], out, i);
            } else if (key == "children") {
                if (!v.IsArray()) {
                    Error(out.path, fmt::format("\"children\" must be a list, got {}", Describe(v)));
                    continue;
                }
                out.children.reserve(v.Size());
                // The child is filled through a reference into out.children. That holds because
                // the recursion appends to the child's own list, never to this one.
                for (const auto& child : v.Items()) {
                    // Read in place; an unusable entry is dropped again.
                    if (!ParseNode(child, out.children.emplace_back(), out.path, {})) out.children.pop_back();
                }
            } else {
                Error(out.path, fmt::format("unknown key \"{}\"", key));
            }
        }
        return true;
    }

private:
    // The index serves messages only and is shown counting from 1. A component without a known
    // type is dropped whole, whereas a bad field or key costs only itself.
    void ParseComponent(const JsonValue& j, TemplateNode& node, size_t index) {
        if (!j.IsObject()) {
            Error(node.path, fmt::format("component #{} must be an object, got {}", index + 1, Describe(j)));
            return;
        }
        // Looked up by name first, since "fields" may come before "type" in the object and cannot
        // be checked without it.
        const JsonValue* typeIt = j.Find("type");
        if (!typeIt || !typeIt->IsString()) {
            Error(node.path, fmt::format("component #{} has no \"type\"", index + 1));
            return;
        }
        const std::string_view typeName = typeIt->AsString();
        TemplateComponent comp;
        comp.type = FindType(typeName);
        if (!comp.type) {
            Error(node.path, fmt::format("unknown component type \"{}\"", typeName));
            return;
        }
        for (const auto& [key, v] : j.Members()) {
            if (key == "type" || (!key.empty() && key[0] == '_')) continue;
            // Left unset when absent or wrong, so "not stated" stays distinct from true and false.
            if (key == "enabled") {
                if (v.IsBoolean())
                    comp.enabled = v.AsBool();
                else
                    Error(node.path, fmt::format("\"enabled\" of component {} must be true or false, got {}",
                                                 typeName, Describe(v)));
            } else if (key == "fields") {
                if (!v.IsObject()) {
                    Error(node.path,
                          fmt::format("\"fields\" of component {} must be an object, got {}", typeName, Describe(v)));
                    continue;
                }
                comp.fields.reserve(v.Size());
                for (const auto& [fieldName, fieldValue] : v.Members()) ParseField(fieldName, fieldValue, comp, node);
            } else {
                Error(node.path, fmt::format("unknown key \"{}\" in component {}", key, typeName));
            }
        }
        // Added only after its keys are read, and also when some of them were reported as errors.
        node.components.push_back(std::move(comp));
    }

    // Converts one JSON value to the type the field declares. A case that cannot use the value
    // leaves `value` empty, and the check after the switch reports it: for a Vec2 field [1, 2] is
    // stored, while [1, 2, 3] is an error and no assignment is added.
    void ParseField(std::string_view name, const JsonValue& v, TemplateComponent& comp, const TemplateNode& node) {
        const ComponentTypeInfo& type = *comp.type;
        const int index = type.FindField(name);
        if (index < 0) {
            Error(node.path, fmt::format("unknown field \"{}\" of component {}", name, type.name));
            return;
        }
        const FieldSpec& spec = type.fields[static_cast<size_t>(index)];
        std::optional<FieldValue> value;
        switch (spec.type) {
            case FieldType::Int: {
                int i;
                if (ReadInt(v, i)) value = i;
                break;
            }
            case FieldType::Float:
                // Integers are accepted too, so 3 and 3.0 are equally good for a Float field.
                if (v.IsNumber()) value = v.AsFloat();
                break;
            case FieldType::Bool:
                if (v.IsBoolean()) value = v.AsBool();
                break;
            case FieldType::String:
                if (v.IsString()) value = std::string(v.AsString());
                break;
            case FieldType::Vec2: {
                glm::vec2 p;
                if (ReadFloats(v, &p.x, 2)) value = p;
                break;
            }
            case FieldType::Vec3: {
                glm::vec3 p;
                if (ReadFloats(v, &p.x, 3)) value = p;
                break;
            }
            case FieldType::Color: {
                glm::vec4 c;
                if (ReadColor(v, c)) value = c;
                break;
            }
            // Node lists are kept as path strings, because the nodes they name do not exist while
            // parsing.
            case FieldType::StringList:
            case FieldType::NodeList: {
                std::vector<std::string> list;
                if (ReadStrings(v, list)) value = std::move(list);
                break;
            }
            // JSON null becomes an empty path, which InstanceBuilder::Finish resolves to no node
            // without reporting an error.
            case FieldType::NodeRef:
                if (v.IsString())
                    value = std::string(v.AsString());
                else if (v.IsNull())
                    value = std::string();
                break;
            // Takes a number as given or a name through parseEnum. Without a parseEnum, a string
            // falls through to the general type error.
            case FieldType::Enum: {
                int i;
                if (ReadInt(v, i)) {
                    value = i;
                } else if (v.IsString() && spec.parseEnum) {
                    if (auto e = spec.parseEnum(v.AsString())) {
                        value = *e;
                    } else {
                        Error(node.path, fmt::format("field \"{}\" of component {}: no value named \"{}\"", name,
                                                     type.name, v.AsString()));
                        // Returns at once so that the same value is not reported a second time by
                        // the check below.
                        return;
                    }
                }
                break;
            }
        }
        if (!value) {
            Error(node.path, fmt::format("field \"{}\" of component {} expects {}, got {}", name, type.name,
                                         FieldTypeName(spec.type), Describe(v)));
            return;
        }
        comp.fields.push_back({static_cast<size_t>(index), std::move(*value)});
    }

    // A file names few component types many times: each is looked up in the registry once.
    const std::shared_ptr<const ComponentTypeInfo>& FindType(std::string_view name) {
        // A linear scan over the types met so far. Unknown names are remembered too, as null, so
        // they are not looked up again, though ParseComponent still reports each component that
        // uses one.
        for (const auto& [known, type] : m_types)
            if (known == name) return type;
        const auto& found = m_types.emplace_back(name, m_registry.Find(name)).second;
        // Recorded on the first lookup of a name only, whether or not the registry knew it.
        if (m_deferred) m_deferred->lookups.emplace_back(std::string(name), found);
        // The reference points into m_types and may dangle once another type is added, so callers
        // must copy the pointer, as ParseComponent does.
        return found;
    }

    Template& m_t;
    const ComponentRegistry& m_registry;
    DeferredParse* m_deferred;
    // Names point into the document being read, which outlives the parser.
    std::vector<std::pair<std::string_view, std::shared_ptr<const ComponentTypeInfo>>> m_types;
};

// Failure shows only as an empty doc, with tooDeep telling the two causes apart; Template::Parse
// words the error.
TemplateJson TemplateJson::Read(std::string_view text) {
    TemplateJson json;
    json.doc = JsonDocument::Parse(text, &json.tooDeep);
    return json;
}

std::shared_ptr<const Template> Template::Parse(std::string_view text, std::string name, std::string file,
                                                const ComponentRegistry& registry, DeferredParse* deferred) {
    // The temporary TemplateJson lives until this whole call returns, which covers the parser's
    // views into the document.
    return Parse(TemplateJson::Read(text), text, std::move(name), std::move(file), registry, deferred);
}

std::shared_ptr<const Template> Template::Parse(const TemplateJson& json, std::string_view text, std::string name,
                                                std::string file, const ComponentRegistry& registry,
                                                DeferredParse* deferred) {
    // For failures that yield no Template at all. They bypass TemplateParser::Error, as there is
    // no error count to raise yet.
    auto fail = [deferred](std::string line) {
        if (deferred)
            deferred->errors.push_back(std::move(line));
        else
            Log::Error(line);
        return nullptr;
    };
    if (!json.doc) {
        // The parsed JSON carries no error position, so the syntax error is worded from `text`; it
        // must be the same text the JSON was read from. If no message comes back, "unreadable"
        // stands in.
        const std::string syntax = json.tooDeep ? fmt::format("nested deeper than {} levels", JsonDocument::kMaxDepth)
                                                : JsonSyntaxError(text);
        return fail(fmt::format("Template {}: malformed JSON: {}", file, syntax.empty() ? std::string("unreadable") : syntax));
    }
    const JsonValue& doc = json.doc->Root();
    if (!doc.IsObject())
        return fail(fmt::format("Template {}: the file must hold one node object, got {}", file, doc.TypeName()));
    // Writable while the parser fills it; callers receive it as const.
    auto t = std::make_shared<Template>();
    t->m_name = std::move(name);
    t->m_file = std::move(file);
    // The last part of the resource name is the root's default: "ui/Cell" gives "Cell". A name
    // ending in a slash leaves nothing, and "Node" is used.
    const size_t slash = t->m_name.rfind('/');
    const std::string defaultName = slash == std::string::npos ? t->m_name : t->m_name.substr(slash + 1);
    TemplateParser parser(*t, registry, deferred);
    // The result can be ignored: ParseNode returns false only for a value that is not an object,
    // which was ruled out above. The empty parent path makes the root's path start without a
    // slash.
    parser.ParseNode(doc, t->m_root, {}, defaultName.empty() ? std::string("Node") : defaultName);
    return t;
}

}  // namespace platform
