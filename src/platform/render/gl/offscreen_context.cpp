/*
 * Sets up an EGL display and GL ES 3 context with no surface, and gives it a framebuffer made of
 * renderbuffers to draw into. Create runs in a fixed order: display, context, make current, then
 * the GL objects, since GL calls act on the current context. Each handle goes into its member as
 * soon as it exists, so the destructor can release whatever a failed Create got as far as making.
 * ReadPixels copies the result out through the same framebuffer.
 */
#include "platform/render/gl/offscreen_context.h"

#include <cstring>

#include "platform/render/gl/gl_api.h"  // before eglext.h, which needs egl.h

#include <EGL/eglext.h>

namespace platform {
namespace {

// Matches whole names in a space-separated list. Looking for "EGL_KHR_image" in
// "EGL_KHR_image_base EGL_KHR_image", the first hit is followed by '_' and passed over, and the
// second ends the list and counts. A null list has no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

OffscreenContext::~OffscreenContext() {
    if (!m_display) return;
    EGLDisplay dpy = static_cast<EGLDisplay>(m_display);
    if (m_context) {
        // The GL objects belong to this context, so it must be current while they are deleted. It
        // is released again before eglDestroyContext, which only marks a context that is still
        // current and frees it later.
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(m_context));
        if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
        if (m_color) glDeleteRenderbuffers(1, &m_color);
        if (m_depth) glDeleteRenderbuffers(1, &m_depth);
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(dpy, static_cast<EGLContext>(m_context));
    }
    // No eglTerminate: the display is shared by every context of the process, and
    // terminating it unloads the driver while its own caches still point into it.
}

bool OffscreenContext::Create(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the image size must be positive";
        return false;
    }
    m_width = width;
    m_height = height;
    if (!LoadGlApi(error)) return false;
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    EGLDisplay dpy = EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Both tests are needed: eglGetProcAddress may return a non-null pointer for a function the
    // implementation does not support. The extension string may itself be null where EGL has no
    // client extensions.
    if (getPlatformDisplay && HasExtension(clientExts, "EGL_MESA_platform_surfaceless"))
        dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) {
        error = "EGL has no surfaceless platform (Mesa's libegl-mesa0 is needed)";
        return false;
    }
    m_display = dpy;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) {
        error = "eglInitialize failed";
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = "EGL cannot bind the GL ES API";
        return false;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // A display without a matching config still gets a context, created with no config at all.
    // That is enough here because the context is never tied to an EGL surface; the colour and
    // depth formats come from the renderbuffers below.
    const bool haveConfig = eglChooseConfig(dpy, configAttribs, &config, 1, &count) && count > 0;
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, haveConfig ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (ctx == EGL_NO_CONTEXT) {
        error = "no GL ES 3 context could be created";
        return false;
    }
    m_context = ctx;
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        error = "the context cannot be made current without a surface";
        return false;
    }
    glGenFramebuffers(1, &m_fbo);
    glGenRenderbuffers(1, &m_color);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    // Depth and stencil share one packed renderbuffer, which is why a single
    // GL_DEPTH_STENCIL_ATTACHMENT covers both.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete";
        return false;
    }
    return true;
}

void OffscreenContext::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, m_fbo); }

void OffscreenContext::Finish() const { glFinish(); }

// The context must be current. Without a framebuffer it returns false and leaves the image alone;
// otherwise the image is resized to the framebuffer, 4 bytes a pixel.
bool OffscreenContext::ReadPixels(PixelImage& image) const {
    if (!m_fbo) return false;
    Bind();
    image.width = m_width;
    image.height = m_height;
    image.rgba.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
    std::vector<unsigned char> bottomUp(image.rgba.size());
    // Rows must be packed tightly to fit the buffer. With an alignment of 8, a width of 3 would
    // pad each 12-byte row to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t row = static_cast<size_t>(m_width) * 4;
    // GL returns the bottom row first, so the rows are copied in reverse: with a height of 3,
    // output rows 0, 1, 2 come from rows 2, 1, 0.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(m_height - 1 - y) * row, row);
    return glGetError() == GL_NO_ERROR;
}

std::string OffscreenContext::RendererName() const {
    // glGetString gives null on failure, and a std::string must not be built from null.
    const GLubyte* s = glGetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace platform
