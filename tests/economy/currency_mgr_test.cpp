/*
 * Checks how CurrencyMgr changes, saves and announces gold, diamonds and parts. A change goes into
 * the balance, is rounded to a whole number, written to LocalSave and sent out as a message; coin
 * changes also send a mission report afterwards. The tests listen through registered message
 * handlers and compare the balance, the saved text and the message arguments. Init takes the other
 * direction and reads the balances back from the save.
 */
#include "economy/currency_mgr.h"

#include <gtest/gtest.h>

#include "economy_fixture.h"
#include "meta/mission_type.h"

namespace game {
namespace {

// Both handlers write into one list, since separate recorders could not show which message came
// first.
struct OrderLog {
    std::vector<std::string> seen;
    void OnGold(const MsgArgs&) { seen.push_back("GoldChange"); }
    void OnMission(const MsgArgs&) { seen.push_back("MissionValueAdd"); }
};

class CurrencyTest : public EconomyTest {};

// Halves go to the even neighbour: 10 + 0.5 stays 10, while 11 + 0.5 becomes 12. Missions still
// get the unrounded 0.5. Spending -5 raises gold from 20 to 25 but is reported as a positive 5.
TEST_F(CurrencyTest, AddAndMinusCoinRoundHalvesToEvenAndReportToMissions) {
    struct Case {
        double start;
        bool add;
        double value;
        double expectGold;
        MissionType mission;
        double reported;
    };
    const Case cases[] = {
        {10, true, 0.5, 10, MissionType::Earn, 0.5},
        {11, true, 0.5, 12, MissionType::Earn, 0.5},
        {20, false, -5, 25, MissionType::Spend, 5},
        {20, false, 7, 13, MissionType::Spend, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CurrencyMgr::Instance().SetGold(c.start);
        // Created after SetGold and dropped at the end of each round, so the single message
        // counted belongs to this case.
        MsgRecorder missions(SendType::MissionValueAdd);
        if (c.add)
            CurrencyMgr::Instance().AddCoin(c.value);
        else
            CurrencyMgr::Instance().MinusCoin(c.value);
        EXPECT_EQ(CurrencyMgr::Instance().Gold(), c.expectGold);
        EXPECT_EQ(LocalSave::GetString("Gold", ""), LocalSave::EncodeDouble(c.expectGold));
        ASSERT_EQ(missions.received.size(), 1u);
        EXPECT_EQ(missions.received[0].Get<MissionType>(0), c.mission);
        EXPECT_DOUBLE_EQ(missions.received[0].Get<double>(1), c.reported);
        EXPECT_EQ(missions.received[0].Get<int>(2), 0);
    }
}

TEST_F(CurrencyTest, GoldChangeCarriesTheRequestedChangeAndComesBeforeTheMissionReport) {
    CurrencyMgr::Instance().SetGold(100);
    OrderLog order;
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of(&order, &OrderLog::OnGold));
    Send::RegisterMsg(SendType::MissionValueAdd, BroadcastCallBack::Of(&order, &OrderLog::OnMission));
    MsgRecorder gold(SendType::GoldChange);
    CurrencyMgr::Instance().AddCoin(2.4);
    EXPECT_EQ(order.seen, (std::vector<std::string>{"GoldChange", "MissionValueAdd"}));
    // The message carries 2.4 although the balance only moves by 2, from 100 to 102. A listener
    // that adds up the changes would therefore drift from the balance in argument 1.
    EXPECT_NEAR(gold.received[0].Get<double>(0), 2.4, 1e-9);  // before rounding
    EXPECT_DOUBLE_EQ(gold.received[0].Get<double>(1), 102);
    // The order object is local, so its handlers must be removed before it goes out of scope. A
    // later message would otherwise reach a dead object.
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack::Of(&order, &OrderLog::OnGold));
    Send::UnregisterMsg(SendType::MissionValueAdd, BroadcastCallBack::Of(&order, &OrderLog::OnMission));
}

// The same rounding to even applies, so 2.5 gives 2 and 3.5 gives 4. Only coins count towards
// missions.
TEST_F(CurrencyTest, DiamondsAndPartsRoundSaveAndAnnounceWithoutMissionReports) {
    MsgRecorder diamonds(SendType::DiamondChange);
    MsgRecorder parts(SendType::PartChange);
    MsgRecorder missions(SendType::MissionValueAdd);
    CurrencyMgr::Instance().AddDiamond(2.5);
    CurrencyMgr::Instance().AddPart(3.5);
    EXPECT_EQ(CurrencyMgr::Instance().Diamond(), 2);
    EXPECT_EQ(CurrencyMgr::Instance().Part(), 4);
    EXPECT_EQ(LocalSave::GetString("Diamond", ""), "2");
    EXPECT_EQ(LocalSave::GetString("Part", ""), "4");
    EXPECT_EQ(diamonds.received.size(), 1u);
    EXPECT_EQ(parts.received.size(), 1u);
    EXPECT_TRUE(missions.received.empty());
}

TEST_F(CurrencyTest, InitReadsTheSavedTextAndAnUnreadableValueIsZeroWithAnError) {
    // The save is written before Init, which is the step that reads it.
    LocalSave::SetString("Gold", "1234567");
    LocalSave::SetString("Diamond", "oops");
    CurrencyMgr::Instance().Init();
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 1234567);
    EXPECT_EQ(CurrencyMgr::Instance().Diamond(), 0);
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "oops Error:"));
}

}  // namespace
}  // namespace game
