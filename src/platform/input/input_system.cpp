/*
 * Polls the backend, builds the frame's input and sends UI events from it, in that order, and
 * keeps track of which system is current.
 */
#include "platform/input/input_system.h"

#include "platform/input/input_backend.h"

namespace platform {
namespace {
InputSystem* g_current = nullptr;
}

InputSystem::InputSystem(Scene* scene) : m_events(scene) {}

InputSystem::~InputSystem() {
    if (g_current == this) g_current = nullptr;
}

InputSystem& InputSystem::Current() {
    if (g_current) return *g_current;
    // Shared fallback, created on first use and never deleted, so references to it stay valid
    // through program exit.
    static auto* idle = new InputSystem();
    return *idle;
}

bool InputSystem::HasCurrent() { return g_current != nullptr; }
void InputSystem::SetCurrent(InputSystem* system) { g_current = system; }

void InputSystem::BeginFrame() {
    if (m_backend) m_backend->Poll(m_input);
    m_input.BeginFrame();
    if (m_uiEvents) m_events.Process(m_input);
}

void InputSystem::EndFrame() { m_input.EndFrame(); }

}  // namespace platform
