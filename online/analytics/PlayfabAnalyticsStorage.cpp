#include "online/analytics/PlayfabAnalyticsStorage.h"

#include <algorithm>

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "engine/scene/SceneManager.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/PlayfabManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"PlayfabAnalyticsStorage"};

// The backend client holds a session: its calls can be answered.
bool SignedIn() {
  const auto client = PlayfabClientLibrary::Get();
  return client && client->IsClientLoggedIn();
}
}  // namespace

PlayfabAnalyticsStorage::~PlayfabAnalyticsStorage() = default;

void PlayfabAnalyticsStorage::Inject(const engine::Resolver& resolver) { resolver.Required(playfabManager); }

void PlayfabAnalyticsStorage::Initialize() {
  timer = std::make_unique<IntegerTimerCounter>();
  StartCountdown();
  sceneEnd_ = engine::Scenes().sceneUnloaded.Subscribe([this](engine::Scene&) { Flush(); });
}

void PlayfabAnalyticsStorage::StartCountdown() {
  if (!timer) return;
  TimerCounterConfig config;
  config.Owner = this;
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
  if (kLog.Missing("Flush", {{"playfabManager", playfabManager}})) return;
  if (!SignedIn()) return;
  // What is not in flight leaves the queue now, in batches of the allowed size: nothing follows
  // the end of the scene.
  std::vector<std::vector<AnalyticsData>> batches;
  for (std::size_t i = inFlight_; i < analyticsDatas.size(); i += kMaxBatchSize) {
    const auto from = analyticsDatas.begin() + static_cast<std::ptrdiff_t>(i);
    batches.emplace_back(
        from, from + static_cast<std::ptrdiff_t>(std::min(kMaxBatchSize, analyticsDatas.size() - i)));
  }
  analyticsDatas.erase(analyticsDatas.begin() + static_cast<std::ptrdiff_t>(inFlight_), analyticsDatas.end());
  for (auto& batch : batches) {
    playfabManager->SaveUserAnalytics(
        batch,
        [](const SaveUserAnalyticsResult& result) {
          CustomLogger::Log("User data save: {0}", result.isSuccess);
        },
        [keep = Bind(this, [this, batch] {
           analyticsDatas.insert(analyticsDatas.end(), batch.begin(), batch.end());
         })](const PlayfabCommunicationError&) {
          CustomLogger::Log("Error when sending analytics");
          // Still here (the scene did not end after all): keep the entries.
          keep();
        });
  }
}

void PlayfabAnalyticsStorage::Send() {
  if (kLog.Missing("SendStorageData", {{"playfabManager", playfabManager}})) return;
  // Signed out (logged out), the backend would refuse the call: the entries wait.
  if (!SignedIn()) return;
  const std::size_t count = std::min(analyticsDatas.size(), kMaxBatchSize);
  std::vector<AnalyticsData> batch(analyticsDatas.begin(),
                                   analyticsDatas.begin() + static_cast<std::ptrdiff_t>(count));
  inFlight_ = count;
  playfabManager->SaveUserAnalytics(
      batch,
      [sent = Bind(this,
                   [this, count] {
                     analyticsDatas.erase(analyticsDatas.begin(),
                                          analyticsDatas.begin() + static_cast<std::ptrdiff_t>(count));
                     inFlight_ = 0;
                     if (std::exchange(sendWaiting_, false)) SendStorageData();
                   })](const SaveUserAnalyticsResult& result) {
        CustomLogger::Log("User data save: {0}", result.isSuccess);
        sent();
      },
      [failed = Bind(this, [this] {
         inFlight_ = 0;
         // The entries wait for the next push or countdown; no resend straight after a failure.
         sendWaiting_ = false;
       })](const PlayfabCommunicationError&) {
        CustomLogger::Log("Error when sending analytics");
        failed();
      });
}

}  // namespace tickle
