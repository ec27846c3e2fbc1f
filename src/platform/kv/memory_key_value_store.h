// Stores kept whole in memory: the plain one for tests and for runs without a
// save, and the shared part of the stores that write a snapshot of it.
#pragma once

#include <map>

#include "platform/kv/key_value_store.h"

namespace platform {

// The entries in a map sorted by key.
class MapKeyValueStore : public CachedKeyValueStore {
public:
    void SetInt(const std::string& key, int value) final;
    void SetFloat(const std::string& key, float value) final;
    void SetString(const std::string& key, const std::string& value) final;
    void DeleteKey(const std::string& key) final;
    void DeleteAll() final;
    std::vector<KvEntry> Dump() const final;

protected:
    // After every set, every delete that removed a key, and DeleteAll().
    virtual void Changed() {}
    const KvValue* Find(const std::string& key) const final;

    std::map<std::string, KvEntry> m_entries;
};

class MemoryKeyValueStore final : public MapKeyValueStore {
public:
    void Flush() override { ++m_flushCount; }

    int FlushCount() const { return m_flushCount; }

private:
    int m_flushCount = 0;
};

}  // namespace platform
