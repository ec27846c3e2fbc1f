// The short money text (ToolMgr::ACNum) of the last amount shown. Price tags
// are refreshed on every change of gold while their price stays the same, and
// formatting the number is most of such a refresh.
#pragma once

#include <string>

#include "core/util/tool_mgr.h"
#include "platform/math/same_bits.h"

namespace game {

class MoneyText {
public:
    // ToolMgr::ACNum(amount, getFloat, unitCount); the units table is read at
    // start-up, before any price is shown.
    const std::string& Of(double amount, bool getFloat, int unitCount) {
        // Bit for bit, so -0 and 0 or two NaNs never share a text by accident.
        if (!m_valid || !platform::math::SameBits(amount, m_amount) || getFloat != m_getFloat ||
            unitCount != m_unitCount) {
            m_text = ToolMgr::ACNum(amount, getFloat, unitCount);
            m_amount = amount;
            m_getFloat = getFloat;
            m_unitCount = unitCount;
            m_valid = true;
        }
        return m_text;
    }

private:
    bool m_valid = false;
    double m_amount = 0;
    bool m_getFloat = false;
    int m_unitCount = 0;
    std::string m_text;
};

}  // namespace game
