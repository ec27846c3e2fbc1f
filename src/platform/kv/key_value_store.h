// The platform's persistent key-value store: string keys, int, float and
// string values. Every set is visible to the next get at once. EndFrame()
// commits the frame's writes; Flush() makes everything durable.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

enum class KvType { Int, Float, String };

// The alternatives are in KvType's order.
using KvValue = std::variant<int, float, std::string>;

struct KvEntry {
    std::string key;
    KvType type;
    KvValue value;
};

const char* KvTypeName(KvType type);
// "123", "1.5", or the string itself: the form `save dump` prints.
std::string KvValueText(const KvEntry& entry);

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual void SetInt(const std::string& key, int value) = 0;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    // The type a key holds, or none when it is missing.
    virtual std::optional<KvType> TypeOf(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    // Called by the engine after every frame: commit what the frame wrote.
    virtual void EndFrame() {}
    // Durable write of everything (quit, focus loss).
    virtual void Flush() = 0;
    // All entries sorted by key.
    virtual std::vector<KvEntry> Dump() const = 0;
};

// A store that answers every read from memory: the typed reads in one place.
class CachedKeyValueStore : public KeyValueStore {
public:
    int GetInt(const std::string& key, int defaultValue) const final { return ValueOr(key, defaultValue); }
    float GetFloat(const std::string& key, float defaultValue) const final { return ValueOr(key, defaultValue); }
    std::string GetString(const std::string& key, const std::string& defaultValue) const final {
        return ValueOr(key, defaultValue);
    }
    bool HasKey(const std::string& key) const final { return Find(key) != nullptr; }
    std::optional<KvType> TypeOf(const std::string& key) const final;

protected:
    // The value `key` holds, or null when it is missing.
    virtual const KvValue* Find(const std::string& key) const = 0;

private:
    // A value of another type reads as missing.
    template <typename T>
    T ValueOr(const std::string& key, const T& fallback) const {
        const KvValue* value = Find(key);
        const T* held = value ? std::get_if<T>(value) : nullptr;
        return held ? *held : fallback;
    }
};

}  // namespace platform
