/*
 * Runs the input system frame by frame and checks what a game would read from it: pointer and key
 * edges, held states and touch phases. Most tests script events on the headless feeder with a
 * delay in frames, and BeginFrame then makes the due ones visible through Input; a few push events
 * straight into Input instead. EndFrame clears the one-frame edges, so each expectation belongs to
 * the frame opened last. A separate test covers the static current system.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/input/headless_input_feeder.h"
#include "platform/input/input_system.h"

namespace platform {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { system.SetBackend(&feeder); }
    Input& in() { return system.GetInput(); }
    // Ends the previous frame before opening the next one, so the new frame is still open when the
    // test reads it. The first call therefore ends a frame that was never begun, which the system
    // has to accept.
    void Frame() {
        system.EndFrame();
        system.BeginFrame();
    }
    // Keeps the order of Touches(), so the tests also pin which finger comes first.
    std::vector<TouchPhase> Phases() {
        std::vector<TouchPhase> out;
        for (const Touch& t : in().Touches()) out.push_back(t.phase);
        return out;
    }
    // Declared before the system that is given its address, so it is destroyed after it.
    HeadlessInputFeeder feeder;
    InputSystem system;  // no scene: input only
};

TEST_F(InputTest, PointerDownHeldUpOverFrames) {
    // The last argument is a delay counted from the next Frame(), zero when left out: the press
    // lands in the first frame, the move in the second and the release in the third. In the
    // release frame held is already false, and the position stays after it.
    feeder.PressPointer({10, 20});
    feeder.MovePointer({15, 25}, 1);
    feeder.ReleasePointer({15, 25}, 2);
    struct Expect {
        bool down, held, up;
        glm::vec2 position;
    };
    const Expect frames[] = {
        {true, true, false, {10, 20}},
        {false, true, false, {15, 25}},
        {false, false, true, {15, 25}},
        {false, false, false, {15, 25}},
    };
    for (const auto& e : frames) {
        Frame();
        EXPECT_EQ(in().PointerDown(), e.down);
        EXPECT_EQ(in().PointerHeld(), e.held);
        EXPECT_EQ(in().PointerUp(), e.up);
        EXPECT_EQ(in().PointerPosition(), e.position);
    }
    EXPECT_TRUE(in().HasPointer());
}

// Frames with nothing scheduled or held take a short way; they must still count
// for the schedule and leave the pointer where it was, without edges.
TEST_F(InputTest, IdleFramesKeepTheScheduleAndTheLastPointer) {
    Frame();
    Frame();
    // The delay counts from the next frame, not from the start of the test: two frames have
    // passed, and the press shows in the third frame from here.
    feeder.Tap({5, 6}, 2);
    const bool downs[] = {false, false, true, false};
    for (bool down : downs) {
        Frame();
        EXPECT_EQ(in().PointerDown(), down);
    }
    // The loop stopped on the frame after the press, which is where a tap lets go.
    EXPECT_TRUE(in().PointerUp());
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_FALSE(in().PointerDown() || in().PointerUp() || in().PointerHeld());
        EXPECT_EQ(in().PointerPosition(), glm::vec2(5, 6));
        EXPECT_EQ(in().PointerDelta(), glm::vec2(0, 0));
    }
    EXPECT_TRUE(feeder.Idle());
}

TEST_F(InputTest, PressAndReleaseInOneFrameShowBothEdges) {
    // Both events wait for the same BeginFrame. Each leaves its edge, while held shows the state
    // after the last event, so a quick click isn't lost.
    in().PushPointerPress({1, 1});
    in().PushPointerRelease({1, 1});
    Frame();
    EXPECT_TRUE(in().PointerDown());
    EXPECT_TRUE(in().PointerUp());
    EXPECT_FALSE(in().PointerHeld());
    system.EndFrame();
    EXPECT_FALSE(in().PointerDown());  // edges are gone between frames
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    feeder.BeginTouch(7, {100, 100});
    feeder.MoveTouch(7, {110, 100}, 1);
    feeder.BeginTouch(8, {300, 300}, 1);
    // frame 2: nothing moves
    feeder.EndTouch(7, {110, 100}, 3);
    feeder.CancelTouch(8, 4);
    // One row per frame. Finger 7 comes first while it lives; an ended or cancelled touch is
    // listed for one more frame and then drops out, so in the fifth row finger 8 stands alone, and
    // the last row is empty.
    const std::vector<std::vector<TouchPhase>> expected = {
        {TouchPhase::Began},
        {TouchPhase::Moved, TouchPhase::Began},
        {TouchPhase::Stationary, TouchPhase::Stationary},
        {TouchPhase::Ended, TouchPhase::Stationary},
        {TouchPhase::Canceled},
        {},
    };
    for (size_t f = 0; f < expected.size(); ++f) {
        Frame();
        EXPECT_EQ(Phases(), expected[f]) << "frame " << f;
        if (f == 1) {
            // Finger 7 went from x = 100 to 110 in this frame, so the delta is 10.
            EXPECT_EQ(in().GetTouch(0).deltaPosition, glm::vec2(10, 0));
            EXPECT_EQ(in().GetTouch(1).fingerId, 8);
        }
    }
    EXPECT_EQ(in().TouchCount(), 0);
    EXPECT_EQ(in().GetTouch(3).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputTest, TouchBeganAndEndedInOneFrameEndsInTheNext) {
    // A touch has a single phase per frame, so unlike the pointer it can't show both edges at
    // once: the end waits one frame.
    in().PushTouchDown(1, {5, 5});
    in().PushTouchUp(1, {5, 5});
    Frame();
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Began}));
    Frame();
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Ended}));
    Frame();
    EXPECT_EQ(in().TouchCount(), 0);
}

TEST_F(InputTest, KeysByNameIgnoreCaseAndHoldForTheGivenFrames) {
    feeder.HoldKey("R");
    // Three frames long after a delay of one: "a" is held in frames 1, 2 and 3 and free in frame
    // 4. "R" has the default length, down in frame 0 and up in frame 1.
    feeder.HoldKey("a", 3, 1);
    Frame();
    EXPECT_TRUE(in().KeyDown("r"));
    EXPECT_TRUE(in().KeyHeld("R"));
    Frame();
    EXPECT_FALSE(in().KeyHeld("R"));
    EXPECT_TRUE(in().KeyUp("R"));
    EXPECT_TRUE(in().KeyDown("A"));
    Frame();
    Frame();
    EXPECT_TRUE(in().KeyHeld("a"));
    EXPECT_FALSE(in().KeyDown("a"));
    Frame();
    EXPECT_FALSE(in().KeyHeld("a"));
    EXPECT_FALSE(in().KeyHeld("s"));
}

TEST_F(InputTest, FocusLossReleasesEverything) {
    feeder.PressPointer({1, 1});
    feeder.PressKey("s");
    feeder.BeginTouch(1, {2, 2});
    Frame();
    // Called while the frame is open; the releases show up as edges in the next one. The touch
    // reports Canceled rather than Ended, so a game can tell a lost touch from a finished one.
    system.OnFocusLost();
    Frame();
    EXPECT_TRUE(in().PointerUp());
    EXPECT_TRUE(in().KeyUp("s"));
    EXPECT_FALSE(in().KeyHeld("s"));
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Canceled}));
}

TEST_F(InputTest, DragMovesInEqualStepsAndReleasesAtTheEnd) {
    // 90 units in 3 steps give 30 a frame, with the press at the start point taking a frame of its
    // own: 0, 30, 60, 90.
    feeder.Drag({0, 0}, {0, 90}, 3);
    std::vector<float> ys;
    bool released = false;
    for (int i = 0; i < 5; ++i) {
        Frame();
        ys.push_back(in().PointerPosition().y);
        // The release edge lasts one frame, so it is gathered over the loop; the test doesn't say
        // which frame it falls in.
        released = released || in().PointerUp();
    }
    EXPECT_EQ(ys, (std::vector<float>{0, 30, 60, 90, 90}));
    EXPECT_TRUE(released);
    EXPECT_TRUE(feeder.Idle());
}

TEST_F(InputTest, FirstTouchCanDriveThePointer) {
    feeder.SetPointerFollowsFirstTouch(true);
    feeder.BeginTouch(3, {50, 60});
    feeder.BeginTouch(4, {500, 600}, 1);  // a second finger leaves the pointer alone
    feeder.MoveTouch(3, {55, 60}, 1);
    feeder.EndTouch(3, {55, 60}, 2);
    Frame();
    EXPECT_TRUE(in().PointerDown());
    EXPECT_EQ(in().PointerPosition(), glm::vec2(50, 60));
    Frame();
    // Finger 4 went down at (500, 600) in this same frame, yet the pointer follows finger 3's
    // move.
    EXPECT_EQ(in().PointerPosition(), glm::vec2(55, 60));
    EXPECT_EQ(in().TouchCount(), 2);
    Frame();
    EXPECT_TRUE(in().PointerUp());
}

TEST(InputSystemTest, CurrentFallsBackToAnIdleSystem) {
    EXPECT_FALSE(InputSystem::HasCurrent());
    // With nothing registered, Current() still returns a usable system, so callers needn't test
    // HasCurrent() first.
    EXPECT_FALSE(InputSystem::Current().GetInput().PointerHeld());
    {
        // The inner scope ends the system's life before the last check; SetCurrent is given only
        // an address, which must not stay registered after that.
        InputSystem mine;
        InputSystem::SetCurrent(&mine);
        EXPECT_EQ(&InputSystem::Current(), &mine);
    }
    EXPECT_FALSE(InputSystem::HasCurrent());  // a destroyed system unregisters itself
}

}  // namespace
}  // namespace platform
