// Stand-in for the move to the next island until the shared flow lands: the
// loading screen, the main window's banners hidden, then 0.1 s later the
// camera, the upgrades, the island, the world node, the main window and the
// ground, and the loading screen closes.
#pragma once

namespace game {

void RunNextWorldSteps();
bool NextWorldStepsRunning();

}  // namespace game
