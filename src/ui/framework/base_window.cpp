/*
 * Takes a window through opening and closing: reset, hooks, messages, animation, mask. DoOpen and
 * DoClose are guarded by hasOpen, so a repeated call does nothing. The animations report their end
 * through FollowTween, which calls OnOpen or OnClose; where there is no tween to wait for, the
 * hook is called directly. The tweener handle decides when an animation is over, while m_companion
 * only holds the fade that runs beside a scale.
 */
#include "ui/framework/base_window.h"

#include "core/assets/local_asset_mgr.h"
#include "platform/engine.h"
#include "platform/scene/scene.h"
#include "platform/template/template_library.h"
#include "platform/tween/tween_manager.h"
#include "platform/type_name.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "ui/framework/mask_item_view.h"
#include "ui/framework/window_info.h"
#include "ui/framework/window_mgr.h"

namespace game {

WindowInfo& BaseWindow::windowInfo() {
    // Looked up once and remembered. A missing component is logged and added with its defaults, so
    // callers get a usable reference either way.
    if (!m_windowInfo) {
        m_windowInfo = GetNode()->GetComponent<WindowInfo>();
        if (!m_windowInfo) {
            platform::Log::Error(WindowName() + ": the window template has no WindowInfo; defaults used");
            m_windowInfo = GetNode()->AddComponent<WindowInfo>();
        }
    }
    return *m_windowInfo;
}

std::string BaseWindow::WindowName() const {
    if (!m_name.empty()) return m_name;
    const std::string& node = GetNode() ? GetNode()->Name() : std::string();
    // Only a prefix at the very start is cut: "Win_Shop" gives "Shop", while "Shop" stays as it
    // is. A name set in m_name wins over both.
    return node.rfind("Win_", 0) == 0 ? node.substr(4) : node;
}

void BaseWindow::Awake() {
    AddClose();
    InitCtrl();
    // Set after InitCtrl, so an InitCtrl override cannot count on canvasGroup being there.
    canvasGroup = GetNode()->GetOrAddComponent<platform::CanvasGroup>();
}

void BaseWindow::OnDestroy() {
    // The tween callbacks capture this window, so they are stopped before it goes.
    StopTweens();
    if (WindowMgr::Exists()) WindowMgr::Instance().Forget(this);
}

void BaseWindow::CloseWindow() { WindowMgr::Instance().CloseWindow(WindowName()); }

void BaseWindow::AddClose() {
    // emptyClose doubles as the mark that the node was already made.
    if (!windowInfo().closeOnEmpty || emptyClose) return;
    auto tpl = LocalAssetMgr::Instance().Load_UIPrefab("WindowClose");
    if (!tpl) return;
    platform::Node* window = GetNode();
    // Made under the window directly: its local placement is kept.
    platform::Node* node = platform::TemplateLibrary::Global().Instantiate(*tpl, *GetScene(), window);
    if (!node) return;
    node->SetLayer(window->Layer());
    node->SetName("EmptyClose");
    node->SetAsFirstSibling();  // behind all content
    emptyClose = node;
    auto* button = node->GetComponent<platform::Button>();
    if (!button) {
        platform::Log::Error(WindowName() + ": the template ui/WindowClose has no Button");
        return;
    }
    // Drops clicks that came with the template, leaving closing the window as the one action.
    button->RemoveAllClicks();
    button->AddClick([this] { CloseWindow(); }, this);
}

// hasOpen is set first, so a hook that calls DoOpen again returns at once. Without an animation
// OnOpen runs inside PlayOpenAnim, before AddMask has fetched the mask.
void BaseWindow::DoOpen() {
    if (hasOpen) return;
    hasOpen = true;
    ResetWindow();
    OnPreOpen();
    InitMsg();
    GetNode()->SetActive(true);
    PlayOpenAnim();
    AddMask();
}

// A close animation leaves the window moved, shrunk to 0 or faded to 0, so each opening starts by
// undoing that. Position windows rest at openPos, the others at the origin.
void BaseWindow::ResetWindow() {
    WindowInfo& info = windowInfo();
    platform::Node* node = GetNode();
    node->SetLocalPosition(info.openAnimType == OpenAnimType::Position ? info.openPos : glm::vec3(0.f));
    node->SetLocalScale(1.f);
    if (canvasGroup) canvasGroup->SetAlpha(1.f);
}

void BaseWindow::StopTweens() {
    tweener.Kill();
    tweener = {};
    m_companion.Kill();
    m_companion = {};
}

// Without a canvas group the returned tween is empty; callers that wait on it then go straight to
// their hook.
platform::Tween BaseWindow::AlphaTo(float alpha, float duration) {
    platform::CanvasGroup* group = canvasGroup;
    if (!group) return {};
    platform::FloatProperty property{[group] { return group->Alpha(); },
                                     [group](const float& a) { group->SetAlpha(a); }, group,
                                     platform::TweenChannel::Alpha, GetNode()};
    return platform::Engine::Current().Tweens().To(property, alpha, duration).SetUnscaled();
}

// Only tweener gets the completion callback. The companion fade has the same animTime, so it needs
// none of its own.
void BaseWindow::FollowTween(bool opening) {
    // Cleared before the hook runs: the hook may start the next animation.
    tweener.SetUnscaled().OnComplete([this, opening] {
        tweener = {};
        m_companion = {};
        if (opening)
            OnOpen();
        else
            OnClose();
    });
}

void BaseWindow::PlayOpenAnim() {
    StopTweens();
    WindowInfo& info = windowInfo();
    platform::Node* node = GetNode();
    platform::TweenManager& tweens = platform::Engine::Current().Tweens();
    // Each animated case first puts the window in its start state, then tweens to the state
    // ResetWindow describes.
    switch (info.openAnimType) {
        case OpenAnimType::Position:
            node->SetLocalPosition(info.defaultPos);
            tweener = tweens.LocalMove(node, info.openPos, info.animTime);
            break;
        case OpenAnimType::Scale:
            node->SetLocalScale(0.f);
            tweener = tweens.Scale(node, 1.f, info.animTime);
            break;
        case OpenAnimType::Alpha:
            if (canvasGroup) canvasGroup->SetAlpha(0.f);
            tweener = AlphaTo(1.f, info.animTime);
            break;
        case OpenAnimType::ScaleAndAlpha:
            if (canvasGroup) canvasGroup->SetAlpha(0.f);
            node->SetLocalScale(0.f);
            // The scale tween goes into tweener, because the fade may be empty and could not then
            // signal the end.
            m_companion = AlphaTo(1.f, info.animTime);
            tweener = tweens.Scale(node, 1.f, info.animTime);
            break;
        case OpenAnimType::Custom:
            OnOpen();
            platform::Log::Error("未实现");
            return;
        case OpenAnimType::None:
        default:
            OnOpen();
            return;
    }
    if (tweener)
        FollowTween(true);
    else
        OnOpen();
}

void BaseWindow::AddMask() {
    if (!windowInfo().mask) return;
    // Clears a mask still held before the pointer to it is overwritten.
    if (mask) mask->ClearData();
    mask = WindowMgr::Instance().GetMaskView(GetNode());
}

// hasOpen is cleared before the hooks, so closing again from inside one does nothing. With
// needPlay false the window goes straight to OnClose.
void BaseWindow::DoClose(bool needPlay) {
    if (!hasOpen) return;
    hasOpen = false;
    ClearMsg();
    OnPreClose();
    if (needPlay)
        PlayCloseAnim();
    else
        OnClose();
}

void BaseWindow::PlayCloseAnim() {
    StopTweens();
    WindowInfo& info = windowInfo();
    platform::Node* node = GetNode();
    platform::TweenManager& tweens = platform::Engine::Current().Tweens();
    switch (info.closeAnimType) {
        case OpenAnimType::Position:
            // Snaps to openPos, so a move cut short while opening does not shift the start. The
            // scale and fade cases set no start value.
            node->SetLocalPosition(info.openPos);
            tweener = tweens.LocalMove(node, info.defaultPos, info.animTime);
            break;
        case OpenAnimType::Scale: tweener = tweens.Scale(node, 0.f, info.animTime); break;
        case OpenAnimType::Alpha: tweener = AlphaTo(0.f, info.animTime); break;
        case OpenAnimType::ScaleAndAlpha:
            m_companion = AlphaTo(0.f, info.animTime);
            tweener = tweens.Scale(node, 0.f, info.animTime);
            break;
        case OpenAnimType::Custom:
            OnClose();
            platform::Log::Error("未实现");
            return;
        case OpenAnimType::None:
        default:
            OnClose();
            return;
    }
    // An empty handle would never complete, so OnClose is called here instead of leaving the
    // window active.
    if (tweener)
        FollowTween(false);
    else
        OnClose();
}

void BaseWindow::OnClose() {
    // The pointer is dropped with the mask, so the next AddMask does not clear one this window has
    // given up.
    if (mask) {
        mask->ClearData();
        mask = nullptr;
    }
    // The node is hidden, not destroyed, and DoOpen can show it again.
    GetNode()->SetActive(false);
}

}  // namespace game
