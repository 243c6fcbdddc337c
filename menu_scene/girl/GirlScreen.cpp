#include "menu_scene/girl/GirlScreen.h"

#include "content/scenes/SceneLoading.h"
#include "core/config/AssetDataManager.h"
#include "core/config/JsonFileLoader.h"
#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "girl_scene/levels/LevelsInfo.h"
#include "menu_scene/MenuSceneDefinitions.h"
#include "menu_scene/MenuSceneEpisodeFormatter.h"
#include "menu_scene/ScreenGroups.h"
#include "menu_scene/files/EpisodeFilesPreloadService.h"
#include "online/analytics/AnalyticsEventLogger.h"
#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "online/backend/PlayfabManager.h"
#include "shop/episodes/EpisodesPriceService.h"
#include "shop/episodes/EpisodesPurchaseService.h"
#include "ui/localization/LocalizedText.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"GirlScreenModel"};
constexpr Log kInstallerLog{"MenuSceneInstaller"};
constexpr const char* kUpdaterCaller = "GirlScreenDataUpdater";
using Defs = MenuSceneDefinitions;

void Alpha(engine::CanvasGroup* group, float alpha) {
  if (group) group->SetAlpha(alpha);
}
std::string Numbered(const char* pattern, int n) {
  std::string s(pattern);
  s.replace(s.find("{0}"), 3, std::to_string(n));
  return s;
}
}  // namespace

// ---- panel ----

void GirlInfoView::UpdateInfoView(const GirlScreenConfig& config) {
  const bool open = config.IsEpisodeOpened;
  ShowGroup(w.playEpisodeButtonCanvasGroup.Get(), open);
  ShowGroup(w.buyEpisodeButtonCanvasGroup.Get(), !open);
  if (auto* icon = w.currencyIcon.Get()) {
    auto c = icon->color();
    c.a = open ? 0.f : 1.f;
    icon->SetColor(c);
  }
  Alpha(w.progressLineGroup.Get(), open ? 1.f : 0.f);
  Alpha(w.progressGroup.Get(), open ? 1.f : 0.f);
  Alpha(w.starsCanvasGroup.Get(), open ? 0.f : 1.f);
  if (auto* t = w.orText.Get()) t->SetEnabled(!open);
  const bool tutorialDone = engine::PlayerPrefs::HasKey("TickleTutorial");
  ShowGroup(w.downloadAllFilesCanvasGroup.Get(), open && tutorialDone && !config.IsAllEpisodeFilesDownloaded);
  ShowGroup(w.uploadAllFilesCanvasGroup.Get(), open && tutorialDone && config.IsAllEpisodeFilesDownloaded);

  if (auto* avatar = w.girlAvatarImage.Get()) {
    avatar->SetEnabled(config.GirlAvatarSprite != nullptr);
    if (config.GirlAvatarSprite) {
      avatar->SetSprite(config.GirlAvatarSprite->GirlSprite);
      avatar->SetColor(config.GirlAvatarSprite->Tint);
    }
  }
  // The name and number as the selected tile shows them now.
  for (auto [text, source] : {std::pair{w.selectedGirlNameText.Get(), config.GirlNameLocalizedText},
                              std::pair{w.selectedEpisodeNumber.Get(), config.EpisodeNumberLocalizedText}}) {
    if (!text) continue;
    text->SetText(source ? source->text() : std::string());
  }
  if (auto* t = w.episodePriceText.Get()) t->SetText(std::to_string(config.EpisodeGemsPrice));
  if (auto* t = w.selectedEpisodeProgress.Get())
    t->SetText(MenuSceneEpisodeFormatter::GetFormattedEpisodeInfoText(config.CurrentEpisodeProgress,
                                                                      config.MaximumEpisodeProgress));
  if (auto* t = w.starsPriceText.Get())
    t->SetText(MenuSceneEpisodeFormatter::GetFormattedFeathersCountText(config.feathersCount,
                                                                        config.feathersMaxCount));
  if (auto* bar = w.episodeProgress.Get())
    bar->SetFillAmount(config.MaximumEpisodeProgress > 0
                           ? static_cast<float>(config.CurrentEpisodeProgress) / config.MaximumEpisodeProgress
                           : 0.f);
  if (auto* t = w.episodeDescriptionTitleText.Get())
    t->UpdateText(Numbered(EpisodeDescriptionTitleKeyTemplate, config.EpisodeNumber) + "|Bold");
  if (auto* t = w.episodeDescriptionText.Get())
    t->UpdateText(Numbered(EpisodeDescriptionKeyTemplate, config.EpisodeNumber) + "|Regular");
}

// ---- data load ----

void GirlScreenDataUpdater::Inject(const engine::Resolver& r) {
  r.Required(circleWaitController, playfabManager);
  r.Optional(loginSceneLoadingManager, assetDataLoader, levelsInfoParser);
}

void GirlScreenDataUpdater::UpdateGirlScreenData(int n, std::function<void()> done) {
  circleWaitController->StartWaiting(kUpdaterCaller);
  girlAreasConfig.Init("Episode" + std::to_string(n) + "GirlAreas");
  if (assetDataLoader)
    AssetDataManager::LoadGirlAreasConfigFromFileRealtime(girlAreasConfig, *assetDataLoader, {});
  playfabManager->GetGirlEpisodeData(
      n,
      Bind(this,
           [done](GirlScreenDataUpdater* self, const EpisodeAreasItemsInfoModel& record) {
             // Stars by area and item name, "easy|hard"; the item is the number after "I" in its id.
             self->starsInfo.clear();
             const std::vector<GirlItemInfo>* areas[] = {&record.area1Items, &record.area2Items,
                                                         &record.area3Items, &record.area4Items};
             for (int a = 0; a < 4; ++a)
               for (const auto& item : *areas[a]) {
                 const auto at = item.itemId.rfind('I');
                 if (at == std::string::npos) continue;
                 const auto tickle = static_cast<TickleItem>(std::atoi(item.itemId.c_str() + at + 1));
                 self->starsInfo[static_cast<GirlAreaName>(a + 1)][std::string(EnumName(tickle))] =
                     std::to_string(item.easyStarsCount) + "|" + std::to_string(item.hardStarsCount);
               }
             if (self->levelsInfoParser) self->levelsInfoParser->OnEpisodeLevelsInfoReceived(record);
             self->circleWaitController->StopWaiting(kUpdaterCaller);
             if (done) done();
           }),
      Bind(this, [](GirlScreenDataUpdater* self, const PlayfabCommunicationError&) {
        self->circleWaitController->StopWaiting(kUpdaterCaller);
        if (self->loginSceneLoadingManager)
          self->loginSceneLoadingManager->LoadLoginScene(LocalizedMessage("GetGirlEpisodeDataError"));
      }));
}

// ---- model ----

void GirlScreenModel::Inject(const engine::Resolver& r) {
  r.Required(dataUpdater, filesService, priceService, purchaseService, progressModel);
  r.Optional(popupManager, avatarService, analyticsEventLogger, appsFlyerEventLogger);
  updateGirlInfoView = r.Resolve<CustomSignal>(Defs::CustomSignalIDs::UpdateGirlInfoView);
  episodesInfoNeedsUpdate =
      r.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::EpisodesInfoNeedsUpdate);
  currenciesBalanceNeedsUpdate =
      r.TryResolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::CurrenciesBalanceNeedsUpdate);
}

void GirlScreenModel::Initialize() {
  if (updateGirlInfoView)
    subscription_ =
        updateGirlInfoView->Subscribe(CustomDelegate::Of(this, &GirlScreenModel::SelectionHandler));
}

void GirlScreenModel::SelectionHandler(const SignalArgs& args) {
  const auto* selected = args.Get<GirlScreenConfig>(0);
  if (!selected) {
    kInstallerLog.Error("Initialize 'args[0]' cannot convert to GirlScreenConfig!");
    return;
  }
  UpdateGirlInfoView(*selected);
}

void GirlScreenModel::UpdateGirlInfoView(const GirlScreenConfig& selected) {
  config = selected;
  config.GirlAvatarSprite = avatarService ? avatarService->GetGirlImageSprite(config.EpisodeNumber) : nullptr;
  const auto& prices = priceService->GetEpisodesPrices();
  auto price = prices.find(config.EpisodeNumber);
  config.EpisodeGemsPrice = price == prices.end() ? 0 : price->second;
  const int n = config.EpisodeNumber;
  dataUpdater->UpdateGirlScreenData(
      n, Bind(this, [n](GirlScreenModel* self) {
        self->progressModel->ChangeGirlProgressByStars(self->dataUpdater->StarsInfo());
        self->filesService->IsAllEpisodeFilesDownloaded(
            n, self->dataUpdater->AreasConfig(), Bind(self, [](GirlScreenModel* s, bool all) {
              s->config.IsAllEpisodeFilesDownloaded = all;
              s->Redraw();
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

void GirlScreenModel::PlaySelectedEpisode(std::function<void()> HideGirlScreen) {
  const int n = config.EpisodeNumber;
  const std::string downloadInfo = EpisodeFilesPreloadService::DownloadInfoKey(n);
  if (engine::PlayerPrefs::HasKey("TickleTutorial") && !engine::PlayerPrefs::HasKey(downloadInfo) &&
      popupManager) {
    // Stored first, so the next Play starts at once whatever the player answers.
    engine::PlayerPrefs::SetInt(downloadInfo, 1);
    PopupInfoConfig info;
    info.PopupLocalizedMessageArgs = LocalizedMessage("dynemicContentInfo");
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
  HideGirlScreen();
  StartEpisode();
}

void GirlScreenModel::StartEpisode() {
  const int n = config.EpisodeNumber;
  if (analyticsEventLogger) analyticsEventLogger->EpisodeSelected(n);
  if (loadGirlScene) loadGirlScene(n);
  if (config.MaximumEpisodeProgress > 0 && config.CurrentEpisodeProgress >= config.MaximumEpisodeProgress)
    engine::PlayerPrefs::SetInt("DontShowEpisode" + std::to_string(n) + "StoryVideoTemplate", 1);
  const std::string firstOpen = "Episode_" + std::to_string(n) + "_FirstOpen";
  if (n != 1 && !engine::PlayerPrefs::HasKey(firstOpen)) {
    engine::PlayerPrefs::SetInt(firstOpen, 0);
    const std::string purchased = EpisodesPurchaseService::PurchasedKey(n);
    const bool bought = engine::PlayerPrefs::HasKey(purchased);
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
             if (self->episodesInfoNeedsUpdate) self->episodesInfoNeedsUpdate->Invoke(SignalArgs{n});
             if (self->currenciesBalanceNeedsUpdate) self->currenciesBalanceNeedsUpdate->Invoke();
             self->config.IsEpisodeOpened = true;
             self->Redraw();
           }),
      [n](const PlayfabCommunicationError& error) {
        kModelLog.Warning("Episode " + std::to_string(n) +
                          " purchased was unsuccessfully, cuz:" + error.ErrorMessageKey());
      });
}

void GirlScreenModel::DownloadAllEpisodeHandler() {
  filesService->DownloadAllEpisodeFiles(
      config.EpisodeNumber, dataUpdater->AreasConfig(), Bind(this, [](GirlScreenModel* self) {
        self->config.IsAllEpisodeFilesDownloaded = true;
        self->Redraw();
        if (self->popupManager)
          self->popupManager->ShowPopupInfo({LocalizedMessage("episodeSuccessfullyDownloadedInfo")});
      }));
}

void GirlScreenModel::UploadAllEpisodeHandler() {
  if (!popupManager) return;
  PopupDialogConfig dialog;
  dialog.LocalizedMessageArgs = LocalizedMessage("uploadEpisodeDialog");
  dialog.OnSubmit = Bind(this, [](GirlScreenModel* self) {
    self->filesService->UploadAllEpisodeFiles(
        self->config.EpisodeNumber, self->dataUpdater->AreasConfig(), Bind(self, [](GirlScreenModel* s) {
          if (s->popupManager)
            s->popupManager->ShowPopupInfo({LocalizedMessage("episodeSuccessfullyDeletedInfo")});
          s->config.IsAllEpisodeFilesDownloaded = false;
          s->Redraw();
        }));
  });
  popupManager->ShowPopupDialog(dialog);
}

// ---- view ----

void GirlScreenView::Inject(const engine::Resolver& r) {
  r.Optional(analyticsLogger);
  playSound = r.TryResolve<CustomSignal>("PlaySound");
  canvasGroup = r.Resolve<engine::CanvasGroup>(Defs::GirlScreen::GirlScreenCanvasGroup);
  showSequence = r.TryResolve<AnimationTweenSequence>(Defs::Animations::ShowGirlScreenAnimationTweener);
  hideSequence = r.TryResolve<AnimationTweenSequence>(Defs::Animations::HideGirlScreenAnimationTweener);
}

void GirlScreenView::ShowScreen(std::function<void()> OnShown) {
  ShowAtOnce();
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(false);
  PlayThen(showSequence,
           [group = engine::Ref<engine::CanvasGroup>(canvasGroup), OnShown = std::move(OnShown)] {
             ShowGroup(group.Get(), true);
             OnShown();
           });
}

void GirlScreenView::ShowAtOnce() { ShowGroup(canvasGroup, true); }

void GirlScreenView::HideScreen(std::function<void()> OnHidden) {
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(false);
  PlayThen(hideSequence,
           [group = engine::Ref<engine::CanvasGroup>(canvasGroup), OnHidden = std::move(OnHidden)] {
             ShowGroup(group.Get(), false);
             OnHidden();
           });
}

void GirlScreenView::Click(const char* analyticsName) {
  if (playSound) playSound->Invoke(SignalArgs{"DefaultClickSound"});
  if (analyticsName && analyticsLogger) analyticsLogger->LogButton(analyticsName);
}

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

// ---- controller ----

void GirlScreenController::Inject(const engine::Resolver& r) {
  r.Required(view, model, infoView, progressView, progressModel);
}

void GirlScreenController::Initialize() {
  if (!model || !infoView || !progressModel || !progressView) return;
  GirlInfoView* panel = infoView;
  model->OnUpdateGirlInfoView = [panel](const GirlScreenConfig& c) { panel->UpdateInfoView(c); };
  auto fills = progressView->fills;
  std::function<void(float)>* events[] = {
      &progressModel->OnArmpitsProgressChanged, &progressModel->OnBellyProgressChanged,
      &progressModel->OnHiptsProgressChanged, &progressModel->OnFootsProgressChanged};
  for (std::size_t i = 0; i < 4; ++i) {
    auto fill = fills[i];
    *events[i] = [fill](float v) {
      if (fill) fill->ChangeEndValue(v);
    };
  }
}

void GirlScreenController::SubscribeHandlers(bool subscribe) {
  if (!subscribe) {
    view->OnPlayGameButtonClicked = view->OnBuyEpisodeButtonClicked = view->OnBackButtonClicked =
        view->OnDownloadAllEpisodeClicked = view->OnUploadAllEpisodeClicked = nullptr;
    return;
  }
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
}

MenuSceneSubController* GirlScreenController::EngageController(std::function<void()> OnEngagingEnd) {
  model->OnGirlScreenDataUpdated = [this, OnEngagingEnd = std::move(OnEngagingEnd)] {
    SubscribeHandlers(true);
    view->ShowScreen(OnEngagingEnd);
  };
  return this;
}

void GirlScreenController::DisengageController(std::function<void()> OnEngagingEnd) {
  SubscribeHandlers(false);
  view->HideScreen(std::move(OnEngagingEnd));
}

MenuSceneSubController* GirlScreenController::GirlScreenRecovery::GirlScreenRecoveryProcess(
    std::function<void()> OnGirlScreenRecoveryEnd) {
  GirlScreenController* c = parent;
  for (auto& fill : c->progressView->fills)
    if (fill) fill->GetTweener().Restart();
  c->model->OnGirlScreenDataUpdated = [c, end = std::move(OnGirlScreenRecoveryEnd)] {
    c->SubscribeHandlers(true);
    end();
  };
  c->view->ShowAtOnce();
  return c;
}

}  // namespace tickle
