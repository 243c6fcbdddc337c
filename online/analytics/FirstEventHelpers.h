#pragma once
// Once-only markers kept in the preference store (the integer 1 under a key; only presence
// counts), so that an event can be told apart from its repeats across runs.

#include <string>
#include <string_view>

namespace tickle {

class FirstEventTriggerHelper {
 public:
  // Whether the key exists.
  bool IsFirstTrigger(std::string_view prefsKey) const;
  void SetEventTriggered(std::string_view prefsKey);
};

// "EpisodeFirstSelect_" + episode number.
class FirstEpisodeSelectHelper {
 public:
  explicit FirstEpisodeSelectHelper(FirstEventTriggerHelper* eventTriggerHelper = nullptr)
      : firstEventTriggerHelper(eventTriggerHelper) {}
  bool IsEpisodeFirstSelect(int episodeNumber) const;
  void SetEpisodeFirstSelect(int episodeNumber);
  static std::string GetEpisodePrefsKey(int episodeNumber);

 private:
  FirstEventTriggerHelper* firstEventTriggerHelper;  // kept, not used
};

// "FirstMediaPurchased".
class FirstMediaPurchaseHelper {
 public:
  static constexpr std::string_view kPrefsKey = "FirstMediaPurchased";
  explicit FirstMediaPurchaseHelper(FirstEventTriggerHelper* eventTriggerHelper = nullptr)
      : firstEventTriggerHelper(eventTriggerHelper) {}
  bool IsFirstPurchase() const;
  void SetFirstPurchase();

 private:
  FirstEventTriggerHelper* firstEventTriggerHelper;  // kept, not used
};

}  // namespace tickle
