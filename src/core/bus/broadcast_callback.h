// A message handler: a member function bound to its target object. Two
// callbacks are equal when they name the same target and the same member
// function, so a callback made anew from the same pair unregisters the first.
#pragma once

#include <cstring>
#include <typeinfo>

#include "core/bus/msg_args.h"

namespace game {

class BroadcastCallBack {
public:
    template <typename T>
    static BroadcastCallBack Of(T* target, void (T::*method)(const MsgArgs&)) {
        using Method = void (T::*)(const MsgArgs&);
        static_assert(sizeof(Method) <= kMethodBytes, "member function pointer too large");
        BroadcastCallBack cb;
        cb.m_target = target;
        cb.m_type = &typeid(T);
        std::memcpy(cb.m_method, &method, sizeof(Method));
        cb.m_invoke = [](void* t, const unsigned char* bytes, const MsgArgs& args) {
            Method m;
            std::memcpy(&m, bytes, sizeof(Method));
            (static_cast<T*>(t)->*m)(args);
        };
        return cb;
    }

    void operator()(const MsgArgs& args) const { m_invoke(m_target, m_method, args); }
    const void* Target() const { return m_target; }

    bool operator==(const BroadcastCallBack& o) const {
        return m_target == o.m_target && *m_type == *o.m_type && std::memcmp(m_method, o.m_method, kMethodBytes) == 0;
    }

private:
    static constexpr size_t kMethodBytes = 2 * sizeof(void*);
    void* m_target = nullptr;
    const std::type_info* m_type = nullptr;
    unsigned char m_method[kMethodBytes] = {};
    void (*m_invoke)(void*, const unsigned char*, const MsgArgs&) = nullptr;
};

// Shorthand inside a class: MSG_CB(OnGoldChange) binds this->OnGoldChange.
#define MSG_CB(method)                                                                         \
    ::game::BroadcastCallBack::Of(this, &std::remove_pointer_t<decltype(this)>::method)

}  // namespace game
