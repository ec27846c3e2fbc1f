/*
 * Keeps the phase tabs, upgrade cards and banners in step with the current island's economy. The
 * shared state is `phase`: RefreshPhase or a tab message sets it, SetUpgradeView deals that
 * phase's upgrades to the cards, and the Refresh methods repaint from it, so it has to be set
 * first. A tapped tab does not touch the panel; it sends RefreshChoosePhase, which comes back
 * through OnRefreshChoosePhase. Changes of gold, upgrades and phases arrive as messages between
 * OnOpen and OnClose. Delayed and video callbacks hold a weak token, because they can outlive the
 * card that started them.
 */
#include "ui/screens/bottom_panel_proxy.h"

#include "core/bus/send.h"
#include "core/framework/co_delegator.h"
#include "core/i18n/lang_proxy.h"
#include "core/state/launch.h"
#include "core/util/tool_mgr.h"
#include "economy/build_progress.h"
#include "economy/island_info.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_info.h"
#include "economy/upgrade_info_group.h"
#include "economy/upgrade_mgr.h"
#include "meta/my_ad_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/screens/main_window.h"
#include "units/tutorial_mgr.h"
#include "world/next_world_flow.h"

namespace game {
namespace {

// Tab i under "head" stands for the phase whose value is i, so this count, the order of the child
// nodes and the values of UpgradePhase have to change together.
constexpr size_t kPhaseCount = 5;

// An empty path means the root itself. A missing node and a missing component end alike, in one
// logged error and null, so callers test the pointer before each use.
template <typename C>
C* CtrlAt(platform::Node* root, const std::string& path, const char* what) {
    platform::Node* node = path.empty() ? root : root->Find(path);
    C* c = node ? node->GetComponent<C>() : nullptr;
    if (!c) platform::Log::Error(root->Path() + ": no " + what + " at \"" + path + "\"");
    return c;
}

platform::Node* NodeAt(platform::Node* root, const std::string& path) {
    platform::Node* node = root->Find(path);
    if (!node) platform::Log::Error(root->Path() + ": no node \"" + path + "\"");
    return node;
}

// Null when there is no current island; PhaseOpen and PhaseComplete turn that into false, so a
// phase can be neither open nor complete.
BuildProgress* CurProgress(UpgradePhase phase) {
    IslandInfo* info = IslandMgr::Instance().GetCurIslandInfo();
    return info ? info->Progress(phase) : nullptr;
}

bool PhaseOpen(UpgradePhase phase) {
    BuildProgress* p = CurProgress(phase);
    return p && p->CanUpgrade();
}

bool PhaseComplete(UpgradePhase phase) {
    BuildProgress* p = CurProgress(phase);
    return p && p->IsComplete();
}

void SetColor(platform::Graphic* g, const std::string& hex) {
    if (g) g->SetColor(ToolMgr::HexToColor(hex));
}

// The memo remembers one text only, so give each graphic its own; two graphics of different
// colours sharing one would parse on every call.
void SetColor(platform::Graphic* g, HexColorMemo& memo, const std::string& hex) {
    if (g) g->SetColor(memo.Of(hex));
}

MainWindow* PointerOwner(MainWindow* owner) { return owner ? owner : MainWindow::Instance(); }

platform::RectTransform* RectOf(platform::Node* node) {
    return node ? node->GetComponent<platform::RectTransform>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- ChooseBtnView

ChooseBtnView::ChooseBtnView(platform::Node* node, UpgradePhase tabPhase) : ItemGO(node), Trans(node), phase(tabPhase) {
    btnChoose = CtrlAt<platform::Button>(node, "", "button");
    imgBtnBG = CtrlAt<platform::Image>(node, "", "image");
    imgIcon = CtrlAt<platform::Image>(node, "icon", "image");
    imgArrow = CtrlAt<platform::Image>(node, "Img_tip", "image");
    // The second argument marks the listener as this tab's. The lambda holds a bare `this`, so the
    // destructor has to remove it by the same mark before the tab goes.
    if (btnChoose) btnChoose->AddClick([this] { OnBtnChooseClick(); }, this);
}

ChooseBtnView::~ChooseBtnView() {
    if (btnChoose) btnChoose->RemoveClicks(this);
}

void ChooseBtnView::OnBtnChooseClick() {
    // A closed phase ignores the tap here; OnRefreshChoosePhase does not test it again.
    if (!PhaseOpen(phase)) return;
    // The phase travels as an int and is read back as an UpgradePhase by the panel's handler.
    Send::SendMsg(SendType::RefreshChoosePhase, {static_cast<int>(phase)});
    TutorialMgr& tutorial = TutorialMgr::Instance();
    switch (phase) {
        case UpgradePhase::Grass: tutorial.NextTutorial(TutorialType::ClickGrassTruck); break;
        case UpgradePhase::SetGrass: tutorial.NextTutorial(TutorialType::ClickGrassWorker); break;
        case UpgradePhase::Brick: tutorial.NextTutorial(TutorialType::ClickBrickTruck); break;
        case UpgradePhase::Build: tutorial.NextTutorial(TutorialType::ClickBuildWorker); break;
        default: break;
    }
}

// Three looks come out of this: open and selected is white, open but not selected is tinted gray
// with the normal material, and closed is tinted gray with the gray material. A complete phase
// hides its tab altogether.
void ChooseBtnView::RefreshState(UpgradePhase curPhase) {
    const bool open = PhaseOpen(phase);
    const bool complete = PhaseComplete(phase);
    const std::string& color = open && phase == curPhase ? whiteColor : grayColor;
    SetColor(imgBtnBG, color);
    SetColor(imgIcon, color);
    if (imgIcon) {
        if (complete || !open) imgIcon->SetMaterial(grayMaterial);
        else imgIcon->ClearMaterial();
    }
    ItemGO->SetActive(!complete);
}

// Shows the arrow when at least one upgrade of this phase can be bought now. A closed phase, a
// missing group or a phase without upgrades leaves `any` false and hides it.
void ChooseBtnView::RefreshTip() {
    bool any = false;
    if (PhaseOpen(phase)) {
        if (UpgradeInfoGroup* group = UpgradeMgr::Instance().GetCurGroup()) {
            auto it = group->upgradeDic.find(phase);
            if (it != group->upgradeDic.end())
                for (const auto& [type, info] : it->second)
                    if (info && info->CanUpgrade()) any = true;
        }
    }
    if (imgArrow) imgArrow->GetNode()->SetActive(any);
}

// ---------------------------------------------------------------- UpgradeBtnView

UpgradeBtnView::UpgradeBtnView(platform::Node* node) : ItemGO(node), Trans(node) {
    btnUpgrade = CtrlAt<platform::Button>(node, "", "button");
    imgIcon = CtrlAt<platform::Image>(node, "Level/icon", "image");
    txtName = CtrlAt<platform::Text>(node, "Level/txtName", "text");
    txtLv = CtrlAt<platform::Text>(node, "Level/txtLevel", "text");
    txtCost = CtrlAt<platform::Text>(node, "Btn_UpGrade/txtCoin", "text");
    imgArrow = CtrlAt<platform::Image>(node, "Img_tip", "image");
    imgBg = CtrlAt<platform::Image>(node, "", "image");
    imgBtnBg = CtrlAt<platform::Image>(node, "Btn_UpGrade", "image");
    shadow = CtrlAt<platform::Shadow>(node, "Btn_UpGrade", "shadow");
    btnAD = CtrlAt<platform::Button>(node, "Btn_video", "button");
    // Must start hidden: VideoShowing reads this node's active flag, and OnBtnUpgradeClick chooses
    // between buying and the video by it.
    if (btnAD) btnAD->GetNode()->SetActive(false);
    Bind();
}

UpgradeBtnView::~UpgradeBtnView() {
    Unbind();
    // The delayed video check captures this card, so it is stopped here. Exists() is asked first
    // because at shutdown the delegator may be gone before the card.
    if (m_videoCheck.IsRunning() && CoDelegator::Exists()) CoDelegator::Instance().StopCo(m_videoCheck);
}

void UpgradeBtnView::Bind() {
    if (btnUpgrade) btnUpgrade->AddClick([this] { OnBtnUpgradeClick(); }, this);
    if (btnAD) btnAD->AddClick([this] { OnBtnADClick(); }, this);
}

void UpgradeBtnView::Unbind() {
    if (btnUpgrade) btnUpgrade->RemoveClicks(this);
    if (btnAD) btnAD->RemoveClicks(this);
}

void UpgradeBtnView::SetData(UpgradeInfo* info) {
    // Null keeps the upgrade already shown, and the same upgrade returns without a repaint. A
    // caller that needs fresh price or level on an unchanged card has to call Refresh itself.
    if (!info || info == upgradeInfo) return;
    upgradeInfo = info;
    if (txtName && info->data) LangUtil::SetText(txtName, info->data->Name);
    if (imgIcon && info->data) imgIcon->SetSprite("Atlas/UI/" + info->data->IconName);
    Refresh();
}

bool UpgradeBtnView::VideoShowing() const { return btnAD && btnAD->GetNode()->ActiveSelf(); }

bool UpgradeBtnView::VideoOffered() const {
    CurIslandIncome income;
    return VideoOffered(income);
}

bool UpgradeBtnView::VideoOffered(CurIslandIncome& income) const {
    // The income is asked for only when the upgrade is below max and cannot be bought, the one
    // case in which a video makes sense.
    if (!upgradeInfo || upgradeInfo->IsMax() || upgradeInfo->CanUpgrade()) return false;
    // With an income of 20 the limit is 300 * 20 = 6000: a cost of 6000 is offered, 6001 is not.
    // The start-up time must also have run out.
    return upgradeInfo->Cost <= kVideoIncomeSeconds * income.Get() && Launch::Instance().LeftTime() <= 0;
}

// The result refers to the memo's own field, so its value changes on the next call with another
// text. After a zero colour m_hex can still hold an older text; m_kept is false then and forces a
// new parse.
const platform::Color& HexColorMemo::Of(const std::string& hex) {
    if (!m_kept || hex != m_hex) {
        m_color = ToolMgr::HexToColor(hex);
        m_kept = m_color != platform::Color(0.f);
        if (m_kept) m_hex = hex;
    }
    return m_color;
}

void UpgradeBtnView::Refresh() {
    CurIslandIncome income;
    Refresh(income);
}

void UpgradeBtnView::Refresh(CurIslandIncome& income) {
    if (!upgradeInfo) return;
    if (txtCost) {
        if (upgradeInfo->Cost == 0) m_costLabel.SetText(txtCost, "Free");
        else if (!upgradeInfo->IsMax()) m_costLabel.SetText(txtCost, "$" + m_costText.Of(upgradeInfo->Cost, false, 3));
        else m_costLabel.SetText(txtCost, "Max");
    }
    if (txtLv) m_levelLabel.SetTextFormat(txtLv, "Lv {0}", {upgradeInfo->Level()});
    // One flag drives the arrow, both backgrounds and the shadow, so the card cannot show a mixed
    // state.
    const bool a = upgradeInfo->CanUpgrade();
    if (imgArrow) imgArrow->GetNode()->SetActive(a);
    SetColor(imgBg, m_bgColor, a ? blueColor : grayColor);
    SetColor(imgBtnBg, m_btnBgColor, a ? btnBlueColor : btnGrayColor);
    if (shadow) shadow->SetEffectColor(m_shadowColor.Of(a ? shadowBlueColor : shadowGrayColor));

    if (VideoOffered(income)) {
        // canShowAD is set when the delay starts, not when the button appears. Returning here lets
        // the running delay finish; restarting it on each change of gold could put the button off
        // again and again.
        if (canShowAD) return;
        canShowAD = true;
        std::weak_ptr<int> alive = m_alive;
        m_videoCheck = ToolMgr::DelayCallBack(
            [this, alive] {
                // The token dies with the card, so it is tested before any member is read.
                if (alive.expired()) return;
                // The conditions are weighed again after the delay, since gold may have come in
                // meanwhile. The overload without an argument takes a new income; the `income` of
                // the call that started the delay is gone by now.
                if (btnAD) btnAD->GetNode()->SetActive(VideoOffered());
            },
            kVideoDelay);
    } else if (canShowAD) {
        // Withdrawing the offer has no delay: the pending check is stopped first, so that it
        // cannot show the button again, and then the button is hidden. The next offer starts a
        // full delay.
        canShowAD = false;
        if (m_videoCheck.IsRunning()) CoDelegator::Instance().StopCo(m_videoCheck);
        m_videoCheck = {};
        if (btnAD) btnAD->GetNode()->SetActive(false);
    }
}

void UpgradeBtnView::OnBtnUpgradeClick() {
    // While the video button is showing, a tap anywhere on the card asks for the video instead of
    // trying to buy.
    if (VideoShowing()) OnBtnADClick();
    else if (upgradeInfo) upgradeInfo->TryUpgrade();
    // Punch: the card swells and settles whatever the purchase did.
    platform::TweenManager& tweens = platform::Engine::Current().Tweens();
    // A quick second tap drops the running tween and starts again from scale 1, so the swelling
    // does not add up.
    tweens.Kill(Trans);
    Trans->SetLocalScale(1.f);
    platform::Node* node = Trans;
    // Grows to 1.1 in 0.3 s and returns in another 0.3 s. The second half captures the node and
    // not `this`, so it does not need the card object.
    tweens.Scale(node, 1.1f, 0.3f).OnComplete([node] { platform::Engine::Current().Tweens().Scale(node, 1.f, 0.3f); });
}

void UpgradeBtnView::OnBtnADClick() {
    // The reward may arrive long after the tap, when the card may already be destroyed; the token
    // decides whether SuccessAD may run.
    std::weak_ptr<int> alive = m_alive;
    MyAdManager::ShowRewardAD(AdType::FreeUpgrade, [this, alive] {
        if (!alive.expired()) SuccessAD();
    });
}

void UpgradeBtnView::SuccessAD() {
    // Max is tested again because the level can have risen while the video ran. The level is given
    // through Upgrade() and not TryUpgrade(), as the video has taken the place of the price.
    if (upgradeInfo && !upgradeInfo->IsMax()) upgradeInfo->Upgrade();
}

// ---------------------------------------------------------------- BottomPanelProxy

BottomPanelProxy::BottomPanelProxy(platform::Node* node, MainWindow* mainWindow)
    : ItemGO(node), Trans(node), owner(mainWindow) {
    if (platform::Node* head = NodeAt(node, "head")) {
        // Children beyond the fifth get no tab, and with fewer children the list stays shorter,
        // which is why ShowFinger checks its index.
        for (size_t i = 0; i < head->ChildCount() && i < kPhaseCount; ++i)
            chooseBtnViews.push_back(std::make_unique<ChooseBtnView>(head->Child(i), static_cast<UpgradePhase>(i)));
        if (head->ChildCount() != kPhaseCount)
            platform::Log::Error(node->Path() + ": \"head\" has " + std::to_string(head->ChildCount()) +
                                 " tabs, expected one per phase (5)");
    }
    upgradeRoot = NodeAt(node, "Content");
    if (upgradeRoot)
        for (size_t i = 0; i < upgradeRoot->ChildCount(); ++i)
            upgradeBtnViews.push_back(std::make_unique<UpgradeBtnView>(upgradeRoot->Child(i)));
    goFinish = NodeAt(node, "finish");
    goNextWorld = NodeAt(node, "next");
    btnNextWorld = CtrlAt<platform::Button>(node, "next/Btn_next", "button");
    if (goNextWorld) goNextWorld->SetActive(false);
    if (goFinish) goFinish->SetActive(false);
}

BottomPanelProxy::~BottomPanelProxy() {
    // Covers a panel destroyed while still open: its handlers would otherwise stay on the bus with
    // a dead `this`.
    if (m_registered && Send::Exists()) OnClose();
}

void BottomPanelProxy::OnOpen() {
    // RefreshPhase comes first because the three calls after it all work from `phase`.
    RefreshPhase();
    SetUpgradeView();
    RefreshChooseState();
    RefreshChooseTip();
    if (btnNextWorld) btnNextWorld->AddClick([this] { OnBtnNextWorldClick(); }, this);
    if (m_registered) return;
    m_registered = true;
    Send::RegisterMsg(SendType::RefreshChoosePhase, MSG_CB(OnRefreshChoosePhase));
    Send::RegisterMsg(SendType::GoldChange, MSG_CB(OnGoldChange));
    Send::RegisterMsg(SendType::UpgradeInfoChange, MSG_CB(OnUpgradeInfoChange));
    Send::RegisterMsg(SendType::PhaseStateChange, MSG_CB(OnPhaseStateChange));
    Send::RegisterMsg(SendType::CEOUpgrade, MSG_CB(OnCEOUpgrade));
}

void BottomPanelProxy::OnClose() {
    if (btnNextWorld) btnNextWorld->RemoveClicks(this);
    if (!m_registered) return;
    m_registered = false;
    // Mirrors the registrations in OnOpen one for one; a message added there needs its line here
    // too.
    Send::UnregisterMsg(SendType::RefreshChoosePhase, MSG_CB(OnRefreshChoosePhase));
    Send::UnregisterMsg(SendType::GoldChange, MSG_CB(OnGoldChange));
    Send::UnregisterMsg(SendType::UpgradeInfoChange, MSG_CB(OnUpgradeInfoChange));
    Send::UnregisterMsg(SendType::PhaseStateChange, MSG_CB(OnPhaseStateChange));
    Send::UnregisterMsg(SendType::CEOUpgrade, MSG_CB(OnCEOUpgrade));
}

// Brings the panel to a new island without touching the registrations, so it can run while the
// panel is open.
void BottomPanelProxy::Reset() {
    RefreshPhase();
    SetUpgradeView();
    RefreshChooseState();
    RefreshChooseTip();
    CheckTutorial();
}

// Selects the first phase in progressDic that is not complete: with Sand complete and Grass not,
// Grass. When all are complete `phase` keeps its value, so RefreshFinish can still show the
// banner, and the cards are hidden.
void BottomPanelProxy::RefreshPhase() {
    IslandInfo* info = IslandMgr::Instance().GetCurIslandInfo();
    bool anyOpen = false;
    if (info) {
        for (const auto& [p, progress] : info->progressDic) {
            if (progress && !progress->IsComplete()) {
                phase = p;
                anyOpen = true;
                break;
            }
        }
    }
    if (upgradeRoot) upgradeRoot->SetActive(anyOpen);
}

void BottomPanelProxy::SetUpgradeView() {
    UpgradeInfoGroup* group = UpgradeMgr::Instance().GetGroup(IslandMgr::Instance().CurIslandID());
    if (!group) return;
    auto it = group->upgradeDic.find(phase);
    if (it == group->upgradeDic.end()) return;
    size_t k = 0;
    // The k-th upgrade goes to the k-th card; with three cards a fourth upgrade is not shown. The
    // cards keep bare pointers, so the group has to outlive their use of them.
    for (const auto& [type, info] : it->second) {
        if (k >= upgradeBtnViews.size()) break;
        upgradeBtnViews[k++]->SetData(info.get());
    }
}

// "finish" and "next" are never shown together by this method: an active "next" wins. It ends each
// of the tab, tip and card refreshes, so the banner follows any of them.
void BottomPanelProxy::RefreshFinish() {
    if (!goFinish) return;
    const bool nextShown = goNextWorld && goNextWorld->ActiveSelf();
    goFinish->SetActive(PhaseComplete(phase) && !nextShown);
}

void BottomPanelProxy::RefreshChooseState() {
    for (auto& tab : chooseBtnViews) tab->RefreshState(phase);
    RefreshFinish();
}

void BottomPanelProxy::RefreshChooseTip() {
    for (auto& tab : chooseBtnViews) tab->RefreshTip();
    RefreshFinish();
}

void BottomPanelProxy::RefreshUpgradeView() {
    CurIslandIncome income;
    for (auto& card : upgradeBtnViews) card->Refresh(income);
    RefreshFinish();
}

void BottomPanelProxy::CheckTutorial() {
    MainWindow* main = PointerOwner(owner);
    if (!main) return;
    switch (TutorialMgr::Instance().curTutorialType) {
        // Points at the card that shows SandTruckNumber now. If another phase is selected or the
        // cards are hidden, target stays null and the pointer is cleared.
        case TutorialType::UpgradeSandTruck: {
            platform::RectTransform* target = nullptr;
            for (auto& card : upgradeBtnViews)
                if (card->upgradeInfo && card->upgradeInfo->type == UpgradeType::SandTruckNumber &&
                    card->ItemGO->ActiveInHierarchy())
                    target = RectOf(card->ItemGO);
            main->SetTargetUI(target, glm::vec3(0.f));
            break;
        }
        case TutorialType::CameraFollw: main->SetTargetUI(nullptr, glm::vec3(0.f)); break;
        case TutorialType::ClickGrassTruck: ShowFinger(UpgradePhase::Grass); break;
        case TutorialType::ClickGrassWorker: ShowFinger(UpgradePhase::SetGrass); break;
        case TutorialType::ClickBrickTruck: ShowFinger(UpgradePhase::Brick); break;
        case TutorialType::ClickBuildWorker: ShowFinger(UpgradePhase::Build); break;
        // Other tutorial steps leave the pointer's target as it was.
        default: break;
    }
}

void BottomPanelProxy::ShowFinger(UpgradePhase p) {
    MainWindow* main = PointerOwner(owner);
    if (!main) return;
    const size_t i = static_cast<size_t>(p);
    // A tab that is closed or does not exist clears the target. CheckTutorial runs again on
    // PhaseStateChange, so the finger finds the tab once its phase opens.
    if (!PhaseOpen(p) || i >= chooseBtnViews.size()) main->SetTargetUI(nullptr, glm::vec3(0.f));
    else main->SetTargetUI(RectOf(chooseBtnViews[i]->ItemGO), glm::vec3(0.f));
}

void BottomPanelProxy::ShowBtnNextWorld() {
    if (goNextWorld) goNextWorld->SetActive(true);
    // Hidden directly, as no RefreshFinish follows here; later ones keep it hidden while "next" is
    // active.
    if (goFinish) goFinish->SetActive(false);
}

void BottomPanelProxy::HideNextAndFinish() {
    if (goNextWorld) goNextWorld->SetActive(false);
    if (goFinish) goFinish->SetActive(false);
}

void BottomPanelProxy::OnBtnNextWorldClick() { NextWorldFlow::Run(); }

void BottomPanelProxy::OnRefreshChoosePhase(const MsgArgs& args) {
    phase = args.Get<UpgradePhase>(0);
    RefreshChooseState();
    SetUpgradeView();
}

void BottomPanelProxy::OnGoldChange(const MsgArgs&) {
    RefreshChooseTip();
    RefreshUpgradeView();
    CheckTutorial();
}

void BottomPanelProxy::OnUpgradeInfoChange(const MsgArgs&) {
    RefreshChooseTip();
    RefreshUpgradeView();
    CheckTutorial();
}

void BottomPanelProxy::OnPhaseStateChange(const MsgArgs&) {
    // The selection moves on only when the selected phase is complete, so progress in another
    // phase does not undo the player's choice.
    if (PhaseComplete(phase)) {
        RefreshPhase();
        SetUpgradeView();
    }
    RefreshChooseState();
    RefreshChooseTip();
    // Needed even after SetUpgradeView, which does not repaint a card whose upgrade is unchanged.
    RefreshUpgradeView();
    CheckTutorial();
}

// Repaints the cards only, which also weighs the video offers again against the current income.
void BottomPanelProxy::OnCEOUpgrade(const MsgArgs&) { RefreshUpgradeView(); }

}  // namespace game
