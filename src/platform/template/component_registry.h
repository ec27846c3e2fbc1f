// Component types that templates can create, by type name, with the fields a
// template may set on them. The game registers each type once at start-up:
//   registry.Register<RotateProxy>("RotateProxy").Field("speed", &RotateProxy::speed);
//   registry.Register<WindowInfo>("WindowInfo").EnumField("windowType", &WindowInfo::windowType, parse);
// Member fields are also read back, so live nodes can be copied (CloneNode).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace platform {

class Node;

// Template field kinds. Color is RGBA in 0..1 (glm::vec4); Enum is stored as int
// and written in templates as the member name or its number; node references
// are paths (see docs/templates.md) resolved when a template is instantiated.
enum class FieldType { Int, Float, Bool, String, Vec2, Vec3, Color, StringList, NodeRef, NodeList, Enum };
const char* FieldTypeName(FieldType type);

// One value per kind: Int and Enum use int, Color vec4, NodeRef Node*, NodeList vector<Node*>.
using FieldValue = std::variant<int, float, bool, std::string, glm::vec2, glm::vec3, glm::vec4,
                                std::vector<std::string>, Node*, std::vector<Node*>>;

struct FieldSpec {
    std::string name;
    FieldType type = FieldType::Int;
    std::function<void(Component&, const FieldValue&)> set;
    std::function<FieldValue(const Component&)> get;                // empty: write-only
    std::function<std::optional<int>(std::string_view)> parseEnum;  // Enum fields
};

struct ComponentTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldSpec> fields;
    // Bumped by every field added, so a copy made earlier can tell it is out of date.
    unsigned revision = 0;

    // Index into `fields`, or -1.
    int FindField(std::string_view fieldName) const;
};

namespace detail {
template <typename M>
struct FieldTraits;
#define ISLE_FIELD_TRAIT(CppType, Kind)                           \
    template <>                                                   \
    struct FieldTraits<CppType> {                                 \
        static constexpr FieldType kType = FieldType::Kind;       \
        using Stored = CppType;                                   \
    };
ISLE_FIELD_TRAIT(int, Int)
ISLE_FIELD_TRAIT(float, Float)
ISLE_FIELD_TRAIT(bool, Bool)
ISLE_FIELD_TRAIT(std::string, String)
ISLE_FIELD_TRAIT(glm::vec2, Vec2)
ISLE_FIELD_TRAIT(glm::vec3, Vec3)
ISLE_FIELD_TRAIT(glm::vec4, Color)
ISLE_FIELD_TRAIT(std::vector<std::string>, StringList)
ISLE_FIELD_TRAIT(Node*, NodeRef)
ISLE_FIELD_TRAIT(std::vector<Node*>, NodeList)
#undef ISLE_FIELD_TRAIT
template <>
struct FieldTraits<double> {
    static constexpr FieldType kType = FieldType::Float;
    using Stored = float;
};
}  // namespace detail

// Adds fields to one registered type; returned by ComponentRegistry::Register.
template <typename T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(std::shared_ptr<ComponentTypeInfo> info) : m_info(std::move(info)) {}

    // A data member of a supported type (int, float, double, bool, std::string,
    // glm::vec2/vec3/vec4, std::vector<std::string>, Node*, std::vector<Node*>).
    template <typename M>
    ComponentTypeBuilder& Field(std::string name, M T::*member) {
        using Traits = detail::FieldTraits<M>;
        using Stored = typename Traits::Stored;
        FieldSpec spec;
        spec.name = std::move(name);
        spec.type = Traits::kType;
        spec.set = [member](Component& c, const FieldValue& v) {
            if (auto* p = std::get_if<Stored>(&v)) static_cast<T&>(c).*member = static_cast<M>(*p);
        };
        spec.get = [member](const Component& c) -> FieldValue {
            return static_cast<Stored>(static_cast<const T&>(c).*member);
        };
        return Add(std::move(spec));
    }

    // A field written through a setter (and optionally read back through a getter).
    template <typename V>
    ComponentTypeBuilder& Property(std::string name, std::function<void(T&, const V&)> setter,
                                   std::function<V(const T&)> getter = {}) {
        using Traits = detail::FieldTraits<V>;
        using Stored = typename Traits::Stored;
        FieldSpec spec;
        spec.name = std::move(name);
        spec.type = Traits::kType;
        spec.set = [setter](Component& c, const FieldValue& v) {
            if (auto* p = std::get_if<Stored>(&v)) setter(static_cast<T&>(c), static_cast<V>(*p));
        };
        if (getter)
            spec.get = [getter](const Component& c) -> FieldValue {
                return static_cast<Stored>(getter(static_cast<const T&>(c)));
            };
        return Add(std::move(spec));
    }

    // An enum member; `parse` maps a member name to a value (e.g. game::ParseEnum<E>).
    template <typename E>
    ComponentTypeBuilder& EnumField(std::string name, E T::*member,
                                    std::type_identity_t<std::function<std::optional<E>(std::string_view)>> parse) {
        FieldSpec spec;
        spec.name = std::move(name);
        spec.type = FieldType::Enum;
        spec.set = [member](Component& c, const FieldValue& v) {
            if (auto* p = std::get_if<int>(&v)) static_cast<T&>(c).*member = static_cast<E>(*p);
        };
        spec.get = [member](const Component& c) -> FieldValue {
            return static_cast<int>(static_cast<const T&>(c).*member);
        };
        spec.parseEnum = [parse](std::string_view text) -> std::optional<int> {
            if (auto e = parse(text)) return static_cast<int>(*e);
            return std::nullopt;
        };
        return Add(std::move(spec));
    }

    const ComponentTypeInfo& Info() const { return *m_info; }

private:
    ComponentTypeBuilder& Add(FieldSpec spec) {
        ++m_info->revision;
        const int existing = m_info->FindField(spec.name);
        if (existing >= 0)
            m_info->fields[static_cast<size_t>(existing)] = std::move(spec);
        else
            m_info->fields.push_back(std::move(spec));
        return *this;
    }
    std::shared_ptr<ComponentTypeInfo> m_info;
};

class ComponentRegistry {
public:
    // The registry the game's template library uses.
    static ComponentRegistry& Global();

    // Registers (or replaces) a type under `name`, created with its default constructor.
    template <typename T>
    ComponentTypeBuilder<T> Register(std::string name) {
        return Register<T>(std::move(name), [] { return std::make_unique<T>(); });
    }
    template <typename T>
    ComponentTypeBuilder<T> Register(std::string name, std::function<std::unique_ptr<T>()> factory) {
        auto info = std::make_shared<ComponentTypeInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        info->create = [factory]() -> std::unique_ptr<Component> { return factory(); };
        Add(info);
        return ComponentTypeBuilder<T>(std::move(info));
    }

    std::shared_ptr<const ComponentTypeInfo> Find(std::string_view name) const;
    // The registration of a component's dynamic type, or null.
    std::shared_ptr<const ComponentTypeInfo> FindByType(std::type_index type) const;
    std::vector<std::string> Names() const;
    void Clear();

    // A registry of copies of these types, for another thread to read while this one goes
    // on registering. Types are copied, not shared, so that thread reads nothing that changes.
    ComponentRegistry Detached() const;
    // On a detached registry: true when `live` (the registry it was copied from) still finds
    // for `name` what this one found (`seen`, null for none), with no field added since.
    bool StillFinds(const ComponentRegistry& live, std::string_view name, const ComponentTypeInfo* seen) const;

private:
    void Add(std::shared_ptr<ComponentTypeInfo> info);
    std::map<std::string, std::shared_ptr<ComponentTypeInfo>, std::less<>> m_byName;
    std::map<std::type_index, std::shared_ptr<ComponentTypeInfo>> m_byType;
    // A detached registry's copies, each with the type it was copied from.
    std::map<const ComponentTypeInfo*, std::shared_ptr<const ComponentTypeInfo>> m_origins;
};

}  // namespace platform
