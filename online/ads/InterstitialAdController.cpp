#include "online/ads/InterstitialAdController.h"

#include <algorithm>

#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/platform/Settings.h"
#include "online/services/ServiceClients.h"

namespace tickle {

namespace {
constexpr std::string_view kTitle = "InterstitialAdController";
}  // namespace

InterstitialAdController::InterstitialAdController()
    : _interAdUnitId(engine::Settings::Get().GetString(kAdUnitSetting, "interstitial")) {}

InterstitialAdController::~InterstitialAdController() = default;

void InterstitialAdController::Initialize() {
  service_ = ServiceClients::Ads();
  if (!service_) {
    CustomLogger::LogError(kTitle, "Initialize failed, cuz the ad service is not set up!");
    return;
  }
  // Handlers first: a show asked before the service is up still hears how it ended.
  Register();
  loader_.StartWhenInitialized(*service_, [this] { BeginLoading(); });
}

void InterstitialAdController::InitializeAdsInternal() {
  if (service_) loader_.StartNow([this] { BeginLoading(); });
}

void InterstitialAdController::BeginLoading() {
  CustomLogger::LogWarning(kTitle, "Interstitial starts loading");
  LoadInterstitial();
}

void InterstitialAdController::Register() {
  auto& s = *service_;
  auto mine = [this](const std::string& unit) { return unit == _interAdUnitId; };
  handlers_.push_back(s.OnInterstitialLoaded.Subscribe([this, mine](const std::string& unit, const auto&) {
    if (!mine(unit)) return;
    CustomLogger::LogWarning(kTitle, "OnInterstitialLoadedEvent");
    loader_.OnLoaded();
  }));
  handlers_.push_back(
      s.OnInterstitialLoadFailed.Subscribe([this, mine](const std::string& unit, const auto&) {
        if (!mine(unit)) return;
        CustomLogger::LogWarning(kTitle, "OnInterstitialLoadFailedEvent");
        loader_.ScheduleReload();
      }));
  handlers_.push_back(s.OnInterstitialDisplayed.Subscribe([this, mine](const std::string& unit, const auto&) {
    if (!mine(unit)) return;
    CustomLogger::LogWarning(kTitle, "OnInterstitialDisplayedEvent");
    displayTimeout_.Disarm();
  }));
  handlers_.push_back(s.OnInterstitialClicked.Subscribe([mine](const std::string& unit, const auto&) {
    if (mine(unit)) CustomLogger::LogWarning(kTitle, "OnInterstitialClickedEvent");
  }));
  handlers_.push_back(s.OnInterstitialHidden.Subscribe([this, mine](const std::string& unit, const auto&) {
    if (!mine(unit)) return;
    CustomLogger::LogWarning(kTitle, "OnInterstitialHiddenEvent");
    LoadInterstitial();
    ProcessShowEnd();
  }));
  handlers_.push_back(s.OnInterstitialFailedToDisplay.Subscribe(
      [this, mine](const std::string& unit, const auto&, const auto&) {
        if (!mine(unit)) return;
        CustomLogger::LogWarning(kTitle, "OnInterstitialAdFailedToDisplayEvent");
        LoadInterstitial();
        ProcessShowEnd();
      }));
}

void InterstitialAdController::LoadInterstitial() {
  // Nothing loads before the service is initialised; its initialised event starts the first load.
  if (service_) loader_.Load();
}

bool InterstitialAdController::GetIsAdReady() const {
  return service_ && service_->IsInterstitialReady(_interAdUnitId);
}

void InterstitialAdController::ShowInterstitial(std::function<void()> onShowEnd) {
  if (!service_ || _isShowed) {
    // The caller's wait ends here: nothing will be shown for it.
    CustomLogger::LogWarning(kTitle, service_
                                         ? "ShowInterstitial failed, cuz an interstitial is already showing!"
                                         : "ShowInterstitial failed, cuz the ad service is not set up!");
    if (onShowEnd) onShowEnd();
    return;
  }
  OnShowEnd = std::move(onShowEnd);
  _isShowed = true;
  displayTimeout_.Arm([this] {
    CustomLogger::LogWarning(kTitle, "Interstitial was not displayed in time");
    LoadInterstitial();
    ProcessShowEnd();
  });
  service_->ShowInterstitial(_interAdUnitId);
}

void InterstitialAdController::ProcessShowEnd() {
  std::function<void()> callback = std::move(OnShowEnd);
  OnShowEnd = nullptr;
  _isShowed = false;
  displayTimeout_.Disarm();
  if (callback) callback();
}

}  // namespace tickle
