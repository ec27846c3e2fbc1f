#include "platform/web/browser_storage.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/log.h"

namespace platform {
namespace {

// The storage object: the one handed in, else local storage, else a map that
// lasts as long as the page. Local storage can throw on mere access (blocked
// cookies, opaque origins), hence the probe.
EM_JS(int, iw_storage_init, (), {
    if (Module.iwStorage) return Module.iwStoragePersistent ? 1 : 0;
    var s = Module.isleworksStorage;
    var persistent = !!s;
    if (!s) {
        try {
            if (typeof localStorage !== 'undefined' && localStorage) {
                localStorage.setItem('isleworks-probe', '1');
                localStorage.removeItem('isleworks-probe');
                s = localStorage;
                persistent = true;
            }
        } catch (e) {
            s = null;
        }
    }
    if (!s) {
        var m = new Map();
        s = {
            getItem: function(k) { return m.has(k) ? m.get(k) : null; },
            setItem: function(k, v) { m.set(k, String(v)); }
        };
    }
    Module.iwStorage = s;
    Module.iwStoragePersistent = persistent;
    return persistent ? 1 : 0;
});

// A malloc'd UTF-8 copy of the item, or 0 when there is none.
EM_JS(char*, iw_storage_get, (const char* item), {
    var v;
    try {
        v = Module.iwStorage.getItem(UTF8ToString(item));
    } catch (e) {
        v = null;
    }
    if (v === null || v === undefined) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

// 0 on success; otherwise a malloc'd reason (quota exceeded, storage refused).
EM_JS(char*, iw_storage_set, (const char* item, const char* text), {
    try {
        Module.iwStorage.setItem(UTF8ToString(item), UTF8ToString(text));
        return 0;
    } catch (e) {
        var msg = String((e && e.name) ? e.name + ': ' + e.message : e);
        var n = lengthBytesUTF8(msg) + 1;
        var p = _malloc(n);
        stringToUTF8(msg, p, n);
        return p;
    }
});

std::optional<std::string> TakeString(char* p) {
    if (!p) return std::nullopt;
    std::string s(p);
    std::free(p);
    return s;
}

}  // namespace

bool BrowserStorageSlot::Persistent() { return iw_storage_init() != 0; }

std::optional<std::string> BrowserStorageSlot::Read() {
    iw_storage_init();
    return TakeString(iw_storage_get(m_item.c_str()));
}

bool BrowserStorageSlot::Write(const std::string& text, std::string& error) {
    iw_storage_init();
    if (auto reason = TakeString(iw_storage_set(m_item.c_str(), text.c_str()))) {
        error = *reason;
        return false;
    }
    return true;
}

bool BrowserStorageSlot::KeepAside(const std::string& suffix, const std::string& text, std::string& error) {
    BrowserStorageSlot aside(m_item + suffix);
    return aside.Write(text, error);
}

std::unique_ptr<KeyValueStore> OpenBrowserSave(const std::string& item, int64_t nowUnixSeconds) {
    if (!BrowserStorageSlot::Persistent())
        Log::Warning("This page has no persistent storage; the save lasts only until the page is closed");
    return SnapshotKeyValueStore::Open(std::make_unique<BrowserStorageSlot>(item), nowUnixSeconds);
}

}  // namespace platform
