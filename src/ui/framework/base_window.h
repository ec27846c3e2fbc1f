// The base of every window: a component on the root of a window template.
// Created once (InitCtrl finds the controls), then opened and closed by the
// window manager: opening runs OnPreOpen, InitMsg, show, the opening
// animation and OnOpen; closing runs ClearMsg, OnPreClose, the closing
// animation and OnClose, which hides the node. Subclasses override the hooks;
// an override of OnClose calls the base so the node is hidden.
#pragma once

#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/tween/tween.h"

namespace platform {
class CanvasGroup;
}

namespace game {

class MaskItemView;
class WindowInfo;

class BaseWindow : public platform::Component {
public:
    BaseWindow() = default;

    platform::Node* emptyClose = nullptr;  // the outside-click area, if any
    MaskItemView* mask = nullptr;          // the mask in use, if any
    bool hasOpen = false;
    platform::Tween tweener;               // the followed opening or closing tween
    platform::CanvasGroup* canvasGroup = nullptr;

    // The WindowInfo on the same node (cached; a template without one gets a default, logged).
    WindowInfo& windowInfo();
    // The name the manager knows the window by ("MainWindow" for "Win_MainWindow").
    std::string WindowName() const;
    void SetWindowName(std::string name) { m_name = std::move(name); }

    // Hooks, with the base behaviour in brackets.
    virtual void InitCtrl() {}    // [nothing] look up controls
    virtual void DestroyUI() {}   // [nothing]
    virtual void OnPreOpen() {}   // [nothing]
    virtual void OnOpen() {}      // [nothing] after the opening animation
    virtual void OnPreClose() {}  // [nothing]
    virtual void OnClose();       // [release the mask, hide the node] after the closing animation
    virtual void InitMsg() {}     // [nothing] register click and message handlers
    virtual void ClearMsg() {}    // [nothing] remove them
    virtual void InitBtn() {}     // [nothing]
    virtual void CloseWindow();   // [close this window through the manager]

    void DoOpen();
    void DoClose(bool needPlay);
    void ResetWindow();
    void PlayOpenAnim();
    void PlayCloseAnim();
    void AddMask();
    void AddClose();

    // The creation step: outside-click area, InitCtrl, the alpha group.
    void Awake() override;
    void OnDestroy() override;

protected:
    // A component on the child at `path`; logs "<window>: no <what> at <path>" when absent.
    template <typename C>
    C* FindCtrl(const std::string& path, const char* what = "control") const {
        platform::Node* node = GetNode()->Find(path);
        C* c = node ? node->GetComponent<C>() : nullptr;
        if (!c) platform::Log::Error(WindowName() + ": no " + what + " at " + path);
        return c;
    }
    // Expires with the window: sequences run on CoDelegator check it before touching the window.
    std::weak_ptr<int> AliveToken() const { return m_alive; }

private:
    void StopTweens();
    platform::Tween AlphaTo(float alpha, float duration);
    void FollowTween(bool opening);

    WindowInfo* m_windowInfo = nullptr;
    platform::Tween m_companion;  // the alpha half of ScaleAndAlpha
    std::string m_name;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace game
