/*
 * Assembles the engine from a config, filling each empty service slot with a built-in default,
 * then drives it one frame at a time. Step moves the clock first, so input, tweens and the scene
 * all read the same frame time, and it ends the frame's input and store only after onEndFrame has
 * run. One process-wide pointer names the current engine, and setting it also switches the current
 * InputSystem.
 */
#include "platform/engine.h"

#include <cstdlib>

#include "platform/input/headless_input_feeder.h"
#include "platform/input/input_system.h"
#include "platform/kv/memory_key_value_store.h"
#include "platform/log.h"
#include "platform/nav/navigation_system.h"
#include "platform/physics/physics_world.h"

namespace platform {
namespace {
Engine* g_current = nullptr;
}

// Members are built in declaration order: the scene and the physics world take a pointer to
// m_time, and navigation takes *m_physics, so both must be declared earlier.
Engine::Engine(EngineConfig config)
    : m_scene(std::make_unique<Scene>(&m_time)),
      m_store(config.store ? std::move(config.store) : std::make_unique<MemoryKeyValueStore>()),
      m_wallClock(config.wallClock ? std::move(config.wallClock) : std::make_unique<SystemWallClock>()),
      m_random(config.seed),
      m_ads(config.ads ? std::move(config.ads) : std::make_unique<HeadlessAdService>()),
      m_physics(std::make_unique<PhysicsWorld>(&m_time)),
      m_navigation(std::make_unique<NavigationSystem>(*m_physics)) {
    m_wallStartMillis = m_wallClock->NowUnixMillis();
    m_manualClock = dynamic_cast<ManualWallClock*>(m_wallClock.get());
    if (config.input) {
        m_inputBackend = std::move(config.input);
    } else {
        auto feeder = std::make_unique<HeadlessInputFeeder>();
        m_headlessInput = feeder.get();
        m_inputBackend = std::move(feeder);
    }
    m_input = std::make_unique<InputSystem>(m_scene.get());
    m_input->SetBackend(m_inputBackend.get());
}

Engine::~Engine() {
    // Components may still reach the engine while they are torn down.
    Engine* previous = g_current;
    g_current = this;
    m_scene.reset();
    if (InputSystem::HasCurrent() && &InputSystem::Current() == m_input.get()) InputSystem::SetCurrent(nullptr);
    // Leaves no pointer to this engine behind, while another engine that was current stays so.
    g_current = previous == this ? nullptr : previous;
}

Engine& Engine::Current() {
    if (!g_current) {
        Log::Error("No engine is running");
        std::abort();
    }
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }
void Engine::SetCurrent(Engine* engine) {
    g_current = engine;
    InputSystem::SetCurrent(engine ? engine->m_input.get() : nullptr);
}

void Engine::Step(float unscaledDelta) {
    m_time.Advance(unscaledDelta);
    // A manual wall clock follows the frame clock, so replays see the same seconds.
    if (m_manualClock)
        m_manualClock->SetUnixMillis(m_wallStartMillis + static_cast<int64_t>(m_time.unscaledTime * 1000.0 + 0.5));
    // Tweens first: one that ends this frame has written its end value before
    // the frame's updates and sequences look at it.
    m_input->BeginFrame();
    m_tweens.Update(m_time);
    m_scene->Step();
    if (onEndFrame) onEndFrame();
    m_input->EndFrame();
    m_ads->Tick();
    m_store->EndFrame();
}

void Engine::Quit() {
    if (m_quit) return;
    // Set before the broadcast, so a quit callback that calls Quit again returns at once and the
    // callbacks run a single time.
    m_quit = true;
    m_scene->BroadcastApplicationQuit();
    m_store->Flush();
}

void Engine::SetFocus(bool hasFocus) {
    if (m_hasFocus == hasFocus) return;
    m_hasFocus = hasFocus;
    if (!hasFocus) m_input->OnFocusLost();
    m_scene->BroadcastApplicationFocus(hasFocus);
}

}  // namespace platform
