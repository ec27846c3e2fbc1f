// A row of the per-level table: for level Lv, one value per upgrade type, in
// the column named after the type. Cells are read as text and parsed as doubles.
#pragma once

#include "core/refdata/ref_base.h"
#include "economy/upgrade_type.h"

namespace game {

class RefUpgradeLvCost : public RefRecord<RefUpgradeLvCost> {
public:
    static constexpr std::string_view kTypeName = "RefUpgradeLvCost";
    static constexpr std::string_view kKeyName = "Lv";

    int Lv = 0;
    double SandTruckSpeed = 0, SandTruckIncome = 0, SandTruckNumber = 0;
    double GrassTruckSpeed = 0, GrassTruckIncome = 0, GrassTruckNumber = 0;
    double GrassWorkerCapacity = 0, GrassWorkerIncome = 0, GrassWorkerNumber = 0;
    double BrickTruckSpeed = 0, BrickTruckIncome = 0, BrickTruckNumber = 0;
    double BuildWorkerCapacity = 0, BuildWorkerIncome = 0, BuildWorkerNumber = 0;

    // The value of the column named after `type`.
    double Value(UpgradeType type) const;

    void LoadByLine(const TableRow& row, int lineNumber) override;
};

}  // namespace game
