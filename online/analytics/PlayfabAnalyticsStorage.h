#pragma once
// The queue of game-design analytics events and its batches to the backend ("saveAnalyticsData"
// through `PlayfabManager::SaveUserAnalytics`).
//
// Batching:
// - `Initialize` starts a one-shot countdown of 30 whole seconds, its own; when it ends the
//   queue is sent. A push that brings the queue to 5 entries or more restarts the countdown and
//   sends at once. Nothing else restarts it.
// - One batch is in flight at a time. A send asked while one is in flight waits for it and runs
//   when it ends (after a success). A success removes exactly the entries that were sent, so
//   entries pushed during a send stay queued for the next batch. A failure (after the backend
//   client's retries, and an answer whose "isSuccess" is not "true") keeps every entry.
// - When the scene ends ("sceneUnloaded"), the entries not yet in flight are sent as a last
//   batch while the scene's objects still exist.
// - Nothing is sent while the player is signed out (after a log-out the backend refuses every
//   call): the entries wait. The log-out sends them first (online/signin/LogOutService.h).
// Answers that arrive after the storage has ended are ignored.

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "core/timers/TimerCounters.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "online/analytics/AnalyticsData.h"

namespace tickle {

class PlayfabManager;

class PlayfabAnalyticsStorage : public engine::Object,
                                public engine::IInjectable,
                                public engine::IInitializable {
 public:
  static constexpr std::size_t storageLimit = 5;
  static constexpr int ANALYTICS_SENDING_COOLDOWN_IN_SECONDS = 30;
  // At most this many entries go in one batch (the backend refuses longer ones), oldest first.
  static constexpr std::size_t kMaxBatchSize = 100;

  PlayfabAnalyticsStorage() = default;
  // Outside a container: the manager stays the caller's.
  explicit PlayfabAnalyticsStorage(PlayfabManager* playfabManager) : playfabManager(playfabManager) {}
  ~PlayfabAnalyticsStorage() override;

  // Takes the backend client.
  void Inject(const engine::Resolver& resolver) override;
  // Creates the timer, starts the first countdown and watches for the end of the scene.
  void Initialize() override;

  void PushToStorage(AnalyticsData data);
  // Sends the entries not yet in flight now (the end-of-scene step).
  void Flush();

  const std::deque<AnalyticsData>& Queue() const { return analyticsDatas; }
  bool SendInFlight() const { return inFlight_ > 0; }

 private:
  void StartCountdown();
  void SendStorageData();
  void Send();

  std::deque<AnalyticsData> analyticsDatas;
  std::unique_ptr<IntegerTimerCounter> timer;
  PlayfabManager* playfabManager = nullptr;
  std::size_t inFlight_ = 0;  // entries at the front of the queue that the batch in flight holds
  bool sendWaiting_ = false;
  engine::Subscription sceneEnd_;
};

}  // namespace tickle
