#pragma once
// Advert and analytics hooks. This build has no advert network: rewarded
// videos are never ready and nothing is sent anywhere.
#include <functional>
#include <string>

#include "core/singleton_component.h"

namespace trawl {

class AdsManager : public SingletonComponent<AdsManager> {
 public:
  bool IsRewardedVideoReady() const { return false; }
  // Keeps the actions; with no advert network neither is ever called.
  void ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure) {
    successAction = std::move(onSuccess);
    failureAction = std::move(onFailure);
  }
  void LoadInterstitial() {}
  void ShowInterstitial() {}
  void SendFirebaseAnalytics(const std::string& /*event*/) {}
  void SendFirebaseAnalytics(const std::string& /*event*/, const std::string& /*param*/, int /*value*/) {}

  std::function<void()> successAction;
  std::function<void()> failureAction;
};

}  // namespace trawl
