/*
 * Shows an episode's photos and videos as a row of tiles, sells the locked ones and opens the
 * owned ones. The data service keeps the latest episodes record and the episode number last asked
 * for. The controller takes the pieces from it, has the expander make the tiles still lacking,
 * then asks for the previews package and fills the tiles when it arrives. A press leads to opening
 * or buying, and a purchase writes its result back into the same record. Answers come frames
 * later, so an activation counter tells current ones from stale ones.
 */
#include "menu_scene/media/GirlMediaGroup.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/loadable/ILoadingTextProgress.h"
#include "core/logging/Log.h"
#include "delivery/assets/Extractors.h"
#include "delivery/bundles/BundlesPackageNameBuidler.h"
#include "delivery/bundles/IAssetBundleManager.h"
#include "delivery/bundles/IBundlePackagesLoader.h"
#include "delivery/bundles/PackageDownload.h"
#include "engine/routine/Routine.h"
#include "media/clips/VideoClipNames.h"
#include "media/clips/VideoClipsExtractor.h"
#include "media/viewers/ImageShowService.h"
#include "media/viewers/VideoShowService.h"
#include "menu_scene/MenuSceneDefinitions.h"
#include "menu_scene/collection/CollectionVideosLoader.h"
#include "menu_scene/collection/GirlCollection.h"
#include "menu_scene/home/HomeScreenModel.h"
#include "menu_scene/layout/MenuSceneLayout.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/FacebookAnalyticsEventLogger.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "online/backend/PlayfabManager.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/economy/PurchaseScheme.h"
#include "shop/window/ShopRoot.h"
#include "ui/layout/Ui.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/overlap/LoadingBarController.h"
#include "ui/popups/PopupManager.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {
constexpr Log kLog{"GirlMediaGroupController"};
constexpr Log kDataLog{"Media data"};
constexpr Log kPlayfabLog{"Playfab"};
using Ids = CommonDefinitions::CustomSignalIDs;
// The template at the end of BuildGirlMediaGroup sets these two tags and ExpandViews searches for
// them, so a tag changed in only one place leaves the tile without its button or picture.
constexpr const char* kElementTag = "Media_Element";
constexpr const char* kImageTag = "Media_Image";
constexpr const char* kBuyStart = "GirlMediaGroupController::UpdateElementView";
constexpr const char* kBuyAnswer = "GirlMediaGroupController";

// Looks at the root before its children because the tile's button sits on the tile itself, while
// the picture is a child. Passing true also searches inactive children. Null means no component of
// that type carries the tag.
template <class T>
T* FirstTagged(engine::GameObject& root, const char* tag) {
  if (root.tag() == tag)
    if (auto* c = root.GetComponent<T>()) return c;
  for (auto* c : root.GetComponentsInChildren<T>(true))
    if (c->gameObject().tag() == tag) return c;
  return nullptr;
}
}  // namespace

// ---- data ----

void MediaDataService::Inject(const engine::Resolver& r) {
  // May stay null when no such signal is bound; Initialize then subscribes to nothing, and the
  // data can still come through SetEpisodesInfo.
  episodesInfoRecieved = r.TryResolve<CustomSignal>(Ids::EpisodesInfoRecieved);
}

// Stores a copy of each record the signal brings, so the service does not depend on the sender's
// object. An argument of another type gives null and leaves the previous record in place.
void MediaDataService::Initialize() {
  if (!episodesInfoRecieved) return;
  subscription_ = episodesInfoRecieved->Subscribe(
      CustomDelegate(Bind(this, [](MediaDataService* self, const SignalArgs& args) {
        if (const auto* record = args.Get<EpisodesInfoModels>(0)) self->menuData = *record;
      })));
}

// The result points into menuData, so a newer record makes it stale. Callers look the list up
// again in their callbacks instead of keeping the pointer across frames.
std::vector<MediaItemInfo>* MediaDataService::GetMediaData(int episodeNumber) {
  kDataLog.Message("Recieving media data for episode number " + std::to_string(episodeNumber));
  // Remembered before the checks below, so the number is kept even when there is no record yet.
  // FillMediaItemViews, UpdateElementView and ClickOnElement read it back.
  lastEpisodeNumberAsked = episodeNumber;
  if (!menuData) return nullptr;
  for (auto& episode : menuData->episodesModel)
    if (episode.episodeNumber == episodeNumber) return &episode.mediaData;
  return nullptr;
}

// ---- tiles ----

void GirlMediaContentExpanderService::Inject(const engine::Resolver&) {}

// Must come before ExpandViews: with no container set, that method makes nothing and hands back an
// empty list.
void GirlMediaContentExpanderService::Setup(engine::GameObject* container, engine::Prefab prefab) {
  viewsContainer = container;
  girlMediaElementPrefab = std::move(prefab);
}

// Runs as a routine that makes one tile, reports progress and waits for the next frame, which
// spreads the cost of a long gallery. The new tiles are handed over together at the end, not one
// by one.
void GirlMediaContentExpanderService::ExpandViews(
    int viewsCount, std::function<void(float)> onProgressChanged,
    std::function<void(std::vector<GirlMediaElementView*>)> onFinish) {
  // Also keeps zero out of the division that computes the step.
  if (viewsCount <= 0 || !viewsContainer) {
    if (onFinish) onFinish({});
    return;
  }
  // The lambda captures nothing and takes what it needs as parameters: a coroutine keeps its
  // parameters in its own frame, while captures would die with the temporary lambda at the first
  // suspension.
  StartRoutine([](GirlMediaContentExpanderService* self, int count, std::function<void(float)> onProgress,
                  std::function<void(std::vector<GirlMediaElementView*>)> finish) -> engine::Routine {
    co_await engine::NextFrame();
    self->progress = 0;
    // Each tile's share of the progress: for 4 tiles the step is 0.25, so the reports are 0.25,
    // 0.5, 0.75 and 1.
    const float step = 1.f / static_cast<float>(count);
    co_await engine::NextFrame();
    std::vector<GirlMediaElementView*> made;
    for (int i = 0; i < count; ++i) {
      // Looked up on each pass because the container may be destroyed between frames. The break
      // still reaches finish with the tiles made so far, so a caller waiting for the answer is not
      // left hanging.
      engine::GameObject* parent = self->viewsContainer.Get();
      if (!parent) break;
      engine::GameObject& tile = engine::Instantiate(self->girlMediaElementPrefab, parent);
      // Numbered in the gallery's order, as the player and the tests name them.
      tile.SetName(self->girlMediaElementPrefab.name + std::to_string(parent->childCount()));
      auto& view = tile.AddComponent<GirlMediaElementView>();
      view.MediaButton = FirstTagged<engine::Button>(tile, kElementTag);
      view.PreviewImage = FirstTagged<engine::Image>(tile, kImageTag);
      view.parentGameObject = &tile;
      made.push_back(&view);
      self->progress += step;
      if (onProgress) onProgress(self->progress);
      co_await engine::NextFrame();
    }
    if (finish) finish(std::move(made));
  }(this, viewsCount, std::move(onProgressChanged), std::move(onFinish)));
}

// ---- controller ----

void GirlMediaGroupController::Inject(const engine::Resolver& r) {
  // The gallery cannot work without these three, and they are used without null checks. The
  // optional ones below may be null and then drop their own step: without imageExtractor, for
  // example, the tiles are bound to their clicks but get no pictures.
  r.Required(mediaDataService, girlMediaContentExpander, girlScreenInfo);
  r.Optional(popup, currenciesContainer, playfabManager, shopRootModel, bundlePackagesLoader,
             assetBundleManager, loadingBarController, loadingTextProgress, imageShowService,
             videoShowService, circleWaitController, videoClipsExtractor, videoClipNames, imageExtractor,
             facebookEventLogger, appsFlyerEventLogger, analyticsLogger);
  playSound = r.TryResolve<CustomSignal>("PlaySound");
  currenciesBalanceNeedsUpdate = r.TryResolve<CustomSignal>(Ids::CurrenciesBalanceNeedsUpdate);
}

// Puts an "l" before the first dot and keeps only the part between the first and second dots. For
// "a.b.c" the dots are at 1 and 3, so the middle part is "b" and the result is "al.b"; the rest is
// dropped.
std::optional<std::string> GirlMediaGroupController::LockedPreviewName(const std::string& previewName) {
  const auto first = previewName.find('.');
  if (first == std::string::npos) return std::nullopt;
  const auto second = previewName.find('.', first + 1);
  const std::string between =
      previewName.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  return previewName.substr(0, first) + "l." + between;
}

// Makes only the tiles that are lacking, then fills them all. Tiles are never removed, so going
// from an episode with 5 pieces to one with 3 makes none, and the two spare ones are hidden when
// the previews arrive.
void GirlMediaGroupController::ActivateMediaGroup(int episodeNumber,
                                                  std::function<void()> OnLoadingComplete) {
  progress = 0;
  // Every call takes a new number. The routine and the previews answer compare their copy with
  // activation_ and stop when a later call has raised it.
  const int activation = ++activation_;
  // This call also records the episode as the last one asked, which FillMediaItemViews relies on
  // to know what to fetch.
  std::vector<MediaItemInfo>* pieces = mediaDataService->GetMediaData(episodeNumber);
  const int count = pieces ? static_cast<int>(pieces->size()) : 0;
  StartRoutine([](GirlMediaGroupController* self, int activation, int count,
                  std::function<void()> done) -> engine::Routine {
    co_await engine::NextFrame();
    if (activation != self->activation_) co_return;
    const int missing = count - static_cast<int>(self->girlMediaElementViews.size());
    // A missing record gives a count of 0 and comes through here too. The previews are still
    // requested, and their answer checks the count again.
    if (missing <= 0) {
      self->FillMediaItemViews(std::move(done));
      co_return;
    }
    bool delivered = false;
    co_await engine::NextFrame();
    self->girlMediaContentExpander->ExpandViews(
        missing, Bind(self, [](GirlMediaGroupController* s, float p) { s->progress = p / 2; }),
        Bind(self, [&delivered](GirlMediaGroupController* s, std::vector<GirlMediaElementView*> made) {
          // The tiles join the list before the activation is checked below, so those made for an
          // outdated call are kept for reuse and not left untracked in the row.
          s->girlMediaElementViews.insert(s->girlMediaElementViews.end(), made.begin(), made.end());
          delivered = true;
        }));
    while (!delivered) co_await engine::NextFrame();
    if (activation != self->activation_) co_return;
    self->FillMediaItemViews(std::move(done));
  }(this, activation, count, std::move(OnLoadingComplete)));
}

// Asks for the package with the episode's previews and binds the tiles once it is there. It
// expects the tiles to exist already and the episode to be the last one asked for.
void GirlMediaGroupController::FillMediaItemViews(std::function<void()> OnLoadingComplete) {
  const int episode = mediaDataService->LastEpisodeNumberAsked();
  const int activation = activation_;
  // The tiles of another episode go until this one's previews are in: a press on one would act
  // on this episode's piece under that episode's picture. A request the player's cancel drops
  // answers never, and they stay hidden until the gallery is filled again.
  if (episode != shownEpisode_)
    for (auto* tile : girlMediaElementViews)
      if (auto* o = tile->parentGameObject.Get()) o->SetActive(false);
  PackageDownloadRequest request;
  request.caller = "GirlMediaGroupController::FillMediaItemViews";
  request.packageName = BundlesPackageNameBuidler::GetMediaPreviewPackageName(episode);
  request.episodeNumber = episode;
  request.withLoadingBar = false;
  request.OnReceived = Bind(this, [episode, activation](GirlMediaGroupController* self) {
    // Without this check a slow answer for the previous episode would bind the tiles to that
    // episode's pieces after the player has moved on.
    if (activation != self->activation_) return;
    kLog.Message("FillMediaItemViews::GetEpisodeAssetBundle is SUCCESS!");
    std::vector<MediaItemInfo>* pieces = self->mediaDataService->GetMediaData(episode);
    const std::size_t count = pieces ? pieces->size() : 0;
    // A girl screen restored at the scene's start may ask before the episodes record has come:
    // the pieces it has brought since get their tiles now.
    if (count > self->girlMediaElementViews.size()) return self->ActivateMediaGroup(episode, nullptr);
    self->shownEpisode_ = episode;
    for (std::size_t i = 0; i < self->girlMediaElementViews.size(); ++i) {
      auto* tile = self->girlMediaElementViews[i];
      // Tiles beyond the episode's pieces are hidden, not destroyed: with 5 tiles and 3 pieces,
      // indexes 3 and 4 go inactive.
      if (auto* o = tile->parentGameObject.Get()) o->SetActive(i < count);
      if (i < count) self->UpdateElementView(static_cast<int>(i));
    }
    self->progress = 1;
  });
  // The previews cannot be had: the tiles stay hidden (reloading the menu, as the game once did,
  // would repeat for as long as the content server cannot be reached).
  request.OnFailed = Bind(this, [](GirlMediaGroupController* self, const std::string& errorKey) {
    kLog.Error("FillMediaItemViews failed, due GetEpisodeAssetBundle error " + errorKey);
    // With no episode marked as shown, the next fill hides the tiles first, even for this same
    // episode, until its previews have come.
    self->shownEpisode_ = 0;
    for (auto* tile : self->girlMediaElementViews)
      if (auto* o = tile->parentGameObject.Get()) o->SetActive(false);
    // The load step counts as finished even on failure, so anything that waits for full progress
    // can go on.
    self->progress = 1;
  });
  DownloadPackage({bundlePackagesLoader, assetBundleManager, loadingBarController, loadingTextProgress},
                  std::move(request));
  // Runs without waiting for OnReceived, so the tiles may still be hidden when the caller
  // continues.
  if (OnLoadingComplete) OnLoadingComplete();
}

// Binds one tile to the piece with the same index and starts loading its preview. It is called for
// each visible tile after a fill, and again for one tile after its purchase.
void GirlMediaGroupController::UpdateElementView(int index) {
  std::vector<MediaItemInfo>* pieces =
      mediaDataService->GetMediaData(mediaDataService->LastEpisodeNumberAsked());
  if (!pieces || index < 0 || static_cast<std::size_t>(index) >= pieces->size()) return;
  auto* tile = girlMediaElementViews[static_cast<std::size_t>(index)];
  if (auto* button = tile->MediaButton.Get()) {
    // Tiles are reused across episodes and refreshed after a purchase. Listeners left from before
    // would make a single press run ClickOnElement several times.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(
        Bind(this, [index](GirlMediaGroupController* self) { self->ClickOnElement(index); }));
  }
  const MediaItemInfo& piece = (*pieces)[static_cast<std::size_t>(index)];
  std::optional<std::string> key = piece.previewName;
  if (!piece.isOpened) key = LockedPreviewName(piece.previewName);
  // The locked name is already missing when there is no dot; the second test applies the same rule
  // to an opened piece, whose name is used unchanged.
  if (!key || piece.previewName.find('.') == std::string::npos) {
    kLog.Error("UpdateElementView failed, cuz 'previewImageName' {0} does not have EXTENSION!",
               piece.previewName);
    return;
  }
  if (!imageExtractor) return;
  // The callback holds this reference instead of the tile and resolves it when the sprite arrives,
  // so an image that is gone by then is skipped.
  engine::Ref<engine::Image> image = tile->PreviewImage;
  imageExtractor->ExtractImage(*key, [image](std::shared_ptr<engine::Sprite> sprite) {
    if (auto* i = image.Get(); i && sprite) {
      i->SetSprite(std::move(sprite));
      // The template leaves the picture at 0.2 opacity as a placeholder; full white shows the
      // sprite in its own colours.
      i->SetColor(engine::Color::white());
    }
  });
}

// Reads the piece at the time of the press, not of the binding, so a piece bought a moment ago
// opens even before its tile is redrawn. A closed episode blocks both opening and buying.
void GirlMediaGroupController::ClickOnElement(int index) {
  if (!girlScreenInfo->GetSelectedEpisodeOpenedStatus()) {
    ShowInfoPopupWithKey(popup, EPISODE_NOT_OPENED_TO_VIEW_MEDIA_MESSAGE_KEY);
    return;
  }
  if (playSound) playSound->Invoke(SignalArgs{std::string("DefaultClickSound")});
  const int episode = mediaDataService->LastEpisodeNumberAsked();
  std::vector<MediaItemInfo>* pieces = mediaDataService->GetMediaData(episode);
  if (!pieces || index < 0 || static_cast<std::size_t>(index) >= pieces->size()) return;
  // A copy, because the download or purchase answers later, when a new record may have replaced
  // the list.
  const MediaItemInfo piece = (*pieces)[static_cast<std::size_t>(index)];
  if (piece.isOpened) return OpenPiece(piece, episode);
  BuyPiece(index);
}

// Downloads the piece's own package first and shows the piece from the answer. An unknown media
// type is turned away before anything is requested.
void GirlMediaGroupController::OpenPiece(const MediaItemInfo& piece, int episode) {
  if (piece.mediaType != MediaType::Image && piece.mediaType != MediaType::Video) {
    kPlayfabLog.Error("No media type recieved from playfab");
    return;
  }
  // The piece's id comes from the backend: it names a package only when it is plain and listed.
  if (!IsSafePackageNamePart(piece.itemId)) {
    kLog.Error("GetFullViewAssetBundle failed, cuz the media id '{0}' is no package name!", piece.itemId);
    ShowInfoPopupWithKey(popup, kUnknownPackageErrorKey);
    return;
  }
  PackageDownloadRequest request;
  request.caller = "GirlMediaGroupController::GetFullViewAssetBundle";
  request.packageName = BundlesPackageNameBuidler::GetMediaFullPackageName(episode, piece.itemId);
  request.episodeNumber = episode;
  request.OnReceived = Bind(this, [piece, episode](GirlMediaGroupController* self) {
    if (piece.mediaType == MediaType::Image) {
      if (self->imageShowService) self->imageShowService->ShowImage(piece.assetName);
      return;
    }
    if (!self->videoShowService || !self->videoClipsExtractor) return;
    UseEpisodeClipNames(self->videoClipNames, episode);
    ShowClipInViewer(*self->videoShowService, *self->videoClipsExtractor, piece.assetName, {});
  });
  // Uses only the file's logger and no member of the controller, so it needs no Bind to the
  // controller's lifetime.
  request.OnFailed = [](const std::string& errorKey) {
    kLog.Error("GetFullViewAssetBundle failed, due GetAssetBundle error " + errorKey);
  };
  DownloadPackage({bundlePackagesLoader, assetBundleManager, loadingBarController, loadingTextProgress},
                  std::move(request));
}

// Asks for confirmation, then sends the purchase to the backend. It relies on ClickOnElement, its
// only caller, having checked the index and the list just before.
void GirlMediaGroupController::BuyPiece(int index) {
  // These three carry the purchase itself, so without any one of them it does not start. The shop,
  // balance, sound and analytics services are checked where they are used.
  if (!popup || !playfabManager || !circleWaitController) return;
  const int episode = mediaDataService->LastEpisodeNumberAsked();
  const MediaItemInfo piece = (*mediaDataService->GetMediaData(episode))[static_cast<std::size_t>(index)];
  PopupBuyConfig buy;
  buy.ItemNameLocalizedKey = "media";
  buy.Price = std::to_string(piece.price);
  buy.CurrencyNameKey = "SC";
  // -1 stands for an unknown balance, as distinct from a real balance of 0.
  buy.CurrencyCurrentCount = currenciesContainer ? currenciesContainer->SoftCurrencyCount() : -1;
  buy.OnCancel = [] {};
  buy.OnSubmit = Bind(this, [piece, index, episode](GirlMediaGroupController* self) {
    self->circleWaitController->StartWaiting(kBuyStart);
    self->playfabManager->BuyItem(
        "GirlMediaGroupController", " -- ", static_cast<float>(piece.price), piece.itemId, "SC",
        Bind(self,
             [piece, index, episode](GirlMediaGroupController* s, const ItemPurchaseResult& result) {
               s->circleWaitController->StopWaiting(kBuyAnswer);
               // A shortage of coins arrives through the answer callback, not the error one. It
               // has to be sorted out first, since everything after this branch reports the coins
               // as spent.
               if (result.ErrorCode() == PlayfabCommunicationErrorCode::NotEnoughCurrencyToSpend) {
                 kLog.Warning("UpdateElementView::BuyItem not enough Soft Currency");
                 PopupNotEnoughCurrencyConfig shortage;
                 shortage.ItemNameKey = "SC";
                 shortage.OnSubmit = Bind(s, [](GirlMediaGroupController* t) {
                   if (t->shopRootModel)
                     t->shopRootModel->OpenShopWindow(ShopControllerType::CoinsBundlesTab);
                 });
                 shortage.OnCancel = [] {};
                 s->popup->ShowNotEnoughCurrencyPopup(shortage);
                 return;
               }
               if (s->facebookEventLogger)
                 s->facebookEventLogger->LogSpendCredits(static_cast<float>(piece.price), piece.itemId);
               if (s->appsFlyerEventLogger)
                 s->appsFlyerEventLogger->LogSpendCredits(static_cast<float>(piece.price), piece.itemId);
               if (s->analyticsLogger)
                 s->analyticsLogger->LogSoftSpent("media_content", piece.itemId, piece.price);
               if (s->currenciesBalanceNeedsUpdate) s->currenciesBalanceNeedsUpdate->Invoke();
               if (s->playSound) s->playSound->Invoke(SignalArgs{std::string("PurchasingSound")});
               // The list is looked up again because the record may have been replaced while the
               // backend was answering, and the index is checked against its current size.
               if (auto* pieces = s->mediaDataService->GetMediaData(episode);
                   pieces && static_cast<std::size_t>(index) < pieces->size())
                 (*pieces)[static_cast<std::size_t>(index)].isOpened = result.wasItemPurchased;
               PopupInfoConfig info;
               info.PopupLocalizedMessageArgs = LocalizedMessage(MediaPurchasedKey);
               // The redraw waits until the player confirms the message; it then swaps the locked
               // preview for the open one.
               info.OnSubmit = Bind(s, [index](GirlMediaGroupController* t) { t->UpdateElementView(index); });
               s->popup->ShowPopupInfo(info);
             }),
        Bind(self, [](GirlMediaGroupController* s, const PlayfabCommunicationError& error) {
          s->circleWaitController->StopWaiting(kBuyAnswer);
          kLog.Message(
              "Error with playfab : \n Error code{0} \n Error message {1} \n Detailed error message {2}",
              std::string(EnumName(error.ErrorCode())), error.ErrorMessageKey(),
              error.DetailedErrorMessage());
          const std::string key = CollectionPurchaseErrorKey(kLog, error, "UpdateElementView",
                                                             "CannotBuyMediaBecauseServerInternalError");
          ShowInfoPopupWithKey(s->popup, key);
        }));
  });
  popup->ShowPopupBuy(buy);
}

// ---- installer and strip ----

bool GirlMediaGroupInstaller::CheckDependencies() {
  // Missing returns true when a listed reference is not set, hence the negation.
  return !kLog.Missing("CheckDependencies", {{"ViewsContainer", ViewsContainer.Get()}});
}

void GirlMediaGroupInstaller::InstallBindings(engine::Container& c) {
  // NonLazy has the service made without waiting for a first user, since it is Initialize that
  // subscribes it to the episodes signal.
  c.Bind<MediaDataService>().AsSingle().NonLazy();
  auto expander = std::make_unique<GirlMediaContentExpanderService>();
  // The expander needs scene objects that the container does not know, so it is made by hand,
  // given the row and the template, and then bound as a ready instance.
  expander->Setup(ViewsContainer.Get(), ElementPrefab);
  c.Bind<GirlMediaContentExpanderService>().FromInstance(std::move(expander));
  // One instance serves both types, so the girl screen, working through the interface, and users
  // of the concrete class share the same tiles and activation counter.
  c.Bind<GirlMediaGroupController, IGirlMediaGroupActivator>()
      .To<GirlMediaGroupController>()
      .AsSingle()
      .NonLazy();
  // The gallery's photos come from their downloaded packages.
  c.Bind<IImagesExtractor>().To<AddressableImagesExtractor>().AsSingle().WhenInjectedInto<ImageShowService>();
}

// Builds the strip and hands the installer the row and the tile template; no tile is made here.
// The children are placed in the strip's own 1560 x 116 space: the title takes 0 to 260 and the
// row 270 to 1560. Seven tiles fit the row, as 7 x 170 plus 6 gaps of 16 is 1286 of 1290.
GirlMediaGroupObjects BuildGirlMediaGroup(engine::GameObject& girlScreen, engine::GameObject& installers) {
  const menu_layout::Palette palette;
  GirlMediaGroupObjects out;
  auto& strip =
      ui::Rect(girlScreen, {.name = "MediaGroup", .anchors = ui::Area({300, 22, 1560, 116}, {1920, 1080})});
  out.group = &strip.gameObject().AddComponent<engine::CanvasGroup>();
  const engine::Vector2 stripSize{1560, 116};
  out.title = &ui::Label<LocalizedText>(
      ui::Rect(strip, {.name = "MediaTitle", .anchors = ui::Area({0, 0, 260, 116}, stripSize)}),
      {.text = "mediaTitle|Bold",
       .fontSize = 30,
       .color = palette.card,
       .alignment = engine::TextAnchor::MiddleLeft});
  auto& row = ui::Rect(strip, {.name = "MediaElements", .anchors = ui::Area({270, 0, 1290, 116}, stripSize)});
  auto& layout = row.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  layout.SetSpacing(16);
  layout.SetChildAlignment(engine::TextAnchor::MiddleLeft);
  // The layout only positions the tiles; each keeps the 170 x 110 size set by the template.
  layout.SetChildControlWidth(false);
  layout.SetChildControlHeight(false);
  layout.SetChildForceExpandWidth(false);
  layout.SetChildForceExpandHeight(false);
  auto& installer = installers.AddComponent<GirlMediaGroupInstaller>();
  installer.ViewsContainer = &row.gameObject();
  // The template is a function that fills a new object each time a tile is instantiated. It runs
  // long after this builder has returned, so the palette is captured by value.
  installer.ElementPrefab = {
      "MediaElement", [palette](engine::GameObject& tile) {
        auto& rt = tile.AddComponent<engine::RectTransform>();
        rt.SetSizeDelta({170, 110});
        tile.SetTag(kElementTag);
        AddPanel(rt, palette.button);
        tile.AddComponent<engine::Button>();
        // The 6-unit inset on each side leaves a 158 x 98 picture with the panel showing as a
        // frame around it.
        auto& picture = ui::Rect(
            rt,
            {.name = "MediaPreview", .anchors = ui::kStretch, .offsetMin = {6, 6}, .offsetMax = {-6, -6}});
        picture.gameObject().SetTag(kImageTag);
        // The picture does not catch presses, so they reach the button on the tile beneath it.
        ui::Image(picture, {.color = {1, 1, 1, 0.2f}, .preserveAspect = true, .raycastTarget = false});
      }};
  return out;
}

}  // namespace tickle
