// The game's one message bus over SendType.
//   Send::RegisterMsg(SendType::GoldChange, MSG_CB(OnGoldChange));
//   Send::SendMsg(SendType::GoldChange, {change, gold});
#pragma once

#include "core/bus/base_send.h"
#include "core/bus/send_type.h"
#include "core/framework/singleton.h"

namespace game {

class Send : public Singleton<Send>, public BaseSend<SendType> {
public:
    static void RegisterMsg(SendType type, const BroadcastCallBack& callback) { Instance().Register(type, callback); }
    static void UnregisterMsg(SendType type, const BroadcastCallBack& callback) {
        Instance().Unregister(type, callback);
    }
    static void SendMsg(SendType type, const MsgArgs& args = MsgArgs::Empty()) { Instance().Dispatch(type, args); }
};

}  // namespace game
