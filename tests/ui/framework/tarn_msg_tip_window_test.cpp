/*
 * Opens the tip window through its static Show calls and follows it over simulated time: shown,
 * closing animation triggered, hidden. Time advances by fixed frames of 1/60 second, so the checks
 * sit just before and just after each deadline. Further tests cover a second tip during the first,
 * a tap that closes early, and a template that cannot be loaded. The window's animator is observed
 * through its trigger and rebind history.
 */
#include "ui/framework/tarn_msg_tip_window.h"

#include <gtest/gtest.h>

#include "platform/effects/animator.h"
#include "platform/ui/text.h"
#include "ui/framework/window_debug.h"
#include "ui/framework/window_fixture.h"

namespace game {
namespace {

using window_testing::Px;

class TipTest : public window_testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The list of shown tips is static and outlives a test, so it is emptied before each one.
        TarnMsgTipWindow::Shown().clear();
    }
    TarnMsgTipWindow* Tip() { return TarnMsgTipWindow::Instance(); }
    std::string Title() { return Tip()->txtTitle->GetText(); }
    bool Showing() { return Tip()->GetNode()->ActiveSelf(); }
};

TEST_F(TipTest, ATipShowsItsTextOnTheTipsLayerForOneAndAHalfSecondsPlusTheClosingHalfSecond) {
    TarnMsgTipWindow::ShowNoAdTip();
    ASSERT_NE(Tip(), nullptr);
    EXPECT_EQ(Title(), "No Ad Ready!");
    EXPECT_EQ(Tip()->GetNode()->Parent(), Panel(WindowType::Tips));
    EXPECT_EQ(Mgr().OpenList(), (std::vector<std::string>{"TarnMsgTipWindow"}));
    platform::Animator* anim = Tip()->m_anim;
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->RebindCount(), 1) << "the animation restarts on opening";

    // The four waits add up to 1.45, 1.55, 1.95 and 2.05 seconds. They straddle the 1.5 second
    // mark, where Close is triggered, and the 2.0 second mark, where the window hides.
    Seconds(1.45);
    EXPECT_TRUE(anim->TriggerHistory().empty());
    Seconds(0.1);
    EXPECT_EQ(anim->TriggerHistory(), (std::vector<std::string>{"Close"}));
    EXPECT_TRUE(Showing()) << "the closing animation plays";
    Seconds(0.4);
    EXPECT_TRUE(Showing());
    Seconds(0.1);
    EXPECT_FALSE(Showing());
    EXPECT_TRUE(Mgr().OpenList().empty());
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(TipTest, ASecondTipWhileOneShowsReplacesTheTextButKeepsTheFirstTimer) {
    TarnMsgTipWindow::ShowTip("First");
    Seconds(1.0);
    TarnMsgTipWindow::ShowTip("Get {0} Cash!", {"1.5K"});
    EXPECT_EQ(Title(), "Get 1.5K Cash!");
    EXPECT_EQ(Mgr().OpenList().size(), 1u);
    // 1.0 + 0.95 = 1.95 seconds after the first tip it still shows, and at 2.05 it is gone. A
    // timer restarted by the second tip would have kept it up until 3.0.
    Seconds(0.95);
    EXPECT_TRUE(Showing());
    Seconds(0.1);
    EXPECT_FALSE(Showing()) << "gone two seconds after the first tip opened";
    // The history keeps the text as passed in, with {0} unfilled, while the title shows the filled
    // one.
    EXPECT_EQ(TarnMsgTipWindow::Shown(), (std::vector<std::string>{"First", "Get {0} Cash!"}));

    // The next tip starts a fresh timer.
    TarnMsgTipWindow::ShowTip("Third");
    Seconds(1.9);
    EXPECT_TRUE(Showing());
    Seconds(0.15);
    EXPECT_FALSE(Showing());
}

TEST_F(TipTest, ATapOnTheTipEndsItsShowingTimeAtOnce) {
    TarnMsgTipWindow::ShowTip("Tap me");
    Frame(2);
    const auto point = WindowControlScreenPoint("TarnMsgTipWindow", "Root/btnClose");
    ASSERT_TRUE(point.has_value());
    // The button's centre lies 200 units above the screen centre, at pixel (375, 867), so the tap
    // below goes through real hit testing at that spot.
    EXPECT_NEAR(glm::distance(*point, Px({0, 200})), 0.f, 0.5f);
    feeder.Tap(*point);
    Frame(3);
    ASSERT_EQ(Tip()->m_anim->TriggerHistory(), (std::vector<std::string>{"Close"}));
    EXPECT_TRUE(Showing());
    // A tap during the closing changes nothing.
    ASSERT_TRUE(ClickWindowControl("TarnMsgTipWindow", "Root/btnClose"));
    Seconds(0.5);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(Tip()->m_anim->TriggerHistory().size(), 1u);
}

TEST_F(TipTest, AMissingTipTemplateIsReportedAndTipsAreSkipped) {
    // Hidden before the first Show call, because the window is loaded on demand.
    hidden.insert("ui/Win_TarnMsgTipWindow");
    TarnMsgTipWindow::ShowNoAdTip();
    TarnMsgTipWindow::ShowTip("Again");
    Frame(2);
    EXPECT_EQ(TarnMsgTipWindow::Instance(), nullptr);
    // Two tips were asked for: the missing resource is reported once, while the failed opening is
    // reported for both.
    EXPECT_EQ(platform::Log::Count(platform::LogLevel::Error, "无法获得窗口TarnMsgTipWindow资源！"), 1);
    EXPECT_EQ(platform::Log::Count(platform::LogLevel::Error, "open window fail window is null TarnMsgTipWindow"), 2);
}

}  // namespace
}  // namespace game
