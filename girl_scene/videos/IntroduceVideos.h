#pragma once
// The intro of the girl scene: at most one full-screen video before the player sees the girl, the
// win video once the episode is complete, else a checkpoint video past 50 % or 80 %, else the story
// video; each once per episode on this device (stored preferences, {0} the episode):
//   "DontShowEpisode{0}StoryVideoTemplate"    stored at the story's end or skip
//   "Episode{0}FirstCheckpointVideoShown"     stored when the intros are cleared
//   "Episode{0}SecondCheckpointVideoShown"    likewise
//   "DontShowEpisode{0}WinVideo"              stored at the win video's end or skip
// Every preparation is bounded by kGirlSceneClipPrepareMaxTime; a missing clip or a time-out counts
// as prepared, and the play step still runs (the player can skip).

#include <functional>
#include <memory>
#include <string>

#include "core/loadable/ILoadable.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "girl_scene/videos/GirlSceneVideoPlayers.h"
#include "hub/progress/EpisodeProgressInfo.h"
#include "media/clips/VideoClipsExtractor.h"
#include "scene_switch/SceneLoading.h"

namespace tickle {

// The window that opens at the end of the win video (built with the finish-episode window).
class IFinishEpisodeWindow {
 public:
  virtual ~IFinishEpisodeWindow() = default;
  virtual void ShowWindow() = 0;
};

// The preference key of a template with {0} = SceneSignature's episode.
std::string EpisodePrefsKey(std::string_view keyTemplate);

struct IntroPrefsKeys {
  static constexpr std::string_view StoryShown = "DontShowEpisode{0}StoryVideoTemplate";
  static constexpr std::string_view FirstCheckpointShown = "Episode{0}FirstCheckpointVideoShown";
  static constexpr std::string_view SecondCheckpointShown = "Episode{0}SecondCheckpointVideoShown";
  static constexpr std::string_view WinShown = "DontShowEpisode{0}WinVideo";
};

// 0, 1 or 2 from the progress p: p >= 100 -> 0; p > 80 -> 2; p > 50 -> 1; else 0.
class CheckpointVideosDistributor : public ICheckpointVideosDistributor, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(episodeProgressInfo); }
  int GetCheckpointNumber() override;
  float Progress() const;

 private:
  EpisodeProgressInfo* episodeProgressInfo = nullptr;
};

class WinEpisodeVideoDistributor : public IWinEpisodeVideoDistributor, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(episodeProgressInfo); }
  // Progress >= 100.
  bool IsReachedEpisodeEnd() override;

 private:
  EpisodeProgressInfo* episodeProgressInfo = nullptr;
};

// Fetches and releases clips by logical key through the scene's clip extractor.
class KeyedClipRepository : public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(videoClipsExtractor); }

 protected:
  // The clip of `key`, or none (also without an extractor).
  void Get(const std::string& key, VideoClipsExtractor::OnVideoClipExtracted onExtracted);
  void Clear(const std::string& key);

 private:
  VideoClipsExtractor* videoClipsExtractor = nullptr;
};

class StoryVideoShowRepository : public KeyedClipRepository {
 public:
  void GetStoryVideoClip(VideoClipsExtractor::OnVideoClipExtracted cb);
  void ClearStoryVideoClip();
};

class CheckpointVideoShowRepository : public KeyedClipRepository {
 public:
  void GetCheckpointVideoClip(int checkpointNumber, VideoClipsExtractor::OnVideoClipExtracted cb);
  void ClearCheckpointVideoClip(int checkpointNumber);
};

class WinEpisodeVideoShowRepository : public KeyedClipRepository {
 public:
  // None while the episode end is not reached.
  void GetEpisodeWinVideoClip(VideoClipsExtractor::OnVideoClipExtracted cb);
  void ClearEpisodeWinVideoClip();
  void Inject(const engine::Resolver& r) override;

 private:
  WinEpisodeVideoDistributor* distributor = nullptr;
};

using OnPrepareResult = std::function<void(OverlapVideoPrepareResult)>;

class StoryVideoShowService : public engine::Object,
                              public ILoadable,
                              public engine::IInjectable,
                              public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(overlapVideoPlayer, repository); }
  // Decides once whether the story is due for this scene.
  void Initialize() override;
  void PrepareVideo(OnPrepareResult onVideoShowEnd);
  // At the end or skip: stores the story key, then `onShowEnd`; at once when the story is not due.
  void PlayStoryVideo(std::function<void()> onShowEnd);
  void ClearStoryVideo();
  bool ShouldShowStoryEpisodeVideo() const { return isStoryVideoShowEnabled; }
  float GetLoadProgress() override;
  std::string GetModuleName() override { return "StoryVideoShowService"; }

 private:
  bool isStoryVideoShowEnabled = false;
  GirlSceneOverlapVideoPlayer* overlapVideoPlayer = nullptr;
  StoryVideoShowRepository* repository = nullptr;
};

class CheckpointVideoShowService : public engine::Object, public ILoadable, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(overlapVideoPlayer, repository, distributor); }
  void PrepareCheckpointVideo(OnPrepareResult onVideoPrepared);
  void PlayCheckpointVideo(std::function<void()> onShowEnd);
  // Stops the layers, releases the clip and stores the key of the checkpoint that was due.
  void ClearCheckpointVideo();
  bool ShouldShowFirstCheckpointVideo() const;
  bool ShouldShowSecondCheckpointVideo() const;
  bool ShouldShowSomeCheckpointVideo() const;
  float GetLoadProgress() override;
  std::string GetModuleName() override { return "CheckpointVideoShowService"; }

 private:
  // 2 when the second is due, else 1 when the first is, else 0.
  int DueCheckpoint() const;

  GirlSceneOverlapVideoPlayer* overlapVideoPlayer = nullptr;
  CheckpointVideoShowRepository* repository = nullptr;
  CheckpointVideosDistributor* distributor = nullptr;
};

class WinEpisodeVideoShowService : public engine::Object, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override;
  void PrepareVideo(std::function<void()> onVideoPrepared);
  // At the end or skip: stores the win key, opens the finish-episode window, then `onShowEnd`.
  void PlayWinEpisodeVideo(std::function<void()> onShowEnd);
  void ClearWinEpisodeVideo();
  bool ShouldShowWinEpisodeVideo() const;

 private:
  GirlSceneOverlapVideoPlayer* overlapVideoPlayer = nullptr;
  WinEpisodeVideoShowRepository* repository = nullptr;
  WinEpisodeVideoDistributor* distributor = nullptr;
  IFinishEpisodeWindow* finishEpisodeWindow = nullptr;
};

enum class IntroduceVideo { None, Win, Checkpoint, Story };

class IntroduceVideosShowService : public engine::Object, public ILoadable, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override {
    r.Required(storyVideoShowService, checkpointVideoShowService, winEpisodeVideoShowService);
  }
  // The intro that is due now: win, else a checkpoint, else the story, else none.
  IntroduceVideo ChooseIntroduceVideo() const;
  // `onVideoPreapred` runs once the due intro is prepared (or timed out), at once when none is due.
  void PrepareIntroduceVideo(std::function<void()> onVideoPreapred);
  // `onVideoShown` runs at the intro's end or skip, at once when none is due.
  void PlayIntroduceVideo(std::function<void()> onVideoShown);
  void ClearAllIntroduceVideos();

  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "IntroduceVideoShowService"; }

 private:
  float loadingProgress = 0;
  StoryVideoShowService* storyVideoShowService = nullptr;
  CheckpointVideoShowService* checkpointVideoShowService = nullptr;
  WinEpisodeVideoShowService* winEpisodeVideoShowService = nullptr;
};

}  // namespace tickle
