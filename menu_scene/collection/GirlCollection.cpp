/*
 * Runs the girl collection: opens or sells the window for the selected episode, fills the rows of
 * the chosen area, and starts a video or a game from a row. Clicks pass from the view through the
 * controller to GirlCollectionModel, which decides and calls hooks that play the view's sequences;
 * the end callback of one step starts the next. Lock, star and explored data arrive by signal and
 * are cached in the model, so lock data must be there before an area's rows can be dressed. The
 * inventory model dresses the rows and shares the model's interactable flag, which drops clicks
 * during transitions and loads.
 */
#include "menu_scene/collection/GirlCollection.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/loadable/LoadingModulesWatcher.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "engine/storage/PlayerPrefs.h"
#include "hub/config/GirlAreasConfig.h"
#include "hub/config/ItemsConfig.h"
#include "media/audio/SoundControllers.h"
#include "menu_scene/MenuSceneDefinitions.h"
#include "menu_scene/ScreenGroups.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/FacebookAnalyticsEventLogger.h"
#include "online/backend/PlayfabManager.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/economy/ItemBuyService.h"
#include "shop/economy/PurchaseScheme.h"
#include "shop/energy/EnergyPopup.h"
#include "shop/window/ShopRoot.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/overlap/LoadingBarController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"GirlCollectionModel"};
constexpr Log kInventoryLog{"GirlCollectionInventoryModel"};
using Ids = CommonDefinitions::CustomSignalIDs;
constexpr const char* kBuyStart = "GirlCollectionModel::CollectionNotAvailableHandler";
constexpr const char* kBuyAnswer = "GirlCollectionModel::CollectionNotAvailableHandler::BuyItem::Handler";
constexpr const char* kBuyError = "GirlCollectionModel::CollectionNotAvailableHandler::BuyItem::ErrorHandler";
constexpr const char* kPlayCaller = "GirlCollectionInventoryModel::PlayTickleGame";
// The areas whose item counts are compared when lock data arrives. None and Idle are left out:
// they are states of the selection, not areas with rows.
constexpr GirlAreaName kAreas[] = {GirlAreaName::ArmpitsArea, GirlAreaName::BellyArea, GirlAreaName::HipsArea,
                                   GirlAreaName::FootsArea};

// Builds a numbered key or text: "ForEpisode" with 3 gives "ForEpisode3".
std::string Numbered(const char* prefix, int n, const char* suffix = "") {
  return prefix + std::to_string(n) + suffix;
}

// The signal is resolved as optional by the callers, so a scene without it stays silent.
void Sound(CustomSignal* playSound, const char* key) {
  if (playSound) playSound->Invoke(SignalArgs{std::string(key)});
}

// "easy|hard" as two counts; none when either part is not a number.
std::optional<std::pair<int, int>> ParseStars(const std::string& text) {
  const auto bar = text.find('|');
  if (bar == std::string::npos) return std::nullopt;
  try {
    // stoi stops at the first character it cannot read, so the number of characters used is
    // compared with the length of the part. "2x|1" is refused: one character is used but the bar
    // is at 2. "3|1" passes both tests and gives {3, 1}.
    std::size_t used = 0;
    const int easy = std::stoi(text.substr(0, bar), &used);
    if (used != bar) return std::nullopt;
    const std::string rest = text.substr(bar + 1);
    const int hard = std::stoi(rest, &used);
    if (used != rest.size()) return std::nullopt;
    return std::pair{easy, hard};
  } catch (const std::exception&) {
    // stoi throws for an empty part, as in "|1", and for a number too large for int; both end here
    // as unreadable text.
    return std::nullopt;
  }
}
}  // namespace

// Logs the failure and returns the localization key for the popup. Item-not-found and
// property-not-found use the key carried by the error, a Playfab error uses the caller's
// serverErrorKey, and all other codes fall back to "UnknownError".
std::string CollectionPurchaseErrorKey(const Log& log, const PlayfabCommunicationError& error,
                                       const std::string& what, const std::string& serverErrorKey) {
  const bool property = error.ErrorCode() == PlayfabCommunicationErrorCode::PropertyNotFound;
  log.Warning(what +
              (property ? " request property not found when sending request." : " internal server error.") +
              error.DetailedErrorMessage());
  if (error.ErrorCode() == PlayfabCommunicationErrorCode::ItemNotFound || property)
    return error.ErrorMessageKey();
  if (error.ErrorCode() == PlayfabCommunicationErrorCode::PlayfabError) return serverErrorKey;
  return "UnknownError";
}

// ---- repository ----

void CollectionDataRepository::Inject(const engine::Resolver& r) {
  episodesInfoRecieved = r.TryResolve<CustomSignal>(Ids::EpisodesInfoRecieved);
}

void CollectionDataRepository::Initialize() {
  if (!episodesInfoRecieved) return;
  subscription_ = episodesInfoRecieved->Subscribe(
      CustomDelegate(Bind(this, [](CollectionDataRepository* self, const SignalArgs& args) {
        // A new record replaces the whole stored one, including a mark made by
        // SetCollectionOpened. A payload that is missing or of another type leaves the stored
        // record as it was.
        if (const auto* record = args.Get<EpisodesInfoModels>(0)) self->episodesInfoModels = *record;
      })));
}

// Empty in three cases the caller cannot tell apart: no record has arrived yet, the record lacks
// this episode, or the episode has no collection data.
std::optional<CollectionDataModel> CollectionDataRepository::GetCollectionData(int episodeNumber) const {
  if (!episodesInfoModels) return std::nullopt;
  for (const auto& episode : episodesInfoModels->episodesModel)
    if (episode.episodeNumber == episodeNumber) return episode.collectionData;
  return std::nullopt;
}

// Marks the collection as bought in the stored copy, so that the next click opens the window
// without waiting for a fresh record. It does nothing when the episode or its collection data is
// absent.
void CollectionDataRepository::SetCollectionOpened(int episodeNumber) {
  if (!episodesInfoModels) return;
  for (auto& episode : episodesInfoModels->episodesModel)
    if (episode.episodeNumber == episodeNumber) {
      if (episode.collectionData) episode.collectionData->isCollectionOpened = true;
      return;
    }
}

// ---- model ----

void GirlCollectionModel::Inject(const engine::Resolver& r) {
  // The methods below use these three without null tests. The optional services that follow may be
  // null and need a test before use.
  r.Required(collectionDataRepository, girlScreenInfo, girlAreasConfig);
  r.Optional(itemBuyService, popupManager, currenciesContainerService, playfabManager, shopRootModel,
             circleWaitController, facebookEventLogger, appsFlyerEventLogger);
  // Both bound by the collection's installer when the scene has none.
  itemsLockInfoReceived = r.Resolve<CustomSignal>(Ids::ItemsLockInfoRecieved);
  levelsStarsInfoReceived = r.Resolve<CustomSignal>(Ids::LevelsStarsInfoRecieved);
  itemsExploredInfoReceived_ = r.TryResolve<CustomSignal>(Ids::ItemsExploredInfoRecieved);
  girlCollectionVisibleChanged =
      r.TryResolve<CustomSignal>(MenuSceneDefinitions::CustomSignalIDs::GirlCollectionVisibleChanged);
  currenciesBalanceNeedsUpdate = r.TryResolve<CustomSignal>(Ids::CurrenciesBalanceNeedsUpdate);
  episodesInfoNeedsUpdate = r.TryResolve<CustomSignal>(Ids::EpisodesInfoNeedsUpdate);
}

void GirlCollectionModel::Initialize() {
  // The rows' watch and play handlers read and set the interactable flag through this pointer;
  // without it they return at once and the buttons do nothing.
  itemsContainer->SetCollectionModel(this);
  lockSubscription_ =
      itemsLockInfoReceived->Subscribe(CustomDelegate::Of(this, &GirlCollectionModel::ItemsLockInfoReceived));
  starsSubscription_ = levelsStarsInfoReceived->Subscribe(
      CustomDelegate::Of(this, &GirlCollectionModel::LevelsStarsInfoReceived));
  // Without this signal a level counts as explored by its stars alone.
  if (itemsExploredInfoReceived_)
    exploredSubscription_ = itemsExploredInfoReceived_->Subscribe(
        CustomDelegate::Of(this, &GirlCollectionModel::ItemsExploredInfoReceived));
}

int GirlCollectionModel::SelectedEpisode() const { return girlScreenInfo->GetSelectedEpisodeNumber(); }
bool GirlCollectionModel::SelectedEpisodeOpened() const {
  return girlScreenInfo->GetSelectedEpisodeOpenedStatus();
}

// Stores which items are bought, per area, in the order of the config's item list. A null payload
// or a missing config keeps the earlier info.
void GirlCollectionModel::ItemsLockInfoReceived(const SignalArgs& args) {
  const auto* info = args.Get<LockInfo>(0);
  if (!info) {
    kLog.Message("Initialize 'itemsLockInfo' is null!");
    return;
  }
  const GirlAreasConfig* config = girlAreasConfig->GetGirlAreasConfig();
  if (!config) {
    kLog.Error("SetupItemsLockInfo failed, cuz 'girlAreasConfig' is null!");
    return;
  }
  // Stored before the comparison and kept even when the counts differ. Readers test the index
  // against the number of flags: with 3 flags for 5 items, items 3 and 4 count as not bought, and
  // surplus flags are ignored.
  itemsLockInfo = *info;
  for (GirlAreaName area : kAreas) {
    const std::size_t local = config->GetTickleItemsByGirlArea(area).size();
    auto it = info->find(area);
    // An area absent from the payload counts as zero flags, so it is reported when the config has
    // items for it.
    const std::size_t server = it == info->end() ? 0 : it->second.size();
    if (local != server)
      kLog.Error(
          "SetupItemsLockInfo server information about the number of items in the area {0} episode {1} does "
          "not "
          "match the local one.\nServer: {2}, Local: {3}",
          std::string(EnumName(area)), SceneSignature::EpisodeNumber(), static_cast<int>(server),
          static_cast<int>(local));
  }
}

void GirlCollectionModel::LevelsStarsInfoReceived(const SignalArgs& args) {
  const auto* info = args.Get<StarsInfo>(0);
  if (!info) {
    kLog.Message("Initialize 'levelsStarsInfo' is null!");
    return;
  }
  levelsStarsInfo = *info;
}

void GirlCollectionModel::ItemsExploredInfoReceived(const SignalArgs& args) {
  if (const auto* info = args.Get<ExploredInfo>(0)) itemsExploredInfo_ = *info;
}

// Any star proves the level was played, so 0 easy and 2 hard stars give true without a lookup.
// Otherwise the received map decides, and a missing map, area or item means not explored.
bool GirlCollectionModel::IsLevelExplored(GirlAreaName area, TickleItem item, int easyStars,
                                          int hardStars) const {
  if (easyStars > 0 || hardStars > 0) return true;
  if (!itemsExploredInfo_) return false;
  const auto a = itemsExploredInfo_->find(area);
  if (a == itemsExploredInfo_->end()) return false;
  const auto i = a->second.find(static_cast<int>(item));
  return i != a->second.end() && i->second;
}

// Serves both the collection button and recovery. Paths that end without opening the window set
// loadingProgress to 1, since a recovery's loading bar would otherwise wait for rows that are not
// going to be built. A click while the model is not interactable changes nothing.
void GirlCollectionModel::CollectionClickedHandler() {
  if (!isInteractable) return;
  const int episode = SelectedEpisode();
  if (!SelectedEpisodeOpened()) {
    // Also ends a recovery that asked for the window: nothing opens.
    loadingProgress = 1;
    ShowInfoPopupWithKey(popupManager, EPISODE_NOT_OPENED_TO_VIEW_COLLECTION_MESSAGE_KEY);
    return;
  }
  const auto data = collectionDataRepository->GetCollectionData(episode);
  if (!data) {
    kLog.Error("CollectionClickedHandler failed, cuz there is no collection data for episode {0}", episode);
    loadingProgress = 1;
    return;
  }
  if (!data->isCollectionOpened) {
    loadingProgress = 1;
    if (!popupManager) return;
    PopupDialogConfig dialog;
    dialog.LocalizedMessageArgs =
        LocalizedMessage(CollectionPriceInfoKey, {std::to_string(data->collectionPrice)});
    // The submit handler runs after this method has returned, so it holds its own copy of the
    // collection data rather than a reference to the local.
    dialog.OnSubmit = Bind(this, [data = *data](GirlCollectionModel* self) { self->BuyCollection(data); });
    dialog.OnCancel = [] {};
    popupManager->ShowPopupDialog(dialog);
    return;
  }
  // Reset before the window call: were the sequences to finish at once, EndRowsBuilt would set 1
  // and a later reset would wipe it out.
  loadingProgress = 0;
  // The same handler opens and closes, depending on the state reached by the last finished
  // transition.
  SetCollectionVisible(!isCollectionVisible);
}

// Shows the buy popup and, once it is submitted, sends the purchase. The three services are tested
// here because the callbacks further down use them without testing again.
void GirlCollectionModel::BuyCollection(const CollectionDataModel& data) {
  if (!popupManager || !playfabManager || !circleWaitController) return;
  PopupBuyConfig buy;
  buy.ItemNameLocalizedKey = CollectionKey;
  buy.Price = std::to_string(data.collectionPrice);
  buy.CurrencyNameKey = "HC";
  // Without the currencies service the balance cannot be read, and -1 is passed in its place.
  buy.CurrencyCurrentCount =
      currenciesContainerService ? currenciesContainerService->HardCurrencyCount() : -1;
  // Taken when the popup is built, so the answer marks the episode the offer was made for, even if
  // another one has been selected by then.
  const int episode = SelectedEpisode();
  buy.OnSubmit = Bind(this, [data, episode](GirlCollectionModel* self) {
    self->circleWaitController->StartWaiting(kBuyStart);
    self->playfabManager->BuyItem(
        "buy_girl_collection", data.collectionItemId, static_cast<float>(data.collectionPrice),
        data.collectionItemId, "HC",
        Bind(self,
             [data, episode](GirlCollectionModel* s, const ItemPurchaseResult& result) {
               s->circleWaitController->StopWaiting(kBuyAnswer);
               // A shortage comes back through the result callback with an error code, not through
               // the error callback. It must leave before the spend logging and the opened mark
               // below; the popup then offers the way to the shop's crystals tab.
               if (result.ErrorCode() == PlayfabCommunicationErrorCode::NotEnoughCurrencyToSpend) {
                 kLog.Warning("CollectionClickedHandler::BuyItem not enough Soft Currency");
                 s->popupManager->ShowPopupBuy(ShortagePopupConfig(
                     "HC", Bind(s, [](GirlCollectionModel* t) {
                       if (t->shopRootModel)
                         t->shopRootModel->OpenShopWindow(ShopControllerType::CrystalsBundlesTab);
                     })));
                 return;
               }
               if (s->facebookEventLogger)
                 s->facebookEventLogger->LogSpendCredits(static_cast<float>(data.collectionPrice),
                                                         data.collectionItemId);
               if (s->appsFlyerEventLogger)
                 s->appsFlyerEventLogger->LogSpendCredits(static_cast<float>(data.collectionPrice),
                                                          data.collectionItemId);
               // Both refresh signals are optional. The mark set at the end of this callback opens
               // the collection locally even when neither is bound or the fresh record is late.
               if (s->episodesInfoNeedsUpdate) s->episodesInfoNeedsUpdate->Invoke();
               ShowInfoPopupWithKey(s->popupManager, PurchaseSuccessKey);
               if (s->currenciesBalanceNeedsUpdate) s->currenciesBalanceNeedsUpdate->Invoke();
               s->collectionDataRepository->SetCollectionOpened(episode);
             }),
        Bind(self, [](GirlCollectionModel* s, const PlayfabCommunicationError& error) {
          // A failed request changes no stored state: the waiting circle goes away and the popup
          // names the error, so the purchase can be tried again.
          s->circleWaitController->StopWaiting(kBuyError);
          const std::string key =
              CollectionPurchaseErrorKey(kLog, error, "CollectionClickedHandler", "ServerInternalError");
          ShowInfoPopupWithKey(s->popupManager, key);
        }));
  });
  buy.OnCancel = [] {};
  popupManager->ShowPopupBuy(buy);
}

// The two directions run in opposite order. Opening shows the window first and selects an area in
// its end callback; closing deselects the area first, and that callback hides the window.
// isCollectionVisible changes at the end of the sequence, and a call that asks for the current
// state does nothing.
void GirlCollectionModel::SetCollectionVisible(bool value) {
  if (value && !isCollectionVisible) {
    // Stays cleared until EndRowsBuilt, so a second click cannot start a close halfway through the
    // opening.
    isInteractable = false;
    // Listeners hear true before the show sequence starts, but false after the hide sequence has
    // ended.
    if (girlCollectionVisibleChanged) girlCollectionVisibleChanged->Invoke(SignalArgs{true});
    if (!OnChangeVisibleState) return;
    OnChangeVisibleState(true, Bind(this, [](GirlCollectionModel* self) {
                           self->isCollectionVisible = true;
                           // Recovery may have named the area to open with; None means no request
                           // and falls back to ArmpitsArea. Idle has no rows to show, so it is
                           // logged, reset to None and replaced by the same default.
                           GirlAreaName area = self->recoveryAreaName;
                           if (area == GirlAreaName::Idle) {
                             kLog.Error("recoveryAreaName cannot be " + std::string(EnumName(area)));
                             self->recoveryAreaName = GirlAreaName::None;
                             area = GirlAreaName::ArmpitsArea;
                           } else if (area == GirlAreaName::None) {
                             area = GirlAreaName::ArmpitsArea;
                           }
                           self->SetSelectedGirlArea(area);
                           self->SetAreasListInGroup(true);
                         }));
  } else if (!value && isCollectionVisible) {
    isInteractable = false;
    // The list leaves its group before the hide sequences start, and joins it again once the next
    // opening has finished.
    SetAreasListInGroup(false);
    SetSelectedGirlArea(GirlAreaName::None);
  }
}

void GirlCollectionModel::GirlAreaSelectedHandler(GirlAreaName area) {
  if (!isInteractable) return;
  SetSelectedGirlArea(area);
}

// Handles three moves. From None the new area is shown directly; from one area to another the old
// one is hidden first; from an area to None the window closes after the area is hidden. For
// BellyArea to HipsArea, the deselect hook gets BellyArea and its end callback shows HipsArea.
// selectedGirlArea keeps the old value until then.
void GirlCollectionModel::SetSelectedGirlArea(GirlAreaName area) {
  if (area == selectedGirlArea) return;
  // Must stay below the equality test: picking the area already shown starts no transition, so
  // nothing would set the flag back.
  isInteractable = false;
  if (selectedGirlArea == GirlAreaName::None) return ShowArea(area);
  const GirlAreaName shown = selectedGirlArea;
  if (!OnDeselectGirlArea) return;
  OnDeselectGirlArea(shown, Bind(this, [area](GirlCollectionModel* self) {
                       if (area != GirlAreaName::None) return self->ShowArea(area);
                       // Back to None, so that the next opening takes the direct path into
                       // ShowArea instead of hiding an area that is no longer on screen.
                       self->selectedGirlArea = GirlAreaName::None;
                       // Closing: the window's hide sequences, then the window is usable again and hidden.
                       if (!self->OnChangeVisibleState) return;
                       self->OnChangeVisibleState(
                           false, Bind(self, [](GirlCollectionModel* s) {
                             s->isInteractable = true;
                             s->isCollectionVisible = false;
                             if (s->girlCollectionVisibleChanged)
                               s->girlCollectionVisibleChanged->Invoke(SignalArgs{false});
                           }));
                     }));
}

void GirlCollectionModel::ShowArea(GirlAreaName area) {
  // The rows are dressed before the area's show sequence starts, so they do not appear with the
  // previous area's items.
  const bool built = UpdateItemsViews(area);
  selectedGirlArea = area;
  if (OnSelectGirlArea) OnSelectGirlArea(area, nullptr);
  // False means no fade was started that could call EndRowsBuilt. It is called here instead, or
  // the window would stay locked and a recovery's loading bar would not finish.
  if (!built) EndRowsBuilt();
}

// Repeats of the current state are dropped, so the hook hears changes alone.
void GirlCollectionModel::SetAreasListInGroup(bool value) {
  if (value == isAreasListInGroup) return;
  isAreasListInGroup = value;
  if (ChangeAreasListInGroupState) ChangeAreasListInGroupState(value);
}

// The common end of opening and of switching areas: clicks are taken again and the progress
// watched by a recovery is complete.
void GirlCollectionModel::EndRowsBuilt() {
  isInteractable = true;
  loadingProgress = 1;
}

// Dresses the rows for an area and starts their fades. True means the last row's fade will call
// EndRowsBuilt; false leaves that to the caller. itemVideosContainerControllers must therefore
// reach at least to the last dressed row.
bool GirlCollectionModel::UpdateItemsViews(GirlAreaName area) {
  const int episode = SelectedEpisode();
  const std::string marker = Numbered("NewTickleVideoInCollectionAvailableForEpisode", episode);
  // The marker is used up by the first showing of any area: it is deleted together with its
  // companion key, and later passes skip this block. The first key carries the selected episode's
  // number, the second the scene's.
  if (engine::PlayerPrefs::HasKey(marker)) {
    engine::PlayerPrefs::DeleteKey(marker);
    engine::PlayerPrefs::DeleteKey(
        Numbered("NewTickleVideoAvailableTemplateForEpisode", SceneSignature::EpisodeNumber()));
  }
  const GirlAreasConfig* config = girlAreasConfig->GetGirlAreasConfig();
  // Declared as a local because `items` may refer to it for the rest of the method; noFlags below
  // serves the same purpose.
  const std::vector<TickleItem> empty;
  const std::vector<TickleItem>& items = config ? config->GetTickleItemsByGirlArea(area) : empty;
  // Done before the checks, so the number of shown rows fits the area even when the pass then
  // stops.
  itemsContainer->ShowContainers(static_cast<int>(items.size()));
  if (!itemsLockInfo) {
    kLog.Error("UpdateItemsViews 'itemsLockInfo' is null!");
    return false;
  }
  if (episode < 0) {
    kLog.Error("UpdateItemsViews failed, cuz selected episode is " + std::to_string(episode));
    return false;
  }
  const auto lockIt = itemsLockInfo->find(area);
  const std::vector<bool> noFlags;
  const std::vector<bool>& flags = lockIt == itemsLockInfo->end() ? noFlags : lockIt->second;
  // Bounded by both lists: 9 items with 7 containers dress 7 rows, and 4 items with 7 containers
  // dress 4.
  const int count =
      std::min<int>(static_cast<int>(items.size()), static_cast<int>(itemsContainer->Containers().size()));
  const bool opened = SelectedEpisodeOpened();
  // Every row's look first: a row that cannot be built stops the pass before any fade starts.
  int unlocked = 0;
  std::optional<TickleItem> firstNotBought;
  // Calls are collected here and run further down in this same call, which is why these lambdas
  // can hold `this` directly. The click handlers they install live longer and go through Bind.
  std::vector<std::function<void()>> rows;
  for (int i = 0; i < count; ++i) {
    const TickleItem item = items[static_cast<std::size_t>(i)];
    // A missing flag counts as not bought. So does every item of an episode that is not opened:
    // its first row is offered for sale and the rest are locked.
    const bool bought =
        static_cast<std::size_t>(i) < flags.size() && flags[static_cast<std::size_t>(i)] && opened;
    if (bought) {
      ++unlocked;
      std::optional<std::pair<int, int>> stars;
      if (levelsStarsInfo)
        if (auto a = levelsStarsInfo->find(area); a != levelsStarsInfo->end())
          if (auto s = a->second.find(static_cast<int>(item)); s != a->second.end())
            stars = ParseStars(s->second);
      // A bought item without readable stars ends the pass. Since nothing collected has run yet,
      // the rows keep their earlier look rather than a mix of two areas.
      if (!stars) {
        kLog.Error("UpdateItemsViews failed, cuz there are no stars for " + std::string(EnumName(item)));
        return false;
      }
      const bool explored = IsLevelExplored(area, item, stars->first, stars->second);
      rows.push_back([this, i, episode, area, item, stars, explored] {
        itemsContainer->UnlockItem(i, episode, area, item, stars->first, stars->second, explored);
      });
    } else if (i == unlocked) {
      // i equals `unlocked` while all rows above are bought. Flags 1,1,0,0 make row 2 the one for
      // sale and row 3 locked. After the first unbought row the count stays behind i, so at most
      // one row is for sale, even with gaps such as 1,0,1,0.
      firstNotBought = item;
      rows.push_back([this, i, area, item] {
        itemsContainer->ReadyToPurchaseItem(
            i, item, Bind(this, [area, i](GirlCollectionModel* self) { self->BuyItem(area, i); }));
      });
    } else {
      // Already set at this point, because the first unbought row takes the branch above. For
      // flags 1,1,0,0 the notice of row 3 names item 2, the one to buy first.
      const TickleItem previous = firstNotBought.value_or(item);
      rows.push_back([this, i, previous] {
        itemsContainer->LockItem(i, Bind(this, [previous](GirlCollectionModel* self) {
                                   if (self->itemBuyService)
                                     self->itemBuyService->BlockBuyItemDuePreviousItem(previous);
                                 }));
      });
    }
  }
  // An area with no items or no containers has no last fade to wait for.
  if (rows.empty()) return false;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    rows[static_cast<std::size_t>(i)]();
    // The last row carries the end callback and the others get an empty function. With 5 rows, the
    // fade of index 4 unlocks the window.
    const bool last = i + 1 == static_cast<int>(rows.size());
    if (static_cast<std::size_t>(i) < itemVideosContainerControllers.size())
      itemVideosContainerControllers[static_cast<std::size_t>(i)]->FadeIn(
          last ? std::function<void()>(Bind(this, [](GirlCollectionModel* self) { self->EndRowsBuilt(); }))
               : std::function<void()>());
  }
  return true;
}

// Buys the item at a row's place in the area's list. The handler keeps the index rather than the
// item, so the list is read again and the index checked against it.
void GirlCollectionModel::BuyItem(GirlAreaName area, int index) {
  if (!isInteractable || !itemBuyService) return;
  const GirlAreasConfig* config = girlAreasConfig->GetGirlAreasConfig();
  if (!config) return;
  const auto& items = config->GetTickleItemsByGirlArea(area);
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
  const TickleItem item = items[static_cast<std::size_t>(index)];
  ItemBuyConfig buy{SelectedEpisode(), static_cast<int>(area), static_cast<int>(item)};
  itemBuyService->BuyItem(
      buy, Currencies::Soft,
      Bind(this, [area, index](GirlCollectionModel* self, const ItemPurchaseResult& result) {
        kLog.Message("UnlockTickleItem result success " + std::to_string(result.wasItemPurchased));
        if (!self->itemsLockInfo) return;
        // Creates the area's entry when it is missing and pads it when it is short: buying index 4
        // with 3 flags stored grows the list to 5, and index 3 stays false.
        auto& flags = (*self->itemsLockInfo)[area];
        if (flags.size() <= static_cast<std::size_t>(index))
          flags.resize(static_cast<std::size_t>(index) + 1, false);
        flags[static_cast<std::size_t>(index)] = true;
        // A bought item has no stars yet.
        if (self->levelsStarsInfo) {
          const auto& items = self->girlAreasConfig->GetGirlAreasConfig()->GetTickleItemsByGirlArea(area);
          (*self->levelsStarsInfo)[area][static_cast<int>(items[static_cast<std::size_t>(index)])] = "0|0";
        } else {
          self->levelsStarsInfo.emplace();
        }
        self->SetRowsAfterBuy(area);
      }));
}

// Dresses the rows again in place, without fades and without touching the interactable flag. The
// whole list is redone because a purchase also moves the offer: after buying row 2 of 1,1,0,0, row
// 3 is for sale. If another area has been selected meanwhile, the stored flags suffice and the
// next ShowArea reads them.
void GirlCollectionModel::SetRowsAfterBuy(GirlAreaName area) {
  if (selectedGirlArea != area) return;
  const GirlAreasConfig* config = girlAreasConfig->GetGirlAreasConfig();
  if (!config || !itemsLockInfo) return;
  const auto& items = config->GetTickleItemsByGirlArea(area);
  const auto& flags = (*itemsLockInfo)[area];
  const int episode = SelectedEpisode();
  int unlocked = 0;
  for (std::size_t i = 0; i < items.size() && i < itemsContainer->Containers().size(); ++i) {
    if (i < flags.size() && flags[i]) {
      ++unlocked;
      // Missing or unreadable stars show as zero here and do not stop the pass, unlike in
      // UpdateItemsViews.
      int easy = 0, hard = 0;
      if (levelsStarsInfo)
        if (auto a = levelsStarsInfo->find(area); a != levelsStarsInfo->end())
          if (auto s = a->second.find(static_cast<int>(items[i])); s != a->second.end())
            if (auto parsed = ParseStars(s->second)) std::tie(easy, hard) = *parsed;
      itemsContainer->UnlockItem(static_cast<int>(i), episode, area, items[i], easy, hard,
                                 IsLevelExplored(area, items[i], easy, hard));
    } else if (static_cast<int>(i) == unlocked) {
      const int index = static_cast<int>(i);
      itemsContainer->ReadyToPurchaseItem(
          index, items[i],
          Bind(this, [area, index](GirlCollectionModel* self) { self->BuyItem(area, index); }));
    } else {
      // In range, since `unlocked` is below i in this branch. When the bought rows run from the
      // top without gaps, this is the row for sale: flags 1,1,1,0,0 give 3, so row 4 points to
      // item 3.
      const TickleItem previous = items[static_cast<std::size_t>(unlocked)];
      itemsContainer->LockItem(static_cast<int>(i), Bind(this, [previous](GirlCollectionModel* self) {
                                 if (self->itemBuyService)
                                   self->itemBuyService->BlockBuyItemDuePreviousItem(previous);
                               }));
    }
  }
}

// ---- inventory ----

void GirlCollectionInventoryModel::Inject(const engine::Resolver& r) {
  r.Required(videosLoader);
  r.Optional(itemsConfig, popupManager, playfabManager, circleWaitController, tickleGameLoadingManager,
             musicController, energyPopupView);
  playSound = r.TryResolve<CustomSignal>("PlaySound");
  // Must follow the Optional call, which fills popupManager; the rows may be handed null.
  for (auto* row : itemContainerControllers) row->Model().SetPopupManager(popupManager);
}

// Shows the first `count` rows, with the count held between zero and the number of rows. Going
// from 5 to 3 disables rows 4 and 3, from the end backwards; an equal or larger count enables rows
// from 0 up again, including those already on.
void GirlCollectionInventoryModel::ShowContainers(int count) {
  const int total = static_cast<int>(itemContainerControllers.size());
  count = std::clamp(count, 0, total);
  if (count < lastActivatedItemVideoContainersCount)
    for (int i = lastActivatedItemVideoContainersCount - 1; i >= count; --i)
      itemContainerControllers[static_cast<std::size_t>(i)]->DisableContainer();
  else
    for (int i = 0; i < count; ++i) itemContainerControllers[static_cast<std::size_t>(i)]->EnableContainer();
  lastActivatedItemVideoContainersCount = count;
}

// Dresses a bought row. The index is not checked here, nor in the two methods below; the model
// keeps it under the container count.
void GirlCollectionInventoryModel::UnlockItem(int index, int episodeNumber, GirlAreaName area,
                                              TickleItem item, int easyStars, int hardStars,
                                              bool isLevelExplored) {
  auto* c = itemContainerControllers[static_cast<std::size_t>(index)];
  // Episode numbers start at 1 and this index at 0, so episode 1 becomes 0.
  c->SetEpisodeIndex(episodeNumber - 1);
  // Drops the buy or notice handler left from the row's earlier state; a bought row would
  // otherwise still react to it. Its own four buttons are set below.
  c->SetItemButtonHandler(nullptr);
  const int a = static_cast<int>(area), t = static_cast<int>(item);
  // Makes one handler per difficulty. The values are copied because the handler runs long after
  // this call has returned.
  auto watch = [this, episodeNumber, a, t](bool hard) {
    return Bind(this, [episodeNumber, a, t, hard](GirlCollectionInventoryModel* self) {
      Sound(self->playSound, "DefaultClickSound");
      self->WatchTickleVideo({episodeNumber, a, t, hard});
    });
  };
  auto play = [this, episodeNumber, a, t, isLevelExplored](TickleGameMode mode) {
    return Bind(this, [episodeNumber, a, t, mode, isLevelExplored](GirlCollectionInventoryModel* self) {
      Sound(self->playSound, "DefaultClickSound");
      StartTickleGameConfig config;
      config.EpisodeNumber = episodeNumber;
      config.GirlAreaNumber = a;
      config.TickleItemIndex = t;
      config.TickleGameMode = mode;
      config.CalledFromCollection = true;
      // The value from when the row was last dressed; a change in the explored data reaches the
      // button once the row is dressed again.
      config.IsLevelExplored = isLevelExplored;
      self->PlayTickleGame(config);
    });
  };
  c->SetEasyWatchButtonHandler(watch(false));
  c->SetHardWatchButtonHandler(watch(true));
  c->SetEasyPlayButtonHandler(play(TickleGameMode::Easy));
  c->SetHardPlayButtonHandler(play(TickleGameMode::Hard));
  if (itemsConfig) c->ChangeItemImage(itemsConfig->GetItemSprite(item));
  c->ChangeItemName(std::string(EnumName(item)));
  c->UnlockItem();
  c->SetOpenedStars(easyStars, hardStars);
}

void GirlCollectionInventoryModel::ReadyToPurchaseItem(int index, TickleItem item,
                                                       std::function<void()> buy) {
  auto* c = itemContainerControllers[static_cast<std::size_t>(index)];
  if (itemsConfig) c->ChangeItemImage(itemsConfig->GetItemSprite(item));
  c->ChangeItemName(std::string(EnumName(item)));
  // True marks the row that can be bought now; LockItem below passes false for a row whose turn
  // has not come.
  c->LockItem(true);
  c->SetItemButtonHandler(Bind(this, [buy = std::move(buy)](GirlCollectionInventoryModel* self) {
    Sound(self->playSound, "DefaultClickSound");
    if (buy) buy();
  }));
}

// Dresses a row that has to wait for an earlier purchase. Its click plays the sound and runs the
// notice, and buys nothing.
void GirlCollectionInventoryModel::LockItem(int index, std::function<void()> notice) {
  auto* c = itemContainerControllers[static_cast<std::size_t>(index)];
  c->ChangeItemName({});
  c->LockItem(false);
  c->SetItemButtonHandler(Bind(this, [notice = std::move(notice)](GirlCollectionInventoryModel* self) {
    Sound(self->playSound, "DefaultClickSound");
    if (notice) notice();
  }));
}

// The flag is held from the click until the loader's callback, so a second watch or play click in
// between is dropped. The click sound has already played by then, as the button handler plays it
// before calling here.
void GirlCollectionInventoryModel::WatchTickleVideo(LoadingCollectionVideoConfig config) {
  if (!girlCollectionModel || !girlCollectionModel->IsInteractable()) return;
  girlCollectionModel->SetInteractable(false);
  videosLoader->LoadTickleVideo(config, Bind(this, [](GirlCollectionInventoryModel* self) {
                                  self->girlCollectionModel->SetInteractable(true);
                                }));
}

void GirlCollectionInventoryModel::PlayTickleGame(StartTickleGameConfig config) {
  if (!girlCollectionModel || !girlCollectionModel->IsInteractable()) return;
  // Tested before the flag is cleared; returning later would leave the window locked with no
  // callback to release it.
  if (!playfabManager || !circleWaitController) return;
  // Set back on a shortage, a missing loading manager or an error. When the game does start
  // loading it stays cleared, so no other row can be started meanwhile.
  girlCollectionModel->SetInteractable(false);
  circleWaitController->StartWaiting(kPlayCaller);
  playfabManager->StartTickleGame(
      config,
      Bind(this,
           [config](GirlCollectionInventoryModel* self, const GameStartModel& result) {
             self->circleWaitController->StopWaiting(kPlayCaller);
             // As with the collection purchase, a shortage arrives in the result callback. It must
             // return before the load, and the popup's submit leads to the energy popup.
             if (result.ErrorCode() == PlayfabCommunicationErrorCode::NotEnoughCurrencyToSpend) {
               Sound(self->playSound, "NotEnoughEnergy");
               if (self->popupManager) {
                 PopupNotEnoughCurrencyConfig popup;
                 popup.ItemNameKey = "EG";
                 popup.OnSubmit = Bind(self, [](GirlCollectionInventoryModel* s) {
                   if (s->energyPopupView) s->energyPopupView->OpenPopupClicked();
                 });
                 popup.OnCancel = [] {};
                 self->popupManager->ShowNotEnoughCurrencyPopup(popup);
               }
               self->girlCollectionModel->SetInteractable(true);
               return;
             }
             if (!self->tickleGameLoadingManager) {
               kInventoryLog.Error("PlayTickleGame failed, cuz 'tickleGameLoadingManager' is null!");
               self->girlCollectionModel->SetInteractable(true);
               return;
             }
             // Copied to a local so that the load callback does not reach through this model when
             // the loader calls it.
             MusicController* music = self->musicController;
             self->tickleGameLoadingManager->LoadTickleGame(config, [music] {
               if (music) music->StopBackgroundMusic();
             });
           }),
      Bind(this, [](GirlCollectionInventoryModel* self, const PlayfabCommunicationError& error) {
        self->girlCollectionModel->SetInteractable(true);
        self->circleWaitController->StopWaiting(kPlayCaller);
        ShowInfoPopupWithKey(self->popupManager, error.ErrorMessageKey());
        kInventoryLog.Warning("OnError something bad happened with code: " +
                              std::string(EnumName(error.ErrorCode())));
      }));
}

// ---- view ----

void GirlCollectionView::Inject(const engine::Resolver& r) {
  playSound = r.TryResolve<CustomSignal>("PlaySound");
  std::vector<const char*> ids = {"ShowCollectionWindowAnimationTweener",
                                  "HideCollectionWindowAnimationTweener",
                                  "HideVideosContainersGroupAnimationTweener",
                                  "ShowSeparatorLinesAnimationTweener", "HideSeparatorLinesAnimationTweener"};
  ids.insert(ids.end(), kShowAreaIds.begin(), kShowAreaIds.end());
  ids.insert(ids.end(), kHideAreaIds.begin(), kHideAreaIds.end());
  // An id the scene does not bind is stored as null, so a missing animation does not stop the
  // injection.
  for (const char* id : ids) sequences_[id] = r.TryResolve<AnimationTweenSequence>(id);
}

// Null both for an id that was not listed in Inject and for one the scene did not bind.
AnimationTweenSequence* GirlCollectionView::Sequence(const char* id) const {
  auto it = sequences_.find(id);
  return it == sequences_.end() ? nullptr : it->second;
}

void GirlCollectionView::CollectionClicked() {
  if (OnCollectionButtonClicked) OnCollectionButtonClicked();
}

// The sound plays for every click, even one the model then drops because a transition is running.
void GirlCollectionView::SelectGirlArea(GirlAreaName area) {
  Sound(playSound, "DefaultClickSound");
  if (OnGirlAreaSelected) OnGirlAreaSelected(area);
}

void GirlCollectionView::CollectionVisibleStateChangeHandler(bool state, std::function<void()> end) {
  // The end callback keeps this reference and tests it again, since the group may be gone by the
  // time the sequence ends.
  engine::Ref<engine::CanvasGroup> input = graphicRaycaster;
  if (state) {
    // The separator lines start once the window is in place, and nothing waits for them. Input is
    // enabled before `end` runs, while the model's own flag still holds clicks back until the rows
    // are built.
    PlayThen(Sequence("ShowCollectionWindowAnimationTweener"),
             Bind(this, [input, end](GirlCollectionView* self) {
               PlayThen(self->Sequence("ShowSeparatorLinesAnimationTweener"), [] {});
               if (auto* g = input.Get()) g->SetBlocksRaycasts(true);
               if (end) end();
             }));
    return;
  }
  // Input goes off before the hide sequences start. The lines and the window then hide together,
  // and the window's sequence alone decides when `end` runs.
  if (auto* g = input.Get()) g->SetBlocksRaycasts(false);
  PlayThen(Sequence("HideSeparatorLinesAnimationTweener"), [] {});
  PlayThen(Sequence("HideCollectionWindowAnimationTweener"), [end] {
    if (end) end();
  });
}

void GirlCollectionView::AreasListInGroupStateChangeHandler(bool state) {
  if (auto* group = verticalGroup.Get()) group->SetEnabled(state);
}

void GirlCollectionView::GirlAreaSelectedHandler(GirlAreaName area, std::function<void()> end) {
  // The area's number counts from 1, so 2 gives index 1. A value outside 1 to 4 has no sequence,
  // and null is passed instead.
  const int i = static_cast<int>(area) - 1;
  // Deselecting an area plays this sequence, so it is reset before the new area's sequence starts.
  if (auto* rows = Sequence("HideVideosContainersGroupAnimationTweener")) rows->ResetTweenModels();
  PlayThen(i >= 0 && i < 4 ? Sequence(kShowAreaIds[static_cast<std::size_t>(i)]) : nullptr, [end] {
    if (end) end();
  });
}

void GirlCollectionView::GirlAreaDeselectedHandler(GirlAreaName area, std::function<void()> end) {
  const int i = static_cast<int>(area) - 1;
  PlayThen(i >= 0 && i < 4 ? Sequence(kHideAreaIds[static_cast<std::size_t>(i)]) : nullptr, [] {});
  // Both sequences start together, but `end` hangs on the rows' one: the model dresses the rows
  // for the next area in that callback, so they must be hidden by then.
  PlayThen(Sequence("HideVideosContainersGroupAnimationTweener"), [end] {
    if (end) end();
  });
}

// ---- controller ----

void GirlCollectionController::Inject(const engine::Resolver& r) { r.Required(model, view); }

// Connects model and view in both directions. Until the hooks are set, the model's transitions
// stop at their tests for an empty hook, so this has to run before the first click or recovery.
void GirlCollectionController::Initialize() {
  if (!model || !view) return;
  GirlCollectionView* v = view;
  GirlCollectionModel* m = model;
  // The hooks are stored in the model and may be called after the view is gone. They then do
  // nothing, and `end` is not called either.
  engine::Ref<GirlCollectionView> vr(v);
  m->OnChangeVisibleState = [vr](bool s, std::function<void()> end) {
    if (auto* view = vr.Get()) view->CollectionVisibleStateChangeHandler(s, std::move(end));
  };
  m->ChangeAreasListInGroupState = [vr](bool s) {
    if (auto* view = vr.Get()) view->AreasListInGroupStateChangeHandler(s);
  };
  m->OnSelectGirlArea = [vr](GirlAreaName a, std::function<void()> end) {
    if (auto* view = vr.Get()) view->GirlAreaSelectedHandler(a, std::move(end));
  };
  m->OnDeselectGirlArea = [vr](GirlAreaName a, std::function<void()> end) {
    if (auto* view = vr.Get()) view->GirlAreaDeselectedHandler(a, std::move(end));
  };
  v->OnGirlAreaSelected =
      Bind(m, [](GirlCollectionModel* model, GirlAreaName a) { model->GirlAreaSelectedHandler(a); });
  v->OnCollectionButtonClicked =
      Bind(m, [](GirlCollectionModel* model) { model->CollectionClickedHandler(); });
  // The model is a parameter and not a capture on purpose: parameters are copied into the
  // coroutine's frame, while captures live in the lambda object, which is gone before the first
  // await resumes.
  StartRoutine([](GirlCollectionModel* model) -> engine::Routine {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    model->SetAreasListInGroup(false);
  }(m));
}

// ---- recovery ----

void GirlCollectionController::CollectionRecovery::Inject(const engine::Resolver& r) {
  r.Required(model);
  r.Optional(loadingBarController);
}

// Reopens the window by way of the ordinary click, so it meets the same checks for an opened
// episode and a bought collection. The click is a toggle and works on the selected episode: the
// window has to be hidden, the model interactable and the right episode selected beforehand, as
// `episode` is merely stored here.
void GirlCollectionController::CollectionRecovery::CollectionRecoveryProcess(
    int episode, GirlAreaName area, std::function<void()> OnRecoveryEnd) {
  targetEpisodeNumber = episode;
  // Set before the click, because the opening's end callback reads it to choose the first area.
  model->SetRecoveryAreaName(area);
  model->CollectionClickedHandler();
  // With no loading bar there is nothing to follow the progress, so the end is reported at once,
  // possibly while the window is still opening.
  if (!loadingBarController) {
    if (OnRecoveryEnd) OnRecoveryEnd();
    return;
  }
  LoadingModulesWatcher watcher;
  // Registered after the click, which has by then set loadingProgress to 0 for an opening or 1 for
  // a refusal. Registered earlier, the model could still show the 1 of a previous run.
  watcher.RegisterModule(static_cast<ILoadable*>(model));
  loadingBarController->StartLoadingProgressBar(watcher, {}, std::move(OnRecoveryEnd));
}

}  // namespace tickle
