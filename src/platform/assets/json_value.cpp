#include "platform/assets/json_value.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <clocale>
#include <cstdlib>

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

// Builds the tree without recursion (deep files must not exhaust a small stack):
// open containers wait on a stack and are handed to their parent when closed.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {
        // A NUL byte ends the text, as it does for nlohmann's parser.
        for (const char* q = m_p; q != m_end; ++q)
            if (*q == '\0') {
                m_end = q;
                break;
            }
    }

    std::optional<JsonValue> Read(bool* tooDeep) {
        if (m_p != m_end && static_cast<unsigned char>(*m_p) == 0xEF) {
            if (m_end - m_p < 3 || static_cast<unsigned char>(m_p[1]) != 0xBB ||
                static_cast<unsigned char>(m_p[2]) != 0xBF)
                return std::nullopt;
            m_p += 3;
        }
        std::vector<Open> open;
        JsonValue done;
        while (true) {
            // A value starts here.
            SkipSpace();
            if (m_p == m_end) return std::nullopt;
            JsonValue value;
            const char c = *m_p;
            if (c == '{' || c == '[') {
                ++m_p;
                if (open.size() >= static_cast<size_t>(JsonValue::kMaxDepth)) {
                    if (tooDeep) *tooDeep = true;
                    return std::nullopt;
                }
                open.push_back({c == '{', c == '{' ? m_members.size() : m_items.size(), {}});
                SkipSpace();
                if (m_p != m_end && *m_p == (c == '{' ? '}' : ']')) {
                    ++m_p;
                    value = Close(open);
                } else {
                    if (c == '{' && !ReadKey(open.back().key)) return std::nullopt;
                    continue;
                }
            } else if (!ReadScalar(value)) {
                return std::nullopt;
            }
            // Hand finished values up until one container stays open.
            while (true) {
                if (open.empty()) {
                    done = std::move(value);
                    SkipSpace();
                    if (m_p != m_end) return std::nullopt;
                    return done;
                }
                Open& top = open.back();
                const bool isObject = top.isObject;
                if (isObject)
                    m_members.push_back({std::move(top.key), std::move(value)});
                else
                    m_items.push_back(std::move(value));
                SkipSpace();
                if (m_p == m_end) return std::nullopt;
                if (*m_p == ',') {
                    ++m_p;
                    if (isObject && !ReadKey(top.key)) return std::nullopt;
                    break;
                }
                if (*m_p != (isObject ? '}' : ']')) return std::nullopt;
                ++m_p;
                value = Close(open);
            }
        }
    }

private:
    // An open container's entries wait at the end of the shared lists from
    // `first` on, and move into one allocation of the right size when it closes.
    struct Open {
        bool isObject;
        size_t first;
        std::string key;  // objects: the key of the value being read
    };

    template <typename T>
    static std::vector<T> TakeFrom(std::vector<T>& pending, size_t first) {
        std::vector<T> out(std::make_move_iterator(pending.begin() + static_cast<ptrdiff_t>(first)),
                           std::make_move_iterator(pending.end()));
        pending.resize(first);
        return out;
    }

    JsonValue Close(std::vector<Open>& open) {
        JsonValue v;
        const Open& top = open.back();
        if (!top.isObject) {
            v.m_kind = JsonValue::Kind::Array;
            v.m_items = TakeFrom(m_items, top.first);
            open.pop_back();
            return v;
        }
        v.m_kind = JsonValue::Kind::Object;
        v.m_members = TakeFrom(m_members, top.first);
        open.pop_back();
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

    void SkipSpace() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')) ++m_p;
    }

    bool Literal(std::string_view word) {
        if (static_cast<size_t>(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word) return false;
        m_p += word.size();
        return true;
    }

    // `"key"` then `:`.
    bool ReadKey(std::string& key) {
        SkipSpace();
        if (m_p == m_end || *m_p != '"') return false;
        ++m_p;
        key.clear();
        if (!ReadString(key)) return false;
        SkipSpace();
        if (m_p == m_end || *m_p != ':') return false;
        ++m_p;
        return true;
    }

    bool ReadScalar(JsonValue& v) {
        switch (*m_p) {
            case '"':
                ++m_p;
                v.m_kind = JsonValue::Kind::String;
                return ReadString(v.m_string);
            case 't':
                v.m_kind = JsonValue::Kind::Boolean;
                v.m_bool = true;
                return Literal("true");
            case 'f':
                v.m_kind = JsonValue::Kind::Boolean;
                return Literal("false");
            case 'n': return Literal("null");
            default: return ReadNumber(v);
        }
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hex digits after "\u"; -1 when they are not there.
    int ReadCodeUnit() {
        if (m_end - m_p < 4) return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = Hex(m_p[i]);
            if (h < 0) return -1;
            v = v * 16 + h;
        }
        m_p += 4;
        return v;
    }

    static void AppendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // Length of the well-formed UTF-8 sequence at m_p (lead byte >= 0x80), or 0.
    size_t Utf8Length() const {
        const auto at = [&](ptrdiff_t i) { return m_p + i < m_end ? static_cast<unsigned char>(m_p[i]) : 0u; };
        const auto cont = [&](ptrdiff_t i, unsigned lo, unsigned hi) { return at(i) >= lo && at(i) <= hi; };
        const unsigned b = at(0);
        if (b >= 0xC2 && b <= 0xDF) return cont(1, 0x80, 0xBF) ? 2 : 0;
        if (b == 0xE0) return cont(1, 0xA0, 0xBF) && cont(2, 0x80, 0xBF) ? 3 : 0;
        if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return cont(1, 0x80, 0xBF) && cont(2, 0x80, 0xBF) ? 3 : 0;
        if (b == 0xED) return cont(1, 0x80, 0x9F) && cont(2, 0x80, 0xBF) ? 3 : 0;
        if (b == 0xF0) return cont(1, 0x90, 0xBF) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
        if (b >= 0xF1 && b <= 0xF3) return cont(1, 0x80, 0xBF) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
        if (b == 0xF4) return cont(1, 0x80, 0x8F) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
        return 0;
    }

    // The rest of a string after its opening quote.
    bool ReadString(std::string& out) {
        while (true) {
            const char* run = m_p;
            while (m_p != m_end) {
                const auto c = static_cast<unsigned char>(*m_p);
                if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
                ++m_p;
            }
            out.append(run, m_p);
            if (m_p == m_end) return false;
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const size_t n = Utf8Length();
                if (n == 0) return false;
                out.append(m_p, n);
                m_p += n;
                continue;
            }
            // A backslash.
            if (++m_p == m_end) return false;
            const char e = *m_p++;
            switch (e) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u': {
                    const int first = ReadCodeUnit();
                    if (first < 0) return false;
                    uint32_t cp = static_cast<uint32_t>(first);
                    if (first >= 0xD800 && first <= 0xDBFF) {
                        if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u') return false;
                        m_p += 2;
                        const int second = ReadCodeUnit();
                        if (second < 0xDC00 || second > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + static_cast<uint32_t>(second - 0xDC00);
                    } else if (first >= 0xDC00 && first <= 0xDFFF) {
                        return false;
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default: return false;
            }
        }
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? ; integers that fit are
    // kept as integers, everything else is the nearest finite double (strtod, as nlohmann).
    bool ReadNumber(JsonValue& v) {
        const char* start = m_p;
        const bool negative = *m_p == '-';
        if (negative) ++m_p;
        if (m_p == m_end || !IsDigit(*m_p)) return false;
        if (*m_p == '0')
            ++m_p;
        else
            while (m_p != m_end && IsDigit(*m_p)) ++m_p;
        bool isFloat = false;
        if (m_p != m_end && *m_p == '.') {
            isFloat = true;
            ++m_p;
            if (m_p == m_end || !IsDigit(*m_p)) return false;
            while (m_p != m_end && IsDigit(*m_p)) ++m_p;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            isFloat = true;
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (m_p == m_end || !IsDigit(*m_p)) return false;
            while (m_p != m_end && IsDigit(*m_p)) ++m_p;
        }
        if (!isFloat) {
            // Exact accumulation with an overflow check, as strtoull / strtoll with errno.
            uint64_t magnitude = 0;
            bool overflow = false;
            for (const char* q = negative ? start + 1 : start; q != m_p; ++q) {
                const auto d = static_cast<uint64_t>(*q - '0');
                if (magnitude > (UINT64_MAX - d) / 10) {
                    overflow = true;
                    break;
                }
                magnitude = magnitude * 10 + d;
            }
            if (!overflow && !negative) {
                v.m_kind = JsonValue::Kind::Unsigned;
                v.m_number.u = magnitude;
                return true;
            }
            if (!overflow && magnitude <= static_cast<uint64_t>(INT64_MAX) + 1) {
                v.m_kind = JsonValue::Kind::Integer;
                v.m_number.i = magnitude == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN
                                                                                : -static_cast<int64_t>(magnitude);
                return true;
            }
        }
        // strtod needs a terminated copy, with the locale's decimal point as nlohmann writes it.
        std::string token(start, m_p);
        const char point = *std::localeconv()->decimal_point;
        if (point != '.') std::replace(token.begin(), token.end(), '.', point);
        v.m_kind = JsonValue::Kind::Float;
        v.m_number.d = std::strtod(token.c_str(), nullptr);
        return std::isfinite(v.m_number.d);  // nlohmann refuses numbers that overflow a double
    }

    const char* m_p;
    const char* m_end;
    std::vector<JsonValue> m_items;
    std::vector<JsonValue::Member> m_members;
};

std::optional<JsonValue> JsonValue::Parse(std::string_view text, bool* tooDeep) {
    if (tooDeep) *tooDeep = false;
    return JsonReader(text).Read(tooDeep);
}

}  // namespace platform
