#pragma once
// The video quality test: plays a test clip at the device's bundle quality level, counts the
// video player's dropped frames, and while 5 or more drop steps the level one quality lower and
// tries again, down to the lowest ("2"). The level each pass stores stays; "TestFinished" = 1 is
// stored once a pass settles the level. Nothing of the game's own flow starts it.
//
// A clip that does not start playing within `clipStartTimeoutSeconds` of real time (its bundle
// holds no clip for "StoryVideo", or the decoder never prepares it) ends the pass instead of
// holding the loading screen for ever: the loading screen's request completes, the pass's level
// stays, "TestFinished" is not stored (the test runs again next time), and `OnTestFinished` runs.

#include <functional>
#include <memory>
#include <string>

#include "core/loadable/ILoadable.h"
#include "core/loadable/LoadingModulesWatcher.h"
#include "engine/di/Container.h"
#include "engine/media/VideoPlayer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

class IBundlePackagesLoader;
class IAddressablesCleaner;
class IAssetBundleManager;
class IBundlesQualityManager;
class ILoadingTextProgress;
class LoadingScreenController;
class LoginSceneLoadingManager;
class VideoClipsExtractor;
class VideoShowService;

enum class VideoDropsTestOutcome { Played, NotStarted };

// One run of the test clip with its dropped frames counted; a loadable module that reaches 1 when
// the clip plays (or when the run ends without it).
class IVideoDropsTest : public ILoadable {
 public:
  // `OnTestEnd` gets the drop count and whether the clip played at all; it runs once, on a later
  // frame.
  virtual void StartTesting(std::function<void(int, VideoDropsTestOutcome)> OnTestEnd) = 0;
};

class VideoDropsTestingService : public engine::Object, public IVideoDropsTest, public engine::IInjectable {
 public:
  static constexpr float videoMaxPercent = 0.17f;
  static constexpr double clipStartTimeoutSeconds = 20;

  // Counts every dropped frame of `videoPlayer` and mutes its first audio track. The start
  // timeout runs as this service's own routine.
  VideoDropsTestingService(engine::GameObject* backgroundImageObj, engine::VideoPlayer* videoPlayer);
  // The video show service and the clip extractor.
  void Inject(const engine::Resolver& r) override;

  // Plays the clip of "StoryVideo" once to 17 % of its frames.
  void StartTesting(std::function<void(int, VideoDropsTestOutcome)> OnTestEnd) override;

  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "VideoDropsTestingService"; }
  int DropsNumber() const { return dropsNumber; }

 private:
  engine::Routine StartTimeout(std::uint64_t run);
  void End(std::uint64_t run, VideoDropsTestOutcome outcome);

  engine::Ref<engine::GameObject> backgroundImageObj;
  engine::Ref<engine::VideoPlayer> videoPlayer;
  VideoShowService* videoShowService = nullptr;
  VideoClipsExtractor* videoExtractor = nullptr;
  float loadingProgress = 0;
  int dropsNumber = 0;
  bool started = false;
  std::uint64_t run_ = 0;  // raised by every test: a late answer of an earlier one does nothing
  std::function<void(int, VideoDropsTestOutcome)> OnTestEnd;
  engine::Subscription dropped_;
  engine::RoutineHandle timeout_;
};

class DetermineVideoQualityService : public engine::Object, public engine::IInjectable {
 public:
  static constexpr int testEpisodeNumber = 1;
  static constexpr int minimumDropsTreshold = 5;
  static constexpr const char* kTestFinishedKey = "TestFinished";
  static constexpr const char* kPackageName = "qualitytest";

  // The frame between two passes is waited for in this service's own routine.
  explicit DetermineVideoQualityService(engine::GameObject* qualityTestingObj)
      : qualityTestingObj(qualityTestingObj) {}
  void Inject(const engine::Resolver& r) override;

  static bool IsQualityDetermined();
  // Runs the passes from the stored level; a level that is not an integer is logged and the test
  // does not start (the callback never runs).
  void StartDetermineProcess(std::function<void()> OnTestFinished);

  int CurrentVideoQuality() const { return currentVideoQuality; }
  int Passes() const { return testIndex + 1; }
  // The last pass's clip never started (the level was not settled).
  bool TimedOut() const { return timedOut; }

 private:
  void PrepareVideosForProcess();
  void TestResult(int dropsCount, VideoDropsTestOutcome outcome);
  void Finish(bool settled);
  engine::Routine NextPassAfterAFrame();

  engine::Ref<engine::GameObject> qualityTestingObj;
  int currentVideoQuality = 0;
  int testIndex = 0;
  bool timedOut = false;
  std::shared_ptr<LoadingModulesWatcher> watcher;
  IBundlesQualityManager* bundlesQualityManager = nullptr;
  IAssetBundleManager* assetBundleLoader = nullptr;
  ILoadingTextProgress* loadingTextProgress = nullptr;
  IBundlePackagesLoader* bundlePackagesLoader = nullptr;
  IAddressablesCleaner* addressablesCleaner = nullptr;
  IVideoDropsTest* dropsTestingService = nullptr;
  LoadingScreenController* loadingScreenController = nullptr;
  LoginSceneLoadingManager* loginSceneLoadingManager = nullptr;
  std::function<void()> OnTestFinished;
};

class DetermineVideoQualityServiceInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::GameObject> backgroundImageObj;
  engine::Ref<engine::GameObject> qualityTestingObj;
  engine::Ref<engine::VideoPlayer> testVideoPlayer;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};

}  // namespace tickle
