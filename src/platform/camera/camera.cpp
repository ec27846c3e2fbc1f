/*
 * Converts points between world, viewport and screen space for a camera, and keeps a list of the
 * living cameras that Main, All and IsAlive read. The pose is taken from the camera's node on each
 * call, so a moved node shows at once. View space has +z forward: ViewDirection turns a viewport
 * point into a vector of depth 1, which the ray and world-point methods scale and rotate, and
 * WorldToViewportPoint goes the other way.
 */
#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/screen.h"
#include "platform/scene/node.h"

namespace platform {
namespace {

std::vector<Camera*>& Registry() {
    // Leaked on purpose: cameras may die during static destruction.
    static auto* cameras = new std::vector<Camera*>();
    return *cameras;
}

struct Pose {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

Pose PoseOf(const Camera& camera) {
    const Node* node = camera.GetNode();
    // Without a node the camera sits at the origin, unrotated.
    if (!node) return {};
    return {node->Position(), node->Rotation()};
}

}  // namespace

Camera::Camera() { Registry().push_back(this); }

Camera::~Camera() {
    auto& cams = Registry();
    cams.erase(std::remove(cams.begin(), cams.end(), this), cams.end());
}

// At 180 degrees the half angle would be 90, where the tangent has no finite value.
void Camera::SetFieldOfView(float degrees) { m_fieldOfView = std::clamp(degrees, 1.f, 179.f); }

void Camera::SetClipPlanes(float nearClip, float farClip) {
    // Near comes first because the lower limit of far is built on it: (0, 0) gives 0.0001 and
    // 0.0011.
    m_near = std::max(nearClip, 1e-4f);
    m_far = std::max(farClip, m_near + 1e-3f);
}

glm::vec2 Camera::ScreenSize() const {
    if (m_screenSize && m_screenSize->x > 0.f && m_screenSize->y > 0.f) return *m_screenSize;
    return Screen::Size();
}

float Camera::Aspect() const {
    const glm::vec2 size = ScreenSize();
    return size.x / size.y;
}

glm::vec3 Camera::ViewDirection(const glm::vec2& viewport) const {
    const float tanHalf = std::tan(glm::radians(m_fieldOfView) * 0.5f);
    // Left unnormalised so that z stays 1. At 90 degrees and aspect 2, viewport (1, 1) gives (2,
    // 1, 1) and the centre gives (0, 0, 1).
    return {(viewport.x * 2.f - 1.f) * tanHalf * Aspect(), (viewport.y * 2.f - 1.f) * tanHalf, 1.f};
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const Pose pose = PoseOf(*this);
    const glm::vec3 view = ViewDirection(viewport);
    Ray ray;
    // The ray starts on the near plane, not at the camera's position.
    ray.origin = pose.position + pose.rotation * (view * m_near);
    ray.direction = glm::normalize(pose.rotation * view);
    return ray;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const { return ViewportPointToRay(screen / ScreenSize()); }

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Pose pose = PoseOf(*this);
    // For a unit quaternion the conjugate is the inverse.
    const glm::vec3 v = glm::conjugate(pose.rotation) * (world - pose.position);
    const float tanHalf = std::tan(glm::radians(m_fieldOfView) * 0.5f);
    // A point in the camera's own plane has no projection; keep the result finite.
    const float depth = std::fabs(v.z) < 1e-7f ? (v.z < 0.f ? -1e-7f : 1e-7f) : v.z;
    const float ndcX = v.x / (depth * tanHalf * Aspect());
    const float ndcY = v.y / (depth * tanHalf);
    // z is the true depth, not the adjusted one; negative means behind the camera.
    return {(ndcX + 1.f) * 0.5f, (ndcY + 1.f) * 0.5f, v.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 vp = WorldToViewportPoint(world);
    const glm::vec2 size = ScreenSize();
    return {vp.x * size.x, vp.y * size.y, vp.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Pose pose = PoseOf(*this);
    // viewport.z is depth along the view axis, not distance from the camera.
    return pose.position + pose.rotation * (ViewDirection(glm::vec2(viewport)) * viewport.z);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 size = ScreenSize();
    return ViewportToWorldPoint({screen.x / size.x, screen.y / size.y, screen.z});
}

glm::mat4 Camera::ViewMatrix() const {
    const Pose pose = PoseOf(*this);
    const glm::mat4 rotation = glm::mat4_cast(glm::conjugate(pose.rotation));
    return rotation * glm::translate(glm::mat4(1.f), -pose.position);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(m_fieldOfView), Aspect(), m_near, m_far);
}

Camera* Camera::Main() {
    // The earliest constructed match wins.
    for (Camera* c : Registry())
        if (c->m_main && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::All() { return Registry(); }

bool Camera::IsAlive(const Camera* camera) {
    if (!camera) return false;
    const auto& cams = Registry();
    // Compares addresses without reading through `camera`, so a pointer to a destroyed camera may
    // be passed.
    return std::find(cams.begin(), cams.end(), camera) != cams.end();
}

}  // namespace platform
