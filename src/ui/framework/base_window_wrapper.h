// Typed access to one window: every concrete window T derives from
// BaseWindowWrapper<T>, and T::Instance() gives the window, made hidden on
// first use (not opened). Null when its template is missing or unusable.
//   if (auto* shop = ShopWindow::Instance()) shop->SetPage(2);
//   WindowMgr::Instance().OpenWindow<ShopWindow>();
#pragma once

#include "core/framework/singleton.h"
#include "ui/framework/base_window.h"
#include "ui/framework/window_mgr.h"

namespace game {

// The static behind T::Instance(); cleared when the window is destroyed and
// when tests reset the singletons.
template <typename T>
class WindowInstance {
public:
    static T* Get() {
        if (!s_instance) {
            s_instance = WindowMgr::Instance().GetWindow<T>();
            if (s_instance && !s_registered) {
                s_registered = true;
                SingletonRegistry::Add([] {
                    s_instance = nullptr;
                    s_registered = false;
                });
            }
        }
        return s_instance;
    }
    static void Forget(const BaseWindow* window) {
        if (s_instance == window) s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
    static inline bool s_registered = false;
};

template <typename T>
class BaseWindowWrapper : public BaseWindow {
public:
    static T* Instance() { return WindowInstance<T>::Get(); }

    void OnDestroy() override {
        WindowInstance<T>::Forget(this);
        BaseWindow::OnDestroy();
    }
};

}  // namespace game
