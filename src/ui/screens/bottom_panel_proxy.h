// The bottom upgrade panel of the main window ("Root/win"): five phase tabs
// under "head", the three upgrade cards of the selected phase under "Content",
// the phase-finished banner "finish" and the next-world button "next".
// MainWindow builds it on its node and calls OnOpen / OnClose / Reset.
//   panel.OnOpen();  ...  panel.ShowBtnNextWorld();
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/bus/msg_args.h"
#include "core/i18n/lang_label.h"
#include "economy/money_text.h"
#include "economy/upgrade_type.h"
#include "platform/sequence.h"
#include "platform/ui/ui_types.h"

namespace platform {
class Button;
class Image;
class Node;
class Shadow;
class Text;
}  // namespace platform

namespace game {

class CurIslandIncome;
class MainWindow;
class UpgradeInfo;

// One phase tab: selects its phase when the phase is open.
class ChooseBtnView {
public:
    ChooseBtnView(platform::Node* node, UpgradePhase phase);
    ~ChooseBtnView();
    ChooseBtnView(const ChooseBtnView&) = delete;
    ChooseBtnView& operator=(const ChooseBtnView&) = delete;

    void OnBtnChooseClick();
    void RefreshState(UpgradePhase curPhase);
    void RefreshTip();

    platform::Node* ItemGO;
    platform::Node* Trans;
    UpgradePhase phase;
    platform::Button* btnChoose = nullptr;
    platform::Image* imgBtnBG = nullptr;
    platform::Image* imgIcon = nullptr;
    platform::Image* imgArrow = nullptr;
    std::string whiteColor = "#FFFFFF";
    std::string grayColor = "#D6D6D6";
    std::string grayMaterial = "Materials/UI_Gray";
};

// ToolMgr::HexToColor of a colour text, parsed again only when the text changes (a card's
// colours are set on every change of gold). A zero colour, what a bad text gives (and logs), is
// never kept: such a text is parsed, and logged, every time.
class HexColorMemo {
public:
    const platform::Color& Of(const std::string& hex);

private:
    bool m_kept = false;
    std::string m_hex;
    platform::Color m_color{0.f};
};

// One upgrade card: level, price and state of one upgrade; a tap buys a level
// or, when the free-level video is offered, asks for the video.
class UpgradeBtnView {
public:
    static constexpr float kVideoDelay = 1.f;
    static constexpr double kVideoIncomeSeconds = 300.0;

    explicit UpgradeBtnView(platform::Node* node);
    ~UpgradeBtnView();
    UpgradeBtnView(const UpgradeBtnView&) = delete;
    UpgradeBtnView& operator=(const UpgradeBtnView&) = delete;

    void SetData(UpgradeInfo* upgradeInfo);
    void Refresh();
    // The same within a refresh of every card, which share the island's income.
    void Refresh(CurIslandIncome& income);
    void OnBtnUpgradeClick();
    void OnBtnADClick();
    void SuccessAD();
    void Bind();
    void Unbind();
    // The free-level video offer conditions (level below max, not affordable,
    // cheap against the island's income, start-up grace over).
    bool VideoOffered() const;
    bool VideoOffered(CurIslandIncome& income) const;
    bool VideoShowing() const;

    platform::Node* ItemGO;
    platform::Node* Trans;
    UpgradeInfo* upgradeInfo = nullptr;
    platform::Button* btnUpgrade = nullptr;
    platform::Image* imgIcon = nullptr;
    platform::Text* txtName = nullptr;
    platform::Text* txtLv = nullptr;
    platform::Text* txtCost = nullptr;
    platform::Image* imgArrow = nullptr;
    platform::Image* imgBg = nullptr;
    platform::Image* imgBtnBg = nullptr;
    platform::Shadow* shadow = nullptr;
    platform::Button* btnAD = nullptr;
    bool canShowAD = false;
    std::string blueColor = "#A5F1F1", grayColor = "#DBDBDB";
    std::string btnBlueColor = "#00CAFF", btnGrayColor = "#BCBCBC";
    std::string shadowBlueColor = "#0073FF", shadowGrayColor = "#6A6A6A";

private:
    platform::SequenceHandle m_videoCheck;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    MoneyText m_costText;
    LangLabel m_costLabel;
    LangLabel m_levelLabel;
    HexColorMemo m_bgColor, m_btnBgColor, m_shadowColor;
};

class BottomPanelProxy {
public:
    // `owner` receives the tutorial pointer's targets (none: the open main window).
    explicit BottomPanelProxy(platform::Node* node, MainWindow* owner = nullptr);
    ~BottomPanelProxy();
    BottomPanelProxy(const BottomPanelProxy&) = delete;
    BottomPanelProxy& operator=(const BottomPanelProxy&) = delete;

    void OnOpen();
    void OnClose();
    void Reset();
    void RefreshPhase();
    void SetUpgradeView();
    void RefreshChooseState();
    void RefreshChooseTip();
    void RefreshUpgradeView();
    void CheckTutorial();
    void ShowFinger(UpgradePhase p);
    void ShowBtnNextWorld();
    // Hides "next" and "finish" when the move to the next island begins.
    void HideNextAndFinish();
    void OnBtnNextWorldClick();

    void OnRefreshChoosePhase(const MsgArgs& args);
    void OnGoldChange(const MsgArgs& args);
    void OnUpgradeInfoChange(const MsgArgs& args);
    void OnPhaseStateChange(const MsgArgs& args);
    void OnCEOUpgrade(const MsgArgs& args);

    platform::Node* ItemGO;
    platform::Node* Trans;
    std::vector<std::unique_ptr<ChooseBtnView>> chooseBtnViews;
    std::vector<std::unique_ptr<UpgradeBtnView>> upgradeBtnViews;
    UpgradePhase phase = UpgradePhase::Sand;
    platform::Node* goFinish = nullptr;
    platform::Node* goNextWorld = nullptr;
    platform::Button* btnNextWorld = nullptr;
    platform::Node* upgradeRoot = nullptr;
    MainWindow* owner = nullptr;

private:
    void RefreshFinish();
    bool m_registered = false;
};

}  // namespace game
