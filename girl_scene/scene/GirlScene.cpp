/*
 * Assembles the girl scene in code: canvases, video layers, controllers, and the installers that
 * later fill the container. BuildGirlScene lays out the objects first, then adds the installers to
 * one object and hands them the references they need. How much gets built depends on whether the
 * player is signed in. Signed out, the build stops after the shared services and
 * GirlSceneGuestEntry signs in as a guest, waits for the episode's progress and loads the girl
 * scene through its loading manager. Signed in, it goes on to the shop, sound, root controller,
 * four screens and the starter. Both paths read the episode number from SceneSignature.
 */
#include "girl_scene/scene/GirlScene.h"

#include <memory>
#include <string>
#include <utility>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "core/retry/AutoRepeater.h"
#include "delivery/assets/AddressablesManager.h"
#include "delivery/assets/Extractors.h"
#include "delivery/bundles/AssetBundleManager.h"
#include "delivery/bundles/BundlePackagesLoader.h"
#include "delivery/bundles/IAssetBundleManager.h"
#include "delivery/config/ServerConfigurationResolver.h"
#include "delivery/transfers/Transfers.h"
#include "engine/Engine.h"
#include "engine/media/Audio.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "games/common/GameVideoPlayer.h"
#include "games/loaders/GameSceneLoaders.h"
#include "girl_scene/finish/FinishEpisodeWindow.h"
#include "girl_scene/layout/GirlSceneLayout.h"
#include "girl_scene/screens/GirlAreasScreen.h"
#include "girl_scene/screens/GirlScreensBuilder.h"
#include "girl_scene/start/TutorialStarter.h"
#include "girl_scene/superitems/SuperItems.h"
#include "girl_scene/videos/GirlSceneVideoInstallers.h"
#include "girl_scene/widgets/GirlSceneWidgets.h"
#include "hub/config/ItemsConfig.h"
#include "hub/levels/LevelsInfo.h"
#include "hub/panel/UserPanel.h"
#include "hub/progress/EpisodeProgressInfo.h"
#include "media/audio/AudioDefinitions.h"
#include "media/audio/SoundConfig.h"
#include "media/audio/SoundControllers.h"
#include "media/audio/StoredSoundSwitches.h"
#include "media/clips/VideoClipNames.h"
#include "media/clips/VideoClipsExtractor.h"
#include "media/subtitles/VideoSubtitles.h"
#include "media/video/VideoSound.h"
#include "online/analytics/AmplitudeInstallers.h"
#include "online/analytics/AnalyticsEventLoggerInstaller.h"
#include "online/backend/PlayfabManager.h"
#include "online/backend/PlayfabManagerInstaller.h"
#include "online/signin/GoogleSignInLoginConfig.h"
#include "scene_switch/GuestSignIn.h"
#include "scene_switch/SceneLoading.h"
#include "scene_switch/SceneStarters.h"
#include "scene_switch/TutorialSceneLoading.h"
#include "scene_switch/loading/layout/LoadingScreenLayout.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/economy/ItemBuyService.h"
#include "shop/energy/EnergyPopupBuilder.h"
#include "shop/window/ModalCanvasStack.h"
#include "shop/window/ShopBundlesDataLoader.h"
#include "shop/window/ShopInstallers.h"
#include "ui/input/CustomButton.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/layout/Ui.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/overlap/OverlapInstallers.h"
#include "ui/popups/PopupBuilder.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {

namespace {

constexpr Log kLog{"GirlSceneGuestEntry"};
using Ids = CommonDefinitions::CustomSignalIDs;
namespace L = girl_layout;

// Frames the way in waits for one step before it gives up (a minute at 60 frames a second).
constexpr int kStepFrameLimit = 3600;

// Reads the number at the time of the call, so the episode must be settled first; with 0 the clip
// names would be asked for as Episode0VideoClipNames.
std::string EpisodeText() { return std::to_string(SceneSignature::EpisodeNumber()); }

// The scene under the energy popup is dimmed while the popup shows, as under the other popups:
// the backdrop follows the popup's own group (its fades included) and takes the touches that
// miss the popup.
class EnergyPopupBackdrop : public engine::Component {
 public:
  // Fetched anew in each Update, which does nothing while either of them is missing.
  engine::Ref<engine::CanvasGroup> popup, backdrop;
  void Update() override {
    auto* p = popup.Get();
    auto* b = backdrop.Get();
    if (!p || !b) return;
    // A group's alpha multiplies the colours below it: with the popup half faded at 0.5, the
    // backdrop's own 0.72 shows as 0.36.
    b->SetAlpha(p->alpha());
    b->SetBlocksRaycasts(p->blocksRaycasts());
  }
};

void AddEnergyPopupBackdrop(SceneCanvasObjects& energyCanvas, const EnergyPopupObjects& energy) {
  // Without a popup or a canvas there is nothing to follow, so no backdrop is made.
  if (!energy.view || !energyCanvas.canvasRect) return;
  // The backdrop hangs on the canvas root, not on the workspace, so it stretches over the entire
  // canvas.
  engine::GameObject& canvasRoot = energyCanvas.canvasRect->gameObject();
  engine::RectTransform& rect =
      ui::Rect(canvasRoot, {.name = "EnergyPopupBackdrop", .anchors = ui::kStretch});
  // The first sibling is drawn lowest, which puts the backdrop under the popup that shares its
  // canvas.
  rect.gameObject().SetAsFirstSibling();
  auto& group = rect.gameObject().AddComponent<engine::CanvasGroup>();
  // Invisible and open to touches until the first Update copies the popup's state; otherwise it
  // could cover the scene before any popup has opened.
  group.SetAlpha(0);
  group.SetInteractable(false);
  group.SetBlocksRaycasts(false);
  ui::Image(rect, {.color = {0.05f, 0.02f, 0.06f, 0.72f}});
  auto& follow = rect.gameObject().AddComponent<EnergyPopupBackdrop>();
  follow.popup = energy.view->energyPopupCanvasGroup;
  follow.backdrop = &group;
}

// The references a scene's editor would have set on its settings object.
class GirlSceneSettings : public engine::Component {
 public:
  // Installers receive pointers into this component, so it has to stay in place for as long as
  // they and the services they set up use its configs.
  AutoRepeaterConfig autoRepeaterConfig;
  GoogleSignInLoginConfig googleEmailLoginConfig;
  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
  VideoSubtitlesConfigsModel subtitlesConfigs =
      EpisodesVideoSubtitlesConfigs(CommonDefinitions::AvailableEpisodesCount);
};

// Has the way in injected.
class GuestEntryInstaller : public engine::MonoInstaller {
 public:
  // The entry is made with AddComponent, not by the container, so it must be queued to have its
  // Inject called. Run depends on the services that Inject fills in.
  engine::Ref<GirlSceneGuestEntry> entry;
  void InstallBindings(engine::Container& c) override {
    if (entry) c.QueueForInject(*entry);
  }
};

// The scene's own layer stack under the popups: the background, the video layers (each full
// screen and hidden until shown), the interface over the girl (hidden until the start flow shows
// it), the skip button of the overlap videos, and the finish window's and super items' layer.
struct GirlSceneLayoutParts {
  // The pointers in this struct are borrowed: the scene owns the objects, and the struct only
  // carries them from LayoutGirlScene to BuildGirlScene.
  engine::GameObject* videos;
  std::vector<std::pair<engine::RawImage*, engine::VideoPlayer*>> layers;  // as L::kVideoLayers
  engine::GameObject* interface;
  engine::CanvasGroup* interfaceGroup;
  CustomButton* skip;
  engine::GameObject* finishAndSuperItems;
};

GirlSceneLayoutParts LayoutGirlScene(engine::RectTransform& ws) {
  GirlSceneLayoutParts out{};
  // Siblings created later are drawn above earlier ones, so the order of the calls in this
  // function is the order of the layers, from the background up to the finish window.
  ui::Image(ui::Rect(ws, {.name = "Background", .anchors = ui::kStretch}), {.color = engine::Color::black()});
  auto& videos = ui::Rect(ws, {.name = "Videos", .anchors = ui::kStretch});
  out.videos = &videos.gameObject();
  // The entries of out.layers follow the order of kVideoLayers. BuildGirlScene pairs the two by
  // index, so a layer skipped here would shift the states of those after it.
  for (const auto& layer : L::kVideoLayers) {
    engine::GameObject& o = ui::Rect(videos, {.name = layer.name, .anchors = ui::kStretch}).gameObject();
    auto& image = o.AddComponent<engine::RawImage>();
    out.layers.emplace_back(&image, &o.AddComponent<engine::VideoPlayer>());
    // Hidden through a group rather than by deactivating the object, so the video player on it
    // stays active.
    o.AddComponent<engine::CanvasGroup>().SetAlpha(0);
  }
  auto& interface = ui::Rect(ws, {.name = "GirlSceneInterface", .anchors = ui::kStretch});
  out.interface = &interface.gameObject();
  out.interfaceGroup = &interface.gameObject().AddComponent<engine::CanvasGroup>();
  // This group becomes the root controller's girlSceneCanvasGroup, and ShowGirlSceneCanvas sets it
  // to 1 at the end of the start flow.
  out.interfaceGroup->SetAlpha(0);
  const L::Box& skip = L::kSkipButton;
  // Area turns workspace units into anchors relative to 1920 x 1080. The box ends at x 1660 + 220
  // = 1880 and y 960 + 90 = 1050, which leaves 40 units to the right edge and 30 to the top.
  auto& skipRect = ui::Rect(ws, {.name = skip.name, .anchors = ui::Area(skip.area, {1920, 1080})});
  ui::Image(skipRect, {.color = L::kPanel});
  ui::Label(ui::Rect(skipRect, {.name = "Text", .anchors = ui::kStretch}),
            {.text = skip.text, .font = "Inter-Bold", .fontSize = static_cast<int>(skip.fontSize)});
  out.skip = &skipRect.gameObject().AddComponent<CustomButton>();
  out.finishAndSuperItems =
      &ui::Rect(ws, {.name = "FinishAndSuperItems", .anchors = ui::kStretch}).gameObject();
  return out;
}

}  // namespace

// ---- signals ----

void GirlSceneCustomSignalsInstaller::InstallBindings(engine::Container& c) {
  // Each id gets one cached signal, so a sender and a listener that resolve the same id meet at
  // the same object. An id left out here has to be bound by another installer, or optional lookups
  // of it find nothing.
  for (auto id :
       {Ids::EpisodeSpecialItemLoaded, Ids::OnPlayfabLoginCompleted, Ids::TickleItemSelected,
        Ids::SceneModulesLoaded, Ids::ChangeUserPanelVisible, Ids::ChangeGirlSceneCanvasVisible,
        Ids::LocalizationLoaded, Ids::GirlAreasConfigLoaded, Ids::EpisodesInfoNeedsUpdate,
        Ids::EpisodesInfoRecieved, Ids::CurrenciesBalanceNeedsUpdate, Ids::CurrenciesBalanceRecieved,
        Ids::EnergyBalanceRecieved, Ids::StarsBalanceRecieved, AudioDefinitions::CustomSignalIds::PlaySound})
    c.Bind<CustomSignal>().WithId(std::string(id)).AsCached();
  // The id is written as a literal, so whoever resolves this signal has to spell it in exactly the
  // same way.
  c.Bind<CustomSignal>().WithId("GameModesShowMagnifier").AsCached();
}

// ---- spine ----

namespace {

// The scene's video player as the one a tutorial start stops.
class GirlSceneVideoStopper : public ISceneVideoPlayer, public engine::IInjectable {
 public:
  // Required, because StopAllStates uses the player without a null check.
  void Inject(const engine::Resolver& r) override { r.Required(player_); }
  void StopAllStates() override { player_->StopAllStates(); }

 private:
  GirlSceneVideoPlayer* player_ = nullptr;
};

// The item catalogue refreshed by the scene starter with the other backend data.
class ItemsDataRefresher : public IItemsDataUpdater, public engine::IInjectable {
 public:
  // Required for the same reason: the refresh is passed straight on to the service.
  void Inject(const engine::Resolver& r) override { r.Required(service_); }
  void UpdateItemsData() override { service_->UpdateItemsData(); }

 private:
  ItemsDataService* service_ = nullptr;
};

}  // namespace

bool GirlSceneInstaller::CheckDependencies() {
  // InstallBindings dereferences the root controller without looking, so it relies on this check
  // having passed.
  if (!rootController) {
    CustomLogger::LogError("GirlSceneInstaller", "CheckDependencies 'rootController' is null!");
    return false;
  }
  if (!girlSceneCanvasGroup) {
    CustomLogger::LogError("GirlSceneInstaller", "CheckDependencies 'girlSceneCanvasGroup' is null!");
    return false;
  }
  return true;
}

void GirlSceneInstaller::InstallBindings(engine::Container& c) {
  // Bound for the root controller alone. A canvas group is a common type, and another class that
  // asks for one must not be given the interface's group.
  c.Bind<engine::CanvasGroup>()
      .FromInstance(girlSceneCanvasGroup.Get())
      .WhenInjectedInto<GirlSceneRootController>();

  std::optional<GirlSceneRecoveryConfig> transfer;
  // The argument takes in inactive objects too, so a transfer left on a disabled object still
  // counts.
  auto transfers = engine::FindObjectsOfType<GirlSceneRecoveryTransfer>(true);
  if (transfers.empty()) {
    CustomLogger::LogWarning(
        "GirlSceneInstaller",
        "BindRestorers there are no transfered GirlSceneTransfer, so GirlSceneRootRecovery will not work");
  } else {
    // If more than one transfer is found, the first one decides.
    const GirlSceneRecoveryTransfer& t = *transfers.front();
    // The values are copied out, so the restorer does not depend on the transfer object staying
    // alive.
    transfer =
        GirlSceneRecoveryConfig{t.RecoveryControllerType(), t.RecoveryGirlArea(), t.RecoveryTickleItem()};
  }
  using Recovery = GirlSceneRootController::GirlSceneRootRecovery;
  // NonLazy creates the restorer with the container, so its Initialize can put the root in
  // recovery mode before the start flow asks. The lambda keeps its own copy of the transfer
  // because it runs after this method may have returned.
  c.Bind<Recovery>()
      .FromMethod([transfer](const engine::Resolver&) { return std::make_unique<Recovery>(transfer); })
      .AsSingle()
      .NonLazy();
  // Both types lead to one instance, so the tutorial's start and its completion share state.
  c.Bind<TutorialStarterController, ITutorialCompleterManager>().To<TutorialStarterController>().AsSingle();
  // Gives way to a binding made earlier, so another installer can supply its own stopper.
  c.Bind<ISceneVideoPlayer>().To<GirlSceneVideoStopper>().AsSingle().IfNotBound();
  c.Bind<GirlSceneRootController>().FromInstance(rootController.Get());
  // The binding above only makes the controller available to others; queuing it is what gets its
  // own dependencies injected.
  c.QueueForInject(*rootController);
  c.Bind<GirlSceneInformer>().AsSingle();
  InstallCurrenciesContainerService(c);
  InstallItemPurchases(c);
  c.Bind<IItemsDataUpdater>().To<ItemsDataRefresher>().AsSingle().IfNotBound();
}

// ---- the way in without the login scene ----

struct GirlSceneGuestEntry::Services {
  // Borrowed from the container, unlike signIn below, which this struct owns.
  GirlSceneLoadingManager* girlLoader = nullptr;
  LevelsInfoLoader* levelsInfo = nullptr;
  CustomSignal* progressCalculated = nullptr;
  GuestSignIn signIn;
};

void GirlSceneGuestEntry::Inject(const engine::Resolver& r) {
  // Shared rather than unique, so the running routine can hold the services as well.
  s_ = std::make_shared<Services>();
  r.Required(s_->girlLoader, s_->levelsInfo);
  s_->progressCalculated = r.Resolve<CustomSignal>(Ids::EpisodeProgressInfoReceived);
}

void GirlSceneGuestEntry::Start() { StartRoutine(Run()); }

engine::Routine GirlSceneGuestEntry::Run() {
  // The local copy keeps the services alive across every wait, even if the component is destroyed
  // in the meantime.
  auto s = s_;
  kLog.Warning("Run started without the login scene; signing in as a guest");
  s->signIn.Begin();
  co_await s->signIn.Answered(kStepFrameLimit);
  // A refusal and an answer that did not come within the frame limit end alike: the failure is
  // recorded and no scene is loaded.
  if (!s->signIn.SignedIn()) {
    kLog.Error("Run failed, cuz the guest sign-in did not succeed");
    failed_ = true;
    co_return;
  }
  // The episode's progress picks the idle and checkpoint packages the loading manager fetches.
  s->levelsInfo->UpdateEpisodeData();
  // The result comes through the signal. Testing WasCalledOnce also catches a call made before the
  // loop began, in which case no frame is spent. When the limit runs out the load goes ahead all
  // the same, without the progress.
  for (int i = 0; i < kStepFrameLimit && !s->progressCalculated->WasCalledOnce(); ++i)
    co_await engine::NextFrame();
  s->girlLoader->LoadGirlScene(SceneSignature::EpisodeNumber());
}

// ---- the scene ----

void AddEpisodeProgressInstallers(engine::GameObject& installers) {
  auto& config = installers.AddComponent<GirlAreasAndItemsConfigInstaller>();
  // Each episode adds one pair of config names with its number: episode 2 gives Episode2GirlAreas
  // and Episode2Items. The count has to agree with the four idle-video entries below.
  for (int e = 1; e <= 4; ++e) {
    config.areasConfigModels.Configs.push_back({"Episode" + std::to_string(e) + "GirlAreas", e});
    config.episodesItemsConfigModels.configModels.push_back({"Episode" + std::to_string(e) + "Items", e});
  }
  installers.AddComponent<LevelsInfoLoaderInstaller>();
  installers.AddComponent<EpisodeProgressInfoInstaller>();
  auto& distributions = installers.AddComponent<DistributionsInstaller>();
  // Replaces whatever the list held with four equal entries, so the episodes share the same
  // distribution.
  distributions.episodesIdleVideoProgressConfigs.episodeIdleVideoProgressConfigs.assign(
      4, EpisodeIdleVideoProgressConfig{20, 50, 80, 100, false});
}

void AddEpisodeProgressToGameScene(engine::Scene& scene) {
  engine::GameObject* installers = scene.Find("Installers");
  // The game scene has to have its Installers object before this is called; without one, nothing
  // is added.
  if (!installers) return;
  // Added here and not in the shared function, because BuildGirlScene adds this installer itself
  // and would otherwise have it twice.
  installers->AddComponent<ImagesExtractorInstaller>();
  AddEpisodeProgressInstallers(*installers);
}

void BuildGirlScene(engine::Scene& scene) {
  // Zero or a negative number means no episode was chosen, and episode 1 is taken: 0 becomes 1,
  // while 3 stays 3.
  const int episode = SceneSignature::EpisodeNumber() > 0 ? SceneSignature::EpisodeNumber() : 1;
  // Stored before anything else is built, as EpisodeText and the guest entry read the number from
  // SceneSignature and not from the local variable.
  if (SceneSignature::EpisodeNumber() <= 0) SceneSignature::SetEpisode(episode);
  const bool wayIn = !PlayfabManager::IsSignedIn();

  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  engine::GameObject& ws = canvas.workspace->gameObject();
  const GirlSceneLayoutParts layout = LayoutGirlScene(*canvas.workspace);
  auto& videoSources = layout.videos->AddComponent<VideoAudioSources>();
  std::vector<GirlAreasVideoStateConfig> layers;
  // Joins the objects made by LayoutGirlScene with the table they came from: index 0 is the idle
  // layer with sibling index 1, index 5 the overlap layer with state None and sibling index 6.
  for (std::size_t i = 0; i < layout.layers.size(); ++i) {
    GirlAreasVideoStateConfig config;
    config.VideoRawImage = layout.layers[i].first;
    config.VideoPlayer = layout.layers[i].second;
    // The same list goes to VideoSoundInstaller further down, so a player left out here would be
    // unknown to the sound control.
    videoSources.videoAudioSources.emplace_back(layout.layers[i].second);
    config.VideoState = L::kVideoLayers[i].state;
    config.siblingIndex = L::kVideoLayers[i].siblingIndex;
    layers.push_back(config);
  }
  engine::GameObject& interface = *layout.interface;
  auto& interfaceGroup = *layout.interfaceGroup;
  auto& skip = *layout.skip;
  engine::GameObject& finishAndSuperItems = *layout.finishAndSuperItems;
  BuildPopupCanvas(scene, canvas);
  BuildOverlapCanvas(scene, canvas);

  // Carries the settings and, depending on the path, either the guest entry or the root
  // controller.
  engine::GameObject& ownerObject = scene.CreateObject("GirlSceneOwner");
  auto& settings = ownerObject.AddComponent<GirlSceneSettings>();

  engine::GameObject& installers = scene.CreateObject("Installers");
  installers.AddComponent<GirlSceneCustomSignalsInstaller>();
  installers.AddComponent<InputSystemInstaller>();
  auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
  localization.languageBasicFonts = &settings.basicFonts;
  localization.languageAdvancedFonts = &settings.advancedFonts;
  installers.AddComponent<BasicLoadersInstaller>();
  installers.AddComponent<AddressablesManagerInstaller>();
  installers.AddComponent<BundlePackagesLoaderInstaller>();
  auto& clipNames = installers.AddComponent<VideosClipNamesInstaller>();
  // Only the current episode's names are listed for start-up, for instance Episode2VideoClipNames.
  clipNames.startupVideoClipNames = {
      std::make_shared<DictionaryConfig>("Episode" + EpisodeText() + "VideoClipNames")};
  installers.AddComponent<VideoClipsExtractorInstaller>();
  installers.AddComponent<ImagesExtractorInstaller>();
  installers.AddComponent<AmplitudeEventsStorageInstaller>();
  installers.AddComponent<AmplitudeAnalyticsInstaller>();
  auto& backend = installers.AddComponent<PlayfabManagerInstaller>();
  backend.autoRepeaterConfig = &settings.autoRepeaterConfig;
  backend.googleEmailLoginConfig = &settings.googleEmailLoginConfig;
  installers.AddComponent<AnalyticsEventLoggerInstaller>();

  AddEpisodeProgressInstallers(installers);
  installers.AddComponent<VideoSoundInstaller>().videoAudioSources = &videoSources;
  auto& video = installers.AddComponent<GirlSceneVideoInstaller>();
  video.skipButton = &skip;
  // Moved, so layers must not be read after this line.
  video.videoStateConfigs = std::move(layers);
  installers.AddComponent<IntroduceVideoShowServiceInstaller>();
  installers.AddComponent<EpisodeIdleVideoProgressServiceInstaller>();
  // Kept until the areas screen has been built further down, which then takes them over.
  const std::vector<engine::GameObject*> superItemSparkles = BuildSuperItemButtons(interface, installers);
  BuildFinishEpisodeWindow(finishAndSuperItems, installers);

  // The loading screen, the configuration download and the ways to the other scenes.
  AddLoadingScreen(scene, canvas, installers);
  installers.AddComponent<ServerConfigurationResolverInstaller>();
  auto& loaders = installers.AddComponent<SceneLoadingManagersInstaller>();
  // The girl scene loader is needed on the guest path as well: GirlSceneGuestEntry requires it to
  // load the scene after the sign-in.
  loaders.menuLoader = true;
  loaders.girlSceneLoader = true;

  // All that was built so far serves both paths. The guest path needs no screens, starter or root
  // controller, since the scene it loads is built with the player signed in and then gets past
  // this return.
  if (wayIn) {
    installers.AddComponent<GuestEntryInstaller>().entry = &ownerObject.AddComponent<GirlSceneGuestEntry>();
    return;
  }

  // The shop window and the energy popup, opened by the shortage popups and the user panel's
  // counters.
  ShopWindowObjects shop = BuildShopWindow(scene, canvas, installers);
  SceneCanvasObjects energyCanvas = AddWorkspaceCanvas(scene, canvas, "EnergyPopupCanvas", 60);
  EnergyPopupObjects energy = BuildEnergyPopup(energyCanvas.workspace->gameObject(), installers);
  // Called after the popup is built, because the backdrop follows the popup's canvas group.
  AddEnergyPopupBackdrop(energyCanvas, energy);
  // A refill short of crystals opens the shop over the popup.
  installers.AddComponent<ModalCanvasStackInstaller>().canvases = {shop.canvas.canvas, energyCanvas.canvas};
  // The episode's music, the interface sounds and the clips' lines, switched as the player left
  // them in the settings.
  AddSceneAudio(scene, installers);
  AddVideoSubtitles(ws, L::kSubtitles, installers, &settings.subtitlesConfigs);
  installers.AddComponent<StoredSoundSwitchesInstaller>();

  auto& root = ownerObject.AddComponent<GirlSceneRootController>();
  auto& spine = installers.AddComponent<GirlSceneInstaller>();
  // Both references have to be set before the installer runs, or CheckDependencies reports the
  // missing one.
  spine.rootController = &root;
  spine.girlSceneCanvasGroup = &interfaceGroup;
  // The ways to the tutorials, the tickle and free-play games, then the four screens.
  installers.AddComponent<TutorialLoadingManagersInstaller>();
  installers.AddComponent<TickleGameLoadingManagerInstaller>();
  installers.AddComponent<FreeplaySceneLoadingManagerInstaller>();
  GirlScreensObjects screens = BuildGirlScreens(interface, installers);
  // The super items sparkle while the areas screen shows.
  screens.areas->girlAreasSuperItemParticles.assign(superItemSparkles.begin(), superItemSparkles.end());
  AddGirlSceneWidgets(scene, canvas, interface, installers);

  // Last: the starter over the fifteen start-up modules, in their order.
  auto& starter = installers.AddComponent<SceneStarterInstaller>();
  // A type is only named here and gets its binding from an installer, so removing an installer
  // calls for a look at this list.
  starter.Watch<MusicController>();
  starter.Watch<InterfaceSoundController>();
  starter.Watch<UserPanelController>();
  starter.Watch<ItemsConfigLoader>();
  starter.Watch<GirlAreasConfigLoader>();
  starter.Watch<ItemsDataService>();
  starter.Watch<LevelsInfoLoader>();
  starter.Watch<IntroduceVideosShowService>();
  starter.Watch<LocalizationService>();
  starter.Watch<VideoSubtitlesLoader>();
  starter.Watch<ShopBundlesDataLoader>();
  starter.Watch<DailyRewardController>();
  // Waited for twice: here at start-up, and again by the root controller's second loading screen,
  // which calls ExpectPreparation before it registers the service.
  starter.Watch<EpisodeIdleVideoService>();
  starter.Watch<CurrenciesContainerService>();
  starter.Watch<BundlePackagesLoader>();
}

}  // namespace tickle
