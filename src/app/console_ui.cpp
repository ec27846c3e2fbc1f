// Console commands that read the windows and drive the real input: taps,
// presses and keys go through the input system and the UI hit test, as a
// player's fingers would.
#include <nlohmann/json.hpp>

#include "app/console.h"
#include "platform/input/headless_input_feeder.h"
#include "ui/framework/window_debug.h"
#include "ui/framework/window_mgr.h"

namespace app {
namespace {

// Null when the engine has no headless input, and then every command that needs it fails with this
// error before a frame is stepped.
platform::HeadlessInputFeeder& Feeder(Console& console) {
    platform::HeadlessInputFeeder* feeder = console.Host().Engine().HeadlessInput();
    if (!feeder) throw ConsoleError{"this run has no scriptable input"};
    return *feeder;
}

// Reads the first two arguments after the command word. The braces fix the order, so a missing x
// is reported before a missing y.
glm::vec2 ArgPoint(const Console::Args& a) {
    return {static_cast<float>(ArgDouble(a, 1, "x in screen pixels")),
            static_cast<float>(ArgDouble(a, 2, "y in screen pixels"))};
}

// Builds an object with one key and an array of two numbers: tap 10 20 answers
// {"tapped":[10.0,20.0]}.
std::string Point(const char* what, const glm::vec2& p) {
    return nlohmann::json{{what, {p.x, p.y}}}.dump();
}

}  // namespace

void RegisterUiCommands(Console& console) {
    using namespace game;
    console.Register("windows", "windows: the windows made so far and the open list in order", [](const Console::Args&) {
        nlohmann::json made = nlohmann::json::array();
        for (const auto& line : DescribeWindows()) made.push_back(line);
        // "open" keeps the window manager's order, while "windows" holds one entry per described
        // window.
        return nlohmann::json{{"open", WindowMgr::Instance().OpenList()}, {"windows", made}}.dump();
    });
    console.Register("ui", "ui WINDOW [PATH]: a window's node subtree with labels, buttons and images",
                     [](const Console::Args& a) {
                         const std::string& window = ArgString(a, 1, "a window name");
                         // A left-out PATH becomes an empty string and is echoed as such in the
                         // answer.
                         const std::string path = a.size() > 2 ? a[2] : "";
                         std::string error;
                         // Looked up first only for its error text; the tree is then built by a
                         // second lookup with the same window and path.
                         if (!FindWindowNode(window, path, &error)) throw ConsoleError{error};
                         return nlohmann::json{{"window", window}, {"path", path},
                                               {"tree", DescribeWindowNode(window, path)}}
                             .dump();
                     });
    console.Register("click", "click WINDOW PATH: press and release on the centre of a control through the real input",
                     [&console](const Console::Args& a) {
                         const std::string& window = ArgString(a, 1, "a window name");
                         const std::string& path = ArgString(a, 2, "a control path");
                         std::string error;
                         // The position is worked out once, before any frame runs. The feeder gets
                         // only this pixel and not the control, so a control that moves, or one
                         // covered by something else, may not be the one that receives the press.
                         auto point = WindowControlScreenPoint(window, path, &error);
                         if (!point) throw ConsoleError{error};
                         Feeder(console).Tap(*point);
                         // Press in the next frame, release in the one after.
                         console.Host().StepFrames(2);
                         return Point("clicked", *point);
                     });
    // Uses the same lookup as click but needs no scriptable input and steps no frame, so the game
    // is left as it was. Its result can be passed on to tap, press or drag.
    console.Register("point", "point WINDOW PATH: the screen pixel at the centre of a control (nothing is pressed)",
                     [](const Console::Args& a) {
                         const std::string& window = ArgString(a, 1, "a window name");
                         const std::string& path = ArgString(a, 2, "a control path");
                         std::string error;
                         auto point = WindowControlScreenPoint(window, path, &error);
                         if (!point) throw ConsoleError{error};
                         return Point("point", *point);
                     });
    console.Register("tap", "tap X Y: press and release at a screen point (two frames)", [&console](const Console::Args& a) {
        const glm::vec2 p = ArgPoint(a);
        Feeder(console).Tap(p);
        // One frame for the press and one for the release. With fewer steps the release would
        // still be waiting when the answer is written.
        console.Host().StepFrames(2);
        return Point("tapped", p);
    });
    // Press and release are separate commands so that others can run in between: press, then
    // frames 30, then release holds the pointer down over those frames.
    console.Register("press", "press X Y: press the pointer at a screen point (one frame)", [&console](const Console::Args& a) {
        const glm::vec2 p = ArgPoint(a);
        Feeder(console).PressPointer(p);
        console.Host().StepFrames(1);
        return Point("pressed", p);
    });
    console.Register("release", "release X Y: release the pointer at a screen point (one frame)",
                     [&console](const Console::Args& a) {
                         // The release has its own point, which need not be the one that was
                         // pressed.
                         const glm::vec2 p = ArgPoint(a);
                         Feeder(console).ReleasePointer(p);
                         console.Host().StepFrames(1);
                         return Point("released", p);
                     });
    console.Register("key", "key NAME: hold a key down for one frame", [&console](const Console::Args& a) {
        const std::string& name = ArgString(a, 1, "a key name");
        // The hold length matches the single step below: the key is down for one frame, and that
        // frame has run when the answer is written.
        Feeder(console).HoldKey(name, 1);
        console.Host().StepFrames(1);
        return nlohmann::json{{"key", name}}.dump();
    });
}

}  // namespace app
