// The engine instance the game runs in: frame clock, scene, wall clock,
// random source, key-value store and process settings. A backend (headless
// driver, desktop window) owns one and steps it; game code reaches it through
// Engine::Current().
#pragma once

#include <functional>
#include <memory>

#include "platform/frame_time.h"
#include "platform/input/input_backend.h"
#include "platform/kv/key_value_store.h"
#include "platform/process_settings.h"
#include "platform/random.h"
#include "platform/scene/scene.h"
#include "platform/services/ad_service.h"
#include "platform/services/analytics_service.h"
#include "platform/tween/tween_manager.h"
#include "platform/wall_clock.h"

namespace platform {

class InputSystem;
class HeadlessInputFeeder;
class NavigationSystem;
class PhysicsWorld;

struct EngineConfig {
    std::unique_ptr<KeyValueStore> store;  // null: an in-memory store
    std::unique_ptr<WallClock> wallClock;  // null: the system clock
    std::unique_ptr<AdService> ads;        // null: the headless ad service
    std::unique_ptr<InputBackend> input;   // null: the headless input feeder
    uint64_t seed = 1;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the game runs in; set by whoever created it.
    static Engine& Current();
    static bool HasCurrent();
    static void SetCurrent(Engine* engine);

    // One frame: advance the clock by `unscaledDelta`, run the scene's frame,
    // then commit the frame's store writes.
    void Step(float unscaledDelta);
    // The application-quit path: components' quit callbacks, then a flush.
    void Quit();
    void SetFocus(bool hasFocus);
    bool HasFocus() const { return m_hasFocus; }
    bool QuitRequested() const { return m_quit; }

    FrameTime& Time() { return m_time; }
    Scene& GetScene() { return *m_scene; }
    KeyValueStore& Store() { return *m_store; }
    WallClock& Clock() { return *m_wallClock; }
    Random& Rng() { return m_random; }
    ProcessSettings& Settings() { return m_settings; }
    AdService& Ads() { return *m_ads; }
    TweenManager& Tweens() { return m_tweens; }
    AnalyticsService& Analytics() { return m_analytics; }
    PhysicsWorld& Physics() { return *m_physics; }
    NavigationSystem& Navigation() { return *m_navigation; }
    InputSystem& Input() { return *m_input; }
    // The scriptable input of a headless run; null when a real backend feeds the input.
    HeadlessInputFeeder* HeadlessInput() { return m_headlessInput; }

    // Runs after each frame's scene step (backends hook rendering or input capture here).
    std::function<void()> onEndFrame;

private:
    FrameTime m_time;
    // Before the scene: a component's OnDestroy may still kill its tweens.
    TweenManager m_tweens{&m_time};
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<KeyValueStore> m_store;
    std::unique_ptr<WallClock> m_wallClock;
    ManualWallClock* m_manualClock = nullptr;  // m_wallClock when it is a manual one
    Random m_random;
    ProcessSettings m_settings;
    std::unique_ptr<AdService> m_ads;
    AnalyticsService m_analytics;
    std::unique_ptr<PhysicsWorld> m_physics;
    std::unique_ptr<NavigationSystem> m_navigation;
    std::unique_ptr<InputBackend> m_inputBackend;
    std::unique_ptr<InputSystem> m_input;
    HeadlessInputFeeder* m_headlessInput = nullptr;
    int64_t m_wallStartMillis = 0;
    bool m_hasFocus = true;
    bool m_quit = false;
};

}  // namespace platform
