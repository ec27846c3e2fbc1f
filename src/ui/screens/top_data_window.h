// The top bar, open for the whole game: cash, diamond and part counters, the
// settings button (or a close button on behalf of another screen), and the
// flights of currency icons into the counters.
//   Send::SendMsg(SendType::ShowTopClose, {std::string("ShopWindow")});
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "core/bus/msg_args.h"
#include "ui/framework/base_window_wrapper.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

namespace game {

class TopDataWindow : public BaseWindowWrapper<TopDataWindow> {
public:
    platform::Text* txtGold = nullptr;
    platform::Text* txtDiamond = nullptr;
    platform::Text* txtPart = nullptr;
    platform::Image* imgCoin = nullptr;
    platform::Image* imgDiamond = nullptr;
    platform::Image* imgPart = nullptr;
    platform::Button* btnSetting = nullptr;
    platform::Button* btnClose = nullptr;
    std::string closeWindowName;

    // One requested icon flight (kept for the console and tests).
    struct Flight {
        glm::vec3 start{0.f};
        glm::vec3 target{0.f};
        std::string icon;
    };

    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void RefreshGold();
    void RefreshDiamond();
    void RefreshPart();
    void ShowFlyCoin(const MsgArgs& objs);
    void ShowFlyEffect(const glm::vec3& start, const glm::vec3& target, int count, const std::string& iconStr);
    void ShowTopClose(const MsgArgs& objs);
    void OnCloseClick();
    void OnBtnSettingClick();

    void OnGoldChange(const MsgArgs& args) { (void)args, RefreshGold(); }
    void OnDiamondChange(const MsgArgs& args) { (void)args, RefreshDiamond(); }
    void OnPartChange(const MsgArgs& args) { (void)args, RefreshPart(); }

    int flightCount = 0;
    Flight lastFlight;
};

}  // namespace game
