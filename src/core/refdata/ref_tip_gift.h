// A row of the tip-gift table: one gift tip, its kind and text id.
#pragma once

#include <string>

#include "core/refdata/ref_base.h"
#include "meta/tip_gift_type.h"

namespace game {

class RefTipGift : public RefRecord<RefTipGift> {
public:
    static constexpr std::string_view kTypeName = "RefTipGift";
    static constexpr std::string_view kKeyName = "Index";

    int Index = 0;
    ::game::TipGiftType TipGiftType = ::game::TipGiftType::None;
    std::string Desc;

    void LoadByLine(const TableRow& row, int lineNumber) override;
};

}  // namespace game
