#include "platform/assets/json_value.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

namespace platform {

const char* JsonValue::TypeName() const {
    switch (m_kind) {
        case Kind::Null: return "null";
        case Kind::Boolean: return "boolean";
        case Kind::Integer:
        case Kind::Unsigned:
        case Kind::Float: return "number";
        case Kind::String: return "string";
        case Kind::Array: return "array";
        case Kind::Object: return "object";
    }
    return "null";
}

int64_t JsonValue::AsInt64() const {
    switch (m_kind) {
        case Kind::Integer: return m_number.i;
        case Kind::Unsigned: return static_cast<int64_t>(m_number.u);
        case Kind::Float: return static_cast<int64_t>(m_number.d);
        default: return 0;
    }
}

uint64_t JsonValue::AsUint64() const {
    switch (m_kind) {
        case Kind::Integer: return static_cast<uint64_t>(m_number.i);
        case Kind::Unsigned: return m_number.u;
        case Kind::Float: return static_cast<uint64_t>(m_number.d);
        default: return 0;
    }
}

double JsonValue::AsDouble() const {
    switch (m_kind) {
        case Kind::Integer: return static_cast<double>(m_number.i);
        case Kind::Unsigned: return static_cast<double>(m_number.u);
        case Kind::Float: return m_number.d;
        default: return 0;
    }
}

float JsonValue::AsFloat() const {
    switch (m_kind) {
        case Kind::Integer: return static_cast<float>(m_number.i);
        case Kind::Unsigned: return static_cast<float>(m_number.u);
        case Kind::Float: return static_cast<float>(m_number.d);
        default: return 0;
    }
}

size_t JsonValue::Size() const {
    if (m_kind == Kind::Array) return m_items.size();
    if (m_kind == Kind::Object) return m_members.size();
    return m_kind == Kind::Null ? 0 : 1;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    auto it = std::lower_bound(m_members.begin(), m_members.end(), key,
                               [](const Member& m, std::string_view k) { return std::string_view(m.key) < k; });
    return it != m_members.end() && it->key == key ? &it->value : nullptr;
}

// Builds the tree from nlohmann's event parser, so what is accepted (and how
// numbers are read) is the library's; the tree itself is cheaper than a
// json document. No recursion: deep files must not exhaust a small stack.
// Open containers wait on a stack and are handed to their parent when closed.
class JsonReader : public nlohmann::json_sax<nlohmann::json> {
public:
    std::optional<JsonValue> Read(std::string_view text) {
        if (!nlohmann::json::sax_parse(text.begin(), text.end(), this) || !m_done) return std::nullopt;
        return std::move(m_value);
    }
    bool TooDeep() const { return m_tooDeep; }

    bool null() override { return Add(JsonValue()); }
    bool boolean(bool b) override {
        JsonValue v;
        v.m_kind = JsonValue::Kind::Boolean;
        v.m_bool = b;
        return Add(std::move(v));
    }
    bool number_integer(number_integer_t n) override {
        JsonValue v;
        v.m_kind = JsonValue::Kind::Integer;
        v.m_number.i = n;
        return Add(std::move(v));
    }
    bool number_unsigned(number_unsigned_t n) override {
        JsonValue v;
        v.m_kind = JsonValue::Kind::Unsigned;
        v.m_number.u = n;
        return Add(std::move(v));
    }
    bool number_float(number_float_t n, const string_t&) override {
        JsonValue v;
        v.m_kind = JsonValue::Kind::Float;
        v.m_number.d = n;
        return Add(std::move(v));
    }
    bool string(string_t& s) override {
        JsonValue v;
        v.m_kind = JsonValue::Kind::String;
        v.m_string = std::move(s);
        return Add(std::move(v));
    }
    bool binary(binary_t&) override { return false; }  // not produced by a JSON text
    bool start_object(std::size_t) override { return Open(true); }
    bool key(string_t& k) override {
        m_open.back().key = std::move(k);
        return true;
    }
    bool end_object() override { return Add(Close()); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Add(Close()); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // An open container's entries wait at the end of the shared lists from
    // `first` on, and move into one allocation of the right size when it closes.
    struct OpenContainer {
        bool isObject;
        size_t first;
        std::string key;  // objects: the key of the value being read
    };

    bool Open(bool isObject) {
        if (m_open.size() >= static_cast<size_t>(JsonValue::kMaxDepth)) {
            m_tooDeep = true;
            return false;
        }
        m_open.push_back({isObject, isObject ? m_members.size() : m_items.size(), {}});
        return true;
    }

    bool Add(JsonValue value) {
        if (m_open.empty()) {
            m_value = std::move(value);
            m_done = true;
            return true;
        }
        OpenContainer& top = m_open.back();
        if (top.isObject)
            m_members.push_back({std::move(top.key), std::move(value)});
        else
            m_items.push_back(std::move(value));
        return true;
    }

    template <typename T>
    static std::vector<T> TakeFrom(std::vector<T>& pending, size_t first) {
        std::vector<T> out(std::make_move_iterator(pending.begin() + static_cast<ptrdiff_t>(first)),
                           std::make_move_iterator(pending.end()));
        pending.resize(first);
        return out;
    }

    JsonValue Close() {
        JsonValue v;
        const OpenContainer& top = m_open.back();
        if (!top.isObject) {
            v.m_kind = JsonValue::Kind::Array;
            v.m_items = TakeFrom(m_items, top.first);
            m_open.pop_back();
            return v;
        }
        v.m_kind = JsonValue::Kind::Object;
        v.m_members = TakeFrom(m_members, top.first);
        m_open.pop_back();
        auto& members = v.m_members;
        const auto byKey = [](const JsonValue::Member& a, const JsonValue::Member& b) { return a.key < b.key; };
        if (!std::is_sorted(members.begin(), members.end(), byKey)) SortStable(members, byKey);
        // A repeated key keeps its last value.
        for (size_t i = 1; i < members.size(); ++i) {
            if (members[i].key != members[i - 1].key) continue;
            size_t out = i - 1;
            for (size_t j = i; j < members.size(); ++j) {
                if (members[j].key == members[out].key)
                    members[out].value = std::move(members[j].value);
                else
                    members[++out] = std::move(members[j]);
            }
            members.resize(out + 1);
            break;
        }
        return v;
    }

    // Objects are small: an insertion sort moves little and needs no buffer.
    template <typename Less>
    static void SortStable(std::vector<JsonValue::Member>& members, Less less) {
        if (members.size() > 16) {
            std::stable_sort(members.begin(), members.end(), less);
            return;
        }
        for (size_t i = 1; i < members.size(); ++i) {
            if (!less(members[i], members[i - 1])) continue;
            JsonValue::Member m = std::move(members[i]);
            size_t j = i;
            for (; j > 0 && less(m, members[j - 1]); --j) members[j] = std::move(members[j - 1]);
            members[j] = std::move(m);
        }
    }

    std::vector<OpenContainer> m_open;
    std::vector<JsonValue> m_items;
    std::vector<JsonValue::Member> m_members;
    JsonValue m_value;
    bool m_done = false;
    bool m_tooDeep = false;
};

std::optional<JsonValue> JsonValue::Parse(std::string_view text, bool* tooDeep) {
    JsonReader reader;
    std::optional<JsonValue> value = reader.Read(text);
    if (tooDeep) *tooDeep = reader.TooDeep();
    return value;
}

}  // namespace platform
