/*
 * Checks a key-value store that keeps its values in memory and saves them as one text through a
 * slot. Changes are readable at once but reach the slot only on EndFrame or Flush, and opening a
 * new store over the same fake storage stands for a restart of the game. The storage can be told
 * to refuse writes, which shows how the store reports and retries. The last tests cover texts that
 * can't be read and writes that fail, where the game must go on.
 */
#include "platform/kv/snapshot_key_value_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "platform/log.h"

namespace platform {
namespace {

// A fixed time for Open, so the name of a save moved aside, which ends in this number, can be
// foretold.
constexpr int64_t kNow = 1700000000;

// The storage behind the store: one text per name, and a switch that makes writes fail.
struct FakeStorage {
    std::map<std::string, std::string> items;
    bool failWrites = false;
    bool failAside = false;
    // Counts successful writes of the save itself; refused writes and texts kept aside don't
    // count.
    int writes = 0;
};

// A slot holds no text of its own, only a reference to the shared storage. That is how several
// stores, one after another or side by side, see the same save.
class FakeSlot final : public SnapshotSlot {
public:
    FakeSlot(FakeStorage& storage, std::string name) : m_storage(storage), m_name(std::move(name)) {}
    std::string Name() const override { return m_name; }
    // nullopt means nothing was ever saved. Empty text is a different matter: the store treats it
    // as a damaged save.
    std::optional<std::string> Read() override {
        auto it = m_storage.items.find(m_name);
        if (it == m_storage.items.end()) return std::nullopt;
        return it->second;
    }
    bool Write(const std::string& text, std::string& error) override {
        // A refused write leaves the old text in place, so a store opened later still finds the
        // last good save.
        if (m_storage.failWrites) {
            error = "QuotaExceededError: the quota has been exceeded";
            return false;
        }
        ++m_storage.writes;
        m_storage.items[m_name] = text;
        return true;
    }
    bool KeepAside(const std::string& suffix, const std::string& text, std::string& error) override {
        if (m_storage.failAside) {
            error = "storage refused";
            return false;
        }
        // The copy goes under the name plus suffix, such as "save" + ".corrupt-1700000000", next
        // to the save and not over it.
        m_storage.items[m_name + suffix] = text;
        return true;
    }

private:
    FakeStorage& m_storage;
    std::string m_name;
};

class SnapshotKvStore : public ::testing::Test {
protected:
    // The log is static and shared between tests, and several tests count its lines, so each must
    // start with an empty capture.
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Log::ClearCaptured();
    }
    void TearDown() override { Log::SetEchoToStderr(true); }

    // Each call builds a new slot and a new store over the same storage; nothing but the saved
    // text passes from one store to the next.
    std::unique_ptr<SnapshotKeyValueStore> Open() {
        return SnapshotKeyValueStore::Open(std::make_unique<FakeSlot>(m_storage, "save"), kNow);
    }

    FakeStorage m_storage;
};

TEST_F(SnapshotKvStore, EachTypeRoundTripsAtOnceAndAfterReopen) {
    const std::vector<int> ints = {0, -1, 1, INT_MIN, INT_MAX, 180};
    // Picks the edges of float: both zeros, the largest finite value and the smallest positive
    // one. JSON has no number for infinity, so these values show that the saved form carries it
    // some other way.
    const std::vector<float> floats = {0.0f, -0.0f, -1.5f, 0.1f, 3.4028235e38f, 1e-45f, 16.88f,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    // "1234" and "1e5" look like numbers but must come back as text. The explicit length 10 keeps
    // the nul and what follows it; without it the string would stop after "nul".
    const std::vector<std::string> strings = {"", "1234", "金币 ±∞", "it's \"quoted\" \\ {}[]",
                                              std::string("nul\0inside", 10), std::string(100000, 'g'), "1e5"};
    // Runs once on the live store and once on a reopened one. The defaults 7 and "?" are not among
    // the values, so a key that got lost can't pass as a match.
    auto check = [&](const KeyValueStore& s, const char* when) {
        SCOPED_TRACE(when);
        for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(s.GetInt(fmt::format("i{}", i), 7), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) {
            const float got = s.GetFloat(fmt::format("f{}", i), 7.f);
            EXPECT_EQ(got, floats[i]) << i;
            // -0.0 == 0.0 is true, so only the sign bit shows whether the minus survived.
            EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
        }
        for (size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(s.GetString(fmt::format("s{}", i), "?"), strings[i]);
        EXPECT_TRUE(std::isnan(s.GetFloat("nan", 0.f)));
    };
    {
        auto store = Open();
        for (size_t i = 0; i < ints.size(); ++i) store->SetInt(fmt::format("i{}", i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) store->SetFloat(fmt::format("f{}", i), floats[i]);
        for (size_t i = 0; i < strings.size(); ++i) store->SetString(fmt::format("s{}", i), strings[i]);
        // Kept out of the list because NaN never equals itself; the default of 0 makes a lost key
        // fail the isnan check.
        store->SetFloat("nan", std::nanf(""));
        check(*store, "before the commit");
        store->EndFrame();
    }
    check(*Open(), "after reopening");
    // Even the odd values must pass without a single log line.
    EXPECT_EQ(Log::Captured().size(), 0u);
}

TEST_F(SnapshotKvStore, OneWritePerChangedFrameAndAnUnfinishedFrameIsLost) {
    auto store = Open();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetString("c", "x");
    EXPECT_EQ(m_storage.writes, 0) << "writes wait for the end of the frame";
    store->EndFrame();
    EXPECT_EQ(m_storage.writes, 1);
    store->EndFrame();
    EXPECT_EQ(m_storage.writes, 1) << "a frame that changed nothing writes nothing";
    store->DeleteKey("missing");
    store->EndFrame();
    EXPECT_EQ(m_storage.writes, 1) << "deleting a missing key changes nothing";

    // The page goes away in the middle of the next frame.
    store->SetInt("a", 10);
    store->DeleteKey("b");
    // Opened while the first store still holds its uncommitted changes, so it sees only the last
    // commit: a = 1, and b still there.
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("a", 0), 1);
    EXPECT_EQ(reopened->GetInt("b", 0), 2);
    EXPECT_EQ(reopened->GetString("c", ""), "x");

    // Flush writes what is pending.
    store->Flush();
    reopened = Open();
    EXPECT_EQ(reopened->GetInt("a", 0), 10);
    EXPECT_FALSE(reopened->HasKey("b"));
}

TEST_F(SnapshotKvStore, TypesAreKeptAndDeleteAllIsCommitted) {
    auto store = Open();
    store->SetFloat("k", 1.5f);
    EXPECT_EQ(store->GetInt("k", -3), -3) << "another type reads as the default";
    EXPECT_EQ(store->GetString("k", "d"), "d");
    // A key has one type at a time: the text replaces the float, so after reopening GetFloat gives
    // its default.
    store->SetString("k", "now text");
    store->SetInt("n", 4);
    store->EndFrame();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetString("k", ""), "now text");
    EXPECT_EQ(reopened->GetFloat("k", -1.f), -1.f);
    const auto dump = reopened->Dump();
    // "k" was set twice but counts once, and it comes before "n".
    ASSERT_EQ(dump.size(), 2u);
    EXPECT_EQ(dump[0].key, "k");
    EXPECT_EQ(dump[0].type, KvType::String);
    EXPECT_EQ(dump[1].type, KvType::Int);

    // Clearing is a change like any other: it reaches the storage with the commit, and the
    // reopened store is empty.
    store->DeleteAll();
    store->EndFrame();
    EXPECT_TRUE(Open()->Dump().empty());
}

TEST_F(SnapshotKvStore, AnUnreadableSaveIsMovedAsideAndANewOneStarts) {
    // The damaged texts are made from a real save by one small edit, so each fails for the reason
    // named and for nothing else.
    const std::string good = SnapshotKeyValueStore::Serialize({KvEntry{"Gold", KvType::String, std::string("5")}});
    // Guards the edits below: replaced() needs the searched text to be there, since
    // string::replace throws when find returns npos.
    ASSERT_NE(good.find("\"version\":1"), std::string::npos) << good;
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* what;
        std::string text;
        std::string reason;
    };
    // The cases run from the outside in: JSON at all, then the format, the version, the entries
    // and last a single entry. 2147483648 is one more than INT_MAX, and 18446744073709551615
    // doesn't fit a signed 64-bit integer either, so neither may wrap into a valid int.
    const std::vector<Case> cases = {
        {"empty", "", "it is not JSON"},
        {"cut short", good.substr(0, good.size() / 2), "it is not JSON"},
        {"another program's", R"({"theme":"dark"})", "it is not a save of this game"},
        {"format not text", R"({"format":3,"version":1,"entries":{}})", "it is not a save of this game"},
        {"a JSON array", "[1,2]", "it is not a save of this game"},
        {"no version", replaced("\"version\":1", "\"v\":1"), "it has no format version"},
        {"newer", replaced("\"version\":1", "\"version\":2"),
         "it was written by a newer version of the game: format version 2, this build reads up to 1"},
        {"version 0", replaced("\"version\":1", "\"version\":0"), "unknown format version 0"},
        {"no entries", replaced("\"entries\"", "\"entriez\""), "it has no entries"},
        {"unknown type", replaced("\"string\"", "\"blob\""), "the entry \"Gold\" is damaged"},
        {"wrong value", replaced("\"5\"", "5"), "the entry \"Gold\" has a value that is not string"},
        {"int too large", R"({"format":"isleworks-save","version":1,"entries":{"n":["int",2147483648]}})",
         "the entry \"n\" has a value that is not int"},
        {"int far too large", R"({"format":"isleworks-save","version":1,"entries":{"n":["int",18446744073709551615]}})",
         "the entry \"n\" has a value that is not int"},
        {"float word", R"({"format":"isleworks-save","version":1,"entries":{"f":["float","big"]}})",
         "the entry \"f\" has a value that is not float"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also removes the copy kept by the previous case; the name is the same each time, so an
        // old copy could hide one that was never made.
        m_storage.items.clear();
        m_storage.items["save"] = c.text;
        Log::ClearCaptured();
        auto store = Open();
        EXPECT_TRUE(store->Dump().empty());
        // The text is kept byte for byte, so nothing of the player's is lost even when this build
        // can't read it, as with a save from a newer version.
        EXPECT_EQ(m_storage.items["save.corrupt-1700000000"], c.text);
        EXPECT_EQ(Log::Count(LogLevel::Error,
                             fmt::format("The save save is not a readable save ({}); moved it to "
                                         "save.corrupt-1700000000 and started a new save",
                                         c.reason)),
                  1)
            << (Log::Captured().empty() ? "" : Log::Captured().back().text);
        // No key was set, yet this EndFrame writes: a fresh start after a bad save counts as a
        // change, or the next start would meet the same bad text again.
        store->EndFrame();
        EXPECT_NE(m_storage.items["save"], c.text) << "the new save replaces the unreadable one";
        EXPECT_EQ(Open()->Dump().size(), 0u);
    }

    // The unreadable text cannot be kept: said so, and the game still starts.
    m_storage.items = {{"save", "garbage"}};
    // Now moving the text aside fails too. The store gives it up and starts over it, with a log
    // message that says so and gives the storage's reason.
    m_storage.failAside = true;
    Log::ClearCaptured();
    auto store = Open();
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "The save save is not a readable save (it is not JSON) and cannot be "
                                               "moved to save.corrupt-1700000000: storage refused; started a new save over it"));
    store->SetInt("a", 1);
    store->EndFrame();
    EXPECT_EQ(Open()->GetInt("a", 0), 1);
}

TEST_F(SnapshotKvStore, AFailingWriteIsLoggedOnceAndRetriedUntilItLands) {
    // Lands a = 1 first, so there is an older good save to fall back on while writes fail.
    auto store = Open();
    store->SetInt("a", 1);
    store->EndFrame();
    m_storage.failWrites = true;
    for (int frame = 2; frame <= 5; ++frame) {
        store->SetInt("a", frame);
        store->EndFrame();
        EXPECT_EQ(store->GetInt("a", 0), frame) << "reads still see the newest value";
    }
    // Four frames failed, but the error is logged once, so a full storage doesn't flood the log
    // every frame.
    EXPECT_EQ(Log::Count(LogLevel::Error, "Cannot write the save save: QuotaExceededError: the quota has been exceeded"), 1);
    // The live store already reads 5, while the storage still holds the last write that landed.
    EXPECT_EQ(Open()->GetInt("a", 0), 1);

    m_storage.failWrites = false;
    store->EndFrame();  // nothing new this frame: the pending change still lands
    EXPECT_EQ(Open()->GetInt("a", 0), 5);
    // The recovery is logged as well, so the single error above can be seen to have ended.
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "The save save is written again"));
}

}  // namespace
}  // namespace platform
