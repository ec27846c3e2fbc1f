// A perspective camera on a scene node: it looks along the node's Forward()
// with the node's Up() as screen up, and converts between world points,
// screen points (pixels, origin bottom-left, y up) and rays. Mark the game's
// camera with SetMain(true) and find it with Camera::Main().
//   Ray r = Camera::Main()->ScreenPointToRay(tap);
//   glm::vec3 s = cam->WorldToScreenPoint(p);  // s.z: depth along forward
#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/math/ray.h"
#include "platform/scene/component.h"

namespace platform {

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    // Vertical field of view in degrees, clamped to [1, 179].
    float FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees);
    float NearClip() const { return m_near; }
    float FarClip() const { return m_far; }
    // Near is kept above zero and far beyond near.
    void SetClipPlanes(float nearClip, float farClip);

    bool IsMain() const { return m_main; }
    void SetMain(bool main) { m_main = main; }

    // Pixel size of the image: the screen's unless set for this camera.
    glm::vec2 ScreenSize() const;
    void SetScreenSize(std::optional<glm::vec2> size) { m_screenSize = size; }
    float Aspect() const;

    // Ray from the near plane through the screen point (z ignored).
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    // x, y in pixels; z = distance in front of the camera along Forward() (negative behind).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // Inverse of WorldToScreenPoint: z is the distance along Forward().
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // Viewport points are screen points divided by the screen size (0..1).
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;

    // For a drawing backend: world to view (left-handed, +z forward) and a
    // left-handed perspective projection with clip depth -1..1.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    // The first camera (in creation order) marked main that is active and enabled; null if none.
    static Camera* Main();
    // Cameras still alive, in creation order (also inactive ones).
    static const std::vector<Camera*>& All();
    // False once the camera was destroyed: lets holders keep a plain pointer.
    static bool IsAlive(const Camera* camera);

private:
    glm::vec3 ViewDirection(const glm::vec2& viewport) const;  // camera space, z = 1

    float m_fieldOfView = 60.f;
    float m_near = 0.3f;
    float m_far = 1000.f;
    bool m_main = false;
    std::optional<glm::vec2> m_screenSize;
};

}  // namespace platform
