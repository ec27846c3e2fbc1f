/*
 * Turns material JSON into optional overrides and caches them by name. Find reads the text,
 * ParseMaterial checks and converts it, and ApplyTo later writes just the fields that were set
 * over a mesh's own values.
 */
#include "platform/render/material.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_root.h"
#include "platform/assets/json_syntax.h"
#include "platform/log.h"
#include "platform/text/rich_text.h"

namespace platform {
namespace {

using json = nlohmann::json;

// An array of three numbers keeps the alpha of 1 set up front: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
// Numbers are stored without clamping. An array that fails leaves `out` untouched.
bool ReadColor(const json& j, glm::vec4& out) {
    if (j.is_string()) return text::ParseColor(j.get_ref<const std::string&>(), out);
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    glm::vec4 c(1.f);
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[static_cast<int>(i)] = j[i].get<float>();
    }
    out = c;
    return true;
}

}  // namespace

void Material::ApplyTo(glm::vec4& meshColor, std::string& meshTexture, glm::vec4& meshEmission) const {
    if (color) meshColor = *color;
    if (texture) meshTexture = *texture;
    if (emission) meshEmission = *emission;
}

// Fills a local Material and moves it to `out` at the end, so a failure leaves `out` as it was.
// Unknown fields are ignored.
bool ParseMaterial(const std::string& text, Material& out, std::string& error) {
    json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        const std::string syntax = JsonSyntaxError(text);
        error = syntax.empty() ? std::string("malformed JSON") : "malformed JSON: " + syntax;
        return false;
    }
    if (!j.is_object()) {
        error = "a material is a JSON object";
        return false;
    }
    Material m;
    for (const char* field : {"color", "emission"}) {
        auto it = j.find(field);
        // A null colour counts as left out, unlike a null texture, which is stored as "" and so
        // removes the mesh's texture.
        if (it == j.end() || it->is_null()) continue;
        glm::vec4 c;
        if (!ReadColor(*it, c)) {
            error = fmt::format("\"{}\" is not a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])", field);
            return false;
        }
        (field[0] == 'c' ? m.color : m.emission) = c;
    }
    if (auto it = j.find("texture"); it != j.end()) {
        if (it->is_null())
            m.texture = std::string();
        else if (it->is_string())
            m.texture = it->get<std::string>();
        else {
            error = "\"texture\" is not a name or null";
            return false;
        }
    }
    out = std::move(m);
    return true;
}

const Material* MaterialLibrary::Find(const std::string& name) {
    auto it = m_cache.find(name);
    if (it == m_cache.end()) {
        std::optional<Material> loaded;
        const auto text = AssetRoot::ReadText(name, ".mat");
        if (!text) {
            Log::Error(fmt::format("Renderer: material \"{}\" not found ({}.mat)", name, name));
        } else {
            Material m;
            std::string error;
            if (ParseMaterial(*text, m, error))
                loaded = std::move(m);
            else
                Log::Error(fmt::format("Renderer: material {}.mat: {}", name, error));
        }
        // Failures are cached too, as an empty optional, so a bad file is neither read nor logged
        // again until Clear().
        it = m_cache.emplace(name, std::move(loaded)).first;
    }
    // The pointer leads into the map's node, which later insertions do not move; it is valid until
    // Clear() or the library's end.
    return it->second ? &*it->second : nullptr;
}

}  // namespace platform
