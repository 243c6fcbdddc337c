/*
 * Runs the area choice of the girl scene: four rings filled by the share of owned items, and the
 * way on to the item circle or back to the menu. The model turns item counts into ring sprites and
 * owned flags into fill targets; the controller passes the sprites to the view and turns the
 * view's click events into root calls. Sprites are set when the SceneModulesLoaded signal fires,
 * fill targets on each engagement. Index i means the same area in the model's events, the view's
 * image lists and the fill models, so these must keep one order.
 */
#include "girl_scene/screens/GirlAreasScreen.h"

#include <algorithm>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "girl_scene/animations/GirlSceneAnimationIds.h"
#include "girl_scene/root/GirlSceneRootController.h"
#include "girl_scene/screens/GirlScreensServices.h"
#include "girl_scene/videos/GirlSceneVideoPlayers.h"
#include "hub/config/GirlAreasConfig.h"
#include "media/audio/AudioDefinitions.h"
#include "media/audio/SoundControllers.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "scene_switch/SceneLoading.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"GirlAreasModel"};
using Ids = CommonDefinitions::CustomSignalIDs;
using Type = GirlSceneRootController::ControllerType;
constexpr int kAreasCount = 4;
constexpr std::size_t kDefaultItemsPerArea = 7;

GirlAreaName AreaOf(int index) { return static_cast<GirlAreaName>(index + 1); }

void Sound(CustomSignal* signal, const char* key) {
  if (signal) signal->Invoke(SignalArgs{std::string(key)});
}
}  // namespace

// ---- model ----

void GirlAreasModel::Inject(const engine::Resolver& r) {
  girlAreaForegroundsFillAmounts =
      r.Resolve<FillAmountModels>(GirlSceneAnimationIds::GirlAreasForegroundsFillAmounts);
  r.Required(girlAreasConfig, girlAreaCircleSprites, itemsLockInfo);
  itemsLockInfoRecievedSignal = r.Resolve<CustomSignal>(Ids::ItemsLockInfoRecieved);
  if (itemsLockInfoRecievedSignal)
    subscription_ = itemsLockInfoRecievedSignal->Subscribe(
        CustomDelegate::Of(this, &GirlAreasModel::OnItemsLockInfoReceived));
}

void GirlAreasModel::OnItemsLockInfoReceived(const SignalArgs& args) {
  const auto* table = args.Get<ItemsLockInfo>(0);
  // A missing or empty table is refused, so flags that arrived earlier stay in force.
  if (!table || table->empty()) {
    kModelLog.Message("Initialize failed, cuz 'itemsLockInfo' in 'itemsLockInfoRecievedSignal' is null!");
    return;
  }
  if (itemsLockInfo) itemsLockInfo->table = *table;
}

std::vector<bool> GirlAreasModel::LockFlags(GirlAreaName area) const {
  if (itemsLockInfo && itemsLockInfo->table) {
    auto it = itemsLockInfo->table->find(area);
    // Once a table is there, an area absent from it gives an empty list, not the default of seven
    // false flags. Callers must therefore cope with a size of 0.
    return it == itemsLockInfo->table->end() ? std::vector<bool>{} : it->second;
  }
  return std::vector<bool>(kDefaultItemsPerArea, false);
}

void GirlAreasModel::SetDivisionsTypeOnGirlAreaCircles() {
  if (!girlAreasConfig || !girlAreaCircleSprites) return;
  girlAreaDivisionsTypes = {};
  for (int i = 0; i < kAreasCount; ++i) {
    // A count outside 3 to 8 has no sprite, and the events then carry a null one to the view.
    const int count = static_cast<int>(girlAreasConfig->GetTickleItemsByGirlArea(AreaOf(i)).size());
    girlAreaDivisionsTypes[i] = static_cast<GirlAreaDivisionsType>(count);
    ChangeGirlAreaBackgroundSprite.Fire(
        i, girlAreaCircleSprites->GetGirlAreaCircleBackgroundByDivisionsType(count));
    ChangeGirlAreaForegroundSprite.Fire(
        i, girlAreaCircleSprites->GetGirlAreaCircleForegroundByDivisionsType(count));
  }
}

void GirlAreasModel::UpdateGirlAreaForegroundCircle() {
  if (!girlAreaForegroundsFillAmounts) return;
  for (int i = 0; i < static_cast<int>(girlAreaForegroundsFillAmounts->size()); ++i) {
    const std::vector<bool> flags = LockFlags(AreaOf(i));
    const auto bought = std::count(flags.begin(), flags.end(), true);
    // Counts the owned items without regard to their position, so 3 owned of 7 gives about 0.43
    // whichever three they are. The test for an empty list avoids 0 / 0.
    const float fill = flags.empty() ? 0.f : static_cast<float>(bought) / static_cast<float>(flags.size());
    (*girlAreaForegroundsFillAmounts)[i]->ChangeEndValue(fill);
  }
}

// ---- view ----

void GirlAreasScreenView::Inject(const engine::Resolver& r) {
  r.Optional(analyticsLogger);
  showGirlAreasAnimationSequence =
      r.Resolve<AnimationTweenSequence>(GirlSceneAnimationIds::ShowGirlAreasAnimation);
  hideGirlAreasAnimationSequence =
      r.Resolve<AnimationTweenSequence>(GirlSceneAnimationIds::HideGirlAreasAnimation);
  if (backToMenuButton) backToMenuButton->onClick.AddListener(Bind(this, &GirlAreasScreenView::BackToMenu));
}

void GirlAreasScreenView::SelectGirlArea(GirlAreaName girlAreaName) {
  if (analyticsLogger) analyticsLogger->LogButton("GirlAreaButton");
  OnGirlAreaClicked.Fire(girlAreaName);
}

void GirlAreasScreenView::BackToMenu() { OnBackToMenuClicked.Fire(); }

void GirlAreasScreenView::ChangeGirlAreaBackgroundCirlceSprite(int index,
                                                               std::shared_ptr<engine::Sprite> sprite) {
  if (index >= 0 && index < static_cast<int>(girlAreasBackgroundCircleImages.size()))
    if (auto* image = girlAreasBackgroundCircleImages[index].Get()) image->SetSprite(std::move(sprite));
}

void GirlAreasScreenView::ChangeGirlAreaForegroundCirlceSprite(int index,
                                                               std::shared_ptr<engine::Sprite> sprite) {
  if (index >= 0 && index < static_cast<int>(girlAreasForegroundCircleImages.size()))
    if (auto* image = girlAreasForegroundCircleImages[index].Get()) image->SetSprite(std::move(sprite));
}

void GirlAreasScreenView::SetParticles(bool active) {
  for (auto& particles : girlAreasSuperItemParticles)
    if (particles) particles->SetActive(active);
}

void GirlAreasScreenView::ShowScreen(std::function<void()> OnEngagingEnd) {
  // The whole group is raised before the sequence, which would otherwise play unseen. The back
  // button and the particles wait for its end.
  if (girlAreasCanvasGroup) girlAreasCanvasGroup->SetAlpha(1);
  PlaySequenceThen(*this, showGirlAreasAnimationSequence, [this, OnEngagingEnd = std::move(OnEngagingEnd)] {
    if (backToMenuButtonGroup) backToMenuButtonGroup->SetAlpha(1);
    SetParticles(true);
    if (OnEngagingEnd) OnEngagingEnd();
  });
}

void GirlAreasScreenView::HideScreen(std::function<void()> OnEngagingEnd) {
  // The reverse order of ShowScreen: the back button goes first, and the screen's own group is
  // cleared only after the sequence, so that the animation can be seen.
  if (backToMenuButtonGroup) backToMenuButtonGroup->SetAlpha(0);
  PlaySequenceThen(*this, hideGirlAreasAnimationSequence, [this, OnEngagingEnd = std::move(OnEngagingEnd)] {
    if (girlAreasCanvasGroup) girlAreasCanvasGroup->SetAlpha(0);
    SetParticles(false);
    if (OnEngagingEnd) OnEngagingEnd();
  });
}

void GirlAreaButton::Start() {
  CustomButton::Start();
  onClick.AddListener([this] {
    if (auto* view = girlAreasScreenView.Get()) view->SelectGirlArea(girlArea);
  });
}

// ---- controller ----

void GirlAreasController::Inject(const engine::Resolver& r) {
  GirlSceneSubControllerOf::Inject(r);
  r.Required(model, menuSceneLoadingManager, videoPlayer);
  r.Optional(musicController);
  playSound = r.Resolve<CustomSignal>(AudioDefinitions::CustomSignalIds::PlaySound);
  sceneModulesLoaded = r.Resolve<CustomSignal>(Ids::SceneModulesLoaded);
}

void GirlAreasController::Initialize() {
  if (!model || !view) return;
  // The lambdas hold a Ref to the view and test it on each call, so a sprite event that comes
  // after the view is gone does nothing. Both events are connected before the SceneModulesLoaded
  // subscription below, whose handler fires them.
  connections_.push_back(model->ChangeGirlAreaBackgroundSprite.Subscribe(
      [v = engine::Ref<GirlAreasScreenView>(view)](int i, std::shared_ptr<engine::Sprite> s) {
        if (v) v->ChangeGirlAreaBackgroundCirlceSprite(i, std::move(s));
      }));
  connections_.push_back(model->ChangeGirlAreaForegroundSprite.Subscribe(
      [v = engine::Ref<GirlAreasScreenView>(view)](int i, std::shared_ptr<engine::Sprite> s) {
        if (v) v->ChangeGirlAreaForegroundCirlceSprite(i, std::move(s));
      }));
  if (sceneModulesLoaded)
    connections_.push_back(sceneModulesLoaded->Subscribe(CustomDelegate::Owned(
        *model, [m = model](const SignalArgs&) { m->SetDivisionsTypeOnGirlAreaCircles(); })));
}

GirlSceneSubController* GirlAreasController::EngageController(std::function<void()> OnEngagingEnd, bool) {
  // Dropping the subscriptions of an earlier engagement keeps one tap from being handled twice if
  // the screen is engaged again without a disengage between.
  viewEvents_.clear();
  if (view) {
    viewEvents_.push_back(
        view->OnGirlAreaClicked.Subscribe([this](GirlAreaName area) { SelectGirlArea(area); }));
    viewEvents_.push_back(view->OnBackToMenuClicked.Subscribe([this] { BackToMenu(); }));
  }
  // The very first areas screen fades the idle video in at once.
  const float changingSpeed = rootController->LastControllerType() != Type::None ? 1.f : 0.f;
  if (videoPlayer) videoPlayer->PlayIdleVideo(changingSpeed, nullptr);
  // Has to come before the base call, which shows the screen: the fills then run to targets that
  // include items bought since the last visit.
  if (model) model->UpdateGirlAreaForegroundCircle();
  // Always shown, whatever the root asked.
  return GirlSceneSubControllerOf::EngageController(std::move(OnEngagingEnd), true);
}

void GirlAreasController::DisengageController(std::function<void()> OnEngagingEnd) {
  GirlSceneSubControllerOf::DisengageController(std::move(OnEngagingEnd));
  // Clicks are cut off as soon as the base call returns, without waiting for OnEngagingEnd.
  viewEvents_.clear();
}

void GirlAreasController::SelectGirlArea(GirlAreaName girlArea) {
  Sound(playSound, "GirlAreaClickSound");
  // The area is handed to the root before the switch, so that it is already picked when the item
  // circle is engaged.
  rootController->SelectGirlArea(girlArea);
  rootController->ChangeController(Type::Inventory);
}

void GirlAreasController::BackToMenu() {
  Sound(playSound, "DefaultClickSound");
  if (!menuSceneLoadingManager) return;
  // Copied into locals so that the callback captures the two pointers and not this controller. The
  // music controller is an optional dependency, hence the null test inside.
  GirlSceneVideoPlayer* player = videoPlayer;
  MusicController* music = musicController;
  menuSceneLoadingManager->LoadMenu([player, music] {
    if (player) player->StopAllStates();
    if (music) music->StopBackgroundMusic();
  });
}

}  // namespace tickle
