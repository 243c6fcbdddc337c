#include "girl_scene/scene/GirlScene.h"

#include <memory>
#include <string>
#include <utility>

#include "content/assets/AddressablesManager.h"
#include "content/assets/Extractors.h"
#include "content/assets/VideoClipsExtractor.h"
#include "content/bundles/AssetBundleManager.h"
#include "content/bundles/BundlePackagesLoader.h"
#include "content/bundles/IAssetBundleManager.h"
#include "content/scenes/SceneLoading.h"
#include "content/scenes/SceneSignature.h"
#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/retry/AutoRepeater.h"
#include "engine/Engine.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "girl_scene/config/ItemsConfig.h"
#include "girl_scene/layout/GirlSceneLayout.h"
#include "girl_scene/finish/FinishEpisodeWindow.h"
#include "girl_scene/levels/LevelsInfo.h"
#include "girl_scene/superitems/SuperItems.h"
#include "girl_scene/progress/EpisodeProgressInfo.h"
#include "girl_scene/videos/GirlSceneVideoInstallers.h"
#include "media/audio/AudioDefinitions.h"
#include "media/clips/VideoClipNames.h"
#include "media/video/VideoSound.h"
#include "online/analytics/AmplitudeInstallers.h"
#include "online/analytics/AnalyticsEventLoggerInstaller.h"
#include "online/backend/PlayfabManager.h"
#include "online/backend/PlayfabManagerInstaller.h"
#include "online/signin/AnonymousLogin.h"
#include "online/signin/GameVersion.h"
#include "online/signin/GoogleSignInLoginConfig.h"
#include "ui/input/CustomButton.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

namespace {

constexpr Log kLog{"GirlSceneStartUp"};
using Ids = CommonDefinitions::CustomSignalIDs;
namespace L = girl_layout;

// Frames the start-up waits for one step before it gives up (a minute at 60 frames a second).
constexpr int kStepFrameLimit = 3600;
constexpr float kIdleChangingSpeed = 0.3f;

std::string Episode() { return std::to_string(SceneSignature::EpisodeNumber()); }

// The references a scene's editor would have set on its settings object.
class GirlSceneSettings : public engine::Component {
 public:
  AutoRepeaterConfig autoRepeaterConfig;
  GoogleSignInLoginConfig googleEmailLoginConfig;
};

engine::Text& StyleText(engine::RectTransform& rect, float fontSize, const char* value,
                        engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter) {
  auto& text = rect.gameObject().AddComponent<engine::Text>();
  text.SetFont(engine::Font::FromResources("Inter-Bold"));
  text.SetFontSize(static_cast<int>(fontSize));
  text.SetColor(engine::Color::white());
  text.SetAlignment(anchor);
  text.SetRaycastTarget(false);
  text.SetText(value);
  return text;
}

// A panel of `box` with its text filling it, `inset` units in from the sides.
engine::Text& AddPanelText(engine::GameObject& parent, const L::Box& box, engine::Color panel, float inset,
                           engine::TextAnchor anchor) {
  engine::RectTransform& rect = CreateInArea(parent, box.name, box.area);
  if (panel.a > 0) rect.gameObject().AddComponent<engine::Image>().SetColor(panel);
  return StyleText(CreateStretched(rect.gameObject(), "Text", {inset, 0}, {-inset, 0}), box.fontSize,
                   box.text, anchor);
}

}  // namespace

// ---- signals ----

void GirlSceneCustomSignalsInstaller::InstallBindings(engine::Container& c) {
  for (auto id :
       {Ids::EpisodeSpecialItemLoaded, Ids::OnPlayfabLoginCompleted, Ids::TickleItemSelected,
        Ids::SceneModulesLoaded, Ids::ChangeUserPanelVisible, Ids::ChangeGirlSceneCanvasVisible,
        Ids::LocalizationLoaded, Ids::GirlAreasConfigLoaded, Ids::EpisodesInfoNeedsUpdate,
        Ids::EpisodesInfoRecieved, Ids::CurrenciesBalanceNeedsUpdate, Ids::CurrenciesBalanceRecieved,
        Ids::EnergyBalanceRecieved, Ids::StarsBalanceRecieved, AudioDefinitions::CustomSignalIds::PlaySound})
    c.Bind<CustomSignal>().WithId(std::string(id)).AsCached();
  c.Bind<CustomSignal>().WithId("GameModesShowMagnifier").AsCached();
}

// ---- start-up ----

struct GirlSceneStartUp::Services {
  PlayfabManager* playfab = nullptr;
  IAssetBundleManager* bundles = nullptr;
  IBundlePackagesLoader* packages = nullptr;
  VideoClipNames* clipNames = nullptr;
  GirlAreasConfigLoader* areasLoader = nullptr;
  ItemsConfigLoader* itemsLoader = nullptr;
  LevelsInfoLoader* levelsInfo = nullptr;
  IntroduceVideosShowService* intro = nullptr;
  EpisodeIdleVideoService* idle = nullptr;
  GirlSceneLoadingManager* girlLoader = nullptr;
  GirlSceneVideoStateRepository* layers = nullptr;
  GirlSceneVideoPlayer* player = nullptr;
  CustomSignal* modulesLoaded = nullptr;
  CustomSignal* balanceNeedsUpdate = nullptr;
  std::unique_ptr<AnonymousLogin> login;
};

void GirlSceneStartUp::Inject(const engine::Resolver& r) {
  s_ = std::make_shared<Services>();
  auto& s = *s_;
  s.playfab = r.Resolve<PlayfabManager>();
  s.bundles = r.Resolve<IAssetBundleManager>();
  s.packages = r.Resolve<IBundlePackagesLoader>();
  s.clipNames = r.Resolve<VideoClipNames>();
  s.areasLoader = r.Resolve<GirlAreasConfigLoader>();
  s.itemsLoader = r.Resolve<ItemsConfigLoader>();
  s.levelsInfo = r.Resolve<LevelsInfoLoader>();
  s.intro = r.Resolve<IntroduceVideosShowService>();
  s.idle = r.Resolve<EpisodeIdleVideoService>();
  s.girlLoader = r.Resolve<GirlSceneLoadingManager>();
  s.layers = r.Resolve<GirlSceneVideoStateRepository>();
  s.player = r.Resolve<GirlSceneVideoPlayer>();
  s.modulesLoaded = r.Resolve<CustomSignal>(Ids::SceneModulesLoaded);
  s.balanceNeedsUpdate = r.Resolve<CustomSignal>(Ids::CurrenciesBalanceNeedsUpdate);

  // The fifteen start-up modules in their order; those of later work report loaded.
  auto standIn = [this](const char* name) -> ILoadable* {
    standIns_.push_back(std::make_unique<LoadedModuleStandIn>(name));
    return standIns_.back().get();
  };
  ILoadable* modules[] = {standIn("MusicController"),
                          standIn("InterfaceSoundController"),
                          standIn("UserPanelController"),
                          s.itemsLoader,
                          s.areasLoader,
                          standIn("ItemsDataService"),
                          s.levelsInfo,
                          s.intro,
                          standIn("LocalizationService"),
                          standIn("VideoSubtitlesLoader"),
                          standIn("ShopBundlesDataLoader"),
                          standIn("DailyRewardController"),
                          s.idle,
                          standIn("CurrenciesContainerService"),
                          s.packages};
  for (ILoadable* module : modules)
    if (module) watcher_.RegisterModule(module);
}

void GirlSceneStartUp::Start() { StartRoutine(Run()); }

void GirlSceneStartUp::Say(const std::string& text) {
  kLog.Message("{0}", text);
  if (status) status->SetText(text);
}

engine::Routine GirlSceneStartUp::Run() {
  auto s = s_;
  stage_ = Stage::LoadingModules;

  // The login scene signs the player in before any girl scene; a scene started on its own (a
  // developer's run) signs in as a guest first.
  if (!PlayfabManager::IsSignedIn()) {
    kLog.Warning("Run started without the login scene; signing in as a guest");
    GameVersionService version(nullptr);
    s->login = std::make_unique<AnonymousLogin>(nullptr, nullptr);
    auto signedIn = std::make_shared<int>(0);
    s->login->Login(
        [signedIn](const services::backend::LoginResult&) {
          PlayfabManager::SetSignedIn(true);
          *signedIn = 1;
        },
        [signedIn](const std::string&) { *signedIn = -1; });
    for (int i = 0; i < kStepFrameLimit && *signedIn == 0; ++i) co_await engine::NextFrame();
    if (*signedIn != 1) {
      stage_ = Stage::Failed;
      Say("The guest sign-in failed");
      co_return;
    }
  }

  if (s->balanceNeedsUpdate) s->balanceNeedsUpdate->Invoke();
  if (s->levelsInfo) s->levelsInfo->UpdateEpisodeData();
  Say("Loading episode " + Episode() + ": levels info");
  for (int i = 0; i < kStepFrameLimit && s->idle && s->idle->GetLoadProgress() < 1.f; ++i)
    co_await engine::NextFrame();

  // What the girl-scene loading manager fetches before the scene, for the progress found now.
  std::vector<std::string> names;
  if (s->girlLoader)
    if (auto built = s->girlLoader->BuildPackageNames(SceneSignature::EpisodeNumber()))
      names = std::move(*built);
  Say("Loading episode " + Episode() + ": packages");
  auto fetched = std::make_shared<int>(0);
  if (s->packages && s->bundles && !names.empty()) {
    s->packages->LoadPackages(
        "GirlSceneStartUp", names, SceneSignature::EpisodeNumber(),
        [s, fetched](const ListConfig& list) {
          auto config = std::make_shared<GetAssetBundlesPackageConfig>();
          config->Package = std::make_shared<ListConfig>(list);
          config->OnAssetBundlesPackageRecieved = [fetched] { *fetched = 1; };
          config->OnAssetBundlesRecieveFailure = [fetched](const AssetBundlePackageLoaderResult& result) {
            kLog.Error("Run packages failed: {0}", result.ToString());
            *fetched = -1;
          };
          s->bundles->GetAssetBundlesPackage(config);
        },
        [fetched](const std::string& key) {
          kLog.Error("Run package lists failed: {0}", key);
          *fetched = -1;
        });
  }
  for (int i = 0; i < kStepFrameLimit && *fetched == 0; ++i) co_await engine::NextFrame();
  if (*fetched != 1) kLog.Error("Run goes on without the episode's packages");

  // The area loops and the due intro, prepared behind the loading cover.
  if (s->layers) s->layers->PrepareGirlAreasVideoClips();
  if (s->intro) s->intro->PrepareIntroduceVideo(nullptr);
  for (int i = 0; i < kStepFrameLimit && watcher_.GetAllModulesLoadProgress("GirlSceneStartUp") < 1.f; ++i)
    co_await engine::NextFrame();
  stage_ = Stage::ModulesLoaded;
  if (loadingCover) loadingCover->SetActive(false);
  if (s->modulesLoaded) s->modulesLoaded->Invoke();

  stage_ = Stage::Intro;
  Say("Episode " + Episode() + ": intro");
  auto introEnded = std::make_shared<bool>(false);
  if (s->intro)
    s->intro->PlayIntroduceVideo([introEnded] { *introEnded = true; });
  else
    *introEnded = true;
  for (int i = 0; i < kStepFrameLimit && !*introEnded; ++i) co_await engine::NextFrame();
  if (s->intro) s->intro->ClearAllIntroduceVideos();

  auto idlePrepared = std::make_shared<bool>(false);
  if (s->idle) s->idle->PrepareIdleVideo([idlePrepared] { *idlePrepared = true; });
  for (int i = 0; i < kStepFrameLimit && !*idlePrepared; ++i) co_await engine::NextFrame();
  if (s->player) s->player->PlayIdleVideo(kIdleChangingSpeed, nullptr);
  stage_ = Stage::Idle;
  Say("Episode " + Episode() + ": idle video " + std::to_string(s->idle ? s->idle->EpisodeIdleNumber() : -1));
}

bool GirlSceneStarterInstaller::CheckDependencies() {
  if (startUp) return true;
  kLog.Error("CheckDependencies 'startUp' is null!");
  return false;
}

void GirlSceneStarterInstaller::InstallBindings(engine::Container& c) {
  c.Bind<GirlSceneStartUp>().FromInstance(startUp.Get());
}

// ---- the scene ----

void BuildGirlScene(engine::Scene& scene) {
  const int episode = SceneSignature::EpisodeNumber() > 0 ? SceneSignature::EpisodeNumber() : 1;
  if (SceneSignature::EpisodeNumber() <= 0) SceneSignature::SetEpisode(episode);

  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  engine::GameObject& ws = canvas.workspace->gameObject();
  CreateStretched(ws, "Background")
      .gameObject()
      .AddComponent<engine::Image>()
      .SetColor(engine::Color::black());

  // The video layers, lowest first, each full screen and hidden until shown.
  engine::GameObject& videos = CreateStretched(ws, "Videos").gameObject();
  std::vector<GirlAreasVideoStateConfig> layers;
  auto& videoSources = videos.AddComponent<VideoAudioSources>();
  for (const auto& layer : L::kVideoLayers) {
    engine::GameObject& o = CreateStretched(videos, layer.name).gameObject();
    GirlAreasVideoStateConfig config;
    config.VideoRawImage = &o.AddComponent<engine::RawImage>();
    config.VideoPlayer = &o.AddComponent<engine::VideoPlayer>();
    videoSources.videoAudioSources.emplace_back(config.VideoPlayer.Get());
    o.AddComponent<engine::CanvasGroup>().SetAlpha(0);
    config.VideoState = layer.state;
    config.siblingIndex = layer.siblingIndex;
    layers.push_back(config);
  }

  // The interface over the girl: what runs, and the skip button of the overlap videos.
  engine::GameObject& interface = CreateStretched(ws, "GirlSceneInterface").gameObject();
  interface.AddComponent<engine::CanvasGroup>();
  auto& status = AddPanelText(interface, L::kStatus, L::kPanel, 24, engine::TextAnchor::MiddleLeft);
  auto& skipText = AddPanelText(ws, L::kSkipButton, L::kPanel, 0, engine::TextAnchor::MiddleCenter);
  auto& skip = skipText.gameObject().parent()->AddComponent<CustomButton>();
  engine::GameObject& finishAndSuperItems = CreateStretched(ws, "FinishAndSuperItems").gameObject();

  // The cover of the start-up, until the modules report loaded.
  engine::GameObject& cover = CreateStretched(ws, "LoadingCover").gameObject();
  cover.AddComponent<engine::Image>().SetColor(L::kLoadingCover);
  AddPanelText(cover, L::kLoadingText, engine::Color::clear(), 0, engine::TextAnchor::MiddleCenter);

  engine::GameObject& ownerObject = scene.CreateObject("GirlSceneOwner");
  auto& owner = ownerObject.AddComponent<engine::Component>();
  auto& settings = ownerObject.AddComponent<GirlSceneSettings>();
  auto& startUp = ownerObject.AddComponent<GirlSceneStartUp>();
  startUp.loadingCover = &cover;
  startUp.status = &status;

  engine::GameObject& installers = scene.CreateObject("Installers");
  installers.AddComponent<GirlSceneCustomSignalsInstaller>();
  installers.AddComponent<InputSystemInstaller>();
  installers.AddComponent<BasicLoadersInstaller>().owner = &owner;
  installers.AddComponent<AddressablesManagerInstaller>();
  // The way out to the login scene, and the girl-scene loader that names the episode's packages.
  installers.AddComponent<SceneLoadingManagersInstaller>().girlSceneLoader = true;
  installers.AddComponent<BundlePackagesLoaderInstaller>();
  auto& clipNames = installers.AddComponent<VideosClipNamesInstaller>();
  clipNames.startupVideoClipNames = {
      std::make_shared<DictionaryConfig>("Episode" + Episode() + "VideoClipNames")};
  installers.AddComponent<VideoClipsExtractorInstaller>();
  installers.AddComponent<ImagesExtractorInstaller>();
  installers.AddComponent<AmplitudeEventsStorageInstaller>();
  installers.AddComponent<AmplitudeAnalyticsInstaller>();
  auto& backend = installers.AddComponent<PlayfabManagerInstaller>();
  backend.owner = &owner;
  backend.autoRepeaterConfig = &settings.autoRepeaterConfig;
  backend.googleEmailLoginConfig = &settings.googleEmailLoginConfig;
  installers.AddComponent<AnalyticsEventLoggerInstaller>().owner = &owner;

  auto& config = installers.AddComponent<GirlAreasAndItemsConfigInstaller>();
  for (int e = 1; e <= 4; ++e) {
    config.areasConfigModels.Configs.push_back({"Episode" + std::to_string(e) + "GirlAreas", e});
    config.episodesItemsConfigModels.configModels.push_back({"Episode" + std::to_string(e) + "Items", e});
  }
  installers.AddComponent<LevelsInfoLoaderInstaller>();
  installers.AddComponent<EpisodeProgressInfoInstaller>();
  auto& distributions = installers.AddComponent<DistributionsInstaller>();
  distributions.episodesIdleVideoProgressConfigs.episodeIdleVideoProgressConfigs.assign(
      4, EpisodeIdleVideoProgressConfig{20, 50, 80, 100, false});
  installers.AddComponent<VideoSoundInstaller>().videoAudioSources = &videoSources;
  auto& video = installers.AddComponent<GirlSceneVideoInstaller>();
  video.skipButton = &skip;
  video.videoStateConfigs = std::move(layers);
  installers.AddComponent<IntroduceVideoShowServiceInstaller>();
  installers.AddComponent<EpisodeIdleVideoProgressServiceInstaller>();
  BuildSuperItemButtons(interface, installers);
  BuildFinishEpisodeWindow(finishAndSuperItems, installers, owner);
  installers.AddComponent<GirlSceneStarterInstaller>().startUp = &startUp;
}

}  // namespace tickle
