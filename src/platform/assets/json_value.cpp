#include "platform/assets/json_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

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
        case Kind::Integer: return m_data.i;
        case Kind::Unsigned: return static_cast<int64_t>(m_data.u);
        case Kind::Float: return static_cast<int64_t>(m_data.d);
        default: return 0;
    }
}

uint64_t JsonValue::AsUint64() const {
    switch (m_kind) {
        case Kind::Integer: return static_cast<uint64_t>(m_data.i);
        case Kind::Unsigned: return m_data.u;
        case Kind::Float: return static_cast<uint64_t>(m_data.d);
        default: return 0;
    }
}

double JsonValue::AsDouble() const {
    switch (m_kind) {
        case Kind::Integer: return static_cast<double>(m_data.i);
        case Kind::Unsigned: return static_cast<double>(m_data.u);
        case Kind::Float: return m_data.d;
        default: return 0;
    }
}

float JsonValue::AsFloat() const {
    switch (m_kind) {
        case Kind::Integer: return static_cast<float>(m_data.i);
        case Kind::Unsigned: return static_cast<float>(m_data.u);
        case Kind::Float: return static_cast<float>(m_data.d);
        default: return 0;
    }
}

std::span<const JsonValue> JsonValue::Items() const {
    if (m_kind != Kind::Array) return {};
    return {m_data.items, m_size};
}

std::span<const JsonValue::Member> JsonValue::Members() const {
    if (m_kind != Kind::Object) return {};
    return {m_data.members, m_size};
}

size_t JsonValue::Size() const {
    if (m_kind == Kind::Array || m_kind == Kind::Object) return m_size;
    return m_kind == Kind::Null ? 0 : 1;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    const std::span<const Member> members = Members();
    auto it = std::lower_bound(members.begin(), members.end(), key,
                               [](const Member& m, std::string_view k) { return m.key < k; });
    return it != members.end() && it->key == key ? &it->value : nullptr;
}

// Reads the text in one pass and builds the tree as it goes. What is accepted
// is what nlohmann::json::parse accepts (the same grammar, UTF-8 checks and
// escapes; integers that do not fit become floats), and numbers are converted
// the same way (strtod for floats), so a template reads the same either way;
// tests hold the two side by side. No recursion: deep files must not exhaust a
// small stack. Open containers wait on a stack and are handed to their parent
// when closed.
class JsonReader {
public:
    explicit JsonReader(JsonDocument& doc) : m_doc(doc) {}

    bool Read(std::string_view text) {
        m_p = text.data();
        m_end = m_p + text.size();
        if (m_p != m_end && static_cast<unsigned char>(*m_p) == 0xEF) {
            if (m_end - m_p < 3 || static_cast<unsigned char>(m_p[1]) != 0xBB ||
                static_cast<unsigned char>(m_p[2]) != 0xBF)
                return false;
            m_p += 3;
        }
        for (;;) {
            bool opened = false;
            if (!ReadValue(opened)) return false;
            if (opened) continue;  // the first entry of a new container comes next
            // After a value: close what ends here, then a separator starts the next value.
            for (;;) {
                const char c = NextToken();
                if (m_open.empty()) return c == '\0' && m_done;  // a NUL byte ends the text
                const bool isObject = m_open.back().isObject;
                if (c == ',') {
                    ++m_p;
                    if (isObject && !ReadKey()) return false;
                    break;
                }
                if (c != (isObject ? '}' : ']')) return false;
                ++m_p;
                Add(Close());
            }
        }
    }
    bool TooDeep() const { return m_tooDeep; }

private:
    // Skips white space; the next character, or NUL at the end of the text.
    char NextToken() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
        return m_p == m_end ? '\0' : *m_p;
    }

    // One value, or the start of a container with entries (`opened`; its first key is read).
    bool ReadValue(bool& opened) {
        const char c = NextToken();
        switch (c) {
            case '{':
            case '[': {
                const bool isObject = c == '{';
                if (!Open(isObject)) return false;
                ++m_p;
                if (NextToken() == (isObject ? '}' : ']')) {
                    ++m_p;
                    Add(Close());
                    return true;
                }
                opened = true;
                return !isObject || ReadKey();
            }
            case '"': {
                JsonValue v;
                std::string_view s;
                if (!ReadString(s)) return false;
                v.m_kind = JsonValue::Kind::String;
                v.m_data.text = s.data();
                v.m_size = static_cast<uint32_t>(s.size());
                Add(v);
                return true;
            }
            case 't': return ReadLiteral("true", JsonValue::Kind::Boolean, true);
            case 'f': return ReadLiteral("false", JsonValue::Kind::Boolean, false);
            case 'n': return ReadLiteral("null", JsonValue::Kind::Null, false);
            default: return ReadNumber();
        }
    }

    bool ReadKey() {
        std::string_view key;
        if (NextToken() != '"' || !ReadString(key) || NextToken() != ':') return false;
        ++m_p;
        m_open.back().key = key;
        return true;
    }

    bool ReadLiteral(std::string_view word, JsonValue::Kind kind, bool b) {
        if (static_cast<size_t>(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word) return false;
        m_p += word.size();
        JsonValue v;
        v.m_kind = kind;
        v.m_bool = b;
        Add(v);
        return true;
    }

    static bool IsDigit(const char* p, const char* end) { return p != end && *p >= '0' && *p <= '9'; }
    const char* SkipDigits(const char* p) const {
        while (IsDigit(p, m_end)) ++p;
        return p;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?; the text right after it is the next token.
    bool ReadNumber() {
        const char* start = m_p;
        const char* p = m_p;
        if (p != m_end && *p == '-') ++p;
        if (!IsDigit(p, m_end)) return false;
        p = *p == '0' ? p + 1 : SkipDigits(p);
        bool isFloat = false;
        if (p != m_end && *p == '.') {
            if (!IsDigit(++p, m_end)) return false;
            p = SkipDigits(p);
            isFloat = true;
        }
        if (p != m_end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != m_end && (*p == '+' || *p == '-')) ++p;
            if (!IsDigit(p, m_end)) return false;
            p = SkipDigits(p);
            isFloat = true;
        }
        m_p = p;
        JsonValue v;
        if (!isFloat) {
            // An integer out of range is read as a float.
            std::from_chars_result r;
            if (*start == '-') {
                v.m_kind = JsonValue::Kind::Integer;
                r = std::from_chars(start, p, v.m_data.i);
            } else {
                v.m_kind = JsonValue::Kind::Unsigned;
                r = std::from_chars(start, p, v.m_data.u);
            }
            isFloat = r.ec != std::errc();
        }
        if (isFloat) {
            v.m_kind = JsonValue::Kind::Float;
            v.m_data.d = ToDouble(start, p);
            if (!std::isfinite(v.m_data.d)) return false;  // overflow is refused, not read as infinity
        }
        Add(v);
        return true;
    }

    // strtod on a terminated copy, with the locale's decimal point.
    double ToDouble(const char* start, const char* end) {
        char small[64];
        std::string large;
        const size_t n = static_cast<size_t>(end - start);
        char* buf = small;
        if (n >= sizeof small) {
            large.resize(n);
            buf = large.data();
        }
        std::memcpy(buf, start, n);
        buf[n] = '\0';
        if (m_decimalPoint != '.')
            if (char* dot = static_cast<char*>(std::memchr(buf, '.', n))) *dot = m_decimalPoint;
        return std::strtod(buf, nullptr);
    }

    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hex digits after "\u", or -1.
    int ReadHex4() {
        if (m_end - m_p < 4) return -1;
        int cp = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = HexValue(*m_p++);
            if (h < 0) return -1;
            cp = cp * 16 + h;
        }
        return cp;
    }

    // The escape after a backslash, appended to m_scratch as UTF-8.
    bool ReadEscape() {
        if (m_p == m_end) return false;
        const char c = *m_p++;
        switch (c) {
            case '"': case '\\': case '/': m_scratch += c; return true;
            case 'b': m_scratch += '\b'; return true;
            case 'f': m_scratch += '\f'; return true;
            case 'n': m_scratch += '\n'; return true;
            case 'r': m_scratch += '\r'; return true;
            case 't': m_scratch += '\t'; return true;
            case 'u': break;
            default: return false;
        }
        int cp = ReadHex4();
        if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u') return false;
            m_p += 2;
            const int low = ReadHex4();
            if (low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        const auto byte = [this](int b) { m_scratch += static_cast<char>(b); };
        if (cp < 0x80) {
            byte(cp);
        } else if (cp < 0x800) {
            byte(0xC0 | (cp >> 6));
            byte(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            byte(0xE0 | (cp >> 12));
            byte(0x80 | ((cp >> 6) & 0x3F));
            byte(0x80 | (cp & 0x3F));
        } else {
            byte(0xF0 | (cp >> 18));
            byte(0x80 | ((cp >> 12) & 0x3F));
            byte(0x80 | ((cp >> 6) & 0x3F));
            byte(0x80 | (cp & 0x3F));
        }
        return true;
    }

    // Length of the well-formed UTF-8 sequence starting with a byte >= 0x80, or 0.
    size_t Utf8Length() const {
        const auto at = [this](size_t i) { return static_cast<unsigned char>(m_p[i]); };
        const size_t left = static_cast<size_t>(m_end - m_p);
        const unsigned char b = at(0);
        unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
        size_t n;
        if (b >= 0xC2 && b <= 0xDF) {
            n = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            return 0;
        }
        if (left < n || at(1) < lo || at(1) > hi) return 0;
        for (size_t i = 2; i < n; ++i)
            if (at(i) < 0x80 || at(i) > 0xBF) return 0;
        return n;
    }

    // A string at the opening quote, kept in the document. A run of plain
    // characters is copied once; escapes and checked UTF-8 go through m_scratch.
    bool ReadString(std::string_view& out) {
        ++m_p;
        m_scratch.clear();
        for (;;) {
            const char* run = m_p;
            while (m_p != m_end && static_cast<unsigned char>(*m_p) >= 0x20 &&
                   static_cast<unsigned char>(*m_p) < 0x80 && *m_p != '"' && *m_p != '\\')
                ++m_p;
            if (m_p == m_end) return false;
            const std::string_view plain(run, static_cast<size_t>(m_p - run));
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"' && m_scratch.empty()) {
                ++m_p;
                out = Keep(plain);
                return true;
            }
            m_scratch += plain;
            if (c == '"') {
                ++m_p;
                out = Keep(m_scratch);
                return true;
            }
            if (c == '\\') {
                ++m_p;
                if (!ReadEscape()) return false;
            } else if (c < 0x20) {
                return false;
            } else {
                const size_t n = Utf8Length();
                if (n == 0) return false;
                m_scratch.append(m_p, n);
                m_p += n;
            }
        }
    }

private:
    // An open container's entries wait at the end of the shared lists from
    // `first` on, and are copied into the document's blocks when it closes.
    struct OpenContainer {
        bool isObject;
        size_t first;
        std::string_view key;  // objects: the key of the value being read
    };

    // `bytes` from the document's blocks, 8-byte aligned.
    void* Allocate(size_t bytes) {
        const size_t words = (bytes + 7) / 8;
        if (words > m_left) {
            const size_t blockWords = std::max<size_t>(words, kBlockWords);
            m_doc.m_blocks.emplace_back(new uint64_t[blockWords]);  // left uninitialised
            m_next = m_doc.m_blocks.back().get();
            m_left = blockWords;
        }
        void* p = m_next;
        m_next += words;
        m_left -= words;
        return p;
    }

    std::string_view Keep(std::string_view s) {
        if (s.empty()) return {};
        char* p = static_cast<char*>(Allocate(s.size()));
        std::memcpy(p, s.data(), s.size());
        return {p, s.size()};
    }

    bool Open(bool isObject) {
        if (m_open.size() >= static_cast<size_t>(JsonDocument::kMaxDepth)) {
            m_tooDeep = true;
            return false;
        }
        m_open.push_back({isObject, isObject ? m_members.size() : m_items.size(), {}});
        return true;
    }

    void Add(const JsonValue& value) {
        if (m_open.empty()) {
            m_doc.m_root = value;
            m_done = true;
            return;
        }
        OpenContainer& top = m_open.back();
        if (top.isObject)
            m_members.push_back({top.key, value});
        else
            m_items.push_back(value);
    }

    template <typename T>
    T* TakeFrom(std::vector<T>& pending, size_t first) {
        const size_t n = pending.size() - first;
        T* out = n ? static_cast<T*>(Allocate(n * sizeof(T))) : nullptr;
        std::copy(pending.begin() + static_cast<ptrdiff_t>(first), pending.end(), out);
        pending.resize(first);
        return out;
    }

    JsonValue Close() {
        JsonValue v;
        const OpenContainer top = m_open.back();
        m_open.pop_back();
        if (!top.isObject) {
            v.m_kind = JsonValue::Kind::Array;
            v.m_size = static_cast<uint32_t>(m_items.size() - top.first);
            v.m_data.items = TakeFrom(m_items, top.first);
            return v;
        }
        size_t n = m_members.size() - top.first;
        JsonValue::Member* members = TakeFrom(m_members, top.first);
        const auto byKey = [](const JsonValue::Member& a, const JsonValue::Member& b) { return a.key < b.key; };
        if (!std::is_sorted(members, members + n, byKey)) SortStable(members, n, byKey);
        // A repeated key keeps its last value.
        for (size_t i = 1; i < n; ++i) {
            if (members[i].key != members[i - 1].key) continue;
            size_t out = i - 1;
            for (size_t j = i; j < n; ++j) {
                if (members[j].key == members[out].key)
                    members[out].value = members[j].value;
                else
                    members[++out] = members[j];
            }
            n = out + 1;
            break;
        }
        v.m_kind = JsonValue::Kind::Object;
        v.m_size = static_cast<uint32_t>(n);
        v.m_data.members = members;
        return v;
    }

    // Objects are small: an insertion sort moves little and needs no buffer.
    template <typename Less>
    static void SortStable(JsonValue::Member* members, size_t n, Less less) {
        if (n > 16) {
            std::stable_sort(members, members + n, less);
            return;
        }
        for (size_t i = 1; i < n; ++i) {
            if (!less(members[i], members[i - 1])) continue;
            const JsonValue::Member m = members[i];
            size_t j = i;
            for (; j > 0 && less(m, members[j - 1]); --j) members[j] = members[j - 1];
            members[j] = m;
        }
    }

    static constexpr size_t kBlockWords = 8192;  // 64 KiB
    JsonDocument& m_doc;
    const char* m_p = nullptr;
    const char* m_end = nullptr;
    const char m_decimalPoint = *std::localeconv()->decimal_point;
    std::string m_scratch;
    uint64_t* m_next = nullptr;
    size_t m_left = 0;
    std::vector<OpenContainer> m_open;
    std::vector<JsonValue> m_items;
    std::vector<JsonValue::Member> m_members;
    bool m_done = false;
    bool m_tooDeep = false;
};

std::optional<JsonDocument> JsonDocument::Parse(std::string_view text, bool* tooDeep) {
    JsonDocument doc;
    JsonReader reader(doc);
    const bool ok = reader.Read(text);
    if (tooDeep) *tooDeep = reader.TooDeep();
    if (!ok) return std::nullopt;
    return doc;
}

}  // namespace platform
