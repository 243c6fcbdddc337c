/*
 * Lets one rewarded show run at a time and hands interstitial requests on to their controller. The
 * public rewarded methods differ only in log name and placement and meet in ShowRewarded, which
 * claims isAdsShowing before it calls the controller and frees it in the completion lambda. The
 * interstitial path neither reads nor sets that flag.
 */
#include "online/ads/AdsManager.h"

#include "core/logging/Log.h"

namespace tickle {

namespace {
constexpr Log kLog{"AdsManager"};
}

void AdsManager::Inject(const engine::Resolver& resolver) {
  rewardedController = resolver.Resolve<RewardedAdController>();
  _interstitialAd = resolver.Resolve<InterstitialAdController>();
}

void AdsManager::ShowAdWithoutReward(Callback OnRewardedVideoShown, ShowEnded onShowEnded) {
  ShowRewarded("ShowAdWithoutReward", std::nullopt, std::move(OnRewardedVideoShown), std::move(onShowEnded));
}
void AdsManager::ShowAdWithCoinsBoost(Callback OnRewardedVideoShown, ShowEnded onShowEnded) {
  ShowRewarded("ShowAdWithCoinsBoost", std::string(RewardedAdController::coinsBoost),
               std::move(OnRewardedVideoShown), std::move(onShowEnded));
}
void AdsManager::ShowAdWithCrystalsReward(Callback OnRewardedVideoShown, ShowEnded onShowEnded) {
  ShowRewarded("ShowAdWithCrystalsReward", std::string(RewardedAdController::rewardCrystals3),
               std::move(OnRewardedVideoShown), std::move(onShowEnded));
}
void AdsManager::ShowAdWithEnergyReward(Callback OnRewardedVideoShown, ShowEnded onShowEnded) {
  ShowRewarded("ShowAdWithEnergyReward", std::string(RewardedAdController::rewardEnergy1),
               std::move(OnRewardedVideoShown), std::move(onShowEnded));
}

void AdsManager::ShowRewarded(const char* operation, std::optional<std::string> placement,
                              Callback onRewarded, ShowEnded onShowEnded) {
  if (isAdsShowing) {
    kLog.Warning("{0} failed, cuz Ad is already showing!", operation);
    if (onShowEnded) onShowEnded(AdShowResult::Refused);
    return;
  }
  if (!rewardedController) {
    kLog.Error("{0} failed, cuz 'rewardedController' is null!", operation);
    if (onShowEnded) onShowEnded(AdShowResult::FailedToDisplay);
    return;
  }
  // Set before the call because ShowAd can report its ending inside the call, for example when
  // there is no service. The lambda then clears the flag at once; setting it afterwards would
  // leave it true and refuse later shows.
  isAdsShowing = true;
  rewardedController->ShowAd(
      [this, onRewarded = std::move(onRewarded), onShowEnded = std::move(onShowEnded)](AdShowResult result) {
        // Cleared before the callbacks run, so either of them may request the next rewarded show
        // without being Refused.
        isAdsShowing = false;
        if (result == AdShowResult::Rewarded && onRewarded) onRewarded();
        if (onShowEnded) onShowEnded(result);
      },
      std::move(placement));
}

bool AdsManager::GetIsSomeAdReady() const { return rewardedController && rewardedController->GetIsAdReady(); }

void AdsManager::ShowInterstitial(Callback onShowEnd) {
  if (_interstitialAd && _interstitialAd->GetIsAdReady()) {
    _interstitialAd->ShowInterstitial(std::move(onShowEnd));
    return;
  }
  if (onShowEnd) onShowEnd();
}

}  // namespace tickle
