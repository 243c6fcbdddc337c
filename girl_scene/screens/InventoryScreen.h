/*
 * Declares the parts that show an area's items, sell the missing ones and start a game with an
 * owned one. A click on an item button goes to its view model, which picks the view call by
 * ownership; the view has events for the controller, and the controller holds the model that deals
 * with locks, purchases, free play and area videos. Results travel back as the model's three
 * events for sprite, fill and item alpha, so InventoryModel needs no view member. The service
 * pointers are borrowed and stay null until Inject has run.
 */
#pragma once
// The item circle of one body area: the area's items around the girl in buying order. Owned
// items are bright and start a game; the next one in order is half bright and is bought with
// coins; the rest are nearly invisible and locked. The ring fills by the share owned, and with
// every item owned the free-play button in the middle starts free play. Opening it from the
// areas plays the area's transition video first.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/collections/FastList.h"
#include "core/definitions/SharedEnums.h"
#include "core/signals/CustomSignal.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "girl_scene/animations/GirlSceneAnimationsInstaller.h"
#include "girl_scene/root/GirlSceneSubController.h"
#include "girl_scene/screens/GirlAreasScreen.h"
#include "girl_scene/screens/GirlScreensServices.h"
#include "ui/input/CustomButton.h"

namespace tickle {

class AnalyticsEventLogger;
class CircleWaitController;
class EnergyPopupView;
class FreeplayGameLoadingManager;
class GirlAreasConfig;
class GirlAreasVideoTransitionsRepository;
class GirlSceneOverlapVideoPlayer;
class GirlSceneVideoPlayer;
class IAnalyticsLogger;
class TutorialStarterController;
class InventoryScreenView;
class ItemBuyService;
class ItemsConfig;
class ItemsReactionsVideoShowService;
class PlayfabManager;
class PopupManager;
class RadialLayoutGroup;
class TickleModesScreenView;
class ItemViewModel;

// One item of the circle: its click goes to its view model.
class ItemButton : public CustomButton {
 public:
  TickleItem targetItem = TickleItem::None;
  // Borrowed: the view models belong to the container model, so this pointer must not be used once
  // the container is gone.
  ItemViewModel* itemView = nullptr;
  void Start() override;
};

// Joins one button and its two images with the purchase state. It starts as not purchased, so a
// click before the state is set takes the unlock path, not the one that selects the item.
class ItemViewModel {
 public:
  ItemViewModel(ItemButton& button, engine::Image& itemImage, engine::Image& lockImage,
                ItemsConfig* itemsConfig, InventoryScreenView* view, IAnalyticsLogger* analytics);

  void LoadSprite();
  void LockItem();
  void ReadyToPurchaseItem();
  void UnlockItem();
  // Owned: the view's SelectTickleItem; otherwise its UnlockTickleItem.
  void SelectTickleItem(TickleItem tickleItem);

  // Null when the button reference yields no object, so callers have to test the result before
  // using it.
  engine::GameObject* itemObject() const { return itemButton.Get() ? &itemButton->gameObject() : nullptr; }
  bool IsPurchased() const { return isPurchased; }
  // False has two meanings here: the lock image is disabled, or there is no lock image at all.
  bool LockShown() const { return lockImage && lockImage->enabled(); }

 private:
  engine::Ref<ItemButton> itemButton;
  engine::Ref<engine::Image> itemImage, lockImage;
  // These three pointers are borrowed from the constructor's caller and have to outlive the view
  // model.
  ItemsConfig* itemsConfig;
  InventoryScreenView* inventoryScreenView;
  IAnalyticsLogger* analyticsLogger;
  bool isPurchased = false;
};

// Owns the view models of the items and finds them by item. Code that keeps a view model pointer
// depends on this object staying alive.
class IventoryItemsContainerModel {
 public:
  // Takes the models over by value, so the caller has to move its vector in and keeps no ownership
  // afterwards.
  explicit IventoryItemsContainerModel(std::vector<std::unique_ptr<ItemViewModel>> models);

  // The pointer is lent, not handed over: the container still deletes the view model.
  ItemViewModel* Model(TickleItem item) const;
  FastList<TickleItem> TickleItems;
  // Order matters in this list, unlike in the map below, which sorts by enum value and so can't
  // give the sequence of an area.
  std::vector<TickleItem> girlAreaItemsSequence;
  int unlockItemsCount = 0;

 private:
  // Holds the lifetime of the view models. Removing an entry leaves a dangling pointer in the map
  // below unless its key is removed too.
  std::vector<std::unique_ptr<ItemViewModel>> owned_;
  std::map<TickleItem, ItemViewModel*> itemsViewModels;
};

class InventoryModel : public engine::Object, public engine::IInjectable {
 public:
  static constexpr const char* NOT_ALL_ITEMS_UNLOCKED_LOCALIZED_MESSAGE_KEY = "notAllItemsUnlocked";
  // Start angle of the circle by item count.
  static float StartAngle(int count, bool& found);

  InventoryModel(IventoryItemsContainerModel* container, RadialLayoutGroup* layout)
      : container(container), radialLayoutGroup(layout) {}
  // The services of the purchases, free play and videos; "PlaySound", "ItemsLockInfoReceived",
  // "SceneModulesLoaded".
  void Inject(const engine::Resolver& r) override;

  void SetupItemsLockInfo(const ItemsLockInfo& itemsLockInfo);
  void LoadItemsSprites();
  void ActivateSelectedGirlAreaItems(GirlAreaName selectedGirlArea);
  // The flag has the same role as the last argument of the fill and alpha events, whose view
  // handlers call it isUpdateView.
  void UpdateItemsViews(GirlAreaName girlAreaName, const std::vector<TickleItem>& girlAreaItems,
                        bool circleUpdateView);
  void SetCircleRadialAngle(const std::vector<TickleItem>& girlAreaItems);
  void TryToUnlockTickleItem(GirlAreaName girlAreaName, TickleItem tickleItem);
  void BuyTickleItemInCircle(GirlAreaName girlAreaName, TickleItem tickleItem);
  void BuyItemHandler(GirlAreaName girlAreaName, TickleItem unlockedTickleItem);
  void OnLoadFreeplayClicked(GirlAreaName selectedGirlArea, TickleItem selectedItem,
                             std::function<void()> onLoadingScreenShow);
  // A const query: it can be asked at any time without changing the model's own members.
  bool GetIsAllItemsUnlockedInArea(GirlAreaName selectedAreaName) const;
  void ShowGirlAreaVideoWithTransition(GirlAreaName girlArea, std::function<void()> OnTransitionCompleted);
  void ShowGirlAreaVideo(GirlAreaName girlArea, bool smooth);

  IventoryItemsContainerModel* Container() const { return container; }
  // The optional can be empty, so test it before reading the table.
  const std::optional<ItemsLockInfo>& LockTable() const;

  engine::Event<std::shared_ptr<engine::Sprite>> OnCircleForegroundSpriteChanged;
  // Fill amount, fill speed, then the update flag. The first two are both floats, so swapping them
  // compiles without complaint; keep the order of the view's fill handler.
  engine::Event<float, float, bool> OnCircleForegroundFillAmountChanged;
  // Item index, alpha, then the update flag, in the order of the view's alpha handler. The index
  // is a place in a list, not a TickleItem value.
  engine::Event<int, float, bool> OnItemAlphaChanged;

 private:
  void OnItemsLockInfoReceived(const SignalArgs& args);

  IventoryItemsContainerModel* container;
  RadialLayoutGroup* radialLayoutGroup;
  AnalyticsEventLogger* analyticsEventLogger = nullptr;
  EnergyPopupView* energyPopupView = nullptr;
  PopupManager* popupManager = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  PlayfabManager* playfabManager = nullptr;
  FreeplayGameLoadingManager* freeplayGameLoadingManager = nullptr;
  GirlAreasConfig* girlAreasConfig = nullptr;
  GirlAreasCircleSprites* girlAreasCircleSprites = nullptr;
  ItemBuyService* itemBuyService = nullptr;
  ItemsReactionsVideoShowService* itemsReactionsVideoShowService = nullptr;
  GirlAreasVideoTransitionsRepository* girlAreasVideoTransitionsRepository = nullptr;
  GirlSceneVideoPlayer* girlSceneVideoPlayer = nullptr;
  GirlSceneOverlapVideoPlayer* girlSceneOverlapVideoPlayer = nullptr;
  SharedItemsLockInfo* itemsLockInfo = nullptr;
  CustomSignal* playSound = nullptr;
  // Kept as members because a subscription has to last as long as the model listens to the
  // signals.
  std::vector<engine::Subscription> subscriptions_;
};

class InventoryScreenView : public ScreenView, public engine::IInjectable {
 public:
  engine::Ref<engine::CanvasGroup> inventoryCanvasGroup;
  engine::Ref<engine::Image> foregroundCircleImage;
  engine::Ref<engine::Image> backButtonImage;
  engine::Ref<CustomButton> startFreeplayButtonImage;
  engine::Ref<CustomButton> backToGirlAreasButton;
  // The item buttons, whose touch areas are measured again once the circle has grown.
  std::vector<engine::Ref<ItemButton>> itemButtons;

  // The two sequences, the fill and alpha models, "PlaySound"; the two buttons' clicks.
  void Inject(const engine::Resolver& r) override;

  void SelectTickleItem(TickleItem item);
  void UnlockTickleItem(TickleItem item);
  void BackToGirlAreasScreen();
  void OnFreeplaySelected();
  void ShowScreen(std::function<void()> OnEngagingEnd) override;
  void HideScreen(std::function<void()> OnEngagingEnd) override;
  void OnForegroundCircleSpriteChangeHandler(std::shared_ptr<engine::Sprite> newSprite);
  void OnForegroundCircleFillAmoundChangeHandler(float newFillAmount, float fillAmountSpeed,
                                                 bool isUpdateView);
  void OnItemsAlphaChanelChangeHandler(int itemsIndex, float alphaValue, bool isUpdateView);
  // Measures the item buttons' touch areas again (next frame).
  void RecalculateItemButtons();

  // Both carry the clicked item, so the listener needs no state of the view to know which one was
  // meant.
  engine::Event<TickleItem> OnSelectItemClicked, OnUnlockItemClicked;
  engine::Event<> OnBackClicked, OnFreeplayClicked;

 private:
  void Click();
  CustomSignal* playSound = nullptr;
  AnimationTweenSequence* showCircleAnimationSequence = nullptr;
  AnimationTweenSequence* hideCircleAnimationSequence = nullptr;
  // Showing and hiding have separate models, so preparing the values of one direction leaves the
  // other untouched.
  FillAmountModels* showInventoryForegroundFillAmount = nullptr;
  FillAmountModels* hideInventoryForegroundFillAmount = nullptr;
  GraphicAlphaModels* showInventoryItemsAlphaImagesTweenModels = nullptr;
  GraphicAlphaModels* hideInventoryItemsAlphaImagesTweenModels = nullptr;
  // The circle's view also holds the alpha models of the game modes' items, so a change to those
  // models can reach beyond this screen.
  GraphicAlphaModels* showGameModesItemsAlphaImagesTweenModels = nullptr;
  GraphicAlphaModels* hideGameModesItemsAlphaImagesTweenModels = nullptr;
};

class InventoryController : public GirlSceneSubControllerOf<InventoryScreenView>,
                            public engine::IInitializable {
 public:
  using GirlSceneSubControllerOf::GirlSceneSubControllerOf;
  void Inject(const engine::Resolver& r) override;
  // The model's three events to the view's handlers.
  void Initialize() override;

  GirlSceneSubController* EngageController(std::function<void()> OnEngagingEnd, bool show) override;
  void DisengageController(std::function<void()> OnEngagingEnd) override;
  void SelectTickleItem(TickleItem tickleItem);
  void UnlockTickleItem(TickleItem tickleItem);
  void BackToGirlAreas();
  void SelectFreeplay();

 private:
  void StartSelectedItem(TickleItem tickleItem);
  InventoryModel* model = nullptr;
  TickleModesScreenView* tickleModesScreenView = nullptr;
  TutorialStarterController* tutorialStarter = nullptr;
  CustomSignal* playSound = nullptr;
  // Two lists, so the view's events can be dropped on their own while the connections to the model
  // stay.
  std::vector<engine::Subscription> connections_, viewEvents_;
};

}  // namespace tickle
