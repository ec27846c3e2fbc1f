// Console commands of the island camera and the main screen's input: read the
// camera, drag across the screen and pinch with two fingers, all through the
// real input system, the main window's pointer translation and CameraCtrl.
#include <nlohmann/json.hpp>

#include "app/console.h"
#include "platform/camera/camera.h"
#include "platform/input/headless_input_feeder.h"
#include "platform/scene/node.h"
#include "ui/screens/main_window.h"
#include "units/camera_ctrl.h"

namespace app {
namespace {

// Three bare numbers in braces become a JSON array, [x, y, z].
nlohmann::json Vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// Handlers call this after reading their arguments, so a bad argument is reported first and leaves
// no half-entered gesture behind.
platform::HeadlessInputFeeder& Feeder(Console& console) {
    platform::HeadlessInputFeeder* feeder = console.Host().Engine().HeadlessInput();
    if (!feeder) throw ConsoleError{"this run has no scriptable input"};
    return *feeder;
}

float ArgFloat(const Console::Args& a, size_t i, const char* what) { return static_cast<float>(ArgDouble(a, i, what)); }

// At least 1, because pinch divides by this count; the upper limit also keeps the cast to int
// exact.
int ArgFrames(const Console::Args& a, size_t i) {
    const int64_t frames = ArgInt(a, i, "a frame count");
    if (frames < 1 || frames > 3600) throw ConsoleError{"FRAMES must be 1..3600"};
    return static_cast<int>(frames);
}

// Only reads, so it can follow any camera or gesture command. Camera, follow target and last
// tapped node may each be null and are then reported as null.
nlohmann::json CameraJson() {
    game::CameraCtrl& cam = game::CameraCtrl::Instance();
    nlohmann::json j;
    platform::Camera* camera = cam.GetCamera();
    j["position"] = camera ? Vec(camera->GetNode()->Position()) : nlohmann::json(nullptr);
    j["target"] = Vec(cam.targetPos);
    j["rest"] = Vec(cam.RestPosition());
    j["default"] = Vec(cam.defaultPos);
    j["zoomOffset"] = cam.viewScaleOffset;
    j["limits"] = {{"left", cam.LIMIT_POS_LEFT}, {"right", cam.LIMIT_POS_RIGHT},
                   {"down", cam.LIMIT_POS_DOWN}, {"up", cam.LIMIT_POS_UP}};
    j["following"] = cam.targetTr ? nlohmann::json(cam.targetTr->Name()) : nlohmann::json(nullptr);
    j["inFlight"] = cam.InFlight();
    j["inDrag"] = cam.inDrag;
    j["taps"] = cam.TapCount();
    j["lastTap"] = cam.LastTapNode() ? nlohmann::json(cam.LastTapNode()->Path()) : nlohmann::json(nullptr);
    // Without a main window the "ctrl" key is left out altogether instead of being null.
    if (game::MainWindow* main = game::MainWindow::Instance())
        j["ctrl"] = {{"down", main->downCount}, {"drag", main->dragCount}, {"up", main->upCount}};
    return j;
}

}  // namespace

void RegisterScreenCommands(Console& console) {
    console.Register("camera", "camera [look X Y Z | default]: the island camera; fly to look at a point; jump home",
                     [](const Console::Args& a) {
                         game::CameraCtrl& cam = game::CameraCtrl::Instance();
                         if (a.size() > 1 && a[1] == "look") {
                             // Values in braces are evaluated from left to right, so the first bad
                             // coordinate is the one reported. No frame is stepped here: the
                             // report shows the camera as the call left it, and the frames command
                             // is needed to let time pass.
                             cam.SetCameraLookPos({ArgFloat(a, 2, "x"), ArgFloat(a, 3, "y"), ArgFloat(a, 4, "z")}, nullptr);
                         } else if (a.size() > 1 && a[1] == "default") {
                             cam.ToDefault();
                         } else if (a.size() > 1) {
                             throw ConsoleError{"usage: camera [look X Y Z | default]"};
                         }
                         return CameraJson().dump();
                     });
    console.Register("drag", "drag X1 Y1 X2 Y2 FRAMES: press, move in FRAMES steps, release (FRAMES + 2 frames)",
                     [&console](const Console::Args& a) {
                         const glm::vec2 from{ArgFloat(a, 1, "x1"), ArgFloat(a, 2, "y1")};
                         const glm::vec2 to{ArgFloat(a, 3, "x2"), ArgFloat(a, 4, "y2")};
                         const int frames = ArgFrames(a, 5);
                         Feeder(console).Drag(from, to, frames);
                         // The feeder takes the whole gesture in advance, and it plays out as
                         // frames run. One frame for the press, one per move and one for the
                         // release: FRAMES = 10 steps 12 frames.
                         console.Host().StepFrames(frames + 2);
                         return CameraJson().dump();
                     });
    console.Register("pinch", "pinch X Y FROM TO FRAMES: two fingers around X Y, FROM then TO pixels apart over FRAMES frames",
                     [&console](const Console::Args& a) {
                         const glm::vec2 c{ArgFloat(a, 1, "x"), ArgFloat(a, 2, "y")};
                         const float from = ArgFloat(a, 3, "the start distance");
                         const float to = ArgFloat(a, 4, "the end distance");
                         const int frames = ArgFrames(a, 5);
                         platform::HeadlessInputFeeder& feeder = Feeder(console);
                         // Multiplied by the distance, this puts the fingers left and right of the
                         // centre at half the distance each, on the same height.
                         const glm::vec2 half{0.5f, 0.f};
                         feeder.BeginTouch(100, c - half * from);
                         feeder.BeginTouch(101, c + half * from);
                         // The last argument of the moves is the frame, counted from the press.
                         // For pinch 400 300 100 200 4 the fingers start at x 350 and 450; i = 1
                         // gives d = 125 and x 337.5 and 462.5; i = 4 gives d = 200 and x 300 and
                         // 500.
                         for (int i = 1; i <= frames; ++i) {
                             const float d = from + (to - from) * static_cast<float>(i) / static_cast<float>(frames);
                             feeder.MoveTouch(100, c - half * d, i);
                             feeder.MoveTouch(101, c + half * d, i);
                         }
                         // Lifted at the end positions one frame after the last move, with the
                         // same two ids that began the touches. That frame is frames + 1 counted
                         // from 0, hence frames + 2 steps below.
                         feeder.EndTouch(100, c - half * to, frames + 1);
                         feeder.EndTouch(101, c + half * to, frames + 1);
                         console.Host().StepFrames(frames + 2);
                         return CameraJson().dump();
                     });
}

}  // namespace app
