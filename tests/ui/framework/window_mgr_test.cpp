/*
 * Drives the window manager through its public calls and checks what each window's node, hooks and
 * flags look like afterwards. Tests register a template with AddWindow, open and close it by name
 * or by type, then advance frames or feed taps where the result depends on time or input. Hook
 * calls collect in one shared log and errors in the captured platform log, so a test clears them
 * right before the step it wants to judge. Expected lists are compared whole, which makes order
 * and absence part of each check. The cases move from plain opening and closing to groups,
 * failures, masks, outside taps, animations, the UI root and the windows opened by game states.
 */
#include "ui/framework/window_mgr.h"

#include <gtest/gtest.h>

#include "core/state/game_state.h"
#include "core/state/game_state_mgr.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "ui/framework/loading_window.h"
#include "ui/framework/window_fixture.h"

namespace game {
namespace {

using window_testing::HookLog;
using window_testing::Px;
using window_testing::WindowTest;
using Calls = std::vector<std::string>;

TEST_F(WindowTest, AWindowIsMadeOnceHiddenAndRunsItsHooksInOrderOnEveryOpenAndClose) {
    AddWindow("Shop");
    // Win() has the window made if it does not exist yet, so this line, not an open, is what
    // produces the InitCtrl checked below.
    BaseWindow* shop = Win("Shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetNode()->Name(), "Win_Shop");
    EXPECT_FALSE(shop->GetNode()->ActiveSelf());
    EXPECT_EQ(shop->GetNode()->Parent(), Panel(WindowType::Normal));
    EXPECT_EQ(Hooks("Shop"), (Calls{"InitCtrl"}));

    // The second round proves reuse: the log is emptied before each half, so a window built anew
    // would show a second InitCtrl in front of OnPreOpen.
    for (int round = 0; round < 2; ++round) {
        HookLog().clear();
        Mgr().OpenWindow("Shop");
        EXPECT_TRUE(shop->hasOpen);
        EXPECT_TRUE(shop->GetNode()->ActiveSelf());
        EXPECT_EQ(Hooks("Shop"), (Calls{"OnPreOpen", "InitMsg", "OnOpen"}));
        HookLog().clear();
        Mgr().CloseWindow("Shop");
        EXPECT_FALSE(shop->hasOpen);
        EXPECT_FALSE(shop->GetNode()->ActiveSelf());
        // Closing by name through the manager leaves no "CloseWindow" entry in the log. That entry
        // appears when the window's own CloseWindow() runs, as in the group and outside-tap tests.
        EXPECT_EQ(Hooks("Shop"), (Calls{"ClearMsg", "OnPreClose", "OnClose"}));
    }
    EXPECT_EQ(Mgr().GetWindow("Shop"), shop) << "the same window is reused";
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(WindowTest, WindowsGoIntoThePanelOfTheirLayer) {
    const std::pair<const char*, WindowType> cases[] = {
        {"Normal", WindowType::Normal}, {"Modal", WindowType::Modal},
        {"Tips", WindowType::Tips},     {"System", WindowType::System}};
    for (const auto& [type, layer] : cases) {
        const std::string name = std::string("On") + type;
        // The second argument is a piece of JSON that becomes part of the template, so keys and
        // string values need their own quotes. The bare {} is filled by fmt with the layer name.
        AddWindow(name, fmt::format(R"("windowType": "{}")", type));
        ASSERT_NE(Node(name), nullptr) << name;
        EXPECT_EQ(Node(name)->Parent(), Panel(layer)) << name;
    }
    // The panels draw in layer order: a tip is above every normal window.
    platform::Node* root = UIRootTwoD::Instance()->GetNode();
    // Sibling indexes only compare nodes under one parent; a higher index draws later and
    // therefore on top.
    EXPECT_LT(Panel(WindowType::Normal)->SiblingIndex(), Panel(WindowType::Modal)->SiblingIndex());
    EXPECT_LT(Panel(WindowType::Modal)->SiblingIndex(), Panel(WindowType::Tips)->SiblingIndex());
    EXPECT_LT(Panel(WindowType::Tips)->SiblingIndex(), Panel(WindowType::System)->SiblingIndex());
    EXPECT_EQ(root->Name(), "UIRootTwoD");
}

TEST_F(WindowTest, OpeningAWindowOfAGroupClosesTheOpenWindowsOfThatGroupOnly) {
    AddWindow("A3", R"("group": 3)");
    AddWindow("B3", R"("group": 3)");
    AddWindow("C4", R"("group": 4)");
    AddWindow("Free1");
    AddWindow("Free2");
    // One window of group 3, one of group 4 and two without a group are open before B3 arrives, so
    // a close that reaches too far shows up in the list below.
    for (const char* name : {"A3", "C4", "Free1", "Free2"}) Mgr().OpenWindow(name);
    HookLog().clear();

    Mgr().OpenWindow("B3");
    // The list keeps opening order: A3 drops out of the front, the others keep their places and B3
    // is appended.
    EXPECT_EQ(Mgr().OpenList(), (std::vector<std::string>{"C4", "Free1", "Free2", "B3"}));
    EXPECT_EQ(Hooks("A3"), (Calls{"CloseWindow", "ClearMsg", "OnPreClose", "OnClose"}))
        << "closed through its own CloseWindow()";
    EXPECT_TRUE(Hooks("C4").empty());

    // Group 0 means no group: free windows never close each other.
    HookLog().clear();
    Mgr().CloseWindow("Free1");
    Mgr().OpenWindow("Free1");
    EXPECT_TRUE(Hooks("Free2").empty());
    EXPECT_TRUE(Win("Free2")->hasOpen);

    // The state switch closes groups 0 to 4, that is every window.
    Mgr().CloseGroupWindow(0);
    // Reopening Free1 had moved it to the end, giving C4, Free2, B3, Free1. Closing group 0 takes
    // out both free windows and leaves the grouped ones in order.
    EXPECT_EQ(Mgr().OpenList(), (std::vector<std::string>{"C4", "B3"}));
    for (int g = 0; g <= 4; ++g) Mgr().CloseGroupWindow(g);
    EXPECT_TRUE(Mgr().OpenList().empty());
}

TEST_F(WindowTest, OpeningAnOpenWindowChangesNothingAndDoesNotRaiseIt) {
    AddWindow("Below");
    AddWindow("Above");
    Mgr().OpenWindow("Below");
    Mgr().OpenWindow("Above");
    // The index is stored before the second open, so the check catches any move of Below, not just
    // one that would lift it over Above.
    const int below = Node("Below")->SiblingIndex();
    ASSERT_LT(below, Node("Above")->SiblingIndex());
    HookLog().clear();

    Mgr().OpenWindow("Below");
    EXPECT_EQ(Node("Below")->SiblingIndex(), below);
    EXPECT_LT(Node("Below")->SiblingIndex(), Node("Above")->SiblingIndex());
    EXPECT_EQ(Mgr().OpenList(), (std::vector<std::string>{"Below", "Above"}));
    EXPECT_TRUE(HookLog().empty());

    // Opened again after closing, it comes to the top.
    Mgr().CloseWindow("Below");
    Mgr().OpenWindow("Below");
    // Closing first is what makes the difference: the open call now does its full work, including
    // the raise that it skipped while the window was open.
    EXPECT_GT(Node("Below")->SiblingIndex(), Node("Above")->SiblingIndex());
}

TEST_F(WindowTest, ClosingAWindowNeverMadeMakesItHiddenWithoutOpeningIt) {
    AddWindow("Later");
    Mgr().CloseWindow("Later");
    // AllList() is read directly because Win() would make the window itself and hide whether
    // CloseWindow had done so.
    ASSERT_EQ(Mgr().AllList().count("Later"), 1u);
    BaseWindow* later = Mgr().AllList().at("Later");
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->hasOpen);
    EXPECT_FALSE(later->GetNode()->ActiveSelf());
    EXPECT_EQ(Hooks("Later"), (Calls{"InitCtrl"}));
    EXPECT_TRUE(Mgr().OpenList().empty());
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(WindowTest, AMissingTemplateIsReportedOnceAndEveryLaterCallIsSkipped) {
    Mgr().OpenWindow("Nowhere");
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "Failed UIPrb_Local from ui/Win_Nowhere"));
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "无法获得窗口Nowhere资源！"));
    EXPECT_EQ(platform::Log::Count(platform::LogLevel::Error, "open window fail window is null Nowhere"), 1);

    // Clearing here limits the counts below to the two later calls.
    platform::Log::ClearCaptured();
    Mgr().OpenWindow("Nowhere");
    Mgr().CloseWindow("Nowhere");
    // OpenWindow and CloseWindow each log this same message once, which gives 2. The total error
    // count is also 2, so neither call repeated the template errors of the first attempt.
    EXPECT_EQ(platform::Log::Count(platform::LogLevel::Error, "open window fail window is null Nowhere"), 2);
    EXPECT_EQ(ErrorCount(), 2) << "the template is not looked for again";
    EXPECT_EQ(Mgr().GetWindow("Nowhere"), nullptr);
    EXPECT_TRUE(Mgr().OpenList().empty());
}

TEST_F(WindowTest, ATemplateWithoutAWindowComponentIsReportedAndLeavesNoWindow) {
    // The template is written by hand, since it has to carry a WindowInfo but no window class.
    files["ui/Win_Bare"] = R"({"components": [{"type": "WindowInfo"}], "children": [{"name": "Root"}]})";
    EXPECT_EQ(Win("Bare"), nullptr);
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "预制上没有挂对应的脚本:Bare"));
    Mgr().OpenWindow("Bare");
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "open window fail window is null Bare"));
    // The copy is looked for only after a frame has run, because destroyed nodes leave the scene
    // at a later point than the call that destroys them.
    Frame(1);
    EXPECT_EQ(scene().Find("Win_Bare"), nullptr) << "the unusable copy is removed";
}

TEST_F(WindowTest, TypedAccessMakesTheWindowHiddenAndGivesNullForAMissingTemplate) {
    LoadingWindow* loading = LoadingWindow::Instance();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading, Mgr().GetWindow<LoadingWindow>());
    EXPECT_FALSE(loading->hasOpen);
    Mgr().OpenWindow<LoadingWindow>();
    // The typed calls use the class name as the window name, so windows opened by type and by name
    // share one list.
    EXPECT_EQ(Mgr().OpenList(), (std::vector<std::string>{"LoadingWindow"}));
    EXPECT_EQ(loading->GetNode()->Parent(), Panel(WindowType::System));
    Mgr().CloseWindow<LoadingWindow>();
    EXPECT_FALSE(loading->GetNode()->ActiveSelf());

    // A stand-in window of another class is no LoadingWindow.
    EXPECT_EQ(Mgr().GetWindow<LoadingWindow>(), loading);
    // A null cast alone could also mean that no window was made; the next check rules that out.
    EXPECT_EQ(dynamic_cast<LoadingWindow*>(Win("MainWindow")), nullptr);
    EXPECT_NE(Win("MainWindow"), nullptr);
}

// --- masks

TEST_F(WindowTest, TwoMaskedWindowsUseTwoMasksEachRightBehindItsWindow) {
    AddWindow("First", R"("mask": true)");
    AddWindow("Second", R"("mask": true, "windowType": "Modal")");
    AddWindow("Plain");
    Mgr().OpenWindow("Plain");
    Mgr().OpenWindow("First");
    Mgr().OpenWindow("Second");

    const auto& masks = Mgr().MaskItemViewList();
    ASSERT_EQ(masks.size(), 2u);
    for (const char* name : {"First", "Second"}) {
        MaskItemView* mask = Win(name)->mask;
        ASSERT_NE(mask, nullptr) << name;
        platform::Node* maskNode = mask->ItemGO;
        EXPECT_EQ(maskNode->Name(), "Mask");
        EXPECT_TRUE(maskNode->ActiveSelf());
        EXPECT_EQ(mask->State(), UIMaskState::Use);
        EXPECT_EQ(maskNode->Parent(), Node(name)->Parent()) << name;
        // Both nodes share a parent, so an index exactly one lower means nothing can draw between
        // the mask and its window.
        EXPECT_EQ(maskNode->SiblingIndex() + 1, Node(name)->SiblingIndex()) << name << ": directly behind";
        EXPECT_EQ(maskNode->Layer(), Node(name)->Layer());
    }
    EXPECT_EQ(Win("Plain")->mask, nullptr);
    EXPECT_LT(Node("Plain")->SiblingIndex(), Win("First")->mask->ItemGO->SiblingIndex()) << "the mask dims Plain";

    // The node is remembered because both masks are about to become free and Second must then
    // receive this one, even if it last stood in another panel. The mask therefore has to change
    // its parent on reuse, not just its index.
    platform::Node* firstMask = masks[0]->ItemGO;
    Mgr().CloseWindow("Second");
    Mgr().CloseWindow("First");
    for (const auto& m : masks) {
        EXPECT_EQ(m->State(), UIMaskState::None);
        EXPECT_FALSE(m->ItemGO->ActiveSelf());
    }
    EXPECT_EQ(Win("First")->mask, nullptr);

    // The next masked window takes the first free mask in list order.
    Mgr().OpenWindow("Second");
    EXPECT_EQ(Win("Second")->mask->ItemGO, firstMask);
    EXPECT_EQ(firstMask->Parent(), Panel(WindowType::Modal));
    EXPECT_EQ(Mgr().MaskItemViewList().size(), 2u);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(WindowTest, AReusedMaskInTheSamePanelGoesBehindTheWindowOpenedAfterIt) {
    AddWindow("Rate", R"("mask": true, "windowType": "Modal")");
    AddWindow("Done", R"("mask": true, "windowType": "Modal")");
    Mgr().OpenWindow("Rate");
    Mgr().CloseWindow("Rate");
    // The freed mask stays in the modal panel below the next window made there.
    Mgr().OpenWindow("Done");
    MaskItemView* mask = Win("Done")->mask;
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->ItemGO->Parent(), Node("Done")->Parent());
    // Moving a node within its own parent shifts the siblings above it. With the mask at 0, Rate
    // at 1 and Done at 2, taking the mask out drops Done to 1, so putting the mask back at 2 would
    // place it over Done. The right result is Rate 0, mask 1, Done 2.
    EXPECT_EQ(mask->ItemGO->SiblingIndex() + 1, Node("Done")->SiblingIndex()) << "the mask covers its own window";
}

TEST_F(WindowTest, AMaskStopsTapsToTheWindowsBelow) {
    AddWindow("Under");
    AddWindow("Over", R"("mask": true, "windowType": "Modal")");
    // The stored template is edited after AddWindow has written it and before the first open
    // copies it. The 17 is the length of the searched text; if that text were absent, replace()
    // would throw std::out_of_range.
    files["ui/Win_Under"].replace(files["ui/Win_Under"].find(R"({"type": "Image"})"), 17,
                                  R"({"type": "Image"}, {"type": "Button"})");
    Mgr().OpenWindow("Under");
    auto* button = Node("Under")->Find("Root/panel")->GetComponent<platform::Button>();
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    button->AddClick([&] { ++clicks; });
    feeder.Tap(Px({0, 0}));
    Frame(3);
    // This click shows that the button reacts, so an unchanged count further down means the mask
    // took the tap.
    EXPECT_EQ(clicks, 1);

    Mgr().OpenWindow("Over");
    feeder.Tap(Px({200, 400}));  // outside Over's content, on its mask
    Frame(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Win("Over")->hasOpen) << "a masked window without closeOnEmpty stays";
}

// --- the outside-click area

TEST_F(WindowTest, ATapOutsideTheContentClosesAWindowWithCloseOnEmpty) {
    AddWindow("Popup", R"("closeOnEmpty": true, "windowType": "Modal")");
    AddWindow("Sticky");
    BaseWindow* popup = Win("Popup");
    // The area already exists while the window is hidden, so it is part of making the window and
    // not of opening it.
    ASSERT_NE(popup->emptyClose, nullptr);
    EXPECT_EQ(popup->emptyClose->Name(), "EmptyClose");
    EXPECT_EQ(popup->emptyClose->Parent(), popup->GetNode());
    // Index 0 puts the area under its siblings, so content that catches a tap gets it first and
    // only taps beside the content reach the area.
    EXPECT_EQ(popup->emptyClose->SiblingIndex(), 0) << "behind all content";
    EXPECT_EQ(popup->emptyClose->Layer(), popup->GetNode()->Layer());
    EXPECT_EQ(Win("Sticky")->emptyClose, nullptr);

    Mgr().OpenWindow("Popup");
    feeder.Tap(Px({0, 0}));  // on the content
    Frame(3);
    EXPECT_TRUE(popup->hasOpen);

    HookLog().clear();
    feeder.Tap(Px({-300, -600}));  // outside it
    Frame(3);
    EXPECT_FALSE(popup->hasOpen);
    EXPECT_FALSE(popup->GetNode()->ActiveSelf());
    // The leading "CloseWindow" shows that the tap goes through the window's own method, so a
    // class that overrides it also handles outside taps.
    EXPECT_EQ(Hooks("Popup"), (Calls{"CloseWindow", "ClearMsg", "OnPreClose", "OnClose"}));
    EXPECT_TRUE(Mgr().OpenList().empty());

    // Opened again, the same area still works and no second one was made.
    Mgr().OpenWindow("Popup");
    feeder.Tap(Px({300, 600}));
    Frame(3);
    EXPECT_FALSE(popup->hasOpen);
    int areas = 0;
    for (size_t i = 0; i < popup->GetNode()->ChildCount(); ++i)
        areas += popup->GetNode()->Child(i)->Name() == "EmptyClose";
    EXPECT_EQ(areas, 1);
}

// --- animations

struct AnimCase {
    // Used for both the opening and the closing animation, and as the suffix of the test's name.
    const char* type;
    // What the node shows halfway through the opening: scale, alpha, local x.
    float midScale, midAlpha, midX;
};

// Joins the window fixture with gtest's parameter access, so one TEST_P body runs once per
// animation type.
class WindowAnimTest : public WindowTest, public ::testing::WithParamInterface<AnimCase> {};

TEST_P(WindowAnimTest, OpeningAndClosingTakeAnimTimeOfUnscaledTimeEvenWhileTheGameIsPaused) {
    const AnimCase& c = GetParam();
    AddWindow("Anim", fmt::format(R"("openAnimType": "{0}", "closeAnimType": "{0}", "animTime": 0.3,
                                     "defaultPos": [-500, 0, 0], "openPos": [0, 0, 0], "mask": true)",
                                  c.type));
    BaseWindow* w = Win("Anim");
    platform::Node* node = w->GetNode();
    // With a time scale of 0 scaled time stands still, so a tween that used it would never get
    // past its first value and OnOpen would not arrive.
    engine->Time().timeScale = 0.f;

    Mgr().OpenWindow("Anim");
    EXPECT_TRUE(w->hasOpen) << "open from the start of the animation";
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_NE(w->mask, nullptr);
    // 0.3 s are 18 frames of 1/60 s: the tween advances from the first frame after the call.
    Frame(9);
    EXPECT_EQ(Hooks("Anim").back(), "InitMsg") << "OnOpen waits for the animation";
    // The wide tolerances leave room for easing curves while still excluding both ends: a middle
    // of 0.5 accepts 0.15 to 0.85, and a middle x of -250 accepts -450 to -50.
    EXPECT_GT(node->LocalScale().x, c.midScale - 0.35f);
    EXPECT_LT(node->LocalScale().x, c.midScale + 0.35f);
    EXPECT_NEAR(w->canvasGroup->Alpha(), c.midAlpha, 0.35f);
    EXPECT_NEAR(node->LocalPosition().x, c.midX, 200.f);
    // 9 + 8 = 17 frames are about 0.283 s, just short of the end. The single frame after that
    // completes the 18, which pins the finish to one exact frame.
    Frame(8);
    EXPECT_EQ(Hooks("Anim").back(), "InitMsg");
    Frame(1);
    EXPECT_EQ(Hooks("Anim").back(), "OnOpen");
    EXPECT_FALSE(w->tweener.IsActive());
    EXPECT_FLOAT_EQ(node->LocalScale().x, 1.f);
    EXPECT_FLOAT_EQ(w->canvasGroup->Alpha(), 1.f);
    EXPECT_NEAR(node->LocalPosition().x, 0.f, 1e-3f);

    HookLog().clear();
    Mgr().CloseWindow("Anim");
    EXPECT_FALSE(w->hasOpen) << "closed from the start of the animation";
    // The first two closing hooks run inside the call; OnClose, hiding the node and freeing the
    // mask wait for the tween.
    EXPECT_EQ(Hooks("Anim"), (Calls{"ClearMsg", "OnPreClose"}));
    Frame(17);
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_NE(w->mask, nullptr) << "the mask goes with OnClose";
    Frame(1);
    EXPECT_EQ(Hooks("Anim").back(), "OnClose");
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_EQ(w->mask, nullptr);
    EXPECT_EQ(ErrorCount(), 0);
}

// The values are midpoints: x halfway from -500 to 0 is -250, and scale or alpha halfway from 0 to
// 1 is 0.5. Properties that a type does not animate stay at their resting value. The lambda turns
// the type into the test name, so types must be unique and contain only characters gtest accepts
// in names.
INSTANTIATE_TEST_SUITE_P(Types, WindowAnimTest,
                         ::testing::Values(AnimCase{"Position", 1.f, 1.f, -250.f}, AnimCase{"Scale", 0.5f, 1.f, 0.f},
                                           AnimCase{"Alpha", 1.f, 0.5f, 0.f},
                                           AnimCase{"ScaleAndAlpha", 0.5f, 0.5f, 0.f}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(WindowTest, ReopeningDuringTheClosingAnimationStopsItSoOnCloseNeverRuns) {
    AddWindow("Anim", R"("openAnimType": "Scale", "closeAnimType": "Scale", "animTime": 0.3)");
    BaseWindow* w = Win("Anim");
    Mgr().OpenWindow("Anim");
    // 0.4 s outlasts the 0.3 s opening, while the 0.1 s after the close stops well inside the
    // closing animation.
    Seconds(0.4);
    Mgr().CloseWindow("Anim");
    Seconds(0.1);
    HookLog().clear();

    Mgr().OpenWindow("Anim");
    EXPECT_TRUE(w->hasOpen);
    // A closing tween left alive would have ended about 0.2 s into this wait, adding OnClose to
    // the log and hiding the reopened window.
    Seconds(0.5);
    EXPECT_EQ(Hooks("Anim"), (Calls{"OnPreOpen", "InitMsg", "OnOpen"}));
    EXPECT_TRUE(w->GetNode()->ActiveSelf());
    EXPECT_FLOAT_EQ(w->GetNode()->LocalScale().x, 1.f);

    // Closing during the opening is the mirror case: OnOpen never comes.
    Mgr().CloseWindow("Anim");
    // No frame runs between these calls, so the opening has only just begun when the next close
    // interrupts it.
    Mgr().OpenWindow("Anim");
    HookLog().clear();
    Mgr().CloseWindow("Anim");
    Seconds(0.5);
    EXPECT_EQ(Hooks("Anim"), (Calls{"ClearMsg", "OnPreClose", "OnClose"}));
}

TEST_F(WindowTest, ACustomAnimationIsReportedAndActsAsNone) {
    AddWindow("Odd", R"("openAnimType": "Custom", "closeAnimType": "Custom")");
    Mgr().OpenWindow("Odd");
    // No frame has run since the open, so the hook came within the call itself, as it does for a
    // window without animation.
    EXPECT_EQ(Hooks("Odd").back(), "OnOpen");
    EXPECT_EQ(platform::Log::Count(platform::LogLevel::Error, "未实现"), 1);
    Mgr().CloseWindow("Odd");
    EXPECT_EQ(Hooks("Odd").back(), "OnClose");
    EXPECT_FALSE(Node("Odd")->ActiveSelf());
    // The log was not cleared, so 2 means one report for the opening and one for the closing.
    EXPECT_EQ(platform::Log::Count(platform::LogLevel::Error, "未实现"), 2);
}

// --- the UI root

TEST_F(WindowTest, ASecondUiRootDestroysItselfAndTheFirstStays) {
    UIRootTwoD* first = UIRootTwoD::Ensure();
    ASSERT_NE(first, nullptr);
    platform::TemplateLibrary::Global().Instantiate("ui/UIRootTwoD", scene(), nullptr);
    EXPECT_TRUE(platform::Log::Contains(" UIRoot2D Already Awaked !!! "));
    // Gives the second root a frame to disappear; counting the scene's roots before that could
    // still find it.
    Frame(1);
    EXPECT_EQ(UIRootTwoD::Instance(), first);
    int roots = 0;
    for (size_t i = 0; i < scene().RootCount(); ++i) roots += scene().Root(i)->Name() == "UIRootTwoD";
    EXPECT_EQ(roots, 1);
}

// --- game states

TEST_F(WindowTest, EveryGameStateOpensItsOwnRealWindowAndClosesTheOthers) {
    struct Case {
        GameState state;
        std::vector<std::string> open;
    };
    // The order of the names matters, since OpenList() is compared as a sequence: for Main,
    // MainWindow has to open before TopDataWindow. None comes last and checks that a state without
    // windows closes what the previous one left open.
    const Case cases[] = {{GameState::Loading, {"LoadingWindow"}},
                          {GameState::Main, {"MainWindow", "TopDataWindow"}},
                          {GameState::Battle, {"BattleWindow"}},
                          {GameState::GameOver, {"GameOverWindow"}},
                          {GameState::None, {}}};
    for (const Case& c : cases) {
        GameStateMgr::Instance().SwitchState(c.state);
        EXPECT_EQ(Mgr().OpenList(), c.open) << EnumName(c.state);
        // Windows of earlier states stay in this list after closing, so each pass also checks that
        // they are hidden. No frame runs after the switch, so a window whose closing takes time
        // would fail here: hasOpen drops at once while its node is still active.
        for (const auto& [name, window] : Mgr().AllList()) {
            ASSERT_NE(window, nullptr) << name;
            EXPECT_EQ(window->GetNode()->ActiveSelf(), window->hasOpen) << name;
        }
    }
    EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
}  // namespace game
