// An engine with the economy initialised and every component a truck or sign
// template names registered, for tests that build trucks and signs from the
// shipped templates without starting the whole game.
#pragma once

#include "economy/economy_fixture.h"
#include "platform/effects/effect_components.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/rvo.h"
#include "platform/template/component_registry.h"
#include "platform/template/template_library.h"
#include "platform/ui/ui_components.h"
#include "units/unit_components.h"

namespace game {

// The navigation components, until the start-up registers them itself.
inline void EnsureNavComponentsRegistered(platform::ComponentRegistry& registry) {
    if (!registry.Find("NavAgent"))
        registry.Register<platform::NavAgent>("NavAgent")
            .Field("maxSpeed", &platform::NavAgent::maxSpeed)
            .Field("acceleration", &platform::NavAgent::acceleration)
            .Field("rotationSpeed", &platform::NavAgent::rotationSpeed)
            .Field("endReachedDistance", &platform::NavAgent::endReachedDistance)
            .Field("repathRate", &platform::NavAgent::repathRate)
            .Field("radius", &platform::NavAgent::radius)
            .Field("height", &platform::NavAgent::height);
    if (!registry.Find("RVOController"))
        registry.Register<platform::RVOController>("RVOController")
            .Field("radius", &platform::RVOController::radius)
            .Field("height", &platform::RVOController::height)
            .Field("priority", &platform::RVOController::priority);
}

class TruckUnitTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        auto& registry = platform::ComponentRegistry::Global();
        platform::RegisterUiComponents(registry);
        platform::RegisterEffectComponents(registry);
        RegisterUnitComponents(registry);
        EnsureNavComponentsRegistered(registry);
        // Templates parsed before these registrations would be cached without their components.
        platform::TemplateLibrary::Global().Clear();
        InitEconomy();
    }

    platform::Node* Make(const std::string& templateName) {
        return platform::TemplateLibrary::Global().Instantiate(templateName, nullptr);
    }
};

}  // namespace game
