// A read-only JSON tree for asset files read at start-up (templates), built
// from nlohmann's event parser: it accepts exactly what nlohmann::json::parse
// accepts (a UTF-8 byte order mark is skipped; a NUL byte outside a string ends
// the text) and keeps the same number kinds and object order: members sorted
// by key, a repeated key keeping its last value. It is several times cheaper
// to build than an nlohmann::json document.
//   auto doc = platform::JsonValue::Parse(text);
//   if (doc && doc->IsObject()) if (const JsonValue* n = doc->Find("name")) ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class JsonValue {
public:
    // Integers without a sign are Unsigned, as nlohmann stores them.
    enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };
    struct Member;

    // None when the text is not one valid JSON value; a nesting deeper than
    // kMaxDepth also gives none, with `tooDeep` set.
    static std::optional<JsonValue> Parse(std::string_view text, bool* tooDeep = nullptr);
    static constexpr int kMaxDepth = 1000;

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
    const std::string& AsString() const { return m_string; }

    const std::vector<JsonValue>& Items() const { return m_items; }
    const std::vector<Member>& Members() const { return m_members; }
    size_t Size() const;
    // The member named `key` of an object, or null.
    const JsonValue* Find(std::string_view key) const;

private:
    friend class JsonReader;
    Kind m_kind = Kind::Null;
    bool m_bool = false;
    union {
        int64_t i;
        uint64_t u;
        double d;
    } m_number{};
    std::string m_string;
    std::vector<JsonValue> m_items;
    std::vector<Member> m_members;
};

struct JsonValue::Member {
    std::string key;
    JsonValue value;
};

}  // namespace platform
