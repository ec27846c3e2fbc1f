#include "economy/money_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "economy_fixture.h"

namespace game {
namespace {

class MoneyTextTest : public EconomyTest {};

// One running memo over amounts that repeat, change and change back, and over
// the other two arguments: every text must be the formatter's own.
TEST_F(MoneyTextTest, GivesTheFormattersTextForEveryAmountInTurn) {
    struct Ask {
        double amount;
        bool getFloat;
        int unitCount;
    };
    const Ask asks[] = {
        {1234.0, false, 3}, {1234.0, false, 3}, {999.0, false, 3},  {1234.0, false, 3}, {1234.0, true, 3},
        {1234.0, true, 5},  {12.5, true, 3},    {12.5, false, 3},   {0.0, false, 3},    {-0.0, false, 3},
        {-0.0, false, 3},   {NAN, false, 3},    {NAN, false, 3},    {INFINITY, false, 3}, {1e300, false, 3},
    };
    MoneyText memo;
    for (const Ask& a : asks)
        EXPECT_EQ(memo.Of(a.amount, a.getFloat, a.unitCount), ToolMgr::ACNum(a.amount, a.getFloat, a.unitCount))
            << a.amount << " " << a.getFloat << " " << a.unitCount;
}

}  // namespace
}  // namespace game
