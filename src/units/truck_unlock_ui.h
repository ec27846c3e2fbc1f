// The in-world sign at the truck park that sells one more truck of one kind:
// a buy button with its price, a greyed look when the price is out of reach,
// and a video button that gives the level for free. The island binds each sign
// with SetData(number upgrade, phase progress) and calls Refresh on every cash
// or phase change and after a purchase.
#pragma once

#include <memory>

#include "core/i18n/lang_label.h"
#include "economy/money_text.h"
#include "platform/scene/component.h"

namespace platform {
class Button;
class Node;
class Text;
}  // namespace platform

namespace game {

class BuildProgress;
class CurIslandIncome;
class UpgradeInfo;

class TruckUnlockUI : public platform::Component {
public:
    // How far ahead of the island's income a free video level may be: 300 seconds of it.
    static constexpr double kVideoIncomeSeconds = 300.0;

    void Awake() override;
    void OnDestroy() override;

    void SetData(UpgradeInfo* info, BuildProgress* progress);
    void Refresh();
    // The same within a refresh of every sign, which share the island's income.
    void Refresh(CurIslandIncome& islandIncome);
    void OnBtnUpgradeClick();
    void OnBtnADClick();
    void SuccessAD();

    // Whether the video button is offered: the price is out of reach, within
    // 300 seconds of `perSecondIncome`, and the start-up countdown is over.
    static bool ShowVideoButton(bool canUpgrade, double cost, double perSecondIncome, int leftTime);

    UpgradeInfo* upgradeInfo = nullptr;
    BuildProgress* buildProgress = nullptr;
    platform::Button* btnUpgrade = nullptr;
    platform::Button* btnAD = nullptr;
    platform::Text* txtCost = nullptr;
    platform::Node* goGray = nullptr;

private:
    template <typename C>
    C* FindPart(const char* path, const char* what);

    // Expires with the sign, so a video answer that comes later touches nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    MoneyText m_costText;
    LangLabel m_costLabel;
};

}  // namespace game
