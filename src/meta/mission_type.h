// What a mission counts (the value travels in MissionValueAdd messages and is
// stored), and the mission method column of the mission table.
#pragma once

#include "core/framework/enum_names.h"

namespace game {

enum class MissionType : int {
    Null = 0,
    UpgradeSandTruck = 1,
    UpgradeGrassTruck = 2,
    UpgradeGrassWorker = 3,
    UpgradeBrickTruck = 4,
    UpgradeBuildWorker = 5,
    BuildProgress = 6,
    PlayTime = 100,
    Earn = 200,
    Spend = 300,
};

enum class MissionMethod : int { Global = 0, Single = 1 };

}  // namespace game

ISLE_ENUM_NAMES(game::MissionType, {game::MissionType::Null, "Null"},
                {game::MissionType::UpgradeSandTruck, "UpgradeSandTruck"},
                {game::MissionType::UpgradeGrassTruck, "UpgradeGrassTruck"},
                {game::MissionType::UpgradeGrassWorker, "UpgradeGrassWorker"},
                {game::MissionType::UpgradeBrickTruck, "UpgradeBrickTruck"},
                {game::MissionType::UpgradeBuildWorker, "UpgradeBuildWorker"},
                {game::MissionType::BuildProgress, "BuildProgress"}, {game::MissionType::PlayTime, "PlayTime"},
                {game::MissionType::Earn, "Earn"}, {game::MissionType::Spend, "Spend"})
ISLE_ENUM_NAMES(game::MissionMethod, {game::MissionMethod::Global, "Global"},
                {game::MissionMethod::Single, "Single"})
