/*
 * Keeps event counters in PlayerPrefs, where the Add methods raise a key and the getters read the
 * same one. The keys are the event names that AmplitudeAnalyticsLogger sends, so renaming an event
 * also restarts its count from 0.
 */
#include "online/analytics/AmplitudeEventsStorage.h"

#include <string>

#include "core/definitions/CommonDefinitions.h"
#include "engine/storage/PlayerPrefs.h"

namespace tickle {

namespace {

using Names = CommonDefinitions::Analytics::Amplitude;

// Raising and reading both build the key here; if they differed, the count read would stay 0.
std::string EpisodeKey(int episodeNumber) {
  return std::string(Names::EPISODE_START) + std::to_string(episodeNumber);
}

// An absent key reads as 0, so the first raise stores 1.
void Raise(std::string_view key) {
  engine::PlayerPrefs::SetInt(key, engine::PlayerPrefs::GetInt(key, 0) + 1);
}

}  // namespace

void AmplitudeEventsStorage::AddGameSessionEvent() { Raise(Names::GAME_START); }
void AmplitudeEventsStorage::AddMenuStartedEvent() { Raise(Names::MAIN_MENU); }
void AmplitudeEventsStorage::AddGirlSceneStartedEvent(int episodeNumber) { Raise(EpisodeKey(episodeNumber)); }
int AmplitudeEventsStorage::GetGameSessionEventsCount() const {
  return engine::PlayerPrefs::GetInt(Names::GAME_START, 0);
}
int AmplitudeEventsStorage::GetMenuEventsCount() const {
  return engine::PlayerPrefs::GetInt(Names::MAIN_MENU, 0);
}
int AmplitudeEventsStorage::GetGirlSceneEventsCount(int episodeNumber) const {
  return engine::PlayerPrefs::GetInt(EpisodeKey(episodeNumber), 0);
}

}  // namespace tickle
