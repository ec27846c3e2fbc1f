#include "platform/kv/sqlite_key_value_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <type_traits>

#include <fmt/format.h>

#include "platform/kv/save_path.h"
#include "platform/log.h"

namespace platform {
namespace {

// The value column has no declared type, so SQLite keeps exactly the storage
// class that was bound; the CHECK keeps `type` and the value's class in step.
// No IN lists: SQLite would build a temporary index for them on every write.
constexpr const char* kCreateSchema = R"sql(
CREATE TABLE entries (
    key   TEXT PRIMARY KEY NOT NULL,
    type  TEXT NOT NULL,
    value CHECK ((type = 'int' AND typeof(value) = 'integer')
              OR (type = 'float' AND (typeof(value) = 'real' OR value IS NULL))
              OR (type = 'string' AND typeof(value) = 'text'))
) WITHOUT ROWID;
)sql";

// Larger pages than the 4 KiB default: a frame that changes many keys touches
// fewer pages, while one that changes a few still writes little.
constexpr int kPageSize = 8192;

std::string UpsertSql(int rows) {
    std::string sql = "INSERT INTO entries (key, type, value) VALUES ";
    for (int i = 0; i < rows; ++i) sql += i == 0 ? "(?, ?, ?)" : ", (?, ?, ?)";
    return sql + " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
}

// Same value in the same type: -0.0 differs from 0.0, and NaN always counts as changed.
template <typename T>
bool SameValue(const KvValue& stored, const T& value) {
    const T* old = std::get_if<T>(&stored);
    if (!old) return false;
    if constexpr (std::is_same_v<T, float>) return std::memcmp(old, &value, sizeof(float)) == 0 && !std::isnan(value);
    else return *old == value;
}

// Trouble with the disk or the lock rather than with the file's contents: such
// a file is left where it is.
bool IsEnvironmentError(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_FULL:
        case SQLITE_AUTH:
            return true;
        default:
            return false;
    }
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Runs a one-row query and reads its first column.
int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
    Statement q;
    int rc = sqlite3_prepare_v2(db, sql, -1, &q.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(q.stmt);
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    out = sqlite3_column_int64(q.stmt, 0);
    return SQLITE_OK;
}

int QueryText(sqlite3* db, const char* sql, std::string& out) {
    Statement q;
    int rc = sqlite3_prepare_v2(db, sql, -1, &q.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(q.stmt);
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    const unsigned char* text = sqlite3_column_text(q.stmt, 0);
    out.assign(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(sqlite3_column_bytes(q.stmt, 0)));
    return SQLITE_OK;
}

const char* StorageClassName(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "integer";
        case SQLITE_FLOAT: return "real";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "blob";
        default: return "null";
    }
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// "<path>.corrupt-<seconds>", or with ".2", ".3"... when that name is taken:
// an earlier quarantined copy is never overwritten.
std::string AsideName(const std::string& path, int64_t nowUnixSeconds) {
    std::string base = fmt::format("{}.corrupt-{}", path, nowUnixSeconds);
    std::string name = base;
    for (int n = 2; Exists(name) || Exists(name + "-wal"); ++n) name = fmt::format("{}.{}", base, n);
    return name;
}

// The journal files travel with the file so the copy stays complete and the
// new save cannot pick up a stale journal.
bool MoveAside(const std::string& path, const std::string& aside, std::string& error) {
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    for (const char* sidecar : {"-wal", "-journal"}) {
        std::string from = path + sidecar;
        if (Exists(from)) std::rename(from.c_str(), (aside + sidecar).c_str());
    }
    ::unlink((path + "-shm").c_str());
    return true;
}

}  // namespace

struct SqliteKeyValueStore::Attempt {
    enum class Outcome { Ok, NotASave, CannotOpen };
    Outcome outcome = Outcome::CannotOpen;
    std::string reason;
    std::unique_ptr<SqliteKeyValueStore> store;
};

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::string& path, int64_t nowUnixSeconds,
                                                               bool throwaway) {
    using Outcome = Attempt::Outcome;
    try {
        std::string error;
        // SQLite would open a nameless temporary database, which is no save.
        if (path.empty()) {
            Log::Error("Cannot open the save file: no path is known");
            return nullptr;
        }
        if (!CreateSaveDirectory(path, error)) {
            Log::Error(fmt::format("Cannot create the save file {}: {}", path, error));
            return nullptr;
        }
        Attempt first = TryOpen(path, throwaway);
        if (first.outcome == Outcome::Ok) return std::move(first.store);
        if (first.outcome == Outcome::CannotOpen) {
            Log::Error(fmt::format("Cannot open the save file {}: {}", path, first.reason));
            return nullptr;
        }
        std::string aside = AsideName(path, nowUnixSeconds);
        if (!MoveAside(path, aside, error)) {
            Log::Error(fmt::format("The save file {} is not a readable save ({}) and cannot be moved to {}: {}; "
                                   "it is left untouched",
                                   path, first.reason, aside, error));
            return nullptr;
        }
        Attempt fresh = TryOpen(path, throwaway);
        if (fresh.outcome != Outcome::Ok) {
            Log::Error(fmt::format("The save file {} is not a readable save ({}); moved it to {}, "
                                   "but cannot create a new save: {}",
                                   path, first.reason, aside, fresh.reason));
            return nullptr;
        }
        Log::Error(fmt::format("The save file {} is not a readable save ({}); moved it to {} and started a new save",
                               path, first.reason, aside));
        return std::move(fresh.store);
    } catch (const std::exception& e) {
        Log::Error(fmt::format("Cannot open the save file {}: {}", path, e.what()));
        return nullptr;
    }
}

SqliteKeyValueStore::Attempt SqliteKeyValueStore::TryOpen(const std::string& path, bool throwaway) {
    using Outcome = Attempt::Outcome;
    sqlite3* db = nullptr;
    auto fail = [&db](Outcome outcome, std::string reason) {
        sqlite3_close_v2(db);
        return Attempt{outcome, std::move(reason), nullptr};
    };
    auto sqlFail = [&](int rc) {
        return fail(IsEnvironmentError(rc) ? Outcome::CannotOpen : Outcome::NotASave, sqlite3_errmsg(db));
    };

    // One thread (the game's main loop) uses the connection: SQLite's own locking is only overhead.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(Outcome::CannotOpen, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // SQLite quietly falls back to read-only when the file is write-protected.
    if (sqlite3_db_readonly(db, "main") == 1) return fail(Outcome::CannotOpen, "the file is read-only");
    // Before the first write: making a fresh file in WAL mode otherwise waits for the disk several times.
    if (throwaway && (rc = sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(Outcome::CannotOpen, sqlite3_errmsg(db));

    int64_t applicationId = 0, version = 0, objects = 0;
    if ((rc = QueryInt(db, "PRAGMA application_id", applicationId)) != SQLITE_OK) return sqlFail(rc);
    if ((rc = QueryInt(db, "PRAGMA user_version", version)) != SQLITE_OK) return sqlFail(rc);
    if ((rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) return sqlFail(rc);

    const bool fresh = applicationId == 0 && version == 0 && objects == 0;
    if (!fresh) {
        if (applicationId != kApplicationId) return fail(Outcome::NotASave, "it is another program's database");
        if (version > kSchemaVersion)
            return fail(Outcome::NotASave,
                        fmt::format("it was written by a newer version of the game: schema version {}, "
                                    "this build reads up to {}",
                                    version, kSchemaVersion));
        if (version < 1) return fail(Outcome::NotASave, fmt::format("unknown schema version {}", version));
        std::string check;
        if ((rc = QueryText(db, "PRAGMA quick_check", check)) != SQLITE_OK) return sqlFail(rc);
        if (check != "ok") return fail(Outcome::NotASave, "the database is damaged: " + check);
    }

    std::string mode;
    if (fresh) {
        // Only possible before the journal mode is set.
        std::string pageSize = fmt::format("PRAGMA page_size = {}", kPageSize);
        if ((rc = sqlite3_exec(db, pageSize.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(Outcome::CannotOpen, sqlite3_errmsg(db));
    }
    if ((rc = QueryText(db, "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK) return sqlFail(rc);
    if (mode != "wal") Log::Warning(fmt::format("The save file {} uses journal mode {}, not wal", path, mode));
    if (!throwaway && (rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(Outcome::CannotOpen, sqlite3_errmsg(db));
    // This connection binds each row's value from the slot that names its type, so
    // the CHECK holds by construction; evaluating it was a third of a frame's
    // commit. Other writers (the sqlite3 shell) are still checked, and the
    // quick_check of every open verifies each row against it.
    if ((rc = sqlite3_exec(db, "PRAGMA ignore_check_constraints = ON", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(Outcome::CannotOpen, sqlite3_errmsg(db));

    if (fresh) {
        // One transaction: a kill during creation leaves an empty file, which is again a new save.
        std::string create = fmt::format("BEGIN; {} PRAGMA application_id = {}; PRAGMA user_version = {}; COMMIT;",
                                         kCreateSchema, kApplicationId, kSchemaVersion);
        if ((rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
            std::string reason = sqlite3_errmsg(db);
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(Outcome::CannotOpen, reason);
        }
    }

    SlotMap slots;
    std::string reason;
    bool notASave = false;
    if (!LoadEntries(db, slots, reason, notASave))
        return fail(notASave ? Outcome::NotASave : Outcome::CannotOpen, reason);

    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(path, db, std::move(slots)));
    if (!store->PrepareStatements(reason)) return Attempt{Outcome::CannotOpen, reason, nullptr};
    store->m_throwaway = throwaway;
    return Attempt{Outcome::Ok, {}, std::move(store)};
}

bool SqliteKeyValueStore::LoadEntries(sqlite3* db, SlotMap& slots, std::string& reason, bool& notASave) {
    Statement q;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM entries", -1, &q.stmt, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(q.stmt)) != SQLITE_ROW) break;
        auto text = [&q](int column) {
            const unsigned char* t = sqlite3_column_text(q.stmt, column);
            return std::string(t ? reinterpret_cast<const char*>(t) : "",
                               static_cast<size_t>(sqlite3_column_bytes(q.stmt, column)));
        };
        notASave = true;
        if (sqlite3_column_type(q.stmt, 0) != SQLITE_TEXT || sqlite3_column_type(q.stmt, 1) != SQLITE_TEXT) {
            reason = "an entry has a key or type that is not text";
            return false;
        }
        std::string key = text(0);
        std::string type = text(1);
        int valueClass = sqlite3_column_type(q.stmt, 2);
        Slot slot;
        slot.live = true;
        if (type == "int" && valueClass == SQLITE_INTEGER) {
            int64_t v = sqlite3_column_int64(q.stmt, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                reason = fmt::format("entry \"{}\" holds {}, out of the int range", key, v);
                return false;
            }
            slot.type = KvType::Int;
            slot.value = static_cast<int>(v);
        } else if (type == "float" && (valueClass == SQLITE_FLOAT || valueClass == SQLITE_NULL)) {
            // SQLite stores NaN as NULL.
            double v = valueClass == SQLITE_NULL ? std::nan("") : sqlite3_column_double(q.stmt, 2);
            if (std::isfinite(v) && std::fabs(v) > FLT_MAX) v = std::copysign(HUGE_VAL, v);
            slot.type = KvType::Float;
            slot.value = static_cast<float>(v);
        } else if (type == "string" && valueClass == SQLITE_TEXT) {
            slot.type = KvType::String;
            slot.value = text(2);
        } else {
            reason = fmt::format("entry \"{}\" has type \"{}\" but a {} value", key, type, StorageClassName(valueClass));
            return false;
        }
        notASave = false;
        slots.emplace_hint(slots.end(), std::move(key), std::move(slot));
    }
    if (rc == SQLITE_DONE) return true;
    notASave = !IsEnvironmentError(rc);
    reason = sqlite3_errmsg(db);
    return false;
}

SqliteKeyValueStore::SqliteKeyValueStore(std::string path, sqlite3* db, SlotMap slots)
    : m_path(std::move(path)), m_db(db), m_slots(std::move(slots)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    CommitPending();
    for (sqlite3_stmt* s : {m_begin, m_commit, m_rollback, m_delete, m_deleteAll}) sqlite3_finalize(s);
    for (sqlite3_stmt* s : m_upserts) sqlite3_finalize(s);
    // Closing the last connection also checkpoints the journal into the file.
    sqlite3_close_v2(m_db);
}

bool SqliteKeyValueStore::PrepareStatements(std::string& error) {
    std::vector<std::pair<sqlite3_stmt**, std::string>> statements = {
        {&m_begin, "BEGIN"},
        {&m_commit, "COMMIT"},
        {&m_rollback, "ROLLBACK"},
        {&m_delete, "DELETE FROM entries WHERE key = ?1"},
        {&m_deleteAll, "DELETE FROM entries"},
    };
    for (size_t i = 0; i < std::size(kUpsertBatchSizes); ++i)
        statements.emplace_back(&m_upserts[i], UpsertSql(kUpsertBatchSizes[i]));
    for (const auto& [stmt, sql] : statements) {
        if (sqlite3_prepare_v3(m_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(m_db);
            return false;
        }
    }
    return true;
}

void SqliteKeyValueStore::MarkDirty(SlotMap::iterator it) {
    if (it->second.dirty) return;
    it->second.dirty = true;
    m_dirty.push_back(it);
}

const KvValue* SqliteKeyValueStore::Find(const std::string& key) const {
    auto it = m_slots.find(key);
    return it != m_slots.end() && it->second.live ? &it->second.value : nullptr;
}

template <typename T>
void SqliteKeyValueStore::Set(const std::string& key, KvType type, const T& value) {
    auto [it, inserted] = m_slots.try_emplace(key);
    Slot& slot = it->second;
    if (!inserted && slot.live && slot.type == type && SameValue(slot.value, value)) return;
    MarkDirty(it);
    slot.type = type;
    // Assign in place so a string keeps its buffer: the same keys are written frame after frame.
    if (T* held = std::get_if<T>(&slot.value))
        *held = value;
    else
        slot.value = value;
    slot.live = true;
}

void SqliteKeyValueStore::SetInt(const std::string& key, int value) { Set(key, KvType::Int, value); }

void SqliteKeyValueStore::SetFloat(const std::string& key, float value) { Set(key, KvType::Float, value); }

void SqliteKeyValueStore::SetString(const std::string& key, const std::string& value) {
    Set(key, KvType::String, value);
}

void SqliteKeyValueStore::DeleteKey(const std::string& key) {
    auto it = m_slots.find(key);
    if (it == m_slots.end() || !it->second.live) return;
    MarkDirty(it);
    it->second.live = false;
    it->second.value = 0;
}

void SqliteKeyValueStore::DeleteAll() {
    m_slots.clear();
    m_dirty.clear();
    m_clearAll = true;
}

namespace {

void BindRow(sqlite3_stmt* stmt, int first, const std::string& key, KvType type,
             const KvValue& value) {
    sqlite3_bind_text(stmt, first, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, first + 1, KvTypeName(type), -1, SQLITE_STATIC);
    switch (type) {
        case KvType::Int: sqlite3_bind_int(stmt, first + 2, std::get<int>(value)); break;
        case KvType::Float: {
            float v = std::get<float>(value);
            if (std::isnan(v))
                sqlite3_bind_null(stmt, first + 2);  // what SQLite would store for NaN anyway
            else
                sqlite3_bind_double(stmt, first + 2, v);
            break;
        }
        case KvType::String: {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(stmt, first + 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            break;
        }
    }
}

}  // namespace

bool SqliteKeyValueStore::Commit(std::string& error) {
    auto run = [this, &error](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) error = sqlite3_errmsg(m_db);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    };
    auto abandon = [this]() {
        if (!sqlite3_get_autocommit(m_db)) {
            sqlite3_step(m_rollback);
            sqlite3_reset(m_rollback);
        }
        return false;
    };

    m_rows.clear();
    size_t statements = m_clearAll ? 1 : 0;
    for (SlotMap::iterator it : m_dirty)
        if (it->second.live) m_rows.push_back(it);
        else ++statements;
    for (size_t left = m_rows.size(), b = 0; b < std::size(kUpsertBatchSizes); ++b) {
        statements += left / static_cast<size_t>(kUpsertBatchSizes[b]);
        left %= static_cast<size_t>(kUpsertBatchSizes[b]);
    }
    // One statement is a transaction of its own, as atomic and as durable: most
    // frames change one or two keys, and BEGIN and COMMIT would double their cost.
    const bool explicitTransaction = statements > 1;

    if (explicitTransaction && !run(m_begin)) return abandon();
    if (m_clearAll && !run(m_deleteAll)) return abandon();
    for (SlotMap::iterator it : m_dirty) {
        if (it->second.live) continue;
        sqlite3_bind_text(m_delete, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
        if (!run(m_delete)) return abandon();
    }
    size_t next = 0;
    for (size_t b = 0; b < std::size(kUpsertBatchSizes); ++b) {
        const size_t rows = static_cast<size_t>(kUpsertBatchSizes[b]);
        for (; m_rows.size() - next >= rows; next += rows) {
            for (size_t r = 0; r < rows; ++r) {
                const auto& [key, slot] = *m_rows[next + r];
                BindRow(m_upserts[b], static_cast<int>(3 * r + 1), key, slot.type, slot.value);
            }
            if (!run(m_upserts[b])) return abandon();
        }
    }
    if (explicitTransaction && !run(m_commit)) return abandon();
    return true;
}

void SqliteKeyValueStore::EndFrame() {
    // Nobody reads a throwaway save before its run ends: ten game seconds' frames go in one commit.
    if (m_throwaway && ++m_framesHeld < kThrowawayCommitFrames) return;
    m_framesHeld = 0;
    CommitPending();
}

void SqliteKeyValueStore::CommitPending() {
    if (!m_clearAll && m_dirty.empty()) return;
    std::string error;
    if (!Commit(error)) {
        // The frame's changes stay pending and are retried with the next frame.
        if (!m_writeFailing) Log::Error(fmt::format("Cannot write the save file {}: {}", m_path, error));
        m_writeFailing = true;
        return;
    }
    if (m_writeFailing) Log::Info(fmt::format("The save file {} is written again", m_path));
    m_writeFailing = false;
    for (SlotMap::iterator it : m_dirty) {
        if (it->second.live)
            it->second.dirty = false;
        else
            m_slots.erase(it);
    }
    m_dirty.clear();
    m_clearAll = false;
}

void SqliteKeyValueStore::SetThrowaway() {
    m_throwaway = true;
    if (sqlite3_exec(m_db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr) != SQLITE_OK)
        Log::Warning(fmt::format("The save file {} keeps waiting for the disk: {}", m_path, sqlite3_errmsg(m_db)));
}

bool SqliteKeyValueStore::WaitsForDisk() const {
    int64_t level = 1;
    return QueryInt(m_db, "PRAGMA synchronous", level) != SQLITE_OK || level != 0;
}

void SqliteKeyValueStore::Flush() {
    CommitPending();
    // In WAL mode with synchronous=NORMAL a checkpoint syncs the journal, copies
    // it into the file and syncs the file: the durable point.
    int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc == SQLITE_BUSY)
        Log::Warning(fmt::format("The save file {} is in use by another reader; its journal is checkpointed later", m_path));
    else if (rc != SQLITE_OK)
        Log::Error(fmt::format("Cannot flush the save file {}: {}", m_path, sqlite3_errmsg(m_db)));
}

std::vector<KvEntry> SqliteKeyValueStore::Dump() const {
    std::vector<KvEntry> out;
    out.reserve(m_slots.size());
    for (const auto& [key, slot] : m_slots)
        if (slot.live) out.push_back(KvEntry{key, slot.type, slot.value});
    return out;
}

}  // namespace platform
