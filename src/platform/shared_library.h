// System libraries opened at run time instead of linked, so that a run which
// never needs them (the simulator has no window, no GL and no fonts) does not
// pay for loading them. A library stays open for the rest of the process.
//   void* lib = OpenSharedLibrary("libSDL2-2.0.so.0", error);
//   if (lib && ResolveSymbol(lib, "SDL_Init", SDL_Init, error)) ...
// Desktop only: the browser build links what it uses.
#pragma once

#include <string>

namespace platform {

// The library's handle, or null with "cannot load <file>: <reason>" in `error`.
void* OpenSharedLibrary(const char* file, std::string& error);
// The address of `name` in `library`, or null with "<name> not found in <file>" in `error`.
void* FindSymbol(void* library, const char* file, const char* name, std::string& error);

template <typename Fn>
bool ResolveSymbol(void* library, const char* file, const char* name, Fn& out, std::string& error) {
    out = reinterpret_cast<Fn>(FindSymbol(library, file, name, error));
    return out != nullptr;
}

}  // namespace platform
