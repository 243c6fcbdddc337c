#pragma once
// The ad mediation service, stood in for: rewarded and interstitial ads by ad unit, shown with
// a placement ("coinsBoost", "rewardCrystals3", "rewardEnergy1" or none). Outcomes come from the
// configuration or a test's script: reward, closed without reward, failed to show, load failed,
// late reward (after the ad was hidden).
//
// Every event is fired on the frame-loop thread in a later frame than the call that caused it.
// A shown ad is displayed (with its revenue) in the next frame as a full-screen card of its own,
// drawn over the game across scene loads ("AdCard"): it runs for `showSeconds` of real time with
// its countdown, then a rewarded ad pays its reward and the card shows its close button
// ("AdCloseButton"); pressed, the card goes and the ad is hidden. An ad closed without reward
// shows its close button at once and pays nothing; a late reward is paid the frame after the
// ad is hidden. A shown or failed ad is used up: the unit is not ready again until it has loaded
// again.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "services/common/FrameQueue.h"

namespace services::ads {

struct AdInfo {
  std::string adUnitId;
  std::string placement;  // empty for none
  std::string networkName = "stand-in";
  double revenue = 0.01;
};

struct ErrorInfo {
  int code = 0;
  std::string message;
};

struct Reward {
  std::string label = "reward";
  int amount = 1;
};

// NoAnswer: the show is taken and then nothing is ever reported, as a network that went silent.
enum class ShowOutcome { Reward, ClosedWithoutReward, FailedToShow, LateReward, NoAnswer };
enum class LoadOutcome { Loaded, LoadFailed };

struct AdsConfig {
  int initializeFrames = 1;  // frames from InitializeSdk to the initialised event
  LoadOutcome loadOutcome = LoadOutcome::Loaded;
  ShowOutcome showOutcome = ShowOutcome::Reward;         // for placements without their own
  std::map<std::string, ShowOutcome> placementOutcomes;  // by placement; "" for none
  bool clickOnShow = false;                              // the viewer clicks every ad
  double showSeconds = 5;                                // how long an ad runs before it can close

  // The settings "ads.loadOutcome" ("loaded" or "failed"), "ads.showOutcome" and
  // "ads.showOutcome.<placement>" ("reward", "closed", "failedToShow", "lateReward", "noAnswer"),
  // "ads.seconds" (the ad's length, 0 to 60).
  static AdsConfig FromSettings();
};

class AdService {
 public:
  explicit AdService(AdsConfig config = AdsConfig::FromSettings());
  ~AdService();
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
  void SetUserId(std::string id) { userId_ = std::move(id); }
  const std::string& UserId() const { return userId_; }
  // Initialises in a later frame and then fires OnSdkInitialized; without an SDK key it logs an
  // error and never initialises.
  void InitializeSdk();
  bool IsInitialized() const { return initialized_; }
  engine::Event<> OnSdkInitialized;

  // --- Rewarded ads ---
  void LoadRewardedAd(const std::string& adUnitId);
  bool IsRewardedAdReady(const std::string& adUnitId) const;
  void ShowRewardedAd(const std::string& adUnitId, std::optional<std::string> placement = std::nullopt);
  engine::Event<const std::string&, const AdInfo&> OnRewardedAdLoaded;
  engine::Event<const std::string&, const ErrorInfo&> OnRewardedAdLoadFailed;
  engine::Event<const std::string&, const AdInfo&> OnRewardedAdDisplayed;
  engine::Event<const std::string&, const ErrorInfo&, const AdInfo&> OnRewardedAdFailedToDisplay;
  engine::Event<const std::string&, const AdInfo&> OnRewardedAdClicked;
  engine::Event<const std::string&, const AdInfo&> OnRewardedAdRevenuePaid;
  engine::Event<const std::string&, const AdInfo&> OnRewardedAdHidden;
  engine::Event<const std::string&, const Reward&, const AdInfo&> OnRewardedAdReceivedReward;

  // --- Interstitial ads (no reward; a reward outcome is shown and hidden) ---
  void LoadInterstitial(const std::string& adUnitId);
  bool IsInterstitialReady(const std::string& adUnitId) const;
  void ShowInterstitial(const std::string& adUnitId, std::optional<std::string> placement = std::nullopt);
  engine::Event<const std::string&, const AdInfo&> OnInterstitialLoaded;
  engine::Event<const std::string&, const ErrorInfo&> OnInterstitialLoadFailed;
  engine::Event<const std::string&, const AdInfo&> OnInterstitialDisplayed;
  engine::Event<const std::string&, const ErrorInfo&, const AdInfo&> OnInterstitialFailedToDisplay;
  engine::Event<const std::string&, const AdInfo&> OnInterstitialClicked;
  engine::Event<const std::string&, const AdInfo&> OnInterstitialRevenuePaid;
  engine::Event<const std::string&, const AdInfo&> OnInterstitialHidden;

  // Tests: the outcome of the next show of a placement ("" for none), or of the next load.
  void ScriptShow(const std::string& placement, ShowOutcome outcome);
  void ScriptLoad(LoadOutcome outcome);
  // Every call made, in order, as "LoadRewardedAd(unit)", "ShowRewardedAd(unit, placement)".
  const std::vector<std::string>& Calls() const { return calls_; }
  // Whether an ad's card is on the screen.
  bool IsShowingAd() const;
  // The card's close button was pressed: the card goes and the ad is hidden.
  void CloseShownAd();

 private:
  enum class Format { Rewarded, Interstitial };
  struct Unit {
    bool loading = false;
    bool ready = false;
    bool showing = false;
  };
  void Load(Format format, const std::string& adUnitId);
  void Show(Format format, const std::string& adUnitId, std::optional<std::string> placement);
  // The card of a displayed ad; `endsAt` its end in unscaled seconds.
  void OpenCard(Format format, const std::string& adUnitId, const AdInfo& info, ShowOutcome outcome);
  // The ad's length has run: a rewarded ad pays; the close button shows.
  void EndCard();
  ShowOutcome NextShowOutcome(const std::string& placement);
  LoadOutcome NextLoadOutcome();
  std::map<std::string, Unit>& Units(Format f) { return f == Format::Rewarded ? rewarded_ : interstitial_; }

  AdsConfig config_;
  std::string sdkKey_, userId_;
  bool initialized_ = false;
  bool initializing_ = false;
  std::map<std::string, Unit> rewarded_, interstitial_;
  std::map<std::string, std::deque<ShowOutcome>> scriptedShows_;
  std::deque<LoadOutcome> scriptedLoads_;
  std::vector<std::string> calls_;
  FrameQueue queue_;
  // The ad on the screen: what its end and its close do.
  struct Shown {
    Format format;
    std::string adUnitId;
    AdInfo info;
    ShowOutcome outcome;
    bool ended = false;
  };
  std::optional<Shown> shown_;
  engine::Ref<engine::GameObject> card_;
  engine::Ref<engine::GameObject> cardClose_;
  engine::Ref<engine::Text> cardCountdown_;
};

}  // namespace services::ads
