#pragma once
// The collection window of the girl screen's episode: bought once with crystals, then the four
// areas, the selected one showing a row per item in buying order (bought, next to buy, locked).
// From a row the player buys the next item, watches a level video the stars opened, or starts the
// item's tickle game; after such a game the menu reopens the window on the same area.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/definitions/SharedEnums.h"
#include "core/loadable/ILoadable.h"
#include "core/logging/Log.h"
#include "core/records/StartGameConfig.h"
#include "core/signals/CustomSignal.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "menu_scene/collection/CollectionVideosLoader.h"
#include "menu_scene/collection/ItemVideosContainer.h"
#include "menu_scene/root/MenuSceneRootController.h"
#include "online/backend/PlayfabResults.h"

namespace tickle {

class AppsFlyerAnalyticsEventLogger;
class CircleWaitController;
class CurrenciesContainerService;
class EnergyPopupView;
class FacebookAnalyticsEventLogger;
class GirlAreasConfig;
class ItemBuyService;
class ItemsConfig;
class LoadingBarController;
class MusicController;
class PlayfabManager;
class PopupManager;
class ShopRootModel;

// The message of a failed purchase of the collection or a gallery piece: the backend's own key for
// codes 105 and 201, `serverErrorKey` for 301, "UnknownError" otherwise; the warning logged first
// with `log`'s title (`what` names the handler).
std::string CollectionPurchaseErrorKey(const Log& log, const PlayfabCommunicationError& error,
                                       const std::string& what, const std::string& serverErrorKey);

// The girl screen's selected episode, as the collection and the gallery read it.
class IGirlScreenInfo {
 public:
  virtual ~IGirlScreenInfo() = default;
  virtual int GetSelectedEpisodeNumber() const = 0;
  virtual bool GetSelectedEpisodeOpenedStatus() const = 0;
};

// The areas and items of the girl screen's episode.
class ICollectionAreasSource {
 public:
  virtual ~ICollectionAreasSource() = default;
  // Null until the episode's table is loaded.
  virtual const GirlAreasConfig* GetGirlAreasConfig() const = 0;
};

// Loads the tickle game scene for a start the backend accepted; `OnLoadingScreenShowed` runs when
// the loading screen covers the menu.
class ITickleGameSceneLoader {
 public:
  virtual ~ITickleGameSceneLoader() = default;
  virtual void LoadTickleGame(const StartTickleGameConfig& config,
                              std::function<void()> OnLoadingScreenShowed) = 0;
};

// The collection part of the last episodes record.
class CollectionDataRepository : public engine::Object,
                                 public engine::IInjectable,
                                 public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  // The first record of the episode; none when the record lacks it or has no collection.
  std::optional<CollectionDataModel> GetCollectionData(int episodeNumber) const;
  // In memory only; the next record replaces it.
  void SetCollectionOpened(int episodeNumber);
  void SetEpisodesInfo(EpisodesInfoModels models) { episodesInfoModels = std::move(models); }

 private:
  std::optional<EpisodesInfoModels> episodesInfoModels;
  CustomSignal* episodesInfoRecieved = nullptr;
  engine::Subscription subscription_;
};

class GirlCollectionModel;

// The row actions of the selected area.
class GirlCollectionInventoryModel : public engine::Object, public engine::IInjectable {
 public:
  explicit GirlCollectionInventoryModel(std::vector<ItemVideosContainerController*> containers)
      : itemContainerControllers(std::move(containers)),
        lastActivatedItemVideoContainersCount(static_cast<int>(itemContainerControllers.size())) {}
  void Inject(const engine::Resolver& r) override;
  // The window's model, which owns this one's rows' state (it is made over this model).
  void SetCollectionModel(GirlCollectionModel* model) { girlCollectionModel = model; }

  // `isLevelExplored`: the games the row starts show their gestures.
  void UnlockItem(int containerIndex, int episodeNumber, GirlAreaName area, TickleItem item, int easyStars,
                  int hardStars, bool isLevelExplored);
  void ReadyToPurchaseItem(int containerIndex, TickleItem item, std::function<void()> buy);
  void LockItem(int containerIndex, std::function<void()> notice);
  // Shows exactly `count` rows (hiding the surplus from the last shown one downwards).
  void ShowContainers(int count);
  void WatchTickleVideo(LoadingCollectionVideoConfig config);
  void PlayTickleGame(StartTickleGameConfig config);

  const std::vector<ItemVideosContainerController*>& Containers() const { return itemContainerControllers; }
  int ShownCount() const { return lastActivatedItemVideoContainersCount; }

 private:
  std::vector<ItemVideosContainerController*> itemContainerControllers;
  int lastActivatedItemVideoContainersCount;
  GirlCollectionModel* girlCollectionModel = nullptr;
  ItemsConfig* itemsConfig = nullptr;
  PopupManager* popupManager = nullptr;
  PlayfabManager* playfabManager = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  CollectionVideosLoader* videosLoader = nullptr;
  ITickleGameSceneLoader* tickleGameLoadingManager = nullptr;
  MusicController* musicController = nullptr;
  EnergyPopupView* energyPopupView = nullptr;
  CustomSignal* playSound = nullptr;
};

class GirlCollectionModel : public engine::Object,
                            public ILoadable,
                            public engine::IInjectable,
                            public engine::IInitializable {
 public:
  static constexpr const char* CollectionPriceInfoKey = "collectionPriceInfo";
  static constexpr const char* BuyCurrencyMessageTemplateKey = "BuyCurrencyMessageTemplate";
  static constexpr const char* CollectionKey = "collection";
  static constexpr const char* PurchaseSuccessKey = "purchaseSuccess";
  static constexpr const char* EPISODE_NOT_OPENED_TO_VIEW_COLLECTION_MESSAGE_KEY =
      "collectionLockedByEpisode";
  using LockInfo = std::map<GirlAreaName, std::vector<bool>>;
  using StarsInfo = std::map<GirlAreaName, std::map<int, std::string>>;
  using ExploredInfo = std::map<GirlAreaName, std::map<int, bool>>;

  GirlCollectionModel(GirlCollectionInventoryModel* items,
                      std::vector<IGirlCollectionAnimatedElement*> animated)
      : itemsContainer(items), itemVideosContainerControllers(std::move(animated)) {}
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;

  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "GirlCollectionModel"; }

  // The collection button: open or close, or the purchase offer, or the closed-episode notice.
  void CollectionClickedHandler();
  // An area button; ignored while not interactable.
  void GirlAreaSelectedHandler(GirlAreaName area);
  // Buys the area's next item with coins.
  void BuyItem(GirlAreaName area, int index);
  void SetRecoveryAreaName(GirlAreaName area) { recoveryAreaName = area; }

  bool IsInteractable() const { return isInteractable; }
  void SetInteractable(bool value) { isInteractable = value; }
  bool IsCollectionVisible() const { return isCollectionVisible; }
  GirlAreaName SelectedGirlArea() const { return selectedGirlArea; }
  GirlAreaName RecoveryAreaName() const { return recoveryAreaName; }
  int SelectedEpisode() const;
  bool SelectedEpisodeOpened() const;

  // Towards the view.
  std::function<void(bool, std::function<void()>)> OnChangeVisibleState;
  std::function<void(bool)> ChangeAreasListInGroupState;
  std::function<void(GirlAreaName, std::function<void()>)> OnSelectGirlArea, OnDeselectGirlArea;
  // The two frames after start: the areas list leaves its layout group.
  void SetAreasListInGroup(bool value);

 private:
  void ItemsLockInfoReceived(const SignalArgs& args);
  void LevelsStarsInfoReceived(const SignalArgs& args);
  void ItemsExploredInfoReceived(const SignalArgs& args);
  // A level the player has played counts as explored: its record says so, or it has stars.
  bool IsLevelExplored(GirlAreaName area, TickleItem item, int easyStars, int hardStars) const;
  void BuyCollection(const CollectionDataModel& data);
  void SetCollectionVisible(bool value);
  void SetSelectedGirlArea(GirlAreaName area);
  void ShowArea(GirlAreaName area);
  // Builds the rows; false (logged) when they cannot be built, and the window is usable again.
  bool UpdateItemsViews(GirlAreaName area);
  void SetRowsAfterBuy(GirlAreaName area);
  void EndRowsBuilt();

  GirlCollectionInventoryModel* itemsContainer = nullptr;
  std::optional<LockInfo> itemsLockInfo;
  std::optional<StarsInfo> levelsStarsInfo;
  std::optional<ExploredInfo> itemsExploredInfo_;
  std::vector<IGirlCollectionAnimatedElement*> itemVideosContainerControllers;
  GirlAreaName recoveryAreaName = GirlAreaName::None;
  float loadingProgress = 0;
  bool isInteractable = true;
  GirlAreaName selectedGirlArea = GirlAreaName::None;
  bool isAreasListInGroup = true;
  bool isCollectionVisible = false;

  ICollectionAreasSource* girlAreasConfig = nullptr;
  CollectionDataRepository* collectionDataRepository = nullptr;
  ItemBuyService* itemBuyService = nullptr;
  PopupManager* popupManager = nullptr;
  CurrenciesContainerService* currenciesContainerService = nullptr;
  PlayfabManager* playfabManager = nullptr;
  ShopRootModel* shopRootModel = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  IGirlScreenInfo* girlScreenInfo = nullptr;
  FacebookAnalyticsEventLogger* facebookEventLogger = nullptr;
  AppsFlyerAnalyticsEventLogger* appsFlyerEventLogger = nullptr;
  CustomSignal* itemsLockInfoReceived = nullptr;
  CustomSignal* levelsStarsInfoReceived = nullptr;
  CustomSignal* itemsExploredInfoReceived_ = nullptr;
  CustomSignal* girlCollectionVisibleChanged = nullptr;
  CustomSignal* currenciesBalanceNeedsUpdate = nullptr;
  CustomSignal* episodesInfoNeedsUpdate = nullptr;
  engine::Subscription lockSubscription_, starsSubscription_, exploredSubscription_;

  friend class GirlCollectionInventoryModel;
};

// The window's animations, touch input and layout switch.
class GirlCollectionView : public engine::Component, public engine::IInjectable {
 public:
  static constexpr std::array<const char*, 4> kShowAreaIds = {
      "ShowArmpitsAreaAnimationTweener", "ShowBellyAreaAnimationTweener", "ShowHipsAreaAnimationTweener",
      "ShowFootsAreaAnimationTweener"};
  static constexpr std::array<const char*, 4> kHideAreaIds = {
      "HideArmpitsAreaAnimationTweener", "HideBellyAreaBackAnimationTweener",
      "HideHipsAreaBackAnimationTweener", "HideFootsAreaBackAnimationTweener"};

  engine::Ref<engine::CanvasGroup> graphicRaycaster;  // "CollectionGraphicRaycaster"
  engine::Ref<engine::Component> verticalGroup;       // "CollectionAreasVerticalGroup"

  void Inject(const engine::Resolver& r) override;
  // The girl screen's collection button.
  void CollectionClicked();
  // The window's area buttons.
  void SelectGirlArea(GirlAreaName area);

  void CollectionVisibleStateChangeHandler(bool state, std::function<void()> end);
  void AreasListInGroupStateChangeHandler(bool state);
  void GirlAreaSelectedHandler(GirlAreaName area, std::function<void()> end);
  void GirlAreaDeselectedHandler(GirlAreaName area, std::function<void()> end);

  std::function<void(GirlAreaName)> OnGirlAreaSelected;
  std::function<void()> OnCollectionButtonClicked;

 private:
  AnimationTweenSequence* Sequence(const char* id) const;
  std::map<std::string, AnimationTweenSequence*> sequences_;
  CustomSignal* playSound = nullptr;
};

class GirlCollectionController : public engine::Object,
                                 public engine::IInjectable,
                                 public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;

  class CollectionRecovery;

 private:
  GirlCollectionModel* model = nullptr;
  GirlCollectionView* view = nullptr;
};

// Reopens the window on an area after a game started from it.
class GirlCollectionController::CollectionRecovery : public ICollectionRestorer, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override;
  void CollectionRecoveryProcess(int targetEpisodeNumber, GirlAreaName recoveryGirlArea,
                                 std::function<void()> OnRecoveryEnd) override;

 private:
  int targetEpisodeNumber = 0;
  GirlCollectionModel* model = nullptr;
  LoadingBarController* loadingBarController = nullptr;
};

}  // namespace tickle
