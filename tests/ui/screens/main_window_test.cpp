// The main window and the top bar in the real game: the pointer turned into
// camera messages and its gate, the progress bar, prices, the plant shortcut,
// the top bar's counters, close button and icon flights.
#include <gtest/gtest.h>

#include "core/bus/send.h"
#include "core/util/tool_mgr.h"
#include "economy/build_progress.h"
#include "economy/currency_type.h"
#include "platform/camera/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "screens_fixture.h"
#include "ui/screens/top_data_window.h"
#include "units/camera_ctrl.h"
#include "world/island_plants.h"
#include "world/plant_view.h"

namespace game {
namespace {

using screens_testing::ScreensTest;

class MainWindowTest : public ScreensTest {
protected:
    struct Counts {
        int down, drag, up;
        bool operator==(const Counts&) const = default;
    };
    Counts Ctrl() const { return {main->downCount, main->dragCount, main->upCount}; }
    std::string Label(const std::string& path) { return Ui(path)->GetComponent<platform::Text>()->GetText(); }

    static constexpr glm::vec2 kIsland{375.f, 900.f};  // over the island, clear of every panel
    static constexpr glm::vec2 kTopBar{375.f, 1300.f};
};

TEST_F(MainWindowTest, ThePanelsOfTheOtherScreensAreThereAndTheEmptyOnesLetTapsThroughToTheIsland) {
    struct Case {
        const char* path;
        platform::Node* node;
        bool empty;  // no controls yet: a tap there must still reach the camera
    };
    const Case cases[] = {{"Root/FlyReward", main->flyRewardNode, true},
                          {"Root/LeftPanel/TimePanel", main->timePanelNode, true},
                          {"Root/LeftPanel/TipPanel", main->tipPanelNode, true},
                          {"Root/LeftPanel/Left_income", Ui("Root/LeftPanel/Left_income"), false},
                          {"Root/TutorialPanel", main->tutorialPanelNode, true},
                          {"Root/RightPanel", main->rightPanelNode, true}};
    for (const Case& c : cases) {
        ASSERT_NE(c.node, nullptr) << c.path;
        EXPECT_EQ(c.node, Ui(c.path)) << c.path;
        if (!c.empty) continue;
        std::string error;
        const auto centre = WindowControlScreenPoint("MainWindow", c.path, &error);
        ASSERT_TRUE(centre.has_value()) << error;
        // The tutorial layer spans the screen; tap it over the island rather than over the panel.
        const glm::vec2 at = std::string(c.path) == "Root/TutorialPanel" ? kIsland : *centre;
        const int ups = main->upCount;
        Tap(at);
        EXPECT_EQ(main->upCount, ups + 1) << c.path << " caught the tap at " << at.x << "," << at.y;
    }
}

TEST_F(MainWindowTest, PressDragAndReleaseReachTheCameraOnlyWhileNoOtherScreenIsOpen) {
    Feeder().Drag(kIsland, kIsland + glm::vec2(60.f, 0.f), 3);
    Frames(5);
    EXPECT_EQ(Ctrl(), (Counts{1, 3, 1}));
    EXPECT_NE(CameraCtrl::Instance().targetPos, CameraCtrl::Instance().defaultPos) << "the drag panned";

    WindowMgr::Instance().OpenWindow("LoadingWindow");
    ASSERT_EQ(WindowMgr::Instance().OpenList().size(), 3u);
    const Counts paused = Ctrl();
    Feeder().Drag(kIsland, kIsland + glm::vec2(0.f, 80.f), 3);
    Frames(5);
    EXPECT_EQ(Ctrl(), paused) << "the camera moved under a screen";

    WindowMgr::Instance().CloseWindow("LoadingWindow");
    Frames(1);
    Tap(kIsland);
    EXPECT_EQ(Ctrl(), (Counts{paused.down + 1, paused.drag, paused.up + 1})) << "resumes on the next press";
}

TEST_F(MainWindowTest, APressThatDoesNotMoveSendsNoDragAndAReleaseOverTheUiSendsNoUp) {
    Tap(kIsland);
    EXPECT_EQ(Ctrl(), (Counts{1, 0, 1}));
    Feeder().PressPointer(kIsland);
    Frames(4);  // held still for frames
    Feeder().ReleasePointer(kIsland);
    Frames(1);
    EXPECT_EQ(Ctrl(), (Counts{2, 0, 2}));
    ASSERT_TRUE(ToolMgr::IsPointUI(kTopBar));
    Tap(kTopBar);
    EXPECT_EQ(Ctrl(), (Counts{3, 0, 2}));
    // A drag that ends on the bottom panel pans but is no tap.
    Feeder().Drag(kIsland, {375.f, 200.f}, 4);
    Frames(6);
    EXPECT_EQ(Ctrl(), (Counts{4, 4, 2}));
}

TEST_F(MainWindowTest, TheProgressBarRunsFromTwoToNinetyFivePercentFillAndShowsOneDecimal) {
    EXPECT_FLOAT_EQ(main->imgFill->FillAmount(), 0.02f);
    EXPECT_EQ(main->txtProgress->GetText(), "0.0%");
    for (UpgradePhase p : {UpgradePhase::Sand, UpgradePhase::Grass, UpgradePhase::SetGrass, UpgradePhase::Brick,
                           UpgradePhase::Build})
        CompletePhase(p);
    Send::SendMsg(SendType::RefreshFill);
    EXPECT_FLOAT_EQ(main->imgFill->FillAmount(), 0.95f);
    EXPECT_EQ(main->txtProgress->GetText(), "100.0%");
}

TEST_F(MainWindowTest, PricesReadFreeAtZeroAndTheShortFormOtherwise) {
    const std::pair<double, std::string> cases[] = {{0.0, "Free"}, {-5.0, "Free"}, {1234.0, "1.23K"}, {999.0, "999"}};
    MoneyText memo;
    for (const auto& [cost, text] : cases) EXPECT_EQ(MainWindow::UnlockPriceText(cost, memo), text) << cost;
    EXPECT_EQ(Label("Root/UnlockPlantTip/txtCoin"),
              ToolMgr::ACNum(island->islandPlants->GetUnlockCost(), false, 3));
    EXPECT_EQ(MainWindow::IslandIconName(1), "island02");
    EXPECT_EQ(MainWindow::IslandIconName(3), "island01");
    EXPECT_EQ(MainWindow::IslandIconName(5), "island03");
    EXPECT_EQ(main->imgIcon->Sprite(), "Atlas/UI/island02");
}

TEST_F(MainWindowTest, ThePlantShortcutShowsOnlyForAnAffordableOffScreenPlantOnceTheGrassIsLaid) {
    IslandPlants* plants = island->islandPlants;
    ASSERT_NE(plants, nullptr);
    CameraCtrl& cam = CameraCtrl::Instance();
    platform::Node* camNode = cam.GetCamera()->GetNode();
    // Sideways along the view's right: the plant stays in front, far to the left.
    auto lookAway = [&] {
        cam.targetPos = cam.defaultPos + camNode->Right() * 600.f;
        camNode->SetPosition(cam.targetPos);
        Frames(1);
    };
    CurrencyMgr::Instance().AddCoin(plants->GetUnlockCost() * 2);
    lookAway();
    EXPECT_FALSE(Shown("Root/UnlockPlantTip")) << "before SetGrass is complete";

    CompletePhase(UpgradePhase::Sand);
    CompletePhase(UpgradePhase::Grass);
    CompletePhase(UpgradePhase::SetGrass);
    lookAway();
    ASSERT_TRUE(Shown("Root/UnlockPlantTip"));
    // The plant is far to the left: the shortcut sticks to the left edge, inside the margins.
    EXPECT_FLOAT_EQ(main->tipPos.x, MainWindow::kTipMarginX);
    EXPECT_GE(main->tipPos.y, MainWindow::kTipMarginY);
    EXPECT_LE(main->tipPos.y, main->centerRect.w - MainWindow::kTipMarginY);

    // Looking right at the plant hides it.
    const PlantView* next = plants->plantViews[static_cast<size_t>(plants->CurPlantID())];
    const glm::vec3 centre = next->centerPoint ? next->centerPoint->Position() : next->GetNode()->Position();
    cam.ToDefault();
    cam.targetPos = centre + cam.cameraDir;
    camNode->SetPosition(cam.targetPos);
    Frames(1);
    EXPECT_FALSE(Shown("Root/UnlockPlantTip"));

    // Short of cash it stays hidden even off screen.
    CurrencyMgr::Instance().SetGold(0);
    lookAway();
    EXPECT_FALSE(Shown("Root/UnlockPlantTip"));

    // A plant below the screen puts the shortcut on the bottom edge, under the panel: the card wins the tap.
    CurrencyMgr::Instance().AddCoin(plants->GetUnlockCost() * 2);
    // Right above the plant: it lies under the lower edge of the view, in front of the camera.
    cam.targetPos = centre + glm::vec3(0.f, cam.defaultPos.y, 0.f);
    camNode->SetPosition(cam.targetPos);
    Frames(1);
    if (Shown("Root/UnlockPlantTip") && main->tipPos.y == MainWindow::kTipMarginY) {
        const int plant = plants->CurPlantID();
        UpgradeInfo* card = panel->upgradeBtnViews[2]->upgradeInfo;
        ASSERT_NE(card, nullptr);
        const int level = card->Level();
        Click("MainWindow", "Root/win/Content/Card3");
        EXPECT_EQ(plants->CurPlantID(), plant);
        EXPECT_EQ(card->Level(), level + 1);
    } else {
        ADD_FAILURE() << "the plant did not drop below the screen";
    }
    CurrencyMgr::Instance().SetGold(0);

    // The shortcut buys the plant.
    CurrencyMgr::Instance().AddCoin(plants->GetUnlockCost());
    lookAway();
    ASSERT_TRUE(Shown("Root/UnlockPlantTip"));
    const int before = plants->CurPlantID();
    Click("MainWindow", "Root/UnlockPlantTip");
    EXPECT_EQ(plants->CurPlantID(), before + 1);
}

TEST_F(MainWindowTest, TheShopButtonShowsOnceTheKeyIsSet) {
    EXPECT_FALSE(Shown("Root/Btn_Store"));
    UpgradeInfo& trucks = Upgrade(UpgradeType::SandTruckNumber);
    while (trucks.Level() < 5) trucks.Upgrade();
    EXPECT_TRUE(Shown("Root/Btn_Store"));
}

class TopDataWindowTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        top = TopDataWindow::Instance();
        ASSERT_NE(top, nullptr);
    }
    TopDataWindow* top = nullptr;
};

TEST_F(TopDataWindowTest, CountersFollowTheCurrencies) {
    CurrencyMgr::Instance().AddCoin(1234);
    CurrencyMgr::Instance().AddDiamond(50);
    CurrencyMgr::Instance().AddPart(7);
    EXPECT_EQ(top->txtGold->GetText(), ToolMgr::ACNum(CurrencyMgr::Instance().Gold(), false, 3));
    EXPECT_EQ(top->txtDiamond->GetText(), "50");
    EXPECT_EQ(top->txtPart->GetText(), "7");
}

TEST_F(TopDataWindowTest, TheCloseButtonStandsInForTheSettingsButtonAndClosesTheNamedScreen) {
    // No name yet: a close does nothing.
    top->OnCloseClick();
    EXPECT_TRUE(top->btnSetting->GetNode()->ActiveSelf());
    WindowMgr::Instance().OpenWindow("RateWindow");
    Send::SendMsg(SendType::ShowTopClose, {std::string("RateWindow")});
    EXPECT_TRUE(top->btnClose->GetNode()->ActiveSelf());
    EXPECT_FALSE(top->btnSetting->GetNode()->ActiveSelf());
    // The rate screen's mask covers the bar here; the button's own click stands in for the tap.
    std::string error;
    ASSERT_TRUE(ClickWindowControl("TopDataWindow", "Root/head_bg/Btn_Closed", &error)) << error;
    EXPECT_FALSE(WindowMgr::Instance().IsOpen("RateWindow"));
    EXPECT_FALSE(top->btnClose->GetNode()->ActiveSelf());
    EXPECT_TRUE(top->btnSetting->GetNode()->ActiveSelf());
    EXPECT_EQ(top->closeWindowName, "RateWindow") << "the name is kept";
}

TEST_F(TopDataWindowTest, IconFlightsGoToTheirCounterAndNoneForACountOfZero) {
    Send::SendMsg(SendType::ShowFlyCoin, {static_cast<int>(CurrencyType::Diamond), glm::vec3(1.f, 2.f, 3.f), 0});
    EXPECT_EQ(top->flightCount, 0);
    struct Case {
        int kind;
        std::string icon;
        glm::vec3 target;
    };
    const Case cases[] = {{0, "money2", top->imgCoin->GetNode()->Position()},
                          {1, "diamond_11", top->imgDiamond->GetNode()->Position()},
                          {2, "part_line", top->imgPart->GetNode()->Position()},
                          {7, "money2", glm::vec3(0.f)}};
    int total = 0;
    for (const Case& c : cases) {
        Send::SendMsg(SendType::ShowFlyCoin, {c.kind, glm::vec3(1.f, 2.f, 3.f), 3});
        total += 3;
        EXPECT_EQ(top->flightCount, total) << c.kind;
        EXPECT_EQ(top->lastFlight.icon, c.icon) << c.kind;
        EXPECT_EQ(top->lastFlight.target, c.target) << c.kind;
        EXPECT_EQ(top->lastFlight.start, glm::vec3(1.f, 2.f, 3.f));
    }
}

}  // namespace
}  // namespace game
