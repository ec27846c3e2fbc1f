// A key-value store kept whole in memory and written as one text snapshot to a
// slot (the browser's local storage) at the end of every frame that changed it.
// One write per frame replaces the whole save, so a page closed at any moment
// keeps either the frame before or the frame after, never half of one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kv/memory_key_value_store.h"

namespace platform {

// Where the snapshot text lives. Failures are answered, never thrown.
class SnapshotSlot {
public:
    virtual ~SnapshotSlot() = default;
    // A name for log lines, e.g. the storage item's key.
    virtual std::string Name() const = 0;
    // The text last written; nothing when the slot is empty.
    virtual std::optional<std::string> Read() = 0;
    // Replaces the text; false with `error` filled when it cannot be stored.
    virtual bool Write(const std::string& text, std::string& error) = 0;
    // Keeps `text` in a new slot named Name() + `suffix`; false when it cannot.
    virtual bool KeepAside(const std::string& suffix, const std::string& text, std::string& error) = 0;
};

class SnapshotKeyValueStore final : public MapKeyValueStore {
public:
    static constexpr int kFormatVersion = 1;

    // Loads the save from `slot`. A text that is not a readable save is kept
    // aside as "<name>.corrupt-<nowUnixSeconds>" (one error line names both) and
    // a new save starts. Never null.
    static std::unique_ptr<SnapshotKeyValueStore> Open(std::unique_ptr<SnapshotSlot> slot, int64_t nowUnixSeconds);

    // The snapshot text of `entries` (sorted by key), and back. Parse returns
    // false with `reason` for anything that is not a whole save.
    static std::string Serialize(const std::vector<KvEntry>& entries);
    static bool Parse(const std::string& text, std::vector<KvEntry>& entries, std::string& reason);

    // Writes the snapshot when the frame changed anything; a failed write is
    // retried with the next frame.
    void EndFrame() override;
    // The same write: the slot is durable once written.
    void Flush() override;

    // Writes done so far (tests and benchmarks).
    int64_t WriteCount() const { return m_writes; }

private:
    explicit SnapshotKeyValueStore(std::unique_ptr<SnapshotSlot> slot) : m_slot(std::move(slot)) {}
    void Changed() override { m_dirty = true; }
    void Commit();

    std::unique_ptr<SnapshotSlot> m_slot;
    bool m_dirty = false;
    bool m_writeFailing = false;  // log a failing storage once, not every frame
    int64_t m_writes = 0;
};

}  // namespace platform
