// The key-value store on disk: one SQLite file (format in docs/save-format.md).
// Reads come from memory; each frame's writes are committed in one transaction at
// EndFrame(), so a killed process loses at most that frame and never breaks the file.
// Open() never throws; a file that is not a readable save is moved aside first.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/kv/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteKeyValueStore final : public CachedKeyValueStore {
public:
    static constexpr int kSchemaVersion = 1;           // PRAGMA user_version
    static constexpr int32_t kApplicationId = 0x49534C57;  // PRAGMA application_id, "ISLW"

    // Opens or creates the save at `path`, creating its directory (mode 0700).
    // A file that is not a readable save goes to "<path>.corrupt-<nowUnixSeconds>"
    // (one error line names both) and a new save starts. Returns null, after an
    // error line, when no save can be opened or created there. `throwaway`: as
    // SetThrowaway, already while the file is made (creating it syncs nothing).
    static std::unique_ptr<SqliteKeyValueStore> Open(const std::string& path, int64_t nowUnixSeconds,
                                                     bool throwaway = false);

    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;

    // Commits the frame's changes in one transaction; nothing to do when none.
    void EndFrame() override;
    static constexpr int kThrowawayCommitFrames = 600;
    // Commits, then checkpoints the journal into the file with a full sync.
    void Flush() override;
    // For a save deleted when the run ends (the simulator's own): commits no
    // longer wait for the disk, and frames are committed kThrowawayCommitFrames
    // at a time (and at Flush and close). A crash may then lose or damage the file.
    void SetThrowaway();
    bool WaitsForDisk() const;  // false once SetThrowaway took effect
    std::vector<KvEntry> Dump() const override;

    const std::string& Path() const { return m_path; }

private:
    // A loaded or pending value; `live` false marks a delete not yet committed.
    struct Slot {
        KvType type = KvType::Int;
        KvValue value;
        bool live = false;
        bool dirty = false;
    };
    using SlotMap = std::map<std::string, Slot>;
    struct Attempt;

    SqliteKeyValueStore(std::string path, sqlite3* db, SlotMap slots);
    static Attempt TryOpen(const std::string& path, bool throwaway);
    static bool LoadEntries(sqlite3* db, SlotMap& slots, std::string& reason, bool& notASave);
    bool PrepareStatements(std::string& error);
    void MarkDirty(SlotMap::iterator it);
    template <typename T>
    void Set(const std::string& key, KvType type, const T& value);
    const KvValue* Find(const std::string& key) const override;
    bool Commit(std::string& error);
    void CommitPending();  // the changes since the last commit, now

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
    // Upserts of several rows at once: per-statement overhead dominates a
    // frame's commit otherwise. Largest first; the last one takes one row. A
    // frame of up to four changed keys is one statement, committed on its own.
    static constexpr int kUpsertBatchSizes[] = {64, 16, 4, 3, 2, 1};
    sqlite3_stmt* m_upserts[std::size(kUpsertBatchSizes)] = {};
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;

    SlotMap m_slots;
    std::vector<SlotMap::iterator> m_dirty;  // each changed slot once
    std::vector<SlotMap::iterator> m_rows;   // scratch: the live ones among them
    bool m_clearAll = false;                 // DeleteAll() since the last commit
    bool m_writeFailing = false;             // log a failing disk once, not every frame
    bool m_throwaway = false;                // SetThrowaway()
    int m_framesHeld = 0;                    // throwaway: frames ended since the last commit
};

}  // namespace platform
