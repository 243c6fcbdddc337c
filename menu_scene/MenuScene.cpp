/*
 * Builds the episodes menu: the home carousel, the girl screen, the windows over them, and the
 * installers that connect their services. Widgets are created first and their pointers gathered in
 * one MenuObjects record, kept on a scene component; the installers added afterwards read that
 * record when they check and bind. Button presses go to the view components, while the models and
 * controllers behind them come from the container. The order of the build steps matters, because
 * several of them look for objects that an earlier one made. A player who is not signed in gets a
 * bare canvas and a guest sign-in instead.
 */
#include "menu_scene/MenuScene.h"

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/CommonDefinitions.h"
#include "core/loadable/LoadingModulesWatcher.h"
#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "core/signals/CustomSignal.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "core/tweens/TweenModels.h"
#include "delivery/assets/AddressablesManager.h"
#include "delivery/assets/Extractors.h"
#include "delivery/bundles/AssetBundleManager.h"
#include "delivery/bundles/BundlePackagesLoader.h"
#include "delivery/config/ServerConfigurationResolver.h"
#include "delivery/transfers/Transfers.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "hub/CheckDependencies.h"
#include "hub/config/ItemsConfig.h"
#include "hub/dailyreward/DailyReward.h"
#include "hub/levels/LevelsInfo.h"
#include "hub/panel/UserPanel.h"
#include "hub/panel/UserPanelBuilder.h"
#include "hub/progress/EpisodeProgressInfo.h"
#include "hub/stars/StarsController.h"
#include "login_scene/LoginScene.h"
#include "media/audio/SoundControllers.h"
#include "media/clips/VideoClipNames.h"
#include "media/clips/VideoClipsExtractor.h"
#include "media/subtitles/VideoSubtitles.h"
#include "menu_scene/MenuSceneDefinitions.h"
#include "menu_scene/ScreenGroups.h"
#include "menu_scene/animations/MenuSceneAnimationsInstaller.h"
#include "menu_scene/collection/CollectionWindow.h"
#include "menu_scene/episodes/EpisodesInfoLoader.h"
#include "menu_scene/files/EpisodeFilesPreloadService.h"
#include "menu_scene/girl/GirlScreen.h"
#include "menu_scene/home/HomeScreen.h"
#include "menu_scene/home/ScrollingFeatherController.h"
#include "menu_scene/layout/MenuSceneLayout.h"
#include "menu_scene/media/GirlMediaGroup.h"
#include "menu_scene/media/MediaViewers.h"
#include "menu_scene/settings/GameSettings.h"
#include "online/ads/AdsControllersInstaller.h"
#include "online/analytics/AmplitudeInstallers.h"
#include "online/analytics/AnalyticsEventLoggerInstaller.h"
#include "online/backend/PlayfabManager.h"
#include "online/backend/PlayfabManagerInstaller.h"
#include "scene_switch/GuestSignIn.h"
#include "scene_switch/SceneLoading.h"
#include "scene_switch/SceneStarters.h"
#include "scene_switch/loading/layout/LoadingScreenLayout.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/energy/EnergyPopupBuilder.h"
#include "shop/episodes/EpisodesPriceService.h"
#include "shop/episodes/EpisodesPurchaseService.h"
#include "shop/window/ModalCanvasStack.h"
#include "shop/window/ShopBundlesDataLoader.h"
#include "shop/window/ShopInstallers.h"
#include "shop/window/ShopRoot.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/layout/Ui.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/localization/LocalizedText.h"
#include "ui/overlap/OverlapInstallers.h"
#include "ui/popups/PopupBuilder.h"
#include "ui/scene/GameIcons.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {

using Defs = MenuSceneDefinitions;
using Ids = CommonDefinitions::CustomSignalIDs;
// Its `girls` colours are indexed by episode number minus one, so it needs an entry for every
// available episode; the first four also colour the area bars.
const menu_layout::Palette kPalette;
const menu_layout::HomeLayout kHome;
const menu_layout::GirlLayout kGirl;
// The size in which areas placed directly on a screen are measured. Areas inside the girl card or
// a tile are measured against that parent's own size instead.
constexpr engine::Vector2 kWorkspace{1920, 1080};

// The scene's own settings objects, as its editor would have kept them.
class MenuSceneSettings : public engine::Component {
 public:
  // The builder gives the installers pointers to these fields, so they live on a scene component
  // and not in the builder's local variables.
  AutoRepeaterConfig autoRepeaterConfig;
  GoogleSignInLoginConfig googleEmailLoginConfig;
  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
  VideoSubtitlesConfigsModel subtitlesConfigs =
      EpisodesVideoSubtitlesConfigs(CommonDefinitions::AvailableEpisodesCount);
};

// The girl screen's buttons, each calling its view.
struct GirlScreenButtons {
  // `collectionInfo` stays null when the girl card has no collection button to stand beside;
  // WireGirlScreen skips a null button.
  engine::Button *play = nullptr, *download = nullptr, *remove = nullptr, *buy = nullptr, *back = nullptr,
                 *collectionInfo = nullptr;
};

// What the builder made, for the installers.
struct MenuObjects {
  // Lent to the video viewer: a video's routines run on a component, so that deactivating its
  // object ends them.
  engine::Component* owner = nullptr;
  MenuSceneRootController* root = nullptr;
  HomeScreenView* homeView = nullptr;
  engine::CanvasGroup* homeGroup = nullptr;
  engine::RectTransform* scrollingFeather = nullptr;
  // The position in this vector is the index that a press reports to the home view, so the buttons
  // must be added in the order of the tiles.
  std::vector<engine::Button*> tileButtons;  // in the carousel's order
  engine::Button* playButton = nullptr;
  GirlScreenView* girlView = nullptr;
  engine::CanvasGroup* girlGroup = nullptr;
  GirlInfoWidgets info;
  GirlScreenButtons girlButtons;
  // Armpits, belly, hips, foots, in the order of the keys in BuildGirlScreen. The animations
  // installer picks its images by these same indices.
  std::array<engine::Image*, 4> areaBars{};
  // What the girl screen's entrance and exit move.
  engine::Image* girlInfoBackground = nullptr;
  engine::RectTransform *sensitivityBackground = nullptr, *descriptionTextRect = nullptr,
                        *avatarRect = nullptr;
  engine::Text* areasTitle = nullptr;
  engine::CanvasGroup *sensitivityGroup = nullptr, *infoGroup = nullptr, *descriptionGroup = nullptr,
                      *backButtonGroup = nullptr, *mediaGroup = nullptr;
  // The "Info" part of the card, not the card's background. The collection window is built into
  // it, and AddCollectionMarks looks there for the collection button.
  engine::GameObject* girlCard = nullptr;
  // Shown on the collection button while the episode has videos the player has not seen there.
  engine::GameObject* newVideosMarker = nullptr;
};

// Keeps the record at a fixed place in the scene after the builder returns. MenuSceneInstaller and
// MenuSceneRootHookInstaller hold a plain pointer into it, so this component has to be there for
// as long as they use it.
class MenuSceneReferences : public engine::Component {
 public:
  MenuObjects objects;
};

// The menu's signals.
class MenuSceneCustomSignalInstaller : public engine::MonoInstaller {
 public:
  // The signals share one type, so the id alone tells them apart, and sender and listener must use
  // the same one. IfNotBound leaves a signal in place when another installer has bound it already.
  void InstallBindings(engine::Container& c) override {
    for (auto id : {Ids::OnPlayfabLoginCompleted, Defs::CustomSignalIDs::UpdateGirlInfoView,
                    Defs::CustomSignalIDs::EpisodeSelected, Ids::EpisodesInfoNeedsUpdate,
                    Ids::EpisodesInfoRecieved, Ids::SceneModulesLoaded, Ids::LocalizationLoaded,
                    Defs::CustomSignalIDs::GirlCollectionVisibleChanged, Ids::EnergyBalanceRecieved,
                    Ids::CurrenciesBalanceRecieved, Ids::CurrenciesBalanceNeedsUpdate,
                    Ids::StarsBalanceRecieved, Ids::EpisodeSpecialItemLoaded, Ids::GirlAreasConfigLoaded})
      c.Bind<CustomSignal>().WithId(std::string(id)).AsCached().IfNotBound();
    c.Bind<CustomSignal>().WithId("PlaySound").AsCached().IfNotBound();
    c.Bind<CustomSignal>().WithId("ChangeUserPanelVisible").AsCached().IfNotBound();
  }
};

// The girl-scene loader brings up the loading screen, fetches the episode's packages and loads
// "GirlScene"; the menu's music stops once the loading screen is up.
engine::Routine LoadGirlScene(GirlSceneLoadingManager* girlLoader, MusicController* music, int episodeNumber) {
  co_await engine::EndOfFrame();
  // Stays empty when the scene has no music controller, so the loader may be given a callback with
  // nothing in it. The stop is handed over and not called here, because the loader decides the
  // moment.
  std::function<void()> stopMusic;
  if (music) stopMusic = Bind(music, &MusicController::StopBackgroundMusic);
  if (girlLoader) girlLoader->LoadGirlScene(episodeNumber, std::move(stopMusic));
}

// Screens, recovery, panel, files and the episode services.
class MenuSceneInstaller : public engine::MonoInstaller {
 public:
  // A screen controller under its own type and, for the root, under its id.
  template <class T>
  static void BindScreen(engine::Container& c, std::unique_ptr<T> controller, std::string_view id) {
    // Taken before the move, which leaves `controller` empty. The first binding takes ownership;
    // the second lends the same object under its base type, so that a screen can be found by id
    // without knowing its class.
    T* raw = controller.get();
    c.Bind<T>().FromInstance(std::move(controller)).AsSingle();
    c.Bind<MenuSceneSubController>()
        .WithId(std::string(id))
        .FromInstance(static_cast<MenuSceneSubController*>(raw));
    // The controller was made outside the container, so its dependencies have to be asked for
    // explicitly.
    c.QueueForInject(*raw);
  }

  // Set by the builder right after the component is added; both methods below read the record
  // through it, so later additions to the record are seen too.
  MenuObjects* objects = nullptr;

  // The scene's references, in order; the first missing one stops the check. The carousel's
  // content must hold the tiles: one tile model each, numbered by position.
  bool CheckDependencies() override {
    constexpr Log kLog{"MenuSceneInstaller"};
    const MenuObjects* o = objects;
    // With no record there is nothing to read, so the null pointer itself goes to ReferencesSet,
    // which gives the check its failing result before `o` is followed.
    if (!o) return ReferencesSet(kLog, {{"objects", o}});
    const GirlInfoWidgets& w = o->info;
    // Becomes null when the home view is missing, so the list below can be built without following
    // a null view. The view stands earlier in that list than its content.
    engine::RectTransform* content = o->homeView ? o->homeView->content.Get() : nullptr;
    if (!ReferencesSet(kLog, {{"rootController", o->root},
                              {"homeScreenView", o->homeView},
                              {"downloadAllFilesCanvasGroup", w.downloadAllFilesCanvasGroup},
                              {"uploadAllFilesCanvasGroup", w.uploadAllFilesCanvasGroup},
                              {"girlScreenCanvasGroup", o->girlGroup},
                              {"backButtonCanvasGroup", o->backButtonGroup},
                              {"episodesLayoutElementsContentRect", content},
                              {"scrollingFeatherRect", o->scrollingFeather},
                              {"girlInfoProgressGroup", w.progressLineGroup},
                              {"girlInfoProgressGroup", w.progressGroup},
                              {"playEpisodeButtonCanvasGroup", w.playEpisodeButtonCanvasGroup},
                              {"buyEpisodeButtonCanvasGroup", w.buyEpisodeButtonCanvasGroup}}))
      return false;
    // `content` can be followed from here on, since the list above has just been found complete.
    if (content->gameObject().childCount() == 0) {
      kLog.Error("CheckDependencies 'episodesLayoutElementsContentRect' has no childs!");
      return false;
    }
    // A repeated check starts from an empty list; without this the tiles would be entered twice
    // and the episodes numbered past the real count.
    tiles_.clear();
    for (std::size_t i = 0; i < content->gameObject().childCount(); ++i) {
      engine::GameObject* child = content->gameObject().GetChild(i);
      auto* tile = child->GetComponent<EpisodeTileView>();
      // A child without a view is logged and still entered as null, which keeps position and
      // episode number in step: if the second child has none, the third still becomes episode 3.
      // The check does not fail for it.
      if (!tile) kLog.Error("CheckDependencies {0} has no GirlEpisodeTileView Component!", child->name());
      tiles_.push_back(tile);
    }
    return true;
  }

  void InstallBindings(engine::Container& c) override {
    MenuObjects* o = objects;
    // Recovery first, so the home model (bound next) is created and subscribed before it.
    c.Bind<MenuSceneRootController>().FromInstance(o->root);
    c.QueueForInject(*o->root);
    c.Bind<engine::CanvasGroup>()
        .WithId(std::string(Defs::HomeScreen::HomeScreenCanvasGroup))
        .FromInstance(o->homeGroup);
    c.Bind<engine::CanvasGroup>()
        .WithId(std::string(Defs::GirlScreen::GirlScreenCanvasGroup))
        .FromInstance(o->girlGroup);
    c.Bind<engine::CanvasGroup>()
        .WithId(std::string(Defs::GirlScreen::BackButtonCanvasGroup))
        .FromInstance(o->backButtonGroup);
    // Optional: the id is bound when the media block was built. The builder fills this field after
    // adding the installer, so it must be read here and not copied earlier.
    if (o->mediaGroup)
      c.Bind<engine::CanvasGroup>().WithId(std::string(Defs::GirlScreen::MediaCanvasGroup)).FromInstance(o->mediaGroup);
    // Null when AddCollectionMarks found no collection button, and then the id stays unbound.
    if (o->newVideosMarker)
      c.Bind<engine::GameObject>()
          .WithId(std::string(Defs::GirlScreen::NewVideosAvailableGameObject))
          .FromInstance(o->newVideosMarker);

    // One tile model per carousel tile, numbered by position.
    auto tiles = std::make_shared<std::vector<std::unique_ptr<EpisodeTileModel>>>();
    // Plain pointers for the home model, beside the vector that owns the tile models. They stay
    // valid while that vector grows, because growing moves the unique_ptrs and not the models they
    // point to.
    std::vector<EpisodeTileModel*> models;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
      // Positions count from 0 and episodes from 1, so the tile at position 0 gets the model of
      // episode 1.
      auto model = std::make_unique<EpisodeTileModel>(static_cast<int>(i) + 1);
      // The handlers below capture this Ref by value and test it at each call. For a child without
      // a view, or a view that is gone, the change handlers do nothing and the text getters return
      // null.
      engine::Ref<EpisodeTileView> view(tiles_[i]);
      model->OnChangeEpisodeVisible = [view](bool v) {
        if (view) view->ChangeEpisodeVisibleHandler(v);
      };
      model->OnChangeTileEpisodeProgressText = [view](const std::string& t) {
        if (view) view->ChangeTileEpisodeProgressTextHandler(t);
      };
      model->OnChangeEpisodeProgressImagesFillAmount = [view](float f) {
        if (view) view->ChangeEpisodeProgressImagesFillAmountHandler(f);
      };
      model->GetGirlName = [view] { return view ? view->GetGirlName() : nullptr; };
      model->GetEpisodeNumberText = [view] { return view ? view->GetEpisodeNumber() : nullptr; };
      models.push_back(model.get());
      tiles->push_back(std::move(model));
    }
    // The factory holds the tile models through a shared_ptr because a lambda that captured a
    // vector of unique_ptrs could not be copied. NonLazy creates the home model without waiting
    // for something to ask for it.
    c.Bind<HomeScreenModel>()
        .FromMethod([tiles, models](const engine::Resolver&) {
          (void)tiles;  // the tile models live as long as the home model's factory
          return std::make_unique<HomeScreenModel>(models);
        })
        .AsSingle()
        .NonLazy();
    c.Bind<HomeScreenView>().FromInstance(o->homeView);
    c.QueueForInject(*o->homeView);
    MenuSceneRootController* root = o->root;
    BindScreen(c, std::make_unique<HomeScreenController>(root),
               MenuSceneRootController::kHomeScreenControllerId);
    c.Bind<IHomeScreenRestorer>().To<HomeScreenController::HomeScreenRecovery>().AsSingle();

    c.Bind<GirlScreenView>().FromInstance(o->girlView);
    c.QueueForInject(*o->girlView);
    // A copy of the widget pointers for the factory, which therefore does not depend on the record
    // when it runs. Widgets have to be in the record before this point, since later changes to it
    // do not reach the copy.
    GirlInfoWidgets info = o->info;
    c.Bind<GirlInfoView>()
        .FromMethod([info](const engine::Resolver&) { return std::make_unique<GirlInfoView>(info); })
        .AsSingle();
    c.Bind<GirlScreenDataUpdater>().AsSingle();
    c.Bind<GirlProgressModel>().AsSingle();
    c.Bind<GirlProgressController>().AsSingle().NonLazy();
    c.Bind<GirlScreenModel>()
        .FromMethod([](const engine::Resolver& r) {
          // The loader and the music are looked up with TryResolve, so the model is created
          // without them too; LoadGirlScene tests both pointers before it uses them.
          auto model = std::make_unique<GirlScreenModel>();
          GirlSceneLoadingManager* girlLoader = r.TryResolve<GirlSceneLoadingManager>();
          MusicController* music = r.TryResolve<MusicController>();
          // At the end of this frame: the press that asked for it (a popup's button) finishes first.
          model->loadGirlScene = [m = model.get(), girlLoader, music](int episodeNumber) {
            // `m` is a plain pointer to the model that stores this callback. Returning the
            // unique_ptr hands over ownership without moving the model, so the address stays
            // right, and the routine is started on the model itself.
            m->StartRoutine(LoadGirlScene(girlLoader, music, episodeNumber));
          };
          return model;
        })
        .AsSingle()
        .NonLazy();
    BindScreen(c, std::make_unique<GirlScreenController>(root),
               MenuSceneRootController::kGirlScreenControllerId);
    c.Bind<IGirlScreenRestorer>().To<GirlScreenController::GirlScreenRecovery>().AsSingle();

    // Stays empty when no transfer object is found. The recovery is bound in either case and
    // receives the empty value, so the scene can start without anything to restore.
    std::optional<MenuSceneRecoveryData> transfer;
    auto transfers = engine::FindObjectsOfType<MenuSceneRecoveryTransfer>(true);
    if (transfers.empty()) {
      CustomLogger::LogWarning(
          "MenuSceneInstaller",
          "BindRestorers there are no transfered MenuSceneTransfer, so MenuSceneRootRecovery will not work");
    } else {
      // The first transfer is used if there are several. Its values are copied out here, so the
      // factory below does not need the transfer object to exist when it runs.
      const MenuSceneRecoveryTransfer& t = *transfers.front();
      transfer = MenuSceneRecoveryData{static_cast<int>(t.RecoveryControllerType()), t.CollectionGirlArea(),
                                       t.EpisodeNumber()};
    }
    // The scene starter watches this type as the last of its modules, so the binding is needed
    // even when there is no screen to restore.
    c.Bind<MenuSceneRootController::MenuSceneRootRecovery>()
        .FromMethod([transfer](const engine::Resolver&) {
          return std::make_unique<MenuSceneRootController::MenuSceneRootRecovery>(transfer);
        })
        .AsSingle()
        .NonLazy();

    c.Bind<EpisodeFilesPreloadService>().AsSingle();
    engine::RectTransform* feather = o->scrollingFeather;
    // The factory captures the feather's rect directly, so the home screen must have been built
    // before the bindings are installed.
    c.Bind<ScrollingFeatherController>()
        .FromMethod([feather](const engine::Resolver&) {
          return std::make_unique<ScrollingFeatherController>(kHome.featherScrollingPathSizeModifier,
                                                              feather);
        })
        .AsSingle()
        .NonLazy();
    c.Bind<EpisodesPriceService>().AsSingle();
    c.Bind<EpisodesPurchaseService>().AsSingle();
    EpisodesInfoServiceLoaderInstaller::BindEpisodesDataServiceLoader(c);
  }

 private:
  // The carousel's tiles in sibling order, as the check found them (null: a child without one).
  std::vector<EpisodeTileView*> tiles_;
};

// The root hears the end of loading.
class MenuSceneRootHookInstaller : public engine::MonoInstaller {
 public:
  MenuObjects* objects = nullptr;
  void InstallBindings(engine::Container& c) override {
    // Needs the record and its root to be in place already; the factory captures the root and not
    // the record.
    MenuSceneRootController* root = objects->root;
    // The Subscription is the handle of the listening, and the container holds it as a single
    // object. NonLazy makes the factory run at start: waiting for someone to ask for the handle
    // could miss the signal.
    c.Bind<engine::Subscription>()
        .FromMethod([root](const engine::Resolver& r) {
          auto* loaded = r.Resolve<CustomSignal>(Ids::SceneModulesLoaded);
          // The signal may come after the root is gone, so the listener holds a Ref and tests it.
          // The Ref is of the base type Component, and the static_cast is right because it was
          // made from the root.
          engine::Ref<engine::Component> rootRef(root);
          return std::make_unique<engine::Subscription>(
              loaded->Subscribe(CustomDelegate([rootRef](const SignalArgs&) {
                if (auto* r = static_cast<MenuSceneRootController*>(rootRef.Get()))
                  r->SceneModulesLoadedSignal();
              })));
        })
        .AsSingle()
        .NonLazy();
  }
};

// A thin bar of `area` in a parent measuring `parentSize`: its background and the filled
// foreground, returned.
engine::Image& Bar(engine::RectTransform& parent, const std::string& name, engine::Rect area,
                   engine::Vector2 parentSize, engine::Color color) {
  // The background takes the given area and the fill stretches over it, so both share one outline.
  // The fill starts at 0 and callers change `fillAmount` on the returned image; the background
  // needs no further handling.
  auto& back = ui::Rect(parent, {.name = name, .anchors = ui::Area(area, parentSize)});
  AddPanel(back, kPalette.barBack);
  return ui::Image(ui::Rect(back, {.name = "Fill", .anchors = ui::kStretch}),
                   {.color = color, .type = engine::Image::Type::Filled, .fillAmount = 0});
}

// A tile of the carousel: its highlight frame, the card with the girl's badge, name and episode,
// the progress of an open episode and the lock of a closed one.
void EpisodeTile(engine::RectTransform& content, int i, MenuObjects& o) {
  // `i` counts from 0 for the palette and `n` from 1 for names and text keys: i = 0 gives
  // EpisodeTile1, the key girlName1 and the colour girls[0].
  const int n = i + 1;
  const engine::Vector2 size = kHome.tile;
  // The tile gets a fixed size and is anchored to the middle of the content's left edge. No
  // position is given here; the spacing is handed to the home view.
  auto& tile = ui::Rect(
      content, {.name = "EpisodeTile" + std::to_string(n), .anchors = {{0, 0.5f}, {0, 0.5f}}, .size = size});
  auto& view = tile.gameObject().AddComponent<EpisodeTileView>();
  view.rect = &tile;
  view.tileCanvasGroup = &ui::Group(tile);
  // The frame reaches 12 units past the tile on every side, hence the 24 added to width and
  // height. It is created before the card, so the card covers its middle and a rim of 12 units
  // remains. Its group starts at alpha 0, so the highlight is unseen at first.
  auto& frame =
      ui::Rect(tile, {.name = "Highlight", .anchors = ui::Area({-12, -12, size.x + 24, size.y + 24}, size)});
  AddPanel(frame, kPalette.accent);
  view.alphaChangeGraphics = &ui::Group(frame, {.alpha = 0});

  auto& card = ui::Rect(tile, {.name = "EpisodeTileCard" + std::to_string(n), .anchors = ui::kStretch});
  AddPanel(card, kPalette.card);
  // The whole card is the button. It is appended here once for each tile, which keeps
  // `tileButtons` in the order of the tiles.
  o.tileButtons.push_back(&ui::Button(card));
  auto& badge = ui::Rect(card, {.name = "GirlBadge", .anchors = ui::Area(kHome.badge, size)});
  ui::Image(badge, {.sprite = GetUiArt().circle,
                    .color = kPalette.girls[static_cast<std::size_t>(i)],
                    .preserveAspect = true,
                    .raycastTarget = false});
  view.girlNameText = &ui::Label<LocalizedText>(
      ui::Rect(card, {.name = "GirlName", .anchors = ui::Area(kHome.girlName, size)}),
      {.text = "girlName" + std::to_string(n) + "|Bold", .fontSize = 44, .color = kPalette.ink});
  ui::Label(ui::Rect(badge, {.name = "Initial", .anchors = ui::kStretch}),
            {.text = std::to_string(n), .fontSize = 96})
      .SetFontStyle(engine::FontStyle::Bold);
  view.infoEpisodeNumberText = &ui::Label<LocalizedText>(
      ui::Rect(card, {.name = "EpisodeNumber", .anchors = ui::Area(kHome.episodeNumber, size)}),
      {.text = "episodeNumber" + std::to_string(n) + "|Regular", .fontSize = 32, .color = kPalette.ink});

  // Progress and lock each cover the whole card, so that each can be faded as one group. Neither
  // blocks raycasts, otherwise they would lie over the card's button and take its presses.
  auto& progress = ui::Rect(card, {.name = "Progress", .anchors = ui::kStretch});
  view.progressGroup = &ui::Group(progress, {.blocksRaycasts = false});
  view.tileEpisodeProgressText =
      &ui::Label(ui::Rect(progress, {.name = "ProgressText", .anchors = ui::Area(kHome.progressText, size)}),
                 {.fontSize = 34, .color = kPalette.ink});
  view.tileEpisodeProgressForegroundImage =
      &Bar(progress, "ProgressBar", kHome.progressBar, size, kPalette.accent);

  // Starts at alpha 0, so a new tile looks open until its view is told otherwise. It is created
  // after the progress group and therefore lies above it.
  auto& lock = ui::Rect(card, {.name = "Lock", .anchors = ui::kStretch});
  view.lockGroup = &ui::Group(lock, {.alpha = 0, .blocksRaycasts = false});
  AddPanel(ui::Rect(lock, {.name = "Shade", .anchors = ui::kStretch}), kPalette.locked)
      .SetRaycastTarget(false);
  ui::Label<LocalizedText>(ui::Rect(lock, {.name = "LockText", .anchors = ui::Area(kHome.lockText, size)}),
                           {.text = "episodeLocked|Bold", .fontSize = 40});
}

void BuildHomeScreen(engine::RectTransform& ws, MenuObjects& o) {
  auto& screen = ui::Rect(ws, {.name = "HomeScreen", .anchors = ui::kStretch});
  o.homeGroup = &ui::Group(screen);
  // Both screens are built hidden, and the builder does not show them itself; otherwise the two
  // would lie over each other at start.
  ShowGroup(o.homeGroup, false);
  o.homeView = &screen.gameObject().AddComponent<HomeScreenView>();
  ui::Label<LocalizedText>(ui::Rect(screen, {.name = "Title", .anchors = ui::Area(kHome.title, kWorkspace)}),
                           {.text = "homeScreenTitle|Bold", .fontSize = 64});

  auto& view =
      ui::Rect(screen, {.name = "EpisodesCarousel", .anchors = ui::Area(kHome.carousel, kWorkspace)});
  ui::Image(view, {.color = {1, 1, 1, 0.03f}});
  auto& scroll = view.gameObject().AddComponent<engine::ScrollRect>();
  // The carousel moves sideways only. The movement is unrestricted because the content rect has
  // zero size, and a clamped scroll takes its limits from the content's bounds.
  scroll.SetVertical(false);
  scroll.SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
  // With the pivot at the middle of its left edge, the content has its origin where the first
  // tile's side begins, and tiles extend to the right from there.
  auto& content =
      ui::Rect(view, {.name = "EpisodesLayoutElementsContent", .pivot = {0, 0.5f}, .size = {0, 0}});
  scroll.SetContent(&content);
  o.homeView->scrollRect = &scroll;
  o.homeView->content = &content;
  o.homeView->spacing = kHome.spacing;
  o.homeView->sizeScaleModifier = kHome.sizeScaleModifier;
  // One tile per available episode. This loop gives the content the children that
  // MenuSceneInstaller later counts and numbers, so no other object may be added to the content.
  for (int i = 0; i < CommonDefinitions::AvailableEpisodesCount; ++i) EpisodeTile(content, i, o);

  // The feather's path under the carousel, centred on the screen.
  auto& path = ui::Rect(screen, {.name = "FeatherPath", .anchors = ui::Area(kHome.featherPath, kWorkspace)});
  AddPanel(path, kPalette.barBack).SetRaycastTarget(false);
  // A child of the path, so its position is measured along the path and not across the screen.
  // ScrollingFeatherController receives this rect.
  o.scrollingFeather = &ui::Rect(path, {.name = "ScrollingFeather", .size = kHome.feather});
  ui::Image(*o.scrollingFeather,
            {.sprite = GetGameIcons().feather, .preserveAspect = true, .raycastTarget = false});
  o.playButton =
      &ui::TextButton<LocalizedText>(screen.gameObject(), {.name = "HomePlayButton",
                                                           .anchors = ui::Area(kHome.playButton, kWorkspace),
                                                           .color = kPalette.accent,
                                                           .caption = {.text = "play|Bold", .fontSize = 52}})
           .button;
}

// The home screen's buttons call its view.
void WireHomeScreen(MenuObjects& o) {
  engine::Ref<HomeScreenView> home(o.homeView);
  // `i` is captured by value, so each press reports its own tile: the third tile gives 2, not 3.
  // The view is held through a Ref, and a press after it is gone does nothing.
  for (std::size_t i = 0; i < o.tileButtons.size(); ++i)
    o.tileButtons[i]->onClick.AddPersistentListener([home, i] {
      if (auto* h = home.Get()) h->OnClickLayoutElement(static_cast<int>(i));
    });
  o.playButton->onClick.AddPersistentListener([home] {
    if (auto* h = home.Get()) h->OnPlayClick();
  });
}

// The price of an episode in stars, on its own plate: the star, then the number.
engine::CanvasGroup& StarsPrice(engine::RectTransform& info, GirlInfoWidgets& w) {
  auto& stars = ui::Rect(info, {.name = "StarsToOpen", .anchors = ui::Area(kGirl.stars, kGirl.cardSize)});
  auto& group = ui::Group(stars, {.blocksRaycasts = false});
  AddPanel(stars, kPalette.barBack);
  // The parts of the plate are measured against the plate itself, although the plate's own area is
  // measured against the card.
  const engine::Vector2 size{kGirl.stars.width, kGirl.stars.height};
  // The star is a square with 15 units above and below it. On a plate 90 high, for example, the
  // side is 60: the star runs from x = 16 to 76, the number begins at 76, and its field ends 8
  // units before the right edge.
  const float side = size.y - 30;
  ui::Image(ui::Rect(stars, {.name = "StarIcon", .anchors = ui::Area({16, 15, side, side}, size)}),
            {.sprite = GetGameIcons().star, .preserveAspect = true, .raycastTarget = false});
  w.starsPriceText =
      &ui::Label(ui::Rect(stars, {.name = "StarsPriceText",
                                  .anchors = ui::Area({side + 16, 0, size.x - side - 24, size.y}, size)}),
                 {.fontSize = 44, .color = kPalette.ink});
  return group;
}

void BuildGirlScreen(engine::RectTransform& ws, MenuObjects& o) {
  auto& screen = ui::Rect(ws, {.name = "GirlScreen", .anchors = ui::kStretch});
  o.girlGroup = &ui::Group(screen);
  ShowGroup(o.girlGroup, false);
  o.girlView = &screen.gameObject().AddComponent<GirlScreenView>();
  const engine::Vector2 size = kGirl.cardSize;
  // Turns an area of the card into anchors. It also works inside the parts made below, because
  // each stretches over the whole card and so has the same coordinates.
  auto at = [&](engine::Rect area) { return ui::Area(area, size); };
  auto& card = ui::Rect(screen, {.name = "GirlInfoCard", .anchors = ui::Area(kGirl.card, kWorkspace)});
  o.girlInfoBackground = &AddPanel(card, kPalette.card);
  // The card's three parts, each faded on its own: the episode's information, its description,
  // the area bars on their background.
  o.sensitivityBackground =
      &ui::Rect(card, {.name = "SensitivityBackground", .anchors = at(kGirl.sensitivityBackground)});
  AddPanel(*o.sensitivityBackground, kPalette.sensitivityBackground).SetRaycastTarget(false);
  // Makes a part as large as the card with a group of its own. The group is passed as a reference
  // to a pointer, so the call fills the matching field of the record directly.
  auto part = [&](const char* name, engine::CanvasGroup*& group) -> engine::RectTransform& {
    auto& rect = ui::Rect(card, {.name = name, .anchors = ui::kStretch});
    group = &ui::Group(rect);
    return rect;
  };
  engine::RectTransform& info = part("Info", o.infoGroup);
  // The collection window, its info button and the search for "CollectionButton" use this part as
  // their parent, so they fade together with the episode's information.
  o.girlCard = &info.gameObject();
  engine::RectTransform& descriptionPart = part("EpisodeDescription", o.descriptionGroup);
  engine::RectTransform& sensitivity = part("Sensitivity", o.sensitivityGroup);
  GirlInfoWidgets& w = o.info;

  o.avatarRect = &ui::Rect(info, {.name = "GirlAvatar", .anchors = at(kGirl.avatar)});
  w.girlAvatarImage = &ui::Image(
      *o.avatarRect, {.sprite = GetUiArt().circle, .color = kPalette.girls[0], .preserveAspect = true});
  w.selectedGirlNameText = &ui::Label(ui::Rect(info, {.name = "InfoGirlName", .anchors = at(kGirl.girlName)}),
                                      {.fontSize = 48, .color = kPalette.ink});
  w.selectedGirlNameText->SetFontStyle(engine::FontStyle::Bold);
  w.selectedEpisodeNumber =
      &ui::Label(ui::Rect(info, {.name = "InfoEpisodeNumber", .anchors = at(kGirl.episodeNumber)}),
                 {.fontSize = 34, .color = kPalette.ink});
  w.episodeDescriptionTitleText = &ui::Label<LocalizedText>(
      ui::Rect(descriptionPart, {.name = "EpisodeDescriptionTitle", .anchors = at(kGirl.descriptionTitle)}),
      {.fontSize = 44, .color = kPalette.ink, .alignment = engine::TextAnchor::MiddleLeft});
  o.descriptionTextRect =
      &ui::Rect(descriptionPart, {.name = "EpisodeDescriptionText", .anchors = at(kGirl.description)});
  w.episodeDescriptionText = &ui::Label<LocalizedText>(
      *o.descriptionTextRect,
      {.fontSize = 32, .color = kPalette.ink, .alignment = engine::TextAnchor::UpperLeft});

  // The line and the progress text have separate groups, so the view can show one without the
  // other. Both groups stretch over the card, which lets the bar keep card coordinates.
  auto& progressLine = ui::Rect(info, {.name = "ProgressLine", .anchors = ui::kStretch});
  w.progressLineGroup = &ui::Group(progressLine, {.blocksRaycasts = false});
  w.episodeProgress = &Bar(progressLine, "InfoEpisodeProgress", kGirl.progressBar, size, kPalette.accent);
  auto& progress = ui::Rect(info, {.name = "ProgressGroup", .anchors = ui::kStretch});
  w.progressGroup = &ui::Group(progress, {.blocksRaycasts = false});
  w.selectedEpisodeProgress =
      &ui::Label(ui::Rect(progress, {.name = "InfoEpisodeProgressText", .anchors = at(kGirl.progressText)}),
                 {.fontSize = 40, .color = kPalette.ink, .alignment = engine::TextAnchor::MiddleLeft});
  o.areasTitle = &ui::Label<LocalizedText>(
      ui::Rect(sensitivity, {.name = "AreasTitle", .anchors = at(kGirl.areasTitle)}),
      {.text = "sensitivity|Bold",
       .fontSize = 36,
       .color = kPalette.ink,
       .alignment = engine::TextAnchor::MiddleLeft});
  // Each key serves as the object's name and as the text key, so renaming one changes both. The
  // order is the order of `areaBars`, on which the animations rely.
  const char* areaKeys[] = {"ArmpitsArea", "BellyArea", "HipsArea", "FootsArea"};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string key = areaKeys[i];
    engine::Rect bar = kGirl.areaBar;
    // The y of each bar is one step less than that of the one before. With a top of 300 and a step
    // of 70, for example, the bars would stand at 300, 230, 160 and 90, each with its name 30
    // units above the bar's own y.
    bar.y = kGirl.areaBarTop - static_cast<float>(i) * kGirl.areaBarStep;
    ui::Label<LocalizedText>(
        ui::Rect(sensitivity, {.name = key + "Name", .anchors = at({bar.x, bar.y + 30, bar.width, 40})}),
        {.text = key + "|Regular",
         .fontSize = 28,
         .color = kPalette.ink,
         .alignment = engine::TextAnchor::MiddleLeft});
    o.areaBars[i] = &Bar(sensitivity, key + "Bar", bar, size, kPalette.girls[i]);
  }

  // The parent's size is passed separately because the back button stands on the screen and is
  // measured in the workspace, while the others are measured in the card.
  auto button = [&](engine::RectTransform& parent, const char* name, engine::Rect area,
                    engine::Vector2 parentSize, engine::Color color, const char* caption,
                    int fontSize) -> engine::Button& {
    return ui::TextButton<LocalizedText>(parent.gameObject(),
                                         {.name = name,
                                          .anchors = ui::Area(area, parentSize),
                                          .color = color,
                                          .caption = {.text = caption, .fontSize = fontSize}})
        .button;
  };
  GirlScreenButtons& b = o.girlButtons;
  b.play = &button(info, "PlayEpisodeButton", kGirl.play, size, kPalette.accent, "play|Bold", 44);
  w.playEpisodeButtonCanvasGroup = &b.play->gameObject().AddComponent<engine::CanvasGroup>();
  b.download =
      &button(info, "DownloadAllFilesButton", kGirl.download, size, kPalette.button, "downloadAll|Bold", 44);
  w.downloadAllFilesCanvasGroup = &b.download->gameObject().AddComponent<engine::CanvasGroup>();
  // Takes the same area as the download button, so the two are alternatives and each has a group
  // to be shown or hidden by. The group is stored under the name uploadAllFiles, and the press
  // goes to UploadAllEpisodeFiles.
  b.remove =
      &button(info, "DeleteAllFilesButton", kGirl.download, size, kPalette.button, "deleteAll|Bold", 44);
  w.uploadAllFilesCanvasGroup = &b.remove->gameObject().AddComponent<engine::CanvasGroup>();
  // Buy with its price and crystal: one group, hidden on an open episode.
  auto& buyGroup = ui::Rect(info, {.name = "BuyEpisodeGroup", .anchors = ui::kStretch});
  // The group sits on the parent of button, price and crystal, so one change of alpha covers all
  // three. The star price is outside it and has its own group.
  w.buyEpisodeButtonCanvasGroup = &ui::Group(buyGroup);
  b.buy = &button(buyGroup, "BuyEpisodeButton", kGirl.buy, size, kPalette.crystal, "buy|Bold", 44);
  w.episodePriceText =
      &ui::Label(ui::Rect(buyGroup, {.name = "EpisodePrice", .anchors = at(kGirl.price)}),
                 {.fontSize = 44, .color = kPalette.crystal, .alignment = engine::TextAnchor::MiddleRight});
  w.currencyIcon =
      &ui::Image(ui::Rect(buyGroup, {.name = "CurrencyIcon", .anchors = at(kGirl.currencyIcon)}),
                 {.sprite = GetGameIcons().crystal, .preserveAspect = true, .raycastTarget = false});
  w.orText = &ui::Label<LocalizedText>(ui::Rect(info, {.name = "OrText", .anchors = at(kGirl.orText)}),
                                       {.text = "or|Regular", .fontSize = 36, .color = kPalette.ink});
  w.starsCanvasGroup = &StarsPrice(info, w);
  b.back = &button(screen, "BackButton", kGirl.back, kWorkspace, kPalette.button, "back|Bold", 40);
  // The back button is a child of the screen and not of the card, so it does not fade with the
  // card's parts and needs this group for its own entrance and exit.
  o.backButtonGroup = &b.back->gameObject().AddComponent<engine::CanvasGroup>();
}

// Beside the collection button its info button ("collectionInfo"); on it, under its caption, the
// mark of new videos in the collection.
void AddCollectionMarks(MenuObjects& o) {
  // Found by name, so the collection window must have been built into the card before this call.
  // When the button is not there, both the info button and the mark stay null, and the code that
  // uses them allows for that.
  engine::GameObject* collection = o.girlCard->Find("CollectionButton");
  if (!collection) return;
  auto info = ui::TextButton(*o.girlCard, {.name = "CollectionInfoButton",
                                           .anchors = ui::Area(kGirl.collectionInfo, kGirl.cardSize),
                                           .color = kPalette.button,
                                           .caption = {.text = "i", .fontSize = 48}});
  info.caption.SetFontStyle(engine::FontStyle::Bold);
  o.girlButtons.collectionInfo = &info.button;
  auto& mark =
      ui::Rect(*collection->GetComponent<engine::RectTransform>(),
               {.name = "NewVideosAvailable",
                .anchors = ui::Area(kGirl.newVideosMark, {kGirl.collection.width, kGirl.collection.height})});
  // The mark was created after the caption and would be drawn over it; as the first sibling it is
  // drawn beneath.
  mark.gameObject().SetAsFirstSibling();
  ui::Image(mark, {.sprite = GetUiArt().circle, .color = kPalette.accent, .raycastTarget = false});
  mark.gameObject().SetActive(false);
  o.newVideosMarker = &mark.gameObject();
}

// The girl screen's buttons call its view.
void WireGirlScreen(MenuObjects& o) {
  engine::Ref<GirlScreenView> v(o.girlView);
  const GirlScreenButtons& b = o.girlButtons;
  // Pairs every button with the view method it calls, so a new button needs one more line here.
  // The method is copied into `m` because a structured binding cannot be captured by name in
  // C++17.
  for (auto [button, method] : {std::pair{b.play, &GirlScreenView::PlaySelectedEpisode},
                                {b.download, &GirlScreenView::DownloadAllEpisodeFiles},
                                {b.remove, &GirlScreenView::UploadAllEpisodeFiles},
                                {b.buy, &GirlScreenView::BuySelectedEpisode},
                                {b.back, &GirlScreenView::BackToHomeScreen},
                                {b.collectionInfo, &GirlScreenView::GirlCollectionInfoButtonClicked}})
    if (button)
      button->onClick.AddPersistentListener([v, m = method] {
        if (auto* view = v.Get()) (view->*m)();
      });
}

// The login scene signs the player in before the menu; a menu started on its own (a developer's
// run) signs in as a guest first and then loads itself again, so that its services start signed in.
class MenuSceneGuestSignIn : public engine::Component {
 public:
  void Start() override { StartRoutine(Run()); }

 private:
  engine::Routine Run() {
    CustomLogger::LogWarning("MenuSceneGuestSignIn",
                             "Run started without the login scene; signing in as a guest");
    // The callback only writes the reason to the log. Which scene comes next is decided below,
    // once the answer is there.
    signIn_.Begin([](const std::string& error) {
      CustomLogger::LogError("MenuSceneGuestSignIn", "Run the guest sign-in failed: {0}", error);
    });
    // SignedIn is read after this wait, when the request has its answer. On success the menu loads
    // once more, and its builder then finds the player signed in and takes the full path.
    co_await signIn_.Answered();
    // A failed sign-in goes where every other one does: the login scene, which shows why.
    engine::Scenes().LoadScene(signIn_.SignedIn() ? std::string(kMenuSceneName)
                                                  : std::string(kLoginSceneName));
  }

  // A member and not a local of the routine, so the sign-in belongs to the component that waits
  // for it.
  GuestSignIn signIn_;
};

}  // namespace

// Runs in three stages: the screens and their wiring, then the installers with the windows they
// serve, and last the list of modules that the scene starter watches. The installers hold pointers
// to what the first stage made.
void BuildEpisodesMenuScene(engine::Scene& scene) {
  // Returns before any installer is added, so no service of the menu starts without a signed-in
  // player. The background is there to give the short wait a plain screen.
  if (!PlayfabManager::IsSignedIn()) {
    SceneCanvasObjects canvas = BuildSceneCanvas(scene);
    ui::Image(ui::Rect(*canvas.workspace, {.name = "Background", .anchors = ui::kStretch}),
              {.color = kPalette.background});
    scene.CreateObject("MenuSceneGuestSignIn").AddComponent<MenuSceneGuestSignIn>();
    return;
  }
  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  engine::GameObject& ws = canvas.workspace->gameObject();
  engine::RectTransform* background =
      &ui::Rect(*canvas.workspace, {.name = "Background", .anchors = ui::kStretch});
  ui::Image(*background, {.color = kPalette.background});

  // Carries the record, the settings, the routine owner and the root controller, which keeps what
  // the installers point to on one object apart from the screens.
  engine::GameObject& ownerObject = scene.CreateObject("MenuSceneOwner");
  // What the builder made, kept with the scene for its installers.
  MenuObjects* objects = &ownerObject.AddComponent<MenuSceneReferences>().objects;
  // A bare component whose use is to run the viewer's routines. It sits on the owner object, so
  // hiding the viewer's panel does not deactivate it.
  objects->owner = &ownerObject.AddComponent<engine::Component>();
  auto& settings = ownerObject.AddComponent<MenuSceneSettings>();
  settings.googleEmailLoginConfig.WebClientId = GoogleSignInLoginConfig::DefaultWebClientId();
  objects->root = &ownerObject.AddComponent<MenuSceneRootController>();

  BuildHomeScreen(*canvas.workspace, *objects);
  WireHomeScreen(*objects);
  BuildGirlScreen(*canvas.workspace, *objects);
  // Needs the girl card from BuildGirlScreen. The marks can be added only after this window has
  // made its button, and WireGirlScreen comes last because the marks add one more button to
  // connect.
  CollectionWindowObjects collection =
      BuildCollectionWindow(*canvas.workspace, *objects->girlCard->GetComponent<engine::RectTransform>(),
                            kGirl.cardSize, kGirl.collection);
  WireCollectionWindow(collection, *objects->girlView);
  AddCollectionMarks(*objects);
  WireGirlScreen(*objects);
  engine::GameObject& installers = scene.CreateObject("Installers");
  // The viewers receive the routine owner and a pointer to the subtitle settings, so both have to
  // be created above this call.
  BuildMenuMediaViewers(scene, canvas, installers, *objects->owner, &settings.subtitlesConfigs);
  BuildPopupCanvas(scene, canvas);
  BuildOverlapCanvas(scene, canvas);

  installers.AddComponent<MenuSceneCustomSignalInstaller>();
  installers.AddComponent<InputSystemInstaller>();
  auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
  localization.languageBasicFonts = &settings.basicFonts;
  localization.languageAdvancedFonts = &settings.advancedFonts;
  // The product analytics: the menu event, the buttons and every purchase's spending.
  installers.AddComponent<AmplitudeEventsStorageInstaller>();
  installers.AddComponent<AmplitudeAnalyticsInstaller>();
  auto& backend = installers.AddComponent<PlayfabManagerInstaller>();
  backend.autoRepeaterConfig = &settings.autoRepeaterConfig;
  backend.googleEmailLoginConfig = &settings.googleEmailLoginConfig;
  installers.AddComponent<AnalyticsEventLoggerInstaller>();
  installers.AddComponent<AdsControllersInstaller>();
  // The shop window (over the screens, under the popups), opened by the shortage popups and the
  // user panel's counters; after the backend, whose start-up its data loader asks at once.
  ShopWindowObjects shop = BuildShopWindow(scene, canvas, installers);
  SceneCanvasObjects energyCanvas = AddWorkspaceCanvas(scene, canvas, "EnergyPopupCanvas", 60);
  EnergyPopupObjects energy = BuildEnergyPopup(energyCanvas.workspace->gameObject(), installers);
  // The shop and the energy popup are entered together, so both canvases must exist by now. The
  // daily reward canvas is made later and is not part of this stack.
  installers.AddComponent<ModalCanvasStackInstaller>().canvases = {shop.canvas.canvas, energyCanvas.canvas};
  // The windows are held through Refs in the callbacks below, which run long after this function
  // has returned; a press for a window that is gone is ignored.
  engine::Ref<ShopRootView> shopView(shop.rootView);
  engine::Ref<EnergyPopupView> energyView(energy.view);
  // Returns a new callback for the given tab, so coins and crystals open the same shop at
  // different tabs. View and tab are captured by value because the locals here do not last.
  auto openShop = [shopView](int tab) {
    return [shopView, tab] {
      if (shopView) shopView->OpenShopClicked(tab);
    };
  };
  UserPanelObjects panel =
      BuildUserPanel(ws, installers,
                     {.coins = openShop(static_cast<int>(ShopControllerType::CoinsBundlesTab)),
                      .crystals = openShop(static_cast<int>(ShopControllerType::CrystalsBundlesTab)),
                      .energy =
                          [energyView] {
                            if (energyView) energyView->OpenPopupClicked();
                          },
                      .shop =
                          [shopView] {
                            if (shopView) shopView->ShopButtonClicked();
                          }});
  // The daily reward over the menu, under the shop and the popups.
  SceneCanvasObjects rewardCanvas = AddWorkspaceCanvas(scene, canvas, "DailyRewardCanvas", 40);
  DailyRewardPanelObjects reward = BuildDailyRewardPanel(rewardCanvas.workspace->gameObject());
  auto& rewardInstaller = installers.AddComponent<DailyRewardInstaller>();
  rewardInstaller.DailyRewardContent = reward.content;
  rewardInstaller.DailyRewardPanel = reward.panel;
  rewardInstaller.RewardDayActiveButtonSprite = reward.activeSprite;
  rewardInstaller.RewardDayNotActiveButtonSprite = reward.notActiveSprite;
  installers.AddComponent<BasicLoadersInstaller>();
  installers.AddComponent<AddressablesManagerInstaller>();
  installers.AddComponent<BundlePackagesLoaderInstaller>();
  // Music, interface and item sounds, switched by the settings panel from the stored switches.
  AddSceneAudio(scene, installers, /*itemSounds=*/true);
  // Takes the user panel's object, so it has to follow BuildUserPanel.
  BuildGameSettings(ws, installers, {&panel.panel->gameObject()});
  installers.AddComponent<ImagesExtractorInstaller>();
  // The episode's configurations and record, loaded when an episode is selected, not at start.
  auto& episodeConfig = installers.AddComponent<GirlAreasAndItemsConfigInstaller>();
  episodeConfig.dontLoadWhenInitialize = true;
  // Registers both tables of every episode under its number, counted from 1: episode 1 gets
  // "Episode1GirlAreas" and "Episode1Items". The names are put together here, so the
  // configurations must be stored under exactly this pattern.
  for (int e = 1; e <= CommonDefinitions::AvailableEpisodesCount; ++e) {
    episodeConfig.areasConfigModels.Configs.push_back({"Episode" + std::to_string(e) + "GirlAreas", e});
    episodeConfig.episodesItemsConfigModels.configModels.push_back(
        {"Episode" + std::to_string(e) + "Items", e});
  }
  installers.AddComponent<LevelsInfoLoaderInstaller>().dontLoadWhenInitialize = true;
  installers.AddComponent<EpisodeProgressInfoInstaller>();
  auto& clipTables = installers.AddComponent<EpisodesVideoClipNamesInstaller>();
  // One name table per episode in rising order, starting with "Episode1VideoClipNames". The entry
  // carries no number besides the one in its name, so the order should be kept.
  for (int e = 1; e <= CommonDefinitions::AvailableEpisodesCount; ++e)
    clipTables.episodeVideoClipNamesModels.push_back(
        {{std::make_shared<DictionaryConfig>("Episode" + std::to_string(e) + "VideoClipNames")}});
  // The avatar is the same circle for every girl and the colour makes the difference. Numbers
  // count from 1 and colours from 0, so avatar 1 takes girls[0], the colour of the first tile's
  // badge.
  auto& avatars = installers.AddComponent<GirlAvatarServiceInstaller>();
  for (int n = 1; n <= CommonDefinitions::AvailableEpisodesCount; ++n)
    avatars.girlAvatarSprites.push_back(
        {GetUiArt().circle, n, kPalette.girls[static_cast<std::size_t>(n - 1)]});
  // Receives the parts that the entrance and exit move or fade. The two media fields are filled
  // further down, once the media block has been built.
  auto& animations = installers.AddComponent<MenuSceneAnimationsInstaller>();
  animations.homeScreenGroup = objects->homeGroup;
  animations.darkBackgroundRect = background;
  animations.sensitivityBackgroundRect = objects->sensitivityBackground;
  animations.episodeDescriptionTextRect = objects->descriptionTextRect;
  animations.girlAvatarRect = objects->avatarRect;
  animations.girlInfoBackgroundImage = objects->girlInfoBackground;
  // The pairs tie each named image to its place in `areaBars`. A change in the order of the area
  // keys has to be repeated here, or the animation would fill the wrong bar.
  for (auto [field, i] : {std::pair{&animations.armpitsFillProgressImage, 0},
                          {&animations.bellyFillProgressImage, 1},
                          {&animations.hipsFillProgressImage, 2},
                          {&animations.footsFillProgressImage, 3}})
    *field = objects->areaBars[static_cast<std::size_t>(i)];
  animations.episodeDescriptionTitleText = objects->info.episodeDescriptionTitleText.Get();
  animations.episodeDescriptionText = objects->info.episodeDescriptionText.Get();
  animations.progressTitleText = objects->areasTitle;
  animations.sensetivityGroup = objects->sensitivityGroup;
  animations.infoGroup = objects->infoGroup;
  animations.backButtonGroup = objects->backButtonGroup;
  animations.episodeDescriptionCanvasGroup = objects->descriptionGroup;
  // The installer gets the pointer to the record and no copy, so the media group stored in the
  // record below still reaches it.
  installers.AddComponent<MenuSceneInstaller>().objects = objects;
  installers.AddComponent<MenuSceneRootHookInstaller>().objects = objects;
  installers.AddComponent<VideoClipsExtractorInstaller>();
  AddCollectionInstaller(installers, collection);
  GirlMediaGroupObjects media = BuildGirlMediaGroup(objects->girlView->gameObject(), installers);
  // Has to be set before the installers run, because MenuSceneInstaller binds the media group's id
  // only if this field is filled.
  objects->mediaGroup = media.group;
  animations.mediaTitleText = media.title;
  animations.episodeMediaCanvasGroup = media.group;
  // The loading screen over the modules, then the loaders of the scenes the menu leads to.
  AddLoadingScreen(scene, canvas, installers);
  installers.AddComponent<ServerConfigurationResolverInstaller>();
  installers.AddComponent<VideosClipNamesInstaller>();
  // The girl screen's model looks for a GirlSceneLoadingManager when it is created; without one, a
  // request to play an episode ends without loading a scene.
  installers.AddComponent<SceneLoadingManagersInstaller>().girlSceneLoader = true;
  // Lists the modules whose start the loading screen waits for. Their installers are added above,
  // and a new module needs both its installer and a line here if loading is to wait for it.
  auto& starter = installers.AddComponent<SceneStarterInstaller>();
  starter.Watch<MusicController>();
  starter.Watch<InterfaceSoundController>();
  starter.Watch<UserPanelController>();
  starter.Watch<EpisodesInfoLoader>();
  starter.Watch<LevelsInfoLoader>();
  starter.Watch<LocalizationService>();
  starter.Watch<VideoSubtitlesLoader>();
  starter.Watch<ItemsConfigLoader>();
  starter.Watch<ShopBundlesDataLoader>();
  starter.Watch<DailyRewardController>();
  starter.Watch<CurrenciesContainerService>();
  starter.Watch<BundlePackagesLoader>();
  // Last: loading ends only after a recovery has restored its screen.
  starter.Watch<MenuSceneRootController::MenuSceneRootRecovery>();
}

}  // namespace tickle
