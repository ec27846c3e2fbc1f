/*
 * Forwards ad requests to the platform's ad service and routes its reward and close events back to
 * the singleton. Init installs those handlers; ShowRewardAD records the placement name, which the
 * reward event clears.
 */
#include "meta/my_ad_manager.h"

#include "platform/engine.h"
#include "ui/framework/tarn_msg_tip_window.h"

namespace game {

void MyAdManager::Init() {
    platform::AdService& ads = platform::Engine::Current().Ads();
    ads.onRewardGranted = [] { MyAdManager::Instance().OnRVRewardUser(); };
    ads.onInterstitialClosed = [] { MyAdManager::Instance().OnInterClose(); };
}

void MyAdManager::ShowRewardAD(AdType adType, std::function<void()> doneCallBack,
                               std::function<void()> failedCallBack) {
    platform::AdService& ads = platform::Engine::Current().Ads();
    // The request still goes to the service: it decides what to do without a video.
    if (!ads.IsRewardADReady()) TarnMsgTipWindow::ShowNoAdTip();
    // Set before the request, so the name is already there if the service reports back during the
    // call.
    Instance().AdName = EnumName(adType);
    ads.ShowRewardAD(Instance().AdName, std::move(doneCallBack), std::move(failedCallBack));
}

void MyAdManager::ShowInterstitialAD() { platform::Engine::Current().Ads().ShowInterstitialAD(); }

void MyAdManager::OnRVRewardUser() { AdName.clear(); }

}  // namespace game
