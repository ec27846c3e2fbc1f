/*
 * Keeps two indexes over the same shared type records, one by registered name and one by C++ type.
 * Add keeps them in step when a name or type is registered again. Detached copies the records and
 * remembers which live record each copy came from, and StillFinds uses that link to tell whether a
 * lookup made on the copy still holds.
 */
#include "platform/template/component_registry.h"

namespace platform {

const char* FieldTypeName(FieldType type) {
    switch (type) {
        case FieldType::Int: return "int";
        case FieldType::Float: return "float";
        case FieldType::Bool: return "bool";
        case FieldType::String: return "string";
        case FieldType::Vec2: return "vec2";
        case FieldType::Vec3: return "vec3";
        case FieldType::Color: return "color";
        case FieldType::StringList: return "string list";
        case FieldType::NodeRef: return "node reference";
        case FieldType::NodeList: return "node reference list";
        case FieldType::Enum: return "enum";
    }
    return "?";
}

int ComponentTypeInfo::FindField(std::string_view fieldName) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == fieldName) return static_cast<int>(i);
    return -1;
}

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(std::shared_ptr<ComponentTypeInfo> info) {
    // A type registered again under a new name drops its old name.
    if (auto it = m_byType.find(info->type); it != m_byType.end() && it->second->name != info->name)
        m_byName.erase(it->second->name);
    // The reverse case: when "A" passes from type T1 to T2, T1 leaves the type index too, so
    // FindByType cannot return a record that its name no longer reaches.
    if (auto it = m_byName.find(info->name); it != m_byName.end() && it->second->type != info->type)
        m_byType.erase(it->second->type);
    m_byType[info->type] = info;
    m_byName[info->name] = std::move(info);
}

std::shared_ptr<const ComponentTypeInfo> ComponentRegistry::Find(std::string_view name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

std::shared_ptr<const ComponentTypeInfo> ComponentRegistry::FindByType(std::type_index type) const {
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : m_byName) out.push_back(name);
    return out;
}

void ComponentRegistry::Clear() {
    m_byName.clear();
    m_byType.clear();
    m_origins.clear();
}

ComponentRegistry ComponentRegistry::Detached() const {
    ComponentRegistry copy;
    for (const auto& [name, info] : m_byName) {
        auto own = std::make_shared<ComponentTypeInfo>(*info);
        // Holding the live record, not just its address, keeps it alive after a replacement, so a
        // newer record cannot reuse the address and pass for the old one.
        copy.m_origins.emplace(own.get(), info);
        copy.m_byType.emplace(own->type, own);
        copy.m_byName.emplace(name, std::move(own));
    }
    return copy;
}

bool ComponentRegistry::StillFinds(const ComponentRegistry& live, std::string_view name,
                                   const ComponentTypeInfo* seen) const {
    const std::shared_ptr<const ComponentTypeInfo> now = live.Find(name);
    // A lookup that found nothing stays right only while the live registry has no such name
    // either.
    if (!seen) return !now;
    auto it = m_origins.find(seen);
    // Registering the name again creates a new record and fails the pointer comparison. A field
    // added to the same record fails the revision check: copied at 2, now 3.
    return now && it != m_origins.end() && it->second == now && now->revision == seen->revision;
}

}  // namespace platform
