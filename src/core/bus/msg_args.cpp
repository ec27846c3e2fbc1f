/*
 * Gives messages without payload one shared empty array, built on first use, and logs typed reads
 * that fail.
 */
#include "core/bus/msg_args.h"

#include "platform/log.h"

namespace game {

const MsgArgs& MsgArgs::Empty() {
    static const MsgArgs empty;
    return empty;
}

void MsgArgs::ReportBadRead(size_t index, const char* type) const {
    platform::Log::Error("Message argument " + std::to_string(index) + " is not a " + type + " (array of " +
                         std::to_string(m_values.size()) + ")");
}

}  // namespace game
