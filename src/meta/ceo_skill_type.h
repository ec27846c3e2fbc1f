// What a CEO skill adds to: truck or worker profit, truck or worker upgrade
// cost, every profit, or chest rewards. Table cells use the member names.
#pragma once

#include "core/framework/enum_names.h"

namespace game {

enum class CEOSkillType : int {
    WorkerProfit = 0,
    TruckProfit = 1,
    WorkerCost = 2,
    TruckCost = 3,
    Profits = 4,
    ChestProfit = 5,
};

}  // namespace game

ISLE_ENUM_NAMES(game::CEOSkillType, {game::CEOSkillType::WorkerProfit, "WorkerProfit"},
                {game::CEOSkillType::TruckProfit, "TruckProfit"}, {game::CEOSkillType::WorkerCost, "WorkerCost"},
                {game::CEOSkillType::TruckCost, "TruckCost"}, {game::CEOSkillType::Profits, "Profits"},
                {game::CEOSkillType::ChestProfit, "ChestProfit"})
