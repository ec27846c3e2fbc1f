// The island-complete celebration: shows the island's picture; its button
// hands over to the bottom panel's next-world button and closes.
#pragma once

#include "ui/framework/base_window_wrapper.h"

namespace platform {
class Button;
class Image;
}  // namespace platform

namespace game {

class NextWorldWindow : public BaseWindowWrapper<NextWorldWindow> {
public:
    platform::Button* btnNextWorld = nullptr;  // "Root/win/Btn_finish"
    platform::Image* imgIsland = nullptr;      // "Root/win/show/icon"

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;
    void OnBtnNextWorldClick();

    // "Icon_show_w{0:00}" for island ids 1..5: w01, w02, w03, w01, w02.
    static std::string IslandPictureName(int islandID);
};

}  // namespace game
