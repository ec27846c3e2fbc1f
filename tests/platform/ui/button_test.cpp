/*
 * Exercises buttons through simulated pointer input: the feeder queues moves, presses and
 * releases, and Frame lets the UI process them. Where a number follows the position, it places the
 * event that many frames ahead. Two buttons under one canvas log their names when clicked, so a
 * test can see which of them reacted and how often. Further tests cover click handlers that change
 * or destroy the button while it is being clicked, enter and exit events, and dragging inside a
 * scroll view.
 */
#include "platform/ui/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas_group.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

namespace platform {
namespace {

using ui_testing::UiTest;

class ButtonTest : public UiTest {
protected:
    // The base set-up comes first, and the canvas must exist before the buttons, which are made as
    // its children. At 200 units apart, the 60 unit high buttons do not overlap.
    void SetUp() override {
        UiTest::SetUp();
        root = MakeCanvas("UIRoot");
        ok = MakeButton("btnOK", {0, 0});
        close = MakeButton("btnClose", {0, 200});
    }
    Button* MakeButton(const std::string& name, glm::vec2 at) {
        Image* image = MakeImage(root, name, at, {100, 60});
        auto* button = image->GetNode()->AddComponent<Button>();
        // Captures the name by value, since the reference passed in may be gone when the click
        // happens.
        button->AddClick([this, name] { clicks.push_back(name); });
        return button;
    }
    // Reads the local position, so it fits buttons placed directly under the canvas root.
    glm::vec2 At(const Button* b) const { return Px(glm::vec2(b->GetNode()->LocalPosition())); }

    Node* root = nullptr;
    Button* ok = nullptr;
    Button* close = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(ButtonTest, PressAndReleaseOnTheSameButtonClicksOnce) {
    feeder->Tap(At(ok));
    Frame(3);
    EXPECT_EQ(clicks, (std::vector<std::string>{"btnOK"}));
}

TEST_F(ButtonTest, ReleasingOverAnotherButtonOrOverNothingDoesNotClick) {
    feeder->PressPointer(At(ok));
    feeder->ReleasePointer(At(close), 1);
    // A second attempt, queued for after the first, this time released over empty space. The log
    // is shared by both buttons, so an empty one also shows that the button under the first
    // release did not fire.
    feeder->PressPointer(At(ok), 2);
    feeder->ReleasePointer(Px({300, -500}), 3);
    Frame(5);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonTest, ReleaseOverAChildLabelCountsAsTheButton) {
    Node* label = MakeRect(ok->GetNode(), "Text", {0, 0}, {80, 40})->GetNode();
    label->AddComponent<Text>()->SetText("OK");
    // The offset of 45 falls between the label's half width of 40 and the button's 50. Press and
    // release thus hit different nodes, yet both belong to the same button.
    feeder->PressPointer(At(ok) + glm::vec2(45, 0));  // on the button, beside the label
    feeder->ReleasePointer(At(ok), 1);                 // on the label
    Frame(3);
    EXPECT_EQ(clicks, (std::vector<std::string>{"btnOK"}));
}

TEST_F(ButtonTest, PressAndReleaseWithinOneFrameClicks) {
    feeder->PressPointer(At(ok));
    feeder->ReleasePointer(At(ok));
    Frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"btnOK"}));
}

TEST_F(ButtonTest, NoClickWhenNotInteractableOrAGroupForbidsIt) {
    ok->SetInteractable(false);
    feeder->Tap(At(ok));
    Frame(3);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(ok->State(), ButtonState::Disabled);

    ok->SetInteractable(true);
    // The group sits on the canvas root, so it blocks the button from above while the button's own
    // flag stays on.
    root->AddComponent<CanvasGroup>()->SetInteractable(false);
    feeder->Tap(At(ok));
    Frame(3);
    EXPECT_TRUE(clicks.empty());
    // A click from code obeys the same rule as the pointer, and its result tells whether the click
    // went through.
    EXPECT_FALSE(ok->Click());

    root->GetComponent<CanvasGroup>()->SetInteractable(true);
    EXPECT_TRUE(ok->Click());
    EXPECT_EQ(clicks, (std::vector<std::string>{"btnOK"}));
}

TEST_F(ButtonTest, HandlersAreRemovedByIdByOwnerOrAll) {
    int a = 0, b = 0, c = 0;
    // Its address alone serves as the owner key; the value is not used.
    const int ownerTag = 0;
    const HandlerId ida = ok->AddClick([&] { ++a; });
    ok->AddClick([&] { ++b; }, &ownerTag);
    ok->AddClick([&] { ++c; }, &ownerTag);
    ok->Click();
    EXPECT_TRUE(ok->RemoveClick(ida));
    EXPECT_FALSE(ok->RemoveClick(ida));
    ok->Click();
    EXPECT_EQ(ok->RemoveClicks(&ownerTag), 2u);
    ok->Click();
    // The first handler saw one of the three clicks. The owned pair saw two, as it was removed
    // before the third.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 2);
    ok->RemoveAllClicks();
    EXPECT_EQ(ok->ClickHandlerCount(), 0u);
}

TEST_F(ButtonTest, HandlersRemovedDuringAClickDoNotRunAndDestroyingTheButtonIsSafe) {
    // Drops the logging handler added by the fixture, so that the two handlers below are the only
    // ones.
    ok->RemoveAllClicks();
    int later = 0;
    // Declared first because the handler captures it by reference; the id is filled in once the
    // second handler has been added.
    HandlerId second = 0;
    ok->AddClick([&] { ok->RemoveClick(second); });
    second = ok->AddClick([&] { ++later; });
    feeder->Tap(At(ok));
    Frame(3);
    EXPECT_EQ(later, 0);

    // A click that destroys its own window at once (outside the frame's step).
    close->AddClick([&] { scene().DestroyImmediate(close->GetNode()); });
    close->AddClick([&] { ++later; });
    feeder->Tap(Px({0, 200}));
    Frame(3);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(root->FindChild("btnClose"), nullptr);
}

TEST_F(ButtonTest, StateFollowsHoverAndPress) {
    // One event per frame, so every Frame call below shows the state after exactly one of them.
    // After the release the pointer is still over the button, hence Highlighted before Normal.
    feeder->MovePointer(At(ok));
    feeder->PressPointer(At(ok), 1);
    feeder->ReleasePointer(At(ok), 2);
    feeder->MovePointer(Px({300, -500}), 3);
    Frame();
    EXPECT_EQ(ok->State(), ButtonState::Highlighted);
    Frame();
    EXPECT_EQ(ok->State(), ButtonState::Pressed);
    Frame();
    EXPECT_EQ(ok->State(), ButtonState::Highlighted);
    Frame();
    EXPECT_EQ(ok->State(), ButtonState::Normal);
}

struct EnterCounter : Component, PointerEnterHandler, PointerExitHandler {
    int enters = 0;
    int exits = 0;
    void OnPointerEnter(const PointerEventData&) override { ++enters; }
    void OnPointerExit(const PointerEventData&) override { ++exits; }
};

TEST_F(ButtonTest, PointerEnterFiresOnceOnArrivalAndExitOnLeaving) {
    Node* coin = MakeImage(root, "coin", {0, -300}, {80, 80})->GetNode();
    auto* counter = coin->AddComponent<EnterCounter>();
    Node* shine = MakeImage(coin, "shine", {0, 0}, {20, 20})->GetNode();
    // The coin reaches 40 units from its centre and the child 10. So x = 30 is on the coin, 0 on
    // the child, 20 back on the coin and 300 outside both: one enter and one exit in all.
    feeder->MovePointer(Px({30, -300}));
    feeder->MovePointer(Px({0, -300}), 1);  // onto the child: still inside the coin
    feeder->MovePointer(Px({20, -300}), 2);
    feeder->MovePointer(Px({300, -300}), 3);
    Frame(4);
    EXPECT_EQ(counter->enters, 1);
    EXPECT_EQ(counter->exits, 1);
    EXPECT_NE(shine, nullptr);

    // A pick-up collected on enter may hide itself at once.
    auto* hook = coin->AddComponent<PointerEnterHook>();
    // Hides the node from within its own enter event, so dispatch has to cope with the target
    // going inactive under it. The counter still has to receive this second enter.
    hook->Entered().Add([coin] { coin->SetActive(false); });
    feeder->MovePointer(Px({30, -300}));
    Frame(2);
    EXPECT_FALSE(coin->ActiveSelf());
    EXPECT_EQ(counter->enters, 2);
}

TEST_F(ButtonTest, DraggingAButtonInsideAScrollViewScrollsInsteadOfClicking) {
    Node* view = MakeImage(root, "panel", {0, -300}, {300, 300})->GetNode();
    auto* scroll = view->AddComponent<ScrollRect>();
    // Without inertia the content stays where the drag leaves it, so the distance can be checked
    // exactly.
    scroll->SetInertia(false);
    RectTransform* content = MakeRect(view, "Content", {0, 0}, {300, 900});
    // Anchors and pivot at the top line the content up with the view's upper edge at -300 + 150 =
    // -150. The row's centre, 50 below that, is at -200, where the drag starts.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 900});
    content->SetAnchoredPosition({0, 0});
    Node* row = MakeImage(content->GetNode(), "row", {0, -50}, {300, 100})->GetNode();
    row->GetComponent<RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
    int rowClicks = 0;
    row->AddComponent<Button>()->AddClick([&] { ++rowClicks; });

    const glm::vec2 start = Px({0, -200});  // on the row
    feeder->Drag(start, start + glm::vec2(0, 120), 6);
    Frame(9);
    EXPECT_EQ(rowClicks, 0);
    // The content follows the pointer for the full 120, with nothing lost to telling a drag from a
    // tap.
    EXPECT_NEAR(content->AnchoredPosition().y, 120.f, 1e-3f);

    // The row's centre has moved up with the content: -200 + 120 = -80.
    feeder->Tap(Px({0, -80}));  // on the scrolled row: a tap still clicks
    Frame(3);
    EXPECT_EQ(rowClicks, 1);
}

}  // namespace
}  // namespace platform
