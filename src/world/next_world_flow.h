// The move to the next island, as one operation on the frame loop: the
// loading screen goes up and the reward windows close; 0.1 s of game time
// later the camera returns to its default, the island's upgrades reset,
// IslandMgr advances, the world node is swapped and bound to the new island,
// the main window resets, the expedition machines move, the ground is
// rescanned, and the loading screen closes.
//   NextWorldFlow::Run();              // the next-world button, `nextworld`
//   while (NextWorldFlow::Running()) host.StepFrame();
#pragma once

#include <functional>

#include "core/framework/singleton.h"

namespace game {

class NextWorldFlow {
public:
    static constexpr float kDelay = 0.1f;

    // Starts the move; a second call while one runs does nothing.
    static void Run();
    // From Run() until the loading screen has closed again.
    static bool Running();

    // The main window's part of the move, set by the main window when it is
    // made: `beforeDelay` (hide the next/finish banners and the flying reward)
    // runs with the loading screen, `reset` after the world swap.
    static void SetMainWindowSteps(std::function<void()> beforeDelay, std::function<void()> reset);
    // Moves finished since start-up (for the console and the simulator).
    static int Completed();
};

// The flow's state; a singleton so that tests reset it with the others.
class NextWorldFlowState : public Singleton<NextWorldFlowState> {
public:
    bool running = false;
    int completed = 0;
    std::function<void()> mainBeforeDelay;
    std::function<void()> mainReset;

private:
    friend class Singleton<NextWorldFlowState>;
    NextWorldFlowState() = default;
};

}  // namespace game
