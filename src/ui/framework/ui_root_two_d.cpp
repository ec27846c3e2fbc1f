/*
 * Keeps track of the one UI root and hangs windows into its panels. Ensure takes the known root,
 * else one found in the scene, else builds one from the template; both of the latter rely on Bind
 * to set g_instance and look up the panels. SortWindow then maps a window's type to a panel
 * through PanelOf. Destroying the root in use also empties the window manager.
 */
#include "ui/framework/ui_root_two_d.h"

#include "core/assets/local_asset_mgr.h"
#include "core/framework/singleton.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/input/input_system.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/template/template_library.h"
#include "ui/framework/window_mgr.h"

namespace game {
namespace {

UIRootTwoD* g_instance = nullptr;
bool g_resetRegistered = false;

// The reset callback is registered once and clears its own flag when it runs, so the first root
// set after a reset registers it anew.
void SetInstance(UIRootTwoD* root) {
    g_instance = root;
    if (!g_resetRegistered) {
        g_resetRegistered = true;
        SingletonRegistry::Add([] {
            g_instance = nullptr;
            g_resetRegistered = false;
        });
    }
}

platform::Node* FindPanel(platform::Node* root, const char* name) {
    platform::Node* panel = root->FindChild(name);
    if (!panel) platform::Log::Error(std::string("UIRootTwoD: panel \"") + name + "\" not found under " + root->Path());
    return panel;
}

}  // namespace

UIRootTwoD* UIRootTwoD::Instance() { return g_instance; }

UIRootTwoD* UIRootTwoD::Ensure() {
    if (g_instance) return g_instance;
    if (!platform::Engine::HasCurrent()) return nullptr;
    platform::Scene& scene = platform::Engine::Current().GetScene();
    // A root of the scene content, or one kept from before a reset of the singletons.
    if (auto* found = scene.FindComponent<UIRootTwoD>(true); found && !found->GetNode()->IsDestroyed()) {
        found->Bind();
        return g_instance;
    }
    auto tpl = LocalAssetMgr::Instance().Load_UIPrefab("UIRootTwoD");
    if (!tpl) return nullptr;
    platform::Node* node = platform::TemplateLibrary::Global().Instantiate(*tpl, scene, nullptr);
    // Instantiating is expected to run Awake, which sets g_instance through Bind. If it is still
    // null here, the template brought no root component.
    if (node && !g_instance) platform::Log::Error("UIRootTwoD: the template ui/UIRootTwoD has no UIRootTwoD component");
    return g_instance;
}

void UIRootTwoD::Awake() {
    if (g_instance && g_instance != this) {
        platform::Log::Error(" UIRoot2D Already Awaked !!! ");
        GetScene()->Destroy(GetNode());
        return;
    }
    Bind();
}

// g_instance is set before the early return on purpose: after a singleton reset a surviving root
// already has its panels and only needs to become the root in use again.
void UIRootTwoD::Bind() {
    SetInstance(this);
    if (m_isInstance) return;
    m_isInstance = true;
    platform::Node* root = GetNode();
    normalCanvas = FindPanel(root, "NormalPanel");
    modalCanvas = FindPanel(root, "ModalPanel");
    tipCanvas = FindPanel(root, "TipsPanel");
    systemCanvas = FindPanel(root, "SystemPanel");
    // The game has a single scene, so surviving scene loads needs nothing more.
}

// A duplicate destroyed by Awake never became g_instance, so it leaves here without clearing the
// real root's windows. The Exists check keeps teardown from creating a window manager just to
// empty it.
void UIRootTwoD::OnDestroy() {
    m_isInstance = false;
    if (g_instance != this) return;
    g_instance = nullptr;
    // Every window and mask lived under this root.
    if (WindowMgr::Exists()) WindowMgr::Instance().Clear();
}

platform::Node* UIRootTwoD::PanelOf(WindowType winType) const {
    switch (winType) {
        case WindowType::Normal: return normalCanvas;
        case WindowType::Modal: return modalCanvas;
        case WindowType::Tips: return tipCanvas;
        case WindowType::System: return systemCanvas;
    }
    return nullptr;
}

// A null node or an undefined type is ignored silently; only a panel missing from the root is
// logged, and the window then keeps its current parent.
void UIRootTwoD::SortWindow(platform::Node* winTransform, WindowType winType) {
    if (!winTransform || !IsDefinedEnum(winType)) return;
    platform::Node* panel = PanelOf(winType);
    if (!panel) {
        platform::Log::Error("UIRootTwoD: no panel for " + winTransform->Name() + " (" + EnumName(winType) + ")");
        return;
    }
    winTransform->SetParent(panel, false);
}

// The target camera is a single setting of the event system. A ray caster without a camera leaves
// it untouched, both here and in OnDisable.
void TarnGraphicRaycaster::OnEnable() {
    platform::Camera* camera = TargetCamera ? TargetCamera->GetComponent<platform::Camera>() : nullptr;
    if (camera && platform::InputSystem::HasCurrent()) platform::InputSystem::Current().Events().SetTargetCamera(camera);
}

void TarnGraphicRaycaster::OnDisable() {
    platform::Camera* camera = TargetCamera ? TargetCamera->GetComponent<platform::Camera>() : nullptr;
    if (camera && platform::InputSystem::HasCurrent()) platform::InputSystem::Current().Events().SetTargetCamera(nullptr);
}

}  // namespace game
