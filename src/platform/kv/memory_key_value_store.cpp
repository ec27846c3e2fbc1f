/*
 * Keeps typed entries in a sorted map; whatever edits the map does so before calling the Changed()
 * hook, so an override already sees the new contents.
 */
#include "platform/kv/memory_key_value_store.h"

namespace platform {

void MapKeyValueStore::SetInt(const std::string& key, int value) {
    // The entry repeats its key so that Dump() can return the mapped values alone.
    m_entries[key] = KvEntry{key, KvType::Int, value};
    Changed();
}

void MapKeyValueStore::SetFloat(const std::string& key, float value) {
    m_entries[key] = KvEntry{key, KvType::Float, value};
    Changed();
}

void MapKeyValueStore::SetString(const std::string& key, const std::string& value) {
    m_entries[key] = KvEntry{key, KvType::String, value};
    Changed();
}

void MapKeyValueStore::DeleteKey(const std::string& key) {
    if (m_entries.erase(key) > 0) Changed();
}

void MapKeyValueStore::DeleteAll() {
    m_entries.clear();
    Changed();
}

const KvValue* MapKeyValueStore::Find(const std::string& key) const {
    auto it = m_entries.find(key);
    // Points into the map, so it dangles once that key is deleted.
    return it == m_entries.end() ? nullptr : &it->second.value;
}

std::vector<KvEntry> MapKeyValueStore::Dump() const {
    std::vector<KvEntry> out;
    out.reserve(m_entries.size());
    for (const auto& [k, e] : m_entries) out.push_back(e);
    return out;
}

}  // namespace platform
