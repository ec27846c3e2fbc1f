/*
 * Names value types, prints entries as text and reads a key's type straight from the variant that
 * holds its value.
 */
#include "platform/kv/key_value_store.h"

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
    // std::get throws if the entry's type and value disagree, so the two must be set together.
    switch (entry.type) {
        case KvType::Int: return std::to_string(std::get<int>(entry.value));
        case KvType::Float: return fmt::format("{}", std::get<float>(entry.value));
        case KvType::String: return std::get<std::string>(entry.value);
    }
    return {};
}

// TypeOf casts the variant index to KvType, so index 1 must mean Float; reordering the
// alternatives stops the build here.
static_assert(std::variant_size_v<KvValue> == 3 && std::is_same_v<std::variant_alternative_t<0, KvValue>, int> &&
              std::is_same_v<std::variant_alternative_t<1, KvValue>, float> &&
              std::is_same_v<std::variant_alternative_t<2, KvValue>, std::string>);

std::optional<KvType> CachedKeyValueStore::TypeOf(const std::string& key) const {
    const KvValue* value = Find(key);
    if (!value) return std::nullopt;
    return static_cast<KvType>(value->index());
}

}  // namespace platform
