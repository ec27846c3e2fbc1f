// Named physics layers (32 slots; a node's Layer() is the index) and layer
// masks for queries. "Default" is 0; the other built-in names are listed in
// docs/navigation-physics.md, and the game may name free slots at start-up:
//   LayerMask mask = LayerMask::GetMask({"Default", "Ground"});
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kTransparentFX = 1;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kWater = 4;
    static constexpr int kUI = 5;
    static constexpr int kObstacle = 8;
    static constexpr int kGround = 9;

    // Index of a named layer, or -1.
    static int NameToLayer(std::string_view name);
    // Name of a layer index, or "" for an unnamed or out-of-range slot.
    static std::string LayerToName(int layer);
    // Names a free slot; false (with an error line) for a bad index or a name used by another slot.
    static bool Define(int layer, std::string_view name);
};

struct LayerMask {
    uint32_t bits = 0;

    static constexpr LayerMask None() { return LayerMask{0u}; }
    static constexpr LayerMask All() { return LayerMask{0xFFFFFFFFu}; }
    // Every layer but "Ignore Raycast": what an unqualified ray cast tests.
    static constexpr LayerMask DefaultRaycastLayers() { return LayerMask{~(1u << Layers::kIgnoreRaycast)}; }
    static constexpr LayerMask FromLayer(int layer) {
        return layer >= 0 && layer < Layers::kCount ? LayerMask{1u << layer} : LayerMask{0u};
    }
    // Mask of the named layers; an unknown name logs an error and adds nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < Layers::kCount && (bits & (1u << layer)) != 0;
    }
    constexpr LayerMask operator|(LayerMask other) const { return LayerMask{bits | other.bits}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace platform
