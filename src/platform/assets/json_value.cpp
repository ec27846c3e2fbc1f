/*
 * Turns a JSON text into a tree of plain records and answers queries on it. JsonDocument::Parse
 * runs JsonReader as the handler of the library's event parser; scalars go straight to Add, while
 * containers wait on a stack and gather entries in two shared lists until Close copies them into
 * the document's blocks. A closed container is itself passed to Add, so the tree grows from the
 * inside out and the value added with an empty stack becomes the root. Close leaves object members
 * sorted and without repeats, which the binary search in Find relies on.
 */
#include "platform/assets/json_value.h"

#include <algorithm>
#include <cstring>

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

// Reads the union field that m_kind names, as only that one was written. A float loses its
// fraction: 2.9 gives 2 and -2.9 gives -2.
int64_t JsonValue::AsInt64() const {
    switch (m_kind) {
        case Kind::Integer: return m_data.i;
        case Kind::Unsigned: return static_cast<int64_t>(m_data.u);
        case Kind::Float: return static_cast<int64_t>(m_data.d);
        default: return 0;
    }
}

// A negative integer wraps around, so -1 gives 18446744073709551615; callers that care check the
// kind first.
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

const JsonValue* JsonValue::Find(std::string_view key) const {
    // Members() is empty for other kinds, so those give null too. The pointer returned leads into
    // the document's blocks and lasts as long as they do.
    const std::span<const Member> members = Members();
    auto it = std::lower_bound(members.begin(), members.end(), key,
                               [](const Member& m, std::string_view k) { return m.key < k; });
    return it != members.end() && it->key == key ? &it->value : nullptr;
}

// Builds the tree from nlohmann's event parser, so what is accepted (and how
// numbers are read) is the library's; the tree itself is cheaper than a
// json document. No recursion: deep files must not exhaust a small stack.
// Open containers wait on a stack and are handed to their parent when closed.
// Final, so the library's parser calls the handlers directly.
class JsonReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit JsonReader(JsonDocument& doc) : m_doc(doc) {}

    bool Read(std::string_view text) {
        // Success needs both: the parser accepted the whole text and Add stored a root.
        return nlohmann::json::sax_parse(text.begin(), text.end(), this) && m_done;
    }
    bool TooDeep() const { return m_tooDeep; }

    bool null() override { return Add(JsonValue()); }
    bool boolean(bool b) override {
        JsonValue v;
        v.m_kind = JsonValue::Kind::Boolean;
        v.m_bool = b;
        return Add(v);
    }
    bool number_integer(number_integer_t n) override {
        JsonValue v;
        v.m_kind = JsonValue::Kind::Integer;
        v.m_data.i = n;
        return Add(v);
    }
    bool number_unsigned(number_unsigned_t n) override {
        JsonValue v;
        v.m_kind = JsonValue::Kind::Unsigned;
        v.m_data.u = n;
        return Add(v);
    }
    bool number_float(number_float_t n, const string_t&) override {
        JsonValue v;
        v.m_kind = JsonValue::Kind::Float;
        v.m_data.d = n;
        return Add(v);
    }
    bool string(string_t& s) override {
        JsonValue v;
        v.m_kind = JsonValue::Kind::String;
        // The text is copied into the blocks because the parser's own buffer does not outlast the
        // parse.
        const std::string_view text = Keep(s);
        v.m_data.text = text.data();
        v.m_size = static_cast<uint32_t>(text.size());
        return Add(v);
    }
    bool binary(binary_t&) override { return false; }  // not produced by a JSON text
    bool start_object(std::size_t) override { return Open(true); }
    bool key(string_t& k) override {
        // The key stays with its object until the value is added. If that value is a container, it
        // is opened above this entry, so the key is still here when the container closes.
        m_open.back().key = Keep(k);
        return true;
    }
    // Close pops the container before Add runs, so Add sees the parent on top, or an empty stack
    // for the root.
    bool end_object() override { return Add(Close()); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Add(Close()); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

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
        // Rounds up to whole words, which keeps the next piece aligned: 13 bytes take (13 + 7) / 8
        // = 2 words.
        const size_t words = (bytes + 7) / 8;
        if (words > m_left) {
            // The rest of the previous block is left unused. A request above kBlockWords gets a
            // block of exactly its size. Growing m_blocks moves only the owning pointers, so
            // addresses handed out earlier stay valid.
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

    std::string_view Keep(const std::string& s) {
        if (s.empty()) return {};
        char* p = static_cast<char*>(Allocate(s.size()));
        std::memcpy(p, s.data(), s.size());
        return {p, s.size()};
    }

    bool Open(bool isObject) {
        // Checked before the push: 1000 containers may be open at once and the next one is
        // refused. Returning false stops the parser, and m_tooDeep tells this apart from a syntax
        // error.
        if (m_open.size() >= static_cast<size_t>(JsonDocument::kMaxDepth)) {
            m_tooDeep = true;
            return false;
        }
        m_open.push_back({isObject, isObject ? m_members.size() : m_items.size(), {}});
        return true;
    }

    bool Add(const JsonValue& value) {
        if (m_open.empty()) {
            m_doc.m_root = value;
            m_done = true;
            return true;
        }
        OpenContainer& top = m_open.back();
        if (top.isObject)
            m_members.push_back({top.key, value});
        else
            m_items.push_back(value);
        return true;
    }

    // Moves the entries from `first` on into a block. They all belong to the container being
    // closed, since inner ones have already taken theirs: with 5 pending and `first` 3, two are
    // copied and three stay for the parents. The list keeps its capacity for later containers.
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
        // A copy, as pop_back destroys the entry.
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
        // The sort has to be stable: repeated keys must stay in text order for the last value to
        // win below.
        if (!std::is_sorted(members, members + n, byKey)) SortStable(members, n, byKey);
        // A repeated key keeps its last value.
        for (size_t i = 1; i < n; ++i) {
            // Nothing is moved until the first repeat is found; from there one pass closes the
            // gaps. Keys a, a, b, b: the second a overwrites the value in slot 0, b moves to slot
            // 1, the last b overwrites its value, and n becomes 2.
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
            // Only a strictly smaller key moves, so equal keys keep their order.
            if (!less(members[i], members[i - 1])) continue;
            // Held aside because the shift below overwrites slot i.
            const JsonValue::Member m = members[i];
            size_t j = i;
            for (; j > 0 && less(m, members[j - 1]); --j) members[j] = members[j - 1];
            members[j] = m;
        }
    }

    static constexpr size_t kBlockWords = 8192;  // 64 KiB
    JsonDocument& m_doc;
    // First free word of the newest block, with m_left words after it; both start at zero, so the
    // first Allocate makes a block.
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
    // Written on success as well, so the caller need not preset it.
    if (tooDeep) *tooDeep = reader.TooDeep();
    if (!ok) return std::nullopt;
    // Moving the document moves the block list but not the blocks, so pointers inside the values
    // stay valid.
    return doc;
}

}  // namespace platform
