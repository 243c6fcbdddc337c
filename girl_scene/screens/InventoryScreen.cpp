/*
 * Runs the circle of tickle items: which items an area shows, which are owned, and what a tap on
 * one leads to. A tap goes from the button through its view model to the view, which raises an
 * event for the controller; the controller then asks the root or the model to act. Results come
 * back as model events that the controller passes to the view, where they change the tweens of the
 * circle and the icons. Ownership lives in a shared lock table, filled by a signal and updated
 * after a purchase. The item list must be loaded before an area is activated, because hiding and
 * locking walk through that list.
 */
#include "girl_scene/screens/InventoryScreen.h"

#include <algorithm>
#include <string>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "games/loaders/GameSceneLoaders.h"
#include "girl_scene/animations/GirlSceneAnimationIds.h"
#include "girl_scene/root/GirlSceneRootController.h"
#include "girl_scene/screens/TickleModesScreen.h"
#include "girl_scene/start/TutorialStarter.h"
#include "girl_scene/videos/GirlSceneVideoPlayers.h"
#include "girl_scene/videos/IdleAndReactionVideos.h"
#include "hub/config/GirlAreasConfig.h"
#include "hub/config/ItemsConfig.h"
#include "media/audio/AudioDefinitions.h"
#include "online/analytics/AnalyticsEventLogger.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "online/backend/PlayfabManager.h"
#include "shop/economy/ItemBuyService.h"
#include "shop/energy/EnergyPopup.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"
#include "ui/widgets/RadialLayoutGroup.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"InventoryModel"};
constexpr Log kCircleLog{"InventoryCircleModel"};
constexpr Log kContainerLog{"ItemsContainerModel"};
constexpr Log kControllerLog{"InventoryController"};
using Ids = CommonDefinitions::CustomSignalIDs;
using Type = GirlSceneRootController::ControllerType;
using Code = PlayfabCommunicationErrorCode;

// A missing signal means silence, so callers need no test of their own.
void Sound(CustomSignal* signal, const char* key) {
  if (signal) signal->Invoke(SignalArgs{std::string(key)});
}

void InfoPopup(PopupManager* popups, const std::string& key) {
  if (!popups) return;
  PopupInfoConfig config;
  config.PopupLocalizedMessageArgs = LocalizedMessage(key);
  popups->ShowPopupInfo(std::move(config));
}
}  // namespace

// ---- item ----

void ItemButton::Start() {
  // The item and its view model are read at the time of the tap, not when the listener is added,
  // so a view model attached after Start still receives taps.
  CustomButton::Start();
  onClick.AddListener([this] {
    if (itemView) itemView->SelectTickleItem(targetItem);
  });
}

ItemViewModel::ItemViewModel(ItemButton& button, engine::Image& itemImage, engine::Image& lockImage,
                             ItemsConfig* itemsConfig, InventoryScreenView* view, IAnalyticsLogger* analytics)
    : itemButton(&button),
      itemImage(&itemImage),
      lockImage(&lockImage),
      itemsConfig(itemsConfig),
      inventoryScreenView(view),
      analyticsLogger(analytics) {
  // The button needs this link back to forward its taps. It is a raw pointer, so the view model
  // has to stay at one address; the container model owns it through a unique_ptr.
  button.itemView = this;
}

void ItemViewModel::LoadSprite() {
  if (itemsConfig && itemImage && itemButton)
    itemImage->SetSprite(itemsConfig->GetItemSprite(itemButton->targetItem));
}
// An item has three states. Locked shows the lock, ready hides it but is still not purchased, and
// unlocked hides it and counts as purchased. Locked and ready differ in looks alone: a tap on
// either takes the purchase path, and the model decides whether the item may be bought yet.
void ItemViewModel::LockItem() {
  if (lockImage) lockImage->SetEnabled(true);
  isPurchased = false;
}
void ItemViewModel::ReadyToPurchaseItem() {
  if (lockImage) lockImage->SetEnabled(false);
  isPurchased = false;
}
void ItemViewModel::UnlockItem() {
  if (lockImage) lockImage->SetEnabled(false);
  isPurchased = true;
}
// The tap is logged before the view is tested, so it is counted even when there is no view to act
// on it.
void ItemViewModel::SelectTickleItem(TickleItem tickleItem) {
  if (analyticsLogger) analyticsLogger->LogButton("TickleItemButton");
  if (!inventoryScreenView) return;
  if (isPurchased)
    inventoryScreenView->SelectTickleItem(tickleItem);
  else
    inventoryScreenView->UnlockTickleItem(tickleItem);
}

IventoryItemsContainerModel::IventoryItemsContainerModel(std::vector<std::unique_ptr<ItemViewModel>> models)
    : owned_(std::move(models)) {
  // The map points into owned_, so its entries live as long as this container. If two buttons
  // carry the same item, the later one wins the entry; a model whose object has no ItemButton
  // stays owned but cannot be looked up.
  for (auto& model : owned_) {
    auto* object = model->itemObject();
    auto* button = object ? object->GetComponent<ItemButton>() : nullptr;
    if (button) itemsViewModels[button->targetItem] = model.get();
  }
}

ItemViewModel* IventoryItemsContainerModel::Model(TickleItem item) const {
  auto it = itemsViewModels.find(item);
  return it == itemsViewModels.end() ? nullptr : it->second;
}

// ---- model ----

float InventoryModel::StartAngle(int count, bool& found) {
  // Covers areas of 3 to 8 items; for example, 4 items start at 45. Any other count gives 0 with
  // `found` false, and the caller must look at `found`, since the 0 is not a usable angle.
  static const std::map<int, float> inventoryStartAngles{{3, 30}, {4, 45}, {5, 55},
                                                         {6, 60}, {7, 65}, {8, 23}};
  auto it = inventoryStartAngles.find(count);
  found = it != inventoryStartAngles.end();
  return found ? it->second : 0.f;
}

void InventoryModel::Inject(const engine::Resolver& r) {
  r.Required(popupManager, circleWaitController, playfabManager, girlAreasConfig, girlAreasCircleSprites,
             itemBuyService, itemsReactionsVideoShowService, girlAreasVideoTransitionsRepository,
             girlSceneVideoPlayer, girlSceneOverlapVideoPlayer, itemsLockInfo);
  r.Optional(analyticsEventLogger, energyPopupView, freeplayGameLoadingManager);
  playSound = r.Resolve<CustomSignal>(AudioDefinitions::CustomSignalIds::PlaySound);
  // Ownership and pictures arrive by separate signals. This one fills the shared lock table, and
  // the next one builds the item list and loads the icons. The subscription objects are kept in
  // subscriptions_.
  if (auto* signal = r.Resolve<CustomSignal>(Ids::ItemsLockInfoRecieved))
    subscriptions_.push_back(
        signal->Subscribe(CustomDelegate::Of(this, &InventoryModel::OnItemsLockInfoReceived)));
  if (auto* signal = r.Resolve<CustomSignal>(Ids::SceneModulesLoaded))
    subscriptions_.push_back(
        signal->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs&) { LoadItemsSprites(); })));
}

const std::optional<ItemsLockInfo>& InventoryModel::LockTable() const {
  // The method returns a reference, so a lasting empty value is needed for the case where the
  // shared object is missing. Callers then have one thing to test: whether the optional holds a
  // table.
  static const std::optional<ItemsLockInfo> none;
  return itemsLockInfo ? itemsLockInfo->table : none;
}

void InventoryModel::OnItemsLockInfoReceived(const SignalArgs& args) {
  const auto* table = args.Get<ItemsLockInfo>(0);
  // An empty table is treated like a missing one, so the table received earlier stays in use.
  if (!table || table->empty()) {
    kModelLog.Message("Initialize failed, cuz 'itemsLockInfo' in 'itemsLockInfoRecievedSignal' is null!");
    return;
  }
  SetupItemsLockInfo(*table);
}

void InventoryModel::SetupItemsLockInfo(const ItemsLockInfo& table) {
  if (!girlAreasConfig) {
    kModelLog.Error("SetupItemsLockInfo failed, cuz 'girlAreasConfig' is null!");
    return;
  }
  // The table is stored before the sizes are compared, and a difference is logged without
  // rejecting it. Code that reads the flags must therefore cope with a row shorter than the local
  // item list: with 3 flags for 5 items, the last two count as not owned.
  if (itemsLockInfo) itemsLockInfo->table = table;
  for (int a = 1; a <= 4; ++a) {
    const auto area = static_cast<GirlAreaName>(a);
    const std::size_t local = girlAreasConfig->GetTickleItemsByGirlArea(area).size();
    auto it = table.find(area);
    const std::size_t server = it == table.end() ? 0 : it->second.size();
    if (server != local)
      kModelLog.Error(
          "SetupItemsLockInfo server information about the number of items in the area {0} episode {1} does "
          "not "
          "match the local one.\nServer: {2}, Local: {3}",
          EnumName(area), SceneSignature::EpisodeNumber(), server, local);
  }
}

// Gathers the items of areas 1 to 4 in area order, taking an item shared by several areas once.
// The list kept in the container is what later calls use to hide and lock buttons, so an item
// absent from it would keep its old state when the area changes.
void InventoryModel::LoadItemsSprites() {
  if (!girlAreasConfig || !container) return;
  FastList<TickleItem> items;
  for (int a = 1; a <= 4; ++a)
    for (TickleItem item : girlAreasConfig->GetTickleItemsByGirlArea(static_cast<GirlAreaName>(a)))
      if (!items.Contains(item)) items.Add(item);
  container->TickleItems = items;
  for (int i = 0; i < items.Count(); ++i)
    if (auto* model = container->Model(items[i])) model->LoadSprite();
}

// Switches the circle to one area. The area's items are also kept as girlAreaItemsSequence, which
// the purchase code uses for the buying order, so this has to run before a purchase is tried in
// that area.
void InventoryModel::ActivateSelectedGirlAreaItems(GirlAreaName selectedGirlArea) {
  if (!girlAreasConfig || !container) return;
  const std::vector<TickleItem>& items = girlAreasConfig->GetTickleItemsByGirlArea(selectedGirlArea);
  container->girlAreaItemsSequence = items;
  // Hides the buttons of the whole list first; otherwise items of the area shown before would stay
  // in the circle.
  for (int i = 0; i < container->TickleItems.Count(); ++i)
    if (auto* model = container->Model(container->TickleItems[i]))
      if (auto* object = model->itemObject()) object->SetActive(false);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (auto* model = container->Model(items[i]))
      if (auto* object = model->itemObject()) {
        // Gives the buttons the same child order as the area's configured item order, whatever
        // order they had before.
        object->SetSiblingIndex(static_cast<int>(i));
        object->SetActive(true);
      }
  // False means the circle is being prepared: the view sets the tween values without restarting
  // them, and the show animation uses them later.
  UpdateItemsViews(selectedGirlArea, items, false);
  SetCircleRadialAngle(items);
  if (girlAreasCircleSprites)
    OnCircleForegroundSpriteChanged.Fire(
        girlAreasCircleSprites->GetGirlAreaCircleForegroundByDivisionsType(static_cast<int>(items.size())));
}

// Turns the area's ownership flags into button states, icon alphas and the circle's fill. With
// flags {true, false, true, false} for four items, the alphas are 1, 0.5, 1 and 0.01: the second
// item is next to buy and the fourth stays locked. Two are owned, so the fill is 2 / 4 = 0.5. With
// no table at all, it logs an error and changes nothing.
void InventoryModel::UpdateItemsViews(GirlAreaName girlAreaName, const std::vector<TickleItem>& girlAreaItems,
                                      bool circleUpdateView) {
  const auto& table = LockTable();
  if (!table) {
    kModelLog.Error("UpdateItemsViews 'itemsLockInfo' is null!");
    return;
  }
  // Everything is locked first, so the loop below has to touch just the owned items and the next
  // one.
  for (int i = 0; i < container->TickleItems.Count(); ++i)
    if (auto* model = container->Model(container->TickleItems[i])) model->LockItem();
  container->unlockItemsCount = 0;
  auto it = table->find(girlAreaName);
  // An area without a row gives no flags, which makes nextIndex 0, so its first item is offered
  // for purchase. In the same way, two true flags for three items make nextIndex 2, and the third
  // item is offered.
  const std::vector<bool> flags = it == table->end() ? std::vector<bool>{} : it->second;
  // The one to buy next is the first not owned, wherever owned ones stand.
  const auto next = std::find(flags.begin(), flags.end(), false);
  const std::size_t nextIndex = static_cast<std::size_t>(next - flags.begin());
  for (std::size_t i = 0; i < girlAreaItems.size(); ++i) {
    ItemViewModel* model = container->Model(girlAreaItems[i]);
    float alpha = 0.01f;
    if (i < flags.size() && flags[i]) {
      if (model) model->UnlockItem();
      ++container->unlockItemsCount;
      alpha = 1;
    } else if (i == nextIndex) {
      if (model) model->ReadyToPurchaseItem();
      alpha = 0.5f;
    }
    OnItemAlphaChanged.Fire(static_cast<int>(girlAreaItems[i]), alpha, circleUpdateView);
  }
  const int count = container->unlockItemsCount;
  // The test for an empty area avoids a division by zero. The event also carries the owned count,
  // which the view takes as the speed of the fill: 2 owned items give 2 * 0.4 = 0.8.
  const float fill = girlAreaItems.empty() ? 0.f : static_cast<float>(count) / girlAreaItems.size();
  OnCircleForegroundFillAmountChanged.Fire(fill, static_cast<float>(count), circleUpdateView);
}

void InventoryModel::SetCircleRadialAngle(const std::vector<TickleItem>& girlAreaItems) {
  bool found = false;
  const int count = static_cast<int>(girlAreaItems.size());
  const float angle = StartAngle(count, found);
  if (!found) {
    // The circle keeps the angle it had.
    kCircleLog.Error("SetCircleRadialAngle 'inventoryStartAngles' is not contains {0}!", count);
    return;
  }
  if (radialLayoutGroup) radialLayoutGroup->SetStartAngle(angle);
}

// Lets items be bought in the area's order. With flags {true, false, true, false}, a tap on the
// second item starts the purchase, while a tap on the fourth hands the second to the buy service
// as the item that must come first. The sequence used is that of the area activated last, so
// girlAreaName must be that area.
void InventoryModel::TryToUnlockTickleItem(GirlAreaName girlAreaName, TickleItem tickleItem) {
  const auto& sequence = container->girlAreaItemsSequence;
  const auto& table = LockTable();
  // Used when there is no table or no row for the area; otherwise the first false flag replaces
  // it. The count alone would point to the wrong item if an owned one stood after a gap: in {true,
  // false, true, false} it is 2, but the next item to buy is at 1.
  std::size_t next = static_cast<std::size_t>(container->unlockItemsCount);
  if (table) {
    auto it = table->find(girlAreaName);
    if (it != table->end())
      next = static_cast<std::size_t>(std::find(it->second.begin(), it->second.end(), false) -
                                      it->second.begin());
  }
  if (next >= sequence.size()) return;  // everything is owned
  if (sequence[next] == tickleItem)
    BuyTickleItemInCircle(girlAreaName, tickleItem);
  else if (itemBuyService)
    itemBuyService->BlockBuyItemDuePreviousItem(sequence[next]);
}

void InventoryModel::BuyTickleItemInCircle(GirlAreaName girlAreaName, TickleItem tickleItem) {
  if (!itemBuyService) return;
  ItemBuyConfig config{SceneSignature::EpisodeNumber(), static_cast<int>(girlAreaName),
                       static_cast<int>(tickleItem)};
  // The area and item are captured by value, so the result is booked to what was tapped even if
  // the selection has changed by then.
  itemBuyService->BuyItem(
      config, Currencies::Soft,
      Bind(this, [girlAreaName, tickleItem](InventoryModel* self, const ItemPurchaseResult& result) {
        kContainerLog.Message("UnlockTickleItem result success {0}", result.ToString());
        self->BuyItemHandler(girlAreaName, tickleItem);
      }));
}

// Marks the item as owned in the shared table, so the new state shows without waiting for another
// lock table signal. The change is visible to whoever else reads that shared object.
void InventoryModel::BuyItemHandler(GirlAreaName girlAreaName, TickleItem unlockedTickleItem) {
  if (itemsLockInfo && itemsLockInfo->table && girlAreasConfig) {
    const auto& items = girlAreasConfig->GetTickleItemsByGirlArea(girlAreaName);
    // The [] operator adds an empty row if the area had none.
    auto& flags = (*itemsLockInfo->table)[girlAreaName];
    const auto at = std::find(items.begin(), items.end(), unlockedTickleItem);
    if (at != items.end()) {
      const std::size_t i = static_cast<std::size_t>(at - items.begin());
      // A short row is grown to the full item count with false flags. With 2 flags, 5 items and
      // the item at index 3, the row becomes 5 long, and then index 3 is set.
      if (flags.size() <= i) flags.resize(items.size(), false);
      flags[i] = true;
    }
  }
  // The flag is already set here, so the refresh reads the new ownership whenever it is called. It
  // passes true, which makes the view restart its tweens on the circle in view.
  auto refresh = Bind(this, [girlAreaName](InventoryModel* self) {
    self->UpdateItemsViews(girlAreaName, self->container->girlAreaItemsSequence, true);
  });
  if (itemsReactionsVideoShowService)
    itemsReactionsVideoShowService->ShowBuyVideo(unlockedTickleItem, refresh);
  else
    refresh();
}

bool InventoryModel::GetIsAllItemsUnlockedInArea(GirlAreaName selectedAreaName) const {
  const auto& table = LockTable();
  if (!table) return false;
  auto it = table->find(selectedAreaName);
  // The test for an empty row is needed because all_of is true for an empty range, and an area
  // with no flags would otherwise count as fully owned.
  return it != table->end() && !it->second.empty() &&
         std::all_of(it->second.begin(), it->second.end(), [](bool b) { return b; });
}

// Starts free play in three stages: the area must be fully owned, the energy request must be
// allowed to continue, and then the game scene is loaded. A refusal at either of the first two
// shows a popup and leaves onLoadingScreenShow uncalled.
void InventoryModel::OnLoadFreeplayClicked(GirlAreaName selectedGirlArea, TickleItem selectedItem,
                                           std::function<void()> onLoadingScreenShow) {
  if (!GetIsAllItemsUnlockedInArea(selectedGirlArea)) {
    InfoPopup(popupManager, NOT_ALL_ITEMS_UNLOCKED_LOCALIZED_MESSAGE_KEY);
    return;
  }
  // Tested before the wait begins, because the callbacks below use circleWaitController without
  // testing it again.
  if (!playfabManager || !circleWaitController) return;
  circleWaitController->StartWaiting("InventoryModel::OnLoadFreeplayClicked");
  const int episode = SceneSignature::EpisodeNumber();
  playfabManager->SpendEnergyFreeplay(
      episode, static_cast<int>(selectedGirlArea),
      Bind(this,
           [selectedGirlArea, selectedItem, episode, onLoadingScreenShow](
               InventoryModel* self, const SpendEnergyFreeplayResult& result) {
             // The wait ends before the result is looked at, so none of the ways out of this
             // handler leaves the wait circle running. The error callback does the same.
             self->circleWaitController->StopWaiting("InventoryModel::OnLoadFreeplayClicked::Handler");
             if (!result.canContinue) {
               Sound(self->playSound, "NotEnoughEnergy");
               PopupNotEnoughCurrencyConfig config;
               config.ItemNameKey = "EG";
               // The popup's submit action holds just this pointer and not the model. The energy
               // popup is an optional dependency, so the action tests it before use.
               EnergyPopupView* energy = self->energyPopupView;
               config.OnSubmit = [energy] {
                 if (energy) energy->OpenPopupClicked();
               };
               if (self->popupManager) self->popupManager->ShowNotEnoughCurrencyPopup(std::move(config));
               return;
             }
             if (!self->freeplayGameLoadingManager) {
               kModelLog.Error("OnLoadFreeplayClicked failed, cuz 'freeplayGameLoadingManager' is null!");
               return;
             }
             // The play time is reported by the free-play game itself when it ends.
             if (self->analyticsEventLogger) self->analyticsEventLogger->FreeplayLaunched();
             StartGameConfig config;
             config.EpisodeNumber = episode;
             config.GirlAreaNumber = static_cast<int>(selectedGirlArea);
             config.TickleItemIndex = static_cast<int>(selectedItem);
             self->freeplayGameLoadingManager->LoadFreeplayScene(config, onLoadingScreenShow);
           }),
      Bind(this, [](InventoryModel* self, const PlayfabCommunicationError& error) {
        self->circleWaitController->StopWaiting("InventoryModel::OnError");
        InfoPopup(self->popupManager, error.errorMessageKey);
      }));
}

// Plays a transition clip over the scene and then the area's own video. The steps are nested
// callbacks: fetch the clip, prepare it, show it. Whether the transition is shown, times out or
// cannot be attempted, the area's video is started first and OnTransitionCompleted is called after
// it; the controller relies on that call to open the circle.
void InventoryModel::ShowGirlAreaVideoWithTransition(GirlAreaName girlArea,
                                                     std::function<void()> OnTransitionCompleted) {
  if (!girlAreasVideoTransitionsRepository || !girlSceneOverlapVideoPlayer) {
    ShowGirlAreaVideo(girlArea, false);
    if (OnTransitionCompleted) OnTransitionCompleted();
    return;
  }
  girlAreasVideoTransitionsRepository->GetVideoTransitionByState(
      girlArea, Bind(this, [girlArea, OnTransitionCompleted](InventoryModel* self,
                                                             std::shared_ptr<engine::VideoClip> clip) {
        const std::string name = clip ? clip->name() : std::string("<none>");
        self->girlSceneOverlapVideoPlayer->PrepareVideoClip(
            clip,
            Bind(self,
                 [girlArea, OnTransitionCompleted, name](InventoryModel* self,
                                                         OverlapVideoPrepareResult result) {
                   if (result == OverlapVideoPrepareResult::TimeOut) {
                     kControllerLog.Warning("EngageController can't preapre TRANSITION videoClip " + name +
                                            ", so it will skip it!");
                     self->ShowGirlAreaVideo(girlArea, false);
                     if (OnTransitionCompleted) OnTransitionCompleted();
                     return;
                   }
                   self->girlSceneOverlapVideoPlayer->ShowVideo(
                       Bind(self,
                            [girlArea, OnTransitionCompleted](InventoryModel* self) {
                              // The transition clip has been shown by this point, so the
                              // repository is told to clear it before the area's video starts
                              // smoothly.
                              self->girlAreasVideoTransitionsRepository->ClearVideoTransitionByState(
                                  girlArea);
                              self->ShowGirlAreaVideo(girlArea, true);
                              if (OnTransitionCompleted) OnTransitionCompleted();
                            }),
                       false, 0.7f, false);
                 }),
            3.f);
      }));
}

void InventoryModel::ShowGirlAreaVideo(GirlAreaName girlArea, bool smooth) {
  // A smooth start passes 0.5 to the player and a plain one 0.1. The smooth form follows a shown
  // transition or a recovery, the plain one a skipped transition.
  if (girlSceneVideoPlayer) girlSceneVideoPlayer->PlayGirlAreaVideo(girlArea, smooth ? 0.5f : 0.1f, nullptr);
}

// ---- view ----

void InventoryScreenView::Inject(const engine::Resolver& r) {
  using A = GirlSceneAnimationIds;
  playSound = r.Resolve<CustomSignal>(AudioDefinitions::CustomSignalIds::PlaySound);
  showCircleAnimationSequence = r.Resolve<AnimationTweenSequence>(A::ShowInventoryCircleAnimation);
  hideCircleAnimationSequence = r.Resolve<AnimationTweenSequence>(A::HideInventoryCircleAnimation);
  // The tween lists are kept as pointers and not copied, so models added to them after injection
  // are seen by the handlers below.
  showInventoryForegroundFillAmount = r.Resolve<FillAmountModels>(A::ShowInventoryForegroundFillAmount);
  hideInventoryForegroundFillAmount = r.Resolve<FillAmountModels>(A::HideInventoryForegroundFillAmount);
  showInventoryItemsAlphaImagesTweenModels = r.Resolve<GraphicAlphaModels>(A::ShowInventoryItemsAlpha);
  hideInventoryItemsAlphaImagesTweenModels = r.Resolve<GraphicAlphaModels>(A::HideInventoryItemsAlpha);
  // The game modes screen fades the same item icons. This view keeps those tweens in step with
  // ownership, so they start from and return to the alpha the circle shows.
  showGameModesItemsAlphaImagesTweenModels = r.Resolve<GraphicAlphaModels>(A::ShowGameModesItemsAlpha);
  hideGameModesItemsAlphaImagesTweenModels = r.Resolve<GraphicAlphaModels>(A::HideGameModesItemsAlpha);
  if (backToGirlAreasButton)
    backToGirlAreasButton->onClick.AddListener(Bind(this, &InventoryScreenView::BackToGirlAreasScreen));
  if (startFreeplayButtonImage)
    startFreeplayButtonImage->onClick.AddListener(Bind(this, &InventoryScreenView::OnFreeplaySelected));
}

// Shared by the button handlers below, which click and then raise an event. The controller listens
// to those events while it is engaged, so outside that time a tap still sounds but leads nowhere.
void InventoryScreenView::Click() { Sound(playSound, "DefaultClickSound"); }

void InventoryScreenView::SelectTickleItem(TickleItem item) {
  Click();
  OnSelectItemClicked.Fire(item);
}
void InventoryScreenView::UnlockTickleItem(TickleItem item) {
  Click();
  OnUnlockItemClicked.Fire(item);
}
void InventoryScreenView::BackToGirlAreasScreen() {
  Click();
  OnBackClicked.Fire();
}
void InventoryScreenView::OnFreeplaySelected() {
  Click();
  OnFreeplayClicked.Fire();
}

void InventoryScreenView::RecalculateItemButtons() {
  // Buttons hidden because they belong to other areas are passed over, as are empty entries.
  for (auto& button : itemButtons)
    if (button && button->gameObject().activeInHierarchy()) button->RecalculateMarginsNextFrame();
}

void InventoryScreenView::ShowScreen(std::function<void()> OnEngagingEnd) {
  // The group is made visible before the animation, or the growing circle would not be seen. The
  // back button's picture waits for the end, when the screen is fully open.
  if (inventoryCanvasGroup) inventoryCanvasGroup->SetAlpha(1);
  PlaySequenceThen(*this, showCircleAnimationSequence, [this, OnEngagingEnd = std::move(OnEngagingEnd)] {
    if (backButtonImage) backButtonImage->SetEnabled(true);
    // The circle has grown to its size: the items' touch areas are measured again.
    RecalculateItemButtons();
    if (OnEngagingEnd) OnEngagingEnd();
  });
}

void InventoryScreenView::HideScreen(std::function<void()> OnEngagingEnd) {
  // The reverse of ShowScreen: the back button's picture goes first, and the group turns
  // transparent after the closing animation, which would otherwise be cut off.
  if (backButtonImage) backButtonImage->SetEnabled(false);
  PlaySequenceThen(*this, hideCircleAnimationSequence, [this, OnEngagingEnd = std::move(OnEngagingEnd)] {
    if (inventoryCanvasGroup) inventoryCanvasGroup->SetAlpha(0);
    if (OnEngagingEnd) OnEngagingEnd();
  });
}

void InventoryScreenView::OnForegroundCircleSpriteChangeHandler(std::shared_ptr<engine::Sprite> newSprite) {
  if (foregroundCircleImage) foregroundCircleImage->SetSprite(std::move(newSprite));
}

// Works in two ways. An update of the circle in view plays a sound and restarts the tween towards
// the new fill; a preparation sets the end value and speed and leaves playing to the show
// sequence.
void InventoryScreenView::OnForegroundCircleFillAmoundChangeHandler(float newFillAmount,
                                                                    float fillAmountSpeed,
                                                                    bool isUpdateView) {
  if (showInventoryForegroundFillAmount) {
    if (isUpdateView) Sound(playSound, "GirlAreaClickSound");
    for (auto& model : *showInventoryForegroundFillAmount) {
      if (isUpdateView) {
        model->ChangeEndValueSmooth(newFillAmount);
        model->GetTweener().Restart();
      } else {
        model->ChangeEndValue(newFillAmount);
        model->ChangeSpeed(fillAmountSpeed * 0.4f);
      }
    }
  }
  // The closing animation must begin at the fill now shown. With half the items owned it starts
  // from 0.5; an old value would make the circle jump as it closes.
  if (hideInventoryForegroundFillAmount)
    for (auto& model : *hideInventoryForegroundFillAmount) model->ChangeStartValue(newFillAmount);
}

// The index is the item's enum value, not its place in the area, so the tween lists must be
// ordered by TickleItem. An index outside a list is ignored, which also covers lists that are
// still empty.
void InventoryScreenView::OnItemsAlphaChanelChangeHandler(int itemsIndex, float alphaValue,
                                                          bool isUpdateView) {
  auto at = [itemsIndex](GraphicAlphaModels* models) -> GraphicAlphaChannelTweenModel* {
    return models && itemsIndex >= 0 && itemsIndex < static_cast<int>(models->size())
               ? (*models)[itemsIndex].get()
               : nullptr;
  };
  if (auto* m = at(showInventoryItemsAlphaImagesTweenModels)) {
    m->ChangeEndValue(alphaValue);
    if (isUpdateView) m->GetTweener().Restart();
  }
  // The other three tweens meet the circle's resting state at one end: hiding the circle and
  // opening the game modes start from this alpha, and closing the game modes ends at it.
  if (auto* m = at(hideInventoryItemsAlphaImagesTweenModels)) m->ChangeStartValue(alphaValue);
  if (auto* m = at(showGameModesItemsAlphaImagesTweenModels)) m->ChangeStartValue(alphaValue);
  if (auto* m = at(hideGameModesItemsAlphaImagesTweenModels)) m->ChangeEndValue(alphaValue);
}

// ---- controller ----

void InventoryController::Inject(const engine::Resolver& r) {
  GirlSceneSubControllerOf::Inject(r);
  r.Required(model, tickleModesScreenView, tutorialStarter);
  playSound = r.Resolve<CustomSignal>(AudioDefinitions::CustomSignalIds::PlaySound);
}

// These connections are separate from viewEvents_ and are not dropped on disengaging, so a
// purchase that finishes after the player has left this screen still updates the view. The view is
// held as a Ref and tested on each event, since it may be gone by then.
void InventoryController::Initialize() {
  if (!model || !view) return;
  engine::Ref<InventoryScreenView> v(view);
  connections_.push_back(
      model->OnCircleForegroundSpriteChanged.Subscribe([v](std::shared_ptr<engine::Sprite> s) {
        if (v) v->OnForegroundCircleSpriteChangeHandler(std::move(s));
      }));
  connections_.push_back(model->OnCircleForegroundFillAmountChanged.Subscribe([v](float f, float s, bool u) {
    if (v) v->OnForegroundCircleFillAmoundChangeHandler(f, s, u);
  }));
  connections_.push_back(model->OnItemAlphaChanged.Subscribe([v](int n, float a, bool u) {
    if (v) v->OnItemsAlphaChanelChangeHandler(n, a, u);
  }));
}

// Decides by the previous screen how the circle appears. Coming from the areas plays the
// transition and then opens the circle; a recovery to this screen starts the area's video and
// opens it directly; other cases just report the end.
GirlSceneSubController* InventoryController::EngageController(std::function<void()> OnEngagingEnd, bool) {
  // Cleared first so that engaging twice in a row does not leave two subscriptions and handle one
  // tap twice.
  viewEvents_.clear();
  if (view) {
    viewEvents_.push_back(view->OnSelectItemClicked.Subscribe([this](TickleItem i) { SelectTickleItem(i); }));
    viewEvents_.push_back(view->OnFreeplayClicked.Subscribe([this] { SelectFreeplay(); }));
    viewEvents_.push_back(view->OnUnlockItemClicked.Subscribe([this](TickleItem i) { UnlockTickleItem(i); }));
    viewEvents_.push_back(view->OnBackClicked.Subscribe([this] { BackToGirlAreas(); }));
  }
  const GirlAreaName area = rootController->CurrentGirlArea();
  const Type last = rootController->LastControllerType();
  // Back from the game modes, or from a game that did not start: the circle still stands.
  if (last == Type::GameModes || last == Type::TickleModes) {
    // Returns before the items are activated again, so the circle keeps its buttons, alphas and
    // fill as they were.
    if (OnEngagingEnd) OnEngagingEnd();
    return this;
  }
  if (last == Type::GirlAreas) {
    engine::Ref<InventoryScreenView> v(view);
    model->ShowGirlAreaVideoWithTransition(area, [v, OnEngagingEnd] {
      if (v)
        v->ShowScreen(OnEngagingEnd);
      else if (OnEngagingEnd)
        OnEngagingEnd();
    });
  } else if (rootController->RecoveryControllerType() == Type::Inventory) {
    model->ShowGirlAreaVideo(area, true);
    view->ShowScreen(std::move(OnEngagingEnd));
  } else if (OnEngagingEnd) {
    OnEngagingEnd();
  }
  // Runs in the same call and does not wait for the transition video or the opening animation to
  // end.
  model->ActivateSelectedGirlAreaItems(area);
  return this;
}

void InventoryController::DisengageController(std::function<void()> OnEngagingEnd) {
  viewEvents_.clear();
  // Hides the circle only when the root's current type is GirlAreas. For other types it is left
  // standing, which the early return in EngageController counts on when the player comes back.
  if (rootController->CurrentControllerType() == Type::GirlAreas)
    view->HideScreen(std::move(OnEngagingEnd));
  else if (OnEngagingEnd)
    OnEngagingEnd();
}

void InventoryController::SelectTickleItem(TickleItem tickleItem) {
  Sound(playSound, "InventoryItemSelectedSound");
  // Tapped while the circle still opens: the item counts once it has opened.
  if (rootController->IsBusy()) {
    GirlSceneRootController* root = rootController;
    // The screen may have changed by the time the root is idle, so the type is checked again and a
    // late tap is dropped if the inventory is no longer current.
    root->WhenIdle([this, root, tickleItem] {
      if (root->CurrentControllerType() == Type::Inventory) StartSelectedItem(tickleItem);
    });
    return;
  }
  StartSelectedItem(tickleItem);
}

void InventoryController::StartSelectedItem(TickleItem tickleItem) {
  // The root must know the item first: the tutorial request below reads it back from the root.
  rootController->SelectTickleItem(tickleItem);
  if (tutorialStarter->IsTickleTutorialCompleted()) {
    // Tickle modes becomes the current screen before Easy is selected on its view, so the player
    // goes straight from the item to that mode.
    rootController->ChangeController(Type::TickleModes);
    tickleModesScreenView->SelectTickleMode(TickleGameMode::Easy);
    return;
  }
  // Until the tickle tutorial is completed, the tap leads to the tutorial starter instead, and no
  // change of controller is asked for here.
  ShowTutorialConfig request;
  request.EpisodeNumber = SceneSignature::EpisodeNumber();
  request.AreaNumber = static_cast<int>(rootController->CurrentGirlArea());
  request.ItemIndex = static_cast<int>(rootController->CurrentSelectedItem());
  request.IsNecessary = true;
  tutorialStarter->ShowTickleTutorialStarter(request);
}

void InventoryController::UnlockTickleItem(TickleItem tickleItem) {
  model->TryToUnlockTickleItem(rootController->CurrentGirlArea(), tickleItem);
}

// Changing to GirlAreas is the case in which DisengageController closes the circle.
void InventoryController::BackToGirlAreas() { rootController->ChangeController(Type::GirlAreas); }

void InventoryController::SelectFreeplay() {
  GirlSceneRootController* root = rootController;
  // The change to None is handed over as the loading screen callback and not made here. If free
  // play is refused for missing items or energy, this screen therefore stays current.
  model->OnLoadFreeplayClicked(rootController->CurrentGirlArea(), rootController->CurrentSelectedItem(),
                               [root] { root->ChangeController(Type::None); });
}

}  // namespace tickle
