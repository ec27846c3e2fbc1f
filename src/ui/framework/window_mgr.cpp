/*
 * Makes windows on first request, keeps them by name, and opens and closes them. allList maps a
 * requested name to its window, or to null if it could not be made, while openList holds the names
 * of the open ones in opening order. A new window is hidden, named and put under its layer's panel
 * before it is handed out. Masks come from a pool that grows on demand.
 */
#include "ui/framework/window_mgr.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/assets/local_asset_mgr.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/template/template_library.h"
#include "ui/framework/framework_components.h"
#include "ui/framework/ui_root_two_d.h"
#include "ui/framework/window_info.h"

namespace game {

WindowMgr::WindowMgr() {
    // Window templates name the framework's components; they must be known before the first parse.
    EnsureWindowComponentsRegistered();
}

void WindowMgr::Clear() {
    // Windows keep living; they must not use masks of the emptied list.
    for (auto& [name, window] : allList)
        if (window) window->mask = nullptr;
    allList.clear();
    openList.clear();
    maskItemViewList.clear();
}

bool WindowMgr::IsOpen(const std::string& name) const {
    return std::find(openList.begin(), openList.end(), name) != openList.end();
}

BaseWindow* WindowMgr::GetWindow(const std::string& name) {
    if (auto it = allList.find(name); it != allList.end()) return it->second;
    BaseWindow* window = InstantiateWin(name);
    // Kept also when none, so a missing template is reported only once.
    allList[name] = window;
    return window;
}

// A node without a BaseWindow is destroyed, so that failure leaves nothing behind in the scene.
// The window name is set before WinSetParent, whose error message uses it.
BaseWindow* WindowMgr::InstantiateWin(const std::string& winName) {
    auto tpl = LocalAssetMgr::Instance().Load_UI(winName);
    if (!tpl || !platform::Engine::HasCurrent()) {
        platform::Log::Error(fmt::format("无法获得窗口{0}资源！", winName));
        return nullptr;
    }
    platform::Node* node =
        platform::TemplateLibrary::Global().Instantiate(*tpl, platform::Engine::Current().GetScene(), nullptr);
    if (!node) {
        platform::Log::Error(fmt::format("无法获得窗口{0}资源！", winName));
        return nullptr;
    }
    node->SetName("Win_" + winName);
    node->SetActive(false);
    BaseWindow* window = node->GetComponent<BaseWindow>();
    if (!window) {
        platform::Log::Error("预制上没有挂对应的脚本:" + winName);
        node->GetScene()->Destroy(node);
        return nullptr;
    }
    window->SetWindowName(winName);
    WinSetParent(window);
    return window;
}

// A missing UI root is logged but not fatal: the window stays without a parent and GetWindow still
// keeps it.
void WindowMgr::WinSetParent(BaseWindow* window) {
    if (!window) return;
    UIRootTwoD* root = UIRootTwoD::Ensure();
    if (!root) {
        platform::Log::Error("WindowMgr: no UI root for " + window->WindowName());
        return;
    }
    root->SortWindow(window->GetNode(), window->windowInfo().windowType);
}

void WindowMgr::OpenWindow(const std::string& name) {
    BaseWindow* window = GetWindow(name);
    if (!window) {
        platform::Log::Error("open window fail window is null " + name);
        return;
    }
    if (window->hasOpen) return;
    // The group is closed before this name joins openList, because CloseGroupWindow walks that
    // list and would otherwise reach the window being opened.
    if (const int group = window->windowInfo().group; group != 0) CloseGroupWindow(group);
    openList.push_back(name);
    window->GetNode()->SetAsLastSibling();
    window->DoOpen();
}

void WindowMgr::CloseWindow(const std::string& name) {
    BaseWindow* window = GetWindow(name);
    if (!window) {
        platform::Log::Error("open window fail window is null " + name);
        return;
    }
    if (!window->hasOpen) return;
    // The name leaves openList before DoClose, so IsOpen is already false while the closing
    // animation plays.
    if (auto it = std::find(openList.begin(), openList.end(), name); it != openList.end()) openList.erase(it);
    window->DoClose(true);
}

// Loops over a copy because closing a window erases its name from openList. With A and C in group
// 1 and B in group 0 open, closing group 1 closes A and C and leaves B.
void WindowMgr::CloseGroupWindow(int group) {
    const std::vector<std::string> open = openList;
    for (const std::string& name : open) {
        auto it = allList.find(name);
        if (it == allList.end() || !it->second) continue;
        if (it->second->windowInfo().group == group) it->second->CloseWindow();
    }
}

// Takes the first free mask and adds one only when none is free. Windows hold raw pointers to
// masks; the unique_ptr keeps those addresses steady when the vector grows.
MaskItemView* WindowMgr::GetMaskView(platform::Node* winTR) {
    MaskItemView* chosen = nullptr;
    for (const auto& item : maskItemViewList)
        if (item->State() == UIMaskState::None) {
            chosen = item.get();
            break;
        }
    if (!chosen) {
        auto tpl = LocalAssetMgr::Instance().Load_UIPrefab("WindowMask");
        if (!tpl) return nullptr;
        platform::Scene& scene = winTR ? *winTR->GetScene() : platform::Engine::Current().GetScene();
        platform::Node* node = platform::TemplateLibrary::Global().Instantiate(*tpl, scene, nullptr);
        if (!node) return nullptr;
        maskItemViewList.push_back(std::make_unique<MaskItemView>(node));
        chosen = maskItemViewList.back().get();
    }
    chosen->SetData(winTR);
    return chosen;
}

void WindowMgr::Forget(BaseWindow* window) {
    for (auto it = allList.begin(); it != allList.end(); ++it) {
        if (it->second != window) continue;
        // This must come before the erase below, which destroys the key that it->first refers to.
        std::erase(openList, it->first);
        allList.erase(it);
        break;
    }
}

}  // namespace game
