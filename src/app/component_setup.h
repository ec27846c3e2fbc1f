// Registers every component type that templates may name, once per process.
#pragma once

namespace app {
void RegisterGameComponents();
}
