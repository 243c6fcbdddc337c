#include "online/ads/InterstitialAdController.h"

#include <algorithm>

#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/platform/Settings.h"
#include "online/services/ServiceClients.h"

namespace tickle {

namespace {
constexpr std::string_view kTitle = "InterstitialAdController";

double Now() { return engine::Engine::Get().Time().unscaledTime; }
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
  if (service_->IsInitialized()) {
    InitializeAdsInternal();
    return;
  }
  initialized_ = service_->OnSdkInitialized.Subscribe([this] {
    if (!started_) InitializeAdsInternal();
  });
}

void InterstitialAdController::InitializeAdsInternal() {
  if (!service_ || started_) return;
  started_ = true;
  initialized_.Disconnect();
  CustomLogger::LogWarning(kTitle, "Interstitial starts loading");
  LoadInterstitial();
}

void InterstitialAdController::Register() {
  auto& s = *service_;
  auto mine = [this](const std::string& unit) { return unit == _interAdUnitId; };
  handlers_.push_back(s.OnInterstitialLoaded.Subscribe([this, mine](const std::string& unit, const auto&) {
    if (!mine(unit)) return;
    CustomLogger::LogWarning(kTitle, "OnInterstitialLoadedEvent");
    reloadDelay_ = kFirstReloadDelaySeconds;
  }));
  handlers_.push_back(
      s.OnInterstitialLoadFailed.Subscribe([this, mine](const std::string& unit, const auto&) {
        if (!mine(unit)) return;
        CustomLogger::LogWarning(kTitle, "OnInterstitialLoadFailedEvent");
        ScheduleReload();
      }));
  handlers_.push_back(s.OnInterstitialDisplayed.Subscribe([mine](const std::string& unit, const auto&) {
    if (mine(unit)) CustomLogger::LogWarning(kTitle, "OnInterstitialDisplayedEvent");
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
  if (!service_ || !started_) return;
  reloadAt_.reset();
  reloadTick_.Disconnect();
  service_->LoadInterstitial(_interAdUnitId);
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
  service_->ShowInterstitial(_interAdUnitId);
}

void InterstitialAdController::ProcessShowEnd() {
  std::function<void()> callback = std::move(OnShowEnd);
  OnShowEnd = nullptr;
  _isShowed = false;
  if (callback) callback();
}

void InterstitialAdController::ScheduleReload() {
  reloadAt_ = Now() + reloadDelay_;
  reloadDelay_ = std::min(reloadDelay_ * 2, kMaxReloadDelaySeconds);
  reloadTick_ = engine::Engine::Get().Loop().AddPhaseHandler(engine::FramePhase::Update, [this] {
    if (reloadAt_ && Now() >= *reloadAt_) LoadInterstitial();
  });
}

}  // namespace tickle
