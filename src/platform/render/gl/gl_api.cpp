#include "platform/render/gl/gl_api.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace platform {

#if defined(__EMSCRIPTEN__)

bool LoadGlApi(std::string&) { return true; }

#else

namespace {

template <typename Fn>
bool Resolve(void* library, const char* name, Fn& out, std::string& error) {
    out = reinterpret_cast<Fn>(::dlsym(library, name));
    if (!out) error = std::string("GL entry point ") + name + " not found";
    return out != nullptr;
}

void* Open(const char* file, std::string& error) {
    void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        error = std::string("cannot load ") + file + ": " + (why ? why : "unknown error");
    }
    return library;
}

}  // namespace

bool LoadGlApi(std::string& error) {
    // The libraries stay loaded for the rest of the process, as if linked.
    static bool loaded = false;
    if (loaded) return true;
    void* egl = Open("libEGL.so.1", error);
    if (!egl) return false;
    void* gles = Open("libGLESv2.so.2", error);
    if (!gles) return false;
    bool ok = true;
#define ISLE_GL_RESOLVE_EGL(name) ok = ok && Resolve(egl, #name, name, error);
#define ISLE_GL_RESOLVE_GLES(name) ok = ok && Resolve(gles, #name, name, error);
    ISLE_EGL_FUNCTIONS(ISLE_GL_RESOLVE_EGL)
    ISLE_GL_FUNCTIONS(ISLE_GL_RESOLVE_GLES)
#undef ISLE_GL_RESOLVE_EGL
#undef ISLE_GL_RESOLVE_GLES
    loaded = ok;
    return ok;
}

#endif

}  // namespace platform
