// A row of the boost table: one boost item of the backpack, the timer class it
// feeds, its multiple and the seconds one use runs.
#pragma once

#include <string>

#include "core/refdata/ref_base.h"
#include "meta/boost_type.h"

namespace game {

class RefBoost : public RefRecord<RefBoost> {
public:
    static constexpr std::string_view kTypeName = "RefBoost";
    static constexpr std::string_view kKeyName = "Index";

    int Index = 0;
    ::game::BoostType BoostType = ::game::BoostType::Boost_x2;
    float Multiple = 0.f;
    int Time = 0;
    std::string IconStr;

    void LoadByLine(const TableRow& row, int lineNumber) override;
};

}  // namespace game
