// A read-only JSON tree for asset files read at start-up (templates), built
// from nlohmann's event parser: it accepts exactly what nlohmann::json::parse
// accepts (a UTF-8 byte order mark is skipped; a NUL byte outside a string ends
// the text) and keeps the same number kinds and object order: members sorted
// by key, a repeated key keeping its last value. Values are small plain
// records in blocks owned by the document, so building and dropping a tree
// costs a few allocations instead of some per value.
//   auto doc = platform::JsonDocument::Parse(text);
//   if (doc && doc->Root().IsObject()) if (const JsonValue* n = doc->Root().Find("name")) ...
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

class JsonValue {
public:
    // Integers without a sign are Unsigned, as nlohmann stores them.
    enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };
    struct Member;

    Kind GetKind() const { return m_kind; }
    bool IsNull() const { return m_kind == Kind::Null; }
    bool IsBoolean() const { return m_kind == Kind::Boolean; }
    bool IsNumber() const { return m_kind == Kind::Integer || m_kind == Kind::Unsigned || m_kind == Kind::Float; }
    bool IsInteger() const { return m_kind == Kind::Integer || m_kind == Kind::Unsigned; }
    bool IsUnsigned() const { return m_kind == Kind::Unsigned; }
    bool IsFloat() const { return m_kind == Kind::Float; }
    bool IsString() const { return m_kind == Kind::String; }
    bool IsArray() const { return m_kind == Kind::Array; }
    bool IsObject() const { return m_kind == Kind::Object; }
    // "null", "boolean", "number", "string", "array" or "object".
    const char* TypeName() const;

    bool AsBool() const { return m_bool; }
    // Numbers converted straight from the stored kind (an integer is never
    // rounded through a double on its way to a float); 0 for other kinds.
    int64_t AsInt64() const;
    uint64_t AsUint64() const;
    double AsDouble() const;
    float AsFloat() const;
    // Empty for other kinds. Valid as long as the document.
    std::string_view AsString() const { return IsString() ? std::string_view(m_data.text, m_size) : std::string_view(); }

    std::span<const JsonValue> Items() const;
    std::span<const Member> Members() const;
    size_t Size() const;
    // The member named `key` of an object, or null.
    const JsonValue* Find(std::string_view key) const;

private:
    friend class JsonReader;
    Kind m_kind = Kind::Null;
    bool m_bool = false;
    uint32_t m_size = 0;  // string length or entry count
    union {
        int64_t i;
        uint64_t u;
        double d;
        const char* text;
        const JsonValue* items;
        const Member* members;
    } m_data{};
};

struct JsonValue::Member {
    std::string_view key;
    JsonValue value;
};

// Read for every entry of a template: inline.
inline std::span<const JsonValue> JsonValue::Items() const {
    if (m_kind != Kind::Array) return {};
    return {m_data.items, m_size};
}

inline std::span<const JsonValue::Member> JsonValue::Members() const {
    if (m_kind != Kind::Object) return {};
    return {m_data.members, m_size};
}

inline size_t JsonValue::Size() const {
    if (m_kind == Kind::Array || m_kind == Kind::Object) return m_size;
    return m_kind == Kind::Null ? 0 : 1;
}

// A parsed text: the root value and the blocks every value and string lives in.
class JsonDocument {
public:
    // None when the text is not one valid JSON value; a nesting deeper than
    // kMaxDepth also gives none, with `tooDeep` set.
    static std::optional<JsonDocument> Parse(std::string_view text, bool* tooDeep = nullptr);
    static constexpr int kMaxDepth = 1000;

    const JsonValue& Root() const { return m_root; }

private:
    friend class JsonReader;
    std::vector<std::unique_ptr<uint64_t[]>> m_blocks;
    JsonValue m_root;
};

}  // namespace platform
