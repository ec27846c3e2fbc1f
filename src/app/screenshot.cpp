/*
 * Makes a picture of the game without a window. It starts a host, optionally brings it to the main
 * state and feeds it a script of console commands, steps on for the given seconds, then renders
 * the scene offscreen and writes a PNG. The result is 0 on success, 1 when rendering or writing
 * fails and 2 for an unreadable script.
 */
#include "app/screenshot.h"

#include <fstream>
#include <iostream>

#include "app/console.h"
#include "core/state/game_state_mgr.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/log.h"
#include "platform/render/gl/scene_snapshot.h"
#include "world/ground_ctrl.h"

namespace app {

bool StepUntilReady(GameHost& host, int maxFrames) {
    auto ready = [] {
        return game::GameStateMgr::Instance().curState == game::GameState::Main &&
               !game::GroundCtrl::Instance().IsScanning();
    };
    // Readiness is tested before each step and once more after the loop, so reaching it on the
    // very last frame still counts. A game that is ready at once gets just the one extra frame
    // below.
    for (int i = 0; i < maxFrames && !ready(); ++i) host.StepFrame();
    if (!ready()) return false;
    host.StepFrame();  // the windows opened with the main state start
    return true;
}

int RunScreenshot(const ScreenshotOptions& options) {
    // Leaves stderr to the messages this command prints itself.
    platform::Log::SetEchoToStderr(false);
    GameOptions game;
    game.savePath = options.save;
    // With no save named the run stays in memory; an empty path alone would make the host open the
    // player's default save.
    game.memorySave = options.save.empty();
    game.dataDir = options.data;
    game.seed = options.seed;
    game.clockUnixSeconds = options.clock;
    game.realFonts = options.fonts != "none";
    if (game.realFonts) game.fontDir = options.fonts;
    GameHost host(game);

    if (!options.script.empty()) {
        std::ifstream in(options.script);
        if (!in) {
            std::cerr << "--script " << options.script << ": cannot be read\n";
            return 2;
        }
        if (!StepUntilReady(host)) std::cerr << "--script: the game did not reach its main state; running the script anyway\n";
        Console console(host);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            // Blank and comment lines are counted too, so the number in a message matches the
            // script file.
            ++number;
            if (line.empty() || line[0] == '#') continue;
            const std::string answer = console.Execute(line);
            // rfind from position 0 tests for a prefix. A failing command is reported and the
            // script goes on with the next line.
            if (answer.rfind("error:", 0) == 0) std::cerr << options.script << ":" << number << ": " << answer << "\n";
            if (console.QuitRequested()) break;
        }
    }
    // Steps that come after the script's last command; without a script these are the only ones.
    host.StepSeconds(options.seconds);

    const int width = platform::Screen::Width(), height = platform::Screen::Height();
    platform::SceneSnapshot snapshot;
    std::string error;
    if (!snapshot.Create(width, height, error)) {
        std::cerr << "No offscreen GL ES 3 renderer: " << error << "\n";
        return 1;
    }
    platform::PixelImage image;
    if (!snapshot.Render(host.Engine().GetScene(), platform::Camera::Main(), &image)) {
        std::cerr << "Reading the rendered frame failed\n";
        return 1;
    }
    if (!platform::WritePng(options.out, image, error)) {
        std::cerr << "--out " << options.out << ": " << error << "\n";
        return 1;
    }
    std::cout << options.out << ": " << width << "x" << height << ", " << snapshot.LastFrame().InstanceCount()
              << " meshes, " << snapshot.Renderer().DrawCalls() << " draw calls ("
              << snapshot.Context().RendererName() << ")\n";
    // Quitting comes after the picture is written, so the save handlers can't affect what it
    // shows.
    host.Quit();
    return 0;
}

}  // namespace app
