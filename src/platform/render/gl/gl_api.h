// The GL ES 3 and EGL entry points the renderer uses. On the desktop they are
// looked up when the first GL context is made (libEGL and libGLESv2 are opened
// then), so runs without a screen (the simulator, the console, tests that draw
// nothing) never load the graphics stack. The browser build links them directly.
// Code in namespace platform calls them by their usual names.
#pragma once

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <string>

#define ISLE_EGL_FUNCTIONS(X)                                                                                  \
    X(eglBindAPI) X(eglChooseConfig) X(eglCreateContext) X(eglDestroyContext) X(eglGetProcAddress)              \
    X(eglInitialize) X(eglMakeCurrent) X(eglQueryString)

#define ISLE_GL_FUNCTIONS(X)                                                                                   \
    X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindFramebuffer) X(glBindRenderbuffer)             \
    X(glBindTexture) X(glBindVertexArray) X(glBlendFuncSeparate) X(glBufferData) X(glCheckFramebufferStatus)    \
    X(glClear) X(glClearColor) X(glClearDepthf) X(glClearStencil) X(glCompileShader) X(glCreateProgram)         \
    X(glCreateShader) X(glCullFace) X(glDeleteBuffers) X(glDeleteFramebuffers) X(glDeleteProgram)               \
    X(glDeleteRenderbuffers) X(glDeleteShader) X(glDeleteTextures) X(glDeleteVertexArrays) X(glDepthFunc)       \
    X(glDepthMask) X(glDisable) X(glDisableVertexAttribArray) X(glDrawArrays) X(glDrawArraysInstanced)          \
    X(glEnable) X(glEnableVertexAttribArray) X(glFinish) X(glFramebufferRenderbuffer) X(glFrontFace)            \
    X(glGenBuffers) X(glGenFramebuffers) X(glGenRenderbuffers) X(glGenTextures) X(glGenVertexArrays)            \
    X(glGenerateMipmap) X(glGetError) X(glGetIntegerv) X(glGetProgramInfoLog) X(glGetProgramiv)                 \
    X(glGetShaderInfoLog) X(glGetShaderiv) X(glGetString) X(glGetUniformLocation) X(glLinkProgram)              \
    X(glPixelStorei) X(glPolygonOffset) X(glReadPixels) X(glRenderbufferStorage) X(glScissor)                   \
    X(glShaderSource) X(glStencilFunc) X(glStencilMask) X(glStencilOp) X(glTexImage2D) X(glTexParameteri)       \
    X(glUniform1i) X(glUniform3fv) X(glUniform4fv) X(glUniformMatrix4fv) X(glUseProgram)                        \
    X(glVertexAttribDivisor) X(glVertexAttribPointer) X(glViewport)

namespace platform {

#if !defined(__EMSCRIPTEN__)
// Null until LoadGlApi succeeds; they hide the library's own declarations.
#define ISLE_GL_POINTER(name) inline decltype(&::name) name = nullptr;
ISLE_EGL_FUNCTIONS(ISLE_GL_POINTER)
ISLE_GL_FUNCTIONS(ISLE_GL_POINTER)
#undef ISLE_GL_POINTER
#endif

// Opens the GL libraries once and fills every entry point (always true in the
// browser). False, with the reason in `error`, when one is missing.
bool LoadGlApi(std::string& error);

}  // namespace platform
