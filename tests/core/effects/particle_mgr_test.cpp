/*
 * Follows pooled particle effects from creation to their return to the pool and their reuse.
 * Templates come from an in-memory map that the fixture hands to the global template library, so a
 * test can change or remove one before it is loaded. Time moves only when a test steps the engine,
 * and the checks sit just before and just after the moment an effect is due back. ParticleMgr
 * places and starts an effect, RecycleParticle waits for duration plus lifetime, and ObjectPool
 * keeps the inactive node.
 */
#include "core/effects/particle_mgr.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "core/effects/recycle_particle.h"
#include "core/pool/object_pool.h"
#include "platform/effects/particle_system.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/template/template_library.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"
#include "ui/framework/window_mgr.h"

namespace game {
namespace {

constexpr float kDt = 1.f / 60.f;

class ParticleMgrTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WindowMgr::Instance();  // registers the effect and UI components
        // The map is searched at each request, so edits made later in a test still count. An
        // unknown name yields no text, which stands for a missing template.
        platform::TemplateLibrary::Global().SetTextSource([this](const std::string& name) -> std::optional<std::string> {
            auto it = files.find(name);
            return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
        // Plays 0.5 s, particles live 0.25 s more: back in the pool 0.75 s after Play.
        files["Particle/Hit"] = R"({"components": [
            {"type": "ParticleSystem", "fields": {"duration": 0.5, "startLifetime": 0.25}}]})";
        files["Particle/Helicopters_sandSmoke"] = R"({"components": [{"type": "RectTransform"},
            {"type": "ParticleSystem", "fields": {"duration": 1, "startLifetime": 1}}]})";
        ObjectPool::Instance().Init();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The source captures this fixture while the library is global, so it is removed before
        // the fixture goes away.
        platform::TemplateLibrary::Global().SetTextSource({});
    }
    void Seconds(double s) {
        // The small margin absorbs rounding in the summed frame times. For 0.7 s, 42 steps of 1/60
        // s are due, and a sum a hair below 0.7 would otherwise run a 43rd.
        const double until = engine->Time().time + s - 1e-6;
        while (engine->Time().time < until) engine->Step(kDt);
    }
    platform::Node* Pool() { return ObjectPool::Instance().GetTrans(); }

    std::map<std::string, std::string> files;
};

TEST_F(ParticleMgrTest, AnEffectPlaysThenReturnsToThePoolAfterDurationPlusLifetimeAndIsReused) {
    platform::Node* hit = ParticleMgr::Instance().CreateParticle(ParticleType::Hit, glm::vec3(4, 5, 6));
    ASSERT_NE(hit, nullptr);
    // This name, with its suffix, is also the key under which the pool counts the node.
    EXPECT_EQ(hit->Name(), "Hit(Clone)");
    EXPECT_EQ(hit->Parent(), Pool());
    EXPECT_NEAR(glm::distance(hit->Position(), glm::vec3(4, 5, 6)), 0.f, 1e-4f);
    auto* ps = hit->GetComponent<platform::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(hit->GetComponent<RecycleParticle>(), nullptr);
    EXPECT_TRUE(ps->IsPlaying());

    // At 0.7 s the effect is still out; the next 0.1 s passes the 0.75 s mark and brings it back.
    Seconds(0.7);
    EXPECT_TRUE(hit->ActiveSelf());
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Hit(Clone)"), 0u);
    Seconds(0.1);
    EXPECT_FALSE(hit->ActiveSelf());
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Hit(Clone)"), 1u);
    EXPECT_FALSE(ps->IsPlaying());

    platform::Node* parent = scene().CreateNode("Island");
    platform::Node* again = ParticleMgr::Instance().CreateParticle(ParticleType::Hit, parent, glm::vec3(1, 0, 0));
    // The same pointer proves that the pooled node was handed out again. It must also get the new
    // parent and local position and start playing afresh.
    EXPECT_EQ(again, hit);
    EXPECT_EQ(again->Parent(), parent);
    EXPECT_EQ(again->LocalPosition(), glm::vec3(1, 0, 0));
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(again->GetComponent<RecycleParticle>(), hit->GetComponent<RecycleParticle>()) << "not added twice";
}

TEST_F(ParticleMgrTest, AnEffectUnderAHiddenParentStillGoesBackOnTime) {
    platform::Node* truck = scene().CreateNode("Truck");
    platform::Node* hit = ParticleMgr::Instance().CreateParticle(ParticleType::Hit, truck, glm::vec3(0));
    truck->SetActive(false);  // the truck went back to its own pool meanwhile
    // The wait has to go on although the hidden parent makes the effect inactive in the scene.
    // Otherwise it would stay under the truck and be missing from the pool.
    Seconds(0.8);
    EXPECT_EQ(hit->Parent(), Pool());
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Hit(Clone)"), 1u);
}

TEST_F(ParticleMgrTest, PlayingAgainRestartsTheWaitAndGivesTheEffectBackOnce) {
    platform::Node* hit = ParticleMgr::Instance().CreateParticle(ParticleType::Hit, glm::vec3(0));
    Seconds(0.5);
    // Played again at 0.5 s, the effect is due at 1.25 s instead of 0.75 s. The checks fall at 1.0
    // s, still active, and at 1.3 s, returned.
    hit->GetComponent<RecycleParticle>()->Play();
    Seconds(0.5);
    EXPECT_TRUE(hit->ActiveSelf()) << "the first wait no longer counts";
    Seconds(0.3);
    EXPECT_FALSE(hit->ActiveSelf());
    // Enough time for a leftover wait to fire; the count must stay at 1, since a node pooled twice
    // could be handed to two users.
    Seconds(1.0);
    EXPECT_EQ(ObjectPool::Instance().PooledCount("Hit(Clone)"), 1u);
}

TEST_F(ParticleMgrTest, TheUiFormPlacesTheEffectInsideItsUiParent) {
    platform::Node* panel = scene().CreateNode("Panel");
    // In this form the 2D position is read back as the anchored position of the effect's own
    // RectTransform, which is why the smoke template has that component.
    panel->AddComponent<platform::RectTransform>();
    platform::Node* smoke =
        ParticleMgr::Instance().CreateParticle(ParticleType::Helicopters_sandSmoke, glm::vec2(30, -40), panel);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->Parent(), panel);
    EXPECT_EQ(smoke->GetComponent<platform::RectTransform>()->AnchoredPosition(), glm::vec2(30, -40));
}

TEST_F(ParticleMgrTest, AnEffectWithoutAParticleSystemIsNeverRecycled) {
    files["Particle/Hit"] = R"({"name": "Hit"})";
    // Makes the library forget templates it has loaded, so the text changed above is the one used.
    platform::TemplateLibrary::Global().Clear();
    platform::Node* hit = ParticleMgr::Instance().CreateParticle(ParticleType::Hit, glm::vec3(0));
    ASSERT_NE(hit, nullptr);
    // The recycling component is added all the same, but with no particle system it has no
    // duration to wait for.
    EXPECT_FALSE(hit->GetComponent<RecycleParticle>()->IsWaiting());
    Seconds(10);
    EXPECT_TRUE(hit->ActiveSelf());
}

TEST_F(ParticleMgrTest, AMissingEffectTemplateIsLoggedAndSkipped) {
    files.erase("Particle/Hit");
    EXPECT_EQ(ParticleMgr::Instance().CreateParticle(ParticleType::Hit, glm::vec3(0)), nullptr);
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "Failed Load_Prefab from Particle/Hit"));
    // A frame must still run normally after the failed creation.
    engine->Step(kDt);
}

}  // namespace
}  // namespace game
