/*
 * Checks how scene-bound singletons are found, created, kept unique and forgotten. Instance takes
 * over a component already in the scene or else makes a node for one, and a later copy gives way
 * to the first. A registry reset also covers plain singletons, which are destroyed rather than
 * just forgotten.
 */
#include "core/framework/scene_singleton.h"

#include <gtest/gtest.h>

#include "core/framework/singleton.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

using testing_support::EngineTest;

class Gadget : public SceneSingleton<Gadget> {
public:
    int awakened = 0;
    void OnSingletonAwake() override { ++awakened; }
};

struct Counter : Singleton<Counter> {
    int value = 0;
};

class SceneSingletonTest : public EngineTest {};

TEST_F(SceneSingletonTest, InstanceCreatesANodeNamedAfterTheBareClassName) {
    Gadget& g = Gadget::Instance();
    EXPECT_EQ(g.GetNode()->Name(), "Gadget");
    EXPECT_EQ(&Gadget::Instance(), &g);
    // Instance has been called twice by now, but the awake hook may run only once.
    EXPECT_EQ(g.awakened, 1);
}

TEST_F(SceneSingletonTest, InstanceFindsAnExistingComponentInTheScene) {
    platform::Node* node = scene().CreateNode("Holder");
    Gadget* placed = node->AddComponent<Gadget>();
    EXPECT_EQ(&Gadget::Instance(), placed);
    // Holder is the only root, so no extra node was made.
    EXPECT_EQ(scene().RootCount(), 1u);
}

TEST_F(SceneSingletonTest, ASecondCopyDestroysItselfWithAWarning) {
    Gadget& first = Gadget::Instance();
    platform::Node* other = scene().CreateNode("Other");
    other->AddComponent<Gadget>();
    // The extra copy's node is gone once a frame has run.
    Frames(1);
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Warning, "has instance destory Gadget"));
    EXPECT_EQ(scene().FindRoot("Other"), nullptr);
    EXPECT_EQ(&Gadget::Instance(), &first);
}

TEST_F(SceneSingletonTest, ResetDestroysPlainSingletonsAndForgetsSceneOnes) {
    Counter::Instance().value = 5;
    Gadget::Instance();
    SingletonRegistry::ResetAll();
    // Exists is asked before Instance, because Instance would create a new object and hide the
    // result of the reset.
    EXPECT_FALSE(Counter::Exists());
    EXPECT_EQ(Counter::Instance().value, 0);
    EXPECT_FALSE(Gadget::Exists());
}

}  // namespace
}  // namespace game
