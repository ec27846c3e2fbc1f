// The browser's persistent storage as a snapshot slot: one local-storage item
// per save. The page (or node) may hand in its own storage object as
// Module.isleworksStorage (getItem/setItem, as local storage has); without
// one, and where local storage is refused, the save lives in memory only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/kv/key_value_store.h"
#include "platform/kv/snapshot_key_value_store.h"

namespace platform {

class BrowserStorageSlot final : public SnapshotSlot {
public:
    explicit BrowserStorageSlot(std::string item) : m_item(std::move(item)) {}
    std::string Name() const override { return m_item; }
    std::optional<std::string> Read() override;
    bool Write(const std::string& text, std::string& error) override;
    bool KeepAside(const std::string& suffix, const std::string& text, std::string& error) override;

    // False when the page has no persistent storage (the save then lasts only this visit).
    static bool Persistent();

private:
    std::string m_item;
};

// The save in the storage item `item`, never null.
std::unique_ptr<KeyValueStore> OpenBrowserSave(const std::string& item, int64_t nowUnixSeconds);

}  // namespace platform
