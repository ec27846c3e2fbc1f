// A row of the shop table: an item, how it is paid (Param = price), its kind
// and what it grants (Value; for a boost, a boost table Index).
#pragma once

#include <string>

#include "core/refdata/ref_base.h"
#include "meta/shop_item_type.h"

namespace game {

class RefShop : public RefRecord<RefShop> {
public:
    static constexpr std::string_view kTypeName = "RefShop";
    static constexpr std::string_view kKeyName = "ItemId";

    int ItemId = 0;
    ::game::UnLockType UnLockType = ::game::UnLockType::None;
    ::game::ItemType ItemType = ::game::ItemType::TimeWarp;
    int Param = 0;
    int Value = 0;
    std::string Desc;
    std::string Icon;

    void LoadByLine(const TableRow& row, int lineNumber) override;
};

}  // namespace game
