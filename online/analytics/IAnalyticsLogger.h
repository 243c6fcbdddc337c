#pragma once
// Product analytics: the player's journey as named events. Every scene that reports such events
// gets the logger from its container as `IAnalyticsLogger`. All operations run synchronously in
// the caller's flow and return nothing; the logger never learns whether an event was delivered.
//
// `levelSignature` is the scene signature's text, "_" and the game mode's name, and for tickle
// games "_H" or "_E" ("E1Z2I3_Tickle_H").

#include <cstdint>
#include <string>

namespace tickle {

class IAnalyticsLogger {
 public:
  virtual ~IAnalyticsLogger() = default;
  virtual void LogGameStart() = 0;
  virtual void LogMainMenu() = 0;
  virtual void LogGirlScene(std::int32_t episodeNumber) = 0;
  virtual void LogLevelStart(const std::string& levelSignature) = 0;
  virtual void LogLevelComplete(const std::string& levelSignature, float timeSpent) = 0;
  virtual void LogFail(const std::string& levelSignature, float timeSpent) = 0;
  virtual void LogRestart(const std::string& levelSignature) = 0;
  virtual void LogSoftSpent(const std::string& type, const std::string& name, std::int32_t value) = 0;
  virtual void LogHardSpent(const std::string& type, const std::string& name, float value) = 0;
  virtual void LogRewardShown(const std::string& placement, const std::string& levelSignature) = 0;
  virtual void LogRewardShown(const std::string& placement) = 0;
  virtual void LogRewardStart(const std::string& placement, const std::string& levelSignature) = 0;
  virtual void LogButton(const std::string& buttonName) = 0;
};

// User properties; accepted and ignored.
class IAnalyticsPropertiesSetter {
 public:
  virtual ~IAnalyticsPropertiesSetter() = default;
  virtual void SetSessionCount(int count) = 0;
  virtual void SetCurrentSoft(int count) = 0;
  virtual void SetCurrentHard(int count) = 0;
  virtual void SetRegDay(const std::string& date) = 0;
  virtual void SetDaysInGame(const std::string& date) = 0;
};

// Per-device counters of counted events, kept in the preference store.
class IAnalyticsEventsStorage {
 public:
  virtual ~IAnalyticsEventsStorage() = default;
  virtual void AddGameSessionEvent() = 0;
  virtual void AddMenuStartedEvent() = 0;
  virtual void AddGirlSceneStartedEvent(int episodeNumber) = 0;
  virtual int GetGameSessionEventsCount() const = 0;
  virtual int GetMenuEventsCount() const = 0;
  virtual int GetGirlSceneEventsCount(int episodeNumber) const = 0;
};

}  // namespace tickle
