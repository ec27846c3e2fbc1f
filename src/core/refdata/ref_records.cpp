// LoadByLine of every record type: the base first, then each column in table order.
#include "core/refdata/ref_boost.h"
#include "core/refdata/ref_ceo.h"
#include "core/refdata/ref_ceo_skill.h"
#include "core/refdata/ref_language.h"
#include "core/refdata/ref_mission.h"
#include "core/refdata/ref_research.h"
#include "core/refdata/ref_shop.h"
#include "core/refdata/ref_sign.h"
#include "core/refdata/ref_task.h"
#include "core/refdata/ref_tip_gift.h"
#include "core/refdata/ref_units.h"
#include "core/refdata/ref_upgrade.h"
#include "core/refdata/ref_upgrade_lv_cost.h"

namespace game {

// The base call comes first in each LoadByLine here because the getters read through the lineValue
// it sets; without it they would read the previous row or none. Columns are found by name, so the
// order of the reads affects only the order of the reported problems.
void RefUnits::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    UnitsID = GetInt("UnitsID");
    Part = GetString("Part");
}

void RefUpgrade::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    Id = GetInt("Id");
    // The type is written with its namespace because the field of the same name hides it inside
    // the class. An empty cell gives the enum value 0 without a message, an unknown name gives 0
    // with an error, and either way the field's initial value is overwritten.
    UpgradeType = GetEnum<::game::UpgradeType>("UpgradeType");
    UpgradePhase = GetEnum<::game::UpgradePhase>("UpgradePhase");
    Name = GetString("Name");
    MaxLevel = GetInt("MaxLevel");
    CostMul = GetFloat("CostMul");
    IconName = GetString("IconName");
}

// One row holds the values of all upgrade types for a single level, one column per type. An empty
// cell becomes 0.0, just like a cell that holds 0, so the two can't be told apart later.
void RefUpgradeLvCost::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    Lv = GetInt("Lv");
    SandTruckSpeed = GetDouble("SandTruckSpeed");
    SandTruckIncome = GetDouble("SandTruckIncome");
    SandTruckNumber = GetDouble("SandTruckNumber");
    GrassTruckSpeed = GetDouble("GrassTruckSpeed");
    GrassTruckIncome = GetDouble("GrassTruckIncome");
    GrassTruckNumber = GetDouble("GrassTruckNumber");
    GrassWorkerCapacity = GetDouble("GrassWorkerCapacity");
    GrassWorkerIncome = GetDouble("GrassWorkerIncome");
    GrassWorkerNumber = GetDouble("GrassWorkerNumber");
    BrickTruckSpeed = GetDouble("BrickTruckSpeed");
    BrickTruckIncome = GetDouble("BrickTruckIncome");
    BrickTruckNumber = GetDouble("BrickTruckNumber");
    BuildWorkerCapacity = GetDouble("BuildWorkerCapacity");
    BuildWorkerIncome = GetDouble("BuildWorkerIncome");
    BuildWorkerNumber = GetDouble("BuildWorkerNumber");
}

// Picks the column that belongs to an upgrade type: on the row with Lv 5, SandTruckIncome returns
// that row's SandTruckIncome cell. A new upgrade type needs a field, a read in LoadByLine and a
// case here.
double RefUpgradeLvCost::Value(UpgradeType type) const {
    switch (type) {
        case UpgradeType::SandTruckSpeed: return SandTruckSpeed;
        case UpgradeType::SandTruckIncome: return SandTruckIncome;
        case UpgradeType::SandTruckNumber: return SandTruckNumber;
        case UpgradeType::GrassTruckSpeed: return GrassTruckSpeed;
        case UpgradeType::GrassTruckIncome: return GrassTruckIncome;
        case UpgradeType::GrassTruckNumber: return GrassTruckNumber;
        case UpgradeType::GrassWorkerCapacity: return GrassWorkerCapacity;
        case UpgradeType::GrassWorkerIncome: return GrassWorkerIncome;
        case UpgradeType::GrassWorkerNumber: return GrassWorkerNumber;
        case UpgradeType::BrickTruckSpeed: return BrickTruckSpeed;
        case UpgradeType::BrickTruckIncome: return BrickTruckIncome;
        case UpgradeType::BrickTruckNumber: return BrickTruckNumber;
        case UpgradeType::BuildWorkerCapacity: return BuildWorkerCapacity;
        case UpgradeType::BuildWorkerIncome: return BuildWorkerIncome;
        case UpgradeType::BuildWorkerNumber: return BuildWorkerNumber;
    }
    // Reached when the type matches no case, so such a type yields zero and no message.
    return 0.0;
}

void RefBoost::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    Index = GetInt("Index");
    BoostType = GetEnum<::game::BoostType>("BoostType");
    Multiple = GetFloat("Multiple");
    Time = GetInt("Time");
    IconStr = GetString("IconStr");
}

void RefCEO::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    Index = GetInt("Index");
    Name = GetString("Name");
    // Kept as the raw cell text; the list is not split or checked while loading.
    Skills = GetString("Skills");
    Probability = GetInt("Probability");
    Cost = GetInt("Cost");
    Icon = GetString("Icon");
    Desc = GetString("Desc");
    BuildingID = GetInt("BuildingID");
    BuildingName = GetString("BuildingName");
}

void RefCEOSkill::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    Index = GetInt("Index");
    CEOSkillType = GetEnum<::game::CEOSkillType>("CEOSkillType");
    Desc = GetString("Desc");
    Add = GetFloat("Add");
}

// The three enum columns are parsed independently, so a bad name in one sets just that field to 0
// and the rest of the row is still read.
void RefMission::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    MissionId = GetInt("MissionId");
    MissionType = GetEnum<::game::MissionType>("MissionType");
    MissionMethod = GetEnum<::game::MissionMethod>("MissionMethod");
    FactorId = GetInt("FactorId");
    Condition = GetInt("Condition");
    Desc = GetString("Desc");
    RewardType = GetEnum<::game::RewardType>("RewardType");
    RewardValue = GetInt("RewardValue");
}

void RefResearch::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    Index = GetInt("Index");
    WorldID = GetInt("WorldID");
    // The column and field are called UpgradeType but hold a ResearchType, so the cell must name a
    // value of that enum.
    UpgradeType = GetEnum<ResearchType>("UpgradeType");
    Name = GetString("Name");
    Icon = GetString("Icon");
    Desc = GetString("Desc");
    BaseCost = GetInt("BaseCost");
    Profit = GetFloat("Profit");
    ProfitType = GetEnum<::game::ProfitType>("ProfitType");
    Max = GetInt("Max");
    GrindRate = GetFloat("GrindRate");
}

void RefShop::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    ItemId = GetInt("ItemId");
    UnLockType = GetEnum<::game::UnLockType>("UnLockType");
    ItemType = GetEnum<::game::ItemType>("ItemType");
    Param = GetInt("Param");
    Value = GetInt("Value");
    Desc = GetString("Desc");
    Icon = GetString("Icon");
}

void RefTipGift::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    Index = GetInt("Index");
    TipGiftType = GetEnum<::game::TipGiftType>("TipGiftType");
    Desc = GetString("Desc");
}

// Every column is copied as text, with backslash-n pairs still in place; GetValueByColumn converts
// them on reading. A language column absent from the table is reported again for each row and
// leaves its field empty.
void RefLanguage::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    Key = GetString("Key");
    CN = GetString("CN");
    DE = GetString("DE");
    ES = GetString("ES");
    FR = GetString("FR");
    ID = GetString("ID");
    IT = GetString("IT");
    JA = GetString("JA");
    KO = GetString("KO");
    PT = GetString("PT");
    RU = GetString("RU");
    TH = GetString("TH");
    TR = GetString("TR");
    VI = GetString("VI");
    ZH_TW = GetString("ZH_TW");
}

// Matches the name exactly, including case, so "cn" gives null. The pointer refers to a field of
// this record and lasts only as long as the record. A new language needs a field, a read in
// LoadByLine and a branch here.
const std::string* RefLanguage::Column(std::string_view column) const {
    if (column == "Key") return &Key;
    if (column == "CN") return &CN;
    if (column == "DE") return &DE;
    if (column == "ES") return &ES;
    if (column == "FR") return &FR;
    if (column == "ID") return &ID;
    if (column == "IT") return &IT;
    if (column == "JA") return &JA;
    if (column == "KO") return &KO;
    if (column == "PT") return &PT;
    if (column == "RU") return &RU;
    if (column == "TH") return &TH;
    if (column == "TR") return &TR;
    if (column == "VI") return &VI;
    if (column == "ZH_TW") return &ZH_TW;
    return nullptr;
}

// Looks up the row, picks the column and copies the text while converting line breaks. A key
// returned for want of a row or of cell text comes back exactly as passed, without conversion.
std::string RefLanguage::GetValueByColumn(std::string_view key, std::string_view column) {
    if (key.empty()) return {};
    // Goes to the store directly rather than through GetRef, so an unknown key logs nothing; the
    // store's index compares a string_view without first building a string.
    const RefLanguage* row = cacheMap.Find(key);
    if (!row) return std::string(key);
    const std::string* cell = row->Column(column);
    // An unknown column name falls back to the row's Key text, which still passes through the
    // conversion below.
    if (!cell) cell = &row->Key;
    std::string text;
    // The result can't be longer than the cell, since each pair shrinks to one character, so one
    // allocation is enough.
    text.reserve(cell->size());
    for (size_t i = 0; i < cell->size(); ++i) {
        // Only a backslash directly followed by n is converted: the four characters A, backslash,
        // n, B become A, line break, B. A backslash at the end or before another letter is copied
        // unchanged.
        if ((*cell)[i] == '\\' && i + 1 < cell->size() && (*cell)[i + 1] == 'n') {
            text.push_back('\n');
            // Steps over the n, which would otherwise be copied as a letter after the line break.
            ++i;
        } else {
            text.push_back((*cell)[i]);
        }
    }
    // Empty here means the chosen cell was empty, for instance a text not yet translated, so the
    // caller gets the key to show.
    return text.empty() ? std::string(key) : text;
}

void RefSign::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    Day = GetInt("Day");
    RewardType = GetEnum<::game::RewardType>("RewardType");
    RewardNum = GetInt("RewardNum");
}

// Condition is read as an int, so an empty or unparsable cell leaves a condition of 0.
void RefTask::LoadByLine(const TableRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    TaskId = GetInt("TaskId");
    TaskType = GetEnum<::game::TaskType>("TaskType");
    Condition = GetInt("Condition");
}

}  // namespace game
