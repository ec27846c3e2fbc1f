// The single gate between the game and the ad service. Rewards are granted
// only inside the done callback, which the service calls once after a full watch.
#pragma once

#include <functional>
#include <string>

#include "core/framework/singleton.h"
#include "meta/ad_type.h"

namespace game {

class MyAdManager : public Singleton<MyAdManager> {
public:
    void Init();
    static void ShowRewardAD(AdType adType, std::function<void()> doneCallBack,
                             std::function<void()> failedCallBack = nullptr);
    static void ShowInterstitialAD();
    void OnRVRewardUser();
    void OnInterClose() {}

    std::string AdName;  // placement of the video being shown; empty for none
};

}  // namespace game
