// The windows of a whole headless start-up: real templates, real panels.
#include <gtest/gtest.h>

#include "core/state/game_state_mgr.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "support/engine_fixture.h"
#include "ui/framework/ui_root_two_d.h"
#include "ui/framework/window_mgr.h"

namespace game {
namespace {

class StartUpWindowsTest : public testing_support::GameTest {
protected:
    // Returns null for a window that does not exist yet, so callers assert the result before using
    // it.
    platform::Node* WindowNode(const std::string& name) {
        BaseWindow* w = WindowMgr::Instance().GetWindow(name);
        return w ? w->GetNode() : nullptr;
    }
};

TEST_F(StartUpWindowsTest, TheLoadingScreenShowsFirstThenTheMainScreensReplaceIt) {
    Frames(1);
    ASSERT_NE(UIRootTwoD::Instance(), nullptr);
    platform::Node* loading = WindowNode("LoadingWindow");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->Path(), "UIRootTwoD/SystemPanel/Win_LoadingWindow");
    EXPECT_TRUE(loading->ActiveInHierarchy());

    // The loop stops at the Main state or after 100 more frames, whichever comes first, so a stuck
    // start-up fails at the next assertion instead of hanging.
    for (int i = 0; i < 100 && GameStateMgr::Instance().curState != GameState::Main; ++i) Frames(1);
    ASSERT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    // The pointer from the first frame is used again here: the loading window is expected to be
    // hidden, with its node still alive.
    EXPECT_FALSE(loading->ActiveSelf());
    for (const char* name : {"MainWindow", "TopDataWindow"}) {
        platform::Node* node = WindowNode(name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->Path(), std::string("UIRootTwoD/NormalPanel/Win_") + name);
        EXPECT_TRUE(node->ActiveInHierarchy()) << name;
    }
    // Both windows share the NormalPanel parent, as the paths above prove, so their sibling
    // indices can be compared, and the higher one is drawn later.
    EXPECT_LT(WindowNode("MainWindow")->SiblingIndex(), WindowNode("TopDataWindow")->SiblingIndex())
        << "the top bar is drawn over the main window";
    // This covers the whole start-up, since the log was cleared before the host was built.
    EXPECT_FALSE(platform::Log::Contains(platform::LogLevel::Error, "window"));
    // The window templates load cleanly (world content may still name components of later features).
    EXPECT_FALSE(platform::Log::Contains(platform::LogLevel::Error, "templates/ui/"));
}

}  // namespace
}  // namespace game
