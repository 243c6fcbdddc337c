/*
 * Plays a test clip, counts the frames it drops, and lowers the bundle quality level until the
 * count is acceptable or the lowest level is reached. DetermineVideoQualityService drives the
 * passes: it sets the level, loads the package list and the bundles, and starts the drop test,
 * whose answer returns to TestResult. VideoDropsTestingService extracts, prepares and plays the
 * clip through nested callbacks that carry a run number, so late answers are ignored. Its load
 * progress also feeds the watcher behind the loading screen.
 */
#include "scene_switch/quality/VideoQualityTest.h"

#include "core/logging/Log.h"
#include "delivery/assets/AddressablesManager.h"
#include "delivery/bundles/IAssetBundleManager.h"
#include "delivery/bundles/IBundlePackagesLoader.h"
#include "delivery/download/MegabytesLoadingProgressHandler.h"
#include "delivery/quality/AssetBundlesQualityManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "media/clips/VideoClipsExtractor.h"
#include "media/viewers/VideoShowService.h"
#include "scene_switch/SceneLoading.h"
#include "scene_switch/loading/LoadingScreen.h"

namespace tickle {
namespace {
constexpr Log kDropsLog{"VideoDropsTestingService"};
constexpr Log kLog{"DetermineVideoQualityService"};
constexpr Log kInstallerLog{"DetermineVideoQualityServiceInstaller"};
constexpr const char* kCaller = "DetermineVideoQualityService::PrepareVideosForProcess";

// A higher number is a lower quality, so stepping the quality down means adding 1 to the level.
// These names are used in log lines.
const char* QualityName(int level) {
  switch (level) {
    case 0:
      return "Original";
    case 1:
      return "High";
    case 2:
      return "Middle";
    default:
      return "Unknown";
  }
}
}  // namespace

// ---- the drop test ----

VideoDropsTestingService::VideoDropsTestingService(engine::GameObject* backgroundImageObj,
                                                   engine::VideoPlayer* videoPlayer)
    : backgroundImageObj(backgroundImageObj), videoPlayer(videoPlayer) {
  if (!videoPlayer) return;
  // The counter runs from construction on, whatever the player shows; StartTesting sets it to 0 so
  // that a result covers one run. Without a player nothing is subscribed and the count stays at 0.
  dropped_ = videoPlayer->frameDropped.Subscribe([this](engine::VideoPlayer&) { ++dropsNumber; });
  videoPlayer->SetDirectAudioMute(0, true);
}

void VideoDropsTestingService::Inject(const engine::Resolver& r) {
  r.Required(videoShowService, videoExtractor);
}

// The steps are chained: extract the clip, prepare it, play it, then End. A new call replaces the
// callback of a run still in progress and takes a new run number. If run 1 is still preparing when
// run 2 starts, its callback compares 1 with 2 and returns without touching the new state.
void VideoDropsTestingService::StartTesting(std::function<void(int, VideoDropsTestOutcome)> onTestEnd) {
  kDropsLog.Message("StartTesting!");
  loadingProgress = 0;
  dropsNumber = 0;
  started = false;
  OnTestEnd = std::move(onTestEnd);
  const std::uint64_t run = ++run_;
  // The timeout is armed before the clip is asked for, so it covers both the extraction and the
  // preparation.
  timeout_ = StartRoutine(StartTimeout(run));
  if (!videoShowService || !videoExtractor) return End(run, VideoDropsTestOutcome::NotStarted);
  videoExtractor->ExtractVideoClip(
      "StoryVideo",
      Bind(this, [run](VideoDropsTestingService* self, std::shared_ptr<engine::VideoClip> clip) {
        if (run != self->run_) return;
        if (!clip) {
          kDropsLog.Error("StartTesting failed, cuz there is no clip for 'StoryVideo'!");
          return self->End(run, VideoDropsTestOutcome::NotStarted);
        }
        kDropsLog.Message("PrepareTestingVideos was started!");
        self->videoShowService->PrepareVideo(
            clip,
            Bind(self,
                 [run](VideoDropsTestingService* s) {
                   if (run != s->run_) return;
                   s->loadingProgress = 0.5f;
                   kDropsLog.Message("PrepareVideosCompleted, and start ");
                   s->loadingProgress = 1;
                   // Set before playback is requested: from here on the timeout no longer ends the
                   // run, and End knows there is a video to hide.
                   s->started = true;
                   // The background is hidden while the clip plays; End brings it back.
                   if (s->backgroundImageObj) s->backgroundImageObj->SetActive(false);
                   // Playback stops at videoMaxPercent, 0.17, so a clip of 1000 frames is judged
                   // on about its first 170.
                   s->videoShowService->PlayPreparedVideo(
                       Bind(s,
                            [run](VideoDropsTestingService* t) {
                              if (run != t->run_) return;
                              kDropsLog.Message("VideoMonitoringCoroutine was ENDED!");
                              t->End(run, VideoDropsTestOutcome::Played);
                            }),
                       videoMaxPercent);
                 }),
            false);
      }));
}

engine::Routine VideoDropsTestingService::StartTimeout(std::uint64_t run) {
  // Real time is used so that a paused or slowed game clock cannot stretch the wait.
  co_await engine::WaitForSecondsRealtime(clipStartTimeoutSeconds);
  // A run that was replaced, or whose clip has started, is left alone: this limit covers the start
  // of the clip, not its playback.
  if (run != run_ || started) co_return;
  timeout_ = {};  // this routine ends here; nothing to stop
  kDropsLog.Error("StartTesting failed, cuz the clip did not start within {0} seconds!",
                  clipStartTimeoutSeconds);
  End(run, VideoDropsTestOutcome::NotStarted);
}

// The clip's end, a missing clip or service, and the timeout all finish here. The emptied
// OnTestEnd makes a second call for the same run do nothing, so the result is reported once.
void VideoDropsTestingService::End(std::uint64_t run, VideoDropsTestOutcome outcome) {
  if (run != run_ || !OnTestEnd) return;
  StopRoutine(timeout_);
  // The loading screen waits for this module: it is done either way.
  loadingProgress = 1;
  if (outcome == VideoDropsTestOutcome::Played)
    kDropsLog.Message("OnVideoMonitoringCompleted, the number of DROPS WAS TRACKED {0}", dropsNumber);
  if (backgroundImageObj) backgroundImageObj->SetActive(true);
  if (videoShowService && started) videoShowService->HideVideo();
  // The callback is moved out and the member cleared before the call. If the callback started
  // another test, clearing the member afterwards would wipe the new test's callback.
  auto end = std::move(OnTestEnd);
  OnTestEnd = nullptr;
  end(dropsNumber, outcome);
}

// ---- the passes ----

void DetermineVideoQualityService::Inject(const engine::Resolver& r) {
  r.Required(bundlesQualityManager, assetBundleLoader, bundlePackagesLoader, dropsTestingService,
             loadingScreenController, loginSceneLoadingManager);
  // The cleaner may be absent, so TestResult checks the pointer before using it.
  r.Optional(addressablesCleaner);
  loadingTextProgress = r.TryResolve<ILoadingTextProgress>(LoadingScreenInstaller::kTextProgressId);
}

// The presence of the key counts, not its value; Finish writes it for a settled result.
bool DetermineVideoQualityService::IsQualityDetermined() {
  return engine::PlayerPrefs::HasKey(kTestFinishedKey);
}

void DetermineVideoQualityService::StartDetermineProcess(std::function<void()> onTestFinished) {
  OnTestFinished = std::move(onTestFinished);
  int level = 0;
  // The level is read into a local first, so a failed read leaves the previous currentVideoQuality
  // as it was. The callback is not called in that case.
  if (!bundlesQualityManager || !bundlesQualityManager->GetCurrentQualityLevel(level)) return;
  currentVideoQuality = level;
  testIndex = 0;
  timedOut = false;
  PrepareVideosForProcess();
}

// One pass at currentVideoQuality. The level is set before the package list and the bundles are
// requested; in the other order a pass could measure the clip of the previous level.
void DetermineVideoQualityService::PrepareVideosForProcess() {
  kLog.Message("PrepareVideosForProcess with BUNDLE QUALITY {0} was started!",
               QualityName(currentVideoQuality));
  bundlesQualityManager->UpdateBundlesQualityLevel(currentVideoQuality);
  bundlePackagesLoader->LoadPackages(
      kCaller, {kPackageName}, testEpisodeNumber,
      Bind(this,
           [](DetermineVideoQualityService* self, const ListConfig& list) {
             // Each pass gets a new watcher, so modules registered for an earlier pass do not
             // count towards this one. The drop test joins later, once the bundles have arrived.
             self->watcher = std::make_shared<LoadingModulesWatcher>();
             self->watcher->RegisterModule(static_cast<IAutoLoadable*>(self->assetBundleLoader));
             auto config = std::make_shared<GetAssetBundlesPackageConfig>();
             config->Package = std::make_shared<ListConfig>(list);
             config->LoadingProgressHandler =
                 std::make_shared<MegabytesLoadingProgressHandler>(self->loadingTextProgress);
             config->OnAssetBundlesPackageRecieved = Bind(self, [](DetermineVideoQualityService* s) {
               // The notice about testing again appears from the second pass on, when testIndex is
               // at least 1. TestResult hides it.
               if (s->testIndex > 0 && s->qualityTestingObj) s->qualityTestingObj->SetActive(true);
               kLog.Message("GetAssetBundles from package {0} was loaded!", kPackageName);
               s->dropsTestingService->StartTesting(Bind(s, &DetermineVideoQualityService::TestResult));
               // Registered after StartTesting, which resets the progress to 0. Before that call
               // the test could still report the 1 left by the previous pass.
               if (s->watcher) s->watcher->RegisterModule(s->dropsTestingService);
             });
             config->OnAssetBundlesRecieveFailure =
                 Bind(self, [](DetermineVideoQualityService* s, const AssetBundlePackageLoaderResult& error) {
                   kLog.Error("PrepareVideosForProcess failed after retrying with error: {0}",
                              error.ToString());
                   // This exit does not pass through Finish, so no key is stored and
                   // OnTestFinished is not called. The failure of the package list below leaves
                   // the same way.
                   s->loginSceneLoadingManager->LoadLoginScene();
                 });
             self->assetBundleLoader->GetAssetBundlesPackage(config);
             ShowLoadingProgressConfig show;
             show.Watcher = self->watcher;
             show.Caller = kCaller;
             show.FadeOutTime = 0.1f;
             show.isAutoHide = true;
             self->loadingScreenController->ShowLoadingProgress(std::move(show));
           }),
      Bind(this, [](DetermineVideoQualityService* self, const std::string& key) {
        // The package list cannot be had: nothing to test with.
        kLog.Error("PrepareVideosForProcess failed, cuz the package list '{0}' cannot be had: {1}",
                   kPackageName, key);
        self->loginSceneLoadingManager->LoadLoginScene();
      }));
}

// Decides between three ways on: a clip that never played finishes unsettled, too many drops above
// the lowest level start another pass, and anything else settles the level.
void DetermineVideoQualityService::TestResult(int dropsCount, VideoDropsTestOutcome outcome) {
  if (qualityTestingObj) qualityTestingObj->SetActive(false);
  if (outcome == VideoDropsTestOutcome::NotStarted) {
    timedOut = true;
    return Finish(false);
  }
  // The threshold itself counts as too many: with a limit of 5, a result of 5 asks for a lower
  // quality and a result of 4 settles.
  if (dropsCount >= minimumDropsTreshold) {
    kLog.Message(
        "TestResult not COMPLETED, cuz number of drops {0} is larger then 'minimumDropsTreshold' {1}.",
        dropsCount, minimumDropsTreshold);
    // The lowest level is given as a string, so the number is converted for the comparison. With a
    // lowest of "2", level 1 leads to one more pass and level 2 stops here.
    if (std::to_string(currentVideoQuality) != bundlesQualityManager->GetLowestQuality()) {
      if (addressablesCleaner) addressablesCleaner->ReleaseAll();
      StartRoutine(NextPassAfterAFrame());
      return;
    }
    kLog.Warning("TestResult has been SUSPENDED, cuz {0} is already the minimum quality!",
                 QualityName(currentVideoQuality));
    // The lowest level counts as settled in spite of its drops, since there is nothing further
    // down to try.
    return Finish(true);
  }
  kLog.Message("TestResult was COMPLETED with {0}", dropsCount);
  Finish(true);
}

// TestResult is called from inside the drop test's End. Waiting a frame lets that call return
// before the same test object is started again.
engine::Routine DetermineVideoQualityService::NextPassAfterAFrame() {
  co_await engine::NextFrame();
  // Level and index rise together. Starting from level 1, the second pass tests level 2 with
  // testIndex 1, and Passes() gives 2.
  ++currentVideoQuality;
  ++testIndex;
  PrepareVideosForProcess();
}

// The key is written before the callback runs, because the callback may close the application or
// leave the scene.
void DetermineVideoQualityService::Finish(bool settled) {
  // A pass whose clip never played has measured nothing: the test runs again next time.
  if (settled) engine::PlayerPrefs::SetInt(kTestFinishedKey, 1);
  if (OnTestFinished) OnTestFinished();
}

// ---- installer ----

bool DetermineVideoQualityServiceInstaller::CheckDependencies() {
  const std::pair<bool, const char*> refs[] = {
      {bool(backgroundImageObj), "CheckDependencies 'backgroundImage' is null!"},
      {bool(qualityTestingObj), "CheckDependencies 'qualityTestingObj' is null!"},
      {bool(testVideoPlayer), "CheckDependencies 'testVideoPlayer' is null!"}};
  // The check stops at the first missing reference, so one log line does not mean the others are
  // set.
  for (const auto& [present, message] : refs)
    if (!present) {
      kInstallerLog.Error(message);
      return false;
    }
  return true;
}

void DetermineVideoQualityServiceInstaller::InstallBindings(engine::Container& c) {
  // The references are turned into plain pointers here and captured by value, so the factories
  // below do not reach back into this installer.
  engine::GameObject* background = backgroundImageObj.Get();
  engine::GameObject* testing = qualityTestingObj.Get();
  engine::VideoPlayer* player = testVideoPlayer.Get();
  // One instance is bound under both the class and the interface, so whoever resolves
  // IVideoDropsTest gets the object whose counter follows the player.
  c.Bind<VideoDropsTestingService, IVideoDropsTest>()
      .FromMethod([background, player](const engine::Resolver&) {
        return std::make_unique<VideoDropsTestingService>(background, player);
      })
      .AsSingle();
  c.Bind<DetermineVideoQualityService>()
      .FromMethod([testing](const engine::Resolver&) {
        return std::make_unique<DetermineVideoQualityService>(testing);
      })
      .AsSingle();
}

}  // namespace tickle
