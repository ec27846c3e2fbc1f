/*
 * Runs an SDL2 window with a GL ES 3 context and turns OS events into engine input in two steps:
 * PumpEvents translates SDL events into a queue, and Poll later replays that queue into Input in
 * arrival order. Wheel notches take a side path, a small state machine in Poll that spreads them
 * over several frames as a two-finger pinch. FitViewport computes the letterbox for both drawing
 * and pointer conversion, so a tap lands on what is shown under it. Open has to succeed before the
 * calls that reach SDL or GL.
 */
#include "platform/desktop/desktop_window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/render/gl/gl_api.h"
#include "platform/shared_library.h"

namespace platform {
namespace {

// SDL is opened when a window is, so runs without one never load it (nor the
// display and sound libraries it pulls in). The pointers hide SDL's declarations.
#define ISLE_SDL_FUNCTIONS(X)                                                                                 \
    X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_DisableScreenSaver) X(SDL_GL_CreateContext)                 \
    X(SDL_GL_DeleteContext) X(SDL_GL_GetDrawableSize) X(SDL_GL_MakeCurrent) X(SDL_GL_SetAttribute)             \
    X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow) X(SDL_GetDisplayUsableBounds) X(SDL_GetError)               \
    X(SDL_GetKeyName) X(SDL_GetNumTouchFingers) X(SDL_GetWindowSize) X(SDL_Init) X(SDL_PollEvent) X(SDL_Quit)  \
    X(SDL_SetHint) X(SDL_SetWindowMinimumSize)
// Each pointer has the name and type of the SDL function it stands for. decltype does not evaluate
// the function, so naming it here needs no link to the library, and the pointer stays null until
// LoadSdl fills it.
#define ISLE_SDL_POINTER(name) decltype(&::name) name = nullptr;
ISLE_SDL_FUNCTIONS(ISLE_SDL_POINTER)
#undef ISLE_SDL_POINTER

bool LoadSdl(std::string& error) {
    // Only a success is remembered, so a failed load is tried again on the next call.
    static bool loaded = false;
    if (loaded) return true;
    constexpr const char* kFile = "libSDL2-2.0.so.0";
    void* library = OpenSharedLibrary(kFile, error);
    bool ok = library != nullptr;
// The && chain stops at the first failure: no later symbol is looked up, and error still describes
// the one that was missing.
#define ISLE_SDL_RESOLVE(name) ok = ok && ResolveSymbol(library, kFile, #name, name, error);
    ISLE_SDL_FUNCTIONS(ISLE_SDL_RESOLVE)
#undef ISLE_SDL_RESOLVE
    if (!ok) error = "SDL could not start: " + error;
    loaded = ok;
    return ok;
}

// Synthetic fingers of a wheel pinch, far from real finger ids.
constexpr int kPinchFingerA = 1 << 20;
constexpr int kPinchFingerB = kPinchFingerA + 1;
constexpr float kPinchStart = 100.f;  // half distance between the fingers
constexpr float kPinchStep = 40.f;    // moved per notch and frame

// One record for every kind of event. Pointer kinds use position, touches use position and id, Key
// uses key and down, and ReleaseAll uses none of them. Positions are already in logical screen
// pixels when queued.
struct QueuedInput {
    enum Kind { Move, Press, Release, Key, TouchDown, TouchMove, TouchUp, ReleaseAll };
    QueuedInput(Kind k, glm::vec2 p = glm::vec2(0.f), int i = 0, std::string name = {}, bool isDown = false)
        : kind(k), position(p), id(i), key(std::move(name)), down(isDown) {}
    Kind kind;
    glm::vec2 position;
    int id;
    std::string key;
    bool down;
};

}  // namespace

struct DesktopWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::vector<QueuedInput> queue;
    int focusChange = 0;
    // Wheel pinch: notches still to play (+ zoom in, - out) and the gesture's stage.
    int pinchNotches = 0;
    int pinchStage = 0;  // 0 idle, 1 fingers down, 2 moving
    // Kept between frames so that the fingers lift exactly where their last move left them.
    float pinchHalf = kPinchStart;

    glm::ivec2 WindowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {w, h};
    }
    // Takes window units, the unit of SDL mouse events, which on a high-DPI display differ from
    // the drawable pixels used for drawing.
    glm::vec2 ToScreen(float x, float y) const {
        return WindowToScreen({x, y}, WindowSize(), {kLogicalWidth, kLogicalHeight});
    }
    void Poll(Input& input);
};

class DesktopInputBackend : public InputBackend {
public:
    explicit DesktopInputBackend(DesktopWindow::Impl* impl) : m_impl(impl) {}
    void Poll(Input& input) override { m_impl->Poll(input); }

private:
    DesktopWindow::Impl* m_impl;
};

void DesktopWindow::Impl::Poll(Input& input) {
    for (const QueuedInput& e : queue) {
        switch (e.kind) {
            case QueuedInput::Move: input.PushPointerMove(e.position); break;
            case QueuedInput::Press: input.PushPointerPress(e.position); break;
            case QueuedInput::Release: input.PushPointerRelease(e.position); break;
            case QueuedInput::Key: input.PushKey(e.key, e.down); break;
            case QueuedInput::TouchDown: input.PushTouchDown(e.id, e.position); break;
            case QueuedInput::TouchMove: input.PushTouchMove(e.id, e.position); break;
            case QueuedInput::TouchUp: input.PushTouchUp(e.id, e.position); break;
            case QueuedInput::ReleaseAll: input.PushReleaseAll(); break;
        }
    }
    queue.clear();
    // One frame per stage: the game stores the finger pair when touches begin
    // and zooms on the frames they move apart or together.
    const glm::vec2 centre(kLogicalWidth * 0.5f, kLogicalHeight * 0.5f);
    // Two notches in take four polls: fingers down at 100 either side of the centre, moved to 140,
    // moved to 180, then lifted at 180. Notches that arrive before the lift extend the same
    // gesture.
    if (pinchStage == 0 && pinchNotches != 0) {
        pinchHalf = kPinchStart;
        input.PushTouchDown(kPinchFingerA, centre - glm::vec2(pinchHalf, 0.f));
        input.PushTouchDown(kPinchFingerB, centre + glm::vec2(pinchHalf, 0.f));
        pinchStage = 1;
    } else if (pinchStage == 1 && pinchNotches != 0) {
        // The floor of 10 keeps the fingers from meeting or crossing. Zooming out goes 100, 60,
        // 20, 10; further notches are still used up but no longer move the fingers.
        pinchHalf = std::max(10.f, pinchHalf + (pinchNotches > 0 ? kPinchStep : -kPinchStep));
        pinchNotches += pinchNotches > 0 ? -1 : 1;
        input.PushTouchMove(kPinchFingerA, centre - glm::vec2(pinchHalf, 0.f));
        input.PushTouchMove(kPinchFingerB, centre + glm::vec2(pinchHalf, 0.f));
    } else if (pinchStage == 1) {
        input.PushTouchUp(kPinchFingerA, centre - glm::vec2(pinchHalf, 0.f));
        input.PushTouchUp(kPinchFingerB, centre + glm::vec2(pinchHalf, 0.f));
        pinchStage = 0;
    }
}

DesktopWindow::DesktopWindow() : m_impl(std::make_unique<Impl>()) {}

// The context goes before the window it was made for. The checks also matter when Open failed
// early or was never called, because the SDL pointers may then still be null.
DesktopWindow::~DesktopWindow() {
    if (m_impl->context) SDL_GL_DeleteContext(m_impl->context);
    if (m_impl->window) SDL_DestroyWindow(m_impl->window);
    if (m_impl->window || m_impl->context) SDL_Quit();
}

bool DesktopWindow::Open(const std::string& title, std::string& error) {
    if (!LoadSdl(error) || !LoadGlApi(error)) return false;
    // libGLESv2 dispatches through EGL contexts; ask SDL for one on X11 too.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL could not start: ") + SDL_GetError();
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // opaque UI masks the scene behind it
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // Portrait, scaled down to fit the screen's usable height.
    int w = kLogicalWidth, h = kLogicalHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
        // The 1 in the list means the window is never enlarged beyond the logical size. With 1920
        // x 1040 usable, height decides: 1040 * 0.92 / 1334 is about 0.717, which gives a window
        // of 538 x 957.
        const float s = std::min({1.f, usable.h * 0.92f / kLogicalHeight, usable.w * 0.92f / kLogicalWidth});
        // The lower bounds, a fifth of the logical size, match the minimum window size set below.
        w = std::max(150, static_cast<int>(std::lround(kLogicalWidth * s)));
        h = std::max(267, static_cast<int>(std::lround(kLogicalHeight * s)));
    }
    m_impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_impl->window) {
        error = std::string("no window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(m_impl->window, 150, 267);
    m_impl->context = SDL_GL_CreateContext(m_impl->window);
    // The window stays in m_impl on this path, so the destructor destroys it and shuts SDL down.
    if (!m_impl->context) {
        error = std::string("no GL ES 3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(m_impl->window, m_impl->context);
    SDL_GL_SetSwapInterval(1);
    SDL_DisableScreenSaver();
    return true;
}

std::unique_ptr<InputBackend> DesktopWindow::MakeInputBackend() {
    return std::make_unique<DesktopInputBackend>(m_impl.get());
}

// Drains all waiting events even after a close request, so input from the same batch is still
// queued. Closing only changes the return value; the window itself lives until the destructor.
bool DesktopWindow::PumpEvents() {
    Impl& d = *m_impl;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                // Once focus is gone, the release of a held key or button may go to another
                // window. Queuing ReleaseAll behind the earlier events keeps it from staying down
                // in the game.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    d.focusChange = -1;
                    d.queue.push_back(QueuedInput(QueuedInput::ReleaseAll));
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) d.focusChange = 1;
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come as touches
                d.queue.push_back({QueuedInput::Move, d.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also reports touches as mouse events with this id. They are dropped because
                // the finger cases below already queue a press and a release.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                d.queue.push_back({e.type == SDL_MOUSEBUTTONDOWN ? QueuedInput::Press : QueuedInput::Release,
                                   d.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
                break;
            case SDL_MOUSEWHEEL: {
                // A flipped wheel reports the opposite sign, so negating it makes a turn away from
                // the user positive again, which Poll plays as zoom in.
                const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                // At most ten notches wait in either direction, so a fast spin cannot keep the
                // pinch running long after the wheel has stopped. Opposite turns cancel out.
                d.pinchNotches = std::clamp(d.pinchNotches + notches, -10, 10);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const glm::ivec2 size = d.WindowSize();
                // SDL gives finger positions as fractions of the window, so they are scaled to
                // window units before the conversion.
                const glm::vec2 p = d.ToScreen(e.tfinger.x * static_cast<float>(size.x), e.tfinger.y * static_cast<float>(size.y));
                // Keeping 20 bits limits real ids to 1048575, one below kPinchFingerA, so they
                // cannot collide with the wheel's fingers.
                const int id = static_cast<int>(e.tfinger.fingerId & 0xFFFFF);
                const QueuedInput::Kind kind = e.type == SDL_FINGERDOWN ? QueuedInput::TouchDown
                                               : e.type == SDL_FINGERUP ? QueuedInput::TouchUp
                                                                        : QueuedInput::TouchMove;
                d.queue.push_back({kind, p, id});
                // The first finger also drives the pointer, as on a phone.
                if (kind == QueuedInput::TouchDown && SDL_GetNumTouchFingers(e.tfinger.touchId) == 1)
                    d.queue.push_back({QueuedInput::Press, p});
                else if (kind == QueuedInput::TouchMove && SDL_GetNumTouchFingers(e.tfinger.touchId) == 1)
                    d.queue.push_back({QueuedInput::Move, p});
                else if (kind == QueuedInput::TouchUp && SDL_GetNumTouchFingers(e.tfinger.touchId) == 0)
                    d.queue.push_back({QueuedInput::Release, p});
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped, so a held key queues a single down event.
                if (e.key.repeat) break;
                d.queue.push_back({QueuedInput::Key, {}, 0, SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN});
                break;
            default: break;
        }
    }
    return open;
}

int DesktopWindow::TakeFocusChange() {
    const int c = m_impl->focusChange;
    m_impl->focusChange = 0;
    return c;
}

// In a 750 x 667 window the viewport is 375 x 667 at x = 187 and both scales are 2, so window
// point (187, 0) becomes (0, 1334), the top-left corner of the game. Points on the bars are not
// clamped: (0, 0) gives x = -374.
glm::vec2 DesktopWindow::WindowToScreen(glm::vec2 p, glm::ivec2 windowSize, glm::ivec2 logical) {
    // The same letterbox as the drawing, in window units (top-left origin).
    const glm::ivec4 vp = FitViewport(windowSize, logical);
    // vp.y is the height of the bar below, as GL counts from the bottom. The bar above is computed
    // separately because an odd remainder makes it one larger: 5 spare rows split into 2 below and
    // 3 above.
    const float top = static_cast<float>(windowSize.y - vp.y - vp.w);
    // FitViewport returns all zeros for an empty window; the lower bound of 1 avoids a division by
    // zero then.
    const float sx = static_cast<float>(logical.x) / static_cast<float>(std::max(1, vp.z));
    const float sy = static_cast<float>(logical.y) / static_cast<float>(std::max(1, vp.w));
    return {(p.x - static_cast<float>(vp.x)) * sx, static_cast<float>(logical.y) - (p.y - top) * sy};
}

// The smaller of the two ratios wins, so the whole logical screen fits and the spare space is
// split between two bars. A non-empty size gives at least one pixel per side; an empty one gives a
// zero viewport, which ReadViewport refuses.
glm::ivec4 DesktopWindow::FitViewport(glm::ivec2 size, glm::ivec2 logical) {
    if (size.x <= 0 || size.y <= 0) return {0, 0, 0, 0};
    const float s = std::min(static_cast<float>(size.x) / static_cast<float>(logical.x),
                             static_cast<float>(size.y) / static_cast<float>(logical.y));
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(logical.x) * s)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(logical.y) * s)));
    return {(size.x - w) / 2, (size.y - h) / 2, w, h};
}

glm::ivec4 DesktopWindow::Viewport() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
    return FitViewport({w, h}, {kLogicalWidth, kLogicalHeight});
}

void DesktopWindow::BeginDraw() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor box, so one left on by earlier drawing would keep the bars from
    // being cleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void DesktopWindow::EndDraw() { SDL_GL_SwapWindow(m_impl->window); }

bool DesktopWindow::ReadViewport(PixelImage& image) const {
    const glm::ivec4 vp = Viewport();
    if (vp.z <= 0 || vp.w <= 0) return false;
    image.width = vp.z;
    image.height = vp.w;
    std::vector<unsigned char> rows(static_cast<size_t>(vp.z) * static_cast<size_t>(vp.w) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(vp.x, vp.y, vp.z, vp.w, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    image.rgba.resize(rows.size());
    const size_t row = static_cast<size_t>(vp.z) * 4;
    // glReadPixels delivers the bottom row first, so rows are copied in reverse: of three rows,
    // output row 0 takes source row 2.
    for (int y = 0; y < vp.w; ++y)
        std::copy_n(rows.data() + static_cast<size_t>(vp.w - 1 - y) * row, row, image.rgba.data() + static_cast<size_t>(y) * row);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace platform
