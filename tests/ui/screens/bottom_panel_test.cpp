// The bottom upgrade panel in the real game: tabs and cards as the phases of
// island 1 open and complete, prices and the free-level video offer, and the
// finish and next-world states.
#include <gtest/gtest.h>

#include "core/state/launch.h"
#include "core/util/tool_mgr.h"
#include "economy/build_progress.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "screens_fixture.h"
#include "ui/screens/bottom_panel_proxy.h"
#include "ui/screens/next_world_window.h"
#include "platform/ui/rect_transform.h"
#include "units/tutorial_mgr.h"
#include "world/next_world_flow.h"

namespace game {
namespace {

using screens_testing::ScreensTest;

const char* const kTabs[] = {"Tab_Sand", "Tab_Grass", "Tab_SetGrass", "Tab_Brick", "Tab_Build"};

class BottomPanelTest : public ScreensTest {
protected:
    std::string Tab(int i) { return std::string("Root/win/head/") + kTabs[i]; }
    ChooseBtnView& TabView(UpgradePhase p) { return *panel->chooseBtnViews[static_cast<size_t>(p)]; }
    UpgradeBtnView& Card(int i) { return *panel->upgradeBtnViews[static_cast<size_t>(i)]; }
    std::string CardText(int i, const std::string& path) {
        return Card(i).ItemGO->Find(path)->GetComponent<platform::Text>()->GetText();
    }
    bool Video(int i) { return Card(i).btnAD->GetNode()->ActiveSelf(); }
    platform::Color Color(const char* hex) { return ToolMgr::HexToColor(hex); }
};

TEST_F(BottomPanelTest, AFreshIslandShowsTheSandCardsAndOnlyTheSandTabIsOpen) {
    EXPECT_EQ(panel->phase, UpgradePhase::Sand);
    EXPECT_EQ(CardTypes(), (std::vector<UpgradeType>{UpgradeType::SandTruckSpeed, UpgradeType::SandTruckIncome,
                                                     UpgradeType::SandTruckNumber}));
    EXPECT_EQ(CardText(0, "Level/txtName"), "Sand Truck Speed");
    EXPECT_EQ(CardText(0, "Level/txtLevel"), "Lv 0");
    EXPECT_EQ(CardText(0, "Btn_UpGrade/txtCoin"), "$" + ToolMgr::ACNum(Upgrade(UpgradeType::SandTruckSpeed).Cost));
    EXPECT_EQ(CardText(2, "Btn_UpGrade/txtCoin"), "Free") << "the first truck costs nothing";
    // Only the free card is affordable with no cash: its marker, its blue look, and the tab's marker.
    EXPECT_FALSE(Card(0).imgArrow->GetNode()->ActiveSelf());
    EXPECT_TRUE(Card(2).imgArrow->GetNode()->ActiveSelf());
    EXPECT_EQ(Card(2).imgBg->GetColor(), Color("#A5F1F1"));
    EXPECT_EQ(Card(0).imgBg->GetColor(), Color("#DBDBDB"));
    EXPECT_EQ(Card(0).imgBtnBg->GetColor(), Color("#BCBCBC"));
    EXPECT_TRUE(TabView(UpgradePhase::Sand).imgArrow->GetNode()->ActiveSelf());

    for (int i = 0; i < 5; ++i) {
        const ChooseBtnView& tab = TabView(static_cast<UpgradePhase>(i));
        EXPECT_TRUE(tab.ItemGO->ActiveSelf()) << kTabs[i];
        EXPECT_EQ(tab.imgBtnBG->GetColor(), Color(i == 0 ? "#FFFFFF" : "#D6D6D6")) << kTabs[i];
        EXPECT_EQ(tab.imgIcon->HasMaterial(), i != 0) << kTabs[i] << ": a closed phase's icon is grey";
        EXPECT_FALSE(i != 0 && tab.imgArrow->GetNode()->ActiveSelf()) << kTabs[i];
    }
    // A closed phase's tab does nothing.
    Click("MainWindow", Tab(1));
    EXPECT_EQ(panel->phase, UpgradePhase::Sand);
    EXPECT_FALSE(Shown("Root/win/finish"));
    EXPECT_FALSE(Shown("Root/win/next"));
}

TEST_F(BottomPanelTest, ACardTapBuysALevelAndRefreshesPriceLevelAndMarker) {
    Click("MainWindow", "Root/win/Content/Card3");
    EXPECT_EQ(Upgrade(UpgradeType::SandTruckNumber).Level(), 1);
    EXPECT_EQ(CardText(2, "Level/txtLevel"), "Lv 1");
    EXPECT_EQ(CardText(2, "Btn_UpGrade/txtCoin"), "$" + ToolMgr::ACNum(Upgrade(UpgradeType::SandTruckNumber).Cost));
    EXPECT_FALSE(Card(2).imgArrow->GetNode()->ActiveSelf());
    EXPECT_FALSE(TabView(UpgradePhase::Sand).imgArrow->GetNode()->ActiveSelf());
    // Short of cash: the tap pays nothing and buys nothing (the card only punches).
    Click("MainWindow", "Root/win/Content/Card1");
    EXPECT_EQ(Upgrade(UpgradeType::SandTruckSpeed).Level(), 0);
    RunSeconds(0.1f);
    EXPECT_GT(Card(0).Trans->LocalScale().x, 1.f);
    RunSeconds(0.7f);
    EXPECT_FLOAT_EQ(Card(0).Trans->LocalScale().x, 1.f);
    // Enough cash lights the marker on the next gold change.
    CurrencyMgr::Instance().AddCoin(std::ceil(Upgrade(UpgradeType::SandTruckSpeed).Cost));
    EXPECT_TRUE(Card(0).imgArrow->GetNode()->ActiveSelf());
    EXPECT_EQ(Card(0).imgBg->GetColor(), Color("#A5F1F1"));
    EXPECT_EQ(Card(0).imgBtnBg->GetColor(), Color("#00CAFF"));
    EXPECT_TRUE(TabView(UpgradePhase::Sand).imgArrow->GetNode()->ActiveSelf());
}

TEST_F(BottomPanelTest, TabsFollowThePhasesAsTheyOpenAndCompleteAndThePanelJumpsOn) {
    CompletePhase(UpgradePhase::Sand);
    // Sand was selected and completed: the panel moves to the first incomplete phase.
    EXPECT_EQ(panel->phase, UpgradePhase::Grass);
    EXPECT_EQ(CardTypes(), (std::vector<UpgradeType>{UpgradeType::GrassTruckSpeed, UpgradeType::GrassTruckIncome,
                                                     UpgradeType::GrassTruckNumber}));
    EXPECT_FALSE(TabView(UpgradePhase::Sand).ItemGO->ActiveSelf()) << "a complete phase's tab is hidden";
    EXPECT_EQ(TabView(UpgradePhase::Grass).imgBtnBG->GetColor(), Color("#FFFFFF"));
    EXPECT_FALSE(TabView(UpgradePhase::Grass).imgIcon->HasMaterial());
    // SetGrass opened with the sand: choosable, white once chosen, and its cards show.
    EXPECT_EQ(TabView(UpgradePhase::SetGrass).imgBtnBG->GetColor(), Color("#D6D6D6"));
    EXPECT_FALSE(TabView(UpgradePhase::SetGrass).imgIcon->HasMaterial());
    Click("MainWindow", Tab(2));
    EXPECT_EQ(panel->phase, UpgradePhase::SetGrass);
    EXPECT_EQ(CardTypes(), (std::vector<UpgradeType>{UpgradeType::GrassWorkerCapacity, UpgradeType::GrassWorkerIncome,
                                                     UpgradeType::GrassWorkerNumber}));
    EXPECT_EQ(TabView(UpgradePhase::SetGrass).imgBtnBG->GetColor(), Color("#FFFFFF"));
    EXPECT_EQ(TabView(UpgradePhase::Grass).imgBtnBG->GetColor(), Color("#D6D6D6"));
    // Brick is still closed.
    Click("MainWindow", Tab(3));
    EXPECT_EQ(panel->phase, UpgradePhase::SetGrass);
    // Another phase completing leaves the choice alone.
    CompletePhase(UpgradePhase::Grass);
    EXPECT_EQ(panel->phase, UpgradePhase::SetGrass);
    EXPECT_FALSE(TabView(UpgradePhase::Grass).ItemGO->ActiveSelf());
    EXPECT_TRUE(TabView(UpgradePhase::Brick).ItemGO->ActiveSelf());
    EXPECT_FALSE(TabView(UpgradePhase::Brick).imgIcon->HasMaterial()) << "Brick opened with the grass";
}

TEST_F(BottomPanelTest, TheFinishedIslandHidesTheCardsShowsTheBannerThenTheNextWorldButton) {
    for (UpgradePhase p : {UpgradePhase::Sand, UpgradePhase::Grass, UpgradePhase::SetGrass, UpgradePhase::Brick,
                           UpgradePhase::Build})
        CompletePhase(p);
    EXPECT_FALSE(Shown("Root/win/Content"));
    EXPECT_TRUE(Shown("Root/win/finish"));
    EXPECT_FALSE(Shown("Root/win/next"));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Shown(Tab(i))) << kTabs[i];
    ASSERT_TRUE(WindowMgr::Instance().IsOpen("NextWorldWindow")) << "the last delivery opens the celebration";
    EXPECT_EQ(NextWorldWindow::Instance()->imgIsland->Sprite(), "Atlas/UI/Icon_show_w01");
    RunSeconds(0.4f);  // the window scales in

    Click("NextWorldWindow", "Root/win/Btn_finish");
    EXPECT_FALSE(WindowMgr::Instance().IsOpen("NextWorldWindow"));
    EXPECT_TRUE(Shown("Root/win/next"));
    EXPECT_FALSE(Shown("Root/win/finish"));
    CurrencyMgr::Instance().AddCoin(5);  // a refresh keeps the banner away while "next" shows
    EXPECT_FALSE(Shown("Root/win/finish"));

    Click("MainWindow", "Root/win/next/Btn_next");
    EXPECT_FALSE(Shown("Root/win/next")) << "hidden as the move starts";
    ASSERT_TRUE(RunUntil([] { return !NextWorldFlow::Running(); }, 2.f));
    EXPECT_EQ(IslandMgr::Instance().CurIslandID(), 2);
    EXPECT_EQ(panel->phase, UpgradePhase::Sand);
    EXPECT_TRUE(Shown("Root/win/Content"));
    EXPECT_TRUE(Shown(Tab(0)));
    EXPECT_FALSE(Shown("Root/win/finish"));
    EXPECT_EQ(Card(2).upgradeInfo, &Upgrade(UpgradeType::SandTruckNumber)) << "the cards show island 2's upgrades";
    EXPECT_EQ(CardText(2, "Btn_UpGrade/txtCoin"), "Free");
    EXPECT_EQ(main->imgIcon->Sprite(), "Atlas/UI/island03");
}

TEST_F(BottomPanelTest, TheFreeLevelVideoComesASecondAfterACardQualifiesAndGoesWhenItIsAffordable) {
    Click("MainWindow", "Root/win/Content/Card3");  // the first truck: the island earns
    UpgradeInfo& speed = Upgrade(UpgradeType::SandTruckSpeed);
    ASSERT_LE(speed.Cost, 300.0 * IslandMgr::Instance().GetCurIslandInfo()->GetPerSecondIncome());
    // The start-up grace period first: no offer at all.
    ASSERT_GT(Launch::Instance().LeftTime(), 0);
    CurrencyMgr::Instance().AddCoin(1);
    RunSeconds(1.5f);
    EXPECT_FALSE(Video(0));

    Launch::Instance().SetLeftTime(0);
    CurrencyMgr::Instance().AddCoin(1);
    RunSeconds(0.9f);
    EXPECT_FALSE(Video(0)) << "not before a second";
    RunSeconds(0.2f);
    EXPECT_TRUE(Video(0));
    EXPECT_TRUE(Video(1));

    // A tap on the card with the video showing watches it and gives a free level.
    const double gold = CurrencyMgr::Instance().Gold();
    Click("MainWindow", "Root/win/Content/Card1");
    RunSeconds(0.1f);
    EXPECT_EQ(speed.Level(), 1);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), gold);

    // Cash enough for the next level hides the button on the next refresh.
    RunSeconds(1.2f);
    ASSERT_TRUE(Video(0) || speed.Cost > 300.0 * IslandMgr::Instance().GetCurIslandInfo()->GetPerSecondIncome());
    CurrencyMgr::Instance().AddCoin(std::ceil(speed.Cost));
    EXPECT_FALSE(Video(0));
    EXPECT_FALSE(Card(0).canShowAD);
}

TEST_F(BottomPanelTest, MaxedAndExpensiveUpgradesNeverOfferAVideo) {
    Launch::Instance().SetLeftTime(0);
    UpgradeInfo& speed = Upgrade(UpgradeType::SandTruckSpeed);
    while (!speed.IsMax()) speed.Upgrade();
    UpgradeInfo& income = Upgrade(UpgradeType::SandTruckIncome);
    while (income.Cost <= 300.0 * IslandMgr::Instance().GetCurIslandInfo()->GetPerSecondIncome()) income.Upgrade();
    CurrencyMgr::Instance().SetGold(0);
    CurrencyMgr::Instance().AddCoin(1);
    RunSeconds(1.5f);
    EXPECT_EQ(CardText(0, "Btn_UpGrade/txtCoin"), "Max");
    EXPECT_FALSE(Video(0)) << "maxed";
    EXPECT_FALSE(Video(1)) << "more than 300 seconds of income";
    EXPECT_FALSE(Card(0).imgArrow->GetNode()->ActiveSelf());
    // A tap on a maxed card buys nothing.
    const int level = speed.Level();
    Click("MainWindow", "Root/win/Content/Card1");
    EXPECT_EQ(speed.Level(), level);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(BottomPanelTest, TheTutorialPointerGoesToTheTruckCardThenToTheTabOfTheNewPhase) {
    ASSERT_EQ(TutorialMgr::Instance().curTutorialType, TutorialType::UpgradeSandTruck);
    EXPECT_EQ(main->TutorialTargetUI(), Card(2).ItemGO->GetComponent<platform::RectTransform>());
    TutorialMgr::Instance().SetTutorialID(static_cast<int>(TutorialType::CameraFollw));
    EXPECT_EQ(main->TutorialTargetUI(), nullptr);
    // The grass step points at its tab only once the phase is open; the tab's tap ends the step.
    TutorialMgr::Instance().SetTutorialID(static_cast<int>(TutorialType::ClickGrassTruck));
    EXPECT_EQ(main->TutorialTargetUI(), nullptr);
    CompletePhase(UpgradePhase::Sand);
    EXPECT_EQ(main->TutorialTargetUI(), TabView(UpgradePhase::Grass).ItemGO->GetComponent<platform::RectTransform>());
    Click("MainWindow", Tab(1));
    EXPECT_NE(TutorialMgr::Instance().curTutorialType, TutorialType::ClickGrassTruck);
}

// A card's colour memo gives what parsing the text gives, after every change of text; a bad
// text is logged on every use, as parsing it each time would.
TEST(HexColorMemoTest, FollowsTheTextAndLogsABadOneEveryTime) {
    platform::Log::SetEchoToStderr(false);
    const std::pair<const char*, bool> uses[] = {
        {"#0073FF", false}, {"#0073FF", false}, {"#6A6A6A", false}, {"#0073FF", false},
        {"#00000000", false}, {"#00000000", false}, {"blue", true}, {"blue", true}, {"#6A6A6A", false},
    };
    HexColorMemo memo;
    for (const auto& [hex, logged] : uses) {
        platform::Log::ClearCaptured();
        const platform::Color shown = memo.Of(hex);
        EXPECT_EQ(platform::Log::Contains(platform::LogLevel::Error, "To Color Failed"), logged) << hex;
        platform::Log::ClearCaptured();
        EXPECT_EQ(shown, ToolMgr::HexToColor(hex)) << hex;
    }
}

}  // namespace
}  // namespace game
