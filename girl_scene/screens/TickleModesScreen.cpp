/*
 * Starts a game on the picked item in the chosen mode and prepares the star and lock display of
 * the two modes. On engaging, the controller subscribes to the view's clicks and has the model
 * look up the stars for the root controller's current area and item; the model fires them and the
 * view turns them into animation targets. A chosen mode goes from view to controller to model,
 * which asks the backend and reports back through one of two callbacks that move the root to
 * another screen. The star table comes by signal and has to arrive before the first engage for
 * stars to show.
 */
#include "girl_scene/screens/TickleModesScreen.h"

#include <string>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "games/loaders/GameSceneLoaders.h"
#include "girl_scene/animations/GirlSceneAnimationIds.h"
#include "girl_scene/root/GirlSceneRootController.h"
#include "girl_scene/videos/GirlSceneVideoPlayers.h"
#include "media/audio/AudioDefinitions.h"
#include "media/audio/SoundControllers.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "online/backend/PlayfabManager.h"
#include "shop/energy/EnergyPopup.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"TickleModesModel"};
constexpr Log kViewLog{"TickleModesScreenView"};
using Ids = CommonDefinitions::CustomSignalIDs;
using Type = GirlSceneRootController::ControllerType;
using Code = PlayfabCommunicationErrorCode;

// A missing signal makes the call silent, so a scene without sound still works. The key is sent as
// a std::string and not as a char pointer.
void Sound(CustomSignal* signal, const char* key) {
  if (signal) signal->Invoke(SignalArgs{std::string(key)});
}

// Changes only the targets of the tweens, so nothing moves until a sequence using them plays. With
// opened = 2, stars 0 and 1 end at alpha 1 with a bounce and star 2 ends at 0.5. Both branches set
// the ease as well, because the models are reused and would keep the bounce of an earlier item.
void SetStars(GraphicAlphaModels* models, int opened) {
  if (!models) return;
  for (int k = 0; k < static_cast<int>(models->size()) && k < 3; ++k) {
    auto& model = (*models)[k];
    if (k < opened) {
      model->ChangeEndValue(1);
      model->ChangeEaseType(engine::Ease::InBounce);
    } else {
      model->ChangeEndValue(0.5f);
      model->ChangeEaseType(engine::Ease::Unset);
    }
  }
}

// Replaces the whole colour with white at the given alpha, so a tint set on the image is lost.
void SetAlpha(engine::Image* image, float alpha) {
  if (!image) return;
  engine::Color c = engine::Color::white();
  c.a = alpha;
  image->SetColor(c);
}
}  // namespace

void TickleModeButton::Start() {
  CustomButton::Start();
  // The view and the mode are read at the click, not here, so both may be set after Start. A click
  // with no view does nothing.
  onClick.AddListener([this] {
    if (auto* v = view.Get()) v->SelectTickleMode(tickleGameMode);
  });
}

// ---- model ----

void TickleModesModel::Inject(const engine::Resolver& r) {
  r.Required(playfabManager, popupManager, circleWaitController);
  // Each of these may stay null, and the code below tests them before use. Without the loading
  // manager no game can start; the other three only cost their own effect.
  r.Optional(tickleLoadingManager, energyPopupView, videoPlayer, musicController);
  playSound = r.Resolve<CustomSignal>(AudioDefinitions::CustomSignalIds::PlaySound);
  if (auto* signal = r.Resolve<CustomSignal>(Ids::LevelsStarsInfoRecieved))
    subscription_ = signal->Subscribe(CustomDelegate::Of(this, &TickleModesModel::OnLevelsStarsInfoReceived));
}

// A missing or empty table is dropped and the last good one stays. A good table replaces the old
// one whole, without merging. No event is fired here, so the view sees new stars only at the next
// UpdateTickleModesStars.
void TickleModesModel::OnLevelsStarsInfoReceived(const SignalArgs& args) {
  const auto* table = args.Get<LevelsStarsInfo>(0);
  if (!table || table->empty()) {
    kModelLog.Message("Initialize failed, cuz 'itemsStarsInfo' in 'levelsStarsInfoRecievedSignal' is null!");
    return;
  }
  itemsStarsInfo = *table;
}

// Without a table nothing is fired and the view keeps its former stars. With a table but no
// readable entry for the item, 0 and 0 are fired, which locks the hard mode.
void TickleModesModel::UpdateTickleModesStars(GirlAreaName selectedGirlArea, TickleItem selectedItem) {
  if (!itemsStarsInfo) {
    kModelLog.Error("UpdateTickleModesStars 'itemsStarsInfo' is null!");
    return;
  }
  const auto stars = StarsOf(selectedGirlArea, selectedItem);
  OnChangeTickleModesStars.Fire(stars ? stars->first : 0, stars ? stars->second : 0);
}

std::optional<std::pair<int, int>> TickleModesModel::StarsOf(GirlAreaName area, TickleItem item) const {
  if (!itemsStarsInfo) return std::nullopt;
  auto inArea = itemsStarsInfo->find(area);
  if (inArea == itemsStarsInfo->end()) return std::nullopt;
  auto found = inArea->second.find(static_cast<int>(item));
  if (found == inArea->second.end()) return std::nullopt;
  const std::string& text = found->second;
  // The text is "easy|hard": "3|1" gives 3 and 1. Without a bar, find returns npos, substr takes
  // the whole text and "2" gives 2 and 0. An empty side such as "2|" makes stoi throw, as does a
  // number too large for int, and the item then counts as having no stars.
  const auto bar = text.find('|');
  try {
    return std::pair<int, int>{std::stoi(text.substr(0, bar)),
                               bar == std::string::npos ? 0 : std::stoi(text.substr(bar + 1))};
  } catch (const std::exception&) {
    kModelLog.Error("UpdateTickleModesStars can't read the stars '{0}'", text);
    return std::nullopt;
  }
}

void TickleModesModel::ClickOnLockMode() {
  PopupInfoConfig config;
  config.PopupLocalizedMessageArgs = LocalizedMessage(ClickOnLockKey);
  popupManager->ShowPopupInfo(std::move(config));
}

// Asks the backend to start the game and returns before the outcome is known. Once a reply or an
// error is handled, exactly one of the two callbacks runs, if it was given. The early return on a
// missing service calls neither, so the caller stays where it is.
void TickleModesModel::SelectTickleGameMode(TickleGameMode tickleGameMode, GirlAreaName selectedGirlArea,
                                            TickleItem selectedItem,
                                            std::function<void()> OnGameLoadingStarted,
                                            std::function<void()> OnGameStartFailed) {
  if (!playfabManager || !circleWaitController) return;
  // Both handlers below begin by stopping this wait. A new way out has to do the same, or the
  // waiting circle stays up.
  circleWaitController->StartWaiting("TickleModesModel::SelectTickleGameMode");
  // The reply handler keeps a copy of this config, so the loader gets the same area, item and mode
  // that the backend was asked for.
  StartTickleGameConfig config;
  config.EpisodeNumber = SceneSignature::EpisodeNumber();
  config.GirlAreaNumber = static_cast<int>(selectedGirlArea);
  config.TickleItemIndex = static_cast<int>(selectedItem);
  config.TickleGameMode = tickleGameMode;
  config.IsLevelExplored = true;
  playfabManager->StartTickleGame(
      config,
      Bind(this,
           [config, OnGameLoadingStarted, OnGameStartFailed](TickleModesModel* self,
                                                             const GameStartModel& result) {
             self->circleWaitController->StopWaiting("TickleModesModel::StartTickleGame::Handler");
             // Tested before the general failure, since this case has its own sound and a popup
             // that leads to the energy popup. It returns, so the player doesn't get a second
             // message.
             if (result.errorCode == Code::NotEnoughCurrencyToSpend) {
               Sound(self->playSound, "NotEnoughEnergy");
               PopupNotEnoughCurrencyConfig popup;
               popup.ItemNameKey = "EG";
               // Copied to a local so that the submit action, which runs later, holds only this
               // pointer and not the model.
               EnergyPopupView* energy = self->energyPopupView;
               popup.OnSubmit = [energy] {
                 if (energy) energy->OpenPopupClicked();
               };
               self->popupManager->ShowNotEnoughCurrencyPopup(std::move(popup));
               if (OnGameStartFailed) OnGameStartFailed();
               return;
             }
             if (!result.wasGameStarted || !self->tickleLoadingManager) {
               // Nothing would load: the player stays on the screen the item was picked on.
               if (!self->tickleLoadingManager)
                 kModelLog.Error("SelectTickleGameMode failed, cuz 'tickleLoadingManager' is null!");
               PopupInfoConfig popup;
               // A reply without a message key falls back to the general text. This also covers a
               // start the backend accepted while the loader is missing.
               popup.PopupLocalizedMessageArgs = LocalizedMessage(
                   result.errorMessageKey.empty() ? "GameWasNotStarted" : result.errorMessageKey);
               self->popupManager->ShowPopupInfo(std::move(popup));
               if (OnGameStartFailed) OnGameStartFailed();
               return;
             }
             // Copied out so the loader's callback doesn't depend on the model. Video and music go
             // on until the loader calls it.
             GirlSceneVideoPlayer* player = self->videoPlayer;
             MusicController* music = self->musicController;
             self->tickleLoadingManager->LoadTickleGame(config, [player, music] {
               if (player) player->StopAllStates();
               if (music) music->StopBackgroundMusic();
             });
             // Runs as soon as LoadTickleGame returns, which need not be after the callback above.
             if (OnGameLoadingStarted) OnGameLoadingStarted();
           }),
      Bind(this, [OnGameStartFailed](TickleModesModel* self, const PlayfabCommunicationError& error) {
        self->circleWaitController->StopWaiting("TickleModesModel::OnError");
        PopupInfoConfig popup;
        popup.PopupLocalizedMessageArgs = LocalizedMessage(error.errorMessageKey);
        self->popupManager->ShowPopupInfo(std::move(popup));
        kModelLog.Warning("OnError something bad happened with code: " +
                          std::string(EnumName(error.errorCode)));
        if (OnGameStartFailed) OnGameStartFailed();
      }));
}

// ---- view ----

void TickleModesScreenView::Inject(const engine::Resolver& r) {
  using A = GirlSceneAnimationIds;
  r.Optional(analyticsLogger);
  playSound = r.Resolve<CustomSignal>(AudioDefinitions::CustomSignalIds::PlaySound);
  showSequence = r.Resolve<AnimationTweenSequence>(A::ShowTickleModesAnimation);
  hideSequence = r.Resolve<AnimationTweenSequence>(A::HideTickleModesAnimation);
  tickleModesEasyStarsAlphaChannels = r.Resolve<GraphicAlphaModels>(A::TickleModesEasyStarsAlphaChannels);
  tickleModesHardStarsAlphaChannels = r.Resolve<GraphicAlphaModels>(A::TickleModesHardStarsAlphaChannels);
  if (hardLockButton) hardLockButton->onClick.AddListener(Bind(this, &TickleModesScreenView::ClickOnLock));
  if (backToGameModesButton)
    backToGameModesButton->onClick.AddListener(Bind(this, &TickleModesScreenView::BackToGameModesScreen));
  // These checks only report. The listeners above are already added, so the buttons work even when
  // this list is empty or has gaps.
  if (updatableCustomButtons.empty()) {
    kViewLog.Error("Initialize failed, cuz 'updatableCustomButtons' is empty!");
    return;
  }
  for (std::size_t i = 0; i < updatableCustomButtons.size(); ++i)
    if (!updatableCustomButtons[i]) {
      // Only the first gap is logged. ShowScreen skips null entries by itself.
      kViewLog.Error("Initialize failed, cuz 'updatableCustomButtons' at index {0} is null!", i);
      return;
    }
}

void TickleModesScreenView::Click() { Sound(playSound, "DefaultClickSound"); }

// The view doesn't start anything itself. It fires the event, and the controller acts on it only
// while its subscriptions from EngageController last.
void TickleModesScreenView::SelectTickleMode(TickleGameMode tickleGameMode) {
  if (analyticsLogger) analyticsLogger->LogButton("TickleModeButton");
  Click();
  OnSelectedTickleMode.Fire(tickleGameMode);
}
void TickleModesScreenView::ClickOnLock() {
  Click();
  OnLockModeClicked.Fire();
}
void TickleModesScreenView::BackToGameModesScreen() {
  Click();
  OnBackClicked.Fire();
}

// The panel's group is made visible first, since HideScreen leaves it at alpha 0 and the animation
// would not be seen. The inventory's back button goes off before the animation and the panel's own
// comes on after it, so a back click can't interrupt the change.
void TickleModesScreenView::ShowScreen(std::function<void()> OnEngagingEnd) {
  if (tickleModesButtonsGroup) tickleModesButtonsGroup->SetAlpha(1);
  if (backToInventoryButtonImage) backToInventoryButtonImage->SetEnabled(false);
  PlaySequenceThen(*this, showSequence, [this, OnEngagingEnd = std::move(OnEngagingEnd)] {
    if (backToGameModesButtonImage) backToGameModesButtonImage->SetEnabled(true);
    // Hidden only at the end, so the game modes stay visible behind the panel while it comes in.
    if (gameModesGroup) gameModesGroup->SetAlpha(0);
    // The touch areas are measured after the animation because the buttons have their final place
    // only then.
    for (auto& button : updatableCustomButtons)
      if (button) button->RecalculateMarginsNextFrame();
    // Set at the end of the animation, so until then DisengageController treats the panel as not
    // shown and skips HideScreen.
    isShown_ = true;
    if (OnEngagingEnd) OnEngagingEnd();
  });
}

// Mirrors ShowScreen. The shown flag is cleared first, so a second disengage during the animation
// doesn't start it again. The game modes become visible before the panel leaves, and the panel's
// alpha drops to 0 only after the animation.
void TickleModesScreenView::HideScreen(std::function<void()> OnEngagingEnd) {
  isShown_ = false;
  if (gameModesGroup) gameModesGroup->SetAlpha(1);
  if (backToGameModesButtonImage) backToGameModesButtonImage->SetEnabled(false);
  PlaySequenceThen(*this, hideSequence, [this, OnEngagingEnd = std::move(OnEngagingEnd)] {
    if (backToInventoryButtonImage) backToInventoryButtonImage->SetEnabled(true);
    if (tickleModesButtonsGroup) tickleModesButtonsGroup->SetAlpha(0);
    if (OnEngagingEnd) OnEngagingEnd();
  });
}

void TickleModesScreenView::TickleModesStarsViewsChangeHandler(int easy, int hard) {
  SetStars(tickleModesEasyStarsAlphaChannels, easy);
  // Hard opens with the first easy star. With easy = 0 the hard button is hidden, the lock is
  // opaque and the hard stars' targets keep their old values. With easy = 1 and hard = 0 the lock
  // disappears and the three hard stars get the dim target of 0.5.
  if (easy == 0) {
    if (tickleHardButtonCanvasGroup) tickleHardButtonCanvasGroup->SetAlpha(0);
    SetAlpha(hardLockImage.Get(), 1);
    return;
  }
  if (tickleHardButtonCanvasGroup) tickleHardButtonCanvasGroup->SetAlpha(1);
  SetAlpha(hardLockImage.Get(), 0);
  SetStars(tickleModesHardStarsAlphaChannels, hard);
}

// ---- controller ----

void TickleModesController::Inject(const engine::Resolver& r) {
  GirlSceneSubControllerOf::Inject(r);
  r.Required(model);
}

void TickleModesController::Initialize() {
  if (!model || !view) return;
  // Made once and kept apart from the view's events, so it survives each disengage. The handler
  // holds a reference it can test, so stars fired after the view is gone are ignored.
  connections_.push_back(model->OnChangeTickleModesStars.Subscribe(
      [v = engine::Ref<TickleModesScreenView>(view)](int easy, int hard) {
        if (v) v->TickleModesStarsViewsChangeHandler(easy, hard);
      }));
}

GirlSceneSubController* TickleModesController::EngageController(std::function<void()> OnEngagingEnd, bool) {
  // Cleared before subscribing, so engaging twice in a row doesn't make one click start two games.
  viewEvents_.clear();
  viewEvents_.push_back(
      view->OnSelectedTickleMode.Subscribe([this](TickleGameMode m) { SelectTickleMode(m); }));
  viewEvents_.push_back(view->OnBackClicked.Subscribe([this] { BackToGameModesScreen(); }));
  viewEvents_.push_back(view->OnLockModeClicked.Subscribe([this] { model->ClickOnLockMode(); }));
  // Reads the root's area and item at this moment, so both have to be set before this controller
  // is engaged.
  model->UpdateTickleModesStars(rootController->CurrentGirlArea(), rootController->CurrentSelectedItem());
  // The panel itself is not shown: the easy mode is selected at once.
  return GirlSceneSubControllerOf::EngageController(std::move(OnEngagingEnd), false);
}

// Either way the end callback runs if given: after the hiding animation, or at once when there is
// nothing to hide. The caller can therefore rely on it to go on, but must not assume it is always
// delayed.
void TickleModesController::DisengageController(std::function<void()> OnEngagingEnd) {
  // A panel that never showed (the flow's own path, or a start that failed) has nothing to hide.
  if (rootController->CurrentControllerType() != Type::None && view->IsShown())
    view->HideScreen(std::move(OnEngagingEnd));
  else if (OnEngagingEnd)
    OnEngagingEnd();
  viewEvents_.clear();
}

// The area and item are read at the choice and sent along, so a later change in the root doesn't
// alter the request. A successful start moves the root to None. After a failure, a last type of
// GameModes leads back there, and any other value, None included, leads to Inventory.
void TickleModesController::SelectTickleMode(TickleGameMode tickleGameMode) {
  GirlSceneRootController* root = rootController;
  model->SelectTickleGameMode(
      tickleGameMode, root->CurrentGirlArea(), root->CurrentSelectedItem(),
      [root] { root->ChangeController(Type::None); },
      [root] {
        // Back to the screen the item was picked on, so the player can pick again.
        const Type from = root->LastControllerType() == Type::GameModes ? Type::GameModes : Type::Inventory;
        root->ChangeController(from);
      });
}

// Goes to the game modes whatever screen came before, unlike a failed start, which looks at the
// last controller type.
void TickleModesController::BackToGameModesScreen() { rootController->ChangeController(Type::GameModes); }

}  // namespace tickle
