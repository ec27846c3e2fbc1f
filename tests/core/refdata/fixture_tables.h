// A small, consistent set of the eleven game tables for loader and data-check
// tests. Tests edit one table's text and write the set to a temp data dir.
#pragma once

#include <map>
#include <string>

#include "platform/assets/temp_dir.h"

namespace testing_support {

using Tables = std::map<std::string, std::string>;  // table name -> file text

// Each text holds a title line, a header line and then tab-separated rows. The tables refer to one
// another, so a change in one may need a change in others. Tests also search for exact pieces of
// these texts and expect fixed line numbers, so rows should not be reordered or reworded without
// checking them.
inline Tables CleanTables() {
    Tables t;
    t["units"] = "unit suffixes\nUnitsID\tPart\n0\tK\n1\tM\n2\tB\n";

    std::string upgrade = "upgrades\nId\tUpgradeType\tUpgradePhase\tName\tMaxLevel\tCostMul\tIconName\n";
    // Listed in groups of three, in the same order as the phases below, because the loop derives
    // the phase from the position.
    const char* types[] = {"SandTruckSpeed",      "SandTruckIncome",   "SandTruckNumber",   "GrassTruckSpeed",
                           "GrassTruckIncome",    "GrassTruckNumber",  "GrassWorkerCapacity", "GrassWorkerIncome",
                           "GrassWorkerNumber",   "BrickTruckSpeed",   "BrickTruckIncome",  "BrickTruckNumber",
                           "BuildWorkerCapacity", "BuildWorkerIncome", "BuildWorkerNumber"};
    const char* phases[] = {"Sand", "Grass", "SetGrass", "Brick", "Build"};
    const char* kinds[] = {"Speed", "Income", "Number"};
    // For i = 5 this writes Id 6, GrassTruckNumber, phase 5 / 3 = 1 (Grass) and name 5 % 3 = 2
    // (Number). Only i = 2 gets MaxLevel 4, which makes it the row that decides how many cost
    // levels are needed.
    for (int i = 0; i < 15; ++i)
        upgrade += std::to_string(i + 1) + "\t" + types[i] + "\t" + phases[i / 3] + "\t" + kinds[i % 3] + "\t" +
                   (i == 2 ? "4" : "3") + "\t1\ticon" + std::to_string(i) + "\n";
    t["upgrade"] = upgrade;

    std::string cost = "level values\nLv";
    for (const char* type : types) cost += std::string("\t") + type;
    cost += "\n";
    // Five levels, one more than the highest MaxLevel of 4. The values carry a thousands
    // separator, so clean data also covers reading "1,000" as a number.
    for (int lv = 1; lv <= 5; ++lv) {
        cost += std::to_string(lv);
        for (int i = 0; i < 15; ++i) cost += "\t1,000";
        cost += "\n";
    }
    t["upgradelvcost"] = cost;

    t["tipgift"] = "tips\nIndex\tTipGiftType\tDesc\n1\tCash\tRandom gift\n2\tGoldProduct\tGet a free investment!\n";
    // Index 2 is the target of the Value in the Boost row of the shop table.
    t["boost"] = "boosts\nIndex\tBoostType\tMultiple\tTime\tIconStr\n1\tBoost_x2\t2\t600\tb2\n2\tBoost_x10\t10\t300\tb10\n";
    // The Skills cell is a comma-separated list of Index values from ceoskill, so both skills
    // there must exist.
    t["ceo"] =
        "ceos\nIndex\tName\tSkills\tProbability\tCost\tIcon\tDesc\tBuildingID\tBuildingName\n"
        "1\tAnn\t1,2\t10\t20\tceo1\tAnn runs trucks\t0\t\n"
        "2\tBob\t2\t5\t30\tceo2\tBob runs workers\t0\t\n";
    t["ceoskill"] =
        "skills\nIndex\tCEOSkillType\tDesc\tAdd\n1\tTruckProfit\tTruck profit +{0}%\t0.05\n"
        "2\tWorkerCost\tWorker cost {0}%\t-0.02\n";
    t["mission"] =
        "missions\nMissionId\tMissionType\tMissionMethod\tFactorId\tCondition\tDesc\tRewardType\tRewardValue\n"
        "1\tUpgradeSandTruck\tSingle\t1\t5\tSand trucks {1} on island {0}\tDiamond\t10\n";
    t["research"] =
        "research\nIndex\tWorldID\tUpgradeType\tName\tIcon\tDesc\tBaseCost\tProfit\tProfitType\tMax\tGrindRate\n"
        "1\t0\tCommon\tTruck speed\tr1\tTruck speed +{0}%\t100\t0.1\tTruckSpeed\t10\t1.5\n"
        "2\t1\tEpic\tBoost time\tr2\tBoost time +{0}\t5\t1\tBoostTime\t5\t1.2\n";
    t["shop"] =
        "shop\nItemId\tUnLockType\tItemType\tParam\tValue\tDesc\tIcon\n"
        "1\tDiamond\tTimeWarp\t20\t3600\tTime warp\ttw\n"
        "2\tDiamond\tBoost\t50\t2\tBoost x10\tbx10\n"
        "3\tDiamond\tParts\t30\t10\tParts\tparts\n";

    // The header names all 15 columns, but the rows below stop after CN. Such short rows count as
    // clean.
    std::string lang = "texts\nKey\tCN\tDE\tES\tFR\tID\tIT\tJA\tKO\tPT\tRU\tTH\tTR\tVI\tZH_TW\n";
    // Holds the names and descriptions that the data check looks up for the other tables. A new
    // text there needs its id here, or the clean set stops being clean.
    const char* ids[] = {"Speed", "Income", "Number", "Random gift", "Get a free investment!", "Ann",
                         "Ann runs trucks", "Bob", "Bob runs workers", "Truck profit +{0}%", "Worker cost {0}%",
                         "Sand trucks {1} on island {0}", "Truck speed", "Truck speed +{0}%", "Boost time",
                         "Boost time +{0}", "Time warp", "Boost x10", "Parts"};
    for (const char* id : ids) lang += std::string(id) + "\t中\n";
    t["language"] = lang;
    return t;
}

// Writes only the tables in the map and deletes nothing, so a caller that reuses a directory has
// to clear it first.
inline void WriteTables(const TempDir& dir, const Tables& tables) {
    for (const auto& [name, text] : tables) dir.Write("refdata/" + name + ".tsv", text);
}

}  // namespace testing_support
