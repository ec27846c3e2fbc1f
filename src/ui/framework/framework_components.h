// Makes the window framework's components and their template fields known to
// a component registry: WindowInfo, BaseWindow (the stand-in window of
// screens not written yet), UIRootTwoD, TarnGraphicRaycaster, LoadingWindow
// and TarnMsgTipWindow. Call once at start-up; the window manager also makes
// sure of it (with the UI toolkit, labels and effects) before its first template.
#pragma once

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterWindowComponents(platform::ComponentRegistry& registry);
// Registers into the global registry what is missing there: these, the UI
// toolkit, LangProxy and the effect components.
void EnsureWindowComponentsRegistered();

}  // namespace game
