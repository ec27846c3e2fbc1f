/*
 * Ties the names used in window templates to the C++ components and fields they fill. One function
 * adds the framework's own set to whichever registry it is given; the other works on the global
 * registry and adds only the groups it lacks. Enum settings go through ParseName, while plain ones
 * bind straight to the member.
 */
#include "ui/framework/framework_components.h"

#include "core/effects/effect_registration.h"
#include "core/i18n/lang_proxy.h"
#include "platform/template/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_components.h"
#include "ui/framework/loading_window.h"
#include "ui/framework/tarn_msg_tip_window.h"
#include "ui/framework/ui_root_two_d.h"
#include "ui/framework/window_info.h"

namespace game {
namespace {
template <typename E>
std::optional<E> ParseName(std::string_view text) {
    return ParseEnum<E>(text, false);
}
}  // namespace

void RegisterWindowComponents(platform::ComponentRegistry& registry) {
    registry.Register<WindowInfo>("WindowInfo")
        .EnumField("windowType", &WindowInfo::windowType, ParseName<WindowType>)
        .EnumField("openAnimType", &WindowInfo::openAnimType, ParseName<OpenAnimType>)
        .EnumField("closeAnimType", &WindowInfo::closeAnimType, ParseName<OpenAnimType>)
        .Field("animTime", &WindowInfo::animTime)
        .Field("closeOnEmpty", &WindowInfo::closeOnEmpty)
        .Field("mask", &WindowInfo::mask)
        .Field("defaultPos", &WindowInfo::defaultPos)
        .Field("openPos", &WindowInfo::openPos)
        .Field("group", &WindowInfo::group);
    registry.Register<BaseWindow>("BaseWindow");
    registry.Register<UIRootTwoD>("UIRootTwoD");
    registry.Register<TarnGraphicRaycaster>("TarnGraphicRaycaster")
        .Field("TargetCamera", &TarnGraphicRaycaster::TargetCamera);
    registry.Register<LoadingWindow>("LoadingWindow");
    registry.Register<TarnMsgTipWindow>("TarnMsgTipWindow").Field("closeTime", &TarnMsgTipWindow::closeTime);
}

// Each group is judged by one type, such as Button for the UI toolkit and WindowInfo for the whole
// set registered above, so a second call does not register these again. A registry that holds
// WindowInfo but not the rest of that set is left as it is.
void EnsureWindowComponentsRegistered() {
    auto& registry = platform::ComponentRegistry::Global();
    if (!registry.FindByType(typeid(platform::Button))) platform::RegisterUiComponents(registry);
    if (!registry.FindByType(typeid(LangProxy))) LangProxy::Register(registry);
    EnsureEffectComponentsRegistered();
    if (!registry.FindByType(typeid(WindowInfo))) RegisterWindowComponents(registry);
}

}  // namespace game
