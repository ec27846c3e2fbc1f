// A publish/subscribe bus keyed by message id. Handlers run at once, in
// registration order, over a snapshot of the list taken when the send starts:
// handlers added during a dispatch wait for the next send, removed ones still
// run in this one, and nested sends finish before the outer send goes on.
#pragma once

#include <array>
#include <unordered_map>
#include <vector>

#include "core/bus/broadcast_callback.h"

namespace game {

template <typename TKey>
class BaseSend {
public:
    void Register(TKey type, const BroadcastCallBack& callback) {
        auto& list = m_broadcastTable[static_cast<int>(type)];
        for (const auto& cb : list)
            if (cb == callback) return;
        list.push_back(callback);
    }

    void Unregister(TKey type, const BroadcastCallBack& callback) {
        auto it = m_broadcastTable.find(static_cast<int>(type));
        if (it == m_broadcastTable.end()) return;
        auto& list = it->second;
        for (auto cb = list.begin(); cb != list.end(); ++cb) {
            if (*cb == callback) {
                list.erase(cb);
                return;
            }
        }
    }

    void Dispatch(TKey type, const MsgArgs& args) {
        auto it = m_broadcastTable.find(static_cast<int>(type));
        if (it == m_broadcastTable.end()) return;
        const auto& list = it->second;
        // Snapshot on the stack for the usual short lists; the heap only for long ones.
        constexpr size_t kInline = 16;
        const size_t n = list.size();
        if (n <= kInline) {
            std::array<BroadcastCallBack, kInline> snapshot;
            std::copy(list.begin(), list.end(), snapshot.begin());
            for (size_t i = 0; i < n; ++i) snapshot[i](args);
        } else {
            std::vector<BroadcastCallBack> snapshot(list);
            for (const auto& cb : snapshot) cb(args);
        }
    }

    size_t HandlerCount(TKey type) const {
        auto it = m_broadcastTable.find(static_cast<int>(type));
        return it == m_broadcastTable.end() ? 0 : it->second.size();
    }
    bool HasList(TKey type) const { return m_broadcastTable.count(static_cast<int>(type)) > 0; }

private:
    // Lists are created on first registration and never removed.
    std::unordered_map<int, std::vector<BroadcastCallBack>> m_broadcastTable;
};

}  // namespace game
