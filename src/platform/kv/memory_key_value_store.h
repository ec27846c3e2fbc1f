// A store that lives only in memory: for tests and for runs without a save.
#pragma once

#include <map>

#include "platform/kv/key_value_store.h"

namespace platform {

class MemoryKeyValueStore final : public KeyValueStore {
public:
    void SetInt(const std::string& key, int value) override;
    int GetInt(const std::string& key, int defaultValue) const override;
    void SetFloat(const std::string& key, float value) override;
    float GetFloat(const std::string& key, float defaultValue) const override;
    void SetString(const std::string& key, const std::string& value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    bool HasKey(const std::string& key) const override;
    std::optional<KvType> TypeOf(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void Flush() override { ++m_flushCount; }
    std::vector<KvEntry> Dump() const override;

    int FlushCount() const { return m_flushCount; }

private:
    std::map<std::string, KvEntry> m_entries;
    int m_flushCount = 0;
};

}  // namespace platform
