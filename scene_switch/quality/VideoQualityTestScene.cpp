/*
 * Assembles a scene that runs the video quality test by itself and keeps the outcome in a static
 * report. BuildVideoQualityTestScene creates the canvas, the video object, the runner and the
 * installers that bind the services. Once injected, the runner waits for the package lists, starts
 * the passes and copies the result into VideoQualityTestReport, quitting afterwards if asked to.
 * Because the report is static, it can be read after the scene is gone.
 */
#include "scene_switch/quality/VideoQualityTestScene.h"

#include <memory>

#include "core/logging/Log.h"
#include "core/signals/CustomSignal.h"
#include "delivery/assets/AddressablesManager.h"
#include "delivery/bundles/AssetBundleManager.h"
#include "delivery/bundles/BundlePackagesLoader.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "media/clips/VideoClipNames.h"
#include "media/clips/VideoClipsExtractor.h"
#include "media/video/VideoSound.h"
#include "media/viewers/VideoShowService.h"
#include "scene_switch/SceneLoading.h"
#include "scene_switch/loading/layout/LoadingScreenLayout.h"
#include "scene_switch/quality/VideoQualityTest.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

bool VideoQualityTestReport::finished = false;
bool VideoQualityTestReport::timedOut = false;
// -1 stands for no result yet, because 0 is a real quality level.
int VideoQualityTestReport::level = -1;
int VideoQualityTestReport::passes = 0;
bool VideoQualityTestReport::quitWhenDone = false;

// quitWhenDone is cleared too, so a caller that wants the run to quit must set it after Reset.
void VideoQualityTestReport::Reset() {
  finished = timedOut = quitWhenDone = false;
  level = -1;
  passes = 0;
}

namespace {
constexpr Log kLog{"VideoQualityTestScene"};

class QualitySignalsInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    // IfNotBound leaves an existing binding in place, so a signal already bound under one of these
    // ids is not bound a second time.
    for (const char* id :
         {"PlaySound", "SceneModulesLoaded", "LocalizationLoaded", "CurrenciesBalanceNeedsUpdate"})
      c.Bind<CustomSignal>().WithId(id).AsCached().IfNotBound();
  }
};

// Starts the test once the package lists can be read, and reports its end.
class VideoQualityTestRunner : public engine::Component, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(service_, packages_); }
  void Start() override { StartRoutine(Run()); }

 private:
  // Polls once a frame until the package lists report 1, since the first pass needs them. A null
  // loader skips the wait, and a null service ends the routine.
  engine::Routine Run() {
    while (packages_ && packages_->GetLoadProgress() < 1.f) co_await engine::NextFrame();
    if (!service_) co_return;
    kLog.Message("Run the video quality test starts (determined before: {0})",
                 DetermineVideoQualityService::IsQualityDetermined() ? "yes" : "no");
    // The callback also comes when the clip never started, so finished alone does not mean a
    // settled level; timedOut tells the two apart. A run that goes through levels 0, 1 and 2
    // reports level 2 and 3 passes.
    service_->StartDetermineProcess(Bind(this, [](VideoQualityTestRunner* self) {
      VideoQualityTestReport::finished = true;
      VideoQualityTestReport::timedOut = self->service_->TimedOut();
      VideoQualityTestReport::level = self->service_->CurrentVideoQuality();
      VideoQualityTestReport::passes = self->service_->Passes();
      if (VideoQualityTestReport::quitWhenDone) engine::Application::Quit();
    }));
  }

  DetermineVideoQualityService* service_ = nullptr;
  IBundlePackagesLoader* packages_ = nullptr;
};

}  // namespace

void BuildVideoQualityTestScene(engine::Scene& scene) {
  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  engine::GameObject& ws = canvas.workspace->gameObject();
  // Creation order is drawing order: the background lies lowest, the video over it and the notice
  // on top. The drop test hides the background during playback.
  engine::GameObject& background = CreateStretched(ws, "Background").gameObject();
  background.AddComponent<engine::Image>().SetColor({0.1f, 0.08f, 0.14f, 1});
  engine::GameObject& video = CreateStretched(ws, "QualityTestVideo").gameObject();
  auto& raw = video.AddComponent<engine::RawImage>();
  auto& player = video.AddComponent<engine::VideoPlayer>();
  // The video starts both transparent and inactive. This object is handed to the show service
  // below as its container.
  video.AddComponent<engine::CanvasGroup>().SetAlpha(0);
  auto& sources = video.AddComponent<VideoAudioSources>();
  sources.videoAudioSources.emplace_back(&player);
  video.SetActive(false);
  auto& testing = AddLabel<engine::Text>(ws, "QualityTesting", {560, 60, 800, 80}, {1920, 1080},
                                         "Testing the video quality once more", 40);
  testing.gameObject().SetActive(false);

  // The owner sits on an object of its own because the video object starts inactive.
  engine::GameObject& ownerObject = scene.CreateObject("VideoQualityTestOwner");
  auto& owner = ownerObject.AddComponent<engine::Component>();
  ownerObject.AddComponent<VideoQualityTestRunner>();

  engine::GameObject& installers = scene.CreateObject("Installers");
  installers.AddComponent<QualitySignalsInstaller>();
  installers.AddComponent<BasicLoadersInstaller>();
  installers.AddComponent<AddressablesManagerInstaller>();
  AddLoadingScreen(scene, canvas, installers);
  installers.AddComponent<BundlePackagesLoaderInstaller>();
  installers.AddComponent<SceneLoadingManagersInstaller>();
  installers.AddComponent<VideosClipNamesInstaller>().startupVideoClipNames = {
      std::make_shared<DictionaryConfig>("QualityTestVideoClipNames")};
  installers.AddComponent<VideoClipsExtractorInstaller>();
  installers.AddComponent<VideoSoundInstaller>().videoAudioSources = &sources;
  auto& show = installers.AddComponent<VideoShowServiceInstaller>();
  show.owner = &owner;
  show.container = &video;
  show.videoPlayer = &player;
  show.rawImage = &raw;
  auto& quality = installers.AddComponent<DetermineVideoQualityServiceInstaller>();
  quality.backgroundImageObj = &background;
  quality.qualityTestingObj = &testing.gameObject();
  // This must be the player given to the show service above. With two different players the test
  // would count the drops of one that is not playing.
  quality.testVideoPlayer = &player;
}

}  // namespace tickle
