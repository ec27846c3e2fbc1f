// The base of tip-style windows (a title, an icon, a close and an OK button,
// and the tip record they show). InitCtrl finds "Root/BG/btnClose",
// "Root/BG/btnOK", "Root/BG/title", "Root/BG/btnOK/Text" and "Root/BG/icon";
// opening calls Refresh(); closing gives the tip record back (tipInfo->Recycle()).
// Subclasses that override InitCtrl, InitMsg or ClearMsg call these first.
//   class TipGiftWindow : public TipInfoWindow<TipGiftWindow> { void Refresh() override; ... };
#pragma once

#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "ui/framework/base_window.h"
#include "ui/framework/base_window_wrapper.h"

namespace game {

class TipInfo;

template <typename T, typename Info = TipInfo>
class TipInfoWindow : public BaseWindow {
public:
    static T* Instance() { return WindowInstance<T>::Get(); }

    platform::Button* btnClose = nullptr;
    platform::Button* btnOK = nullptr;
    platform::Text* txtTitle = nullptr;
    platform::Text* txtBtn = nullptr;
    platform::Image* imgIcon = nullptr;
    Info* tipInfo = nullptr;

    virtual void OnCloseClick() {}
    virtual void OnOKClick() {}
    virtual void Refresh() {}

    void InitCtrl() override {
        btnClose = FindCtrl<platform::Button>("Root/BG/btnClose", "button");
        btnOK = FindCtrl<platform::Button>("Root/BG/btnOK", "button");
        txtTitle = FindCtrl<platform::Text>("Root/BG/title", "text");
        txtBtn = FindCtrl<platform::Text>("Root/BG/btnOK/Text", "text");
        imgIcon = FindCtrl<platform::Image>("Root/BG/icon", "image");
    }
    void InitMsg() override {
        if (btnClose) btnClose->AddClick([this] { OnCloseClick(); }, this);
        if (btnOK) btnOK->AddClick([this] { OnOKClick(); }, this);
    }
    void ClearMsg() override {
        if (btnClose) btnClose->RemoveClicks(this);
        if (btnOK) btnOK->RemoveClicks(this);
    }
    void OnPreOpen() override { Refresh(); }
    void OnPreClose() override {
        BaseWindow::OnPreClose();
        if (tipInfo) tipInfo->Recycle();
        tipInfo = nullptr;
    }
    void OnDestroy() override {
        WindowInstance<T>::Forget(this);
        BaseWindow::OnDestroy();
    }
};

}  // namespace game
