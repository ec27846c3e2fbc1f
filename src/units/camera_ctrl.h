// The island camera: drag to pan, pinch to zoom, tap world objects, and fly
// to or follow points for the rest of the game. The camera never turns; a pan
// or zoom moves a target position and the camera glides there every frame,
// except while a scripted flight runs.
//   CameraCtrl::Instance().SetCameraLookPos(truck->Position(), nullptr);
//   CameraCtrl::Instance().targetTr = truckNode;  // follow; nullptr stops
#pragma once

#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "core/bus/msg_args.h"
#include "core/framework/singleton.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"

namespace platform {
class Camera;
class Node;
}  // namespace platform

namespace game {

// A component on a tappable world object (helicopter pad, expedition items):
// a tap on its collider that did not pan calls OnCameraTap.
class CameraTapTarget {
public:
    virtual ~CameraTapTarget() = default;
    virtual void OnCameraTap() = 0;
};

class CameraCtrl : public Singleton<CameraCtrl> {
public:
    static constexpr float CAMERA_FOV_SPEED = 5.f;
    static constexpr float kMinScaleOffset = -15.f;
    static constexpr float kMaxScaleOffset = 112.f;
    static constexpr float kTapDistance = 0.1f;
    // Where a scene without a main camera gets one (as Scene/MainCamera): 180 above the
    // ground point (-130, 0, -115), so the park, the sand bay and the shore show between
    // the top bar and the bottom panel.
    static constexpr glm::vec3 kDefaultCameraPos{-233.24f, 180.f, -262.45f};
    static constexpr glm::vec3 kDefaultCameraEuler{45.f, 35.f, 0.f};

    void Init();
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }
    void Update();

    void SetCameraLookPos(const glm::vec3& pos, std::function<void()> action);
    void SetArea(const platform::Node* min, const platform::Node* max);
    void ToDefault();
    void ChangeOrthSize(bool add);
    void ScaleViewMobile();

    void OnCtrlDown(const MsgArgs& args);
    void OnCtrlDrag(const MsgArgs& args);
    void OnCtrlUp(const MsgArgs& args);

    // targetTr + normalise(cameraDir) x viewScaleOffset: where the glide ends.
    glm::vec3 RestPosition() const;
    // targetPos kept inside the pan limits, narrowed by the zoom offset.
    glm::vec3 ClampTarget(const glm::vec3& pos) const;
    bool InFlight() const { return tweener.IsActive(); }
    platform::Camera* GetCamera() const;
    // The node tapped last (with or without a tap handler); for the console and tests.
    platform::Node* LastTapNode() const { return m_lastTapNode; }
    int TapCount() const { return m_tapCount; }

    platform::Camera* m_camera = nullptr;
    glm::vec2 downPoint{0.f};
    float moveMul = 100.f;
    glm::vec3 defaultPos{0.f};
    glm::vec3 lastPos{0.f};
    glm::vec3 targetPos{0.f};
    glm::vec3 velocity{0.f};
    float smoothTime = 0.2f;
    float LIMIT_POS_DOWN = -180.f;
    float LIMIT_POS_RIGHT = 10.f;
    float LIMIT_POS_LEFT = -190.f;
    float LIMIT_POS_UP = 250.f;
    const platform::Node* min = nullptr;
    const platform::Node* max = nullptr;
    bool inDrag = false;
    glm::vec3 cameraDir{0.f};
    float viewScaleOffset = 0.f;
    platform::Tween tweener;
    platform::Node* targetTr = nullptr;
    platform::Touch lastTouch1;
    platform::Touch lastTouch2;

private:
    friend class Singleton<CameraCtrl>;
    CameraCtrl() = default;

    platform::Node* CameraNode() const;

    // One frame's glide: of which node, from where, towards which rest point (its
    // makings), with what speed and timing.
    struct GlideStep {
        const platform::Node* node = nullptr;
        glm::vec3 from{0.f};
        glm::vec3 target{0.f};
        glm::vec3 dir{0.f};
        float offset = 0.f;
        glm::vec3 velocity{0.f};
        float smoothTime = 0.f;
        float dt = 0.f;
        bool SameAs(const GlideStep& other) const;  // bit for bit
    };

    bool m_registered = false;
    platform::Node* m_lastTapNode = nullptr;
    int m_tapCount = 0;
    std::optional<GlideStep> m_stillStep;  // the last step, when it left the camera as it was
};

}  // namespace game
