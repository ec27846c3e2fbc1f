// Research families (common research is paid with cash, epic with diamonds)
// and the game values a research level modifies. Table cells use member names.
#pragma once

#include "core/framework/enum_names.h"

namespace game {

enum class ResearchType : int { Common = 0, Epic = 1 };

enum class ProfitType : int {
    TruckSpeed = 0,
    WorkerSpeed = 1,
    HelicopterSpeed = 2,
    SPTruckSpeed = 3,
    RobotSpeed = 4,
    Profit = 5,
    GoldProduct = 6,
    BoostTime = 7,
    ResearchCost = 8,
    IncomeTime = 9,
    FreeCash = 10,
};

}  // namespace game

ISLE_ENUM_NAMES(game::ResearchType, {game::ResearchType::Common, "Common"}, {game::ResearchType::Epic, "Epic"})
ISLE_ENUM_NAMES(game::ProfitType, {game::ProfitType::TruckSpeed, "TruckSpeed"},
                {game::ProfitType::WorkerSpeed, "WorkerSpeed"},
                {game::ProfitType::HelicopterSpeed, "HelicopterSpeed"},
                {game::ProfitType::SPTruckSpeed, "SPTruckSpeed"}, {game::ProfitType::RobotSpeed, "RobotSpeed"},
                {game::ProfitType::Profit, "Profit"}, {game::ProfitType::GoldProduct, "GoldProduct"},
                {game::ProfitType::BoostTime, "BoostTime"}, {game::ProfitType::ResearchCost, "ResearchCost"},
                {game::ProfitType::IncomeTime, "IncomeTime"}, {game::ProfitType::FreeCash, "FreeCash"})
