/*
 * Checks the SQLite-backed key-value store through its public interface and, independently,
 * through raw SQLite connections and file bytes on the same path. Most tests follow one path: open
 * a store, change keys, end the frame or flush, then compare what a second connection or a
 * reopened store sees. The log is shared by the whole process, so tests clear the captured lines
 * before counting errors. A parameterized suite near the end prepares damaged or foreign files and
 * expects each to be renamed intact while an empty save takes its place.
 */
#include "platform/kv/sqlite_key_value_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <cmath>
#include <functional>
#include <limits>

#include <fmt/format.h>

#include "platform/kv/kv_test_support.h"
#include "platform/kv/memory_key_value_store.h"
#include "platform/log.h"

namespace platform {
namespace {

using kvtest::FileExists;
using kvtest::RawDb;
using kvtest::ReadBytes;
using kvtest::TempDir;
using kvtest::WriteBytes;

// Passed to Open as the current time. It becomes the suffix of a file moved aside, here
// ".corrupt-1700000000", so holding it fixed lets tests name that file exactly.
constexpr int64_t kNow = 1700000000;

class SqliteKvStore : public ::testing::Test {
protected:
    // gtest skips the test body when an ASSERT fails here, so no test goes on with an empty
    // directory path. Clearing the log keeps errors from earlier tests out of Errors().
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        Log::SetEchoToStderr(false);
        Log::ClearCaptured();
    }
    // The echo setting outlives the fixture, so it must be switched back for whatever runs next in
    // the process.
    void TearDown() override { Log::SetEchoToStderr(true); }

    // Reads m_path at the time of the call, so a test that assigns another path opens another file
    // from then on. The result may be null, which is why callers assert it before use.
    std::unique_ptr<SqliteKeyValueStore> OpenStore() { return SqliteKeyValueStore::Open(m_path, kNow); }
    // Counts error lines captured since the last ClearCaptured; each comparison adds 0 or 1. Tests
    // that expect errors on purpose clear the log first or compare with an exact number.
    int Errors() const {
        int n = 0;
        for (const auto& line : Log::Captured()) n += line.level == LogLevel::Error;
        return n;
    }

    // Must stay above m_path: members are initialized in declaration order, and m_path is built
    // from this directory.
    TempDir m_dir;
    std::string m_path = m_dir.File("save.db");
};

TEST_F(SqliteKvStore, EachTypeRoundTripsAtOnceAndAfterReopen) {
    // The extremes catch any narrowing on the way to the file and back.
    const std::vector<int> ints = {0, -1, 1, INT_MIN, INT_MAX, 180};
    // Includes the largest finite float and the smallest denormal. SQLite keeps reals as doubles,
    // which hold any float exactly, so the comparison after reopening can demand equality rather
    // than closeness.
    const std::vector<float> floats = {0.0f, -1.5f, 0.1f, 3.4028235e38f, 1e-45f,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    // Number-like texts such as "1234" and "1e5" would come back changed if a column converted
    // them to numbers. The embedded nul needs the explicit length 10 (3 + 1 + 6), and it fails if
    // a value is cut at its first zero byte.
    const std::vector<std::string> strings = {"", "1234", "0", "金币 ±∞", "it's \"quoted\"; DROP TABLE entries;--",
                                              std::string("nul\0inside", 10), std::string(100000, 'g'), "1e5"};
    auto write = [&](KeyValueStore& s) {
        for (size_t i = 0; i < ints.size(); ++i) s.SetInt(fmt::format("i{}", i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) s.SetFloat(fmt::format("f{}", i), floats[i]);
        for (size_t i = 0; i < strings.size(); ++i) s.SetString(fmt::format("s{}", i), strings[i]);
        // NaN is kept out of the list because it compares unequal even to itself; check() tests it
        // with isnan instead.
        s.SetFloat("nan", std::nanf(""));
    };
    // The defaults 7, 7.0f and "?" occur in none of the lists, so a lost key cannot pass for a
    // stored one.
    auto check = [&](const KeyValueStore& s, const char* when) {
        SCOPED_TRACE(when);
        for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(s.GetInt(fmt::format("i{}", i), 7), ints[i]) << i;
        for (size_t i = 0; i < floats.size(); ++i) EXPECT_EQ(s.GetFloat(fmt::format("f{}", i), 7.0f), floats[i]) << i;
        for (size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(s.GetString(fmt::format("s{}", i), "?"), strings[i]) << i;
        EXPECT_TRUE(std::isnan(s.GetFloat("nan", 7.0f)));
    };

    {
        // The inner scope closes this store before the reopening below, so the last check reads
        // values that came from the file.
        auto store = OpenStore();
        ASSERT_TRUE(store);
        write(*store);
        check(*store, "before the frame ends");
        store->EndFrame();
        check(*store, "after the frame");
    }
    auto reopened = OpenStore();
    ASSERT_TRUE(reopened);
    check(*reopened, "after reopening");
    EXPECT_EQ(Errors(), 0);
}

// A getter does not convert between types: a key held as another type reads like a missing one,
// while HasKey still reports it. Reopening first makes the types come from the file rather than
// from memory.
TEST_F(SqliteKvStore, MissingKeyAndOtherTypeGiveTheDefault) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("n", 5);
        store->SetFloat("x", 2.5f);
        store->SetString("s", "12");
        // Two sets of one key in a single frame with different types: the later one must replace
        // both the value and the type.
        store->SetInt("retyped", 1);
        store->SetString("retyped", "now text");
        store->EndFrame();
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("missing", 180), 180);
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetFloat("n", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("n", "d"), "d");
    EXPECT_EQ(store->GetInt("x", -1), -1);
    EXPECT_EQ(store->GetInt("s", -1), -1);  // "12" is text, not an int
    EXPECT_EQ(store->GetInt("retyped", -1), -1);
    EXPECT_EQ(store->GetString("retyped", ""), "now text");
    EXPECT_TRUE(store->HasKey("n"));
    EXPECT_TRUE(store->HasKey("s"));
}

// The same operations on the memory store and the file store, frame by frame,
// must leave the same entries in the same order, and the file must keep them.
TEST_F(SqliteKvStore, MatchesTheMemoryStoreThroughDeletesAndReopen) {
    // Serves as the reference. It receives the same calls but is never reopened, so any difference
    // comes from the file store.
    MemoryKeyValueStore memory;
    auto store = OpenStore();
    ASSERT_TRUE(store);
    const std::vector<std::function<void(KeyValueStore&)>> frames = {
        [](KeyValueStore& s) {
            // Mixed case, a trailing underscore and a non-ASCII key would expose an ordering that
            // differs between the two stores, for example one that ignores case.
            for (const char* k : {"b", "a", "B", "Island_1_SandTruckSpeed", "金", "a_", "z"}) s.SetInt(k, 1);
            s.SetString("Gold", "1234");
            s.SetFloat("zero", 0.0f);
        },
        [](KeyValueStore& s) {
            s.SetInt("b", 1);  // the value it already has
            s.SetFloat("zero", -0.0f);  // equal to 0.0, yet another value
            s.SetFloat("Island_1_SandTruckSpeed", 1.0f);  // same number, other type
            s.DeleteKey("a");
            s.DeleteKey("never-set");
            s.SetFloat("z", 0.5f);
            s.SetInt("new", 3);
            s.DeleteKey("new");  // set and deleted within one frame
        },
        [](KeyValueStore& s) {
            s.DeleteKey("B");
            s.SetInt("B", 9);  // deleted and set again within one frame
            s.DeleteKey("b");
            s.SetInt("b", 1);  // deleted and set back to its old value
            s.SetString("Gold", "1236");
        },
        [](KeyValueStore& s) {
            s.SetInt("dropped", 1);
            s.DeleteAll();
            s.SetInt("after", 2);  // set after DeleteAll within one frame
            s.SetString("Gold", "0");
        },
        [](KeyValueStore& s) {
            s.DeleteAll();
            s.DeleteAll();
            s.SetInt("LeftTime", 180);
            s.SetInt("IslandID", 2);
            s.SetString("Gold", "99");
        },
    };
    // Puts key, type and value on each line in Dump order, so a changed type or a different order
    // shows up as well as a wrong value.
    auto dumpText = [](const KeyValueStore& s) {
        std::string out;
        for (const KvEntry& e : s.Dump()) out += fmt::format("{}:{}={}\n", e.key, KvTypeName(e.type), KvValueText(e));
        return out;
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(fmt::format("frame {}", i));
        frames[i](memory);
        frames[i](*store);
        // Compared before EndFrame, so changes still pending must already show in Dump, merged in
        // the right order with what was committed earlier.
        EXPECT_EQ(dumpText(*store), dumpText(memory));
        store->EndFrame();
        // Closing has to come first. In a plain assignment OpenStore would run while the old store
        // was still alive, and two stores would have the file open at once.
        store.reset();
        store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(dumpText(*store), dumpText(memory));
    }
}

TEST_F(SqliteKvStore, FrameWritesReachTheFileTogetherAtEndFrame) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    // A separate connection sees only committed rows, so its counts show when the store commits,
    // not what the store holds in memory.
    RawDb reader(m_path);
    store->SetInt("a", 1);
    store->SetString("b", "two");
    store->SetFloat("c", 3.0f);
    EXPECT_EQ(reader.Query("SELECT count(*) FROM entries"), "0");
    store->EndFrame();
    EXPECT_EQ(reader.Query("SELECT count(*) FROM entries"), "3");
    store->SetInt("a", 2);
    store->DeleteKey("b");
    // The pending update of "a" and the pending delete of "b" must both still be invisible here;
    // either one showing alone would mean a frame can be split.
    EXPECT_EQ(reader.Query("SELECT key || '=' || value FROM entries ORDER BY key"), "a=1\nb=two\nc=3.0");
    store->EndFrame();
    EXPECT_EQ(reader.Query("SELECT key || '=' || value FROM entries ORDER BY key"), "a=2\nc=3.0");
}

// The store skips evaluating the file's CHECK for its own writes: every row it
// writes must still pass it, and any other writer is still held to it.
TEST_F(SqliteKvStore, RowsItWritesPassTheFilesCheckThatOtherWritersStillGet) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("int", -7);
    store->SetFloat("float", -0.0f);
    store->SetFloat("nan", std::nanf(""));
    store->SetFloat("inf", -HUGE_VALF);
    store->SetString("text", "");
    store->SetString("changes", "text first");
    store->EndFrame();
    // This frame rewrites rows that exist already, so type and value have to change together: a
    // new value under the old type would break the CHECK.
    store->SetInt("changes", 5);  // the same key in another type
    store->SetFloat("int", 1.5f);
    store->EndFrame();
    RawDb other(m_path);
    // SQLite's quick_check also evaluates CHECK constraints, so it finds bad rows even if they
    // were written with the check switched off.
    EXPECT_EQ(other.Query("PRAGMA quick_check"), "ok");
    // Six distinct keys were written in the first frame; the second only retypes two of them and
    // must not add rows.
    EXPECT_EQ(other.Query("SELECT count(*) FROM entries"), "6");
    EXPECT_NE(other.Exec("INSERT INTO entries VALUES ('bad', 'int', 'text')").find("CHECK constraint failed"),
              std::string::npos);
    // After the second frame "int" holds the real 1.5, so relabelling it as a string no longer
    // matches its value.
    EXPECT_NE(other.Exec("UPDATE entries SET type = 'string' WHERE key = 'int'").find("CHECK constraint failed"),
              std::string::npos);
}

// Frames that change few or many keys, around the sizes the commit batches rows in.
TEST_F(SqliteKvStore, CommitsAnyNumberOfChangedKeys) {
    const int counts[] = {1, 2, 3, 4, 5, 6, 7, 16, 21, 63, 64, 65, 149};
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        RawDb reader(m_path);
        for (int n : counts) {
            // The value encodes both indexes, for example 64003 for n = 64 and k = 3, so a row
            // bound to the wrong key in a batch is noticed on reading back.
            for (int k = 0; k < n; ++k) store->SetInt(fmt::format("r{}_{}", n, k), n * 1000 + k);
            store->EndFrame();
            // In GLOB an underscore is an ordinary character, so 'r6_*' does not count r63_0. With
            // LIKE it would match any character and the counts would be too high.
            EXPECT_EQ(reader.Query(fmt::format("SELECT count(*) FROM entries WHERE key GLOB 'r{}_*'", n)),
                      std::to_string(n));
        }
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    // Mismatches are summed so that a broken batch gives one failure rather than hundreds; total
    // comes to 406 keys over the sizes above.
    int wrong = 0, total = 0;
    for (int n : counts)
        for (int k = 0; k < n; ++k, ++total) wrong += store->GetInt(fmt::format("r{}_{}", n, k), -1) != n * 1000 + k;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(store->Dump().size(), static_cast<size_t>(total));
    EXPECT_EQ(Errors(), 0);
}

// Another writer holds the file: the frames' changes stay pending, the failure
// is logged once, and everything lands with the first frame after it lets go.
TEST_F(SqliteKvStore, BlockedWritesAreRetriedAndLoggedOnce) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    RawDb other(m_path);
    // Takes SQLite's write lock without changing anything, so the store's commits fail while reads
    // still work. Exec returns the error text, so an empty string means success.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), "");
    for (int frame = 1; frame <= 3; ++frame) {
        store->SetInt(fmt::format("frame_{}", frame), frame);
        store->SetInt("last", frame);
        store->EndFrame();
    }
    store->DeleteKey("frame_2");
    store->EndFrame();
    // Four frames have failed by now, three with sets and one with a delete, yet only the first
    // failure may add a line.
    EXPECT_EQ(Log::Count(LogLevel::Error, "Cannot write the save file " + m_path), 1);
    EXPECT_EQ(Errors(), 1);
    // Reads must reflect the pending changes even though none of them has reached the file.
    EXPECT_EQ(store->GetInt("last", 0), 3);
    EXPECT_FALSE(store->HasKey("frame_2"));

    ASSERT_EQ(other.Exec("ROLLBACK"), "");
    // Nothing changed since the last frame, so this call must commit purely because earlier
    // changes are still waiting. frame_2 was set and deleted while blocked, so it must not appear
    // below.
    store->EndFrame();
    EXPECT_EQ(other.Query("SELECT key || '=' || value FROM entries ORDER BY key"), "frame_1=1\nframe_3=3\nlast=3");
    EXPECT_EQ(Errors(), 1);
}

// A frame whose change is one statement commits without BEGIN and COMMIT; a
// blocked one must stay pending just the same, and a frame of several must
// still land whole.
TEST_F(SqliteKvStore, OneStatementFramesAreRetriedWhenBlocked) {
    // The change is applied to a file holding a, b and c, each 1; after lists the rows expected
    // once it lands, one key=value per line.
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> change;
        const char* after;
    };
    const Case cases[] = {
        {"one key set", [](KeyValueStore& s) { s.SetInt("a", 2); }, "a=2\nb=1\nc=1"},
        {"one key deleted", [](KeyValueStore& s) { s.DeleteKey("b"); }, "a=1\nc=1"},
        {"everything deleted", [](KeyValueStore& s) { s.DeleteAll(); }, ""},
        {"two keys", [](KeyValueStore& s) { s.SetInt("a", 3), s.SetInt("d", 3); }, "a=3\nb=1\nc=1\nd=3"},
        {"a delete and a set", [](KeyValueStore& s) { s.DeleteKey("a"), s.SetInt("c", 4); }, "b=1\nc=4"},
    };
    for (const Case& c : cases) {
        // The pointer difference is the case's index, giving save-0.db to save-4.db, so each case
        // starts from a file of its own.
        m_path = m_dir.File(fmt::format("save-{}.db", &c - cases));
        auto store = OpenStore();
        ASSERT_TRUE(store);
        for (const char* key : {"a", "b", "c"}) store->SetInt(key, 1);
        store->EndFrame();
        RawDb other(m_path);
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), "") << c.name;
        c.change(*store);
        store->EndFrame();
        // A second blocked attempt with no new change: the pending statement has to survive
        // repeated failures, not just the first.
        store->EndFrame();
        EXPECT_EQ(other.Query("SELECT key || '=' || value FROM entries ORDER BY key"), "a=1\nb=1\nc=1") << c.name;
        ASSERT_EQ(other.Exec("ROLLBACK"), "") << c.name;
        store->EndFrame();
        EXPECT_EQ(other.Query("SELECT key || '=' || value FROM entries ORDER BY key"), c.after) << c.name;
        EXPECT_EQ(other.Query("PRAGMA quick_check"), "ok") << c.name;
        store.reset();
        store = OpenStore();
        ASSERT_TRUE(store);
        // Built in the same format as the raw query, so the one expected text checks both the
        // file's rows and what a reopened store loads.
        std::string dump;
        for (const KvEntry& e : store->Dump()) dump += (dump.empty() ? "" : "\n") + e.key + "=" + KvValueText(e);
        EXPECT_EQ(dump, c.after) << c.name;
    }
}

// Neither EndFrame nor Flush is called, so the value can reach the file only when the store is
// destroyed at the end of the scope.
TEST_F(SqliteKvStore, WritesPendingAtCloseAreKept) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("a", 1);
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("a", 0), 1);
}

// What docs/save-format.md promises to anyone reading the file with the sqlite3 tool.
TEST_F(SqliteKvStore, FileHasTheDocumentedSchema) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("IslandID", 2);
        store->SetFloat("ExMachineWorkTime_Drill", 1.5f);
        store->SetString("Gold", "1234");
        store->SetFloat("nan", std::nanf(""));
        store->Flush();
    }
    RawDb raw(m_path);
    EXPECT_EQ(raw.Query("PRAGMA user_version"), "1");
    // Comparing with the constant ties the file to the code; the literal on the next line pins the
    // constant itself, since changing it would make existing saves look foreign.
    EXPECT_EQ(raw.Query("PRAGMA application_id"), std::to_string(SqliteKeyValueStore::kApplicationId));
    EXPECT_EQ(raw.Query("PRAGMA application_id"), "1230195799");
    EXPECT_EQ(raw.Query("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Query("PRAGMA page_size"), "8192");
    // typeof shows the storage class SQLite really used. NaN is stored as NULL, which leaves the
    // last field of its row empty, and the type column is what still marks it as a float.
    EXPECT_EQ(raw.Query("SELECT key, type, typeof(value), value FROM entries ORDER BY key"),
              "ExMachineWorkTime_Drill|float|real|1.5\n"
              "Gold|string|text|1234\n"
              "IslandID|int|integer|2\n"
              "nan|float|null|");
    // The table refuses a value whose class does not match its type.
    EXPECT_NE(raw.Exec("INSERT INTO entries VALUES ('bad', 'int', 'text')"), "");
    // A type name outside the known set must be refused too, even with a value that would suit an
    // int.
    EXPECT_NE(raw.Exec("INSERT INTO entries VALUES ('bad', 'bool', 1)"), "");
}

// One value is committed by EndFrame and the other is still pending when Flush runs, so Flush has
// to commit what is left and then move both out of the journal.
TEST_F(SqliteKvStore, FlushLeavesEverythingInTheMainFile) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetString("Gold", "77");
    store->EndFrame();
    store->SetInt("IslandID", 3);
    store->Flush();
    // A copy of the main file alone, without its journal, already holds every value.
    EXPECT_FALSE(FileExists(m_path + "-wal") && ReadBytes(m_path + "-wal").size() > 0);
    std::string copy = m_dir.File("copy.db");
    WriteBytes(copy, ReadBytes(m_path));
    auto fromCopy = SqliteKeyValueStore::Open(copy, kNow);
    ASSERT_TRUE(fromCopy);
    EXPECT_EQ(fromCopy->GetString("Gold", ""), "77");
    EXPECT_EQ(fromCopy->GetInt("IslandID", 0), 3);
}

// The simulator's own save is deleted after the run: it need not wait for the
// disk and may gather frames into one commit, but it must still hold every
// value the game wrote by the time it is flushed or closed.
TEST_F(SqliteKvStore, ThrowawaySaveCommitsLessOftenAndStillKeepsEveryValue) {
    // Opens a new connection for each query and closes it again, so it sees committed rows only. A
    // key with no row gives an empty string.
    auto inFile = [&](const std::string& key) {
        RawDb raw(m_path);
        return raw.Query("SELECT value FROM entries WHERE key = '" + key + "'");
    };
    // Made throwaway after opening, or while opening (a fresh file is then made without syncs).
    for (const bool atOpen : {false, true}) {
        SCOPED_TRACE(atOpen ? "throwaway at open" : "throwaway after open");
        // The second pass needs a fresh file, so the journal files go along with the main one.
        // Removing a file that does not exist is not an error here.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + suffix);
        {
            auto store = atOpen ? SqliteKeyValueStore::Open(m_path, kNow, true) : OpenStore();
            ASSERT_TRUE(store);
            if (!atOpen) {
                EXPECT_TRUE(store->WaitsForDisk());
                store->SetThrowaway();
            }
            EXPECT_FALSE(store->WaitsForDisk());
            store->SetString("Gold", "77");
            store->EndFrame();
            EXPECT_EQ(store->GetString("Gold", ""), "77");
            EXPECT_EQ(inFile("Gold"), "");  // held with the frames after it
            // Starts at 1 because the EndFrame above was already the first of the group; the last
            // call here completes the count and triggers the commit.
            for (int i = 1; i < SqliteKeyValueStore::kThrowawayCommitFrames; ++i) store->EndFrame();
            EXPECT_EQ(inFile("Gold"), "77");
            store->SetInt("IslandID", 3);
            store->EndFrame();
            // Commits at once, although only one frame has passed since the last commit.
            store->Flush();
            EXPECT_EQ(inFile("IslandID"), "3");
            // Left uncommitted when the scope ends, so closing must write out a group that is not
            // yet full.
            store->SetInt("CarCount", 5);
            store->EndFrame();
        }
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->WaitsForDisk());  // the setting belongs to the run, not the file
        EXPECT_EQ(store->GetString("Gold", ""), "77");
        EXPECT_EQ(store->GetInt("IslandID", 0), 3);
        EXPECT_EQ(store->GetInt("CarCount", 0), 5);
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(SqliteKvStore, NewSaveCreatesItsDirectoriesPrivate) {
    // Both directory levels are missing, and each must be created with mode 0700, not just the
    // innermost.
    std::string path = m_dir.File("data/isleworks/save.db");
    auto store = SqliteKeyValueStore::Open(path, kNow);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Path(), path);
    EXPECT_TRUE(store->Dump().empty());
    struct stat st {};
    ASSERT_EQ(::stat(m_dir.File("data/isleworks").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(m_dir.File("data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(Errors(), 0);
}

// A zero-length file holds nothing to preserve, so it is used in place, with no error and no copy
// moved aside.
TEST_F(SqliteKvStore, EmptyFileIsANewSave) {
    WriteBytes(m_path, "");
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Dump().empty());
    store->SetInt("a", 1);
    store->EndFrame();
    EXPECT_EQ(Errors(), 0);
    EXPECT_FALSE(FileExists(m_path + ".corrupt-" + std::to_string(kNow)));
}

TEST_F(SqliteKvStore, UnusableLocationGivesNullAndAnError) {
    // Two ways a path can fail: a regular file stands where a directory is needed, or the path is
    // itself a directory. Neither may be changed or moved aside as a damaged save.
    WriteBytes(m_dir.File("plain-file"), "x");
    std::string directory = m_dir.File("a-directory");
    ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
    for (const std::string& path : {m_dir.File("plain-file/save.db"), directory}) {
        SCOPED_TRACE(path);
        Log::ClearCaptured();
        EXPECT_EQ(SqliteKeyValueStore::Open(path, kNow), nullptr);
        EXPECT_EQ(Errors(), 1);
        EXPECT_TRUE(Log::Contains(LogLevel::Error, path));
    }
    Log::ClearCaptured();
    EXPECT_EQ(SqliteKeyValueStore::Open("", kNow), nullptr);
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(ReadBytes(m_dir.File("plain-file")), "x");
    EXPECT_FALSE(FileExists(directory + ".corrupt-" + std::to_string(kNow)));
}

// ---- Files that are not a readable save are moved aside, never overwritten.

void WriteRealSave(const std::string& path, int keys) {
    // An ASSERT here returns only from this helper, so the test that calls it has to check
    // HasFatalFailure. Flush puts the content in the main file, which callers then cut short or
    // edit. 400 keys carry 80,000 bytes of values and span many pages.
    auto store = SqliteKeyValueStore::Open(path, kNow);
    ASSERT_TRUE(store);
    for (int i = 0; i < keys; ++i) store->SetString(fmt::format("key_{:04}", i), std::string(200, 'a' + i % 26));
    store->Flush();
}

// Edits the file behind the store's back, to produce states the store would not write itself.
void WriteRawDb(const std::string& path, const std::string& sql) {
    RawDb raw(path);
    ASSERT_EQ(raw.Exec(sql), "");
}

// make must leave a non-empty file at the path; reason is searched for as a substring of the one
// error line.
struct UnreadableCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;  // part of the error line
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class SqliteKvUnreadable : public SqliteKvStore, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(SqliteKvUnreadable, IsMovedAsideAndANewSaveStarts) {
    GetParam().make(m_path);
    // A fatal failure inside make ends only the helper it happened in, so without this check the
    // test would go on with a half-made file.
    ASSERT_FALSE(HasFatalFailure());
    const std::string original = ReadBytes(m_path);
    ASSERT_FALSE(original.empty());
    // Preparing the file may itself open a store and log; only lines from the open under test
    // should count.
    Log::ClearCaptured();

    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Dump().empty());
    const std::string aside = m_path + ".corrupt-1700000000";
    EXPECT_EQ(ReadBytes(aside), original);
    ASSERT_EQ(Errors(), 1);
    const std::string& line = Log::Captured().back().text;
    // The trailing space matters: the moved file's name begins with m_path too, so without it that
    // name alone would satisfy the check.
    EXPECT_NE(line.find(m_path + " "), std::string::npos) << line;
    EXPECT_NE(line.find(aside), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;

    // The new save is a working one.
    store->SetInt("IslandID", 4);
    store->EndFrame();
    store.reset();
    Log::ClearCaptured();
    store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("IslandID", 0), 4);
    EXPECT_EQ(Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteKvUnreadable,
    ::testing::Values(
        UnreadableCase{"Garbage",
                       [](const std::string& p) {
                           std::string bytes;
                           // Repeatable bytes with values 0 to 250. They begin 0, 138, 25, so the
                           // file cannot be taken for one that starts with SQLite's header text.
                           for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) % 251);
                           WriteBytes(p, bytes);
                       },
                       "not a database"},
        UnreadableCase{"TextFile", [](const std::string& p) { WriteBytes(p, "Gold=1234\nIslandID=2\n"); },
                       "not a database"},
        UnreadableCase{"TruncatedInsideHeader",
                       [](const std::string& p) {
                           WriteRealSave(p, 10);
                           // SQLite's header is 100 bytes long, so 60 bytes keep its opening text
                           // but lose later fields.
                           WriteBytes(p, ReadBytes(p).substr(0, 60));
                       },
                       "database disk image is malformed"},
        UnreadableCase{"TruncatedToHalf",
                       [](const std::string& p) {
                           WriteRealSave(p, 400);
                           std::string bytes = ReadBytes(p);
                           // The header survives whole but describes more pages than remain, so
                           // the damage lies beyond the first page.
                           WriteBytes(p, bytes.substr(0, bytes.size() / 2));
                       },
                       "database disk image is malformed"},
        UnreadableCase{"ForeignDatabase",
                       [](const std::string& p) {
                           // This file leaves application_id at SQLite's default of 0, so its
                           // unfamiliar table has to give it away; the next case has a foreign id
                           // and no tables.
                           WriteRawDb(p, "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT);"
                                         "INSERT INTO users (name) VALUES ('ann');");
                       },
                       "another program's database"},
        UnreadableCase{"ForeignApplicationId",
                       [](const std::string& p) { WriteRawDb(p, "PRAGMA application_id = 42;"); },
                       "another program's database"},
        UnreadableCase{"NewerSchemaVersion",
                       [](const std::string& p) {
                           WriteRealSave(p, 3);
                           WriteRawDb(p, "PRAGMA user_version = 2;");
                       },
                       "schema version 2"},
        UnreadableCase{"MissingEntriesTable",
                       [](const std::string& p) {
                           WriteRealSave(p, 3);
                           // The application id and schema version stay valid, so the file passes
                           // as a save until its entries are needed.
                           WriteRawDb(p, "DROP TABLE entries;");
                       },
                       "no such table"},
        UnreadableCase{"EntryOfWrongClass",
                       [](const std::string& p) {
                           WriteRealSave(p, 3);
                           // Switching the checks off lets the bad row in while the table keeps
                           // its CHECK, so the mismatch is there to be found on opening.
                           WriteRawDb(p, "PRAGMA ignore_check_constraints = 1;"
                                         "INSERT INTO entries VALUES ('Gold', 'int', 'lots');");
                       },
                       "CHECK constraint failed"},
        UnreadableCase{"EntryOfWrongClassWithoutChecks",
                       [](const std::string& p) {
                           WriteRealSave(p, 3);
                           // Here the table has no CHECK at all, so the mismatch can only be
                           // noticed by comparing each entry's type with its value.
                           WriteRawDb(p, "DROP TABLE entries;"
                                         "CREATE TABLE entries (key TEXT PRIMARY KEY, type TEXT, value) WITHOUT ROWID;"
                                         "INSERT INTO entries VALUES ('Gold', 'int', 'lots');");
                       },
                       "entry \"Gold\" has type \"int\" but a text value"},
        UnreadableCase{"IntOutOfRange",
                       [](const std::string& p) {
                           WriteRealSave(p, 3);
                           // SQLite integers have 64 bits, so the insert succeeds and the CHECK
                           // accepts it, but the value is above INT_MAX, 2147483647. It must be
                           // rejected rather than truncated.
                           WriteRawDb(p, "INSERT INTO entries VALUES ('IslandID', 'int', 5000000000);");
                       },
                       "out of the int range"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

TEST_F(SqliteKvStore, EarlierQuarantinedCopyIsNeverOverwritten) {
    const std::string aside = m_path + ".corrupt-1700000000";
    WriteBytes(aside, "first bad save");
    WriteBytes(m_path, "second bad save, same second");
    // Opening with the same kNow asks for the aside name that is already taken, so the second file
    // must get the suffix ".2" instead of replacing the first.
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(ReadBytes(aside), "first bad save");
    EXPECT_EQ(ReadBytes(aside + ".2"), "second bad save, same second");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, aside + ".2"));
}

// A foreign database whose latest rows are still in its write-ahead journal: the
// journal must go with it, both so the copy is complete and so the new save
// does not replay it.
TEST_F(SqliteKvStore, JournalTravelsWithTheMovedFile) {
    {
        RawDb foreign(m_path);
        // With automatic checkpoints off, the rows stay in the -wal file instead of being copied
        // into the main one.
        ASSERT_EQ(foreign.Exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                               "CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('ann'), ('bob');"),
                  "");
        // Copy the pair while the journal is still hot, as after a crash of its program.
        WriteBytes(m_dir.File("hot.db"), ReadBytes(m_path));
        // Both copies must be made before the connection closes, because SQLite normally
        // checkpoints and deletes the journal when the last connection goes.
        WriteBytes(m_dir.File("hot.db-wal"), ReadBytes(m_path + "-wal"));
    }
    std::filesystem::remove(m_path);
    std::filesystem::rename(m_dir.File("hot.db"), m_path);
    // SQLite looks for a journal named after the database plus "-wal", so the pair has to be
    // renamed together to match.
    std::filesystem::rename(m_dir.File("hot.db-wal"), m_path + "-wal");

    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Dump().empty());
    store->SetInt("a", 1);
    store->Flush();
    store.reset();

    // The rows were only in the journal, so finding them here shows that it was renamed to match
    // the moved database.
    RawDb aside(m_path + ".corrupt-1700000000");
    EXPECT_EQ(aside.Query("SELECT name FROM users ORDER BY name"), "ann\nbob");
    RawDb fresh(m_path);
    // Had the old journal stayed beside the new save, the users table could have turned up here.
    EXPECT_EQ(fresh.Query("SELECT name FROM sqlite_master ORDER BY name"), "entries");
}

}  // namespace
}  // namespace platform
