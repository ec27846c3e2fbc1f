// Material assets for mesh renderers: "Materials/NAME" is the JSON file
// Materials/NAME.mat under the asset root with an optional "color", "texture"
// (a name under textures/, null for none) and "emission". A field the file
// gives replaces the mesh's own; one it leaves out keeps it. Files are read
// once; a missing or malformed one is logged once and leaves meshes as they are.
//   MaterialLibrary lib;
//   if (const Material* m = lib.Find("Materials/UI")) m->ApplyTo(color, texture, emission);
#pragma once

#include <map>
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace platform {

struct Material {
    std::optional<glm::vec4> color;
    std::optional<std::string> texture;  // "" when the file says null
    std::optional<glm::vec4> emission;

    void ApplyTo(glm::vec4& meshColor, std::string& meshTexture, glm::vec4& meshEmission) const;
};

// Parses a material file's text; false with `error` (naming the line) when it is not one.
bool ParseMaterial(const std::string& text, Material& out, std::string& error);

class MaterialLibrary {
public:
    // Null when the file is missing or malformed (logged the first time).
    const Material* Find(const std::string& name);
    void Clear() { m_cache.clear(); }

private:
    std::map<std::string, std::optional<Material>> m_cache;
};

}  // namespace platform
