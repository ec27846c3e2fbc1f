// A row of the mission table: a designed mission, what it counts, on which
// island (FactorId), its target and its diamond reward.
#pragma once

#include <string>

#include "core/refdata/ref_base.h"
#include "meta/mission_type.h"
#include "meta/reward_type.h"

namespace game {

class RefMission : public RefRecord<RefMission> {
public:
    static constexpr std::string_view kTypeName = "RefMission";
    static constexpr std::string_view kKeyName = "MissionId";

    int MissionId = 0;
    ::game::MissionType MissionType = ::game::MissionType::Null;
    ::game::MissionMethod MissionMethod = ::game::MissionMethod::Global;  // drives no behaviour
    int FactorId = 0;
    int Condition = 0;
    std::string Desc;
    ::game::RewardType RewardType = ::game::RewardType::Coin;  // drives no behaviour
    int RewardValue = 0;

    void LoadByLine(const TableRow& row, int lineNumber) override;
};

}  // namespace game
