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
const menu_layout::Palette kPalette;
const menu_layout::HomeLayout kHome;
const menu_layout::GirlLayout kGirl;

// The scene's own settings objects, as its editor would have kept them.
class MenuSceneSettings : public engine::Component {
 public:
  AutoRepeaterConfig autoRepeaterConfig;
  GoogleSignInLoginConfig googleEmailLoginConfig;
  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
  VideoSubtitlesConfigsModel subtitlesConfigs =
      EpisodesVideoSubtitlesConfigs(CommonDefinitions::AvailableEpisodesCount);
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
  GirlScreenView* girlView = nullptr;
  engine::CanvasGroup* girlGroup = nullptr;
  GirlInfoWidgets info;
  std::array<engine::Image*, 4> areaBars{};
  // What the girl screen's entrance and exit move.
  engine::Image* girlInfoBackground = nullptr;
  engine::RectTransform *sensitivityBackground = nullptr, *descriptionTextRect = nullptr,
                        *avatarRect = nullptr;
  engine::Text* areasTitle = nullptr;
  engine::CanvasGroup *sensitivityGroup = nullptr, *infoGroup = nullptr, *descriptionGroup = nullptr,
                      *backButtonGroup = nullptr, *mediaGroup = nullptr;
  engine::GameObject* girlCard = nullptr;
  // Shown on the collection button while the episode has videos the player has not seen there.
  engine::GameObject* newVideosMarker = nullptr;
};

class MenuSceneReferences : public engine::Component {
 public:
  MenuObjects objects;
};

// The menu's signals.
class MenuSceneCustomSignalInstaller : public engine::MonoInstaller {
 public:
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
    T* raw = controller.get();
    c.Bind<T>().FromInstance(std::move(controller)).AsSingle();
    c.Bind<MenuSceneSubController>()
        .WithId(std::string(id))
        .FromInstance(static_cast<MenuSceneSubController*>(raw));
    c.QueueForInject(*raw);
  }

  MenuObjects* objects = nullptr;

  // The scene's references, in order; the first missing one stops the check. The carousel's
  // content must hold the tiles: one tile model each, numbered by position.
  bool CheckDependencies() override {
    constexpr Log kLog{"MenuSceneInstaller"};
    const MenuObjects* o = objects;
    if (!o) return ReferencesSet(kLog, {{"objects", o}});
    const GirlInfoWidgets& w = o->info;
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
    if (content->gameObject().childCount() == 0) {
      kLog.Error("CheckDependencies 'episodesLayoutElementsContentRect' has no childs!");
      return false;
    }
    tiles_.clear();
    for (std::size_t i = 0; i < content->gameObject().childCount(); ++i) {
      engine::GameObject* child = content->gameObject().GetChild(i);
      auto* tile = child->GetComponent<EpisodeTileView>();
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
    if (o->mediaGroup)
      c.Bind<engine::CanvasGroup>().WithId(std::string(Defs::GirlScreen::MediaCanvasGroup)).FromInstance(o->mediaGroup);
    if (o->newVideosMarker)
      c.Bind<engine::GameObject>()
          .WithId(std::string(Defs::GirlScreen::NewVideosAvailableGameObject))
          .FromInstance(o->newVideosMarker);

    // One tile model per carousel tile, numbered by position.
    auto tiles = std::make_shared<std::vector<std::unique_ptr<EpisodeTileModel>>>();
    std::vector<EpisodeTileModel*> models;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
      auto model = std::make_unique<EpisodeTileModel>(static_cast<int>(i) + 1);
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
    GirlInfoWidgets info = o->info;
    c.Bind<GirlInfoView>()
        .FromMethod([info](const engine::Resolver&) { return std::make_unique<GirlInfoView>(info); })
        .AsSingle();
    c.Bind<GirlScreenDataUpdater>().AsSingle();
    c.Bind<GirlProgressModel>().AsSingle();
    c.Bind<GirlProgressController>().AsSingle().NonLazy();
    c.Bind<GirlScreenModel>()
        .FromMethod([](const engine::Resolver& r) {
          auto model = std::make_unique<GirlScreenModel>();
          GirlSceneLoadingManager* girlLoader = r.TryResolve<GirlSceneLoadingManager>();
          MusicController* music = r.TryResolve<MusicController>();
          // At the end of this frame: the press that asked for it (a popup's button) finishes first.
          model->loadGirlScene = [m = model.get(), girlLoader, music](int episodeNumber) {
            m->StartRoutine(LoadGirlScene(girlLoader, music, episodeNumber));
          };
          return model;
        })
        .AsSingle()
        .NonLazy();
    BindScreen(c, std::make_unique<GirlScreenController>(root),
               MenuSceneRootController::kGirlScreenControllerId);
    c.Bind<IGirlScreenRestorer>().To<GirlScreenController::GirlScreenRecovery>().AsSingle();

    std::optional<MenuSceneRecoveryData> transfer;
    auto transfers = engine::FindObjectsOfType<MenuSceneRecoveryTransfer>(true);
    if (transfers.empty()) {
      CustomLogger::LogWarning(
          "MenuSceneInstaller",
          "BindRestorers there are no transfered MenuSceneTransfer, so MenuSceneRootRecovery will not work");
    } else {
      const MenuSceneRecoveryTransfer& t = *transfers.front();
      transfer = MenuSceneRecoveryData{static_cast<int>(t.RecoveryControllerType()), t.CollectionGirlArea(),
                                       t.EpisodeNumber()};
    }
    c.Bind<MenuSceneRootController::MenuSceneRootRecovery>()
        .FromMethod([transfer](const engine::Resolver&) {
          return std::make_unique<MenuSceneRootController::MenuSceneRootRecovery>(transfer);
        })
        .AsSingle()
        .NonLazy();

    c.Bind<EpisodeFilesPreloadService>().AsSingle();
    engine::RectTransform* feather = o->scrollingFeather;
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
    MenuSceneRootController* root = objects->root;
    c.Bind<engine::Subscription>()
        .FromMethod([root](const engine::Resolver& r) {
          auto* loaded = r.Resolve<CustomSignal>(Ids::SceneModulesLoaded);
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

engine::CanvasGroup& Group(engine::GameObject& object) { return object.AddComponent<engine::CanvasGroup>(); }

// A thin bar: its background and the filled foreground, returned.
engine::Image& AddBar(engine::GameObject& parent, const std::string& name, engine::Rect area,
                      engine::Vector2 parentSize, engine::Color color) {
  engine::RectTransform& back = CreateInArea(parent, name, area, parentSize);
  AddPanel(back, kPalette.barBack);
  engine::RectTransform& fill = CreateStretched(back.gameObject(), "Fill");
  auto& image = fill.gameObject().AddComponent<engine::Image>();
  image.SetColor(color);
  image.SetType(engine::Image::Type::Filled);
  image.SetFillMethod(engine::Image::FillMethod::Horizontal);
  image.SetFillAmount(0);
  return image;
}

void BuildHomeScreen(engine::GameObject& ws, MenuObjects& o) {
  engine::RectTransform& screen = CreateStretched(ws, "HomeScreen");
  o.homeGroup = &Group(screen.gameObject());
  ShowGroup(o.homeGroup, false);
  o.homeView = &screen.gameObject().AddComponent<HomeScreenView>();
  AddLabel<LocalizedText>(screen.gameObject(), "Title", kHome.title, {1920, 1080}, "homeScreenTitle|Bold",
                          64);

  engine::RectTransform& view = CreateInArea(screen.gameObject(), "EpisodesCarousel", kHome.carousel);
  view.gameObject().AddComponent<engine::Image>().SetColor(engine::Color(1, 1, 1, 0.03f));
  auto& scroll = view.gameObject().AddComponent<engine::ScrollRect>();
  scroll.SetVertical(false);
  scroll.SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
  engine::RectTransform& content = engine::CreateUIObject(view.gameObject(), "EpisodesLayoutElementsContent");
  content.SetPivot({0, 0.5f});
  content.SetSizeDelta({0, 0});
  scroll.SetContent(&content);
  o.homeView->scrollRect = &scroll;
  o.homeView->content = &content;
  o.homeView->spacing = kHome.spacing;
  o.homeView->sizeScaleModifier = kHome.sizeScaleModifier;

  engine::Ref<HomeScreenView> homeRef(o.homeView);
  for (int i = 0; i < CommonDefinitions::AvailableEpisodesCount; ++i) {
    const int n = i + 1;
    engine::RectTransform& tile =
        engine::CreateUIObject(content.gameObject(), "EpisodeTile" + std::to_string(n));
    tile.SetAnchors({0, 0.5f}, {0, 0.5f});
    tile.SetSizeDelta(kHome.tile);
    auto& tileView = tile.gameObject().AddComponent<EpisodeTileView>();
    tileView.rect = &tile;
    tileView.tileCanvasGroup = &Group(tile.gameObject());
    engine::RectTransform& frame = CreateInArea(tile.gameObject(), "Highlight",
                                                {-12, -12, kHome.tile.x + 24, kHome.tile.y + 24}, kHome.tile);
    AddPanel(frame, kPalette.accent);
    tileView.alphaChangeGraphics = &Group(frame.gameObject());
    tileView.alphaChangeGraphics->SetAlpha(0);
    engine::RectTransform& card = CreateStretched(tile.gameObject(), "EpisodeTileCard" + std::to_string(n));
    AddPanel(card, kPalette.card);
    card.gameObject().AddComponent<engine::Button>().onClick.AddPersistentListener([homeRef, i] {
      if (auto* h = homeRef.Get()) h->OnClickLayoutElement(i);
    });
    engine::GameObject& inner = card.gameObject();
    engine::RectTransform& badge = CreateInArea(inner, "GirlBadge", kHome.badge, kHome.tile);
    auto& badgeImage = badge.gameObject().AddComponent<engine::Image>();
    badgeImage.SetSprite(GetUiArt().circle);
    badgeImage.SetColor(kPalette.girls[static_cast<std::size_t>(i)]);
    badgeImage.SetPreserveAspect(true);
    badgeImage.SetRaycastTarget(false);
    auto& name = AddLabel<LocalizedText>(inner, "GirlName", kHome.girlName, kHome.tile,
                                         "girlName" + std::to_string(n) + "|Bold", 44, kPalette.ink);
    AddLabel(badge.gameObject(), "Initial", {0, 0, kHome.badge.width, kHome.badge.height},
             {kHome.badge.width, kHome.badge.height}, std::to_string(n), 96)
        .SetFontStyle(engine::FontStyle::Bold);
    auto& number =
        AddLabel<LocalizedText>(inner, "EpisodeNumber", kHome.episodeNumber, kHome.tile,
                                "episodeNumber" + std::to_string(n) + "|Regular", 32, kPalette.ink);
    tileView.girlNameText = &name;
    tileView.infoEpisodeNumberText = &number;
    engine::RectTransform& progress = CreateStretched(inner, "Progress");
    tileView.progressGroup = &Group(progress.gameObject());
    tileView.progressGroup->SetBlocksRaycasts(false);
    tileView.tileEpisodeProgressText = &AddLabel(progress.gameObject(), "ProgressText", kHome.progressText,
                                                 kHome.tile, "", 34, kPalette.ink);
    tileView.tileEpisodeProgressForegroundImage =
        &AddBar(progress.gameObject(), "ProgressBar", kHome.progressBar, kHome.tile, kPalette.accent);
    engine::RectTransform& lock = CreateStretched(inner, "Lock");
    tileView.lockGroup = &Group(lock.gameObject());
    tileView.lockGroup->SetBlocksRaycasts(false);
    tileView.lockGroup->SetAlpha(0);
    engine::RectTransform& shade = CreateStretched(lock.gameObject(), "Shade");
    AddPanel(shade, kPalette.locked).SetRaycastTarget(false);
    AddLabel<LocalizedText>(lock.gameObject(), "LockText", kHome.lockText, kHome.tile, "episodeLocked|Bold",
                            40);
  }
  // The feather's path under the carousel, centred on the screen.
  engine::RectTransform& path = CreateInArea(screen.gameObject(), "FeatherPath", kHome.featherPath);
  AddPanel(path, kPalette.barBack).SetRaycastTarget(false);
  engine::RectTransform& feather = engine::CreateUIObject(path.gameObject(), "ScrollingFeather");
  feather.SetSizeDelta(kHome.feather);
  auto& featherImage = feather.gameObject().AddComponent<engine::Image>();
  featherImage.SetSprite(GetGameIcons().feather);
  featherImage.SetPreserveAspect(true);
  featherImage.SetRaycastTarget(false);
  o.scrollingFeather = &feather;
  AddTextButton<LocalizedText>(screen.gameObject(), "HomePlayButton", kHome.playButton, {1920, 1080},
                               kPalette.accent, "play|Bold", 52, [homeRef] {
                                 if (auto* h = homeRef.Get()) h->OnPlayClick();
                               });
}

void BuildGirlScreen(engine::GameObject& ws, MenuObjects& o) {
  engine::RectTransform& screen = CreateStretched(ws, "GirlScreen");
  o.girlGroup = &Group(screen.gameObject());
  ShowGroup(o.girlGroup, false);
  o.girlView = &screen.gameObject().AddComponent<GirlScreenView>();
  engine::Ref<GirlScreenView> v(o.girlView);
  auto call = [v](void (GirlScreenView::*m)()) {
    return [v, m] {
      if (auto* view = v.Get()) (view->*m)();
    };
  };
  engine::RectTransform& card = CreateInArea(screen.gameObject(), "GirlInfoCard", kGirl.card);
  o.girlInfoBackground = &AddPanel(card, kPalette.card);
  // The card's three parts, each faded on its own: the episode's information, its description,
  // the area bars on their background.
  engine::RectTransform& sensitivityBackground =
      CreateInArea(card.gameObject(), "SensitivityBackground", kGirl.sensitivityBackground, kGirl.cardSize);
  AddPanel(sensitivityBackground, kPalette.sensitivityBackground).SetRaycastTarget(false);
  o.sensitivityBackground = &sensitivityBackground;
  auto part = [&](const char* name, engine::CanvasGroup*& group) -> engine::GameObject& {
    engine::RectTransform& rect = CreateStretched(card.gameObject(), name);
    group = &Group(rect.gameObject());
    return rect.gameObject();
  };
  engine::GameObject& c = part("Info", o.infoGroup);
  o.girlCard = &c;
  engine::GameObject& descriptionPart = part("EpisodeDescription", o.descriptionGroup);
  engine::GameObject& sensitivity = part("Sensitivity", o.sensitivityGroup);
  const engine::Vector2 size = kGirl.cardSize;
  GirlInfoWidgets& w = o.info;

  engine::RectTransform& avatar = CreateInArea(c, "GirlAvatar", kGirl.avatar, size);
  auto& avatarImage = avatar.gameObject().AddComponent<engine::Image>();
  avatarImage.SetSprite(GetUiArt().circle);
  avatarImage.SetColor(kPalette.girls[0]);
  avatarImage.SetPreserveAspect(true);
  w.girlAvatarImage = &avatarImage;
  o.avatarRect = &avatar;
  w.selectedGirlNameText = &AddLabel(c, "InfoGirlName", kGirl.girlName, size, "", 48, kPalette.ink);
  w.selectedGirlNameText->SetFontStyle(engine::FontStyle::Bold);
  w.selectedEpisodeNumber =
      &AddLabel(c, "InfoEpisodeNumber", kGirl.episodeNumber, size, "", 34, kPalette.ink);
  w.episodeDescriptionTitleText =
      &AddLabel<LocalizedText>(descriptionPart, "EpisodeDescriptionTitle", kGirl.descriptionTitle, size, "",
                               44, kPalette.ink, engine::TextAnchor::MiddleLeft);
  auto& description = AddLabel<LocalizedText>(descriptionPart, "EpisodeDescriptionText", kGirl.description,
                                              size, "", 32, kPalette.ink, engine::TextAnchor::UpperLeft);
  description.SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  w.episodeDescriptionText = &description;
  o.descriptionTextRect = description.GetComponent<engine::RectTransform>();

  engine::RectTransform& progressLine = CreateStretched(c, "ProgressLine");
  w.progressLineGroup = &Group(progressLine.gameObject());
  w.progressLineGroup->SetBlocksRaycasts(false);
  w.episodeProgress =
      &AddBar(progressLine.gameObject(), "InfoEpisodeProgress", kGirl.progressBar, size, kPalette.accent);
  engine::RectTransform& progress = CreateStretched(c, "ProgressGroup");
  w.progressGroup = &Group(progress.gameObject());
  w.progressGroup->SetBlocksRaycasts(false);
  w.selectedEpisodeProgress = &AddLabel(progress.gameObject(), "InfoEpisodeProgressText", kGirl.progressText,
                                        size, "", 40, kPalette.ink, engine::TextAnchor::MiddleLeft);
  o.areasTitle =
      &AddLabel<LocalizedText>(sensitivity, "AreasTitle", kGirl.areasTitle, size, "sensitivity|Bold", 36,
                               kPalette.ink, engine::TextAnchor::MiddleLeft);
  const char* areaKeys[] = {"ArmpitsArea", "BellyArea", "HipsArea", "FootsArea"};
  for (std::size_t i = 0; i < 4; ++i) {
    engine::Rect bar = kGirl.areaBar;
    bar.y = kGirl.areaBarTop - static_cast<float>(i) * kGirl.areaBarStep;
    AddLabel<LocalizedText>(sensitivity, std::string(areaKeys[i]) + "Name",
                            {bar.x, bar.y + 30, bar.width, 40}, size, std::string(areaKeys[i]) + "|Regular",
                            28, kPalette.ink, engine::TextAnchor::MiddleLeft);
    o.areaBars[i] = &AddBar(sensitivity, std::string(areaKeys[i]) + "Bar", bar, size, kPalette.girls[i]);
  }

  auto button = [&](const char* name, engine::Rect area, engine::Color color, const char* caption,
                    void (GirlScreenView::*m)()) -> engine::CanvasGroup& {
    engine::Button& b = AddTextButton<LocalizedText>(c, name, area, size, color, caption, 44, call(m));
    return Group(b.gameObject());
  };
  w.playEpisodeButtonCanvasGroup = &button("PlayEpisodeButton", kGirl.play, kPalette.accent, "play|Bold",
                                           &GirlScreenView::PlaySelectedEpisode);
  w.downloadAllFilesCanvasGroup = &button("DownloadAllFilesButton", kGirl.download, kPalette.button,
                                          "downloadAll|Bold", &GirlScreenView::DownloadAllEpisodeFiles);
  w.uploadAllFilesCanvasGroup = &button("DeleteAllFilesButton", kGirl.download, kPalette.button,
                                        "deleteAll|Bold", &GirlScreenView::UploadAllEpisodeFiles);
  // Buy with its price and crystal: one group, hidden on an open episode.
  engine::RectTransform& buyGroup = CreateStretched(c, "BuyEpisodeGroup");
  w.buyEpisodeButtonCanvasGroup = &Group(buyGroup.gameObject());
  AddTextButton<LocalizedText>(buyGroup.gameObject(), "BuyEpisodeButton", kGirl.buy, size, kPalette.crystal,
                               "buy|Bold", 44, call(&GirlScreenView::BuySelectedEpisode));
  w.episodePriceText = &AddLabel(buyGroup.gameObject(), "EpisodePrice", kGirl.price, size, "", 44,
                                 kPalette.crystal, engine::TextAnchor::MiddleRight);
  engine::RectTransform& icon = CreateInArea(buyGroup.gameObject(), "CurrencyIcon", kGirl.currencyIcon, size);
  auto& iconImage = icon.gameObject().AddComponent<engine::Image>();
  iconImage.SetSprite(GetGameIcons().crystal);
  iconImage.SetPreserveAspect(true);
  iconImage.SetRaycastTarget(false);
  w.currencyIcon = &iconImage;
  w.orText = &AddLabel<LocalizedText>(c, "OrText", kGirl.orText, size, "or|Regular", 36, kPalette.ink);
  engine::RectTransform& stars = CreateInArea(c, "StarsToOpen", kGirl.stars, size);
  w.starsCanvasGroup = &Group(stars.gameObject());
  w.starsCanvasGroup->SetBlocksRaycasts(false);
  AddPanel(stars, kPalette.barBack);
  const float starSide = kGirl.stars.height - 30;
  auto& starIcon = CreateInArea(stars.gameObject(), "StarIcon", {16, 15, starSide, starSide},
                                {kGirl.stars.width, kGirl.stars.height})
                       .gameObject()
                       .AddComponent<engine::Image>();
  starIcon.SetSprite(GetGameIcons().star);
  starIcon.SetPreserveAspect(true);
  starIcon.SetRaycastTarget(false);
  w.starsPriceText = &AddLabel(stars.gameObject(), "StarsPriceText",
                               {starSide + 16, 0, kGirl.stars.width - starSide - 24, kGirl.stars.height},
                               {kGirl.stars.width, kGirl.stars.height}, "", 44, kPalette.ink);
  engine::Button& back =
      AddTextButton<LocalizedText>(screen.gameObject(), "BackButton", kGirl.back, {1920, 1080},
                                   kPalette.button, "back|Bold", 40, call(&GirlScreenView::BackToHomeScreen));
  o.backButtonGroup = &Group(back.gameObject());
}

// Beside the collection button its info button ("collectionInfo"); on it, under its caption, the
// mark of new videos in the collection.
void AddCollectionMarks(MenuObjects& o) {
  engine::GameObject* collection = o.girlCard->Find("CollectionButton");
  if (!collection) return;
  engine::Ref<GirlScreenView> v(o.girlView);
  AddTextButton(*o.girlCard, "CollectionInfoButton", kGirl.collectionInfo, kGirl.cardSize, kPalette.button, "i",
                48, [v] {
                  if (auto* view = v.Get()) view->GirlCollectionInfoButtonClicked();
                })
      .gameObject()
      .GetComponentInChildren<engine::Text>()
      ->SetFontStyle(engine::FontStyle::Bold);
  const engine::Vector2 size{kGirl.collection.width, kGirl.collection.height};
  engine::RectTransform& mark = CreateInArea(*collection, "NewVideosAvailable", kGirl.newVideosMark, size);
  mark.gameObject().SetAsFirstSibling();
  auto& image = mark.gameObject().AddComponent<engine::Image>();
  image.SetSprite(GetUiArt().circle);
  image.SetColor(kPalette.accent);
  image.SetRaycastTarget(false);
  mark.gameObject().SetActive(false);
  o.newVideosMarker = &mark.gameObject();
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
    signIn_.Begin([](const std::string& error) {
      CustomLogger::LogError("MenuSceneGuestSignIn", "Run the guest sign-in failed: {0}", error);
    });
    co_await signIn_.Answered();
    // A failed sign-in goes where every other one does: the login scene, which shows why.
    engine::Scenes().LoadScene(signIn_.SignedIn() ? std::string(kMenuSceneName)
                                                  : std::string(kLoginSceneName));
  }

  GuestSignIn signIn_;
};

}  // namespace

void BuildEpisodesMenuScene(engine::Scene& scene) {
  if (!PlayfabManager::IsSignedIn()) {
    SceneCanvasObjects canvas = BuildSceneCanvas(scene);
    CreateStretched(canvas.workspace->gameObject(), "Background")
        .gameObject()
        .AddComponent<engine::Image>()
        .SetColor(kPalette.background);
    scene.CreateObject("MenuSceneGuestSignIn").AddComponent<MenuSceneGuestSignIn>();
    return;
  }
  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  engine::GameObject& ws = canvas.workspace->gameObject();
  engine::RectTransform* background = &CreateStretched(ws, "Background");
  background->gameObject().AddComponent<engine::Image>().SetColor(kPalette.background);

  engine::GameObject& ownerObject = scene.CreateObject("MenuSceneOwner");
  // What the builder made, kept with the scene for its installers.
  MenuObjects* objects = &ownerObject.AddComponent<MenuSceneReferences>().objects;
  objects->owner = &ownerObject.AddComponent<engine::Component>();
  auto& settings = ownerObject.AddComponent<MenuSceneSettings>();
  settings.googleEmailLoginConfig.WebClientId = GoogleSignInLoginConfig::DefaultWebClientId();
  objects->root = &ownerObject.AddComponent<MenuSceneRootController>();

  BuildHomeScreen(ws, *objects);
  BuildGirlScreen(ws, *objects);
  CollectionWindowObjects collection =
      BuildCollectionWindow(ws, *objects->girlCard, kGirl.cardSize, kGirl.collection, *objects->girlView);
  AddCollectionMarks(*objects);
  engine::GameObject& installers = scene.CreateObject("Installers");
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
  installers.AddComponent<ModalCanvasStackInstaller>().canvases = {shop.canvas.canvas, energyCanvas.canvas};
  engine::Ref<ShopRootView> shopView(shop.rootView);
  engine::Ref<EnergyPopupView> energyView(energy.view);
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
  BuildGameSettings(ws, installers, {&panel.panel->gameObject()});
  installers.AddComponent<ImagesExtractorInstaller>();
  // The episode's configurations and record, loaded when an episode is selected, not at start.
  auto& episodeConfig = installers.AddComponent<GirlAreasAndItemsConfigInstaller>();
  episodeConfig.dontLoadWhenInitialize = true;
  for (int e = 1; e <= CommonDefinitions::AvailableEpisodesCount; ++e) {
    episodeConfig.areasConfigModels.Configs.push_back({"Episode" + std::to_string(e) + "GirlAreas", e});
    episodeConfig.episodesItemsConfigModels.configModels.push_back(
        {"Episode" + std::to_string(e) + "Items", e});
  }
  installers.AddComponent<LevelsInfoLoaderInstaller>().dontLoadWhenInitialize = true;
  installers.AddComponent<EpisodeProgressInfoInstaller>();
  auto& clipTables = installers.AddComponent<EpisodesVideoClipNamesInstaller>();
  for (int e = 1; e <= CommonDefinitions::AvailableEpisodesCount; ++e)
    clipTables.episodeVideoClipNamesModels.push_back(
        {{std::make_shared<DictionaryConfig>("Episode" + std::to_string(e) + "VideoClipNames")}});
  auto& avatars = installers.AddComponent<GirlAvatarServiceInstaller>();
  for (int n = 1; n <= CommonDefinitions::AvailableEpisodesCount; ++n)
    avatars.girlAvatarSprites.push_back(
        {GetUiArt().circle, n, kPalette.girls[static_cast<std::size_t>(n - 1)]});
  auto& animations = installers.AddComponent<MenuSceneAnimationsInstaller>();
  animations.homeScreenGroup = objects->homeGroup;
  animations.darkBackgroundRect = background;
  animations.sensitivityBackgroundRect = objects->sensitivityBackground;
  animations.episodeDescriptionTextRect = objects->descriptionTextRect;
  animations.girlAvatarRect = objects->avatarRect;
  animations.girlInfoBackgroundImage = objects->girlInfoBackground;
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
  installers.AddComponent<MenuSceneInstaller>().objects = objects;
  installers.AddComponent<MenuSceneRootHookInstaller>().objects = objects;
  installers.AddComponent<VideoClipsExtractorInstaller>();
  AddCollectionInstaller(installers, collection);
  GirlMediaGroupObjects media = BuildGirlMediaGroup(objects->girlView->gameObject(), installers);
  objects->mediaGroup = media.group;
  animations.mediaTitleText = media.title;
  animations.episodeMediaCanvasGroup = media.group;
  // The loading screen over the modules, then the loaders of the scenes the menu leads to.
  AddLoadingScreen(scene, canvas, installers);
  installers.AddComponent<ServerConfigurationResolverInstaller>();
  installers.AddComponent<VideosClipNamesInstaller>();
  installers.AddComponent<SceneLoadingManagersInstaller>().girlSceneLoader = true;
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
