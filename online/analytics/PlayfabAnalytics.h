#pragma once
// Turns a game-design event into one queued `AnalyticsData` of the storage.

#include <string>
#include <vector>

#include "core/retry/CustomPair.h"
#include "engine/di/Container.h"
#include "online/analytics/PlayfabAnalyticsStorage.h"

namespace tickle {

class PlayfabAnalytics : public engine::IInjectable {
 public:
  using Pair = CustomPair<std::string, std::string>;

  PlayfabAnalytics() = default;
  // `storage` stays the caller's.
  explicit PlayfabAnalytics(PlayfabAnalyticsStorage* storage) : storage(storage) {}
  void Inject(const engine::Resolver& resolver) override {
    storage = resolver.Resolve<PlayfabAnalyticsStorage>();
  }

  // With one pair of two empty texts.
  void LogEvent(const std::string& eventName);
  void LogEvent(const std::string& eventName, const Pair& pair);
  void LogEvent(const std::string& eventName, const std::vector<Pair>& pairs);

 private:
  PlayfabAnalyticsStorage* storage = nullptr;
};

}  // namespace tickle
