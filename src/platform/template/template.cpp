#include "platform/template/template.h"

#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/assets/json_syntax.h"
#include "platform/log.h"

namespace platform {

using nlohmann::json;

void LogTemplateError(const std::string& file, const std::string& nodePath, std::string_view message) {
    Log::Error(fmt::format("Template {}, node \"{}\": {}", file, nodePath, message));
}

namespace {

bool ReadFloats(const json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadColor(const json& j, glm::vec4& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            const int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
            if (hi < 0 || lo < 0) return false;
            c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    float c[4] = {0, 0, 0, 1};
    if (ReadFloats(j, c, 4) || ReadFloats(j, c, 3)) {
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

bool ReadStrings(const json& j, std::vector<std::string>& out) {
    if (!j.is_array()) return false;
    out.clear();
    for (const auto& e : j) {
        if (!e.is_string()) return false;
        out.push_back(e.get<std::string>());
    }
    return true;
}

bool ReadInt(const json& j, int& out) {
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return false;
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (std::floor(d) != d || d < INT32_MIN || d > INT32_MAX) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

std::string Describe(const json& j) {
    if (j.is_string()) return fmt::format("string \"{}\"", j.get_ref<const std::string&>());
    if (j.is_number() || j.is_boolean() || j.is_null()) return fmt::format("{} {}", j.type_name(), j.dump());
    return j.type_name();
}

}  // namespace

class TemplateParser {
public:
    TemplateParser(Template& t, const ComponentRegistry& registry) : m_t(t), m_registry(registry) {}

    void Error(const std::string& path, std::string_view message) {
        ++m_t.m_errors;
        LogTemplateError(m_t.m_file, path, message);
    }

    // False when the entry is unusable and must be dropped.
    bool ParseNode(const json& j, TemplateNode& out, const std::string& parentPath, const std::string& defaultName) {
        if (!j.is_object()) {
            Error(parentPath, fmt::format("a node entry must be an object, got {}", Describe(j)));
            return false;
        }
        if (auto it = j.find("template"); it != j.end()) {
            if (it->is_string() && !it->get_ref<const std::string&>().empty())
                out.templateRef = it->get<std::string>();
            else
                Error(parentPath, fmt::format("\"template\" must be a resource name, got {}", Describe(*it)));
        }
        if (auto it = j.find("name"); it != j.end()) {
            if (it->is_string())
                out.name = it->get<std::string>();
            else
                Error(parentPath, fmt::format("\"name\" must be a string, got {}", Describe(*it)));
        }
        if (out.name.empty() && out.templateRef.empty()) {
            out.name = defaultName;
            if (defaultName.empty()) {
                out.name = "Node";
                Error(parentPath, "a child node has no \"name\"");
            }
        }
        const std::string shown = out.name.empty() ? "[" + out.templateRef + "]" : out.name;
        out.path = parentPath.empty() ? shown : parentPath + "/" + shown;

        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "name" || key == "template" || (!key.empty() && key[0] == '_')) continue;
            if (key == "active") {
                if (v.is_boolean())
                    out.active = v.get<bool>();
                else
                    Error(out.path, fmt::format("\"active\" must be true or false, got {}", Describe(v)));
            } else if (key == "layer") {
                int layer = 0;
                if (ReadInt(v, layer))
                    out.layer = layer;
                else
                    Error(out.path, fmt::format("\"layer\" must be an integer, got {}", Describe(v)));
            } else if (key == "position" || key == "rotation") {
                glm::vec3 p;
                if (ReadFloats(v, &p.x, 3))
                    (key == "position" ? out.position : out.rotation) = p;
                else
                    Error(out.path, fmt::format("\"{}\" must be [x, y, z], got {}", key, Describe(v)));
            } else if (key == "scale") {
                glm::vec3 s;
                if (v.is_number())
                    out.scale = glm::vec3(v.get<float>());
                else if (ReadFloats(v, &s.x, 3))
                    out.scale = s;
                else
                    Error(out.path, fmt::format("\"scale\" must be a number or [x, y, z], got {}", Describe(v)));
            } else if (key == "components") {
                if (!v.is_array()) {
                    Error(out.path, fmt::format("\"components\" must be a list, got {}", Describe(v)));
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) ParseComponent(v[i], out, i);
            } else if (key == "children") {
                if (!v.is_array()) {
                    Error(out.path, fmt::format("\"children\" must be a list, got {}", Describe(v)));
                    continue;
                }
                for (const auto& child : v) {
                    TemplateNode node;
                    if (ParseNode(child, node, out.path, {})) out.children.push_back(std::move(node));
                }
            } else {
                Error(out.path, fmt::format("unknown key \"{}\"", key));
            }
        }
        return true;
    }

private:
    void ParseComponent(const json& j, TemplateNode& node, size_t index) {
        if (!j.is_object()) {
            Error(node.path, fmt::format("component #{} must be an object, got {}", index + 1, Describe(j)));
            return;
        }
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) {
            Error(node.path, fmt::format("component #{} has no \"type\"", index + 1));
            return;
        }
        const std::string typeName = typeIt->get<std::string>();
        TemplateComponent comp;
        comp.type = m_registry.Find(typeName);
        if (!comp.type) {
            Error(node.path, fmt::format("unknown component type \"{}\"", typeName));
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "type" || (!key.empty() && key[0] == '_')) continue;
            if (key == "enabled") {
                if (v.is_boolean())
                    comp.enabled = v.get<bool>();
                else
                    Error(node.path, fmt::format("\"enabled\" of component {} must be true or false, got {}",
                                                 typeName, Describe(v)));
            } else if (key == "fields") {
                if (!v.is_object()) {
                    Error(node.path,
                          fmt::format("\"fields\" of component {} must be an object, got {}", typeName, Describe(v)));
                    continue;
                }
                for (auto f = v.begin(); f != v.end(); ++f) ParseField(f.key(), f.value(), comp, node);
            } else {
                Error(node.path, fmt::format("unknown key \"{}\" in component {}", key, typeName));
            }
        }
        node.components.push_back(std::move(comp));
    }

    void ParseField(const std::string& name, const json& v, TemplateComponent& comp, const TemplateNode& node) {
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
                if (v.is_number()) value = v.get<float>();
                break;
            case FieldType::Bool:
                if (v.is_boolean()) value = v.get<bool>();
                break;
            case FieldType::String:
                if (v.is_string()) value = v.get<std::string>();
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
            case FieldType::StringList:
            case FieldType::NodeList: {
                std::vector<std::string> list;
                if (ReadStrings(v, list)) value = std::move(list);
                break;
            }
            case FieldType::NodeRef:
                if (v.is_string())
                    value = v.get<std::string>();
                else if (v.is_null())
                    value = std::string();
                break;
            case FieldType::Enum: {
                int i;
                if (ReadInt(v, i)) {
                    value = i;
                } else if (v.is_string() && spec.parseEnum) {
                    if (auto e = spec.parseEnum(v.get_ref<const std::string&>())) {
                        value = *e;
                    } else {
                        Error(node.path, fmt::format("field \"{}\" of component {}: no value named \"{}\"", name,
                                                     type.name, v.get_ref<const std::string&>()));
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

    Template& m_t;
    const ComponentRegistry& m_registry;
};

std::shared_ptr<const Template> Template::Parse(std::string_view text, std::string name, std::string file,
                                                const ComponentRegistry& registry) {
    json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        const std::string syntax = JsonSyntaxError(text);
        Log::Error(fmt::format("Template {}: malformed JSON: {}", file, syntax.empty() ? std::string("unreadable") : syntax));
        return nullptr;
    }
    if (!doc.is_object()) {
        Log::Error(fmt::format("Template {}: the file must hold one node object, got {}", file, doc.type_name()));
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->m_name = std::move(name);
    t->m_file = std::move(file);
    const size_t slash = t->m_name.rfind('/');
    const std::string defaultName = slash == std::string::npos ? t->m_name : t->m_name.substr(slash + 1);
    TemplateParser parser(*t, registry);
    parser.ParseNode(doc, t->m_root, {}, defaultName.empty() ? std::string("Node") : defaultName);
    return t;
}

}  // namespace platform
