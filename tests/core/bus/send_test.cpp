/*
 * Checks the message bus by registering small receivers that write to a shared trace, sending
 * messages, and comparing the trace with the expected order of calls. It covers duplicate
 * registration, removal through an equal callback, handlers that change the list or send again
 * while a message is being delivered, and typed reading of arguments. Handlers are reached through
 * the static Send functions, so the registrations are global state that has to be dropped after
 * each test.
 */
#include "core/bus/send.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace game {
namespace {

// Writes its name to a trace owned by the fixture, so several receivers together record the order
// of calls. Callbacks hold its address, so it must outlive the messages sent to it.
struct Receiver {
    std::string name;
    std::vector<std::string>* trace;
    void OnMsg(const MsgArgs&) { trace->push_back(name); }
    void OnOther(const MsgArgs&) { trace->push_back(name + ".other"); }
};

class SendTest : public ::testing::Test {
protected:
    // The receivers are locals of the test bodies. Resetting the singletons drops the handlers
    // that point at them before another test sends a message.
    void TearDown() override { SingletonRegistry::ResetAll(); }
    std::vector<std::string> trace;
};

TEST_F(SendTest, SameTargetAndMethodRegisteredTwiceIsCalledOnce) {
    Receiver a{"a", &trace};
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of(&a, &Receiver::OnMsg));
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of(&a, &Receiver::OnMsg));
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of(&a, &Receiver::OnOther));
    Send::SendMsg(SendType::GoldChange);
    // Identity is the pair of target and method: the second OnMsg is dropped, while OnOther on the
    // same object counts as a separate handler.
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "a.other"}));

    // A callback made anew from the same pair removes the registered one.
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack::Of(&a, &Receiver::OnMsg));
    trace.clear();
    Send::SendMsg(SendType::GoldChange);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.other"}));
}

TEST_F(SendTest, SendingOrUnregisteringUnknownIdsDoesNothing) {
    Receiver a{"a", &trace};
    Send::SendMsg(SendType::TimeUpdate);
    Send::UnregisterMsg(SendType::TimeUpdate, BroadcastCallBack::Of(&a, &Receiver::OnMsg));
    // Neither call may leave an empty list behind for an id nobody registered.
    EXPECT_FALSE(Send::Instance().HasList(SendType::TimeUpdate));
    EXPECT_TRUE(trace.empty());
}

struct SelfRemover {
    int calls = 0;
    void OnMsg(const MsgArgs&) {
        ++calls;
        // The callback built here inside the object has to equal the one the test registered from
        // outside, or the removal would miss and calls would reach 2.
        Send::UnregisterMsg(SendType::RefreshFill, MSG_CB(OnMsg));
    }
};

struct Adder {
    Receiver* late;
    int calls = 0;
    void OnMsg(const MsgArgs&) {
        ++calls;
        // Runs on each dispatch, so the second registration of the same pair is a duplicate and
        // has no effect.
        Send::RegisterMsg(SendType::RefreshFill, BroadcastCallBack::Of(late, &Receiver::OnMsg));
    }
};

TEST_F(SendTest, DispatchRunsOverASnapshotOfTheHandlers) {
    SelfRemover remover;
    Receiver late{"late", &trace};
    Adder adder{&late};
    Send::RegisterMsg(SendType::RefreshFill, BroadcastCallBack::Of(&remover, &SelfRemover::OnMsg));
    Send::RegisterMsg(SendType::RefreshFill, BroadcastCallBack::Of(&adder, &Adder::OnMsg));

    Send::SendMsg(SendType::RefreshFill);
    EXPECT_EQ(remover.calls, 1);
    EXPECT_TRUE(trace.empty());  // added during the dispatch: not called yet

    Send::SendMsg(SendType::RefreshFill);
    EXPECT_EQ(remover.calls, 1);  // removed itself: not called again
    EXPECT_EQ(adder.calls, 2);
    // The second snapshot holds the adder and the late receiver, which is called once although the
    // adder registers it again.
    EXPECT_EQ(trace, (std::vector<std::string>{"late"}));
}

struct Nester {
    std::vector<std::string>* trace;
    void OnOuter(const MsgArgs& args) {
        trace->push_back("outer " + std::to_string(args.Get<int>(0)));
        // Only argument 0 sends again, so the nesting stops at depth two.
        if (args.Get<int>(0) == 0) Send::SendMsg(SendType::PhaseStateChange, {1});
    }
};

TEST_F(SendTest, NestedSendCompletesBeforeTheOuterDispatchContinues) {
    Nester n{&trace};
    Receiver after{"second handler", &trace};
    Send::RegisterMsg(SendType::PhaseStateChange, BroadcastCallBack::Of(&n, &Nester::OnOuter));
    Send::RegisterMsg(SendType::PhaseStateChange, BroadcastCallBack::Of(&after, &Receiver::OnMsg));
    Send::SendMsg(SendType::PhaseStateChange, {0});
    // The first handler gets 0 and sends 1. That inner send runs both handlers, giving "outer 1"
    // and "second handler", and only then does the outer send reach its own second handler.
    const std::vector<std::string> expected{"outer 0", "outer 1", "second handler", "second handler"};
    EXPECT_EQ(trace, expected);
}

TEST_F(SendTest, ArgumentsKeepTheirTypesAndBadReadsAreReported) {
    platform::Log::SetEchoToStderr(false);
    // The count at the end must include only the errors of this test.
    platform::Log::ClearCaptured();
    enum class Phase { Sand, Grass };
    MsgArgs args{MsgArgs::Of(Phase::Grass), 2.5, int64_t{7}, std::string("x"), glm::vec3(1, 2, 3)};
    EXPECT_EQ(args.Get<Phase>(0), Phase::Grass);
    EXPECT_DOUBLE_EQ(args.Get<double>(1), 2.5);
    EXPECT_EQ(args.Get<int64_t>(2), 7);
    EXPECT_EQ(args.Get<std::string>(3), "x");
    EXPECT_EQ(args.Get<glm::vec3>(4).y, 2.f);
    EXPECT_EQ(args.Get<float>(1), 0.f);  // a double is not a float
    // Index 9 lies past the five arguments. Like the wrong type above, it yields a zero value and
    // logs one error, which makes the two counted below.
    EXPECT_EQ(args.Get<int>(9), 0);
    EXPECT_EQ(platform::Log::Count(platform::LogLevel::Error, "Message argument"), 2);
}

}  // namespace
}  // namespace game
