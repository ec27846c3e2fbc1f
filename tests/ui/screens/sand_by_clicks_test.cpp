// Island 1's Sand phase played only by tapping the bottom panel's cards, as a
// player would: buy whatever a card marks as affordable, wait, repeat, until
// the panel moves on to the grass by itself.
#include <gtest/gtest.h>

#include <iostream>

#include "economy/build_progress.h"
#include "platform/ui/graphic.h"
#include "screens_fixture.h"

namespace game {
namespace {

using screens_testing::ScreensTest;

class SandByClicks : public ScreensTest {};

TEST_F(SandByClicks, TheSandPhaseOfIslandOneIsPlayedThroughThePanelAlone) {
    BuildProgress& sand = Progress(UpgradePhase::Sand);
    ASSERT_FALSE(sand.IsComplete());
    // Starting cash so the test runs in minutes of game time rather than a quarter of an hour.
    CurrencyMgr::Instance().AddCoin(2e5);
    const char* const cards[] = {"Root/win/Content/Card3", "Root/win/Content/Card1", "Root/win/Content/Card2"};
    int purchases = 0;
    float played = 0.f;
    while (!sand.IsComplete() && played < 900.f) {
        // Tap every card whose marker says it can be bought now, trucks first.
        for (int round = 0; round < 40; ++round) {
            // The rating request comes up after a few purchases; a tap outside dismisses it.
            if (WindowMgr::Instance().IsOpen("RateWindow")) {
                Tap({375.f, 1000.f});
                ASSERT_FALSE(WindowMgr::Instance().IsOpen("RateWindow"));
            }
            bool bought = false;
            for (const char* card : cards) {
                if (panel->phase != UpgradePhase::Sand || !Shown(std::string(card) + "/Img_tip")) continue;
                const auto before = CardTypes();
                const int levels = Upgrade(UpgradeType::SandTruckNumber).Level() +
                                   Upgrade(UpgradeType::SandTruckSpeed).Level() +
                                   Upgrade(UpgradeType::SandTruckIncome).Level();
                Click("MainWindow", card);
                const int after = Upgrade(UpgradeType::SandTruckNumber).Level() +
                                  Upgrade(UpgradeType::SandTruckSpeed).Level() +
                                  Upgrade(UpgradeType::SandTruckIncome).Level();
                if (WindowMgr::Instance().IsOpen("RateWindow")) break;  // it came up with this purchase
                ASSERT_EQ(after, levels + 1) << "a marked card did not sell a level: " << card;
                ASSERT_EQ(CardTypes(), before);
                ++purchases;
                bought = true;
            }
            if (!bought) break;
        }
        RunSeconds(5.f);
        played += 5.f;
    }
    ASSERT_TRUE(sand.IsComplete()) << sand.CompleteNumber() << " points after " << played << " s";
    EXPECT_GT(purchases, 3);
    std::cout << "sand by clicks: " << played << " s of play, " << purchases << " purchases, "
              << Upgrade(UpgradeType::SandTruckNumber).Level() << " trucks\n";
    EXPECT_GE(Upgrade(UpgradeType::SandTruckNumber).Level(), 5) << "the cash buys a fleet";

    // The panel moved on by itself: Sand's tab is gone and the grass cards show.
    EXPECT_EQ(panel->phase, UpgradePhase::Grass);
    EXPECT_FALSE(Shown("Root/win/head/Tab_Sand"));
    EXPECT_EQ(CardTypes(), (std::vector<UpgradeType>{UpgradeType::GrassTruckSpeed, UpgradeType::GrassTruckIncome,
                                                     UpgradeType::GrassTruckNumber}));
    EXPECT_TRUE(Progress(UpgradePhase::SetGrass).CanUpgrade());
    // The next phase is bought the same way.
    Click("MainWindow", "Root/win/Content/Card3");
    EXPECT_EQ(Upgrade(UpgradeType::GrassTruckNumber).Level(), 1);
    EXPECT_GT(main->imgFill->FillAmount(), 0.02f);
}

}  // namespace
}  // namespace game
