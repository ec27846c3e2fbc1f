/*
 * Drives a tween manager one frame at a time and checks the values it writes, the state of the
 * handles it returns and the completion callbacks it runs. Each frame advances the clock, then
 * updates the tweens, then steps the scene, so a tween made by a component gets its first update
 * in the next frame. Targets are scene nodes, whose destruction ends their tweens, or plain values
 * reached through a getter and setter. A new tween on a property ends the one already running
 * there, so the tests compare old and new handles as well as values. Expected positions follow
 * from steps of known length and the ease in use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/template/node_clone.h"
#include "tween_fixture.h"

namespace platform {
namespace {

using tween_test::Near;
using tween_test::TweenTest;

// A plain float outside the scene, driven through the generic accessor.
struct Gauge {
    float value = 0.f;
    int writes = 0;
    // Both accessors capture this, so the gauge must stay at its address for as long as a tween
    // may use them. Target and channel together say which property is driven, and the optional
    // owner ties the tween to the life of a node.
    FloatProperty Property(uint32_t channel = TweenChannel::FillAmount, Node* owner = nullptr) {
        FloatProperty p;
        p.get = [this] { return value; };
        p.set = [this](const float& v) {
            value = v;
            // Counting the writes shows that a tween went quiet even where the value alone would
            // look plausible.
            ++writes;
        };
        p.target = this;
        p.channel = channel;
        p.owner = owner;
        return p;
    }
};

// ---------------------------------------------------------------- timing

struct TimingCase {
    float duration;
    float dt;
    int frames;  // frame on which the end is reached
};

TEST_F(TweenTest, EndIsReachedExactlyWhenTheDurationHasPassed) {
    // Steps such as 1/60 have no exact float form, so their sum may land just beside the duration.
    // The cases demand that this rounding neither ends a tween a frame early nor costs it an extra
    // one. The last case oversteps: one frame of 0.3 s covers 0.25 s.
    const TimingCase cases[] = {
        {1.f, 0.1f, 10}, {1.f, 1.f / 60.f, 60}, {0.5f, 1.f / 30.f, 15}, {0.3f, 0.1f, 3}, {2.f, 0.25f, 8}, {0.25f, 0.3f, 1},
    };
    for (const auto& c : cases) {
        Node* n = MakeNode();
        int completions = 0;
        Tween t = tweens.LocalMove(n, {10, 0, 0}, c.duration).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        // Stops one frame short of the end, where the tween must still be running and x still
        // below 10.
        Steps(c.frames - 1, c.dt);
        EXPECT_TRUE(t.IsActive()) << c.duration << "/" << c.dt;
        EXPECT_LT(n->LocalPosition().x, 10.f) << c.duration << "/" << c.dt;
        EXPECT_EQ(completions, 0);
        Step(c.dt);
        EXPECT_FALSE(t.IsActive()) << c.duration << "/" << c.dt;
        EXPECT_EQ(n->LocalPosition(), glm::vec3(10, 0, 0)) << "the end value is written exactly";
        EXPECT_EQ(completions, 1);
        // Further frames after the end must not run the callback again.
        Steps(3, c.dt);
        EXPECT_EQ(completions, 1);
        scene.DestroyImmediate(n);
    }
}

// A component that starts a tween and a wait of the same length in the same frame.
class Mover : public Component {
public:
    // Must be set before the first step, because Start dereferences it.
    TweenManager* tweens = nullptr;
    std::vector<std::string> journal;
    // Runs in the scene's part of the frame, after the tweens were updated, so tween and wait both
    // begin counting from the same clock time.
    void Start() override {
        tweens->LocalMove(GetNode(), {0, 5, 0}, 0.5f).OnComplete([this] { journal.push_back("tween done"); });
        StartCoroutine(Run());
    }
    Sequence Run() {
        co_await WaitForSeconds{0.5f};
        // The cast cuts off decimals, so a position even slightly below 5 would be logged as 4.
        // The text therefore proves that the end value was written before the coroutine resumed.
        journal.push_back("wait over at y=" + std::to_string(static_cast<int>(GetNode()->LocalPosition().y)));
    }
};

TEST_F(TweenTest, TweenMadeDuringAFrameFinishesBeforeAnEqualWaitResumes) {
    Node* n = MakeNode();
    Mover* m = n->AddComponent<Mover>();
    m->tweens = &tweens;
    Step(0.1f);  // Start runs: tween and wait begin at t = 0.1
    // The clock now reads 0.5 but only 0.4 s have passed since Start, so neither has ended. The
    // next step completes the 0.5 s for both, and the tween wins because tweens update before
    // components.
    Steps(4, 0.1f);
    EXPECT_TRUE(m->journal.empty());
    Step(0.1f);
    EXPECT_EQ(m->journal, (std::vector<std::string>{"tween done", "wait over at y=5"}));
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndZeroDurationEndsOnTheNextFrame) {
    Node* n = MakeNode();
    tweens.LocalMove(n, {10, 0, 0}, 1.f);
    Steps(5, 0.1f);
    // Halfway through, the out-quad ease gives 1 - (1 - 0.5)^2 = 0.75, hence 7.5 of 10; a linear
    // ease would give 5.
    EXPECT_NEAR(n->LocalPosition().x, 7.5f, 1e-4f);

    Node* z = MakeNode();
    bool done = false;
    tweens.ScaleX(z, 3.f, 0.f).OnComplete([&] { done = true; });
    // Even with no duration the tween waits for an update, which leaves time to attach the
    // callback to the returned handle.
    EXPECT_FALSE(done);
    Step(0.1f);
    EXPECT_TRUE(done);
    EXPECT_EQ(z->LocalScale(), glm::vec3(3, 1, 1));
}

TEST_F(TweenTest, DelayPostponesTheStartAndTheStartValueIsReadThen) {
    Node* n = MakeNode();
    Tween t = tweens.LocalMove(n, {10, 0, 0}, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
    // At 0.4 s the delay of 0.5 s still holds, so the node has not moved.
    Steps(4, 0.1f);
    EXPECT_EQ(n->LocalPosition().x, 0.f);
    n->SetLocalPosition({5, 0, 0});  // moved during the delay: the tween starts from here
    Steps(6, 0.1f);                  // 0.5 s delay over, 0.5 s of the tween
    // Half of the way from the new start: 5 + 0.5 * (10 - 5) = 7.5. Had the start value been read
    // at creation, x would be 5.
    EXPECT_NEAR(n->LocalPosition().x, 7.5f, 1e-4f);
    // The delay does not count towards the percentage: 1 s has passed on the clock, but 0.5 s of
    // the 1 s tween.
    EXPECT_NEAR(t.ElapsedPercentage(), 0.5f, 1e-4f);
    Steps(4, 0.1f);
    EXPECT_TRUE(t.IsActive());
    Step(0.1f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(n->LocalPosition().x, 10.f);
}

// ---------------------------------------------------------------- time scales

TEST_F(TweenTest, TimeScaleChangedMidTweenAppliesToTheRest) {
    Node* n = MakeNode();
    Tween t = tweens.LocalMove(n, {10, 0, 0}, 1.f).SetEase(Ease::Linear);
    Steps(5, 0.1f);
    EXPECT_NEAR(n->LocalPosition().x, 5.f, 1e-4f);
    t.SetTimeScale(2.f);
    EXPECT_EQ(t.TimeScale(), 2.f);
    // Two frames at double speed advance the tween by 0.4 s, from x = 5 to x = 9. The half already
    // played is not rescaled, so there is no jump when the scale changes.
    Steps(2, 0.1f);
    EXPECT_NEAR(n->LocalPosition().x, 9.f, 1e-4f);
    Step(0.1f);
    EXPECT_FALSE(t.IsActive()) << "0.5 s left at double speed takes 0.25 s";
    EXPECT_EQ(n->LocalPosition().x, 10.f);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheClockTimeScale) {
    Node* scaled = MakeNode("scaled");
    Node* unscaled = MakeNode("unscaled");
    Tween a = tweens.LocalMove(scaled, {10, 0, 0}, 1.f).SetEase(Ease::Linear);
    Tween b = tweens.LocalMove(unscaled, {10, 0, 0}, 1.f).SetEase(Ease::Linear).SetUnscaled();
    // Set after both tweens were made, so the clock's scale has to be applied while they run. Ten
    // frames give the scaled tween 0.5 s and the unscaled one its full 1 s.
    time.timeScale = 0.5f;
    Steps(10, 0.1f);
    EXPECT_NEAR(scaled->LocalPosition().x, 5.f, 1e-4f);
    EXPECT_FALSE(b.IsActive());
    EXPECT_EQ(unscaled->LocalPosition().x, 10.f);
    time.timeScale = 0.f;
    Steps(10, 0.1f);
    EXPECT_NEAR(scaled->LocalPosition().x, 5.f, 1e-4f) << "a stopped clock stops scaled tweens";
    EXPECT_TRUE(a.IsActive());
}

// ---------------------------------------------------------------- override

TEST_F(TweenTest, LaterTweenOnTheSamePropertyKillsTheEarlierOne) {
    Node* n = MakeNode();
    bool firstDone = false;
    Tween first = tweens.Move(n, {10, 0, 0}, 1.f).OnComplete([&] { firstDone = true; });
    Steps(3, 0.1f);
    Tween second = tweens.Move(n, {-10, 0, 0}, 0.5f);
    Step(0.1f);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    // Runs the clock to 1.4 s, past the moment the first tween would have ended, so a late
    // completion or a stray write towards +10 would show.
    Steps(10, 0.1f);
    EXPECT_FALSE(firstDone) << "an overridden tween does not complete";
    EXPECT_TRUE(Near(n->Position(), {-10, 0, 0}));
}

TEST_F(TweenTest, TweenStartedEveryFrameLeavesOnlyTheNewestRunning) {
    Node* body = MakeNode();
    // Every pass replaces a tween that has run for a single frame of its 0.3 s. Without the
    // override, tweens would pile up and compete for the same rotation.
    for (int i = 0; i < 20; ++i) {
        tweens.LocalRotate(body, {-10, 0, 0}, 0.3f);
        Step(1.f / 60.f);
    }
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    Steps(30, 1.f / 60.f);
    // The target of -10 degrees reads back as 350, the same angle in the range the node reports.
    EXPECT_TRUE(Near(body->LocalEulerAngles(), {350, 0, 0}, 1e-3f));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, TweensOnOtherPropertiesOrAxesKeepRunning) {
    Node* n = MakeNode();
    bool moveDone = false;
    Tween move = tweens.Move(n, {10, 0, 10}, 1.f).SetEase(Ease::Linear).OnComplete([&] { moveDone = true; });
    Tween scale = tweens.Scale(n, 2.f, 1.f);
    Step(0.1f);
    Tween rise = tweens.MoveY(n, 5.f, 0.5f).SetEase(Ease::Linear);  // takes Y only
    // The rise ends at 0.6 s while the move runs on to 1 s. From the moment the rise takes over,
    // the move must leave y alone, or it would pull y back to its own target of 0.
    Steps(10, 0.1f);
    EXPECT_TRUE(moveDone) << "the move keeps x and z and still completes";
    EXPECT_FALSE(scale.IsActive());
    EXPECT_TRUE(Near(n->Position(), {10, 5, 10}));
    EXPECT_TRUE(Near(n->LocalScale(), {2, 2, 2}));

    // Two single-axis tweens of one vector value both arrive (anchored x and y of one notice).
    glm::vec2 anchored{0, 0};
    // Both calls below pass this same property with the X channel, so the axis argument is what
    // keeps them apart. The second starts while the first is running and must neither end it nor
    // write back an old x.
    Vec2Property p;
    p.get = [&] { return anchored; };
    p.set = [&](const glm::vec2& v) { anchored = v; };
    p.target = &anchored;
    p.channel = TweenChannel::AnchoredX;
    tweens.ToAxis(p, Axis::X, 110.f, 0.5f);
    Step(0.1f);
    tweens.ToAxis(p, Axis::Y, -70.f, 0.5f);
    Steps(6, 0.1f);
    EXPECT_EQ(anchored, glm::vec2(110, -70));
}

TEST_F(TweenTest, OverrideRespectsTargetIdentity) {
    Gauge a, b;
    // These two share a channel but differ in target address, so neither replaces the other.
    Tween ta = tweens.To(a.Property(), 1.f, 1.f);
    Tween tb = tweens.To(b.Property(), 1.f, 1.f);
    Tween alpha = tweens.To(a.Property(TweenChannel::Alpha), 1.f, 1.f);  // same object, other property
    Step(0.1f);
    EXPECT_TRUE(ta.IsActive() && tb.IsActive() && alpha.IsActive());
    // Same address and same channel as the first tween, so that one alone has to give way.
    Tween again = tweens.To(a.Property(), 0.f, 1.f);
    Step(0.1f);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_TRUE(tb.IsActive() && alpha.IsActive() && again.IsActive());
}

// ---------------------------------------------------------------- kill

TEST_F(TweenTest, KillWithAndWithoutComplete) {
    Node* n = MakeNode();
    int done = 0;
    Tween t = tweens.LocalMove(n, {10, 0, 0}, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    Steps(3, 0.1f);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    Steps(10, 0.1f);
    EXPECT_NEAR(n->LocalPosition().x, 3.f, 1e-4f) << "a killed tween leaves the value where it was";
    EXPECT_EQ(done, 0);

    // Starts from the 3 where the killed tween left the node. The counter is shared by all three
    // tweens, so the expected counts below add up.
    Tween u = tweens.LocalMove(n, {20, 0, 0}, 1.f).OnComplete([&] { ++done; });
    Step(0.1f);
    // Killing with completion writes the end value and runs the callback inside the call, without
    // waiting for a frame.
    u.Kill(true);
    EXPECT_EQ(n->LocalPosition().x, 20.f);
    EXPECT_EQ(done, 1);
    u.Kill(true);  // a second kill of an ended tween is harmless
    EXPECT_EQ(done, 1);

    // Completing a tween still in its delay jumps to its end as well.
    Tween w = tweens.LocalMove(n, {30, 0, 0}, 1.f).SetDelay(5.f).OnComplete([&] { ++done; });
    Step(0.1f);
    w.Kill(true);
    EXPECT_EQ(n->LocalPosition().x, 30.f);
    EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, KillByNodeEndsAllItsTweensOnly) {
    Node* n = MakeNode("n");
    Node* other = MakeNode("other");
    std::vector<std::string> done;
    tweens.Move(n, {1, 2, 3}, 1.f).OnComplete([&] { done.push_back("move"); });
    tweens.Scale(n, 4.f, 1.f).OnComplete([&] { done.push_back("scale"); });
    // Still in its delay when the kill comes, yet it counts as one of the three and is completed
    // too.
    tweens.Rotate(n, {0, 90, 0}, 1.f).SetDelay(2.f).OnComplete([&] { done.push_back("rotate"); });
    Tween keep = tweens.Move(other, {5, 5, 5}, 1.f);
    Step(0.1f);
    EXPECT_EQ(tweens.Kill(n, true), 3);
    // The callbacks run in the order in which the tweens were made.
    EXPECT_EQ(done, (std::vector<std::string>{"move", "scale", "rotate"}));
    EXPECT_TRUE(Near(n->Position(), {1, 2, 3}));
    EXPECT_TRUE(Near(n->LocalScale(), {4, 4, 4}));
    // A quarter turn about Y swings the forward axis from +Z to +X.
    EXPECT_TRUE(Near(n->Forward(), {1, 0, 0}));
    EXPECT_FALSE(tweens.IsTweening(n));
    EXPECT_TRUE(keep.IsActive());
    EXPECT_TRUE(tweens.IsTweening(other));

    // The result is the number of tweens ended, so a repeated call returns 0.
    EXPECT_EQ(tweens.Kill(other), 1);
    EXPECT_EQ(tweens.Kill(other), 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// ---------------------------------------------------------------- callbacks

TEST_F(TweenTest, CompletionCallbackChainsANewTween) {
    // A punch: 1 -> 1.1 in 0.3 s, then back to 1 in 0.3 s.
    Node* card = MakeNode();
    // Declared outside the callback because the handle is assigned there and checked after the
    // callback has returned.
    Tween back;
    tweens.Scale(card, 1.1f, 0.3f).SetEase(Ease::Linear).OnComplete([&] {
        back = tweens.Scale(card, 1.f, 0.3f).SetEase(Ease::Linear);
    });
    Steps(3, 0.1f);
    EXPECT_TRUE(Near(card->LocalScale(), glm::vec3(1.1f))) << "the chained tween does not run in its birth frame";
    EXPECT_TRUE(back.IsActive());
    Step(0.1f);
    // One frame of the way back covers a third of 0.3 s, and so a third of the 0.1 to undo: about
    // 1.067.
    EXPECT_TRUE(Near(card->LocalScale(), glm::vec3(1.1f - 0.1f / 3.f)));
    Steps(2, 0.1f);
    EXPECT_FALSE(back.IsActive());
    EXPECT_TRUE(Near(card->LocalScale(), glm::vec3(1.f)));
}

TEST_F(TweenTest, CompletionCallbackMayKillOtherTweensAndItself) {
    Node* a = MakeNode("a");
    Node* b = MakeNode("b");
    Node* c = MakeNode("c");
    int aDone = 0;
    bool scaleDone = false;
    // Declared before the tween is made so that the callback can capture it by reference; it holds
    // the real handle by the time the callback runs.
    Tween ta;
    ta = tweens.LocalMove(a, {10, 0, 0}, 0.2f).OnComplete([&] {
        ++aDone;
        ta.Kill(true);          // itself: already over, nothing happens
        tweens.Kill(a, true);   // the node's other tweens complete now
    });
    // Lasts 5 s, so finishing within two frames can only come from the kill in the callback above.
    tweens.Scale(a, 3.f, 5.f).OnComplete([&] { scaleDone = true; });
    Steps(2, 0.1f);
    EXPECT_EQ(aDone, 1);
    EXPECT_TRUE(scaleDone);
    EXPECT_TRUE(Near(a->LocalScale(), glm::vec3(3.f)));
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    // Both due in the same frame: the earlier one's callback kills the later one first.
    bool cDone = false;
    // Made before the victim and so handled first in the frame where both are due. The kill has to
    // take effect at once, within the same pass over the tweens.
    tweens.LocalMove(b, {5, 0, 0}, 0.2f).OnComplete([&] { tweens.Kill(c); });
    Tween victim = tweens.LocalMove(c, {10, 0, 0}, 0.2f).OnComplete([&] { cDone = true; });
    Steps(2, 0.1f);
    EXPECT_FALSE(cDone);
    EXPECT_FALSE(victim.IsActive());
    // The victim had one update, at half of its 0.2 s, where the default ease gives 0.75 of 10.
    EXPECT_NEAR(c->LocalPosition().x, 7.5f, 1e-4f) << "left at its last written value";

    // Killing everything with completion from a callback completes each remaining tween once.
    int count = 0;
    // The manager is in the middle of its update when this ends every tween, the calling one
    // included. The calling tween must not complete a second time, and the other two must do so
    // once each.
    tweens.LocalMove(a, {1, 0, 0}, 0.1f).OnComplete([&] { tweens.KillAll(true); });
    tweens.LocalMove(b, {1, 0, 0}, 5.f).OnComplete([&] { ++count; });
    tweens.LocalMove(c, {1, 0, 0}, 5.f).OnComplete([&] { ++count; });
    Step(0.1f);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(b->LocalPosition().x, 1.f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// ---------------------------------------------------------------- destroyed targets

TEST_F(TweenTest, TweensOfADestroyedNodeEndSilently) {
    Node* n = MakeNode("n");
    Node* child = MakeNode("child", n);
    Gauge g;
    bool done = false;
    Tween move = tweens.Move(child, {10, 0, 0}, 1.f).OnComplete([&] { done = true; });
    // The value lives outside the scene, so the owner node is the link that ends this tween when
    // the child is destroyed.
    Tween fill = tweens.To(g.Property(TweenChannel::FillAmount, child), 1.f, 1.f).OnComplete([&] { done = true; });
    Tween delayed = tweens.Scale(n, 2.f, 1.f).SetDelay(1.f).OnComplete([&] { done = true; });
    Tween path = tweens.Path(child, {{0, 0, 10}, {10, 0, 10}}, 1.f);
    Steps(2, 0.1f);
    // Taken before the destruction, so that any later write shows as a difference.
    const int writes = g.writes;
    scene.Destroy(n);  // outside the frame loop: freed at once, child included
    EXPECT_EQ(path.PathPoint(0.5f), glm::vec3(0.f)) << "no read of the freed node";
    // Two more seconds, enough for the delayed tween to get through its 1 s delay and 1 s duration
    // if it were still alive.
    Steps(20, 0.1f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fill.IsActive());
    EXPECT_FALSE(delayed.IsActive());
    EXPECT_FALSE(path.IsActive());
    EXPECT_FALSE(done);
    EXPECT_EQ(g.writes, writes) << "no write after the owner node is gone";
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// Destroys its node from Update, then touches the node's tweens in the same frame.
class SelfDestruct : public Component {
public:
    TweenManager* tweens = nullptr;
    Tween running;
    // Points at a variable of the test, because the component is gone by the time the result is
    // checked.
    bool* lateTweenActive = nullptr;
    void Update() override {
        GetNode()->GetScene()->Destroy(GetNode());  // marked now, freed at the end of the frame
        // Asks for completion, but the node is already marked, so the end value and the callback
        // must both be left out.
        running.Kill(true);
        *lateTweenActive = tweens->Move(GetNode(), {1, 1, 1}, 1.f).IsActive();
    }
};

TEST_F(TweenTest, NodeMarkedDestroyedIsNotWrittenEvenBeforeItIsFreed) {
    Node* n = MakeNode();
    Gauge g;
    bool done = false;
    // Starts as true, so a false result also proves that Update ran.
    bool lateTweenActive = true;
    Tween t = tweens.To(g.Property(TweenChannel::Alpha, n), 1.f, 1.f).OnComplete([&] { done = true; });
    Step(0.1f);
    auto* s = n->AddComponent<SelfDestruct>();
    s->tweens = &tweens;
    s->running = t;
    s->lateTweenActive = &lateTweenActive;
    const int writes = g.writes;
    // In this step the tween update comes before the component's Update, which accounts for the
    // single extra write expected below.
    Step(0.1f);  // tweens write once, then Update destroys the node and completes the tween
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(done) << "completing a tween of a destroyed node skips the callback";
    EXPECT_EQ(g.writes, writes + 1) << "no end value written";
    EXPECT_NE(g.value, 1.f);
    EXPECT_FALSE(lateTweenActive) << "no new tween on a destroyed node";
    Step(0.1f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CopyOfATweenedNodeIsCleanAndIndependent) {
    Node* cell = MakeNode("cell");
    tweens.LocalMove(cell, {10, 0, 0}, 1.f);
    Step(0.1f);
    // Cloned while a tween is running, so whatever the manager attached to the node is present at
    // the time of the copy.
    Node* copy = CloneNode(*cell, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "is not registered")) << "the tween bookkeeping copies quietly";
    EXPECT_FALSE(tweens.IsTweening(copy));
    Tween t = tweens.LocalMove(copy, {0, 0, 0}, 1.f);
    // Destroys the original while the copy's tween is new; a copy still tied to the original's
    // bookkeeping would lose its tween here.
    scene.Destroy(cell);
    Step(0.1f);
    EXPECT_TRUE(t.IsActive()) << "the copy's tween does not die with the original";
}

// ---------------------------------------------------------------- handles

TEST_F(TweenTest, HandlesAreSafeWhenEmptyEndedOrOrphaned) {
    Tween empty;
    EXPECT_FALSE(empty.IsActive());
    // Each setter has to return a usable handle even when there is no tween behind it, or the
    // chain would break.
    empty.SetEase(Ease::Linear).SetDelay(1.f).SetTimeScale(2.f).SetUnscaled().OnComplete([] {});
    empty.Kill(true);
    EXPECT_EQ(empty.ElapsedPercentage(), 0.f);
    EXPECT_EQ(empty.Duration(), 0.f);

    Tween orphan;
    {
        FrameTime t;
        // The manager ends with this block while the handle outside lives on. The gauge is
        // destroyed just before it, so ending the manager must not call the accessors.
        TweenManager local(&t);
        Gauge g;
        orphan = local.To(g.Property(), 1.f, 1.f);
        EXPECT_TRUE(orphan.IsActive());
    }
    EXPECT_FALSE(orphan.IsActive());
    orphan.Kill(true);

    // A null node gives back an inactive handle and a logged error, so callers can go on chaining
    // on the result.
    EXPECT_FALSE(tweens.Move(nullptr, {1, 1, 1}, 1.f).IsActive());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Tween target node is null"));
}

}  // namespace
}  // namespace platform
