/*
 * Keeps the currency counters in step with CurrencyMgr and swaps the settings button for a close
 * button on request. InitMsg subscribes to the bus and the buttons, and ClearMsg undoes each
 * subscription. Balances are pulled from CurrencyMgr rather than taken from the messages, which
 * serve as mere signals. The close button acts on the window name stored by the latest
 * ShowTopClose message.
 */
#include "ui/screens/top_data_window.h"

#include "core/bus/send.h"
#include "core/pool/object_pool.h"
#include "core/util/tool_mgr.h"
#include "economy/currency_mgr.h"
#include "economy/currency_type.h"
#include "platform/scene/node.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "ui/framework/ui_root_two_d.h"

namespace game {
namespace {

void SetAmount(platform::Text* label, double value) {
    if (label) label->SetText(ToolMgr::ACNum(value, false, 3));
}

// A missing icon gives the origin, so a flight can still be recorded without its counter's icon.
glm::vec3 PositionOf(const platform::Image* image) { return image ? image->GetNode()->Position() : glm::vec3(0.f); }

}  // namespace

void TopDataWindow::InitCtrl() {
    txtGold = FindCtrl<platform::Text>("Root/head_bg/Coin/txtCoin", "text");
    txtDiamond = FindCtrl<platform::Text>("Root/head_bg/Diamond/txtCoin", "text");
    txtPart = FindCtrl<platform::Text>("Root/head_bg/part/txtCoin", "text");
    imgCoin = FindCtrl<platform::Image>("Root/head_bg/Coin/icon", "image");
    imgDiamond = FindCtrl<platform::Image>("Root/head_bg/Diamond/icon", "image");
    imgPart = FindCtrl<platform::Image>("Root/head_bg/part/icon", "image");
    btnSetting = FindCtrl<platform::Button>("Root/head_bg/btn_set", "button");
    btnClose = FindCtrl<platform::Button>("Root/head_bg/Btn_Closed", "button");
    // The bar starts with settings shown and close hidden; ShowTopClose and OnCloseClick later
    // flip the two together, so that one replaces the other.
    if (btnSetting) btnSetting->GetNode()->SetActive(true);
    if (btnClose) btnClose->GetNode()->SetActive(false);
}

void TopDataWindow::OnPreOpen() {
    // Read afresh before opening, so the counters do not depend on a change message having
    // arrived.
    RefreshGold();
    RefreshDiamond();
    RefreshPart();
}

void TopDataWindow::InitMsg() {
    Send::RegisterMsg(SendType::ShowFlyCoin, MSG_CB(ShowFlyCoin));
    Send::RegisterMsg(SendType::GoldChange, MSG_CB(OnGoldChange));
    Send::RegisterMsg(SendType::DiamondChange, MSG_CB(OnDiamondChange));
    Send::RegisterMsg(SendType::PartChange, MSG_CB(OnPartChange));
    Send::RegisterMsg(SendType::ShowTopClose, MSG_CB(ShowTopClose));
    if (btnSetting) btnSetting->AddClick([this] { OnBtnSettingClick(); }, this);
    if (btnClose) btnClose->AddClick([this] { OnCloseClick(); }, this);
}

void TopDataWindow::ClearMsg() {
    // Mirrors InitMsg line by line: a message registered there needs its counterpart here, or its
    // callback stays on the bus after the window has cleared its messages.
    Send::UnregisterMsg(SendType::ShowFlyCoin, MSG_CB(ShowFlyCoin));
    Send::UnregisterMsg(SendType::GoldChange, MSG_CB(OnGoldChange));
    Send::UnregisterMsg(SendType::DiamondChange, MSG_CB(OnDiamondChange));
    Send::UnregisterMsg(SendType::PartChange, MSG_CB(OnPartChange));
    Send::UnregisterMsg(SendType::ShowTopClose, MSG_CB(ShowTopClose));
    if (btnSetting) btnSetting->RemoveClicks(this);
    if (btnClose) btnClose->RemoveClicks(this);
}

// The change handlers end up in these three and ignore the message's arguments, so CurrencyMgr
// must hold the new balance before the message is sent.
void TopDataWindow::RefreshGold() { SetAmount(txtGold, CurrencyMgr::Instance().Gold()); }
void TopDataWindow::RefreshDiamond() { SetAmount(txtDiamond, CurrencyMgr::Instance().Diamond()); }
void TopDataWindow::RefreshPart() { SetAmount(txtPart, CurrencyMgr::Instance().Part()); }

void TopDataWindow::ShowTopClose(const MsgArgs& objs) {
    // Argument 0 must be a std::string, which is why senders wrap the name instead of passing a
    // bare literal.
    closeWindowName = objs.Get<std::string>(0);
    if (btnClose) btnClose->GetNode()->SetActive(true);
    if (btnSetting) btnSetting->GetNode()->SetActive(false);
}

void TopDataWindow::OnCloseClick() {
    // Without a stored name there is nothing to close, and the buttons stay as they are.
    if (closeWindowName.empty()) return;
    WindowMgr::Instance().CloseWindow(closeWindowName);
    if (btnClose) btnClose->GetNode()->SetActive(false);
    if (btnSetting) btnSetting->GetNode()->SetActive(true);
}

void TopDataWindow::OnBtnSettingClick() { WindowMgr::Instance().OpenWindow("SettingWindow"); }

void TopDataWindow::ShowFlyCoin(const MsgArgs& objs) {
    // The sender must keep this order: currency kind as an int, start position, number of icons.
    const int kind = objs.Get<int>(0);
    const glm::vec3 start = objs.Get<glm::vec3>(1);
    const int count = objs.Get<int>(2);
    switch (static_cast<CurrencyType>(kind)) {
        case CurrencyType::Cash: ShowFlyEffect(start, PositionOf(imgCoin), count, "money2"); break;
        case CurrencyType::Diamond: ShowFlyEffect(start, PositionOf(imgDiamond), count, "diamond_11"); break;
        case CurrencyType::Part: ShowFlyEffect(start, PositionOf(imgPart), count, "part_line"); break;
        // An unlisted kind still flies, with the cash icon and the origin as its target.
        default: ShowFlyEffect(start, glm::vec3(0.f), count, "money2"); break;
    }
}

void TopDataWindow::ShowFlyEffect(const glm::vec3& start, const glm::vec3& target, int count, const std::string& iconStr) {
    // Each icon counts as one flight, but just the last is kept: a count of 3 adds 3 to
    // flightCount and leaves one lastFlight. A count of 0 or less changes nothing.
    for (int i = 0; i < count; ++i) {
        ++flightCount;
        lastFlight = Flight{start, target, iconStr};
        // The flying icon itself (its pooled effect and flight) belongs to the reward effects.
    }
}

}  // namespace game
