/*
 * Holds the level of one upgrade on one island and derives its price, its effect and its income
 * from that level. The constructor picks the constants for the type, loads and clamps the level,
 * and then works out Cost. TryUpgrade is the paid way up: it checks funds and level, takes the
 * gold and calls Upgrade, which saves the new level, renews Cost and tells the rest of the game.
 * Prices and incomes also grow by a factor of islandMul with each island.
 */
#include "economy/upgrade_info.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/bus/send.h"
#include "core/save/local_save.h"
#include "economy/currency_mgr.h"
#include "economy/island_mgr.h"
#include "meta/ceo_mgr.h"
#include "meta/mission_type.h"
#include "meta/my_ad_manager.h"
#include "platform/log.h"
#include "ui/framework/window_mgr.h"
#include "units/tutorial_mgr.h"

namespace game {
namespace {

struct TypeConstants {
    float grindRate;
    double baseCost;
};

// grindRate sets how fast price and income climb with the level, and baseCost scales the price. A
// value outside the cases gets the constants of SandTruckSpeed.
TypeConstants ConstantsOf(UpgradeType type) {
    switch (type) {
        case UpgradeType::SandTruckSpeed:
        case UpgradeType::SandTruckIncome: return {0.4f, 10};
        case UpgradeType::SandTruckNumber: return {0.8f, 10};
        case UpgradeType::GrassTruckSpeed:
        case UpgradeType::GrassTruckIncome: return {0.4f, 1000000};
        case UpgradeType::GrassTruckNumber: return {1.6f, 1000000};
        case UpgradeType::GrassWorkerCapacity:
        case UpgradeType::GrassWorkerIncome: return {0.4f, 1e8};
        case UpgradeType::GrassWorkerNumber: return {0.8f, 1e8};
        case UpgradeType::BrickTruckSpeed:
        case UpgradeType::BrickTruckIncome: return {0.4f, 1e11};
        case UpgradeType::BrickTruckNumber: return {1.6f, 1e11};
        case UpgradeType::BuildWorkerCapacity:
        case UpgradeType::BuildWorkerIncome: return {0.45f, 1e14};
        case UpgradeType::BuildWorkerNumber: return {0.9f, 1e14};
    }
    return {0.4f, 10};
}

// Chooses between the truck and the worker cost skill in GetCost. The ranges rest on the numeric
// values of UpgradeType, so renumbering that enum means changing them too.
bool IsTruckStat(UpgradeType type) {
    const int t = static_cast<int>(type);
    return (t >= 0 && t <= 5) || (t >= 9 && t <= 11);
}

// The income base A of each income type (10^k x (A x L) + A).
int64_t IncomeBase(UpgradeType type) {
    switch (type) {
        case UpgradeType::SandTruckIncome: return 20;
        case UpgradeType::GrassTruckIncome: return 500000;
        case UpgradeType::GrassWorkerIncome: return 5000000;
        case UpgradeType::BrickTruckIncome: return 10000000000LL;
        case UpgradeType::BuildWorkerIncome: return 4000000000000LL;
        default: return 0;
    }
}

MissionType NumberMission(UpgradeType type) {
    switch (type) {
        case UpgradeType::SandTruckNumber: return MissionType::UpgradeSandTruck;
        case UpgradeType::GrassTruckNumber: return MissionType::UpgradeGrassTruck;
        case UpgradeType::GrassWorkerNumber: return MissionType::UpgradeGrassWorker;
        case UpgradeType::BrickTruckNumber: return MissionType::UpgradeBrickTruck;
        case UpgradeType::BuildWorkerNumber: return MissionType::UpgradeBuildWorker;
        default: return MissionType::Null;
    }
}

}  // namespace

// These types start with no units at level 0, so GetCost makes their first one free.
bool UpgradeInfo::IsLv0Free(UpgradeType type) {
    switch (type) {
        case UpgradeType::SandTruckNumber:
        case UpgradeType::BrickTruckNumber:
        case UpgradeType::GrassTruckNumber:
        case UpgradeType::GrassWorkerNumber:
        case UpgradeType::BuildWorkerNumber: return true;
        default: return false;
    }
}

// The 0 that IncomeBase gives to other types serves as the test, so an income type must have a
// base other than 0.
bool UpgradeInfo::IsIncomeType(UpgradeType type) { return IncomeBase(type) != 0; }

// Keeps a pointer to `row`, which must outlive this object.
UpgradeInfo::UpgradeInfo(int islandID, const RefUpgrade& row) : type(row.UpgradeType), data(&row), IslandID(islandID) {
    const TypeConstants c = ConstantsOf(type);
    GrindRate = c.grindRate;
    baseCost = c.baseCost;
    maxLevel = row.MaxLevel;
    // True for islands 2 and 5, as (2 - 1) % 3 and (5 - 1) % 3 are both 1. It has to precede the
    // level check, which clamps to maxLevel: a saved 18 becomes 15 there.
    if (type == UpgradeType::SandTruckNumber && (IslandID - 1) % 3 == 1) maxLevel = 15;
    m_level = LocalSave::GetInt(SaveKey(), 0);
    if (m_level < 0 || m_level > maxLevel) {
        const int level = std::clamp(m_level, 0, maxLevel);
        platform::Log::Error(fmt::format("Saved {} level {} is outside 0..{}; using {}", SaveKey(), m_level, maxLevel, level));
        SetLevel(level);
    }
    // The row is that of the next level to buy, hence m_level + 1; Upgrade and Reset keep to the
    // same rule.
    refUpgradeLvCost = RefUpgradeLvCost::GetRef(m_level + 1);
    Cost = GetCost();
}

std::string UpgradeInfo::SaveKey() const { return fmt::format("Island_{}_{}", IslandID, EnumName(type)); }

void UpgradeInfo::SetLevel(int level) {
    m_level = level;
    LocalSave::SetInt(SaveKey(), level);
}

// The price of going from m_level to the next level. Callers store it in Cost, which therefore
// keeps the CEO addition of the moment it was worked out.
double UpgradeInfo::GetCost() const {
    if (IsLv0Free(type) && m_level == 0) return 0;
    const float e = GrindRate * (baseMul * static_cast<float>(m_level + 1));
    const float e2 = e + e;
    // The whole part of e2 is the exponent and its fraction a linear factor from 1 up to 2. With
    // baseCost 10 and e2 = 2.5 the price so far is 10 x basePow^2 x 1.5.
    const double p = std::pow(static_cast<double>(basePow), static_cast<double>(static_cast<int>(e2)));
    double c = baseCost * p * static_cast<double>(std::fmod(e2, 1.0f) + 1.0f);
    const float a = IsTruckStat(type) ? CEOMgr::Instance().GetTypeAddition(CEOSkillType::TruckCost)
                                      : CEOMgr::Instance().GetTypeAddition(CEOSkillType::WorkerCost);
    // The addition is a share of the price: -0.1 would leave 90 percent of it.
    c = c * static_cast<double>(1.0f + a);
    return c * std::pow(islandMul, IslandID - 1);
}

// The income before the island factor. The exponent drops fractions twice, first in the cast and
// then in the integer division. For SandTruckIncome at level 8, 0.4 x 9 = 3.6 becomes 3, then 3 /
// 2 = 1, giving 10 x (20 x 8) + 20 = 1620.
float UpgradeInfo::IncomeValue(int level) const {
    const int64_t base = IncomeBase(type);
    const int k = static_cast<int>(GrindRate * static_cast<float>(level + 1)) / 2;
    const float power = std::pow(10.0f, static_cast<float>(k));
    return power * static_cast<float>(base * level) + static_cast<float>(base);
}

// Speeds start at 20, which the trip time divides by 20 to get a factor of 1. Numbers start at 0
// and capacities at 1, so a first worker can already carry something. Income types give their
// value without the island factor, which only GetIncomeAt applies.
float UpgradeInfo::GetProfitAt(int lv) const {
    const float level = static_cast<float>(lv);
    switch (type) {
        case UpgradeType::SandTruckSpeed:
        case UpgradeType::GrassTruckSpeed:
        case UpgradeType::BrickTruckSpeed: return level + 20;
        case UpgradeType::SandTruckNumber:
        case UpgradeType::GrassTruckNumber:
        case UpgradeType::GrassWorkerNumber:
        case UpgradeType::BrickTruckNumber:
        case UpgradeType::BuildWorkerNumber: return level;
        case UpgradeType::GrassWorkerCapacity:
        case UpgradeType::BuildWorkerCapacity: return level + 1;
        default: return IncomeValue(lv);
    }
}

double UpgradeInfo::GetIncomeAt(int level) const {
    if (!IsIncomeType(type)) return 0;
    return static_cast<double>(IncomeValue(level)) * std::pow(islandMul, IslandID - 1);
}

bool UpgradeInfo::CanUpgrade() const { return CurrencyMgr::Instance().Gold() >= Cost && m_level < maxLevel; }

void UpgradeInfo::TryUpgrade() {
    if (!CanUpgrade()) return;
    // Paid before Upgrade, which replaces Cost with the price of the following level.
    CurrencyMgr::Instance().MinusCoin(Cost);
    Upgrade();
    MyAdManager::ShowInterstitialAD();
}

// Takes no gold and checks neither funds nor maxLevel; TryUpgrade does that beforehand.
void UpgradeInfo::Upgrade() {
    SetLevel(m_level + 1);
    refUpgradeLvCost = RefUpgradeLvCost::GetRef(m_level + 1);
    Cost = GetCost();
    if (type == UpgradeType::SandTruckNumber) TutorialMgr::Instance().NextTutorial(TutorialType::UpgradeSandTruck);
    // Set once the sand truck number reaches level 5; the check of the saved value avoids writing
    // it again at each further level.
    if (type == UpgradeType::SandTruckNumber && LocalSave::GetInt("ShowNotAds", 0) != 1 && m_level >= 5)
        LocalSave::SetInt("ShowNotAds", 1);
    // Sent after the level and Cost are renewed, so that handlers, such as the income refresh in
    // IslandMgr, work with the new values.
    Send::SendMsg(SendType::UpgradeInfoChange, {MsgArgs::Of(type)});
    // Tests for exactly level 3 in the first world, so later levels do not open the window again.
    if (m_level == 3 && type == UpgradeType::SandTruckNumber && IslandMgr::Instance().CurIslandID() == 1 &&
        IslandMgr::Instance().ResetNumber() == 0)
        WindowMgr::Instance().OpenWindow("RateWindow");
    // Missions receive the level reached, not the step: going from 4 to 5 sends 5.
    if (IsNumberType(type))
        Send::SendMsg(SendType::MissionValueAdd,
                      {MsgArgs::Of(NumberMission(type)), static_cast<double>(m_level), IslandID});
}

// Sends no message, so the income sum in IslandMgr still reflects the old level until its next
// refresh.
void UpgradeInfo::Reset() {
    SetLevel(0);
    refUpgradeLvCost = RefUpgradeLvCost::GetRef(1);
    Cost = GetCost();
}

}  // namespace game
