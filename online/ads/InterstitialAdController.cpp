/*
 * Turns the service's interstitial events into loads and into one ending per show.
 * ShowInterstitial stores the callback, sets the showing mark and arms the display timeout; the
 * hidden event, the display failure or the timeout then asks for the next ad and finishes through
 * ProcessShowEnd.
 */
#include "online/ads/InterstitialAdController.h"

namespace tickle {

InterstitialAdController::InterstitialAdController()
    : AdFormatController({.title = "InterstitialAdController",
                          .unitSetting = kAdUnitSetting,
                          .defaultUnit = "interstitial",
                          .startsLoading = "Interstitial starts loading"}) {}

InterstitialAdController::~InterstitialAdController() = default;

void InterstitialAdController::Register(services::ads::AdService& s,
                                        std::vector<engine::Subscription>& handlers) {
  const Log& log = Logger();
  // The unit is compared when an event fires, so events for other ad units leave this controller's
  // state alone.
  auto mine = [this](const std::string& unit) { return unit == Unit(); };
  handlers.push_back(
      s.OnInterstitialLoaded.Subscribe([this, mine, &log](const std::string& unit, const auto&) {
        if (!mine(unit)) return;
        log.Warning("OnInterstitialLoadedEvent");
        Loader().OnLoaded();
      }));
  handlers.push_back(
      s.OnInterstitialLoadFailed.Subscribe([this, mine, &log](const std::string& unit, const auto&) {
        if (!mine(unit)) return;
        log.Warning("OnInterstitialLoadFailedEvent");
        // A failed load waits for the back-off, whereas the end of a show calls LoadInterstitial
        // directly.
        Loader().ScheduleReload();
      }));
  handlers.push_back(
      s.OnInterstitialDisplayed.Subscribe([this, mine, &log](const std::string& unit, const auto&) {
        if (!mine(unit)) return;
        log.Warning("OnInterstitialDisplayedEvent");
        // The time limit covers only the wait for the ad to appear; once it is on screen the
        // viewer may take any time.
        DisplayTimeout().Disarm();
      }));
  handlers.push_back(s.OnInterstitialClicked.Subscribe([mine, &log](const std::string& unit, const auto&) {
    if (mine(unit)) log.Warning("OnInterstitialClickedEvent");
  }));
  handlers.push_back(
      s.OnInterstitialHidden.Subscribe([this, mine, &log](const std::string& unit, const auto&) {
        if (!mine(unit)) return;
        log.Warning("OnInterstitialHiddenEvent");
        LoadInterstitial();
        ProcessShowEnd();
      }));
  handlers.push_back(s.OnInterstitialFailedToDisplay.Subscribe(
      [this, mine, &log](const std::string& unit, const auto&, const auto&) {
        if (!mine(unit)) return;
        log.Warning("OnInterstitialAdFailedToDisplayEvent");
        LoadInterstitial();
        ProcessShowEnd();
      }));
}

bool InterstitialAdController::GetIsAdReady() const {
  return Service() && Service()->IsInterstitialReady(Unit());
}

void InterstitialAdController::ShowInterstitial(std::function<void()> onShowEnd) {
  if (RefuseShow(_isShowed, "ShowInterstitial", "an interstitial is already showing")) {
    // The caller's wait ends here: nothing will be shown for it.
    if (onShowEnd) onShowEnd();
    return;
  }
  // Callback, mark and timeout are all in place before the service is called, so an event raised
  // during that call finds a show it can end.
  OnShowEnd = std::move(onShowEnd);
  _isShowed = true;
  DisplayTimeout().Arm([this] {
    Logger().Warning("Interstitial was not displayed in time");
    LoadInterstitial();
    ProcessShowEnd();
  });
  Service()->ShowInterstitial(Unit());
}

void InterstitialAdController::ProcessShowEnd() {
  // The callback is moved out and the state cleared before it runs, so it may call
  // ShowInterstitial again without being refused or having its new callback wiped. A second ending
  // with no new show in between finds OnShowEnd empty and calls nothing.
  std::function<void()> callback = std::move(OnShowEnd);
  OnShowEnd = nullptr;
  _isShowed = false;
  DisplayTimeout().Disarm();
  if (callback) callback();
}

}  // namespace tickle
