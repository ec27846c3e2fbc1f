// The record store of one table type (a record type's static cacheMap): key to
// record, iterated in the order keys were first stored. Storing under a taken
// key replaces the record in place; the replaced record stays alive, so a
// pointer handed out earlier never dangles. SingletonRegistry::ResetAll (tests)
// empties every store that holds records.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/framework/singleton.h"

namespace game {

template <typename K, typename R>
class RefCache {
public:
    using key_type = K;
    using record_type = R;
    struct Entry {
        K key;
        std::unique_ptr<R> value;
    };

    RefCache() = default;
    RefCache(const RefCache&) = delete;
    RefCache& operator=(const RefCache&) = delete;

    template <typename Q>
    const R* Find(const Q& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : m_entries[it->second].value.get();
    }
    template <typename Q>
    bool Contains(const Q& key) const {
        return m_index.find(key) != m_index.end();
    }

    void Set(K key, std::unique_ptr<R> record) {
        RegisterReset();
        auto it = m_index.find(key);
        if (it != m_index.end()) {
            m_retired.push_back(std::exchange(m_entries[it->second].value, std::move(record)));
            return;
        }
        m_index.emplace(key, m_entries.size());
        m_entries.push_back({std::move(key), std::move(record)});
    }

    void Clear() {
        m_entries.clear();
        m_index.clear();
        m_retired.clear();
    }

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    typename std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

private:
    void RegisterReset() {
        if (m_resetRegistered) return;
        m_resetRegistered = true;
        SingletonRegistry::Add([this] {
            Clear();
            m_resetRegistered = false;
        });
    }

    std::vector<Entry> m_entries;
    std::map<K, size_t, std::less<>> m_index;
    std::vector<std::unique_ptr<R>> m_retired;
    bool m_resetRegistered = false;
};

}  // namespace game
