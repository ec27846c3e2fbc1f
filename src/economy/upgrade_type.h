// The five build phases of an island and its fifteen upgradeable stats, three
// per phase. Table cells and save keys use the member names (game::EnumName,
// game::ParseEnum); PhaseOf gives the phase whose panel lists a stat.
#pragma once

#include "core/framework/enum_names.h"

namespace game {

enum class UpgradePhase : int { Sand = 0, Grass = 1, SetGrass = 2, Brick = 3, Build = 4 };

enum class UpgradeType : int {
    SandTruckSpeed = 0,
    SandTruckIncome = 1,
    SandTruckNumber = 2,
    GrassTruckSpeed = 3,
    GrassTruckIncome = 4,
    GrassTruckNumber = 5,
    GrassWorkerCapacity = 6,
    GrassWorkerIncome = 7,
    GrassWorkerNumber = 8,
    BrickTruckSpeed = 9,
    BrickTruckIncome = 10,
    BrickTruckNumber = 11,
    BuildWorkerCapacity = 12,
    BuildWorkerIncome = 13,
    BuildWorkerNumber = 14,
};

// Three consecutive stats per phase, in phase order.
constexpr UpgradePhase PhaseOf(UpgradeType type) { return static_cast<UpgradePhase>(static_cast<int>(type) / 3); }

}  // namespace game

ISLE_ENUM_NAMES(game::UpgradePhase, {game::UpgradePhase::Sand, "Sand"}, {game::UpgradePhase::Grass, "Grass"},
                {game::UpgradePhase::SetGrass, "SetGrass"}, {game::UpgradePhase::Brick, "Brick"},
                {game::UpgradePhase::Build, "Build"})
ISLE_ENUM_NAMES(game::UpgradeType, {game::UpgradeType::SandTruckSpeed, "SandTruckSpeed"},
                {game::UpgradeType::SandTruckIncome, "SandTruckIncome"},
                {game::UpgradeType::SandTruckNumber, "SandTruckNumber"},
                {game::UpgradeType::GrassTruckSpeed, "GrassTruckSpeed"},
                {game::UpgradeType::GrassTruckIncome, "GrassTruckIncome"},
                {game::UpgradeType::GrassTruckNumber, "GrassTruckNumber"},
                {game::UpgradeType::GrassWorkerCapacity, "GrassWorkerCapacity"},
                {game::UpgradeType::GrassWorkerIncome, "GrassWorkerIncome"},
                {game::UpgradeType::GrassWorkerNumber, "GrassWorkerNumber"},
                {game::UpgradeType::BrickTruckSpeed, "BrickTruckSpeed"},
                {game::UpgradeType::BrickTruckIncome, "BrickTruckIncome"},
                {game::UpgradeType::BrickTruckNumber, "BrickTruckNumber"},
                {game::UpgradeType::BuildWorkerCapacity, "BuildWorkerCapacity"},
                {game::UpgradeType::BuildWorkerIncome, "BuildWorkerIncome"},
                {game::UpgradeType::BuildWorkerNumber, "BuildWorkerNumber"})
