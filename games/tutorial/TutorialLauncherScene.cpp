/*
 * Builds a small scene with two buttons, one for each tutorial, together with the installers that
 * the tutorial loaders rely on. The launcher component signs in as a guest on start, and a button
 * press goes through only once the shared signed-in flag is set. The press then fills a start
 * configuration and hands it to the loader of the chosen mode. The component is created before the
 * installers because the buttons and the backend installer both keep pointers into it.
 */
#include "games/tutorial/TutorialLauncherScene.h"

#include <memory>

#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "core/retry/AutoRepeater.h"
#include "delivery/assets/AddressablesManager.h"
#include "delivery/bundles/AssetBundleManager.h"
#include "delivery/bundles/BundlePackagesLoader.h"
#include "delivery/config/ServerConfigurationResolver.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "games/tutorial/GameTutorial.h"
#include "media/clips/VideoClipNames.h"
#include "online/backend/PlayfabManager.h"
#include "online/backend/PlayfabManagerInstaller.h"
#include "online/signin/AnonymousLogin.h"
#include "online/signin/GoogleSignInLoginConfig.h"
#include "scene_switch/SceneLoading.h"
#include "scene_switch/SceneStarters.h"
#include "scene_switch/TutorialSceneLoading.h"
#include "scene_switch/loading/layout/LoadingScreenLayout.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiFactory.h"

namespace tickle {
namespace {
constexpr Log kLog{"TutorialLauncher"};

class TutorialLauncher : public engine::Component, public engine::IInjectable {
 public:
  // These two live in the component, not in the build function, because the backend installer
  // keeps their addresses after that function has returned.
  AutoRepeaterConfig autoRepeaterConfig;
  GoogleSignInLoginConfig googleEmailLoginConfig;

  void Inject(const engine::Resolver& r) override { r.Optional(tickle_, explore_); }
  void Start() override {
    // Coming back to this scene with the flag already set must not start a second sign-in.
    if (PlayfabManager::IsSignedIn()) return;
    login_ = std::make_unique<AnonymousLogin>(nullptr, nullptr);
    // Success touches only the static flag, not this component. After a failure the flag stays
    // unset, so the buttons go on being refused.
    login_->Login([](const services::backend::LoginResult&) { PlayfabManager::SetSignedIn(true); },
                  [](const std::string& error) { kLog.Error("Start the guest sign-in failed: {0}", error); });
  }
  void Open(GameMode mode) {
    if (!PlayfabManager::IsSignedIn()) {
      kLog.Warning("Open ignored: not signed in yet");
      return;
    }
    StartGameConfig config;
    config.EpisodeNumber = SceneSignature::EpisodeNumber();
    config.GirlAreaNumber = 3;
    config.TickleItemIndex = 5;
    // Both loaders are optional: if the one for the chosen mode is not bound, the press does
    // nothing.
    if (mode == GameMode::Tickle && tickle_) tickle_->LoadTickleGameTutorial(config, nullptr);
    if (mode == GameMode::Explore && explore_) explore_->LoadExploreGameTutorial(config, nullptr);
  }

 private:
  ITickleGameTutorialLoader* tickle_ = nullptr;
  IExploreGameTutorialLoader* explore_ = nullptr;
  std::unique_ptr<AnonymousLogin> login_;
};

}  // namespace

void BuildTutorialLauncherScene(engine::Scene& scene) {
  // An episode of 0 or less is replaced by 1. This has to come first, because the clip-name key
  // below is built from the number, and a press later reads it again.
  if (SceneSignature::EpisodeNumber() <= 0) SceneSignature::SetEpisode(1);
  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  engine::GameObject& ws = canvas.workspace->gameObject();
  CreateStretched(ws, "Background")
      .gameObject()
      .AddComponent<engine::Image>()
      .SetColor({0.12f, 0.08f, 0.16f, 1});
  engine::GameObject& ownerObject = scene.CreateObject("TutorialLauncherOwner");
  // The buttons capture this address, so the owner object has to live as long as they do.
  auto& launcher = ownerObject.AddComponent<TutorialLauncher>();
  auto* l = &launcher;
  AddTextButton(ws, "StartTickleTutorialButton", {560, 480, 360, 120}, {1920, 1080}, {0.9f, 0.45f, 0.6f, 1},
                "Tickle tutorial", 40, [l] { l->Open(GameMode::Tickle); });
  AddTextButton(ws, "StartExploreTutorialButton", {1000, 480, 360, 120}, {1920, 1080}, {0.4f, 0.6f, 0.95f, 1},
                "Explore tutorial", 40, [l] { l->Open(GameMode::Explore); });

  engine::GameObject& installers = scene.CreateObject("Installers");
  installers.AddComponent<GameTutorialCustomSignalsInstaller>();
  installers.AddComponent<InputSystemInstaller>();
  installers.AddComponent<BasicLoadersInstaller>();
  installers.AddComponent<AddressablesManagerInstaller>();
  auto& backend = installers.AddComponent<PlayfabManagerInstaller>();
  // Addresses of the component's own fields are passed, which ties the backend's configuration to
  // the owner object's lifetime.
  backend.autoRepeaterConfig = &launcher.autoRepeaterConfig;
  backend.googleEmailLoginConfig = &launcher.googleEmailLoginConfig;
  AddLoadingScreen(scene, canvas, installers);
  installers.AddComponent<ServerConfigurationResolverInstaller>();
  installers.AddComponent<BundlePackagesLoaderInstaller>();
  installers.AddComponent<SceneLoadingManagersInstaller>();
  // The key follows the episode: episode 1 gives "Episode1VideoClipNames".
  installers.AddComponent<VideosClipNamesInstaller>().startupVideoClipNames = {
      std::make_shared<DictionaryConfig>("Episode" + std::to_string(SceneSignature::EpisodeNumber()) +
                                         "VideoClipNames")};
  installers.AddComponent<TutorialLoadingManagersInstaller>();
  auto& starter = installers.AddComponent<GameStarterInstaller>();
  // The starter is told to watch the bundle loader, whose installer was added above.
  starter.Watch<BundlePackagesLoader>();
}

}  // namespace tickle
