#pragma once
// The idle video that follows the episode's progress, and the reaction video of a bought item.
//
// The idle choice compares the progress p with the episode's thresholds from the top down (every
// comparison strict): p > third -> 4; p > second -> 3; p > first -> 2 (or 1 while the
// first-level flag is set and "FirstLevelCompleted" is not stored); else 1. No configuration for
// the episode -> -1 (logged).
//
// Neither service leaves the scene waiting: an idle number without a clip key, or a missing idle
// clip, completes the preparation with an error logged (the idle layer keeps what it had); a
// reaction clip that does not prepare within kGirlSceneClipPrepareMaxTime releases the wait circle
// and ends the reaction at once.

#include <functional>
#include <string>
#include <vector>

#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "girl_scene/videos/GirlSceneVideoPlayers.h"
#include "hub/progress/EpisodeProgressInfo.h"
#include "media/clips/VideoClipsExtractor.h"
#include "scene_switch/SceneLoading.h"

namespace tickle {

class CircleWaitController;

struct EpisodeIdleVideoProgressConfig {
  float episodeFirstProgressCheckpoint = 0;
  float episodeSecondProgressCheckpoint = 0;
  float episodeThirdProgressCheckpoint = 0;
  float episodeFourProgressCheckpoint = 0;  // not used by the choice
  bool isFirstLevelProgressCheckpoint = false;
};

// Index = episode number - 1.
struct EpisodesIdleVideoProgressConfigsModel {
  std::vector<EpisodeIdleVideoProgressConfig> episodeIdleVideoProgressConfigs;
};

class EpisodeIdleVideoDistributor : public IEpisodeIdleVideoDistributor, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(configs, episodeProgressInfo); }
  void Setup(EpisodesIdleVideoProgressConfigsModel* model, EpisodeProgressInfo* progress) {
    configs = model;
    episodeProgressInfo = progress;
  }
  // 1 to 4, or -1 when the episode has no configuration.
  int GetEpisodeIdleNumber(int episodeIndex) override;

 private:
  EpisodesIdleVideoProgressConfigsModel* configs = nullptr;
  EpisodeProgressInfo* episodeProgressInfo = nullptr;
};

class EpisodeIdleVideoService : public engine::Object,
                                public ILoadable,
                                public engine::IInjectable,
                                public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override;
  // Subscribes to "LevelsStarsInfoCalculated", which decides the idle number.
  void Initialize() override;
  // Fetches the remembered idle clip and prepares it on the idle layer; `OnPrepareCompleted` runs
  // once it is prepared, or at once (with an error logged) when there is no clip to prepare.
  void PrepareIdleVideo(std::function<void()> OnPrepareCompleted);
  // A preparation is due (the start flow asks for it shortly): until it has ended the service is
  // not loaded, so that the screen that shows the idle loop waits for its picture.
  void ExpectPreparation() {
    if (loadingProgress >= 1) loadingProgress = 0.5f;
  }
  int EpisodeIdleNumber() const { return episodeIdleNumber; }

  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "EpisodeIdleVideoProgress"; }

  // "FirstIdleVideo" .. "FourIdleVideo" for 1 to 4; "" otherwise.
  static std::string IdleVideoClipKey(int idleNumber);

 private:
  void OnLevelsStarsInfoCalculated(const SignalArgs&);
  void Complete(const std::function<void()>& done);
  // The picked idle clip `missing` is not there: the first of the others from `idleNumber` on
  // that is, or none (logged).
  void PrepareOtherIdleVideo(const std::string& missing, int idleNumber, std::function<void()> done);

  float loadingProgress = 0;
  int episodeIdleNumber = -1;
  GirlSceneVideoPlayer* girlSceneVideoPlayer = nullptr;
  VideoClipsExtractor* videoClipsExtractor = nullptr;
  EpisodeIdleVideoDistributor* distributor = nullptr;
  CustomSignal* levelsStarsInfoCalculated = nullptr;
  engine::Subscription subscription_;
};

class ItemsReactionsVideoShowRepository : public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(videoClipsExtractor); }
  // The item's reaction clip ("{Item}Item_Reaction"), or none.
  void GetVideoByTickleAction(TickleItem tickleItem,
                              VideoClipsExtractor::OnVideoClipExtracted OnVideClipExtracted);
  void ClearVideoByTickleAction(TickleItem tickleItem);

 private:
  VideoClipsExtractor* videoClipsExtractor = nullptr;
};

class ItemsReactionsVideoShowService : public engine::Object, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override;
  // Plays the item's reaction once on the overlap layer above the area video, then switches back to
  // the area the girl was shown in. `OnItemVideoEnd` runs once: after the reaction, or at once when
  // the item has no clip or its clip did not prepare in time.
  void ShowBuyVideo(TickleItem item, std::function<void()> OnItemVideoEnd);

 private:
  ItemsReactionsVideoShowRepository* repository = nullptr;
  GirlSceneVideoPlayer* girlSceneVideoPlayer = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  PreparationTimeOut preparation_;
};

}  // namespace tickle
