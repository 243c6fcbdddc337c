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
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "girl_scene/config/GirlAreasConfig.h"
#include "menu_scene/girl/GirlProgressModel.h"
#include "menu_scene/home/HomeScreenModel.h"
#include "menu_scene/root/MenuSceneRootController.h"

namespace tickle {

class AnalyticsEventLogger;
class AppsFlyerAnalyticsEventLogger;
class AssetDataLoader;
class CircleWaitController;
class EpisodeFilesPreloadService;
class EpisodesPriceService;
class EpisodesPurchaseService;
class IAnalyticsLogger;
class LocalizedText;
class LevelsInfoParser;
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
};

// The four area bars' fill tweens; the show animation plays them.
struct GirlProgressView {
  std::array<std::shared_ptr<FillAmountTweenModel>, 4> fills;  // armpits, belly, hips, feet
};

// The episode's data, one step after the other behind the wait circle: the episode's packaged
// girl-areas table ("Episode{N}GirlAreas"), then the player's stars per item from
// "getGirlSceneEpisodeInfo". A failed read goes back to the login scene with
// "GetGirlEpisodeDataError". The record also goes to the levels parser when the scene has one
// (the collection's lock and stars tables).
class GirlScreenDataUpdater : public engine::Object, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override;
  void UpdateGirlScreenData(int episodeNumber, std::function<void()> OnGirlScreenDataUpdated);
  const GirlAreasConfig& AreasConfig() const { return girlAreasConfig; }
  const GirlProgressModel::LevelsStarsInfo& StarsInfo() const { return starsInfo; }

 private:
  CircleWaitController* circleWaitController = nullptr;
  PlayfabManager* playfabManager = nullptr;
  LoginSceneLoadingManager* loginSceneLoadingManager = nullptr;
  AssetDataLoader* assetDataLoader = nullptr;
  LevelsInfoParser* levelsInfoParser = nullptr;
  GirlAreasConfig girlAreasConfig;
  GirlProgressModel::LevelsStarsInfo starsInfo;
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

  std::function<void(const GirlScreenConfig&)> OnUpdateGirlInfoView;
  // The one-shot end of the data load, armed by the engagement or the recovery.
  std::function<void()> OnGirlScreenDataUpdated;
  // Loads the girl scene of an episode; the loading manager's where it is bound.
  std::function<void(int)> loadGirlScene;

 private:
  void SelectionHandler(const SignalArgs& args);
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
  GirlProgressModel* progressModel = nullptr;
  CustomSignal* updateGirlInfoView = nullptr;
  CustomSignal* episodesInfoNeedsUpdate = nullptr;
  CustomSignal* currenciesBalanceNeedsUpdate = nullptr;
  engine::Subscription subscription_;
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

  std::function<void()> OnPlayGameButtonClicked, OnBuyEpisodeButtonClicked, OnBackButtonClicked,
      OnDownloadAllEpisodeClicked, OnUploadAllEpisodeClicked;

 private:
  void Click(const char* analyticsName);

  IAnalyticsLogger* analyticsLogger = nullptr;
  CustomSignal* playSound = nullptr;
  engine::CanvasGroup* canvasGroup = nullptr;
  AnimationTweenSequence* showSequence = nullptr;
  AnimationTweenSequence* hideSequence = nullptr;
};

class GirlScreenController : public MenuSceneSubController,
                             public engine::IInjectable,
                             public engine::IInitializable {
 public:
  explicit GirlScreenController(MenuSceneRootController* root) : MenuSceneSubController(root) {}
  void Inject(const engine::Resolver& r) override;
  // Sends the model's redraws to the panel and the stars map to the bars.
  void Initialize() override;
  // Armed: shown only once the selection's data has loaded and its files are checked.
  MenuSceneSubController* EngageController(std::function<void()> OnEngagingEnd) override;
  void DisengageController(std::function<void()> OnEngagingEnd) override;

  class GirlScreenRecovery;

 private:
  void SubscribeHandlers(bool subscribe);

  GirlScreenView* view = nullptr;
  GirlScreenModel* model = nullptr;
  GirlInfoView* infoView = nullptr;
  GirlProgressView* progressView = nullptr;
  GirlProgressModel* progressModel = nullptr;
};

class GirlScreenController::GirlScreenRecovery : public IGirlScreenRestorer, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(parent); }
  MenuSceneSubController* GirlScreenRecoveryProcess(std::function<void()> OnGirlScreenRecoveryEnd) override;

 private:
  GirlScreenController* parent = nullptr;
};

}  // namespace tickle
