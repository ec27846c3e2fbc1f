// What one frame draws, gathered from the scene without any graphics API:
// mesh instances grouped by unit mesh, texture and transparency (one instanced
// draw each), blob shadows, particle billboards and the UI layers bottom first.
// A mesh renderer's material (MaterialLibrary) replaces its node's mesh colour,
// texture and emission. A backend (src/platform/render/gl/) turns it into draw calls.
//   RenderFrame f = BuildRenderFrame(scene, Camera::Main(), {750, 1334}, sprites, text, &materials);
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"
#include "platform/render/ui_batch.h"

namespace platform {

class Camera;
class MaterialLibrary;
class Scene;

struct MeshInstance {
    glm::mat4 world{1.f};
    glm::vec4 color{1.f};
    glm::vec4 emission{0.f};
};

struct MeshBatchKey {
    MeshKind kind = MeshKind::Box;
    std::string texture;
    bool transparent = false;
    bool mirrored = false;  // a negative scale turns the faces inside out: the other side is culled
    bool operator<(const MeshBatchKey& o) const {
        return std::tie(transparent, kind, texture, mirrored) < std::tie(o.transparent, o.kind, o.texture, o.mirrored);
    }
};

// Opaque batches come first, nearest first and their instances front to back
// (big shapes such as the sea last), so the depth test spares most hidden
// fragments; transparent ones follow, each back to front.
struct MeshBatch {
    MeshBatchKey key;
    std::vector<MeshInstance> instances;
};

struct Billboard {
    glm::vec3 center{0.f};
    float size = 1.f;
    glm::vec4 color{1.f};
};

struct BlobShadow {
    glm::vec3 center{0.f};  // on the ground
    float radius = 1.f;
};

struct UiLayerDraw {
    UiLayer layer;
    bool depthTest = false;  // world canvases sit in the scene; camera canvases lie over it
};

struct RenderFrame {
    glm::ivec2 size{750, 1334};
    glm::mat4 view{1.f};
    glm::mat4 projection{1.f};
    glm::vec3 cameraPosition{0.f};
    glm::vec3 cameraRight{1.f, 0.f, 0.f};
    glm::vec3 cameraUp{0.f, 1.f, 0.f};
    glm::vec3 lightDirection{0.f, -1.f, 0.f};  // towards which the light travels
    glm::vec3 lightColor{1.f};
    glm::vec3 ambientColor{0.4f};
    glm::vec4 clearColor{0.10f, 0.18f, 0.28f, 1.f};  // beyond the sea plane only
    std::vector<MeshBatch> batches;
    size_t materialInstances = 0;  // instances drawn with their mesh renderer's material
    std::vector<BlobShadow> shadows;
    std::vector<Billboard> particles;
    std::vector<UiLayerDraw> ui;

    size_t InstanceCount() const;
    // The batch of that key; null when the frame has none.
    const MeshBatch* Batch(const MeshBatchKey& key) const;
};

// The view used when the scene has no main camera: the game's default look
// (pitch 45, yaw 35) over the island, from `target` at `distance`.
void DefaultView(glm::vec3 target, float distance, glm::vec3& position, glm::vec3& eulerDegrees);

// Without `materials`, mesh renderers' materials are not applied.
RenderFrame BuildRenderFrame(Scene& scene, Camera* camera, glm::ivec2 size, const SpriteSource& sprites,
                             const TextQuadSource& text, MaterialLibrary* materials = nullptr);

}  // namespace platform
