#pragma once
// The counters of counted product events as integers in the preference store: "game_start",
// "main_menu" and "episode_start" + episode number ("episode_start2"); absent entries read 0.
// They persist across runs and are never reset.

#include "online/analytics/IAnalyticsLogger.h"

namespace tickle {

class AmplitudeEventsStorage : public IAnalyticsEventsStorage {
 public:
  void AddGameSessionEvent() override;
  void AddMenuStartedEvent() override;
  void AddGirlSceneStartedEvent(int episodeNumber) override;
  int GetGameSessionEventsCount() const override;
  int GetMenuEventsCount() const override;
  int GetGirlSceneEventsCount(int episodeNumber) const override;
};

}  // namespace tickle
