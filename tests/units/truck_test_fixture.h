// An engine with the economy initialised and every component a truck or sign
// template names registered, for tests that build trucks and signs from the
// shipped templates without starting the whole game.
#pragma once

#include "economy/economy_fixture.h"
#include "platform/effects/effect_components.h"
#include "platform/nav/component_registration.h"
#include "platform/template/component_registry.h"
#include "platform/template/template_library.h"
#include "platform/ui/ui_components.h"
#include "units/unit_components.h"

namespace game {

class TruckUnitTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        auto& registry = platform::ComponentRegistry::Global();
        platform::RegisterUiComponents(registry);
        platform::RegisterEffectComponents(registry);
        platform::RegisterPhysicsNavAnimationComponents(registry);
        RegisterUnitComponents(registry);
        // Templates parsed before these registrations would be cached without their components.
        platform::TemplateLibrary::Global().Clear();
        InitEconomy();
    }

    platform::Node* Make(const std::string& templateName) {
        return platform::TemplateLibrary::Global().Instantiate(templateName, nullptr);
    }
};

}  // namespace game
