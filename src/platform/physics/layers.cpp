/*
 * Holds the process-wide table of layer names and turns names into slot indices or mask bits.
 * Define and the lookups share that one table, so names have to be defined before GetMask is asked
 * for them.
 */
#include "platform/physics/layers.h"

#include <array>

#include "platform/log.h"

namespace platform {
namespace {

// Built on first use, so callers in other static initialisers find it filled. Slots not listed
// here start with an empty name.
std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[Layers::kDefault] = "Default";
        n[Layers::kTransparentFX] = "TransparentFX";
        n[Layers::kIgnoreRaycast] = "Ignore Raycast";
        n[Layers::kWater] = "Water";
        n[Layers::kUI] = "UI";
        n[Layers::kObstacle] = "Obstacle";
        n[Layers::kGround] = "Ground";
        return n;
    }();
    return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty query would otherwise match the first of them.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[static_cast<size_t>(layer)];
}

bool Layers::Define(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount || name.empty()) {
        Log::Error("Layers: cannot name slot " + std::to_string(layer) + " \"" + std::string(name) + "\"");
        return false;
    }
    const int existing = NameToLayer(name);
    // Giving a slot the name it already has succeeds.
    if (existing >= 0 && existing != layer) {
        Log::Error("Layers: name \"" + std::string(name) + "\" is already layer " + std::to_string(existing));
        return false;
    }
    Names()[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names) {
        const int layer = Layers::NameToLayer(name);
        if (layer < 0) {
            Log::Error("LayerMask: unknown layer \"" + std::string(name) + "\"");
            continue;
        }
        // With the built-in names, {"Default", "Ground"} sets bits 0 and 9, giving 1 + 512 = 513.
        mask.bits |= 1u << layer;
    }
    return mask;
}

}  // namespace platform
