// Reasons for a rewarded video; the member name is the ad placement.
#pragma once

#include "core/framework/enum_names.h"

namespace game {
// MyAdManager::ShowRewardAD turns the chosen member into text with EnumName and hands that text to
// the ad service, so the numeric value plays no part in the request.
enum class AdType : int {
    None = 0,
    FlyCoin = 1,
    FlySpeedBoost = 2,
    FlyIncomeBoost = 3,
    TipGift = 4,
    FreeUpgrade = 5,
    Helicopter = 6,
    Chest = 7,
    Repair = 8,
    ResearchFreeUpgrade = 9,
};
}

// Changing a string here changes the placement the service is asked for.
ISLE_ENUM_NAMES(game::AdType, {game::AdType::None, "None"}, {game::AdType::FlyCoin, "FlyCoin"},
                {game::AdType::FlySpeedBoost, "FlySpeedBoost"}, {game::AdType::FlyIncomeBoost, "FlyIncomeBoost"},
                {game::AdType::TipGift, "TipGift"}, {game::AdType::FreeUpgrade, "FreeUpgrade"},
                {game::AdType::Helicopter, "Helicopter"}, {game::AdType::Chest, "Chest"},
                {game::AdType::Repair, "Repair"}, {game::AdType::ResearchFreeUpgrade, "ResearchFreeUpgrade"})
