// A list of callbacks that can be removed by id or by owner while they run.
// Invoke calls a snapshot, skips entries removed meanwhile and stops at once
// if the list itself is destroyed by a callback.
//   HandlerId id = list.Add([this] { OnClick(); }, this);
//   list.RemoveOwner(this);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

using HandlerId = uint64_t;

template <typename... Args>
class HandlerList {
public:
    using Fn = std::function<void(Args...)>;

    HandlerList() = default;
    ~HandlerList() { *m_alive = false; }
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    HandlerId Add(Fn fn, const void* owner = nullptr) {
        const HandlerId id = ++m_nextId;
        m_entries.push_back({id, owner, std::make_shared<Fn>(std::move(fn))});
        return id;
    }
    bool Remove(HandlerId id) {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->id == id) {
                m_entries.erase(it);
                return true;
            }
        return false;
    }
    // Removes every handler added with this owner; returns how many.
    size_t RemoveOwner(const void* owner) {
        const size_t before = m_entries.size();
        std::erase_if(m_entries, [owner](const Entry& e) { return e.owner == owner; });
        return before - m_entries.size();
    }
    void Clear() { m_entries.clear(); }
    size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    bool Contains(HandlerId id) const {
        for (const auto& e : m_entries)
            if (e.id == id) return true;
        return false;
    }

    void Invoke(Args... args) {
        const std::shared_ptr<bool> alive = m_alive;
        const std::vector<Entry> snapshot = m_entries;
        for (const Entry& e : snapshot) {
            if (!*alive) return;
            if (!Contains(e.id)) continue;
            (*e.fn)(args...);
        }
    }

private:
    struct Entry {
        HandlerId id;
        const void* owner;
        std::shared_ptr<Fn> fn;
    };
    std::vector<Entry> m_entries;
    HandlerId m_nextId = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace platform
