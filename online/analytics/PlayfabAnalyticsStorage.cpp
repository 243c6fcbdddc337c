#include "online/analytics/PlayfabAnalyticsStorage.h"

#include <algorithm>

#include "core/logging/CustomLogger.h"
#include "engine/scene/SceneManager.h"
#include "online/backend/PlayfabManager.h"

namespace tickle {

namespace {
constexpr std::string_view kTitle = "PlayfabAnalyticsStorage";
}

PlayfabAnalyticsStorage::~PlayfabAnalyticsStorage() = default;

void PlayfabAnalyticsStorage::Inject(const engine::Resolver& resolver) {
  playfabManager = resolver.Resolve<PlayfabManager>();
  owner = resolver.Resolve<engine::Component>();
}

void PlayfabAnalyticsStorage::Initialize() {
  timer = std::make_unique<IntegerTimerCounter>();
  StartCountdown();
  sceneEnd_ = engine::Scenes().sceneUnloaded.Subscribe([this](engine::Scene&) { Flush(); });
}

void PlayfabAnalyticsStorage::StartCountdown() {
  if (!timer) return;
  if (!owner) {
    CustomLogger::LogError(kTitle, "StartCountdown failed, cuz 'owner' is null!");
    return;
  }
  TimerCounterConfig config;
  config.Owner = owner;
  config.Seconds = static_cast<float>(ANALYTICS_SENDING_COOLDOWN_IN_SECONDS);
  config.OnTimeEndEvent = [this] { SendStorageData(); };
  timer->StartTimer(config);
}

void PlayfabAnalyticsStorage::PushToStorage(AnalyticsData data) {
  analyticsDatas.push_back(std::move(data));
  if (analyticsDatas.size() < storageLimit) return;
  if (timer) timer->StopTimerCounter();
  StartCountdown();
  SendStorageData();
}

void PlayfabAnalyticsStorage::SendStorageData() {
  if (analyticsDatas.empty()) return;
  if (inFlight_ > 0) {
    sendWaiting_ = true;
    return;
  }
  Send();
}

void PlayfabAnalyticsStorage::Flush() {
  if (!playfabManager) {
    CustomLogger::LogError(kTitle, "Flush failed, cuz 'playfabManager' is null!");
    return;
  }
  // What is not in flight leaves the queue now, in batches of the allowed size: nothing follows
  // the end of the scene.
  std::vector<std::vector<AnalyticsData>> batches;
  for (std::size_t i = inFlight_; i < analyticsDatas.size(); i += kMaxBatchSize) {
    const auto from = analyticsDatas.begin() + static_cast<std::ptrdiff_t>(i);
    batches.emplace_back(
        from, from + static_cast<std::ptrdiff_t>(std::min(kMaxBatchSize, analyticsDatas.size() - i)));
  }
  analyticsDatas.erase(analyticsDatas.begin() + static_cast<std::ptrdiff_t>(inFlight_), analyticsDatas.end());
  std::weak_ptr<PlayfabAnalyticsStorage*> alive = self_;
  for (auto& batch : batches) {
    playfabManager->SaveUserAnalytics(
        batch,
        [](const SaveUserAnalyticsResult& result) {
          CustomLogger::Log("User data save: " + result.isSuccess);
        },
        [alive, batch](const PlayfabCommunicationError&) {
          CustomLogger::Log("Error when sending analytics");
          // Still here (the scene did not end after all): keep the entries.
          if (auto self = alive.lock())
            for (const auto& d : batch) (*self)->analyticsDatas.push_back(d);
        });
  }
}

void PlayfabAnalyticsStorage::Send() {
  if (!playfabManager) {
    CustomLogger::LogError(kTitle, "SendStorageData failed, cuz 'playfabManager' is null!");
    return;
  }
  const std::size_t count = std::min(analyticsDatas.size(), kMaxBatchSize);
  std::vector<AnalyticsData> batch(analyticsDatas.begin(),
                                   analyticsDatas.begin() + static_cast<std::ptrdiff_t>(count));
  std::weak_ptr<PlayfabAnalyticsStorage*> alive = self_;
  inFlight_ = count;
  playfabManager->SaveUserAnalytics(
      batch,
      [alive, count](const SaveUserAnalyticsResult& result) {
        CustomLogger::Log("User data save: " + result.isSuccess);
        auto self = alive.lock();
        if (!self) return;
        PlayfabAnalyticsStorage& s = **self;
        s.analyticsDatas.erase(s.analyticsDatas.begin(),
                               s.analyticsDatas.begin() + static_cast<std::ptrdiff_t>(count));
        s.inFlight_ = 0;
        if (std::exchange(s.sendWaiting_, false)) s.SendStorageData();
      },
      [alive](const PlayfabCommunicationError&) {
        CustomLogger::Log("Error when sending analytics");
        auto self = alive.lock();
        if (!self) return;
        (*self)->inFlight_ = 0;
        // The entries wait for the next push or countdown; no resend straight after a failure.
        (*self)->sendWaiting_ = false;
      });
}

}  // namespace tickle
