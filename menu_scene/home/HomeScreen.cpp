/*
 * Connects the home screen's tile widgets and carousel to the choice of an episode. A tap runs
 * from the view's click methods through OnSelectEpisode to the controller, which turns the centred
 * index into an episode number, checks it and asks the root to change screens. On leaving, the
 * controller passes the chosen number to the model only after the hide sequence has ended. The
 * view's carousel_ stays null until Start has built it, so the view's methods test it before each
 * use.
 */
#include "menu_scene/home/HomeScreen.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "hub/CheckDependencies.h"
#include "hub/MenuCarousel.h"
#include "menu_scene/MenuSceneDefinitions.h"
#include "menu_scene/ScreenGroups.h"
#include "menu_scene/settings/GameSettings.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "ui/localization/LocalizedText.h"
#include "ui/snapscroll/SnapScrollController.h"
#include "ui/snapscroll/SnapScrollModel.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"HomeScreenModel"};
}  // namespace

// ---- tile ----

void EpisodeTileView::ChangeEpisodeVisibleHandler(bool visible) {
  if (auto* g = progressGroup.Get()) g->SetAlpha(visible ? 1.f : 0.f);
  if (auto* g = lockGroup.Get()) g->SetAlpha(visible ? 0.f : 1.f);
}
void EpisodeTileView::ChangeTileEpisodeProgressTextHandler(const std::string& text) {
  if (auto* t = tileEpisodeProgressText.Get()) t->SetText(text);
}
void EpisodeTileView::ChangeEpisodeProgressImagesFillAmountHandler(float fill) {
  if (auto* i = tileEpisodeProgressForegroundImage.Get()) i->SetFillAmount(fill);
}
void EpisodeTileView::SetElementPosition(engine::Vector2 p) {
  // Writes only a changed position, so repeated calls with the same value leave the transform
  // untouched; SetElementSize does likewise.
  if (rect && !(rect->anchoredPosition() == p)) rect->SetAnchoredPosition(p);
}
void EpisodeTileView::SetElementSize(engine::Vector2 s) {
  if (rect && !(rect->sizeDelta() == s)) rect->SetSizeDelta(s);
}
void EpisodeTileView::SetElementAlphaGraphicsVisibleState(bool state) {
  auto* group = tileCanvasGroup.Get();
  if (!group) return;
  if (!state)
    group->SetAlpha(0);
  else if (group->alpha() == 0)  // a partial alpha is the carousel's
    group->SetAlpha(1);
}
void EpisodeTileView::SetElementAlphaGraphicsAlphaColor(float a) {
  if (auto* g = alphaChangeGraphics.Get()) g->SetAlpha(a);
}
engine::Vector2 EpisodeTileView::GetElementPosition() {
  return rect ? rect->anchoredPosition() : engine::Vector2{};
}
engine::Vector2 EpisodeTileView::GetElementSize() { return rect ? rect->sizeDelta() : engine::Vector2{}; }
// The index is the tile's place among its siblings, so another child put before the tiles would
// shift every index after it.
int EpisodeTileView::GetElementIndex() { return gameObject().GetSiblingIndex(); }

// ---- view ----

void HomeScreenView::Inject(const engine::Resolver& r) {
  using Defs = MenuSceneDefinitions;
  r.Optional(analyticsLogger);
  playSound = r.TryResolve<CustomSignal>("PlaySound");
  canvasGroup = r.Resolve<engine::CanvasGroup>(Defs::HomeScreen::HomeScreenCanvasGroup);
  showSequence = r.TryResolve<AnimationTweenSequence>(Defs::Animations::ShowHomeScreenAnimationTweener);
  hideSequence = r.TryResolve<AnimationTweenSequence>(Defs::Animations::HideHomeScreenAnimationTweener);
}

void HomeScreenView::Start() {
  constexpr Log kCarouselLog{"HomeScreenSnapScrollInstaller"};
  // With a reference missing, carousel_ stays null: scrolling calls then do nothing and the
  // closest index reads 0.
  if (!ReferencesSet(kCarouselLog, {{"snapScrollElementsContentRect", content}, {"scrollRect", scrollRect}}))
    return;
  builder_ = std::make_unique<SnapScrollBuilder>(this, "HomeScreenSnapScrollController", scrollRect.Get(),
                                                 content.Get());
  builder_->AddMagnetizeModule()->AddResizeModule()->AddManualMovingModule()->AddAlphaChangerModule();
  carousel_ = StartMenuCarousel(*builder_, *scrollRect, spacing, sizeScaleModifier, playSound);
  // Catches up with an EnableSnapScroll(true) that came before Start, when there was no carousel
  // to switch on.
  if (carousel_ && carouselEnabled_) carousel_->EnableSnapScroll();
}

void HomeScreenView::Update() {
  if (carousel_) carousel_->ScrollingUpdate();
}

void HomeScreenView::EnableSnapScroll(bool enabled) {
  // Remembered even without a carousel, because Start reads it once the carousel is built.
  carouselEnabled_ = enabled;
  if (!carousel_) return;
  if (enabled)
    carousel_->EnableSnapScroll();
  else
    carousel_->DisableSnapScroll();
}

int HomeScreenView::GetClosestLayoutElementIndex() {
  return carousel_ ? carousel_->GetClosestLayoutElementIndex() : 0;
}

void HomeScreenView::ManualScrolling(bool state) {
  if (carousel_) carousel_->ManualScrolling(state);
}

void HomeScreenView::Click(const char* buttonName) {
  if (analyticsLogger) analyticsLogger->LogButton(buttonName);
  if (playSound) playSound->Invoke(SignalArgs{"DefaultClickSound"});
}

void HomeScreenView::OnClickLayoutElement(int index) {
  Click("EpisodeButton");
  // With tile 2 centred, a tap on index 2 selects it, while a tap on index 3 only goes to the
  // carousel. Without a carousel the closest index is 0, so only index 0 can select.
  if (index == GetClosestLayoutElementIndex()) {
    if (OnSelectEpisode) OnSelectEpisode();
  } else if (carousel_) {
    carousel_->OnClickLayoutElement(index);
  }
}

void HomeScreenView::OnPlayClick() {
  Click("EpisodeButton_MenuPlayBtn");
  if (OnSelectEpisode) OnSelectEpisode();
}

void HomeScreenView::ShowScreen(std::function<void()> OnShown) {
  ShowGroup(canvasGroup, true);
  // Touches only once the fade-in has ended.
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(false);
  // The callback fetches the group again through a Ref and tests it, since it may run well after
  // this method has returned.
  PlayThen(showSequence,
           [group = engine::Ref<engine::CanvasGroup>(canvasGroup), OnShown = std::move(OnShown)] {
             if (auto* g = group.Get()) g->SetBlocksRaycasts(true);
             OnShown();
           });
}

void HomeScreenView::HideScreen(std::function<void()> OnHidden) {
  // Touches stop before the hide sequence starts, so the fading screen takes no more taps; the
  // group itself is hidden only at the end.
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(false);
  PlayThen(hideSequence,
           [group = engine::Ref<engine::CanvasGroup>(canvasGroup), OnHidden = std::move(OnHidden)] {
             ShowGroup(group.Get(), false);
             OnHidden();
           });
}

// ---- controller ----

void HomeScreenController::Inject(const engine::Resolver& r) {
  r.Required(view, model);
  r.Optional(settings);
}

MenuSceneSubController* HomeScreenController::EngageController(std::function<void()> OnEngagingEnd) {
  view->EnableSnapScroll(true);
  view->ShowScreen([this, OnEngagingEnd = std::move(OnEngagingEnd)] {
    // Set only once the screen is fully shown. Until then a click that reaches the view still logs
    // and sounds, but selects nothing.
    view->OnSelectEpisode = [this] { EpisodeSelectedHandler(); };
    OnEngagingEnd();
  });
  return this;
}

void HomeScreenController::DisengageController(std::function<void()> OnEngagingEnd) {
  // Its click sounds even when the panel is closed already.
  if (settings) settings->CloseSettingsPanel();
  // Cleared before the hide begins, so a late click cannot ask the root for a second screen
  // change.
  view->OnSelectEpisode = nullptr;
  view->EnableSnapScroll(false);
  // The number is read when the hide ends, not when it starts. The caller's callback runs first,
  // so the model's update signal reaches its listeners after it.
  view->HideScreen([this, OnEngagingEnd = std::move(OnEngagingEnd)] {
    OnEngagingEnd();
    model->EpisodeSelectedHandler(selectedEpisodeNumber);
  });
}

void HomeScreenController::EpisodeSelectedHandler() {
  // Carousel indices start at 0 and episode numbers at 1: centred index 2 means episode 3.
  const int n = view->GetClosestLayoutElementIndex() + 1;
  // Stored before the checks, so SelectedEpisodeNumber also reports a choice that is then refused.
  selectedEpisodeNumber = n;
  if (n > CommonDefinitions::AvailableEpisodesCount) {
    kModelLog.Warning(
        "EpisodeSelectedHandler failed, cuz 'selectedEpisodeNumber' {0} is greater then "
        "'availableEpisodesCount' {1}",
        n, CommonDefinitions::AvailableEpisodesCount);
    return;
  }
  if (!model->HasEpisode(n)) {
    // The girl screen would wait for data that is never asked for: stay here.
    kModelLog.Error(
        "EpisodeSelectedHandler failed, cuz 'episodeInfoModels.EpisodesInfoModel' does not contains "
        "'selectedEpisodeNumber' " +
        std::to_string(n));
    return;
  }
  // The number must be stored by now, because DisengageController hands it to the model.
  rootController->ChangeController(MenuSceneRootController::ControllerType::GirlScreen);
}

// Goes straight to the model: the count limit is not applied, selectedEpisodeNumber is left as it
// was, and false means the record lacks the episode.
bool HomeScreenController::HomeScreenRecovery::GirlScreenRecoveryProcess(int episodeNumber) {
  return parent->model->EpisodeSelectedHandler(episodeNumber);
}

}  // namespace tickle
