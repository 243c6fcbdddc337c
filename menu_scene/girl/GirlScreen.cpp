/*
 * Carries one selected episode from a signal to a working screen. The model copies the selection,
 * adds its picture and price, has the updater load the episode's data, checks the files, redraws
 * the panel and then runs a one-shot completion. The controller sets that completion when it
 * engages, and it has to be in place before the load ends, because it is what wires the buttons
 * and starts the entrance. Clicks travel back from the view through callbacks that exist only
 * while the controller is engaged. Purchases, downloads and deletions change the model's stored
 * configuration and redraw the panel from it.
 */
#include "menu_scene/girl/GirlScreen.h"

#include <cmath>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "hub/progress/EpisodeProgressInfo.h"
#include "menu_scene/MenuSceneDefinitions.h"
#include "menu_scene/MenuSceneEpisodeFormatter.h"
#include "menu_scene/ScreenGroups.h"
#include "menu_scene/collection/GirlCollection.h"
#include "menu_scene/files/EpisodeFilesPreloadService.h"
#include "menu_scene/settings/GameSettings.h"
#include "online/analytics/AnalyticsEventLogger.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "online/backend/PlayfabManager.h"
#include "scene_switch/SceneLoading.h"
#include "shop/episodes/EpisodesPriceService.h"
#include "shop/episodes/EpisodesPurchaseService.h"
#include "ui/localization/LocalizedText.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"GirlScreenModel"};
constexpr Log kInstallerLog{"MenuSceneInstaller"};
// StartWaiting and StopWaiting both receive this same name, so the updater ends the wait that it
// began.
constexpr const char* kUpdaterCaller = "GirlScreenDataUpdater";
using Defs = MenuSceneDefinitions;

void Alpha(engine::CanvasGroup* group, float alpha) {
  if (group) group->SetAlpha(alpha);
}
// Puts the number in place of the first "{0}": "episode{0}Description" with 3 gives
// "episode3Description". The pattern must contain the placeholder, since replace throws when find
// reports no position.
std::string Numbered(const char* pattern, int n) {
  std::string s(pattern);
  s.replace(s.find("{0}"), 3, std::to_string(n));
  return s;
}
}  // namespace

// ---- avatars ----

bool GirlAvatarServiceInstaller::CheckDependencies() {
  if (!girlAvatarSprites.empty()) return true;
  CustomLogger::LogError("GirlAvatarServiceInstaller",
                         "CheckDependencies 'girlAvatarSprites' is null or empty!");
  return false;
}

void GirlAvatarServiceInstaller::InstallBindings(engine::Container& c) {
  c.Bind<GirlAvatarService>()
      .FromMethod([sprites = girlAvatarSprites](const engine::Resolver&) {
        // The factory holds its own copy of the table, so the service does not depend on the
        // installer staying alive. The service hands out pointers into its vector, and the model
        // keeps one in its configuration, so the service has to outlive that use.
        return std::make_unique<GirlAvatarService>(sprites);
      })
      .AsSingle();
}

// ---- panel ----

void GirlInfoView::UpdateInfoView(const GirlScreenConfig& config) {
  // This one flag picks the layout: open shows Play and the progress, closed shows Buy, the
  // currency icon, the "or" text and the stars.
  const bool open = config.IsEpisodeOpened;
  ShowGroup(w.playEpisodeButtonCanvasGroup.Get(), open);
  ShowGroup(w.buyEpisodeButtonCanvasGroup.Get(), !open);
  if (auto* icon = w.currencyIcon.Get()) {
    // Only the alpha changes; the colour set on the icon is read first and written back.
    auto c = icon->color();
    c.a = open ? 0.f : 1.f;
    icon->SetColor(c);
  }
  Alpha(w.progressLineGroup.Get(), open ? 1.f : 0.f);
  Alpha(w.progressGroup.Get(), open ? 1.f : 0.f);
  Alpha(w.starsCanvasGroup.Get(), open ? 0.f : 1.f);
  if (auto* t = w.orText.Get()) t->SetEnabled(!open);
  // The presence of the key counts, not its value.
  const bool tutorialDone = engine::PlayerPrefs::HasKey("TickleTutorial");
  // At most one of the two file buttons shows: an open episode after the tutorial gets download
  // while files are missing and the other once all are there. A closed episode, or a player before
  // the tutorial, sees neither.
  ShowGroup(w.downloadAllFilesCanvasGroup.Get(), open && tutorialDone && !config.IsAllEpisodeFilesDownloaded);
  ShowGroup(w.uploadAllFilesCanvasGroup.Get(), open && tutorialDone && config.IsAllEpisodeFilesDownloaded);

  if (auto* avatar = w.girlAvatarImage.Get()) {
    // Without an entry for the episode the image is switched off, otherwise the previous
    // selection's picture would stay on the panel.
    avatar->SetEnabled(config.GirlAvatarSprite != nullptr);
    if (config.GirlAvatarSprite) {
      avatar->SetSprite(config.GirlAvatarSprite->GirlSprite);
      avatar->SetColor(config.GirlAvatarSprite->Tint);
    }
  }
  // The name and number follow the selected tile's texts (a language switch re-renders them);
  // the previous selection's tile lets them go.
  const std::pair<engine::Text*, LocalizedText*> follow[] = {
      {w.selectedGirlNameText.Get(), config.GirlNameLocalizedText},
      {w.selectedEpisodeNumber.Get(), config.EpisodeNumberLocalizedText}};
  for (std::size_t i = 0; i < 2; ++i) {
    auto [text, source] = follow[i];
    if (!text) continue;
    // Removal comes before adding because a redraw of the same selection finds the same tile in
    // both roles. In the opposite order the text would be subscribed and then dropped again.
    if (auto* previous = followed_[i].Get()) previous->RemoveSubscriber(text);
    followed_[i] = source;
    if (source) source->AddSubscriber(text);
    // Sets the text now rather than waiting for the source's next change; with no source it is
    // cleared, so no earlier name or number remains.
    text->SetText(source ? source->text() : std::string());
  }
  if (auto* t = w.episodePriceText.Get()) t->SetText(std::to_string(config.EpisodeGemsPrice));
  if (auto* t = w.selectedEpisodeProgress.Get())
    t->SetText(MenuSceneEpisodeFormatter::GetFormattedEpisodeInfoText(config.CurrentEpisodeProgress,
                                                                      config.MaximumEpisodeProgress));
  if (auto* t = w.starsPriceText.Get())
    t->SetText(MenuSceneEpisodeFormatter::GetFormattedFeathersCountText(config.feathersCount,
                                                                        config.feathersMaxCount));
  // The cast keeps the division from being an integer one: 3 of 12 fills 0.25, not 0. A maximum of
  // 0 gives an empty bar instead of a division by zero.
  if (auto* bar = w.episodeProgress.Get())
    bar->SetFillAmount(config.MaximumEpisodeProgress > 0
                           ? static_cast<float>(config.CurrentEpisodeProgress) / config.MaximumEpisodeProgress
                           : 0.f);
  // For episode 2 the argument becomes "episode2DescriptionTitle|Bold".
  if (auto* t = w.episodeDescriptionTitleText.Get())
    t->UpdateText(Numbered(EpisodeDescriptionTitleKeyTemplate, config.EpisodeNumber) + "|Bold");
  if (auto* t = w.episodeDescriptionText.Get())
    t->UpdateText(Numbered(EpisodeDescriptionKeyTemplate, config.EpisodeNumber) + "|Regular");
}

// ---- data load ----

void GirlScreenDataUpdater::Inject(const engine::Resolver& r) {
  r.Required(circleWaitController, girlAreasConfigLoader, itemsConfigLoader, levelsInfoLoader);
  r.Optional(girlMediaGroupController);
}

// The steps are written in reverse, last one first, because each callback captures the one that
// follows it. They run as gallery, areas, items, levels. The episode number is captured by value,
// so every step works on the number this call was given.
void GirlScreenDataUpdater::UpdateGirlScreenData(int n, std::function<void()> done) {
  circleWaitController->StartWaiting(kUpdaterCaller);
  auto levels = Bind(this, [n, done](GirlScreenDataUpdater* self) {
    self->levelsInfoLoader->UpdateEpisodeData(n, Bind(self, [done](GirlScreenDataUpdater* s) {
                                                // The wait ends before the caller's completion runs,
                                                // so whatever that shows is not started behind the
                                                // circle.
                                                s->circleWaitController->StopWaiting(kUpdaterCaller);
                                                if (done) done();
                                              }));
  });
  auto items = Bind(this, [n, levels](GirlScreenDataUpdater* self) {
    // The number must be set before the load, which takes only a completion and no episode.
    self->itemsConfigLoader->SetItemsConfigByEpisodeNumber(n);
    self->itemsConfigLoader->LoadItemsConfig(levels);
  });
  auto areas = Bind(this, [n, items](GirlScreenDataUpdater* self) {
    self->girlAreasConfigLoader->SetGirlAreasConfigByEpisodeNumber(n);
    self->girlAreasConfigLoader->LoadGirlAreasConfig(items);
  });
  // A scene without a gallery enters the chain at the areas step, directly and with the same
  // callbacks.
  if (girlMediaGroupController)
    girlMediaGroupController->ActivateMediaGroup(n, areas);
  else
    areas();
}

// ---- model ----

void GirlScreenModel::Inject(const engine::Resolver& r) {
  r.Required(dataUpdater, filesService, priceService, purchaseService, girlAreasConfig);
  r.Optional(popupManager, avatarService, analyticsEventLogger, appsFlyerEventLogger, episodeProgressInfo);
  updateGirlInfoView = r.Resolve<CustomSignal>(Defs::CustomSignalIDs::UpdateGirlInfoView);
  episodesInfoNeedsUpdate =
      r.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::EpisodesInfoNeedsUpdate);
  // The balance and collection signals are optional, unlike the two above; their users test for
  // null and skip the step when the scene does not bind them.
  currenciesBalanceNeedsUpdate =
      r.TryResolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::CurrenciesBalanceNeedsUpdate);
  girlCollectionVisibleChanged =
      r.TryResolve<CustomSignal>(Defs::CustomSignalIDs::GirlCollectionVisibleChanged);
}

void GirlScreenModel::Initialize() {
  if (updateGirlInfoView)
    subscription_ =
        updateGirlInfoView->Subscribe(CustomDelegate::Of(this, &GirlScreenModel::SelectionHandler));
  if (girlCollectionVisibleChanged)
    collectionSubscription_ = girlCollectionVisibleChanged->Subscribe(
        CustomDelegate::Of(this, &GirlScreenModel::CollectionVisibleChanged));
}

void GirlScreenModel::CollectionVisibleChanged(const SignalArgs& args) {
  const bool* visible = args.Get<bool>(0);
  // The signal's arguments are untyped, so a first argument that is not a bool comes back as null;
  // it is logged and no callback runs.
  if (!visible) {
    kInstallerLog.Error("Initialize 'args[0]' cannot convert to bool!");
    return;
  }
  if (OnGirlCollectionVisibleStateChanged) OnGirlCollectionVisibleStateChanged(*visible);
  // On closing, the stored flag is read again, so the new-videos marker follows what happened
  // while the window was open.
  if (!*visible) ChangeNewCollectionVideosInfoVisible();
}

// Tests only whether the key exists; for episode 3 it ends in "ForEpisode3". The answer is pushed,
// not stored, so it is lost when no callback is set. That is why the controller calls this again
// each time it engages.
void GirlScreenModel::ChangeNewCollectionVideosInfoVisible() {
  const bool available = engine::PlayerPrefs::HasKey("NewTickleVideoInCollectionAvailableForEpisode" +
                                                     std::to_string(config.EpisodeNumber));
  if (ChangeNewGirlCollectionVideosAvailable) ChangeNewGirlCollectionVideosAvailable(available);
}

void GirlScreenModel::CollectionInfoButtonHandler() {
  if (popupManager) popupManager->ShowPopupInfo({LocalizedMessage("collectionInfo")});
}

void GirlScreenModel::SelectionHandler(const SignalArgs& args) {
  const auto* selected = args.Get<GirlScreenConfig>(0);
  if (!selected) {
    kInstallerLog.Error("Initialize 'args[0]' cannot convert to GirlScreenConfig!");
    return;
  }
  UpdateGirlInfoView(*selected);
}

// The caller's picture and price are overwritten here from the avatar and price services. The
// panel is not redrawn until the load and the files check have both finished, so it does not
// change at the moment of selection.
void GirlScreenModel::UpdateGirlInfoView(const GirlScreenConfig& selected) {
  config = selected;
  config.GirlAvatarSprite = avatarService ? avatarService->GetGirlImageSprite(config.EpisodeNumber) : nullptr;
  const auto& prices = priceService->GetEpisodesPrices();
  auto price = prices.find(config.EpisodeNumber);
  // An episode missing from the price table gets 0.
  config.EpisodeGemsPrice = price == prices.end() ? 0 : price->second;
  const int n = config.EpisodeNumber;
  // The files check has to wait for the load, since it reads the areas configuration that the load
  // replaces.
  dataUpdater->UpdateGirlScreenData(n, Bind(this, [n](GirlScreenModel* self) {
                                      self->filesService->IsAllEpisodeFilesDownloaded(
                                          n, *self->girlAreasConfig,
                                          Bind(self, [](GirlScreenModel* s, bool all) {
                                            s->config.IsAllEpisodeFilesDownloaded = all;
                                            // The panel is redrawn before the completion runs, so
                                            // the entrance starts with this episode's contents
                                            // already in place.
                                            s->Redraw();
                                            // Moved out and cleared before the call, so it runs
                                            // once and may itself set a new one. The explicit null
                                            // is needed because a moved-from function has an
                                            // unspecified state. With nothing set, as in the
                                            // reload after a purchase, the load ends with the
                                            // redraw alone.
                                            if (auto done = std::move(s->OnGirlScreenDataUpdated)) {
                                              s->OnGirlScreenDataUpdated = nullptr;
                                              done();
                                            }
                                          }));
                                    }));
}

void GirlScreenModel::Redraw() {
  if (OnUpdateGirlInfoView) OnUpdateGirlInfoView(config);
}

// HideGirlScreen must not be empty, as it is called without a test. The popup callbacks keep
// copies of it because they run after this method has returned.
void GirlScreenModel::PlaySelectedEpisode(std::function<void()> HideGirlScreen) {
  const int n = config.EpisodeNumber;
  const std::string downloadInfo = EpisodeFilesPreloadService::DownloadInfoKey(n);
  // All three conditions are needed for the offer: tutorial done, no offer stored for this
  // episode, and a popup manager to show it. If one fails, the episode starts directly.
  if (engine::PlayerPrefs::HasKey("TickleTutorial") && !engine::PlayerPrefs::HasKey(downloadInfo) &&
      popupManager) {
    // Stored first, so the next Play starts at once whatever the player answers.
    engine::PlayerPrefs::SetInt(downloadInfo, 1);
    PopupInfoConfig info;
    info.PopupLocalizedMessageArgs = LocalizedMessage("dynemicContentInfo");
    // Closing the information popup opens the real question. Submitting it downloads the files and
    // leaves the player on this screen; cancelling hides the screen and starts the episode.
    info.OnSubmit = Bind(this, [HideGirlScreen](GirlScreenModel* self) {
      PopupDialogConfig dialog;
      dialog.LocalizedMessageArgs = LocalizedMessage("downloadEpisodeDialog");
      dialog.OnSubmit = Bind(self, [](GirlScreenModel* s) { s->DownloadAllEpisodeHandler(); });
      dialog.OnCancel = Bind(self, [HideGirlScreen](GirlScreenModel* s) {
        HideGirlScreen();
        s->StartEpisode();
      });
      self->popupManager->ShowPopupDialog(dialog);
    });
    popupManager->ShowPopupInfo(info);
    return;
  }
  // The screen is told to hide before the scene load is requested, the same order as in the
  // dialog's cancel path.
  HideGirlScreen();
  StartEpisode();
}

void GirlScreenModel::StartEpisode() {
  const int n = config.EpisodeNumber;
  if (analyticsEventLogger) analyticsEventLogger->EpisodeSelected(n);
  if (loadGirlScene) loadGirlScene(n);
  // Progress is a float, so it is compared with a tolerance: 99.5 does not count as complete,
  // while a rounding error around 100 does. The key then stored for episode 3 is
  // "DontShowEpisode3StoryVideoTemplate".
  if (episodeProgressInfo && std::abs(episodeProgressInfo->EpisodeProgress() - 100.f) < 1e-4f)
    engine::PlayerPrefs::SetInt("DontShowEpisode" + std::to_string(n) + "StoryVideoTemplate", 1);
  const std::string firstOpen = "Episode_" + std::to_string(n) + "_FirstOpen";
  // Runs once per episode and not at all for episode 1. The stored value is 0, so later checks
  // must test for the key and not read its value.
  if (n != 1 && !engine::PlayerPrefs::HasKey(firstOpen)) {
    engine::PlayerPrefs::SetInt(firstOpen, 0);
    const std::string purchased = EpisodesPurchaseService::PurchasedKey(n);
    const bool bought = engine::PlayerPrefs::HasKey(purchased);
    // The purchase mark is used up here: its presence is passed to the event as `bought`, then the
    // key is removed.
    if (bought) engine::PlayerPrefs::DeleteKey(purchased);
    if (appsFlyerEventLogger) appsFlyerEventLogger->LogEpisodeAchived(n, bought);
  }
}

void GirlScreenModel::PurchaseEpisodeHandler() {
  const int n = config.EpisodeNumber;
  purchaseService->BuyEpisodeWithHardCurrency(
      n,
      Bind(this,
           [n](GirlScreenModel* self, const ItemPurchaseResult&) {
             kModelLog.Message("Episode " + std::to_string(n) + " purchased was successfully!");
             // The episode list and the balance are told first, then the panel switches to its
             // open layout without waiting for the reload.
             if (self->episodesInfoNeedsUpdate) self->episodesInfoNeedsUpdate->Invoke(SignalArgs{n});
             if (self->currenciesBalanceNeedsUpdate) self->currenciesBalanceNeedsUpdate->Invoke();
             self->config.IsEpisodeOpened = true;
             self->Redraw();
             // The episode's items, stars and files were read while it was closed: the starter
             // items of its areas are owned now.
             const GirlScreenConfig opened = self->config;
             // Passes a copy because the callee assigns its argument to the same member. No
             // completion is set at this point, so the reload refreshes the panel without playing
             // the entrance again.
             self->UpdateGirlInfoView(opened);
           }),
      [n](const PlayfabCommunicationError& error) {
        // A failed purchase is only logged here; the configuration stays closed and the panel
        // keeps offering Buy.
        kModelLog.Warning("Episode " + std::to_string(n) +
                          " purchased was unsuccessfully, cuz:" + error.ErrorMessageKey());
      });
}

void GirlScreenModel::DownloadAllEpisodeHandler() {
  filesService->DownloadAllEpisodeFiles(
      config.EpisodeNumber, *girlAreasConfig, Bind(this, [](GirlScreenModel* self) {
        // The flag is set from the completion itself, without another files check, and the redraw
        // swaps the download button for the other one.
        self->config.IsAllEpisodeFilesDownloaded = true;
        self->Redraw();
        if (self->popupManager)
          self->popupManager->ShowPopupInfo({LocalizedMessage("episodeSuccessfullyDownloadedInfo")});
      }));
}

// Nothing reaches the files service until the player submits the dialog, so without a popup
// manager the button has no effect.
void GirlScreenModel::UploadAllEpisodeHandler() {
  if (!popupManager) return;
  PopupDialogConfig dialog;
  dialog.LocalizedMessageArgs = LocalizedMessage("uploadEpisodeDialog");
  dialog.OnSubmit = Bind(this, [](GirlScreenModel* self) {
    self->filesService->UploadAllEpisodeFiles(
        self->config.EpisodeNumber, *self->girlAreasConfig, Bind(self, [](GirlScreenModel* s) {
          if (s->popupManager)
            s->popupManager->ShowPopupInfo({LocalizedMessage("episodeSuccessfullyDeletedInfo")});
          // Clearing the flag before the redraw brings the download button back.
          s->config.IsAllEpisodeFilesDownloaded = false;
          s->Redraw();
        }));
  });
  popupManager->ShowPopupDialog(dialog);
}

// ---- view ----

void GirlScreenView::Inject(const engine::Resolver& r) {
  r.Optional(analyticsLogger, collectionView);
  playSound = r.TryResolve<CustomSignal>("PlaySound");
  canvasGroup = r.Resolve<engine::CanvasGroup>(Defs::GirlScreen::GirlScreenCanvasGroup);
  showSequence = r.TryResolve<AnimationTweenSequence>(Defs::Animations::ShowGirlScreenAnimationTweener);
  hideSequence = r.TryResolve<AnimationTweenSequence>(Defs::Animations::HideGirlScreenAnimationTweener);
  showDescriptionSequence =
      r.TryResolve<AnimationTweenSequence>(Defs::Animations::ShowEpisodeDescriptionAnimationTweener);
  hideDescriptionSequence =
      r.TryResolve<AnimationTweenSequence>(Defs::Animations::HideEpisodeDescriptionAnimationTweener);
  backButtonCanvasGroup = r.TryResolve<engine::CanvasGroup>(Defs::GirlScreen::BackButtonCanvasGroup);
  mediaCanvasGroup = r.TryResolve<engine::CanvasGroup>(Defs::GirlScreen::MediaCanvasGroup);
  newVideosAvailableObject = r.TryResolve<engine::GameObject>(Defs::GirlScreen::NewVideosAvailableGameObject);
}

void GirlScreenView::GirlCollectionVisibleChangedHandler(bool visible) {
  // The flag is set and cleared by the controller's SubscribeHandlers, so a change of the
  // collection window leaves the screen alone while it is not engaged.
  if (!engaged_) return;
  if (visible) {
    // Opening disables the controls before the description's exit starts, so they cannot be
    // pressed during it.
    if (backButtonCanvasGroup) {
      backButtonCanvasGroup->SetAlpha(0);
      backButtonCanvasGroup->SetInteractable(false);
    }
    if (mediaCanvasGroup) mediaCanvasGroup->SetInteractable(false);
    PlayThen(hideDescriptionSequence, [] {});
    return;
  }
  // Closing is the reverse: the controls return only in the completion, after the description's
  // entrance. The groups are held as references and tested there, as the callback may run well
  // after this call.
  PlayThen(showDescriptionSequence, [back = engine::Ref<engine::CanvasGroup>(backButtonCanvasGroup),
                                     media = engine::Ref<engine::CanvasGroup>(mediaCanvasGroup)] {
    if (auto* b = back.Get()) {
      b->SetAlpha(1);
      b->SetInteractable(true);
    }
    if (auto* m = media.Get()) m->SetInteractable(true);
  });
}

void GirlScreenView::NewCollectionVideosAvailableVisibleChanged(bool available) {
  if (newVideosAvailableObject) newVideosAvailableObject->SetActive(available);
}

void GirlScreenView::ResetHideSequence() {
  if (hideSequence) hideSequence->ResetTweenModels();
}

void GirlScreenView::ShowScreen(std::function<void()> OnShown) {
  ShowAtOnce();
  // The group ignores touches while the entrance plays, although it is already visible for the
  // animation. The completion shows it again before calling OnShown, which must not be empty.
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(false);
  PlayThen(showSequence,
           [group = engine::Ref<engine::CanvasGroup>(canvasGroup), OnShown = std::move(OnShown)] {
             ShowGroup(group.Get(), true);
             OnShown();
           });
}

void GirlScreenView::ShowAtOnce() { ShowGroup(canvasGroup, true); }

// Touches stop at once, but the group is hidden only after the exit has played, or the animation
// would not be seen. OnHidden is called last and must not be empty.
void GirlScreenView::HideScreen(std::function<void()> OnHidden) {
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(false);
  PlayThen(hideSequence,
           [group = engine::Ref<engine::CanvasGroup>(canvasGroup), OnHidden = std::move(OnHidden)] {
             ShowGroup(group.Get(), false);
             OnHidden();
           });
}

// A null name plays the sound and logs nothing, which is how Buy, Back and the collection buttons
// use it.
void GirlScreenView::Click(const char* analyticsName) {
  if (playSound) playSound->Invoke(SignalArgs{"DefaultClickSound"});
  if (analyticsName && analyticsLogger) analyticsLogger->LogButton(analyticsName);
}

// While the controller is disengaged the callback is empty, so a press still sounds and is logged
// but starts nothing. The other callback buttons follow the same pattern.
void GirlScreenView::PlaySelectedEpisode() {
  Click("PlayEpisodeButton");
  if (OnPlayGameButtonClicked) OnPlayGameButtonClicked();
}
void GirlScreenView::BuySelectedEpisode() {
  Click(nullptr);
  if (OnBuyEpisodeButtonClicked) OnBuyEpisodeButtonClicked();
}
void GirlScreenView::BackToHomeScreen() {
  Click(nullptr);
  if (OnBackButtonClicked) OnBackButtonClicked();
}
void GirlScreenView::DownloadAllEpisodeFiles() {
  Click("DownloadEpisodeButton");
  if (OnDownloadAllEpisodeClicked) OnDownloadAllEpisodeClicked();
}
void GirlScreenView::UploadAllEpisodeFiles() {
  Click("UploadEpisodeButton");
  if (OnUploadAllEpisodeClicked) OnUploadAllEpisodeClicked();
}
void GirlScreenView::GirlCollectionInfoButtonClicked() {
  Click(nullptr);
  if (OnCollectionInfoButtonClicked) OnCollectionInfoButtonClicked();
}
void GirlScreenView::GirlCollectionButtonClicked() {
  Click(nullptr);
  // Goes straight to the collection view, so this button does not depend on the callbacks that
  // SubscribeHandlers sets.
  if (collectionView) collectionView->CollectionClicked();
}

// ---- controller ----

void GirlScreenController::Inject(const engine::Resolver& r) {
  r.Required(view, model, infoView, progressView);
  r.Optional(settings);
}

void GirlScreenController::Initialize() {
  if (!model || !infoView) return;
  GirlInfoView* panel = infoView;
  // Set once and not cleared on leaving, so redraws reach the panel even while the screen is
  // hidden. The load relies on this, since it redraws before the entrance.
  model->OnUpdateGirlInfoView = [panel](const GirlScreenConfig& c) { panel->UpdateInfoView(c); };
}

// Joins or separates view and model as a whole. Every callback set below has to be cleared in the
// first branch too, or it would still act after the screen is left.
void GirlScreenController::SubscribeHandlers(bool subscribe) {
  view->engaged_ = subscribe;
  if (!subscribe) {
    view->OnPlayGameButtonClicked = view->OnBuyEpisodeButtonClicked = view->OnBackButtonClicked =
        view->OnDownloadAllEpisodeClicked = view->OnUploadAllEpisodeClicked =
            view->OnCollectionInfoButtonClicked = nullptr;
    model->OnGirlCollectionVisibleStateChanged = nullptr;
    model->ChangeNewGirlCollectionVideosAvailable = nullptr;
    return;
  }
  // The pointers are copied to locals so that the callbacks capture the objects they use and not
  // this controller.
  MenuSceneRootController* root = rootController;
  GirlScreenModel* m = model;
  view->OnPlayGameButtonClicked = [m, root] {
    m->PlaySelectedEpisode([root] { root->ChangeController(MenuSceneRootController::ControllerType::None); });
  };
  view->OnBuyEpisodeButtonClicked = [m] { m->PurchaseEpisodeHandler(); };
  view->OnBackButtonClicked = [root] {
    root->ChangeController(MenuSceneRootController::ControllerType::HomeScreen);
  };
  view->OnDownloadAllEpisodeClicked = [m] { m->DownloadAllEpisodeHandler(); };
  view->OnUploadAllEpisodeClicked = [m] { m->UploadAllEpisodeHandler(); };
  view->OnCollectionInfoButtonClicked = [m] { m->CollectionInfoButtonHandler(); };
  GirlScreenView* v = view;
  model->OnGirlCollectionVisibleStateChanged = [v](bool visible) {
    v->GirlCollectionVisibleChangedHandler(visible);
  };
  model->ChangeNewGirlCollectionVideosAvailable = [v](bool available) {
    v->NewCollectionVideosAvailableVisibleChanged(available);
  };
  // Must stay last: it reports through the callback set just above, and earlier the marker's state
  // would go nowhere.
  model->ChangeNewCollectionVideosInfoVisible();
}

// Only stores what to do later; the load itself is started by the selection signal. The handlers
// are connected before the entrance begins, and OnEngagingEnd runs when it has ended.
MenuSceneSubController* GirlScreenController::EngageController(std::function<void()> OnEngagingEnd) {
  model->OnGirlScreenDataUpdated = [this, OnEngagingEnd = std::move(OnEngagingEnd)] {
    SubscribeHandlers(true);
    view->ShowScreen(OnEngagingEnd);
  };
  return this;
}

void GirlScreenController::DisengageController(std::function<void()> OnEngagingEnd) {
  // Its click sounds even when the panel is closed already.
  if (settings) settings->CloseSettingsPanel();
  // Disconnected before the exit animation, so a late press cannot start an episode or a purchase
  // on a screen that is leaving.
  SubscribeHandlers(false);
  view->HideScreen(std::move(OnEngagingEnd));
}

MenuSceneSubController* GirlScreenController::GirlScreenRecovery::GirlScreenRecoveryProcess(
    std::function<void()> OnGirlScreenRecoveryEnd) {
  GirlScreenController* c = parent;
  c->view->ResetHideSequence();
  // The entrance animation normally plays these fills, and the recovery skips it, so they are
  // restarted here; an unset bar is passed over.
  for (auto& fill : c->progressView->fills)
    if (fill) fill->GetTweener().Restart();
  // Replaces the engagement's completion: the buttons are connected once the data is in, and the
  // end is reported without an entrance.
  c->model->OnGirlScreenDataUpdated = [c, end = std::move(OnGirlScreenRecoveryEnd)] {
    c->SubscribeHandlers(true);
    end();
  };
  // The screen is visible before its data arrives, so until the completion above runs, its
  // callback buttons do nothing beyond their click.
  c->view->ShowAtOnce();
  return c;
}

}  // namespace tickle
