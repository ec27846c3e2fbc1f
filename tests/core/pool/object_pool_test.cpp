/*
 * Checks the object pool: it builds nodes from templates, takes them back hidden, and hands them
 * out again before building new ones. The fixture replaces the template source with an in-memory
 * map and counts the reads, so no asset files are needed. Recycled nodes are queued under their
 * node name, such as "Truck02(Clone)". The boolean passed on taking resets the placement, while
 * the one passed to Recycle moves the node under the pool's own node.
 */
#include "core/pool/object_pool.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/template/template_library.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

class ObjectPoolTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The source captures this fixture, so it must be replaced before the fixture dies;
        // TearDown does that. An empty optional tells the library that no such template exists.
        platform::TemplateLibrary::Global().SetTextSource([this](const std::string& name) -> std::optional<std::string> {
            ++reads[name];
            auto it = files.find(name);
            return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
        files["Truck/Truck02"] = R"({"position": [1, 2, 3], "children": [{"name": "Truck"}]})";
        files["Coin"] = R"({"rotation": [0, 90, 0]})";
        ObjectPool::Instance().Init();
    }
    // The source is global, and left in place it would point at the destroyed maps of this test.
    void TearDown() override {
        EngineTest::TearDown();
        platform::TemplateLibrary::Global().SetTextSource({});
    }
    ObjectPool& Pool() { return ObjectPool::Instance(); }

    std::map<std::string, std::string> files;
    std::map<std::string, int> reads;
};

TEST_F(ObjectPoolTest, ReleasedObjectsComeBackOldestFirstBeforeAnyNewCopy) {
    platform::Node* parent = scene().CreateNode("Island");
    platform::Node* made[3];
    for (auto*& n : made) n = Pool().GetGO("Truck", "Truck02", parent, false);
    EXPECT_NE(made[0], made[1]);
    // Given back in the order made, so the pool must return made[0] first: it works as a queue,
    // not a stack.
    for (auto* n : made) Pool().Recycle(n, true);
    EXPECT_EQ(Pool().PooledCount("Truck02(Clone)"), 3u);

    for (auto* expected : made) {
        platform::Node* got = Pool().GetGO("Truck", "Truck02", parent, false);
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(got->ActiveSelf());
        EXPECT_EQ(got->Parent(), parent);
    }
    // The queue is empty again after three takes, so this fourth request has to build a new node.
    platform::Node* fresh = Pool().GetGO("Truck", "Truck02", parent, false);
    EXPECT_NE(fresh, nullptr);
    for (auto* n : made) EXPECT_NE(fresh, n);
    EXPECT_EQ(reads["Truck/Truck02"], 1) << "the template is loaded once";
}

TEST_F(ObjectPoolTest, ObjectsAreNamedAfterTheirTemplateAndPlacedByIt) {
    platform::Node* parent = scene().CreateNode("Island");
    parent->SetPosition({10, 0, 0});
    platform::Node* truck = Pool().GetGO("Truck", "Truck02", parent, false);
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->Name(), "Truck02(Clone)");
    EXPECT_NE(truck->Find("Truck"), nullptr);
    EXPECT_EQ(truck->LocalPosition(), glm::vec3(1, 2, 3)) << "a new copy takes the template's local placement";

    // With reset, the template's position (1, 2, 3) is replaced by zero relative to the parent.
    platform::Node* reset = Pool().GetGO("Truck", "Truck02", parent, true);
    EXPECT_EQ(reset->LocalPosition(), glm::vec3(0));
    // Without a parent argument the node goes under the pool's node. The Coin template is turned
    // 90 degrees about y, so an angle of 0 shows that the reset covers rotation too.
    platform::Node* coin = Pool().Get("Coin", true);
    EXPECT_EQ(coin->Parent(), Pool().GetTrans());
    EXPECT_NEAR(coin->LocalEulerAngles().y, 0.f, 1e-3f);
}

// A reused node does not return to its template placement. Without reset its world position
// survives the change of parent: the coin stays at (5, 6, 7) under a parent at x = 100. With reset
// it lands on the parent's origin, (100, 0, 0).
TEST_F(ObjectPoolTest, AReusedObjectKeepsItsWorldPlacementUnlessAskedToReset) {
    platform::Node* from = scene().CreateNode("From");
    platform::Node* to = scene().CreateNode("To");
    to->SetPosition({100, 0, 0});
    platform::Node* coin = Pool().Get("Coin", from, false);
    coin->SetPosition({5, 6, 7});
    Pool().Recycle(coin, true);
    EXPECT_EQ(coin->Parent(), Pool().GetTrans());
    EXPECT_FALSE(coin->ActiveSelf());

    EXPECT_EQ(Pool().Get("Coin", to, false), coin);
    EXPECT_NEAR(glm::distance(coin->Position(), glm::vec3(5, 6, 7)), 0.f, 1e-4f);
    Pool().Recycle(coin, true);
    EXPECT_EQ(Pool().Get("Coin", to, true), coin);
    EXPECT_NEAR(glm::distance(coin->Position(), glm::vec3(100, 0, 0)), 0.f, 1e-4f);
}

TEST_F(ObjectPoolTest, AnObjectGivenBackWithoutResetStaysUnderItsParentHidden) {
    platform::Node* parent = scene().CreateNode("Island");
    platform::Node* truck = Pool().GetGO("Truck", "Truck02", parent, false);
    Pool().Recycle(truck, false);
    EXPECT_EQ(truck->Parent(), parent);
    EXPECT_FALSE(truck->ActiveSelf());
    // Staying under the old parent does not keep the node out of the queue; the next request still
    // gets it.
    EXPECT_EQ(Pool().GetGO("Truck", "Truck02", nullptr, false), truck);
}

// The node kept under its parent dies with it, while the one moved to the pool's node survives.
// The pool must drop the dead entry, so the count goes from 2 to 1 and the next request skips to
// the survivor.
TEST_F(ObjectPoolTest, APooledObjectDestroyedWithItsOldParentIsNeverHandedOut) {
    platform::Node* parent = scene().CreateNode("Island");
    platform::Node* kept = Pool().GetGO("Truck", "Truck02", parent, false);
    platform::Node* moved = Pool().GetGO("Truck", "Truck02", parent, false);
    Pool().Recycle(kept, false);
    Pool().Recycle(moved, true);
    scene().Destroy(parent);
    // One frame runs between Destroy and the checks so that the destruction has taken full effect.
    engine->Step(1.f / 60.f);
    EXPECT_EQ(Pool().PooledCount("Truck02(Clone)"), 1u);
    EXPECT_EQ(Pool().GetGO("Truck", "Truck02", nullptr, false), moved);
}

TEST_F(ObjectPoolTest, AMissingTemplateIsLoggedWithItsPathAndGivesNoObject) {
    // The logged path joins folder and name with a slash; the call without a folder below logs the
    // bare name.
    EXPECT_EQ(Pool().GetGO("Particle", "Nope", nullptr, false), nullptr);
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "Failed Load_Prefab from Particle/Nope"));
    EXPECT_EQ(Pool().Get("Nope", false), nullptr);
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "Failed Load_Prefab from Nope"));
    // Nothing half-made is left behind, and the pool still works.
    EXPECT_EQ(Pool().PooledCount("Nope(Clone)"), 0u);
    EXPECT_NE(Pool().Get("Coin", false), nullptr);
}

TEST_F(ObjectPoolTest, InitMakesThePoolNodeOnce) {
    // SetUp has already called Init, so this is the second call and must reuse the existing root
    // node.
    Pool().Init();
    int pools = 0;
    for (size_t i = 0; i < scene().RootCount(); ++i) pools += scene().Root(i)->Name() == "Pool";
    EXPECT_EQ(pools, 1);
    EXPECT_EQ(Pool().GetTrans(), scene().FindRoot("Pool"));
}

}  // namespace
}  // namespace game
