/*
 * Runs the screen where the player picks a game mode for the chosen item, split into a view, a
 * model and a controller. Clicks reach the view, which plays a sound and fires an event; the
 * controller or the model answers, and results return to the view through ChangeExploreState. The
 * explored table arrives by signal and is kept in the model, and the controller asks for the
 * button's state just before the screen is shown. Mode and back clicks are heard only while the
 * controller is engaged, whereas the info buttons, explore state and item sprite stay connected
 * from Initialize on.
 */
#include "girl_scene/screens/GameModesScreen.h"

#include <string>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "girl_scene/animations/GirlSceneAnimationIds.h"
#include "girl_scene/root/GirlSceneRootController.h"
#include "girl_scene/screens/TickleModesScreen.h"
#include "girl_scene/start/TutorialStarter.h"
#include "hub/config/ItemsConfig.h"
#include "media/audio/AudioDefinitions.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "ui/localization/LocalizedText.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"GameModesModel"};
using Ids = CommonDefinitions::CustomSignalIDs;
using Type = GirlSceneRootController::ControllerType;

// A null signal means silence, so click handlers can call this without checking. The key travels
// as a std::string, not as a bare pointer.
void Sound(CustomSignal* signal, const char* key) {
  if (signal) signal->Invoke(SignalArgs{std::string(key)});
}
}  // namespace

// The view is looked up at each click rather than captured, so a button whose view is null does
// nothing.
void GameModeButton::Start() {
  CustomButton::Start();
  onClick.AddListener([this] {
    if (auto* v = view.Get()) v->SelectGameMode(gameMode);
  });
}

// ---- view ----

void GameModesScreenView::Inject(const engine::Resolver& r) {
  using A = GirlSceneAnimationIds;
  r.Optional(analyticsLogger);
  playSound = r.Resolve<CustomSignal>(AudioDefinitions::CustomSignalIds::PlaySound);
  showSequence = r.Resolve<AnimationTweenSequence>(A::ShowGameModesAnimation);
  hideSequence = r.Resolve<AnimationTweenSequence>(A::HideGameModesAnimation);
  showMagnifierSequence = r.Resolve<AnimationTweenSequence>(A::ShowGameModesMagnifierAnimation);
  hideMagnifierSequence = r.Resolve<AnimationTweenSequence>(A::HideGameModesMagnifierAnimation);
  showExploreButtonGroupAlpha = r.Resolve<GraphicAlphaChannelTweenModel>(A::ShowExploreButtonGroupAlpha);
  hideExploreButtonGroupAlpha = r.Resolve<GraphicAlphaChannelTweenModel>(A::HideExploreButtonGroupAlpha);
  // ShowScreen never starts the magnifier itself; it appears when this signal is raised. The
  // subscription is kept in magnifier_.
  if (auto* signal = r.Resolve<CustomSignal>(A::GameModesShowMagnifier))
    magnifier_ = signal->Subscribe(
        CustomDelegate::Owned(*this, [this](const SignalArgs&) { ChangeMagnifierShowState(); }));
  if (backToInventoryButton)
    backToInventoryButton->onClick.AddListener(Bind(this, &GameModesScreenView::BackToInventoryScreen));
  if (exploreInfoButton)
    exploreInfoButton->onClick.AddListener(Bind(this, &GameModesScreenView::OnExploreInfoClick));
  if (tickleInfoButton)
    tickleInfoButton->onClick.AddListener(Bind(this, &GameModesScreenView::OnTickleInfoClick));
}

void GameModesScreenView::Click() { Sound(playSound, "DefaultClickSound"); }

// The event goes last, after logging and sound, because its listener may switch to another
// controller.
void GameModesScreenView::SelectGameMode(GameMode gameMode) {
  if (analyticsLogger) analyticsLogger->LogButton("GameModeButton");
  Click();
  OnSelectGameModeClicked.Fire(gameMode);
}
void GameModesScreenView::BackToInventoryScreen() {
  Click();
  OnBackClicked.Fire();
}
void GameModesScreenView::OnExploreInfoClick() {
  Click();
  OnExploreInfoClicked.Fire();
}
void GameModesScreenView::OnTickleInfoClick() {
  Click();
  OnTickleInfoClicked.Fire();
}

void GameModesScreenView::ChangeItemSpriteInCircleHandler(std::shared_ptr<engine::Sprite> newSprite) {
  if (selectedItemImage) selectedItemImage->SetSprite(std::move(newSprite));
}

// Sets the same alpha as the end of the show tween and the start of the hide tween, so hiding
// begins where showing stopped. An explored item gives 0.5 and the close-state text key, an
// unexplored one 1 and the open-state key, each followed by "|Medium". Call it before ShowScreen,
// so that the show sequence runs with the new end value.
void GameModesScreenView::ChangeExploreState(bool state) {
  isCurrentItemExplored = state;
  const float alpha = state ? 0.5f : 1.f;
  if (showExploreButtonGroupAlpha) showExploreButtonGroupAlpha->ChangeEndValue(alpha);
  if (hideExploreButtonGroupAlpha) hideExploreButtonGroupAlpha->ChangeStartValue(alpha);
  if (exploreButtonText)
    exploreButtonText->UpdateText(std::string(state ? exploreCloseStateName : exploreOpenStateName) +
                                  "|Medium");
}

void GameModesScreenView::ChangeMagnifierShowState() {
  if (isCurrentItemExplored && showMagnifierSequence) showMagnifierSequence->Play(false);
}

// The inventory stays visible under the animation and is made transparent only once the sequence
// ends. The back button to the girl areas goes off at the start and the one to the inventory comes
// on at the end, so the two never swap mid-transition. The caller's callback runs after both
// changes.
void GameModesScreenView::ShowScreen(std::function<void()> OnEngagingEnd) {
  if (gameModesCanvasGroup) gameModesCanvasGroup->SetAlpha(1);
  if (tickleModesCanvasGroup) tickleModesCanvasGroup->SetAlpha(1);
  if (backToGirlAreasButtonImage) backToGirlAreasButtonImage->SetEnabled(false);
  PlaySequenceThen(*this, showSequence, [this, OnEngagingEnd = std::move(OnEngagingEnd)] {
    if (backToInventoryButtonImage) backToInventoryButtonImage->SetEnabled(true);
    if (inventoryCanvasGroup) inventoryCanvasGroup->SetAlpha(0);
    if (OnEngagingEnd) OnEngagingEnd();
  });
}

// Mirrors ShowScreen: the inventory must be opaque before this screen animates away, or nothing
// would be behind it. The magnifier is hidden only for an explored item, the same condition under
// which it is shown, and the end callback does not wait for it.
void GameModesScreenView::HideScreen(std::function<void()> OnEngagingEnd) {
  if (inventoryCanvasGroup) inventoryCanvasGroup->SetAlpha(1);
  if (backToInventoryButtonImage) backToInventoryButtonImage->SetEnabled(false);
  if (isCurrentItemExplored && hideMagnifierSequence) hideMagnifierSequence->Play(false);
  PlaySequenceThen(*this, hideSequence, [this, OnEngagingEnd = std::move(OnEngagingEnd)] {
    if (backToGirlAreasButtonImage) backToGirlAreasButtonImage->SetEnabled(true);
    if (gameModesCanvasGroup) gameModesCanvasGroup->SetAlpha(0);
    if (tickleModesCanvasGroup) tickleModesCanvasGroup->SetAlpha(0);
    if (OnEngagingEnd) OnEngagingEnd();
  });
}

// ---- model ----

void GameModesModel::Inject(const engine::Resolver& r) {
  r.Required(popupManager, tutorialStarter);
  if (auto* signal = r.Resolve<CustomSignal>(Ids::ItemsExploredInfoRecieved))
    subscription_ = signal->Subscribe(CustomDelegate::Of(this, &GameModesModel::OnItemsExploredInfoReceived));
}

// A missing or empty table is logged and leaves the last good one in place. A valid table replaces
// the stored one whole; entries are not merged.
void GameModesModel::OnItemsExploredInfoReceived(const SignalArgs& args) {
  const auto* table = args.Get<ItemsExploredInfo>(0);
  if (!table || table->empty()) {
    kModelLog.Message(
        "Initialize failed, cuz 'itemsExploredInfo' in 'itemsExploredInfoRecievedSignal' is null!");
    return;
  }
  itemsExploredInfo = *table;
}

// The three early exits fire nothing, so the view keeps its previous state. An area or item absent
// from the table is not an error and counts as unexplored: if the area is found but the item has
// no entry, or its entry is false, ChangeExploreState fires false.
void GameModesModel::UpdateExploreButton(GirlAreaName selectedGirlArea, TickleItem selectedItem) {
  if (selectedGirlArea == GirlAreaName::None)
    return kModelLog.Error("UpdateExploreButton failed, cuz 'selectedGirlArea' is GirlAreaName.None!");
  if (selectedItem == TickleItem::None)
    return kModelLog.Error("UpdateExploreButton failed, cuz 'selectedItem' is TickleItem.None!");
  if (!itemsExploredInfo)
    return kModelLog.Error("UpdateExploreButton failed, cuz 'itemsExploredInfo' is null!");
  bool explored = false;
  auto area = itemsExploredInfo->find(selectedGirlArea);
  if (area != itemsExploredInfo->end()) {
    auto item = area->second.find(static_cast<int>(selectedItem));
    explored = item != area->second.end() && item->second;
  }
  ChangeExploreState.Fire(explored);
}

// The callback runs at once when the tickle tutorial is completed. Otherwise the tutorial is
// requested for this episode, area and item, and the callback is dropped, so the caller must not
// count on it being called.
void GameModesModel::SelectTickleGameMode(GirlAreaName selectedGirlArea, TickleItem selectedItem,
                                          std::function<void()> OnTickleModeStarted) {
  if (tutorialStarter->IsTickleTutorialCompleted()) {
    if (OnTickleModeStarted) OnTickleModeStarted();
    return;
  }
  ShowTutorialConfig request;
  request.EpisodeNumber = SceneSignature::EpisodeNumber();
  request.AreaNumber = static_cast<int>(selectedGirlArea);
  request.ItemIndex = static_cast<int>(selectedItem);
  request.IsNecessary = true;
  tutorialStarter->ShowTickleTutorialStarter(request);
}

void GameModesModel::ShowExploreInfo() {
  PopupInfoConfig config;
  config.PopupLocalizedMessageArgs = LocalizedMessage(exploreInfoKey);
  popupManager->ShowPopupInfo(std::move(config));
}

void GameModesModel::ShowTickleInfo() {
  PopupInfoConfig config;
  config.PopupLocalizedMessageArgs = LocalizedMessage(tickleInfoKey);
  popupManager->ShowPopupInfo(std::move(config));
}

// ---- controller ----

void GameModesController::Inject(const engine::Resolver& r) {
  GirlSceneSubControllerOf::Inject(r);
  r.Required(model, tickleModesScreenView);
  r.Optional(itemsConfig);
  tickleItemSelected = r.Resolve<CustomSignal>(Ids::TickleItemSelected);
}

// These connections go in connections_, apart from the ones renewed at each engagement. An item
// picked while another screen is up therefore still updates the circle's sprite. Without an items
// configuration the image is left as it is.
void GameModesController::Initialize() {
  if (!model || !view) return;
  engine::Ref<GameModesScreenView> v(view);
  connections_.push_back(model->ChangeExploreState.Subscribe([v](bool state) {
    if (v) v->ChangeExploreState(state);
  }));
  GameModesModel* m = model;
  connections_.push_back(view->OnExploreInfoClicked.Subscribe([m] { m->ShowExploreInfo(); }));
  connections_.push_back(view->OnTickleInfoClicked.Subscribe([m] { m->ShowTickleInfo(); }));
  if (tickleItemSelected)
    connections_.push_back(tickleItemSelected->Subscribe(
        CustomDelegate::Owned(*view, [v, config = itemsConfig](const SignalArgs& args) {
          const auto* item = args.Get<TickleItem>(0);
          if (v && item && config) v->ChangeItemSpriteInCircleHandler(config->GetItemSprite(*item));
        })));
}

// Clearing first keeps a repeated engagement from handling one click twice. Coming back from
// TickleModes needs no animation, since DisengageController left this screen up on the way there.
// In other cases the explore state is updated before ShowScreen, which animates towards the alpha
// it sets.
GirlSceneSubController* GameModesController::EngageController(std::function<void()> OnEngagingEnd, bool) {
  viewEvents_.clear();
  viewEvents_.push_back(
      view->OnSelectGameModeClicked.Subscribe([this](GameMode mode) { SelectGameMode(mode); }));
  viewEvents_.push_back(view->OnBackClicked.Subscribe([this] { BackToInventoryScreen(); }));
  if (rootController->LastControllerType() == Type::TickleModes) {
    if (OnEngagingEnd) OnEngagingEnd();
    return this;
  }
  model->UpdateExploreButton(rootController->CurrentGirlArea(), rootController->CurrentSelectedItem());
  view->ShowScreen(std::move(OnEngagingEnd));
  return this;
}

// Mode and back clicks are cut off before the hide animation starts. CurrentControllerType is read
// as the destination, so the root has to set it before this call. For Inventory the screen
// animates out; for TickleModes or None it stays as it is and the callback runs immediately.
void GameModesController::DisengageController(std::function<void()> OnEngagingEnd) {
  viewEvents_.clear();
  const Type target = rootController->CurrentControllerType();
  if (target != Type::None && target != Type::TickleModes)
    view->HideScreen(std::move(OnEngagingEnd));
  else if (OnEngagingEnd)
    OnEngagingEnd();
}

void GameModesController::SelectGameMode(GameMode) {
  // Every mode leads to the easy tickle game (or the tutorial before it).
  GirlSceneRootController* root = rootController;
  TickleModesScreenView* tickle = tickleModesScreenView;
  // The controller changes first and the easy mode is selected after it. Neither step happens when
  // the model starts the tutorial instead.
  model->SelectTickleGameMode(root->CurrentGirlArea(), root->CurrentSelectedItem(), [root, tickle] {
    root->ChangeController(Type::TickleModes);
    tickle->SelectTickleMode(TickleGameMode::Easy);
  });
}

void GameModesController::BackToInventoryScreen() { rootController->ChangeController(Type::Inventory); }

}  // namespace tickle
