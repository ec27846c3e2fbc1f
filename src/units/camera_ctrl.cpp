/*
 * Turns drag, pinch and tap messages into movement of the main camera. The input handlers change
 * targetPos and viewScaleOffset; Update then glides the camera node towards RestPosition, unless a
 * flight started by SetCameraLookPos is moving it. Init has to run first, because it finds or
 * makes the camera, derives cameraDir from its pose and registers the handlers. OnCtrlDown stores
 * the press point and the target of that moment, and both drag and release are measured from them.
 */
#include "units/camera_ctrl.h"

#include <cmath>

#include "core/bus/send.h"
#include "core/util/tool_mgr.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/engine.h"
#include "platform/input/input_system.h"
#include "platform/log.h"
#include "platform/math/same_bits.h"
#include "platform/math/scalar.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"
#include "platform/template/template_library.h"

namespace game {
namespace {

constexpr const char* kCameraTemplate = "Scene/MainCamera";

// A zero vector stays zero instead of becoming a division by zero. This happens when Init found a
// level camera and left cameraDir at zero; RestPosition is then just targetPos.
glm::vec3 Normalised(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 0.f ? v / len : glm::vec3(0.f);
}

using platform::math::SameBits;

// A scene without a main camera gets one: from the template, else made here.
platform::Camera* CreateMainCamera() {
    platform::Engine& engine = platform::Engine::Current();
    if (platform::Node* node = platform::TemplateLibrary::Global().Instantiate(kCameraTemplate, engine.GetScene())) {
        if (auto* cam = node->GetComponentInChildren<platform::Camera>()) {
            cam->SetMain(true);
            return cam;
        }
        platform::Log::Error(std::string("CameraCtrl: the template ") + kCameraTemplate + " has no Camera");
    }
    // Reached when the template cannot be instantiated or holds no camera, so Init ends up with a
    // camera either way.
    platform::Node* node = engine.GetScene().CreateNode("Main Camera");
    node->SetPosition(CameraCtrl::kDefaultCameraPos);
    node->SetEulerAngles(CameraCtrl::kDefaultCameraEuler);
    auto* cam = node->AddComponent<platform::Camera>();
    cam->SetMain(true);
    return cam;
}

}  // namespace

platform::Camera* CameraCtrl::GetCamera() const {
    // m_camera is a raw pointer and can outlast its camera, so it is handed out only while IsAlive
    // confirms it. Callers have to handle null.
    return m_camera && platform::Camera::IsAlive(m_camera) ? m_camera : nullptr;
}

platform::Node* CameraCtrl::CameraNode() const {
    platform::Camera* cam = GetCamera();
    return cam ? cam->GetNode() : nullptr;
}

void CameraCtrl::Init() {
    m_camera = platform::Camera::Main();
    if (!m_camera) m_camera = CreateMainCamera();
    const platform::Node* node = m_camera->GetNode();
    const glm::vec3 p = node->Position();
    defaultPos = targetPos = p;
    const glm::vec3 f = node->Forward();
    // The camera looks down (f.y < 0); a level camera would give no ground point.
    if (f.y < -1e-4f) {
        // Scales the view direction so that it spans from the ground point (y = 0) up to the
        // camera: ground point + cameraDir = camera position. With the default pose, f is about
        // (0.406, -0.707, 0.579) and p.y / f.y is -254.6, which gives (-103.24, 180, -147.45);
        // added to (-130, 0, -115) that is kDefaultCameraPos.
        cameraDir = f * (p.y / f.y);
    } else {
        platform::Log::Error("CameraCtrl: the main camera does not look down; follow and fly-to keep its position");
        cameraDir = glm::vec3(0.f);
    }
    InitMsg();
}

void CameraCtrl::InitMsg() {
    // Keeps a second Init from registering the handlers twice, which could run each of them twice
    // per message.
    if (m_registered) return;
    m_registered = true;
    Send::RegisterMsg(SendType::CtrlDown, MSG_CB(OnCtrlDown));
    Send::RegisterMsg(SendType::CtrlDrag, MSG_CB(OnCtrlDrag));
    Send::RegisterMsg(SendType::CtrlUp, MSG_CB(OnCtrlUp));
}

void CameraCtrl::ClearMsg() {
    if (!m_registered) return;
    m_registered = false;
    Send::UnregisterMsg(SendType::CtrlDown, MSG_CB(OnCtrlDown));
    Send::UnregisterMsg(SendType::CtrlDrag, MSG_CB(OnCtrlDrag));
    Send::UnregisterMsg(SendType::CtrlUp, MSG_CB(OnCtrlUp));
}

// Compares bits, not values within a tolerance: only identical inputs guarantee that repeating the
// step gives the identical result.
bool CameraCtrl::GlideStep::SameAs(const GlideStep& o) const {
    return node == o.node && SameBits(from, o.from) && SameBits(target, o.target) && SameBits(dir, o.dir) &&
           SameBits(offset, o.offset) && SameBits(velocity, o.velocity) && SameBits(smoothTime, o.smoothTime) &&
           SameBits(dt, o.dt);
}

// The offset runs along the line of sight, so zooming leaves the looked-at ground point in place.
// With the default pose that point is 254.6 away; offset 112 makes it 366.6 and offset -15 makes
// it 239.6.
glm::vec3 CameraCtrl::RestPosition() const { return targetPos + Normalised(cameraDir) * viewScaleOffset; }

glm::vec3 CameraCtrl::ClampTarget(const glm::vec3& pos) const {
    const float o = viewScaleOffset;
    glm::vec3 r = pos;
    // std::clamp is undefined for crossed bounds; a zoomed-out narrow area pins to the low side.
    auto clampTo = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? (hi < lo ? lo : hi) : v); };
    // Zooming out narrows the pan area and a negative offset widens it. With the default limits,
    // offset 112 allows x from -178.8 to -1.2 and z from -135.2 to 227.6.
    r.x = clampTo(r.x, LIMIT_POS_LEFT + 0.1f * o, LIMIT_POS_RIGHT - 0.1f * o);
    r.z = clampTo(r.z, LIMIT_POS_DOWN + 0.4f * o, LIMIT_POS_UP - 0.2f * o);
    return r;
}

void CameraCtrl::Update() {
    platform::Node* node = CameraNode();
    // A flight moves the same node, so gliding at the same time would pull against the tween.
    if (node && !InFlight()) {
        // While a node is followed, targetPos is rewritten here each frame outside a flight, so a
        // pan or a clamp has no lasting effect until targetTr is null.
        if (targetTr) {
            // A node back in the pool (a sand truck once Sand is done) would pin the view for good.
            if (targetTr->IsDestroyed() || !targetTr->ActiveInHierarchy()) targetTr = nullptr;
            else targetPos = targetTr->Position() + cameraDir;
        }
        const float dt = platform::Engine::Current().Time().deltaTime;
        // Taken before SmoothDamp, which updates velocity in place; the check below needs the
        // speed from before the step.
        const GlideStep step{node, node->Position(), targetPos, cameraDir, viewScaleOffset, velocity, smoothTime, dt};
        // The glide settles on a step that changes nothing (position and speed as they
        // were, the speed often a denormal that no longer decays); the same step again
        // would change nothing either.
        if (!m_stillStep || !step.SameAs(*m_stillStep)) {
            const glm::vec3 local = node->LocalPosition();
            node->SetPosition(platform::math::SmoothDamp(step.from, RestPosition(), velocity, smoothTime, dt));
            // Only a node without a parent counts as still, because a moving parent could shift it
            // without any change to its local position. A new target, zoom or frame time makes
            // SameAs fail and the glide goes on.
            const bool still = !node->Parent() && SameBits(node->LocalPosition(), local) &&
                               SameBits(local, step.from) && SameBits(velocity, step.velocity);
            m_stillStep = still ? std::optional<GlideStep>(step) : std::nullopt;
        }
    }
    ScaleViewMobile();
}

void CameraCtrl::SetCameraLookPos(const glm::vec3& pos, std::function<void()> action) {
    targetPos = pos + cameraDir;
    platform::Node* node = CameraNode();
    if (!node) {
        // Without a camera there is nothing to fly, but the action still runs so that whatever
        // waits for it can continue.
        if (action) action();
        return;
    }
    const float d = glm::distance(targetPos, node->Position());
    tweener.Kill();
    tweener = platform::Engine::Current()
                  .Tweens()
                  .Move(node, RestPosition(), d > 1.f ? 1.f : 0.1f)
                  .OnComplete([this, action = std::move(action)] {
                      // Cleared before the action, because the action may start another flight;
                      // clearing afterwards would drop the new handle and InFlight would report
                      // false.
                      tweener = {};
                      if (action) action();
                  });
}

void CameraCtrl::SetArea(const platform::Node* areaMin, const platform::Node* areaMax) {
    min = areaMin;
    max = areaMax;
    if (!areaMin || !areaMax) {
        platform::Log::Error("CameraCtrl.SetArea: the island has no camera area; the limits stay");
        return;
    }
    // The limits are copies: moving the area nodes later changes nothing until SetArea is called
    // again.
    const glm::vec3 lo = areaMin->Position();
    const glm::vec3 hi = areaMax->Position();
    LIMIT_POS_DOWN = lo.z;
    LIMIT_POS_LEFT = lo.x;
    LIMIT_POS_UP = hi.z;
    LIMIT_POS_RIGHT = hi.x;
}

void CameraCtrl::ToDefault() {
    // The flight is killed and the speed zeroed first, otherwise either would carry the camera
    // away from the default position again. Zoom and follow target are left as they are.
    tweener.Kill();
    tweener = {};
    targetPos = defaultPos;
    velocity = glm::vec3(0.f);
    if (platform::Node* node = CameraNode()) node->SetPosition(defaultPos);
}

void CameraCtrl::OnCtrlDown(const MsgArgs& args) {
    inDrag = false;
    downPoint = args.Get<glm::vec2>(0);
    // Every drag message adds its whole distance to this position instead of to the last one, so
    // clamping and rounding do not build up during a pan.
    lastPos = targetPos;
}

void CameraCtrl::OnCtrlDrag(const MsgArgs& args) {
    if (platform::InputSystem::Current().GetInput().TouchCount() > 1 || InFlight()) return;
    inDrag = true;
    const glm::vec2 pos = args.Get<glm::vec2>(0);
    if (glm::length(pos - downPoint) < kTapDistance) return;
    const float targetLen = glm::length(targetPos);
    // Zooming out makes the pan faster. With targetPos at kDefaultCameraPos (length 394.6) and
    // offset 50, RestPosition has length 442.2, so k is about 112 instead of 100.
    const float k = targetLen > 0.f ? moveMul * glm::length(RestPosition()) / targetLen : moveMul;
    const glm::vec2 screen = platform::Screen::Size();
    // The signs are reversed so that the ground moves with the finger, and dividing by the screen
    // size makes the pan independent of resolution: half a screen width to the right at k = 100
    // gives x = -50.
    const glm::vec3 d(k * (-(pos.x - downPoint.x) / screen.x), 0.f, k * (-(pos.y - downPoint.y) / screen.y));
    // The angle has the size of the 35 degree yaw in kDefaultCameraEuler and turns screen
    // directions into ground directions; a camera with another yaw needs another angle here.
    const glm::vec3 turned = ToolMgr::GetRotPos(d, glm::vec3(0.f), -35.f, true);
    targetPos = ClampTarget(lastPos + glm::vec3(turned.x, 0.f, turned.z));
}

void CameraCtrl::OnCtrlUp(const MsgArgs& args) {
    const glm::vec2 pos = args.Get<glm::vec2>(0);
    if (glm::length(pos - downPoint) >= kTapDistance) return;
    platform::Camera* cam = GetCamera();
    if (!cam) return;
    const platform::Ray ray = cam->ScreenPointToRay(pos);
    platform::RaycastHit hit;
    if (!platform::Engine::Current().Physics().Raycast(ray.origin, ray.direction, platform::PhysicsWorld::kInfinity,
                                                       platform::LayerMask::All(), hit) ||
        !hit.node)
        return;
    m_lastTapNode = hit.node;
    ++m_tapCount;
    // Only components on the hit node itself are asked, not those of its parents, so a tap target
    // has to sit on the node that the raycast reports.
    for (const auto& component : hit.node->Components())
        if (auto* target = dynamic_cast<CameraTapTarget*>(component.get())) target->OnCameraTap();
}

void CameraCtrl::ScaleViewMobile() {
    const platform::Input& input = platform::InputSystem::Current().GetInput();
    if (input.TouchCount() < 2) return;
    inDrag = true;
    const platform::Touch t0 = input.GetTouch(0);
    const platform::Touch t1 = input.GetTouch(1);
    // A finger that lands or lifts starts a new reference pair and skips zooming for this frame;
    // otherwise distances between different fingers would be compared.
    for (const platform::Touch& t : input.Touches()) {
        if (t.phase == platform::TouchPhase::Began || t.phase == platform::TouchPhase::Ended ||
            t.phase == platform::TouchPhase::Canceled) {
            lastTouch1 = t0;
            lastTouch2 = t1;
            return;
        }
    }
    const float startDistance = glm::distance(lastTouch1.position, lastTouch2.position);
    const float nowDistance = glm::distance(t0.position, t1.position);
    // Fingers closer together than at the reference zoom out: 300 then and 200 now adds one step
    // of 5. The size of the change does not matter, only its sign.
    ChangeOrthSize(startDistance - nowDistance > 0.f);
}

void CameraCtrl::ChangeOrthSize(bool add) {
    if (!GetCamera()) return;
    viewScaleOffset = platform::math::Clamp(viewScaleOffset + (add ? CAMERA_FOV_SPEED : -CAMERA_FOV_SPEED),
                                            kMinScaleOffset, kMaxScaleOffset);
    // The pan limits depend on the offset just changed, so a target near the edge may now lie
    // outside them.
    targetPos = ClampTarget(targetPos);
}

}  // namespace game
