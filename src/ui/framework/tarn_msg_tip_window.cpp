/*
 * Runs the life of a notice from a per-frame timer. ShowTip records the text id, fills the label
 * and opens the window; Update then counts curTime up to closeTime, triggers the animation and
 * starts a sequence that closes the window. While that sequence runs in coDelay, the timer and the
 * close button do nothing.
 */
#include "ui/framework/tarn_msg_tip_window.h"

#include "core/framework/co_delegator.h"
#include "core/i18n/lang_proxy.h"
#include "platform/effects/animator.h"
#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game {
namespace {

// The window can be destroyed during the wait, so the token is checked before `tip` is touched.
platform::Sequence CloseAfterAnimation(std::weak_ptr<int> alive, TarnMsgTipWindow* tip) {
    co_await platform::WaitForSeconds{0.5f};
    if (alive.expired()) co_return;
    WindowMgr::Instance().CloseWindow<TarnMsgTipWindow>();
    tip->coDelay = {};
}

}  // namespace

std::vector<std::string>& TarnMsgTipWindow::Shown() {
    static std::vector<std::string> shown;
    return shown;
}

void TarnMsgTipWindow::ShowTip(const std::string& titleStr, const TextArgs& objs) {
    std::vector<std::string>& shown = Shown();
    if (shown.size() >= kShownKept) shown.erase(shown.begin());
    shown.push_back(titleStr);
    // A missing tip template was reported when it was first requested; the open below says so again.
    if (TarnMsgTipWindow* tip = Instance(); tip && tip->txtTitle) LangUtil::SetTextFormat(tip->txtTitle, titleStr, objs);
    // OpenWindow returns early for an open tip, so curTime is not reset: a text set at 1.0 with
    // closeTime 1.5 has 0.5 seconds left before the animation.
    WindowMgr::Instance().OpenWindow<TarnMsgTipWindow>();
}

void TarnMsgTipWindow::ShowNoAdTip() { ShowTip("No Ad Ready!"); }

void TarnMsgTipWindow::InitCtrl() {
    txtTitle = FindCtrl<platform::Text>("Root/imgBG/txtTitle", "text");
    m_anim = FindCtrl<platform::Animator>("Root/imgBG", "animation controller");
    btnClose = FindCtrl<platform::Button>("Root/btnClose", "button");
}

void TarnMsgTipWindow::OnPreOpen() { curTime = 0.f; }

void TarnMsgTipWindow::OnOpen() {
    if (m_anim) m_anim->Rebind();
    // A close sequence left from an earlier showing would otherwise close this one.
    if (coDelay.IsRunning()) CoDelegator::Instance().StopCo(coDelay);
    coDelay = {};
}

void TarnMsgTipWindow::InitMsg() {
    if (btnClose) btnClose->AddClick([this] { OnCloseClick(); }, this);
}

void TarnMsgTipWindow::ClearMsg() {
    if (btnClose) btnClose->RemoveClicks(this);
}

// Uses up the remaining time instead of closing here, so the next Update takes the normal path
// through the animation.
void TarnMsgTipWindow::OnCloseClick() {
    if (!coDelay.IsRunning()) curTime = closeTime;
}

void TarnMsgTipWindow::Update() {
    if (coDelay.IsRunning()) return;
    curTime += platform::Engine::Current().Time().deltaTime;
    if (curTime < closeTime) return;
    curTime = 0.f;
    if (m_anim) m_anim->SetTrigger("Close");
    coDelay = CoDelegator::Instance().StartCo(CloseAfterAnimation(AliveToken(), this), "DelayClose");
}

}  // namespace game
