#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/animation/state_animator.h"
#include "platform/log.h"
#include "platform/math/same_bits.h"
#include "platform/number_text.h"
#include "platform/nav/component_registration.h"
#include "platform/physics/colliders.h"
#include "platform/physics/engine_scope.h"
#include "platform/scene/node.h"
#include "platform/template/component_registry.h"
#include "platform/template/template.h"
#include "platform/template/template_library.h"

namespace platform {
namespace {

using Strings = std::vector<std::string>;

class StateAnimatorTest : public test_support::EngineScope {
protected:
    StateAnimator* Make(Strings states, Strings motions, Strings transitions) {
        Node* n = scene().CreateNode("anim");
        auto* a = n->AddComponent<StateAnimator>();
        a->states = std::move(states);
        a->motions = std::move(motions);
        a->transitions = std::move(transitions);
        a->Reload();
        return a;
    }
    static constexpr float kFrame = 1.f / 60.f;
};

TEST_F(StateAnimatorTest, TriggersMoveBetweenStatesAndAreUsedUp) {
    StateAnimator* a = Make({"Idle", "Act"}, {}, {"Idle -> Act on Act", "Act -> Idle on Idle"});
    Animator* base = a;  // game code holds the base type
    EXPECT_EQ(a->CurrentState(), "Idle");
    base->SetTrigger("Act");
    EXPECT_EQ(a->CurrentState(), "Idle");  // transitions run in the animator's update
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Act");
    EXPECT_FALSE(base->IsTriggerSet("Act"));
    // A trigger no transition of the current state uses stays set until one does.
    base->SetTrigger("Act");
    Frames(3);
    EXPECT_EQ(a->CurrentState(), "Act");
    EXPECT_TRUE(base->IsTriggerSet("Act"));
    base->ResetTrigger("Act");
    base->SetTrigger("Idle");
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Idle");
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Idle");  // "Act" was reset, so no way back
    EXPECT_EQ(a->StateHistory(), (Strings{"Idle", "Act", "Idle"}));
}

TEST_F(StateAnimatorTest, TriggerAnswersFollowEveryChangeOfTheTriggers) {
    // Frame by frame: what the game does before the animator's update, and the state after it.
    StateAnimator* a = Make({"Idle", "Act", "Rest"}, {},
                            {"Idle -> Act on Go if Ready", "Act -> Rest on Go", "Rest -> Idle on Back"});
    struct Step {
        const char* what;
        std::function<void()> before;
        const char* state;
    };
    const Step steps[] = {
        {"nothing set", [] {}, "Idle"},
        {"trigger waits for its bool", [&] { a->SetTrigger("Go"); }, "Idle"},
        {"bool set later, trigger still pending", [&] { a->SetBool("Ready", true); }, "Act"},
        {"used up: the next transition on it stays put", [] {}, "Act"},
        {"set again", [&] { a->SetTrigger("Go"); }, "Rest"},
        {"reset before the update", [&] { a->SetTrigger("Back"); a->ResetTrigger("Back"); }, "Rest"},
        {"set after a reset", [&] { a->SetTrigger("Back"); }, "Idle"},
        {"cleared by a rebind", [&] { a->SetTrigger("Go"); static_cast<Animator*>(a)->Rebind(); }, "Idle"},
        {"the rebind cleared the bool too", [&] { a->SetTrigger("Go"); }, "Idle"},
        {"bool set again", [&] { a->SetBool("Ready", true); }, "Act"},
    };
    for (const Step& s : steps) {
        s.before();
        Frames(1);
        EXPECT_EQ(a->CurrentState(), s.state) << s.what;
    }
    // New transition lists are asked afresh, whatever the old ones knew.
    a->SetTrigger("Jump");
    Frames(1);
    a->transitions = {"Idle -> Rest on Jump"};
    a->Reload();
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Rest");
}

TEST_F(StateAnimatorTest, BoolConditionsAndAnyStateTransitions) {
    StateAnimator* a = Make({"Idle", "Run", "CarryRun", "CarryIdle"}, {},
                            {"Any -> CarryRun if IsRun & IsCarry", "Any -> Run if IsRun & !IsCarry",
                             "Any -> CarryIdle if !IsRun & IsCarry", "Any -> Idle if !IsRun & !IsCarry"});
    struct Case {
        bool run, carry;
        const char* state;
    };
    const std::vector<Case> cases = {
        {true, false, "Run"}, {true, true, "CarryRun"}, {false, true, "CarryIdle"}, {false, false, "Idle"}, {true, false, "Run"},
    };
    for (const Case& c : cases) {
        a->SetBool("IsRun", c.run);
        a->SetBool("IsCarry", c.carry);
        Frames(1);
        EXPECT_EQ(a->CurrentState(), c.state) << c.run << c.carry;
    }
    // A state is not re-entered while its bool condition holds.
    const size_t entries = a->StateHistory().size();
    Frames(5);
    EXPECT_EQ(a->StateHistory().size(), entries);
}

TEST_F(StateAnimatorTest, MotionsShowOnTheNodeAndFinishedMotionsMoveOn) {
    StateAnimator* a = Make({"Hidden"},
                            {"Open: scale 0 > 1; duration 0.5", "Shown: position 0,0,0 > 0,2,0; duration 1; pingpong",
                             "Spin: rotation 0,0,0 > 0,90,0; duration 1; loop"},
                            {"Hidden -> Open on Open", "Open -> Shown when done", "Any -> Spin on Spin"});
    Node* n = a->GetNode();
    a->SetTrigger("Open");
    Frames(1);  // enters Open at t = 0
    ASSERT_EQ(a->CurrentState(), "Open");
    EXPECT_EQ(n->LocalScale(), glm::vec3(0.f));
    Frames(15);  // 0.25 s
    EXPECT_NEAR(n->LocalScale().x, 0.5f, 0.02f);
    Frames(16);  // past 0.5 s: done, on to Shown
    EXPECT_EQ(a->CurrentState(), "Shown");
    EXPECT_FLOAT_EQ(n->LocalScale().x, 1.f);  // Open's last pose stays
    Frames(90);  // 1.5 s into a ping-pong of 1 s: on the way back, half way
    EXPECT_NEAR(n->LocalPosition().y, 1.f, 0.05f);
    a->SetTrigger("Spin");
    Frames(1 + 75);  // 1.25 s into a 1 s loop
    EXPECT_EQ(a->CurrentState(), "Spin");
    EXPECT_NEAR(n->LocalEulerAngles().y, 22.5f, 0.5f);
}

TEST_F(StateAnimatorTest, AStillPoseIsWrittenBackAndFollowsItsStateAndLists) {
    // States whose pose no longer changes (no duration, or a motion that ended)
    // still hold the node against other writers, and each state (and each reading
    // of the lists) shows its own pose, even where the motion fraction is the same.
    StateAnimator* a = Make({"Idle", "Up"},
                            {"Idle: scale 1,1,1 > 1,1,1; duration 0", "Up: scale 2 > 3; rotation 0,0,0 > 0,90,0; duration 0.1"},
                            {"Idle -> Up on Up", "Up -> Idle on Down"});
    Node* n = a->GetNode();
    Frames(2);
    EXPECT_EQ(n->LocalScale(), glm::vec3(1.f));
    n->SetLocalScale(5.f);
    Frames(1);
    EXPECT_EQ(n->LocalScale(), glm::vec3(1.f)) << "the still pose is written again";
    a->SetTrigger("Up");
    Frames(12);  // past the end of Up's motion: k stays 1, like Idle's
    EXPECT_EQ(n->LocalScale(), glm::vec3(3.f));
    const glm::quat turned = n->LocalRotation();
    EXPECT_NEAR(n->LocalEulerAngles().y, 90.f, 1e-3f);
    n->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    n->SetLocalScale(7.f);
    Frames(1);
    EXPECT_EQ(n->LocalScale(), glm::vec3(3.f));
    EXPECT_EQ(n->LocalRotation(), turned);
    a->SetTrigger("Down");
    Frames(2);
    EXPECT_EQ(n->LocalScale(), glm::vec3(1.f)) << "back in Idle, which also has k = 1";
    a->motions = {"Idle: scale 4,4,4 > 4,4,4; duration 0"};
    a->Reload();
    Frames(1);
    EXPECT_EQ(n->LocalScale(), glm::vec3(4.f)) << "a new reading of the lists";
}

// The held pose at the end of a motion is the motion's formula at k = 1, which
// rounds away from the written end value for some ends (-2.5 > 0.3 ends a hair
// below 0.3, 0.3 > -0 ends at +0): a still state holds that value, not the written one.
TEST_F(StateAnimatorTest, AHeldPoseIsTheMotionAtItsEndToTheBit) {
    struct Case {
        float from, to;
    } cases[] = {{0.1f, 0.7f}, {1e-8f, 3.f}, {-2.5f, 0.3f}, {0.3f, -0.f}};
    for (const Case& c : cases) {
        const std::string ends = std::to_string(c.from) + " > " + std::to_string(c.to);
        StateAnimator* a =
            Make({"Grow", "Still"}, {"Grow: scale " + ends + "; duration 0.05", "Still: position " + ends + "; duration 0"},
                 {"Grow -> Still on Stop"});
        Node* n = a->GetNode();
        Frames(6);  // past the end of Grow
        const glm::vec3 grown = n->LocalScale();
        float from = 0.f, to = 0.f;  // as the animator reads the texts
        ASSERT_TRUE(ParseFloat(std::to_string(c.from), from) && ParseFloat(std::to_string(c.to), to));
        const float expected = from + (to - from) * 1.f;
        EXPECT_TRUE(math::SameBits(grown, glm::vec3(expected))) << ends << ": " << grown.x;
        a->SetTrigger("Stop");
        Frames(2);
        EXPECT_TRUE(math::SameBits(n->LocalPosition(), glm::vec3(expected))) << ends << ": " << n->LocalPosition().x;
        scene().Destroy(n);
        Frames(1);
    }
}

// After frames in which nothing could fire, a transition fires on the very frame
// its last condition comes true: a bool, a trigger, or the end of the motion.
TEST_F(StateAnimatorTest, AQuietStateMovesOnTheFrameItsLastConditionHolds) {
    StateAnimator* a = Make({"Idle", "Act", "Done", "Again"}, {"Act: scale 1 > 2; duration 0.5"},
                            {"Idle -> Act on Go if Ready", "Act -> Done if Ready when done", "Done -> Again on Go"});
    a->SetTrigger("Go");
    Frames(10);
    EXPECT_EQ(a->CurrentState(), "Idle");
    a->SetBool("Ready", true);
    Frames(1);
    ASSERT_EQ(a->CurrentState(), "Act");
    Frames(29);  // 0.483 s of a 0.5 s motion
    EXPECT_EQ(a->CurrentState(), "Act");
    Frames(2);
    ASSERT_EQ(a->CurrentState(), "Done");
    Frames(10);
    a->SetTrigger("Go");
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Again");
    EXPECT_EQ(a->StateHistory(), (Strings{"Idle", "Act", "Done", "Again"}));
}

TEST_F(StateAnimatorTest, RebindRestartsFromTheFirstStateAndClearsParameters) {
    StateAnimator* a = Make({"Idle", "Act"}, {"Idle: position 0,0,0 > 0,0,0", "Act: position 0,5,0 > 0,5,0"},
                            {"Idle -> Act if Go"});
    a->SetBool("Go", true);
    Frames(1);
    ASSERT_EQ(a->CurrentState(), "Act");
    EXPECT_FLOAT_EQ(a->GetNode()->LocalPosition().y, 5.f);
    a->Rebind();
    EXPECT_EQ(a->CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(a->GetNode()->LocalPosition().y, 0.f);
    EXPECT_FALSE(a->GetBool("Go"));
    Frames(2);
    EXPECT_EQ(a->CurrentState(), "Idle");

    // Through the base type the restart happens at the next update.
    a->SetBool("Go", true);
    Frames(1);
    ASSERT_EQ(a->CurrentState(), "Act");
    static_cast<Animator*>(a)->Rebind();
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Idle");
    EXPECT_EQ(a->RebindCount(), 2);
}

TEST_F(StateAnimatorTest, DisabledAnimatorStandsStillAndRestartsWhenEnabled) {
    StateAnimator* a = Make({"Idle"}, {"Move: position 0,0,0 > 10,0,0; duration 1"}, {"Idle -> Move on Go"});
    a->SetTrigger("Go");
    Frames(31);
    ASSERT_EQ(a->CurrentState(), "Move");
    const float x = a->GetNode()->LocalPosition().x;
    EXPECT_NEAR(x, 5.f, 0.2f);
    a->SetEnabled(false);
    Frames(30);
    EXPECT_EQ(a->GetNode()->LocalPosition().x, x);
    a->SetEnabled(true);
    EXPECT_EQ(a->CurrentState(), "Idle");
}

TEST_F(StateAnimatorTest, BadEntriesAreLoggedAndSkipped) {
    StateAnimator* a = Make({"Idle"}, {"no colon here", "Act: position 1,2 > 3,4,5; duration 1"},
                            {"Idle => Act on Go", "Idle -> Act", "Idle -> Act on Go"});
    const std::string where = "Animator " + a->GetNode()->Path() + ": ";
    EXPECT_TRUE(Log::Contains(LogLevel::Error, where + "cannot read motion \"no colon here\""));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, where + "cannot read motion part \"position 1,2 > 3,4,5\""));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, where + "cannot read transition \"Idle => Act on Go\""));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, where + "cannot read transition \"Idle -> Act\""));
    a->SetTrigger("Go");
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Act");  // the good transition still works
}

TEST_F(StateAnimatorTest, TemplatesCreateItUnderTheAnimatorName) {
    ComponentRegistry registry;
    RegisterPhysicsNavAnimationComponents(registry);
    const char* json = R"({"name": "heap", "components": [{"type": "Animator", "fields": {
        "states": ["Idle", "Act"], "transitions": ["Idle -> Act on Act"], "motions": ["Act: scale 1 > 2; duration 0.1"]}},
        {"type": "BoxCollider", "fields": {"size": [2, 3, 4]}}]})";
    auto tpl = Template::Parse(json, "heap", "templates/heap.json", registry);
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->ErrorCount(), 0);
    TemplateLibrary library(&registry, [](const std::string&) { return std::nullopt; });
    Node* n = library.Instantiate(*tpl, scene());
    ASSERT_NE(n, nullptr);
    auto* anim = n->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    auto* states = dynamic_cast<StateAnimator*>(anim);
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(anim->EntryState(), "Idle");
    anim->SetTrigger("Act");
    Frames(10);
    EXPECT_EQ(states->CurrentState(), "Act");
    EXPECT_FLOAT_EQ(n->LocalScale().x, 2.f);
    EXPECT_EQ(n->GetComponent<BoxCollider>()->size, glm::vec3(2, 3, 4));
}

// Templates, clones and the console write the lists through the registered fields: a changed
// list is read again at the next update (back to the entry state), the same list changes nothing.
TEST_F(StateAnimatorTest, ListsWrittenThroughFieldsAreReadAgainOnlyWhenChanged) {
    ComponentRegistry registry;
    RegisterPhysicsNavAnimationComponents(registry);
    const auto info = registry.Find("Animator");
    ASSERT_TRUE(info);
    StateAnimator* a = Make({"Idle", "Act"}, {}, {"Idle -> Act on Act"});
    auto write = [&](const char* field, const Strings& value) {
        const int i = info->FindField(field);
        ASSERT_GE(i, 0) << field;
        info->fields[static_cast<size_t>(i)].set(*a, FieldValue(value));
    };
    a->SetTrigger("Act");
    Frames(1);
    ASSERT_EQ(a->CurrentState(), "Act");
    for (const char* field : {"states", "transitions"}) {
        write(field, field == std::string("states") ? Strings{"Idle", "Act"} : Strings{"Idle -> Act on Act"});
        Frames(1);
        EXPECT_EQ(a->CurrentState(), "Act") << field;  // same list: no restart
    }
    write("transitions", {"Idle -> Act on Go"});
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Idle");
    a->SetTrigger("Act");
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Idle");  // the old transition is gone
    a->SetTrigger("Go");
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Act");
    write("motions", {"Act: scale 1 > 2; duration 0.1"});
    Frames(10);
    EXPECT_EQ(a->CurrentState(), "Idle");  // restarted by the new motion list
    EXPECT_EQ(a->transitions, Strings{"Idle -> Act on Go"});
}

}  // namespace
}  // namespace platform
