/*
 * Turns the in-memory entries into one JSON document and back, and moves that text between the map
 * and a slot. Opening reads the slot, parses the text and fills the map; after that a change only
 * edits the map and sets the dirty flag, and the end of a frame or a flush writes everything out.
 * Only a successful write clears the flag, so a failed one leaves the work pending. Parsing is all
 * or nothing: one entry that does not fit its type rejects the whole text.
 */
#include "platform/kv/snapshot_key_value_store.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace platform {
namespace {

constexpr const char* kFormatName = "isleworks-save";

// Matches against KvTypeName(), which Serialize() also writes with, so both directions share one
// set of names. `type` is left alone when nothing matches.
bool TypeFromName(const std::string& name, KvType& type) {
    for (KvType t : {KvType::Int, KvType::Float, KvType::String})
        if (name == KvTypeName(t)) {
            type = t;
            return true;
        }
    return false;
}

// A float widens to double exactly and the double's text reads back to the same
// float. JSON has no infinities or NaN: those travel as the words below.
nlohmann::json FloatJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return static_cast<double>(f);
}

bool FloatFromJson(const nlohmann::json& v, float& f) {
    // Any JSON number will do, so a whole 3 reads as 3.0f.
    if (v.is_number()) {
        f = static_cast<float>(v.get<double>());
        return true;
    }
    if (!v.is_string()) return false;
    const std::string& word = v.get_ref<const std::string&>();
    if (word == "nan") f = std::numeric_limits<float>::quiet_NaN();
    else if (word == "inf") f = std::numeric_limits<float>::infinity();
    else if (word == "-inf") f = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
}

bool IntFromJson(const nlohmann::json& v, int& i) {
    constexpr int64_t kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    // The parser stores non-negative integers as unsigned, and one beyond the int64 range would
    // turn negative in a signed read, so this case is compared unsigned. 2147483648 is refused
    // here, while -2147483648 passes the signed branch below.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(kMax)) return false;
    } else if (!v.is_number_integer() || v.get<int64_t>() < kMin || v.get<int64_t>() > kMax) {
        return false;
    }
    i = static_cast<int>(v.get<int64_t>());
    return true;
}

}  // namespace

std::string SnapshotKeyValueStore::Serialize(const std::vector<KvEntry>& entries) {
    nlohmann::json kv = nlohmann::json::object();
    for (const KvEntry& e : entries) {
        nlohmann::json value;
        switch (e.type) {
            case KvType::Int: value = std::get<int>(e.value); break;
            case KvType::Float: value = FloatJson(std::get<float>(e.value)); break;
            case KvType::String: value = std::get<std::string>(e.value); break;
        }
        // Assigning by key means that a key listed twice keeps its last value.
        kv[e.key] = nlohmann::json::array({KvTypeName(e.type), std::move(value)});
    }
    // Each inner list is a pair led by a string, which makes the library build an object here and
    // not an array.
    nlohmann::json doc{{"format", kFormatName}, {"version", kFormatVersion}, {"entries", std::move(kv)}};
    // Invalid UTF-8 would not survive the browser's UTF-16 strings either; replace, never throw.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool SnapshotKeyValueStore::Parse(const std::string& text, std::vector<KvEntry>& entries, std::string& reason) {
    // After a failure the entries read before the bad one are still in the vector, so use it only
    // when the result is true.
    entries.clear();
    // The last argument turns exceptions off; malformed text gives a discarded value instead.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        reason = "it is not JSON";
        return false;
    }
    // For a document that is not an object the iterator is a mere placeholder: the next condition
    // rejects the document before looking at it.
    const auto format = doc.is_object() ? doc.find("format") : doc.end();
    if (!doc.is_object() || format == doc.end() || !format->is_string() || *format != kFormatName) {
        reason = "it is not a save of this game";
        return false;
    }
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) {
        reason = "it has no format version";
        return false;
    }
    if (version->get<int64_t>() > kFormatVersion) {
        reason = fmt::format("it was written by a newer version of the game: format version {}, this build reads up to {}",
                             version->get<int64_t>(), kFormatVersion);
        return false;
    }
    if (version->get<int64_t>() < 1) {
        reason = fmt::format("unknown format version {}", version->get<int64_t>());
        return false;
    }
    const auto kv = doc.find("entries");
    if (kv == doc.end() || !kv->is_object()) {
        reason = "it has no entries";
        return false;
    }
    for (const auto& [key, item] : kv->items()) {
        KvType type{};
        if (!item.is_array() || item.size() != 2 || !item[0].is_string() ||
            !TypeFromName(item[0].get<std::string>(), type)) {
            reason = fmt::format("the entry \"{}\" is damaged", key);
            return false;
        }
        const nlohmann::json& v = item[1];
        // The 0 only fills the value until the branch for the entry's type replaces it.
        KvEntry e{key, type, 0};
        float f = 0;
        int i = 0;
        // Type and value must agree: an Int entry holding 1.5 fails IntFromJson(), matches no
        // later branch and ends in the error.
        if (type == KvType::Int && IntFromJson(v, i))
            e.value = i;
        else if (type == KvType::Float && FloatFromJson(v, f))
            e.value = f;
        else if (type == KvType::String && v.is_string())
            e.value = v.get<std::string>();
        else {
            reason = fmt::format("the entry \"{}\" has a value that is not {}", key, KvTypeName(type));
            return false;
        }
        entries.push_back(std::move(e));
    }
    return true;
}

std::unique_ptr<SnapshotKeyValueStore> SnapshotKeyValueStore::Open(std::unique_ptr<SnapshotSlot> slot,
                                                                   int64_t nowUnixSeconds) {
    std::unique_ptr<SnapshotKeyValueStore> store(new SnapshotKeyValueStore(std::move(slot)));
    // The slot now belongs to the store and is reached through it; it must not be null.
    SnapshotSlot& s = *store->m_slot;
    const std::optional<std::string> text = s.Read();
    // An empty slot gives a clean, empty store, so nothing is written until something changes.
    if (!text) return store;
    std::vector<KvEntry> entries;
    std::string reason;
    if (Parse(*text, entries, reason)) {
        // Filling the map directly skips the setters and thus Changed(), so a save just loaded is
        // not written straight back.
        for (KvEntry& e : entries) {
            // The map key is a copy because the entry moved in beside it must keep its own key.
            std::string key = e.key;
            store->m_entries.emplace(std::move(key), std::move(e));
        }
        return store;
    }
    const std::string suffix = fmt::format(".corrupt-{}", nowUnixSeconds);
    std::string error;
    if (s.KeepAside(suffix, *text, error))
        Log::Error(fmt::format("The save {} is not a readable save ({}); moved it to {}{} and started a new save",
                               s.Name(), reason, s.Name(), suffix));
    else
        Log::Error(fmt::format("The save {} is not a readable save ({}) and cannot be moved to {}{}: {}; "
                               "started a new save over it",
                               s.Name(), reason, s.Name(), suffix, error));
    // The unreadable text is replaced by the new save at the first commit.
    store->m_dirty = true;
    return store;
}

void SnapshotKeyValueStore::Commit() {
    // A frame without changes stops here and costs no serialization.
    if (!m_dirty) return;
    std::string error;
    if (!m_slot->Write(Serialize(Dump()), error)) {
        // The changes stay pending and are retried with the next frame.
        if (!m_writeFailing) Log::Error(fmt::format("Cannot write the save {}: {}", m_slot->Name(), error));
        m_writeFailing = true;
        return;
    }
    // Must be tested before the flag is reset below; the recovery is then logged once per run of
    // failures.
    if (m_writeFailing) Log::Info(fmt::format("The save {} is written again", m_slot->Name()));
    m_writeFailing = false;
    m_dirty = false;
    ++m_writes;
}

void SnapshotKeyValueStore::EndFrame() { Commit(); }

void SnapshotKeyValueStore::Flush() { Commit(); }

}  // namespace platform
