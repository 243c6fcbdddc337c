/*
 * Builds explore and free-play scenes for tests, with the services around the game supplied by the
 * fixture. A build method registers a callback under a scene name and then loads that scene, so
 * the canvas, video layers and installers are created through the engine's own loading. The
 * callbacks hand plain pointers to the fixture's members to the installers, so those members must
 * be set beforehand and outlive the scene. After an explore build, StartPlay brings the game to
 * its running state, and PlayRight and the face checks then act on its cards.
 */
#include "tests/games/explore/ExploreSceneFixture.h"

#include "media/video/VideoState.h"
#include "online/ads/AdsControllersInstaller.h"
#include "online/ads/AdsInitializeService.h"
#include "online/ads/AdsManager.h"
#include "online/services/ServiceClients.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/popups/PopupBuilder.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle::testing {
namespace {

// Binds what the scene builder put into its fields. The manager, the analytics logger and the
// video controller are bound without a check, so a builder has to set them; a null end window,
// event logger or energy popup is simply left out of the container.
class ExploreServicesStandIn : public engine::MonoInstaller {
 public:
  PlayfabManager* manager = nullptr;
  IAnalyticsLogger* analytics = nullptr;
  IExploreEndGameWindow* endWindow = nullptr;
  GameVideoStateController* video = nullptr;
  AnalyticsEventLogger* eventLogger = nullptr;
  IEnergyPopupView* energyPopup = nullptr;
  IExploreGameSceneLoading* loading = nullptr;
  IItemSpriteSource* items = nullptr;
  void InstallBindings(engine::Container& c) override {
    for (const char* id : {"SceneModulesLoaded", "LocalizationLoaded", "PlaySound", "OnGameStarted",
                           "OnGameEnded", "OnSequenceEnded", "OnGamePause"})
      c.Bind<CustomSignal>().WithId(id).AsCached();
    c.Bind<PlayfabManager>().FromInstance(manager);
    c.Bind<IAnalyticsLogger>().FromInstance(analytics);
    if (endWindow) c.Bind<IExploreEndGameWindow>().FromInstance(endWindow);
    // This one pointer decides for the real end window's whole surroundings: the sprites are bound
    // without a check of their own, so items must be set whenever loading is.
    if (loading) {
      c.Bind<IExploreGameSceneLoading>().FromInstance(loading);
      c.Bind<IItemSpriteSource>().FromInstance(items);
      AdsControllersInstaller::Install(c);
    }
    c.Bind<GameVideoStateController>().FromInstance(video);
    c.Bind<GameVideoPlayer, ISceneVideoPlayer>().AsSingle().NonLazy();
    if (eventLogger) c.Bind<AnalyticsEventLogger>().FromInstance(eventLogger);
    if (energyPopup) c.Bind<IEnergyPopupView>().FromInstance(energyPopup);
  }
};

class VideoOwner : public engine::Component {};

}  // namespace

void ExploreSceneFixture::BuildVideoLayers(engine::Scene& s, SceneCanvasObjects& canvas) {
  videoOwner = &s.CreateObject("Videos").AddComponent<VideoOwner>();
  // The list holds plain pointers to videos owned elsewhere, so those of an earlier build are
  // dropped first.
  videos.clear();
  VideoLayers<GameVideoState> layers;
  int height = 0;
  for (GameVideoState state : {GameVideoState::Calm, GameVideoState::Reaction}) {
    auto& rt = CreateStretched(canvas.workspace->gameObject(), "GameVideo" + std::string(EnumName(state)));
    // The same height becomes the layer's number below, so drawing order and layer order agree:
    // Calm gets 0 and Reaction 1.
    rt.gameObject().SetSiblingIndex(height);
    auto* image = &rt.gameObject().AddComponent<engine::RawImage>();
    auto* group = &rt.gameObject().AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0);
    auto* player = &rt.gameObject().AddComponent<engine::VideoPlayer>();
    auto video =
        std::make_unique<Video>(videoOwner, std::make_unique<VideoVisibilityController>(), player, image, &rt,
                                group, std::make_unique<VideoPlayerLooper>("GameVideoController"));
    video->Setup(nullptr, nullptr, &preparer);
    // The plain pointer has to be taken before the next statement moves the video into its layer
    // and leaves this unique_ptr empty.
    videos.push_back(video.get());
    layers.emplace_back(state, std::make_unique<VideoExtendedState>(std::move(video), height++));
  }
  // The repository takes over the layers and with them the videos. The controller gets only a
  // plain pointer to it, so the repository must exist first.
  gameRepository = std::make_unique<GameVideoStateRepository>(std::move(layers));
  gameController = std::make_unique<GameVideoStateController>(gameRepository.get());
}

// A refused start leaves this method at the assertion, before the scene signature is written, but
// the calling test runs on.
void ExploreSceneFixture::StartExploreLevel(int item) {
  StartGameConfig config;
  config.EpisodeNumber = 1;
  config.GirlAreaNumber = 1;
  config.TickleItemIndex = item;
  auto start =
      Succeeded<GameStartModel>([&](auto ok, auto fail) { manager->StartExploreGame(config, ok, fail); });
  ASSERT_TRUE(start.wasGameStarted);
  SceneSignature::SetEpisode(1);
  SceneSignature::SetArea(1);
  SceneSignature::SetItem(item);
  SceneSignature::SetGameMode(GameMode::Explore);
}

void ExploreSceneFixture::BuildExploreScene(const ExploreTuning& t, bool withEndWindow) {
  if (withEndWindow)
    ServiceClients::SetAds(ads = std::make_shared<services::ads::AdService>(services::ads::AdsConfig{}));
  GameConfigurationData data;
  data.TickleActionCounts = {{"ExploreLength", t.count}};
  data.ActionsChances = {{"ExploreChance", t.tap, t.swipe, t.rub}};
  data.AttemptCounts = {{"ExploreAttempts", t.attempts}};
  LevelSetup level;
  level.Area = 1;
  // The level finds its tables by name, so these three strings must equal the ones put into the
  // data above.
  level.ExploreActionsLengthSequenceName = "ExploreLength";
  level.ExploreActionsChanceName = "ExploreChance";
  level.ExploreAttemptsCountName = "ExploreAttempts";
  exploreModel = std::make_unique<ExploreGameModel>(data, level);
  // The callback captures the fixture and a copy of the flag, not the local data or level, which
  // end with this method.
  engine::Scenes().RegisterScene("ExploreGameScene", [this, withEndWindow](engine::Scene& s) {
    SceneCanvasObjects canvas = BuildSceneCanvas(s);
    BuildVideoLayers(s, canvas);
    exploreScreen = BuildExploreGameScreen(*canvas.workspace);
    auto& installers = s.CreateObject("Installers");
    if (withEndWindow) endWindow = BuildExploreEndGameWindow(canvas.workspace->gameObject(), installers);
    BuildPopupCanvas(s, canvas);

    auto& services = installers.AddComponent<ExploreServicesStandIn>();
    services.manager = manager;
    services.analytics = &analyticsLogger;
    // The recording window is bound only when the real one was not built, so the interface does
    // not get two.
    services.endWindow = withEndWindow ? nullptr : &exploreEndWindow;
    if (withEndWindow) {
      services.loading = &exploreLoading;
      services.items = &itemSprites;
      auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
      localization.languageBasicFonts = &basicFonts;
      localization.languageAdvancedFonts = &advancedFonts;
    }
    services.video = gameController.get();
    installers.AddComponent<InputSystemInstaller>();
    auto& explore = installers.AddComponent<ExploreGameInstaller>();
    explore.model = exploreModel.get();
    explore.screen = exploreScreen;
    // Read while the scene is being built, so a test has to set the mark before it calls
    // BuildExploreScene.
    explore.calledFromCollection = calledFromCollection;
  });
  engine::Scenes().LoadScene("ExploreGameScene");
  Frame();
  Frame();
  Frame();
  if (withEndWindow) {
    Frame();  // the end window's sequences are filled
    Resolve<LocalizationService>()->UpdateLocalization(
        {"Game.xlsx - ExploreEndWindow", "Game.xlsx - Common"});
    AdsInitializeService init;
    ASSERT_TRUE(init.Initialize());
    ASSERT_TRUE(FramesUntil([&] { return Resolve<AdsManager>()->GetIsSomeAdReady(); }, 10));
  }
  // Listening starts only here, so sounds played during the frames above are not in the list.
  if (auto* playSound = SceneSignal("PlaySound"))
    soundWatch = playSound->Subscribe(CustomDelegate([this](const SignalArgs& a) {
      std::vector<std::string> keys;
      // Arguments that are not strings are skipped, yet each signal adds an entry, so one without
      // strings shows up as an empty list.
      for (std::size_t i = 0; i < a.Count(); ++i)
        if (const auto* k = a.Get<std::string>(i)) keys.push_back(*k);
      sounds.push_back(keys);
    }));
}

// The loading pointer stays null here, so no ads controllers are bound; the event logger and the
// energy popup are bound instead, which the explore scene does without.
void ExploreSceneFixture::BuildFreeplayScene() {
  engine::Scenes().RegisterScene("FreeplayGameScene", [this](engine::Scene& s) {
    SceneCanvasObjects canvas = BuildSceneCanvas(s);
    BuildVideoLayers(s, canvas);
    BuildPopupCanvas(s, canvas);
    auto& installers = s.CreateObject("Installers");
    auto& services = installers.AddComponent<ExploreServicesStandIn>();
    services.manager = manager;
    services.analytics = &analyticsLogger;
    services.endWindow = &exploreEndWindow;
    services.video = gameController.get();
    services.eventLogger = &eventLogger;
    services.energyPopup = &energyPopup;
    installers.AddComponent<InputSystemInstaller>();
    installers.AddComponent<FreeplayInstaller>();
  });
  SceneSignature::SetEpisode(1);
  SceneSignature::SetArea(1);
  SceneSignature::SetGameMode(GameMode::Freeplay);
  engine::Scenes().LoadScene("FreeplayGameScene");
  Frame();
}

void ExploreSceneFixture::StartPlay() {
  ModulesLoaded();
  // The limit in seconds grows with the row: four cards give 6 + 0.7 * 4 = 8.8.
  ASSERT_TRUE(FramesUntil([&] { return Flow().IsGameStarted(); }, 6 + 0.7 * CardCount()));
}

// The comparisons are exact, so a card halfway through its turn counts as neither face up nor face
// down.
bool ExploreSceneFixture::FaceUp(int i) {
  const auto& v = Card(i).CardView();
  return v.Image()->color().a == 1.f && v.GetScale().x == 1.f && v.GetCardColor().a == 0.f &&
         v.GetCardScale().x == 0.f;
}

bool ExploreSceneFixture::FaceDown(int i) {
  const auto& v = Card(i).CardView();
  return v.Image()->color().a == 0.f && v.GetCardColor().a == 1.f && v.GetCardScale().x == 1.f;
}

// Sends exactly the given number of gestures and does not look at whether play has ended. The due
// action and the card's place are read anew each round, so they follow the row as it moves on
// during the 20 frames between gestures.
void ExploreSceneFixture::PlayRight(int gestures) {
  for (int i = 0; i < gestures; ++i) {
    // On the card to play, where it is drawn.
    Gesture(Due(), ScreenCentre(*Card(Row().Model().CurrentTickleActionIndex).CardView().Rect()));
    Frames(20);
  }
}

}  // namespace tickle::testing
