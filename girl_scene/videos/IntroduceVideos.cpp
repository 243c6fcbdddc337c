/*
 * Decides which intro video is due for the episode, win, checkpoint or story, and prepares, plays
 * and clears it through an overlap player. IntroduceVideosShowService makes the choice and
 * delegates to one service per kind, which gets its clip from a keyed repository. The choice is
 * not stored: preparing and playing each work it out again from the progress, the stored
 * preferences and the story flag. The expected order is Initialize on the story service, then
 * prepare, play and clear. Story and win record themselves as shown when playback ends, a
 * checkpoint when it is cleared.
 */
#include "girl_scene/videos/IntroduceVideos.h"

#include <utility>

#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "engine/storage/PlayerPrefs.h"
#include "hub/progress/EpisodeProgressInfo.h"
#include "media/clips/VideoClipKeys.h"

namespace tickle {

namespace {

constexpr Log kLog{"IntroduceVideosShowService"};
// The story, checkpoint and win videos all pass this value to ShowVideo, so a change here affects
// all three.
constexpr float kIntroPlaybackPercentMax = 0.94f;
using Keys = VideoClipKeys::GirlScene;

// Presence alone counts as shown; the 1 written by Store is never read back here.
bool Stored(std::string_view keyTemplate) {
  return engine::PlayerPrefs::HasKey(EpisodePrefsKey(keyTemplate));
}
void Store(std::string_view keyTemplate) { engine::PlayerPrefs::SetInt(EpisodePrefsKey(keyTemplate), 1); }

// Prepares `clip` on the overlap layer within the scene's time limit.
void PrepareClip(GirlSceneOverlapVideoPlayer* player, std::shared_ptr<engine::VideoClip> clip,
                 OnPrepareResult done) {
  // A missing player is reported as a time-out, so callers waiting for a result still go on. A
  // null clip is not filtered here but passed to the player.
  if (!player) {
    if (done) done(OverlapVideoPrepareResult::TimeOut);
    return;
  }
  player->PrepareVideoClip(std::move(clip), std::move(done), kGirlSceneClipPrepareMaxTime);
}

}  // namespace

std::string EpisodePrefsKey(std::string_view keyTemplate) {
  std::string key(keyTemplate);
  // Replaces the first placeholder, whose length is 3: for episode 3,
  // "Episode{0}FirstCheckpointVideoShown" becomes "Episode3FirstCheckpointVideoShown". A template
  // without a placeholder is returned unchanged and would be shared by all episodes.
  auto at = key.find("{0}");
  if (at != std::string::npos) key.replace(at, 3, std::to_string(SceneSignature::EpisodeNumber()));
  return key;
}

// ---- distributors ----

float CheckpointVideosDistributor::Progress() const {
  return episodeProgressInfo ? episodeProgressInfo->EpisodeProgress() : 0.f;
}

int CheckpointVideosDistributor::GetCheckpointNumber() {
  float p = Progress();
  // Has to come before the test for 80, or a finished episode would count as the second
  // checkpoint. Both lower bounds are exclusive: 50 gives 0, 80 gives 1 and 80.5 gives 2.
  if (p >= 100) return 0;
  if (p > 80) return 2;
  if (p > 50) return 1;
  return 0;
}

bool WinEpisodeVideoDistributor::IsReachedEpisodeEnd() {
  // Without progress info the episode counts as unfinished, so no win video is offered.
  return episodeProgressInfo && episodeProgressInfo->EpisodeProgress() >= 100;
}

// ---- repositories ----

void KeyedClipRepository::Get(const std::string& key, VideoClipsExtractor::OnVideoClipExtracted onExtracted) {
  // Answers with a null clip at once, so the preparation that asked still reaches its end.
  if (!videoClipsExtractor) {
    if (onExtracted) onExtracted(nullptr);
    return;
  }
  videoClipsExtractor->ExtractVideoClip(key, std::move(onExtracted));
}

void KeyedClipRepository::Clear(const std::string& key) {
  if (videoClipsExtractor) videoClipsExtractor->ClearVideoClip(key);
}

void StoryVideoShowRepository::GetStoryVideoClip(VideoClipsExtractor::OnVideoClipExtracted cb) {
  Get(std::string(Keys::StoryVideoClipName), std::move(cb));
}
void StoryVideoShowRepository::ClearStoryVideoClip() { Clear(std::string(Keys::StoryVideoClipName)); }

void CheckpointVideoShowRepository::GetCheckpointVideoClip(int number,
                                                           VideoClipsExtractor::OnVideoClipExtracted cb) {
  Get(Keys::GenerateCheckpointVideoClipKey(number), std::move(cb));
}
void CheckpointVideoShowRepository::ClearCheckpointVideoClip(int number) {
  Clear(Keys::GenerateCheckpointVideoClipKey(number));
}

void WinEpisodeVideoShowRepository::Inject(const engine::Resolver& r) {
  // The override hides the base version, so it has to be called here; otherwise the extractor
  // would stay null and Get would answer each request with no clip.
  KeyedClipRepository::Inject(r);
  r.Required(distributor);
}
void WinEpisodeVideoShowRepository::GetEpisodeWinVideoClip(VideoClipsExtractor::OnVideoClipExtracted cb) {
  // The end of the episode is checked here as well as in ShouldShowWinEpisodeVideo, so a direct
  // request before 100 gets a null clip.
  if (!distributor || !distributor->IsReachedEpisodeEnd()) {
    if (cb) cb(nullptr);
    return;
  }
  Get(std::string(Keys::WinEpisodeVideoClipKey), std::move(cb));
}
void WinEpisodeVideoShowRepository::ClearEpisodeWinVideoClip() {
  Clear(std::string(Keys::WinEpisodeVideoClipKey));
}

// ---- story ----

void StoryVideoShowService::Initialize() { isStoryVideoShowEnabled = !Stored(IntroPrefsKeys::StoryShown); }

void StoryVideoShowService::PrepareVideo(OnPrepareResult onVideoShowEnd) {
  // Without a repository the null clip still goes through PrepareClip, so the callback gets its
  // result by the usual route.
  if (!repository) return PrepareClip(overlapVideoPlayer, nullptr, std::move(onVideoShowEnd));
  repository->GetStoryVideoClip(
      Bind(this, [this, done = std::move(onVideoShowEnd)](std::shared_ptr<engine::VideoClip> clip) {
        PrepareClip(overlapVideoPlayer, std::move(clip), done);
      }));
}

void StoryVideoShowService::PlayStoryVideo(std::function<void()> onShowEnd) {
  if (!isStoryVideoShowEnabled || !overlapVideoPlayer) {
    if (onShowEnd) onShowEnd();
    return;
  }
  // The handler uses no member, so it is passed without Bind. The key is stored first, so `end`
  // already finds the story recorded.
  overlapVideoPlayer->ShowVideo(
      [end = std::move(onShowEnd)] {
        Store(IntroPrefsKeys::StoryShown);
        if (end) end();
      },
      true, kIntroPlaybackPercentMax, false, true);
}

void StoryVideoShowService::ClearStoryVideo() {
  // Playback is stopped before the clip is released, so the player is not left showing a clip that
  // is being cleared.
  if (overlapVideoPlayer) overlapVideoPlayer->StopVideo();
  if (repository) repository->ClearStoryVideoClip();
}

float StoryVideoShowService::GetLoadProgress() {
  // A story that is not due reports 1, so it does not hold up loading.
  return isStoryVideoShowEnabled && overlapVideoPlayer ? overlapVideoPlayer->GetLoadProgress() : 1.f;
}

// ---- checkpoints ----

bool CheckpointVideoShowService::ShouldShowFirstCheckpointVideo() const {
  return distributor && distributor->GetCheckpointNumber() == 1 &&
         !Stored(IntroPrefsKeys::FirstCheckpointShown);
}
bool CheckpointVideoShowService::ShouldShowSecondCheckpointVideo() const {
  return distributor && distributor->GetCheckpointNumber() == 2 &&
         !Stored(IntroPrefsKeys::SecondCheckpointShown);
}
bool CheckpointVideoShowService::ShouldShowSomeCheckpointVideo() const { return DueCheckpoint() != 0; }

// GetCheckpointNumber gives one number at a time, so the two tests never both hold. Going from 50
// to 85 without a visit between skips the first checkpoint for good, and at 85 with the second one
// stored the result is 0, not 1.
int CheckpointVideoShowService::DueCheckpoint() const {
  if (ShouldShowSecondCheckpointVideo()) return 2;
  if (ShouldShowFirstCheckpointVideo()) return 1;
  return 0;
}

// Meant to be called while a checkpoint is due, as PrepareIntroduceVideo does; otherwise the clip
// key is generated for number 0.
void CheckpointVideoShowService::PrepareCheckpointVideo(OnPrepareResult onVideoPrepared) {
  if (!repository) return PrepareClip(overlapVideoPlayer, nullptr, std::move(onVideoPrepared));
  repository->GetCheckpointVideoClip(
      DueCheckpoint(),
      Bind(this, [this, done = std::move(onVideoPrepared)](std::shared_ptr<engine::VideoClip> clip) {
        PrepareClip(overlapVideoPlayer, std::move(clip), done);
      }));
}

void CheckpointVideoShowService::PlayCheckpointVideo(std::function<void()> onShowEnd) {
  if (!overlapVideoPlayer) {
    if (onShowEnd) onShowEnd();
    return;
  }
  // Nothing is stored at the end of playback, unlike for the story and the win, so the checkpoint
  // stays due until ClearCheckpointVideo.
  overlapVideoPlayer->ShowVideo(std::move(onShowEnd), true, kIntroPlaybackPercentMax, false, true);
}

void CheckpointVideoShowService::ClearCheckpointVideo() {
  // Read before Store, which makes the checkpoint no longer due; the clip and the preference key
  // have to belong to the same number.
  int due = DueCheckpoint();
  if (overlapVideoPlayer) overlapVideoPlayer->StopVideo();
  if (repository) repository->ClearCheckpointVideoClip(due);
  // Call this only while a checkpoint is due: any number other than 1 selects the second key. The
  // checkpoint is recorded whether or not its video was played.
  Store(due == 1 ? IntroPrefsKeys::FirstCheckpointShown : IntroPrefsKeys::SecondCheckpointShown);
}

float CheckpointVideoShowService::GetLoadProgress() {
  return ShouldShowSomeCheckpointVideo() && overlapVideoPlayer ? overlapVideoPlayer->GetLoadProgress() : 1.f;
}

// ---- win ----

void WinEpisodeVideoShowService::Inject(const engine::Resolver& r) {
  r.Required(overlapVideoPlayer, repository, distributor);
  r.Optional(finishEpisodeWindow);
}

bool WinEpisodeVideoShowService::ShouldShowWinEpisodeVideo() const {
  return distributor && distributor->IsReachedEpisodeEnd() && !Stored(IntroPrefsKeys::WinShown);
}

void WinEpisodeVideoShowService::PrepareVideo(std::function<void()> onVideoPrepared) {
  // Drops the result, so a time-out and a successful preparation look the same to the caller. It
  // is copied into the clip callback, which may run later.
  auto done = [onVideoPrepared = std::move(onVideoPrepared)](OverlapVideoPrepareResult) {
    if (onVideoPrepared) onVideoPrepared();
  };
  if (!repository) return PrepareClip(overlapVideoPlayer, nullptr, done);
  repository->GetEpisodeWinVideoClip(Bind(this, [this, done](std::shared_ptr<engine::VideoClip> clip) {
    PrepareClip(overlapVideoPlayer, std::move(clip), done);
  }));
}

void WinEpisodeVideoShowService::PlayWinEpisodeVideo(std::function<void()> onShowEnd) {
  // Without a player the caller just continues: the key is not stored and the window does not
  // open, so the win video remains due.
  if (!overlapVideoPlayer) {
    if (onShowEnd) onShowEnd();
    return;
  }
  // Bound to this object because the handler reads finishEpisodeWindow. That window is optional,
  // and the key is stored and `end` runs without it too.
  overlapVideoPlayer->ShowVideo(Bind(this,
                                     [this, end = std::move(onShowEnd)] {
                                       Store(IntroPrefsKeys::WinShown);
                                       if (finishEpisodeWindow) finishEpisodeWindow->ShowWindow();
                                       if (end) end();
                                     }),
                                true, kIntroPlaybackPercentMax, false, true);
}

void WinEpisodeVideoShowService::ClearWinEpisodeVideo() {
  if (overlapVideoPlayer) overlapVideoPlayer->StopVideo();
  if (repository) repository->ClearEpisodeWinVideoClip();
}

// ---- the intro ----

IntroduceVideo IntroduceVideosShowService::ChooseIntroduceVideo() const {
  // Each kind is returned only after its service proved non-null, so the switches below use the
  // pointers without testing them. At 85 with nothing stored the result is Checkpoint; at 100 with
  // the win stored it is Story if that flag is set, else None.
  if (winEpisodeVideoShowService && winEpisodeVideoShowService->ShouldShowWinEpisodeVideo())
    return IntroduceVideo::Win;
  if (checkpointVideoShowService && checkpointVideoShowService->ShouldShowSomeCheckpointVideo())
    return IntroduceVideo::Checkpoint;
  if (storyVideoShowService && storyVideoShowService->ShouldShowStoryEpisodeVideo())
    return IntroduceVideo::Story;
  return IntroduceVideo::None;
}

void IntroduceVideosShowService::PrepareIntroduceVideo(std::function<void()> onVideoPreapred) {
  // Shared by every branch, so loadingProgress reaches 1 even when no intro is due. It starts at 0
  // and is not lowered again here.
  auto prepared = Bind(this, [this, done = std::move(onVideoPreapred)] {
    loadingProgress = 1;
    if (done) done();
  });
  // Adapts the callback for the checkpoint and story services, which report a result; the win
  // service takes one without arguments.
  auto onResult = [prepared](OverlapVideoPrepareResult) { prepared(); };
  IntroduceVideo due = ChooseIntroduceVideo();
  kLog.Message("PrepareIntroduceVideo {0}", static_cast<int>(due));
  switch (due) {
    case IntroduceVideo::Win:
      return winEpisodeVideoShowService->PrepareVideo(prepared);
    case IntroduceVideo::Checkpoint:
      return checkpointVideoShowService->PrepareCheckpointVideo(onResult);
    case IntroduceVideo::Story:
      return storyVideoShowService->PrepareVideo(onResult);
    case IntroduceVideo::None:
      return prepared();
  }
}

void IntroduceVideosShowService::PlayIntroduceVideo(std::function<void()> onVideoShown) {
  auto shown = Bind(this, [this, done = std::move(onVideoShown)] {
    loadingProgress = 1;
    if (done) done();
  });
  // Chosen again instead of remembered, so progress and stored keys must not change between
  // preparing and playing, or the video played may not be the one prepared.
  switch (ChooseIntroduceVideo()) {
    case IntroduceVideo::Win:
      return winEpisodeVideoShowService->PlayWinEpisodeVideo(shown);
    case IntroduceVideo::Checkpoint:
      return checkpointVideoShowService->PlayCheckpointVideo(shown);
    case IntroduceVideo::Story:
      return storyVideoShowService->PlayStoryVideo(shown);
    case IntroduceVideo::None:
      return shown();
  }
}

void IntroduceVideosShowService::ClearAllIntroduceVideos() {
  if (winEpisodeVideoShowService) winEpisodeVideoShowService->ClearWinEpisodeVideo();
  if (storyVideoShowService) storyVideoShowService->ClearStoryVideo();
  // Guarded, unlike the other two, because clearing a checkpoint also writes a preference; without
  // the test the second checkpoint would be marked as shown when none was due.
  if (checkpointVideoShowService && checkpointVideoShowService->ShouldShowSomeCheckpointVideo())
    checkpointVideoShowService->ClearCheckpointVideo();
}

}  // namespace tickle
