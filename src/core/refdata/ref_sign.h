// A row of the sign-in table of the inert daily sign-in (never loaded).
#pragma once

#include "core/refdata/ref_base.h"
#include "meta/reward_type.h"

namespace game {

class RefSign : public RefRecord<RefSign> {
public:
    static constexpr std::string_view kTypeName = "RefSign";
    static constexpr std::string_view kKeyName = "Day";

    int Day = 0;
    ::game::RewardType RewardType = ::game::RewardType::Coin;
    int RewardNum = 0;

    void LoadByLine(const TableRow& row, int lineNumber) override;
};

}  // namespace game
