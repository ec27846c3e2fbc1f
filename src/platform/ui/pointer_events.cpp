/*
 * Tracks which event targets exist through their constructor and destructor, and passes a hook's
 * enter and exit on to its callback lists.
 */
#include "platform/ui/pointer_events.h"

#include <unordered_set>

namespace platform {
namespace {

std::unordered_set<const UiEventTarget*>& Live() {
    // Leaked on purpose: targets may die during static destruction.
    static auto* live = new std::unordered_set<const UiEventTarget*>();
    return *live;
}

}  // namespace

UiEventTarget::UiEventTarget() { Live().insert(this); }
UiEventTarget::~UiEventTarget() { Live().erase(this); }
// Looks up the address without reading through it, so the pointer may be to a destroyed target.
bool UiEventTarget::IsAlive(const UiEventTarget* target) { return target && Live().count(target) > 0; }

void PointerEnterHook::OnPointerEnter(const PointerEventData&) { m_entered.Invoke(); }
void PointerEnterHook::OnPointerExit(const PointerEventData&) { m_exited.Invoke(); }

}  // namespace platform
