/*
 * Chooses one of four idle clips from the episode's progress and readies it on the player, and
 * plays a single reaction clip for a bought item. The progress signal has to arrive first: it
 * stores the idle number that PrepareIdleVideo later turns into a clip key. Both flows are
 * callback chains that fetch a clip, hand it to the player and then run the caller's continuation,
 * which the failure branches run as well. loadingProgress drops to 0.5 when an idle preparation
 * starts and returns to 1 when it completes.
 */
#include "girl_scene/videos/IdleAndReactionVideos.h"

#include <utility>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "engine/storage/PlayerPrefs.h"
#include "hub/progress/EpisodeProgressInfo.h"
#include "media/clips/VideoClipKeys.h"
#include "ui/overlap/CircleWaitController.h"

namespace tickle {

namespace {

// Used for a bad episode index alone; the choices made by GetEpisodeIdleNumber are logged under
// kIdleLog, next to the clip loading they lead to.
constexpr Log kDistributorLog{"EpisodeIdleVideoDistributor"};
constexpr Log kIdleLog{"EpisodeIdleVideoProgress"};
constexpr Log kReactionLog{"ItemsReactionsVideoShowService"};
using Keys = VideoClipKeys::GirlScene;
constexpr const char* kFirstLevelCompleted = "FirstLevelCompleted";

}  // namespace

int EpisodeIdleVideoDistributor::GetEpisodeIdleNumber(int episodeIndex) {
  // A missing model counts as zero episodes, so even index 0 takes the -1 path and configs is not
  // dereferenced further down.
  std::size_t count = configs ? configs->episodeIdleVideoProgressConfigs.size() : 0;
  if (episodeIndex < 0 || static_cast<std::size_t>(episodeIndex) >= count) {
    kDistributorLog.Error(
        "GetEpisodeIdleNumber failed, cuz 'episodeNumber' {0} is larger then "
        "'episodesIdleVideoProgressConfigs.episodeIdleVideoProgressConfigs.Length' {1}",
        episodeIndex, count);
    return -1;
  }
  const auto& c = configs->episodeIdleVideoProgressConfigs[static_cast<std::size_t>(episodeIndex)];
  // Without progress info p is 0, which exceeds no checkpoint of 0 or more and so ends at idle 1.
  float p = episodeProgressInfo ? episodeProgressInfo->EpisodeProgress() : 0.f;
  // The highest checkpoint is tested first because a large p exceeds the lower ones too. With
  // checkpoints 30, 60 and 90, p = 95 gives 4, p = 90 gives 3 and p = 60 gives 2.
  if (p > c.episodeThirdProgressCheckpoint) {
    kIdleLog.Message("PrepareIdleVideoByProgress is {0}, video number index 4", p);
    return 4;
  }
  if (p > c.episodeSecondProgressCheckpoint) {
    kIdleLog.Message("PrepareIdleVideoByProgress is {0}, video number index 3", p);
    return 3;
  }
  if (p > c.episodeFirstProgressCheckpoint) {
    // The flag matters in this band alone: with the same checkpoints, p = 70 gives 3 whether or
    // not the key is stored. The key's presence decides, its value is not read.
    if (c.isFirstLevelProgressCheckpoint) {
      bool completed = engine::PlayerPrefs::HasKey(kFirstLevelCompleted);
      kIdleLog.Message("PrepareIdleVideoByProgress isFirstLevelProgressCheckpoint, video idle number {0}",
                       completed ? 2 : 1);
      return completed ? 2 : 1;
    }
    kIdleLog.Message("PrepareIdleVideoByProgress is {0}, video idle number 2", p);
    return 2;
  }
  // A negative or NaN p gets here when the checkpoints are not negative. It is logged as an error
  // but still yields 1, so a bad progress value does not take the idle clip away.
  if (p >= 0)
    kIdleLog.Message("PrepareIdleVideoByProgress is {0}, video idle number 1", p);
  else
    kIdleLog.Error("PrepareIdleVideoByProgress failed, cuz 'episodeProgress' {0} is wrong!", p);
  return 1;
}

// ---- idle service ----

void EpisodeIdleVideoService::Inject(const engine::Resolver& r) {
  r.Required(girlSceneVideoPlayer, videoClipsExtractor, distributor);
  levelsStarsInfoCalculated =
      r.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::EpisodeProgressInfoReceived);
}

void EpisodeIdleVideoService::Initialize() {
  if (levelsStarsInfoCalculated)
    subscription_ = levelsStarsInfoCalculated->Subscribe(
        CustomDelegate::Of(this, &EpisodeIdleVideoService::OnLevelsStarsInfoCalculated));
}

void EpisodeIdleVideoService::OnLevelsStarsInfoCalculated(const SignalArgs&) {
  // Episode numbers start at 1 and the configurations at 0, so episode 1 reads index 0. The result
  // is kept for PrepareIdleVideo; until the signal comes it is the initial -1, which has no clip
  // key.
  episodeIdleNumber =
      distributor ? distributor->GetEpisodeIdleNumber(SceneSignature::EpisodeNumber() - 1) : -1;
  loadingProgress = 1;
}

std::string EpisodeIdleVideoService::IdleVideoClipKey(int idleNumber) {
  switch (idleNumber) {
    case 1:
      return std::string(Keys::FirstIdleVideoClipKey);
    case 2:
      return std::string(Keys::SecondIdleVideoClipKey);
    case 3:
      return std::string(Keys::ThirdIdleVideoClipKey);
    case 4:
      return std::string(Keys::FourIdleVideoClipKey);
    default:
      // Both uses of -1, no signal yet and no configuration, end here; PrepareIdleVideo treats the
      // empty key as nothing to load.
      return {};
  }
}

void EpisodeIdleVideoService::Complete(const std::function<void()>& done) {
  // Set before the callback, so that code run by `done` already sees this service as loaded.
  loadingProgress = 1;
  if (done) done();
}

// Each path ends in Complete, directly or through the player's callback; a path that skipped it
// would leave the progress at 0.5 and the caller waiting.
void EpisodeIdleVideoService::PrepareIdleVideo(std::function<void()> OnPrepareCompleted) {
  loadingProgress = 0.5f;
  std::string key = IdleVideoClipKey(episodeIdleNumber);
  if (key.empty()) {
    kIdleLog.Error("LoadIdleVideo failed, cuz 'partIndex' {0} is wrong!", episodeIdleNumber);
    return Complete(OnPrepareCompleted);
  }
  if (kIdleLog.Missing("LoadIdleVideo", {{"videoClipsExtractor", videoClipsExtractor},
                                         {"girlSceneVideoPlayer", girlSceneVideoPlayer}}))
    return Complete(OnPrepareCompleted);
  // The key is captured by value because the callback may run after this method has returned.
  // `done` is copied onward from here, since either the fallback or the player's callback will
  // need it.
  videoClipsExtractor->ExtractVideoClip(
      key,
      Bind(this, [this, key, done = std::move(OnPrepareCompleted)](std::shared_ptr<engine::VideoClip> clip) {
        kIdleLog.Message("LoadIdleVideo clipName: {0}, status: {1}", key, clip ? "True" : "False");
        // The search starts at 1, not after the picked number, so that lower idle numbers are
        // candidates too.
        if (!clip) return PrepareOtherIdleVideo(key, 1, done);
        girlSceneVideoPlayer->PrepareIdleVideo(std::move(clip), Bind(this, [this, done] { Complete(done); }));
      }));
}

void EpisodeIdleVideoService::PrepareOtherIdleVideo(const std::string& missing, int idleNumber,
                                                    std::function<void()> done) {
  // The episode's packages may hold another idle clip than the one its progress picks (only the
  // picked one's package comes with a partial download): an idle loop beats a layer without one.
  std::string key;
  // The increment also runs after a hit, so idleNumber already names the next candidate when the
  // callback retries. If clip 2 is missing, the calls try 1, then 3, then 4, and the next one
  // starts at 5, finds no key and gives up.
  for (; idleNumber <= 4 && key.empty(); ++idleNumber)
    if (IdleVideoClipKey(idleNumber) != missing) key = IdleVideoClipKey(idleNumber);
  if (key.empty()) {
    kIdleLog.Error("LoadIdleVideo failed, cuz the clip of {0} is missing; the idle layer keeps its clip",
                   missing);
    return Complete(done);
  }
  // `missing` is a reference parameter, but the capture copies the string, so the callback does
  // not depend on the caller's key still existing. episodeIdleNumber keeps the picked number even
  // when another clip is used.
  videoClipsExtractor->ExtractVideoClip(
      key, Bind(this, [this, missing, key, idleNumber, done](std::shared_ptr<engine::VideoClip> clip) {
        if (!clip) return PrepareOtherIdleVideo(missing, idleNumber, done);
        kIdleLog.Warning("LoadIdleVideo takes {0}, cuz the clip of {1} is missing", key, missing);
        girlSceneVideoPlayer->PrepareIdleVideo(std::move(clip), Bind(this, [this, done] { Complete(done); }));
      }));
}

// ---- reactions ----

void ItemsReactionsVideoShowRepository::GetVideoByTickleAction(TickleItem tickleItem,
                                                               VideoClipsExtractor::OnVideoClipExtracted cb) {
  std::string key = Keys::GenerateItemReactionVideoClipKey(tickleItem);
  // The callback gets a null clip instead of being dropped, because ShowBuyVideo ends its reaction
  // from inside it.
  if (key.empty() || !videoClipsExtractor) {
    kReactionLog.Warning("GetVideoByTickleAction failed, cuz TickleItem {0} 'videoClipKey' is null!",
                         ToString(tickleItem));
    if (cb) cb(nullptr);
    return;
  }
  videoClipsExtractor->ExtractVideoClip(key, std::move(cb));
}

// The key is generated from the item again, so callers need to remember just the item to release
// what GetVideoByTickleAction fetched.
void ItemsReactionsVideoShowRepository::ClearVideoByTickleAction(TickleItem tickleItem) {
  if (videoClipsExtractor)
    videoClipsExtractor->ClearVideoClip(Keys::GenerateItemReactionVideoClipKey(tickleItem));
}

void ItemsReactionsVideoShowService::Inject(const engine::Resolver& r) {
  r.Required(repository, girlSceneVideoPlayer);
  // Optional, hence the null tests around the wait circle, while the two required pointers are
  // tested once at the start of ShowBuyVideo.
  r.Optional(circleWaitController);
}

void ItemsReactionsVideoShowService::ShowBuyVideo(TickleItem item, std::function<void()> OnItemVideoEnd) {
  if (!repository || !girlSceneVideoPlayer) {
    if (OnItemVideoEnd) OnItemVideoEnd();
    return;
  }
  // Read before the fetch and carried through the callbacks, so the scene returns to the area
  // current at the time of the call, even if the player's last area changes meanwhile.
  GirlAreaName area = girlSceneVideoPlayer->LastGirlArea();
  repository->GetVideoByTickleAction(
      item, Bind(this, [this, item, area,
                        end = std::move(OnItemVideoEnd)](std::shared_ptr<engine::VideoClip> clip) {
        if (!clip) {
          if (end) end();
          return;
        }
        // The circle starts after the null test, so an item without a clip never shows it. From
        // here the result handler has to stop it, whatever the result is.
        if (circleWaitController)
          circleWaitController->StartWaiting("ItemsBuyVideoShowService::ShowBuyVideo");
        // Start wraps the result handler and returns the callback for the player, so it has to run
        // before PrepareOverlapVideo. The last argument makes the player drop the overlap clip it
        // was preparing.
        auto prepared = preparation_.Start(
            *this, kGirlSceneClipPrepareMaxTime,
            Bind(this,
                 [this, item, area, end](OverlapVideoPrepareResult result) {
                   if (circleWaitController)
                     circleWaitController->StopWaiting(
                         "ItemsBuyVideoShowService::ShowBuyVideo::PrepareOverlapVideo::Handler");
                   // Nothing was played in this case, so the clip is released and the caller
                   // continues without the area video being started again.
                   if (result == OverlapVideoPrepareResult::TimeOut) {
                     kReactionLog.Warning(
                         "ShowBuyVideo {0}: the reaction clip did not prepare in time; skipped",
                         ToString(item));
                     repository->ClearVideoByTickleAction(item);
                     if (end) end();
                     return;
                   }
                   girlSceneVideoPlayer->PlayOverlapVideo(0.1f,
                                                          Bind(this,
                                                               [this, item, area, end] {
                                                                 // The clip is released once playback has ended, not
                                                                 // when it starts. The caller's continuation runs
                                                                 // before the area video is requested.
                                                                 repository->ClearVideoByTickleAction(item);
                                                                 if (end) end();
                                                                 girlSceneVideoPlayer->PlayGirlAreaVideo(
                                                                     area, 0.1f, nullptr);
                                                               }),
                                                          0.95f, false);
                 }),
            Bind(this, [this] { girlSceneVideoPlayer->DropOverlapVideoPreparing(); }));
        girlSceneVideoPlayer->PrepareOverlapVideo(std::move(clip), std::move(prepared));
      }));
}

}  // namespace tickle
