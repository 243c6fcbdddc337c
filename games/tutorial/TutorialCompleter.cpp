/*
 * Records a finished tutorial twice, in the attribution log and in the player preferences, and
 * answers later questions about it from the preferences alone.
 */
#include "games/tutorial/TutorialCompleter.h"

#include "engine/storage/PlayerPrefs.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"

namespace tickle {

void TutorialCompletionRecorder::ExploreTutorialComplete() {
  AppsFlyerAnalyticsEventLogger().LogTutorialComplete(GameMode::Explore);
  engine::PlayerPrefs::SetInt(ExploreTutorialKey, 1);
}

void TutorialCompletionRecorder::TickleTutorialComplete() {
  AppsFlyerAnalyticsEventLogger().LogTutorialComplete(GameMode::Tickle);
  engine::PlayerPrefs::SetInt(TickleTutorialKey, 1);
}

bool TutorialCompletionRecorder::IsTickleTutorialCompleted() {
  // Only the key's presence counts, so a stored 0 would still read as completed.
  return engine::PlayerPrefs::HasKey(TickleTutorialKey);
}

bool TutorialCompletionRecorder::IsExploreTutorialCompleted() {
  return engine::PlayerPrefs::HasKey(ExploreTutorialKey);
}

}  // namespace tickle
