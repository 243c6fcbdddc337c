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
#include "ui/layout/Ui.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiFactory.h"

namespace tickle {
namespace {
constexpr Log kLog{"TutorialLauncher"};

class TutorialLauncher : public engine::Component, public engine::IInjectable {
 public:
  AutoRepeaterConfig autoRepeaterConfig;
  GoogleSignInLoginConfig googleEmailLoginConfig;

  void Inject(const engine::Resolver& r) override { r.Optional(tickle_, explore_); }
  void Start() override {
    if (PlayfabManager::IsSignedIn()) return;
    login_ = std::make_unique<AnonymousLogin>(nullptr, nullptr);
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
    if (mode == GameMode::Tickle && tickle_) tickle_->LoadTickleGameTutorial(config, nullptr);
    if (mode == GameMode::Explore && explore_) explore_->LoadExploreGameTutorial(config, nullptr);
  }

 private:
  ITickleGameTutorialLoader* tickle_ = nullptr;
  IExploreGameTutorialLoader* explore_ = nullptr;
  std::unique_ptr<AnonymousLogin> login_;
};

// The launcher's two buttons, each opening its tutorial.
struct LauncherButton {
  const char* name;
  engine::Rect area;
  engine::Color color;
  const char* caption;
  GameMode mode;
};
const LauncherButton kButtons[2] = {
    {"StartTickleTutorialButton", {560, 480, 360, 120}, {0.9f, 0.45f, 0.6f, 1}, "Tickle tutorial", GameMode::Tickle},
    {"StartExploreTutorialButton", {1000, 480, 360, 120}, {0.4f, 0.6f, 0.95f, 1}, "Explore tutorial",
     GameMode::Explore}};

}  // namespace

void BuildTutorialLauncherScene(engine::Scene& scene) {
  if (SceneSignature::EpisodeNumber() <= 0) SceneSignature::SetEpisode(1);
  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  engine::RectTransform& ws = *canvas.workspace;
  ui::Image(ui::Rect(ws, {.name = "Background", .anchors = ui::kStretch}), {.color = {0.12f, 0.08f, 0.16f, 1}});
  engine::Button* buttons[2] = {};
  for (int i = 0; i < 2; ++i)
    buttons[i] = &ui::TextButton(ws.gameObject(), {.name = kButtons[i].name,
                                                   .anchors = ui::Area(kButtons[i].area, {1920, 1080}),
                                                   .color = kButtons[i].color,
                                                   .caption = {.text = kButtons[i].caption, .fontSize = 40}})
                       .button;

  engine::GameObject& ownerObject = scene.CreateObject("TutorialLauncherOwner");
  auto& launcher = ownerObject.AddComponent<TutorialLauncher>();
  auto* l = &launcher;
  for (int i = 0; i < 2; ++i)
    buttons[i]->onClick.AddPersistentListener([l, mode = kButtons[i].mode] { l->Open(mode); });

  engine::GameObject& installers = scene.CreateObject("Installers");
  installers.AddComponent<GameTutorialCustomSignalsInstaller>();
  installers.AddComponent<InputSystemInstaller>();
  installers.AddComponent<BasicLoadersInstaller>();
  installers.AddComponent<AddressablesManagerInstaller>();
  auto& backend = installers.AddComponent<PlayfabManagerInstaller>();
  backend.autoRepeaterConfig = &launcher.autoRepeaterConfig;
  backend.googleEmailLoginConfig = &launcher.googleEmailLoginConfig;
  AddLoadingScreen(scene, canvas, installers);
  installers.AddComponent<ServerConfigurationResolverInstaller>();
  installers.AddComponent<BundlePackagesLoaderInstaller>();
  installers.AddComponent<SceneLoadingManagersInstaller>();
  installers.AddComponent<VideosClipNamesInstaller>().startupVideoClipNames = {
      std::make_shared<DictionaryConfig>("Episode" + std::to_string(SceneSignature::EpisodeNumber()) +
                                         "VideoClipNames")};
  installers.AddComponent<TutorialLoadingManagersInstaller>();
  auto& starter = installers.AddComponent<GameStarterInstaller>();
  starter.Watch<BundlePackagesLoader>();
}

}  // namespace tickle
