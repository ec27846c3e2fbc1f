/*
 * Runs the main screen: it binds the window's nodes, turns pointer input into bus messages, and
 * shows the island's progress, the plant unlock price and a tip for a plant outside the view.
 * InitCtrl has to come first, since it finds the nodes and builds the two proxies; a node that is
 * not found stays null and is tested at each use. InitMsg and ClearMsg are a pair that connects
 * and disconnects buttons, messages and proxies. Update polls the input and the tip, while the
 * other values are redrawn on opening or when a message arrives.
 */
#include "ui/screens/main_window.h"

#include <fmt/format.h>

#include "core/bus/send.h"
#include "core/i18n/lang_proxy.h"
#include "core/save/local_save.h"
#include "core/util/tool_mgr.h"
#include "economy/build_progress.h"
#include "economy/island_info.h"
#include "economy/island_mgr.h"
#include "platform/camera/screen.h"
#include "platform/input/input_system.h"
#include "platform/math/scalar.h"
#include "platform/scene/node.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "ui/screens/bottom_panel_proxy.h"
#include "world/island.h"
#include "world/island_plants.h"
#include "world/island_view_mgr.h"
#include "world/next_world_flow.h"
#include "world/plant_income_proxy.h"

namespace game {
namespace {

// The reference canvas is 750 wide; its height follows the screen's aspect.
constexpr float kRefHeightRatio = 1334.f / 1.7786666f;

Island* CurIsland() { return IslandViewMgr::Instance().curIsland; }

IslandPlants* CurPlants() {
    Island* island = CurIsland();
    return island ? island->islandPlants : nullptr;
}

platform::Node* FindNode(platform::Node* root, const std::string& path, const std::string& window) {
    platform::Node* node = root->Find(path);
    if (!node) platform::Log::Error(window + ": no node at " + path);
    return node;
}

}  // namespace

// Constructor and destructor are defined here, where both proxy classes are complete types, which
// a unique_ptr needs to delete its object.
MainWindow::MainWindow() = default;
MainWindow::~MainWindow() = default;

// Three icons repeat over the islands: 1 gives "island02", 2 gives "island03", 3 gives "island01"
// and 4 gives "island02" again.
std::string MainWindow::IslandIconName(int islandID) { return fmt::format("island{:02d}", islandID % 3 + 1); }

// The returned view can refer to text held by `text`, so that object has to outlive the view and
// must not format another price while it is in use.
std::string_view MainWindow::UnlockPriceText(double cost, MoneyText& text) {
    return cost > 0 ? std::string_view(text.Of(cost, false, 3)) : std::string_view("Free");
}

void MainWindow::InitCtrl() {
    platform::Node* root = GetNode();
    const std::string name = WindowName();
    btnShop = FindCtrl<platform::Button>("Root/Btn_Store", "button");
    if (platform::Node* win = FindNode(root, "Root/win", name))
        bottomPanelProxy = std::make_unique<BottomPanelProxy>(win, this);
    flyRewardNode = FindNode(root, "Root/FlyReward", name);
    timePanelNode = FindNode(root, "Root/LeftPanel/TimePanel", name);
    tipPanelNode = FindNode(root, "Root/LeftPanel/TipPanel", name);
    if (platform::Node* income = FindNode(root, "Root/LeftPanel/Left_income", name))
        plantIncomeProxy = std::make_unique<PlantIncomeProxy>(income);
    tutorialPanelNode = FindNode(root, "Root/TutorialPanel", name);
    rightPanelNode = FindNode(root, "Root/RightPanel", name);
    goUnlockTip = FindNode(root, "Root/UnlockPlantTip", name);
    btnUnlock = FindCtrl<platform::Button>("Root/UnlockPlantTip", "button");
    txtCost = FindCtrl<platform::Text>("Root/UnlockPlantTip/txtCoin", "text");
    imgIcon = FindCtrl<platform::Image>("Root/slider/icon/icon_island", "image");
    imgFill = FindCtrl<platform::Image>("Root/slider/bar", "image");
    txtProgress = FindCtrl<platform::Text>("Root/slider/Text", "text");
    const glm::vec2 screen = platform::Screen::Size();
    // Holds x, y, width and height in canvas units. The ratio comes to about 750, so a 1080 x 1920
    // screen gives a canvas of 750 x 1333.3.
    centerRect = glm::vec4(0.f, 0.f, 750.f, screen.y / screen.x * kRefHeightRatio);
    if (goUnlockTip) goUnlockTip->SetActive(false);
    // The move to the next island hides the banners first and resets the screen after the world swap.
    std::weak_ptr<int> alive = AliveToken();
    NextWorldFlow::SetMainWindowSteps(
        [this, alive] {
            // NextWorldFlow keeps these steps and may run them after the window is gone, so the
            // token is tested before any member is touched.
            if (alive.expired()) return;
            if (bottomPanelProxy) bottomPanelProxy->HideNextAndFinish();
            HideFlyReward();
        },
        [this, alive] {
            if (!alive.expired()) NextWorld();
        });
}

// Reads every shown value afresh, because changes made while the window was not listening sent it
// no message it could hear.
void MainWindow::OnPreOpen() {
    RefreshUnlock();
    RefreshShopButton();
    RefreshFill();
    RefreshIslandIcon();
}

void MainWindow::OnOpen() { CheckTutorial(); }

void MainWindow::InitMsg() {
    if (bottomPanelProxy) bottomPanelProxy->OnOpen();
    if (plantIncomeProxy) plantIncomeProxy->SetData();
    if (btnShop) btnShop->AddClick([this] { OnBtnShopClick(); }, this);
    if (btnUnlock) btnUnlock->AddClick([this] { OnBtnPlantUnlockClick(); }, this);
    Send::RegisterMsg(SendType::GoldChange, MSG_CB(OnGoldChange));
    Send::RegisterMsg(SendType::PlantUnlock, MSG_CB(OnPlantUnlock));
    Send::RegisterMsg(SendType::UpgradeInfoChange, MSG_CB(OnUpgradeInfoChange));
    Send::RegisterMsg(SendType::RefreshFill, MSG_CB(OnRefreshFill));
    Send::RegisterMsg(SendType::CheckTutorial, MSG_CB(OnCheckTutorial));
}

// Undoes InitMsg line by line. A handler or click added there needs its counterpart here, or it
// stays connected after the window stops listening.
void MainWindow::ClearMsg() {
    if (bottomPanelProxy) bottomPanelProxy->OnClose();
    if (plantIncomeProxy) plantIncomeProxy->ClearData();
    if (btnShop) btnShop->RemoveClicks(this);
    if (btnUnlock) btnUnlock->RemoveClicks(this);
    Send::UnregisterMsg(SendType::GoldChange, MSG_CB(OnGoldChange));
    Send::UnregisterMsg(SendType::PlantUnlock, MSG_CB(OnPlantUnlock));
    Send::UnregisterMsg(SendType::UpgradeInfoChange, MSG_CB(OnUpgradeInfoChange));
    Send::UnregisterMsg(SendType::RefreshFill, MSG_CB(OnRefreshFill));
    Send::UnregisterMsg(SendType::CheckTutorial, MSG_CB(OnCheckTutorial));
}

// Too many open windows hold back the pointer messages but not the tip, whose place depends on the
// view and can change without any message.
void MainWindow::Update() {
    // The flying reward, timers and tutorial pointer panels step here once they exist.
    if (WindowMgr::Instance().OpenList().size() <= kMaxOpenForInput) HandleInput();
    RefreshUnlockTip();
}

void MainWindow::HandleInput() {
    const platform::Input& input = platform::InputSystem::Current().GetInput();
    if (input.PointerDown()) {
        firstInput = input.PointerPosition();
        ++downCount;
        Send::SendMsg(SendType::CtrlDown, {firstInput});
    }
    if (input.PointerHeld()) {
        inputPos = input.PointerPosition();
        // Measured from the press and not from the last position, so a pointer resting away from
        // its start keeps sending CtrlDrag on each Update.
        const glm::vec2 d = inputPos - firstInput;
        // The limit applies to the squared distance: 1e-10 means a move of 0.00001. The press
        // itself gives zero and sends no drag.
        if (glm::dot(d, d) >= 1e-10f) {
            ++dragCount;
            Send::SendMsg(SendType::CtrlDrag, {inputPos});
        }
    }
    // A release over UI sends no CtrlUp, so listeners must not count on one for every CtrlDown.
    if (input.PointerUp() && !ToolMgr::IsPointUI(input.PointerPosition())) {
        inputPos = input.PointerPosition();
        ++upCount;
        Send::SendMsg(SendType::CtrlUp, {inputPos});
    }
}

void MainWindow::RefreshFill() {
    Island* island = CurIsland();
    const float p = island ? island->GetProgress() : 0.f;
    // The bar keeps a sliver at zero and stops short of full: progress 0 fills 0.02, 0.5 fills
    // 0.485 and 1 fills 0.95. The text shows the true figure, "50.0%" for 0.5.
    if (imgFill) imgFill->SetFillAmount(platform::math::Lerp(0.02f, 0.95f, platform::math::Clamp01(p)));
    if (txtProgress) txtProgress->SetText(fmt::format("{:.1f}%", static_cast<double>(p) * 100.0));
}

void MainWindow::RefreshUnlock() {
    IslandPlants* plants = CurPlants();
    if (!txtCost) return;
    // Without plants the cost passed is 0, which reads "Free".
    m_unlockLabel.SetText(txtCost, UnlockPriceText(plants ? plants->GetUnlockCost() : 0.0, m_unlockPrice));
}

void MainWindow::RefreshUnlockTip() {
    if (!goUnlockTip) return;
    IslandPlants* plants = CurPlants();
    IslandInfo* info = IslandMgr::Instance().GetCurIslandInfo();
    BuildProgress* setGrass = info ? info->Progress(UpgradePhase::SetGrass) : nullptr;
    // Cheap checks first: the screen position needs a camera projection.
    if (!plants || !setGrass || !setGrass->IsComplete() || !plants->CanUnlock()) {
        goUnlockTip->SetActive(false);
        return;
    }
    const glm::vec3 s = plants->GetCurPlantPos();
    const glm::vec2 screen = platform::Screen::Size();
    const float w = centerRect.z, h = centerRect.w;
    // Scales screen pixels to canvas units: at 1080 pixels wide, 540 becomes 375, the middle, and
    // 1296 becomes 900, beyond the right edge.
    const float x = s.x * w / screen.x;
    const float y = s.y * h / screen.y;
    // The lower edges count as inside and the upper ones as outside, so x = 0 is in view and x =
    // 750 is not.
    const bool inside = x >= centerRect.x && x < centerRect.x + w && y >= centerRect.y && y < centerRect.y + h;
    goUnlockTip->SetActive(!inside);
    if (inside) return;
    // Pulls the point back to the nearest place inside the margins, so the tip sits at the border
    // on the plant's side. For x = 900 that is 750 - kTipMarginX.
    tipPos = glm::vec3(platform::math::Clamp(x, kTipMarginX, w - kTipMarginX),
                       platform::math::Clamp(y, kTipMarginY, h - kTipMarginY), 0.f);
    // The point is counted from the canvas corner and the node from the centre, so half the size
    // is taken off: x = 375 becomes 0.
    goUnlockTip->SetLocalPosition(tipPos - glm::vec3(w / 2.f, h / 2.f, 0.f));
}

void MainWindow::RefreshShopButton() {
    // Only a saved value of exactly 1 shows the shop button; a save without the entry reads 0 and
    // hides it.
    if (btnShop) btnShop->GetNode()->SetActive(LocalSave::GetInt("ShowNotAds", 0) == 1);
}

void MainWindow::RefreshIslandIcon() {
    if (imgIcon) imgIcon->SetSprite("Atlas/UI/" + IslandIconName(IslandMgr::Instance().CurIslandID()));
}

void MainWindow::CheckTutorial() {
    if (bottomPanelProxy) bottomPanelProxy->CheckTutorial();
    // The right panel's pointer steps follow once it exists.
}

// The second step given to NextWorldFlow. The new island has to be current by now, since the
// panel, the icon and the bar all read the current island.
void MainWindow::NextWorld() {
    if (bottomPanelProxy) bottomPanelProxy->Reset();
    RefreshIslandIcon();
    RefreshFill();
}

void MainWindow::HideFlyReward() {
    // The flying reward is not written yet; its node simply stays as it is.
}

void MainWindow::ShowBtnNextWorld() {
    if (bottomPanelProxy) bottomPanelProxy->ShowBtnNextWorld();
}

void MainWindow::SetTargetItem(platform::Node* item, const glm::vec3&) { m_targetItem = item; }
// Null is a normal value here: the bottom panel passes it when a tutorial step has nothing to
// point at.
void MainWindow::SetTargetUI(platform::RectTransform* ui, const glm::vec3&) { m_targetUI = ui; }

void MainWindow::OnBtnShopClick() { WindowMgr::Instance().OpenWindow("ShopWindow"); }

void MainWindow::OnBtnPlantUnlockClick() {
    if (IslandPlants* plants = CurPlants()) plants->Unlock(true);
    // Redrawn whatever Unlock did, so the price shown belongs to the plant that is next now.
    RefreshUnlock();
}

void MainWindow::OnBtnSettingClick() { WindowMgr::Instance().OpenWindow("SettingWindow"); }

void MainWindow::OnGoldChange(const MsgArgs&) { RefreshUnlock(); }
void MainWindow::OnPlantUnlock(const MsgArgs&) { RefreshUnlock(); }
// Reads the saved shop flag again, so the button can appear or vanish while the window is open.
void MainWindow::OnUpgradeInfoChange(const MsgArgs&) { RefreshShopButton(); }
void MainWindow::OnRefreshFill(const MsgArgs&) { RefreshFill(); }
void MainWindow::OnCheckTutorial(const MsgArgs&) { CheckTutorial(); }

}  // namespace game
