#pragma once
// The girl screen of one episode: loads the episode's data behind the wait circle, checks its
// files, then shows the information panel with Play (open), or Buy and the stars needed
// (closed), the area bars and, after the tickle tutorial, download-all or delete-all.

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/signals/CustomSignal.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "core/tweens/TweenModels.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "hub/config/GirlAreasConfig.h"
#include "hub/config/ItemsConfig.h"
#include "hub/levels/LevelsInfo.h"
#include "menu_scene/girl/GirlProgressModel.h"
#include "menu_scene/home/HomeScreenModel.h"
#include "menu_scene/root/MenuSceneRootController.h"
#include "ui/localization/LocalizedText.h"

namespace tickle {

class GameSettingsController;
class GirlCollectionView;

class AnalyticsEventLogger;
class AppsFlyerAnalyticsEventLogger;
class AssetDataLoader;
class CircleWaitController;
class EpisodeFilesPreloadService;
class EpisodeProgressInfo;
class EpisodesPriceService;
class EpisodesPurchaseService;
class IAnalyticsLogger;
class LocalizedText;
class LoginSceneLoadingManager;
class PlayfabManager;
class PopupManager;

// The girl's picture of each episode, as the scene sets it.
struct GirlAvatarServiceData {
  std::shared_ptr<engine::Sprite> GirlSprite;
  int EpisodeNumber = 0;
  engine::Color Tint = engine::Color::white();
};

class GirlAvatarService {
 public:
  explicit GirlAvatarService(std::vector<GirlAvatarServiceData> girlsSprites)
      : girlsSprites(std::move(girlsSprites)) {}
  // The first entry of the episode; null when the table has none (no picture is shown).
  const GirlAvatarServiceData* GetGirlImageSprite(int episodeNumber) const {
    for (const auto& entry : girlsSprites)
      if (entry.EpisodeNumber == episodeNumber) return &entry;
    return nullptr;
  }

 private:
  std::vector<GirlAvatarServiceData> girlsSprites;
};

// Binds the avatar table; an empty one binds nothing (logged).
class GirlAvatarServiceInstaller : public engine::MonoInstaller {
 public:
  std::vector<GirlAvatarServiceData> girlAvatarSprites;
  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};

// The panel's widgets, as the scene sets them.
struct GirlInfoWidgets {
  engine::Ref<engine::CanvasGroup> progressLineGroup, progressGroup, playEpisodeButtonCanvasGroup,
      buyEpisodeButtonCanvasGroup, starsCanvasGroup, downloadAllFilesCanvasGroup, uploadAllFilesCanvasGroup;
  engine::Ref<engine::Image> girlAvatarImage, episodeProgress, currencyIcon;
  engine::Ref<LocalizedText> episodeDescriptionTitleText, episodeDescriptionText;
  engine::Ref<engine::Text> episodePriceText, orText, selectedGirlNameText, selectedEpisodeNumber,
      selectedEpisodeProgress, starsPriceText;
};

class GirlInfoView {
 public:
  static constexpr const char* EpisodeDescriptionTitleKeyTemplate = "episode{0}DescriptionTitle";
  static constexpr const char* EpisodeDescriptionKeyTemplate = "episode{0}Description";
  explicit GirlInfoView(GirlInfoWidgets widgets) : w(std::move(widgets)) {}
  // Redraws the panel from a configuration: the open or the closed layout, texts and fill.
  void UpdateInfoView(const GirlScreenConfig& config);

 private:
  GirlInfoWidgets w;
  // The tile texts the name and the number follow now.
  std::array<engine::Ref<LocalizedText>, 2> followed_;
};

// The episode's media gallery, where the scene has one: `done` runs once it is set up.
class IGirlMediaGroupActivator {
 public:
  virtual ~IGirlMediaGroupActivator() = default;
  virtual void ActivateMediaGroup(int episodeNumber, std::function<void()> done) = 0;
};

// The episode's data, one step after the other behind the wait circle, each started by the
// previous one's completion: the media gallery (where there is one), the girl-areas
// configuration, the items configuration, then the player's record of the episode (whose
// signals feed the area bars, the episode progress and the collection before the completion).
// A failed record read goes back to the login scene (the levels-info loader's own path).
class GirlScreenDataUpdater : public engine::Object, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override;
  void UpdateGirlScreenData(int episodeNumber, std::function<void()> OnGirlScreenDataUpdated);

 private:
  CircleWaitController* circleWaitController = nullptr;
  IGirlMediaGroupActivator* girlMediaGroupController = nullptr;
  GirlAreasConfigLoader* girlAreasConfigLoader = nullptr;
  ItemsConfigLoader* itemsConfigLoader = nullptr;
  LevelsInfoLoader* levelsInfoLoader = nullptr;
};

class GirlScreenModel : public engine::Object, public engine::IInjectable, public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;

  // "UpdateGirlInfoView": selects the episode and starts its data load.
  void UpdateGirlInfoView(const GirlScreenConfig& config);
  int GetSelectedEpisodeNumber() const { return config.EpisodeNumber; }
  bool GetSelectedEpisodeOpenedStatus() const { return config.IsEpisodeOpened; }
  const GirlScreenConfig& Config() const { return config; }

  // Play: the first play after the tutorial offers the download; otherwise the episode starts.
  void PlaySelectedEpisode(std::function<void()> HideGirlScreen);
  void PurchaseEpisodeHandler();
  void DownloadAllEpisodeHandler();
  void UploadAllEpisodeHandler();
  // The collection's info popup ("collectionInfo").
  void CollectionInfoButtonHandler();
  // Whether the episode has new videos in its collection, raised as ChangeNewGirlCollectionVideosAvailable.
  void ChangeNewCollectionVideosInfoVisible();

  // The collection window opened (true) or closed.
  std::function<void(bool)> OnGirlCollectionVisibleStateChanged;
  std::function<void(bool)> ChangeNewGirlCollectionVideosAvailable;

  std::function<void(const GirlScreenConfig&)> OnUpdateGirlInfoView;
  // The one-shot end of the data load, armed by the engagement or the recovery.
  std::function<void()> OnGirlScreenDataUpdated;
  // Loads the girl scene of an episode; the loading manager's where it is bound.
  std::function<void(int)> loadGirlScene;

 private:
  void SelectionHandler(const SignalArgs& args);
  void CollectionVisibleChanged(const SignalArgs& args);
  void StartEpisode();
  void Redraw();

  GirlScreenConfig config;
  GirlScreenDataUpdater* dataUpdater = nullptr;
  GirlAvatarService* avatarService = nullptr;
  AnalyticsEventLogger* analyticsEventLogger = nullptr;
  AppsFlyerAnalyticsEventLogger* appsFlyerEventLogger = nullptr;
  EpisodeFilesPreloadService* filesService = nullptr;
  EpisodesPriceService* priceService = nullptr;
  EpisodesPurchaseService* purchaseService = nullptr;
  PopupManager* popupManager = nullptr;
  GirlAreasConfig* girlAreasConfig = nullptr;
  EpisodeProgressInfo* episodeProgressInfo = nullptr;
  CustomSignal* updateGirlInfoView = nullptr;
  CustomSignal* episodesInfoNeedsUpdate = nullptr;
  CustomSignal* currenciesBalanceNeedsUpdate = nullptr;
  CustomSignal* girlCollectionVisibleChanged = nullptr;
  engine::Subscription subscription_, collectionSubscription_;
};

class GirlScreenView : public engine::Component, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override;
  void ShowScreen(std::function<void()> OnShown);
  void HideScreen(std::function<void()> OnHidden);
  // At once, without animation (the recovery).
  void ShowAtOnce();

  // The screen's buttons.
  void PlaySelectedEpisode();
  void BuySelectedEpisode();
  void BackToHomeScreen();
  void DownloadAllEpisodeFiles();
  void UploadAllEpisodeFiles();
  void GirlCollectionInfoButtonClicked();
  // Opens or closes the collection window.
  void GirlCollectionButtonClicked();

  // Open: the back button and the media fade out of reach and the description hides; closed:
  // the description shows again, then the back button and the media come back.
  void GirlCollectionVisibleChangedHandler(bool visible);
  void NewCollectionVideosAvailableVisibleChanged(bool available);
  // The exit's elements back where the entrance leaves them (the recovery shows the screen at once).
  void ResetHideSequence();

  std::function<void()> OnPlayGameButtonClicked, OnBuyEpisodeButtonClicked, OnBackButtonClicked,
      OnDownloadAllEpisodeClicked, OnUploadAllEpisodeClicked, OnCollectionInfoButtonClicked;

 private:
  void Click(const char* analyticsName);

  IAnalyticsLogger* analyticsLogger = nullptr;
  GirlCollectionView* collectionView = nullptr;
  CustomSignal* playSound = nullptr;
  engine::CanvasGroup* canvasGroup = nullptr;
  AnimationTweenSequence* showSequence = nullptr;
  AnimationTweenSequence* hideSequence = nullptr;
  AnimationTweenSequence* showDescriptionSequence = nullptr;
  AnimationTweenSequence* hideDescriptionSequence = nullptr;
  engine::CanvasGroup* backButtonCanvasGroup = nullptr;
  engine::CanvasGroup* mediaCanvasGroup = nullptr;
  engine::GameObject* newVideosAvailableObject = nullptr;
  bool engaged_ = false;
  friend class GirlScreenController;
};

class GirlScreenController : public MenuSceneSubController,
                             public engine::IInjectable,
                             public engine::IInitializable {
 public:
  explicit GirlScreenController(MenuSceneRootController* root) : MenuSceneSubController(root) {}
  void Inject(const engine::Resolver& r) override;
  // Sends the model's redraws to the panel.
  void Initialize() override;
  // Armed: shown only once the selection's data has loaded and its files are checked.
  MenuSceneSubController* EngageController(std::function<void()> OnEngagingEnd) override;
  void DisengageController(std::function<void()> OnEngagingEnd) override;

  class GirlScreenRecovery;

 private:
  void SubscribeHandlers(bool subscribe);

  GirlScreenView* view = nullptr;
  GirlScreenModel* model = nullptr;
  // Leaving the screen closes the settings panel (when the scene has one).
  GameSettingsController* settings = nullptr;
  GirlInfoView* infoView = nullptr;
  GirlProgressView* progressView = nullptr;
};

class GirlScreenController::GirlScreenRecovery : public IGirlScreenRestorer, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(parent); }
  MenuSceneSubController* GirlScreenRecoveryProcess(std::function<void()> OnGirlScreenRecoveryEnd) override;

 private:
  GirlScreenController* parent = nullptr;
};

}  // namespace tickle
