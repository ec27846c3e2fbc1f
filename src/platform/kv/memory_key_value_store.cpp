#include "platform/kv/memory_key_value_store.h"

#include <fmt/format.h>

namespace platform {

const char* KvTypeName(KvType type) {
    switch (type) {
        case KvType::Int: return "int";
        case KvType::Float: return "float";
        case KvType::String: return "string";
    }
    return "?";
}

std::string KvValueText(const KvEntry& entry) {
    switch (entry.type) {
        case KvType::Int: return std::to_string(std::get<int>(entry.value));
        case KvType::Float: return fmt::format("{}", std::get<float>(entry.value));
        case KvType::String: return std::get<std::string>(entry.value);
    }
    return {};
}

void MemoryKeyValueStore::SetInt(const std::string& key, int value) {
    m_entries[key] = KvEntry{key, KvType::Int, value};
}

int MemoryKeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = m_entries.find(key);
    if (it == m_entries.end() || it->second.type != KvType::Int) return defaultValue;
    return std::get<int>(it->second.value);
}

void MemoryKeyValueStore::SetFloat(const std::string& key, float value) {
    m_entries[key] = KvEntry{key, KvType::Float, value};
}

float MemoryKeyValueStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = m_entries.find(key);
    if (it == m_entries.end() || it->second.type != KvType::Float) return defaultValue;
    return std::get<float>(it->second.value);
}

void MemoryKeyValueStore::SetString(const std::string& key, const std::string& value) {
    m_entries[key] = KvEntry{key, KvType::String, value};
}

std::string MemoryKeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = m_entries.find(key);
    if (it == m_entries.end() || it->second.type != KvType::String) return defaultValue;
    return std::get<std::string>(it->second.value);
}

bool MemoryKeyValueStore::HasKey(const std::string& key) const { return m_entries.count(key) > 0; }

std::optional<KvType> MemoryKeyValueStore::TypeOf(const std::string& key) const {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return std::nullopt;
    return it->second.type;
}
void MemoryKeyValueStore::DeleteKey(const std::string& key) { m_entries.erase(key); }
void MemoryKeyValueStore::DeleteAll() { m_entries.clear(); }

std::vector<KvEntry> MemoryKeyValueStore::Dump() const {
    std::vector<KvEntry> out;
    out.reserve(m_entries.size());
    for (const auto& [k, e] : m_entries) out.push_back(e);
    return out;
}

}  // namespace platform
