/*
 * Opens the EGL and GLES libraries and fills the entry point table, or does nothing in the
 * Emscripten build.
 */
#include "platform/render/gl/gl_api.h"

#include "platform/shared_library.h"

namespace platform {

#if defined(__EMSCRIPTEN__)

bool LoadGlApi(std::string&) { return true; }

#else

bool LoadGlApi(std::string& error) {
    static bool loaded = false;
    if (loaded) return true;
    void* egl = OpenSharedLibrary("libEGL.so.1", error);
    if (!egl) return false;
    void* gles = OpenSharedLibrary("libGLESv2.so.2", error);
    if (!gles) return false;
    bool ok = true;
// After the first failed lookup `ok` skips the rest, so later symbols cannot overwrite `error`;
// `loaded` stays false and the next call tries again.
#define ISLE_GL_RESOLVE_EGL(name) ok = ok && ResolveSymbol(egl, "libEGL.so.1", #name, name, error);
#define ISLE_GL_RESOLVE_GLES(name) ok = ok && ResolveSymbol(gles, "libGLESv2.so.2", #name, name, error);
    ISLE_EGL_FUNCTIONS(ISLE_GL_RESOLVE_EGL)
    ISLE_GL_FUNCTIONS(ISLE_GL_RESOLVE_GLES)
#undef ISLE_GL_RESOLVE_EGL
#undef ISLE_GL_RESOLVE_GLES
    loaded = ok;
    return ok;
}

#endif

}  // namespace platform
