/*
 * Records that something has happened by writing a key to `PlayerPrefs`, and answers queries by
 * testing whether that key exists.
 */
#include "online/analytics/FirstEventHelpers.h"

#include "engine/storage/PlayerPrefs.h"

namespace tickle {

// True means the key was stored before, so it is false until `SetEventTriggered` runs.
bool FirstEventTriggerHelper::IsFirstTrigger(std::string_view prefsKey) const {
  return engine::PlayerPrefs::HasKey(prefsKey);
}

void FirstEventTriggerHelper::SetEventTriggered(std::string_view prefsKey) {
  engine::PlayerPrefs::SetInt(prefsKey, 1);
}

// Reading and marking share this key, so changing its format would orphan existing marks. Episode
// 3 uses "EpisodeFirstSelect_3".
std::string FirstEpisodeSelectHelper::GetEpisodePrefsKey(int episodeNumber) {
  return "EpisodeFirstSelect_" + std::to_string(episodeNumber);
}

bool FirstEpisodeSelectHelper::IsEpisodeFirstSelect(int episodeNumber) const {
  return engine::PlayerPrefs::HasKey(GetEpisodePrefsKey(episodeNumber));
}

void FirstEpisodeSelectHelper::SetEpisodeFirstSelect(int episodeNumber) {
  engine::PlayerPrefs::SetInt(GetEpisodePrefsKey(episodeNumber), 1);
}

// Likewise true only after a purchase has been marked.
bool FirstMediaPurchaseHelper::IsFirstPurchase() const { return engine::PlayerPrefs::HasKey(kPrefsKey); }

void FirstMediaPurchaseHelper::SetFirstPurchase() { engine::PlayerPrefs::SetInt(kPrefsKey, 1); }

}  // namespace tickle
