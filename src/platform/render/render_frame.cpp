/*
 * Gathers one frame from the scene in a fixed order: camera and light, then meshes, shadows and
 * particles, then UI. Collector walks the node tree and groups mesh instances by batch key, and
 * SortBatches then orders batches and instances by their distance from the camera. The camera
 * position must therefore be set before sorting. UI layers are built last and keep the order in
 * which CollectUiDrawOrder returns them.
 */
#include "platform/render/render_frame.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera/camera.h"
#include "platform/effects/mesh_renderer.h"
#include "platform/effects/particle_system.h"
#include "platform/math/rotation.h"
#include "platform/render/material.h"
#include "platform/render/mesh_shape.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_raycaster.h"

namespace platform {

// render_ground.cpp (the physics and camera headers do not mix).
float GroundHeightBelow(const glm::vec3& point);

namespace {

constexpr int kParticlesPerSystem = 10;

// Mixes the bits so that neighbouring inputs give unrelated results. The low 24 bits fit a float
// exactly, and dividing by their maximum gives 0 to 1, both ends included.
float Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// `seed`: the system's place in the scene walk, so the same scene draws the same puffs.
void AddParticles(const ParticleSystem& ps, const Node& node, uint32_t seed, RenderFrame& frame) {
    // The floor keeps the divisions by `life` below away from zero.
    const float life = std::max(0.1f, ps.StartLifetime());
    const float t = ps.Time();
    const glm::vec3 origin = node.Position();
    const glm::vec3 scale = glm::max(node.LossyScale(), glm::vec3(0.2f));
    for (int i = 0; i < kParticlesPerSystem; ++i) {
        // Births are spread evenly over one lifetime: with a life of 2 s, puffs start at 0, 0.2,
        // 0.4 and so on up to 1.8 s.
        const float born = life * static_cast<float>(i) / kParticlesPerSystem;
        float age = t - born;
        if (age < 0.f) continue;
        if (ps.Loop())
            age = std::fmod(age, life);
        else if (age > life)
            continue;
        const float phase = age / life;
        // The key depends on the system and the puff but not on time, so a puff keeps its
        // direction from frame to frame.
        const uint32_t k = seed * 31u + static_cast<uint32_t>(i) * 7919u;
        const glm::vec3 dir(Hash(k) - 0.5f, 0.6f + Hash(k + 1), Hash(k + 2) - 0.5f);
        Billboard b;
        // The drift grows with phase: at phase 0.5, scale 1 and an upward part of 1, the puff has
        // risen 1.5 units.
        b.center = origin + dir * scale * (1.5f * phase) * 2.f;
        b.size = (0.8f + 1.6f * phase) * std::max(scale.x, scale.z);
        b.color = glm::vec4(0.95f, 0.93f, 0.88f, 0.55f * (1.f - phase));
        frame.particles.push_back(b);
    }
}

// Holds the state of one scene walk. `batchOf` maps a key to an index into frame.batches, not to a
// pointer, because that vector may move its elements as it grows.
struct Collector {
    RenderFrame& frame;
    MaterialLibrary* materials;
    std::map<MeshBatchKey, size_t> batchOf;
    uint32_t particleSystems = 0;

    void Add(const Node& node, const MeshShape& shape) {
        // Working copies, so that a material can replace the values without changing the
        // component.
        glm::vec4 color = shape.color, emission = shape.emission;
        std::string texture = shape.texture;
        if (materials)
            if (const auto* renderer = node.GetComponent<MeshRenderer>(); renderer && !renderer->material.empty())
                if (const Material* m = materials->Find(renderer->material)) {
                    m->ApplyTo(color, texture, emission);
                    ++frame.materialInstances;
                }
        // With neither colour nor emission there is nothing to draw, and such a shape drops no
        // shadow either. Zero colour alpha with some emission still draws.
        if (color.a <= 0.f && emission.a <= 0.f) return;
        if (emission.a <= 0.f) emission = glm::vec4(0.f);
        const glm::mat4 world = shape.WorldMatrix();
        // The determinant is negative for an odd number of mirrored axes: scale (-1, 1, 1) counts
        // as mirrored, (-1, -1, 1) does not.
        MeshBatchKey key{shape.Kind(), std::move(texture), color.a < 0.999f,
                         glm::determinant(glm::mat3(world)) < 0.f};
        // A new key is given the index its batch is about to take, so the push on the next line
        // must follow at once.
        auto [it, added] = batchOf.try_emplace(key, frame.batches.size());
        if (added) frame.batches.push_back({it->first, {}});
        frame.batches[it->second].instances.push_back({world, color, emission});
        if (shape.shadow > 0.f) {
            const glm::vec3 p = node.Position();
            // The small lift keeps the blob from lying in the same plane as the ground.
            frame.shadows.push_back({glm::vec3(p.x, GroundHeightBelow(p) + 0.06f, p.z), shape.shadow});
        }
    }

    void Collect(const Node& node) {
        // An inactive node ends the walk for its whole subtree.
        if (!node.ActiveInHierarchy()) return;
        for (const auto& c : node.Components()) {
            if (!c->Enabled()) continue;
            if (const auto* shape = dynamic_cast<const MeshShape*>(c.get())) {
                Add(node, *shape);
            } else if (const auto* ps = dynamic_cast<const ParticleSystem*>(c.get())) {
                // Counting starts at 1 and only playing systems take a number, so a seed depends
                // on the playing systems met earlier in the walk.
                if (ps->IsPlaying()) AddParticles(*ps, node, ++particleSystems * 2654435761u, frame);
            }
        }
        for (size_t i = 0; i < node.ChildCount(); ++i) Collect(*node.Child(i));
    }
};

// Distance from the camera to the instance's far side: near small things first, the sea last.
float FarDistance(const MeshInstance& m, const glm::vec3& camera) {
    // The lengths of the first three columns are the scale on each axis. An unscaled box has a
    // half diagonal of about 0.87, so at 10 units from the camera its far distance is 10.87.
    const glm::vec3 half = 0.5f * glm::vec3(glm::length(glm::vec3(m.world[0])), glm::length(glm::vec3(m.world[1])),
                                            glm::length(glm::vec3(m.world[2])));
    return glm::length(glm::vec3(m.world[3]) - camera) + glm::length(half);
}

void SortBatches(RenderFrame& frame) {
    struct Keyed {
        float key;
        MeshInstance instance;
    };
    std::vector<Keyed> keyed;
    std::vector<std::tuple<bool, float, size_t>> order;
    for (size_t b = 0; b < frame.batches.size(); ++b) {
        MeshBatch& batch = frame.batches[b];
        keyed.clear();
        float sum = 0.f;
        for (const MeshInstance& m : batch.instances) {
            // Transparent distances are negated so that one ascending sort serves both cases: 10
            // and 30 become -10 and -30, and the farther one comes first.
            const float d = batch.key.transparent ? -glm::length(glm::vec3(m.world[3]) - frame.cameraPosition)
                                                  : FarDistance(m, frame.cameraPosition);
            keyed.push_back({d, m});
            sum += d;
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        for (size_t i = 0; i < keyed.size(); ++i) batch.instances[i] = keyed[i].instance;
        // Opaque by their mean distance; transparent after them, the farthest batch first.
        const float mean = sum / static_cast<float>(std::max<size_t>(1, keyed.size()));
        // False sorts before true, which puts opaque batches first, and the index settles ties.
        // keyed.front() relies on each batch holding at least one instance, which Add ensures by
        // filling a batch as it creates it.
        order.emplace_back(batch.key.transparent, batch.key.transparent ? keyed.front().key : mean, b);
    }
    std::stable_sort(order.begin(), order.end());
    std::vector<MeshBatch> sorted;
    sorted.reserve(frame.batches.size());
    // Each index occurs once in `order`, so no batch is moved from twice.
    for (const auto& [transparent, key, b] : order) sorted.push_back(std::move(frame.batches[b]));
    frame.batches = std::move(sorted);
}

}  // namespace

size_t RenderFrame::InstanceCount() const {
    size_t n = 0;
    for (const MeshBatch& b : batches) n += b.instances.size();
    return n;
}

const MeshBatch* RenderFrame::Batch(const MeshBatchKey& key) const {
    // Two keys are equal when neither is less than the other, the same rule the map in Collector
    // uses.
    for (const MeshBatch& b : batches)
        if (!(b.key < key) && !(key < b.key)) return &b;
    return nullptr;
}

void DefaultView(glm::vec3 target, float distance, glm::vec3& position, glm::vec3& eulerDegrees) {
    eulerDegrees = glm::vec3(45.f, 35.f, 0.f);
    // Steps back from the target against the viewing direction, so the target ends up in the
    // centre of the view.
    const glm::vec3 forward = math::EulerToQuat(eulerDegrees) * glm::vec3(0.f, 0.f, 1.f);
    position = target - forward * distance;
}

RenderFrame BuildRenderFrame(Scene& scene, Camera* camera, glm::ivec2 size, const SpriteSource& sprites,
                             const TextQuadSource& text, MaterialLibrary* materials) {
    RenderFrame frame;
    frame.size = size;
    const float aspect = static_cast<float>(size.x) / static_cast<float>(std::max(1, size.y));
    glm::quat rotation;
    if (camera && camera->GetNode()) {
        frame.view = camera->ViewMatrix();
        frame.projection = glm::perspectiveLH_NO(glm::radians(camera->FieldOfView()), aspect, camera->NearClip(),
                                                 camera->FarClip());
        frame.cameraPosition = camera->GetNode()->Position();
        rotation = camera->GetNode()->Rotation();
    } else {
        glm::vec3 euler;
        DefaultView({-95.f, 2.f, -20.f}, 420.f, frame.cameraPosition, euler);
        rotation = math::EulerToQuat(euler);
        // The view matrix undoes the camera's placement: first the position is subtracted, then
        // the rotation reversed. The conjugate is the inverse because the quaternion has unit
        // length.
        frame.view = glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(glm::mat4(1.f), -frame.cameraPosition);
        frame.projection = glm::perspectiveLH_NO(glm::radians(40.f), aspect, 1.f, 2000.f);
    }
    frame.cameraRight = rotation * glm::vec3(1.f, 0.f, 0.f);
    frame.cameraUp = rotation * glm::vec3(0.f, 1.f, 0.f);
    // Sun from the upper left behind the camera: lit tops, darker sides.
    frame.lightDirection = glm::normalize(glm::vec3(0.45f, -1.f, 0.3f));
    frame.lightColor = glm::vec3(0.75f, 0.72f, 0.66f);
    frame.ambientColor = glm::vec3(0.45f, 0.48f, 0.55f);

    Collector collector{frame, materials, {}, 0};
    for (size_t i = 0; i < scene.RootCount(); ++i) collector.Collect(*scene.Root(i));
    SortBatches(frame);

    UiBatcher batcher(sprites, text);
    for (const UiCanvasBatch& c : CollectUiDrawOrder(scene)) {
        UiLayerDraw d;
        d.layer = batcher.Build(c);
        d.depthTest = c.canvas && c.canvas->GetRenderMode() == RenderMode::WorldSpace;
        // Canvases that produce no vertices add no layer.
        if (!d.layer.vertices.empty()) frame.ui.push_back(std::move(d));
    }
    return frame;
}

}  // namespace platform
