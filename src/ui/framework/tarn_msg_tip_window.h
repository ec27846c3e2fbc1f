// The short on-screen notice ("No Ad Ready!"): a localised text that shows
// for closeTime seconds, plays its "Close" animation for half a second and
// closes. A tip asked for while one is showing only replaces the text.
//   TarnMsgTipWindow::ShowTip("Get {0} Cash!", {amountText});
//   TarnMsgTipWindow::ShowNoAdTip();
#pragma once

#include <string>
#include <vector>

#include "core/i18n/text_format.h"
#include "platform/sequence.h"
#include "ui/framework/base_window_wrapper.h"

namespace platform {
class Animator;
class Button;
class Text;
}  // namespace platform

namespace game {

class TarnMsgTipWindow : public BaseWindowWrapper<TarnMsgTipWindow> {
public:
    platform::Text* txtTitle = nullptr;      // "Root/imgBG/txtTitle"
    platform::Animator* m_anim = nullptr;    // on "Root/imgBG"
    platform::Button* btnClose = nullptr;    // "Root/btnClose"
    float curTime = 0.f;                     // seconds shown
    float closeTime = 1.5f;
    platform::SequenceHandle coDelay;        // the running close sequence

    // Shows the text of `titleStr` in the current language, formatted with `objs`.
    static void ShowTip(const std::string& titleStr, const TextArgs& objs = {});
    static void ShowNoAdTip();
    // The text ids asked for, oldest first, the last kShownKept of them (read by the console and tests).
    static std::vector<std::string>& Shown();
    static constexpr size_t kShownKept = 100;

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;
    void OnCloseClick();
    void Update() override;
};

}  // namespace game
