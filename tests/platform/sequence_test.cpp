/*
 * Runs coroutines on a component of a live engine and checks when they resume and when they are
 * destroyed. A function returning Sequence makes a coroutine, StartCoroutine runs it up to its
 * first wait, and Frames steps the engine so that waits can end. The coroutines report through
 * references or pointers to variables of the test, which must outlive them. Most tests compare a
 * trace of strings, while those on stopping count destructor calls of an object living inside the
 * coroutine.
 */
#include "platform/sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "support/engine_fixture.h"

namespace platform {
namespace {

using testing_support::EngineTest;

struct Host : Component {};

class SequenceTest : public EngineTest {
protected:
    void SetUp() override {
        // The base setup has to come first, because the next line already uses the scene.
        EngineTest::SetUp();
        host = scene().CreateNode("host")->AddComponent<Host>();
    }
    Host* host = nullptr;
    std::vector<std::string> trace;
};

// The coroutine keeps the reference across its waits, so the vector has to live as long as the
// sequence does. With count 3, step0 is written on starting, step1 and step2 on frames 1 and 2,
// and end on frame 3.
Sequence Steps(std::vector<std::string>& trace, int count) {
    for (int i = 0; i < count; ++i) {
        trace.push_back("step" + std::to_string(i));
        co_await NextFrame{};
    }
    trace.push_back("end");
}

TEST_F(SequenceTest, RunsAtOnceUpToTheFirstWaitThenOncePerFrame) {
    SequenceHandle h = host->StartCoroutine(Steps(trace, 3));
    EXPECT_EQ(trace, (std::vector<std::string>{"step0"}));
    EXPECT_TRUE(h.IsRunning());
    Frames(1);
    EXPECT_EQ(trace.back(), "step1");
    Frames(2);
    EXPECT_EQ(trace.back(), "end");
    EXPECT_FALSE(h.IsRunning());
}

Sequence WaitThenMark(bool& done, float seconds) {
    co_await WaitForSeconds{seconds};
    done = true;
}

TEST_F(SequenceTest, WaitForSecondsUsesScaledGameTime) {
    bool done = false;
    host->StartCoroutine(WaitThenMark(done, 0.5f));
    Frames(29);  // 0.483 s
    EXPECT_FALSE(done);
    Frames(2);
    EXPECT_TRUE(done);

    bool slow = false;
    // At half speed 35 frames of 1/60 s give 0.29 s of game time and 65 give 0.54 s, so the wait
    // of 0.5 s ends between the two checks.
    engine->Time().timeScale = 0.5f;
    host->StartCoroutine(WaitThenMark(slow, 0.5f));
    Frames(35);  // 0.29 s of game time
    EXPECT_FALSE(slow);
    Frames(30);
    EXPECT_TRUE(slow);
}

Sequence Outer(std::vector<std::string>& trace, Host* host) {
    trace.push_back("outer start");
    // The inner sequence runs on the host in its own right and writes step0 before this call
    // returns. Waiting on its handle then holds up the outer one without driving the inner.
    SequenceHandle inner = host->StartCoroutine(Steps(trace, 2));
    co_await inner;
    trace.push_back("outer after inner");
}

TEST_F(SequenceTest, AwaitingAHandleResumesOnlyAfterTheInnerSequenceEnds) {
    host->StartCoroutine(Outer(trace, host));
    Frames(5);
    const std::vector<std::string> expected{"outer start", "step0", "step1", "end", "outer after inner"};
    EXPECT_EQ(trace, expected);
}

Sequence Nested(std::vector<std::string>& trace) {
    // Here the sequence is awaited directly and never passed to StartCoroutine, so it is this wait
    // that makes it run.
    co_await Steps(trace, 1);
    trace.push_back("after nested");
}

TEST_F(SequenceTest, AwaitingASequenceObjectRunsItToItsEnd) {
    host->StartCoroutine(Nested(trace));
    Frames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"step0", "end", "after nested"}));
}

struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

Sequence Guarded(int& destroyed, int& resumed) {
    // Lives in the coroutine's own frame. As the loop below never ends, its destructor runs only
    // when that frame is destroyed, which makes the counter a measure of frames freed.
    Guard g{&destroyed};
    for (;;) {
        co_await NextFrame{};
        ++resumed;
    }
}

TEST_F(SequenceTest, StopByHandleKeyAndNameDestroysTheFrame) {
    int destroyed = 0, resumed = 0;
    SequenceHandle byHandle = host->StartCoroutine(Guarded(destroyed, resumed));
    Sequence keyed = Guarded(destroyed, resumed);
    // The key must be taken before the sequence is moved into StartCoroutine; afterwards the local
    // object no longer stands for the running coroutine.
    const void* key = keyed.Key();
    host->StartCoroutine(std::move(keyed));
    host->StartCoroutine(Guarded(destroyed, resumed), "Named");
    host->StartCoroutine(Guarded(destroyed, resumed), "Named");
    Frames(1);
    EXPECT_EQ(resumed, 4);

    host->StopCoroutine(byHandle);
    host->StopCoroutine(key);
    // One name stops both sequences started under it, which brings the count to 1 + 1 + 2 = 4. The
    // explicit std::string matters because a bare literal converts more readily to const void*,
    // the type of the key.
    host->StopCoroutine(std::string("Named"));
    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(host->RunningCoroutines(), 0u);
    Frames(2);
    EXPECT_EQ(resumed, 4);
    host->StopCoroutine(byHandle);  // stopping twice is harmless
}

Sequence StopsItself(Host* host, SequenceHandle* self, int& after) {
    // This wait is needed: the caller's handle is assigned only after StartCoroutine returns, so
    // reading *self during the first run would find an empty handle.
    co_await NextFrame{};
    host->StopCoroutine(*self);
    ++after;  // the current step still finishes
    co_await NextFrame{};
    ++after;
}

TEST_F(SequenceTest, ASequenceCanStopItselfThroughItsHandle) {
    SequenceHandle self;
    int after = 0;
    self = host->StartCoroutine(StopsItself(host, &self, after));
    Frames(3);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(self.IsRunning());
}

TEST_F(SequenceTest, DestroyingOrHidingTheOwnerEndsItsSequences) {
    int destroyed = 0, resumed = 0;
    SequenceHandle h = host->StartCoroutine(Guarded(destroyed, resumed));
    host->GetNode()->SetActive(false);
    // Hiding the node destroys the coroutine at once, with no frame in between. For Destroy below,
    // a frame is run before the count is checked.
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(h.IsRunning());

    host->GetNode()->SetActive(true);
    h = host->StartCoroutine(Guarded(destroyed, resumed));
    scene().Destroy(host->GetNode());
    Frames(1);
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(h.IsRunning());  // the handle outlives its runner safely
}

// Waits of every kind on one runner, the soonest of them changing as sequences
// start one another: each must resume on the first frame its wait is over.
struct Stamp {
    // Held as a pointer so that copies of the stamp inside several coroutines read the test's
    // current frame number when called, not the one at their creation.
    const int* frame;
    std::vector<std::string>* trace;
    void operator()(const std::string& what) const { trace->push_back(what + "@" + std::to_string(*frame)); }
};

// The name is taken by value so that it is copied into the coroutine's frame. A reference to the
// temporary made from a literal would dangle after the first wait.
Sequence Timed(Stamp stamp, std::string name, float seconds) {
    co_await WaitForSeconds{seconds};
    stamp(name);
}

Sequence Chain(Stamp stamp, Host* host) {
    co_await WaitForSeconds{0.21f};
    host->StartCoroutine(Timed(stamp, "short", 0.051f));
    co_await WaitEndOfFrame{};
    stamp("end of frame");
    co_await WaitForUnscaledSeconds{0.105f};
    stamp("unscaled");
    co_await NextFrame{};
    stamp("next");
}

TEST_F(SequenceTest, EachWaitEndsOnItsFirstFrameWhateverElseTheRunnerWaitsFor) {
    int frame = 0;
    const Stamp stamp{&frame, &trace};
    host->StartCoroutine(Timed(stamp, "long", 1.01f));
    host->StartCoroutine(Chain(stamp, host));
    for (frame = 1; frame <= 70; ++frame) Frames(1);
    // At 1/60 s a frame, 0.21 s is 12.6 frames and ends on 13. From there 0.051 s is 3.06 frames,
    // giving 17, and 0.105 s is 6.3, giving 20; 1.01 s is 60.6, giving 61. None of the waits is a
    // whole number of frames, so rounding cannot shift them.
    const std::vector<std::string> expected{"end of frame@13", "short@17", "unscaled@20", "next@21", "long@61"};
    EXPECT_EQ(trace, expected);
}

// The scene skips its runners while all of them wait for a later time: one that
// gets a new sequence, or a new runner, still runs on the first frame due.
TEST_F(SequenceTest, SequencesStartedWhileEveryRunnerWaitsRunOnTime) {
    int frame = 0;
    const Stamp stamp{&frame, &trace};
    Host* other = scene().CreateNode("other")->AddComponent<Host>();
    host->StartCoroutine(Timed(stamp, "long", 1.01f));
    for (frame = 1; frame <= 70; ++frame) {
        // Started before frame 11 is run, so frame 11 is the first that counts: 3.06 frames round
        // up to 4 and the wait ends on 14.
        if (frame == 11) other->StartCoroutine(Timed(stamp, "new runner", 0.051f));
        if (frame == 21) host->StartCoroutine(Timed(stamp, "same runner", 0.051f));
        if (frame == 31) {
            other->StartCoroutine(Timed(stamp, "hidden", 0.01f));
            // Hiding the node ends the sequence just started, so no hidden entry may appear in the
            // trace.
            other->GetNode()->SetActive(false);
        }
        Frames(1);
    }
    const std::vector<std::string> expected{"new runner@14", "same runner@24", "long@61"};
    EXPECT_EQ(trace, expected);
}

TEST_F(SequenceTest, StartingOnAnInactiveNodeIsRefusedWithAnError) {
    bool done = false;
    host->GetNode()->SetActive(false);
    SequenceHandle h = host->StartCoroutine(WaitThenMark(done, 0));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Coroutine couldn't be started"));
}

}  // namespace
}  // namespace platform
