#include "services/ads/AdService.h"

#include "engine/base/Debug.h"
#include "engine/platform/Settings.h"

namespace services::ads {

namespace {

std::optional<ShowOutcome> ParseShow(const std::string& s) {
  if (s == "reward") return ShowOutcome::Reward;
  if (s == "closed") return ShowOutcome::ClosedWithoutReward;
  if (s == "failedToShow") return ShowOutcome::FailedToShow;
  if (s == "lateReward") return ShowOutcome::LateReward;
  if (s == "noAnswer") return ShowOutcome::NoAnswer;
  return std::nullopt;
}

constexpr const char* kPlacements[] = {"coinsBoost", "rewardCrystals3", "rewardEnergy1"};

}  // namespace

AdsConfig AdsConfig::FromSettings() {
  auto& s = engine::Settings::Get();
  AdsConfig c;
  c.loadOutcome =
      s.GetString("ads.loadOutcome", "loaded") == "failed" ? LoadOutcome::LoadFailed : LoadOutcome::Loaded;
  if (auto o = ParseShow(s.GetString("ads.showOutcome", "reward"))) c.showOutcome = *o;
  for (const char* p : kPlacements)
    if (auto o = ParseShow(s.GetString(std::string("ads.showOutcome.") + p))) c.placementOutcomes[p] = *o;
  c.clickOnShow = s.GetBool("ads.clickOnShow", false);
  return c;
}

AdService::AdService(AdsConfig config) : config_(std::move(config)) {}

void AdService::InitializeSdk() {
  calls_.push_back("InitializeSdk");
  if (sdkKey_.empty()) {
    engine::Debug::LogError("AdService: InitializeSdk without an SDK key; the service stays uninitialised");
    return;
  }
  if (initialized_ || initializing_) return;
  initializing_ = true;
  queue_.Post(
      [this] {
        initializing_ = false;
        initialized_ = true;
        OnSdkInitialized.Fire();
      },
      config_.initializeFrames);
}

void AdService::ScriptShow(const std::string& placement, ShowOutcome outcome) {
  scriptedShows_[placement].push_back(outcome);
}

void AdService::ScriptLoad(LoadOutcome outcome) { scriptedLoads_.push_back(outcome); }

ShowOutcome AdService::NextShowOutcome(const std::string& placement) {
  auto& q = scriptedShows_[placement];
  if (!q.empty()) {
    ShowOutcome o = q.front();
    q.pop_front();
    return o;
  }
  auto it = config_.placementOutcomes.find(placement);
  return it == config_.placementOutcomes.end() ? config_.showOutcome : it->second;
}

LoadOutcome AdService::NextLoadOutcome() {
  if (!scriptedLoads_.empty()) {
    LoadOutcome o = scriptedLoads_.front();
    scriptedLoads_.pop_front();
    return o;
  }
  return config_.loadOutcome;
}

void AdService::LoadRewardedAd(const std::string& adUnitId) {
  calls_.push_back("LoadRewardedAd(" + adUnitId + ")");
  Load(Format::Rewarded, adUnitId);
}
void AdService::LoadInterstitial(const std::string& adUnitId) {
  calls_.push_back("LoadInterstitial(" + adUnitId + ")");
  Load(Format::Interstitial, adUnitId);
}
bool AdService::IsRewardedAdReady(const std::string& adUnitId) const {
  auto it = rewarded_.find(adUnitId);
  return it != rewarded_.end() && it->second.ready;
}
bool AdService::IsInterstitialReady(const std::string& adUnitId) const {
  auto it = interstitial_.find(adUnitId);
  return it != interstitial_.end() && it->second.ready;
}
void AdService::ShowRewardedAd(const std::string& adUnitId, std::optional<std::string> placement) {
  calls_.push_back("ShowRewardedAd(" + adUnitId + ", " + placement.value_or("") + ")");
  Show(Format::Rewarded, adUnitId, std::move(placement));
}
void AdService::ShowInterstitial(const std::string& adUnitId, std::optional<std::string> placement) {
  calls_.push_back("ShowInterstitial(" + adUnitId + ", " + placement.value_or("") + ")");
  Show(Format::Interstitial, adUnitId, std::move(placement));
}

void AdService::Load(Format format, const std::string& adUnitId) {
  Unit& unit = Units(format)[adUnitId];
  if (unit.loading || unit.ready) return;
  bool rewarded = format == Format::Rewarded;
  if (!initialized_) {
    queue_.Post([this, rewarded, adUnitId] {
      ErrorInfo e{-1, "The ad service is not initialised"};
      (rewarded ? OnRewardedAdLoadFailed : OnInterstitialLoadFailed).Fire(adUnitId, e);
    });
    return;
  }
  unit.loading = true;
  LoadOutcome outcome = NextLoadOutcome();
  queue_.Post([this, format, rewarded, adUnitId, outcome] {
    Unit& u = Units(format)[adUnitId];
    u.loading = false;
    if (outcome == LoadOutcome::LoadFailed) {
      ErrorInfo e{204, "No fill"};
      (rewarded ? OnRewardedAdLoadFailed : OnInterstitialLoadFailed).Fire(adUnitId, e);
      return;
    }
    u.ready = true;
    AdInfo info{adUnitId, ""};
    (rewarded ? OnRewardedAdLoaded : OnInterstitialLoaded).Fire(adUnitId, info);
  });
}

void AdService::Show(Format format, const std::string& adUnitId, std::optional<std::string> placement) {
  bool rewarded = format == Format::Rewarded;
  AdInfo info{adUnitId, placement.value_or("")};
  Unit& unit = Units(format)[adUnitId];
  ShowOutcome outcome = NextShowOutcome(info.placement);
  if (!unit.ready || unit.showing) {
    queue_.Post([this, rewarded, adUnitId, info] {
      ErrorInfo e{-24, "No ad is ready to show"};
      (rewarded ? OnRewardedAdFailedToDisplay : OnInterstitialFailedToDisplay).Fire(adUnitId, e, info);
    });
    return;
  }
  unit.ready = false;
  if (outcome == ShowOutcome::FailedToShow) {
    queue_.Post([this, rewarded, adUnitId, info] {
      ErrorInfo e{-23, "The ad failed to display"};
      (rewarded ? OnRewardedAdFailedToDisplay : OnInterstitialFailedToDisplay).Fire(adUnitId, e, info);
    });
    return;
  }
  unit.showing = true;
  if (outcome == ShowOutcome::NoAnswer) return;
  bool click = config_.clickOnShow;
  queue_.Post(
      [this, rewarded, adUnitId, info, click] {
        (rewarded ? OnRewardedAdDisplayed : OnInterstitialDisplayed).Fire(adUnitId, info);
        (rewarded ? OnRewardedAdRevenuePaid : OnInterstitialRevenuePaid).Fire(adUnitId, info);
        if (click) (rewarded ? OnRewardedAdClicked : OnInterstitialClicked).Fire(adUnitId, info);
      },
      1);
  bool reward = rewarded && (outcome == ShowOutcome::Reward || outcome == ShowOutcome::LateReward);
  bool late = outcome == ShowOutcome::LateReward;
  auto hide = [this, format, rewarded, adUnitId, info] {
    Units(format)[adUnitId].showing = false;
    (rewarded ? OnRewardedAdHidden : OnInterstitialHidden).Fire(adUnitId, info);
  };
  auto pay = [this, adUnitId, info] { OnRewardedAdReceivedReward.Fire(adUnitId, Reward{}, info); };
  if (!reward) {
    queue_.Post(hide, 2);
  } else if (late) {
    queue_.Post(hide, 2);
    queue_.Post(pay, 3);
  } else {
    queue_.Post(pay, 2);
    queue_.Post(hide, 3);
  }
}

}  // namespace services::ads
