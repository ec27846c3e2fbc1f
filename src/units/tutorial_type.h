// The tutorial steps in order; 19 or more means the tutorial is over.
#pragma once

#include "core/framework/enum_names.h"

namespace game {
// TutorialMgr writes these numbers to the save, so inserting or reordering steps would move a
// returning player to a different one. Steps advance by adding 1, which needs values without gaps,
// and TutorialMgr::kStepCount must stay one above the last. The int base lets the type hold 19 and
// more, which have no name here.
enum class TutorialType : int {
    UpgradeSandTruck = 0,
    CameraFollw = 1,
    ClickMission = 2,
    ClickExPart = 3,
    ClickHouse = 4,
    UnlockExCar = 5,
    UpgradeExCar = 6,
    ClickBack = 7,
    ClickHouse2 = 8,
    RepairExCar = 9,
    ClickBack2 = 10,
    ClickGrassTruck = 11,
    ClickResearch = 12,
    ClickGrassWorker = 13,
    ClickHouse3 = 14,
    UnlockExRobot = 15,
    ClickBack3 = 16,
    ClickBrickTruck = 17,
    // NextTutorial on this step stores 19, and InTutorial() turns false.
    ClickBuildWorker = 18,
};
}

// The list is separate from the enum, so a new step needs its entry here too.
ISLE_ENUM_NAMES(game::TutorialType, {game::TutorialType::UpgradeSandTruck, "UpgradeSandTruck"},
                {game::TutorialType::CameraFollw, "CameraFollw"}, {game::TutorialType::ClickMission, "ClickMission"},
                {game::TutorialType::ClickExPart, "ClickExPart"}, {game::TutorialType::ClickHouse, "ClickHouse"},
                {game::TutorialType::UnlockExCar, "UnlockExCar"}, {game::TutorialType::UpgradeExCar, "UpgradeExCar"},
                {game::TutorialType::ClickBack, "ClickBack"}, {game::TutorialType::ClickHouse2, "ClickHouse2"},
                {game::TutorialType::RepairExCar, "RepairExCar"}, {game::TutorialType::ClickBack2, "ClickBack2"},
                {game::TutorialType::ClickGrassTruck, "ClickGrassTruck"},
                {game::TutorialType::ClickResearch, "ClickResearch"},
                {game::TutorialType::ClickGrassWorker, "ClickGrassWorker"},
                {game::TutorialType::ClickHouse3, "ClickHouse3"}, {game::TutorialType::UnlockExRobot, "UnlockExRobot"},
                {game::TutorialType::ClickBack3, "ClickBack3"}, {game::TutorialType::ClickBrickTruck, "ClickBrickTruck"},
                {game::TutorialType::ClickBuildWorker, "ClickBuildWorker"})
