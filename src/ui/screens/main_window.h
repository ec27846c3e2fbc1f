// The game screen's overlay, open for the whole game: hosts the bottom
// upgrade panel and the other panels, shows the island's progress bar and
// the off-screen plant shortcut, opens the shop, and turns the primary
// pointer into CtrlDown / CtrlDrag / CtrlUp for the camera while no other
// screen is open over it.
//   if (MainWindow* main = MainWindow::Instance()) main->RefreshFill();
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "core/bus/msg_args.h"
#include "core/i18n/lang_label.h"
#include "economy/money_text.h"
#include "ui/framework/base_window_wrapper.h"

namespace platform {
class Button;
class Image;
class Node;
class RectTransform;
class Text;
}  // namespace platform

namespace game {

class BottomPanelProxy;
class PlantIncomeProxy;

class MainWindow : public BaseWindowWrapper<MainWindow> {
public:
    // The input goes to the camera only while no more windows than these are open.
    static constexpr size_t kMaxOpenForInput = 2;
    static constexpr float kTipMarginX = 90.f;
    static constexpr float kTipMarginY = 65.f;

    MainWindow();
    ~MainWindow() override;

    platform::Button* btnShop = nullptr;
    std::unique_ptr<BottomPanelProxy> bottomPanelProxy;
    std::unique_ptr<PlantIncomeProxy> plantIncomeProxy;
    // Panels whose behaviour comes later: their nodes are kept for them.
    platform::Node* flyRewardNode = nullptr;     // "Root/FlyReward"
    platform::Node* timePanelNode = nullptr;     // "Root/LeftPanel/TimePanel"
    platform::Node* tipPanelNode = nullptr;      // "Root/LeftPanel/TipPanel"
    platform::Node* tutorialPanelNode = nullptr; // "Root/TutorialPanel"
    platform::Node* rightPanelNode = nullptr;    // "Root/RightPanel"
    platform::Node* goUnlockTip = nullptr;
    platform::Button* btnUnlock = nullptr;
    platform::Text* txtCost = nullptr;
    platform::Image* imgIcon = nullptr;
    platform::Image* imgFill = nullptr;
    platform::Text* txtProgress = nullptr;
    glm::vec2 firstInput{0.f};
    glm::vec2 inputPos{0.f};
    glm::vec4 centerRect{0.f};  // x, y, width, height in UI units
    glm::vec3 tipPos{0.f};

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;
    void Update() override;

    void RefreshFill();
    void RefreshUnlock();
    void RefreshUnlockTip();
    void RefreshShopButton();
    void RefreshIslandIcon();
    void CheckTutorial();
    void NextWorld();
    void HideFlyReward();
    void ShowBtnNextWorld();
    void SetTargetItem(platform::Node* item, const glm::vec3& offset);
    void SetTargetUI(platform::RectTransform* ui, const glm::vec3& offset);
    void OnBtnShopClick();
    void OnBtnPlantUnlockClick();
    void OnBtnSettingClick();

    void OnGoldChange(const MsgArgs& args);
    void OnPlantUnlock(const MsgArgs& args);
    void OnUpgradeInfoChange(const MsgArgs& args);
    void OnRefreshFill(const MsgArgs& args);
    void OnCheckTutorial(const MsgArgs& args);

    // The tutorial pointer's targets (the pointer panel draws them).
    platform::RectTransform* TutorialTargetUI() const { return m_targetUI; }
    platform::Node* TutorialTargetItem() const { return m_targetItem; }
    // The camera messages sent so far, by kind (for the console and tests).
    int downCount = 0, dragCount = 0, upCount = 0;

    // The plant price label: the short amount (kept in `text` while the price stays), "Free" at 0.
    static std::string_view UnlockPriceText(double cost, MoneyText& text);
    // "island{0:00}" for island ids 1..5: island02, island03, island01, ...
    static std::string IslandIconName(int islandID);

private:
    void HandleInput();

    platform::RectTransform* m_targetUI = nullptr;
    platform::Node* m_targetItem = nullptr;
    // The plant price is shown again on every change of gold while it stays the same.
    MoneyText m_unlockPrice;
    LangLabel m_unlockLabel;
};

}  // namespace game
