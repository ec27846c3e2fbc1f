// The game-state rules that must hold after any start, whatever the save held:
// used by the console's `check` command, the crash test and the bad-save tests.
#pragma once

#include <string>
#include <vector>

namespace app {

// One readable line per broken rule; empty when the state is sound.
std::vector<std::string> CheckInvariants();

}  // namespace app
