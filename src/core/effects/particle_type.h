// Names of the pooled particle templates (sub-folder "Particle" of the template folder).
#pragma once

#include "core/framework/enum_names.h"

namespace game {

enum class ParticleType { None = 0, Hit = 1, Helicopters_sandSmoke = 2 };

}  // namespace game

ISLE_ENUM_NAMES(game::ParticleType, {game::ParticleType::None, "None"}, {game::ParticleType::Hit, "Hit"},
                {game::ParticleType::Helicopters_sandSmoke, "Helicopters_sandSmoke"})
