// Opens, closes and groups the game's windows. A window is known by its name
// (the bare class name of its window class, "MainWindow"), made once from the
// template "ui/Win_" + name on first use, kept hidden when closed and never
// destroyed. Opening a window of a group closes the open windows of that group.
//   WindowMgr::Instance().OpenWindow<ShopWindow>();   // or OpenWindow("ShopWindow")
//   WindowMgr::Instance().CloseWindow("ShopWindow");
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/framework/singleton.h"
#include "platform/type_name.h"
#include "ui/framework/base_window.h"
#include "ui/framework/mask_item_view.h"

namespace platform {
class Node;
}

namespace game {

class WindowMgr : public Singleton<WindowMgr> {
public:
    void Init() {}
    // Forgets every window and mask (no node is destroyed).
    void Clear();

    // Opens the window unless it is open already. A missing window logs
    // "open window fail window is null <name>" and does nothing.
    void OpenWindow(const std::string& name);
    // Closes the window if it is open; a window never made is made hidden.
    void CloseWindow(const std::string& name);
    // The window, made hidden on first request; null when its template is
    // missing or has no window component (reported once).
    BaseWindow* GetWindow(const std::string& name);
    // Closes every open window of `group`, each through its own CloseWindow().
    void CloseGroupWindow(int group);
    BaseWindow* InstantiateWin(const std::string& winName);
    // Puts the window into the panel of its layer.
    void WinSetParent(BaseWindow* window);
    // A free mask (made from the UI template "WindowMask" when none is free), placed behind the window.
    MaskItemView* GetMaskView(platform::Node* winTR);

    template <typename T>
    void OpenWindow() {
        OpenWindow(platform::BareTypeName<T>());
    }
    template <typename T>
    void CloseWindow() {
        CloseWindow(platform::BareTypeName<T>());
    }
    template <typename T>
    T* GetWindow() {
        return dynamic_cast<T*>(GetWindow(platform::BareTypeName<T>()));
    }

    // Names of the open windows, in opening order.
    const std::vector<std::string>& OpenList() const { return openList; }
    bool IsOpen(const std::string& name) const;
    // Every window requested so far (null: its template could not be used).
    const std::map<std::string, BaseWindow*>& AllList() const { return allList; }
    const std::vector<std::unique_ptr<MaskItemView>>& MaskItemViewList() const { return maskItemViewList; }

    // A window's component is being destroyed (the UI root went away): drop it.
    void Forget(BaseWindow* window);

private:
    friend class Singleton<WindowMgr>;
    WindowMgr();

    std::map<std::string, BaseWindow*> allList;
    std::vector<std::string> openList;
    std::vector<std::unique_ptr<MaskItemView>> maskItemViewList;
};

}  // namespace game
