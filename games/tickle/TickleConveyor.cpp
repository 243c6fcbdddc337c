/*
 * Runs a strip of action icons leftwards through an active area and decides which icon a player's
 * gesture completes. The creator lays out icons and matching shadows on two strips, and the model
 * moves both strips in one routine. A second routine, used on unexplored levels, reports icons as
 * they enter the area. The view only shows and hides things on the pause, end and magnifier
 * events. The controller joins them: its Initialize connects the view before building the icons,
 * and the game-started signal sets the strip moving.
 */
#include "games/tickle/TickleConveyor.h"

#include "core/logging/Log.h"
#include "engine/Engine.h"

namespace tickle {
namespace {
constexpr Log kCreatorLog{"TickleGameSiquenceCreator"};
constexpr Log kConveyorLog{"TickleActionConveyorController"};

engine::RectTransform& AddIconObject(engine::RectTransform& parent, const std::string& name,
                                     const TickleActionTemplate& t, engine::Image*& image) {
  engine::RectTransform& rt = engine::CreateUIObject(parent.gameObject(), name);
  // Anchor and pivot both sit at the left middle, so an icon's x is its left edge. The spacing,
  // target and hit calculations below rely on that.
  rt.SetAnchors({0, 0.5f}, {0, 0.5f});
  rt.SetPivot({0, 0.5f});
  rt.SetSizeDelta(t.size);
  image = &rt.gameObject().AddComponent<engine::Image>();
  image->SetSprite(t.sprite);
  image->SetColor(t.color);
  image->SetRaycastTarget(false);
  return rt;
}
}  // namespace

void TickleActionView::VisibleChangeHandler(bool visible) {
  const engine::Color c = visible ? visibleColor : invisibleColor;
  tickleActionImage->SetColor(c);
  // The shadow is optional here and takes the same colour as its icon, so the two appear and
  // vanish together.
  if (tickleActionShadowImage) tickleActionShadowImage->SetColor(c);
}

void TickleActionModel::SetIsActionCompleted(bool state) {
  isActionCompleted = state;
  view_->VisibleChangeHandler(false);
}

void TickleGameConveyorSequenceCreator::Inject(const engine::Resolver& r) {
  r.Required(tickleActionsCreator, gameConfig);
}

// Places the icons from left to right in the order the actions creator gives them, each one after
// the previous icon's width plus a random gap. With a width of 100 and a gap of 30, the first two
// stand at x = 0 and x = 130.
std::vector<std::unique_ptr<TickleActionModel>>
TickleGameConveyorSequenceCreator::CreateTickleActionsSequence(engine::RectTransform& strip,
                                                               engine::RectTransform& shadows) {
  std::vector<std::unique_ptr<TickleActionModel>> models;
  // An empty result is valid: the conveyor then counts as run out as soon as it is started.
  if (!tickleActionsCreator || !gameConfig) return models;
  engine::Random& random = engine::Engine::Get().Random();
  float x = 0;
  for (TickleAction action : tickleActionsCreator->GetTickleActions()) {
    // On an unexplored level all actions share one icon, while the shadow is still looked up by
    // action.
    const TickleActionTemplate* icon = isLevelExplored ? gameConfig->GetTickleActionPrefab(action)
                                                       : gameConfig->GetUnexploredTickleActionPrefab();
    const TickleActionTemplate* shadow = gameConfig->GetTickleActionShadowPrefab(action);
    if (!icon || !icon->sprite) {
      kCreatorLog.Error("CreateTickleActionsSiquence 'tickleActionImage' is null!");
      // One missing sprite gives up the whole sequence; no partial list is returned.
      return {};
    }
    if (!shadow || !shadow->sprite) {
      kCreatorLog.Error("CreateTickleActionsSiquence 'tickleActionShadowImage' is null!");
      return {};
    }
    // The first icon has no predecessor, so it stays at 0 without a gap.
    if (!models.empty()) {
      const TickleActionModel& previous = *models.back();
      x += previous.TickleActionWidth() +
           random.Range(actionsDistance.minActionsDistanceDelta, actionsDistance.maxActionsDistanceDelta);
    }
    const std::string name = std::string(EnumName(action)) + "Action" + std::to_string(models.size());
    engine::Image* image = nullptr;
    engine::Image* shadowImage = nullptr;
    engine::RectTransform& rt = AddIconObject(strip, name, *icon, image);
    engine::RectTransform& shadowRt = AddIconObject(shadows, name + "Shadow", *shadow, shadowImage);
    // Icon and shadow get the same x on their own strips, and Moving keeps those strips a fixed
    // distance apart, so each pair stays aligned.
    rt.SetAnchoredPosition({x, 0});
    shadowRt.SetAnchoredPosition({x, 0});
    models.push_back(std::make_unique<TickleActionModel>(
        action, std::make_unique<TickleActionView>(&rt, image, shadowImage)));
  }
  return models;
}

TickleActionConveyorModel::TickleActionConveyorModel(const TickleActionConveyorObjects& o, float speed,
                                                     float width, bool explored)
    : objects_(o), conveyorMovingSpeed(speed), activeAreaWidth(width), isLevelExplored(explored) {
  StartRoutine(LateInitialize());
}

engine::Routine TickleActionConveyorModel::LateInitialize() {
  auto* centre = objects_.activeAreaCenter;
  centre->SetSizeDelta({activeAreaWidth, centre->sizeDelta().y});
  // The zone element follows its centre element's width.
  objects_.activeArea->SetSizeDelta({activeAreaWidth, objects_.activeArea->sizeDelta().y});
  // The margins are measured two frames after the resize. Until then they don't describe the area,
  // so hit tests and monitoring depend on this routine having finished.
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  activeAreaLeftMargin = objects_.activeArea->anchoredPosition().x;
  // An area at x = 20 with a width of 200 gives margins of 20 and 220.
  activeAreaRightMargin = activeAreaLeftMargin + objects_.activeArea->rect().width;
  auto p = objects_.shadowsStrip->anchoredPosition();
  // Shifts the shadows by one background width, the same offset that Moving applies on each step.
  objects_.shadowsStrip->SetAnchoredPosition({p.x + objects_.background->rect().width, p.y});
}

void TickleActionConveyorModel::SetupTickleActionModels(TickleGameConveyorSequenceCreator& creator) {
  tickleActionModels = creator.CreateTickleActionsSequence(*objects_.strip, *objects_.shadowsStrip);
  isMagnifierVisible = isLevelExplored;
  // Reported once, during setup, so the handler has to be connected before this method is called.
  if (OnMagnifierVisibleStateChanged) OnMagnifierVisibleStateChanged(isMagnifierVisible);
}

// Gives the icon's left edge in the coordinates of the two margins. The strip starts one
// background width to the right: with a width of 800, an icon at 130 begins at 930, and stands at
// 180 once the strip has moved to -750.
float TickleActionConveyorModel::ZoneCoordinate(const TickleActionModel& icon) const {
  return objects_.strip->anchoredPosition().x + objects_.background->rect().width +
         icon.TickleActionPosition().x;
}

void TickleActionConveyorModel::StartTickleActionConveyorMove(std::function<void()> onEnded) {
  // A refused second start drops its `onEnded`; only the callback of the running move is called.
  if (movingCoroutine.Running() || monitoringCoroutine.Running() || isConveyorMoving) {
    kConveyorLog.Error("StartTickleActionConveyorMove failed, cuz Coroutines already started!");
    return;
  }
  if (tickleActionModels.empty()) {
    // Nothing rides this conveyor: it has run out from the start.
    if (onEnded) onEnded();
    return;
  }
  // Has to be set before Monitoring starts, because that routine loops only while it is true.
  isConveyorMoving = true;
  movingCoroutine = StartRoutine(Moving(std::move(onEnded)));
  if (!isLevelExplored) monitoringCoroutine = StartRoutine(Monitoring());
}

engine::Routine TickleActionConveyorModel::Moving(std::function<void()> onEnded) {
  auto* strip = objects_.strip;
  float x = strip->anchoredPosition().x;
  const float y = strip->anchoredPosition().y;
  const TickleActionModel& last = *tickleActionModels.back();
  const float bgWidth = objects_.background->rect().width;
  // The strip stops when the last icon's right edge reaches the background's left edge. For a
  // width of 800 and a last icon at 260 that is 100 wide, the target is -1160, and -1160 + 800 +
  // 260 + 100 = 0.
  const float target = -(bgWidth + last.TickleActionPosition().x + last.TickleActionWidth());
  const float shadowsY = objects_.shadowsStrip->anchoredPosition().y;
  for (;;) {
    if (!(x > target)) {
      // Cleared before the callback, so listeners see a stopped conveyor and Monitoring leaves its
      // loop.
      isConveyorMoving = false;
      if (onEnded) onEnded();
      co_return;
    }
    while (isConveyorPaused) co_await engine::NextFrame();
    // The frame time is read after the pause wait, so paused time adds no jump. A speed of 200
    // over 0.02 s moves 4 units, and MoveTowards stops at the target without passing it, which
    // lets the check above end the loop.
    x = engine::Mathf::MoveTowards(x, target, conveyorMovingSpeed * engine::DeltaTime());
    strip->SetAnchoredPosition({x, y});
    objects_.shadowsStrip->SetAnchoredPosition({x + bgWidth, shadowsY});
    co_await engine::NextFrame();
  }
}

engine::Routine TickleActionConveyorModel::Monitoring() {
  while (isConveyorMoving) {
    // The scan can be suspended between icons, so the list must not be rebuilt while it runs.
    // Because the pause is checked for each icon, a pause set by the touch handler holds back the
    // icons after it.
    for (auto& icon : tickleActionModels) {
      while (isConveyorPaused) co_await engine::NextFrame();
      // An icon touches the area when its left edge passes the right margin: with a margin of 220,
      // 219 counts and 220 does not. The flag set next makes each icon report only once.
      if (!icon->IsActionInActiveArea() && ZoneCoordinate(*icon) < activeAreaRightMargin) {
        icon->SetActionInActiveArea();
        if (OnTickleActionTouchedActiveArea) OnTickleActionTouchedActiveArea(icon->TickleActionType);
      }
    }
    co_await engine::NextFrame();
  }
}

// More than a query: the first matching icon that overlaps the area is marked completed, so one
// gesture uses up at most one icon and a repeat needs another.
bool TickleActionConveyorModel::GetContainsTickleAction(TickleAction action) {
  for (auto& icon : tickleActionModels) {
    if (icon->TickleActionType != action || icon->IsActionCompleted()) continue;
    const float p = ZoneCoordinate(*icon);
    const float w = icon->TickleActionWidth();
    // Any overlap counts. With margins of 20 and 220 and a width of 100, positions between -80 and
    // 220 match, both ends excluded.
    if (p < activeAreaRightMargin && (p > activeAreaLeftMargin || p + w > activeAreaLeftMargin)) {
      icon->SetCardFaceColor(engine::Color::green());
      icon->SetIsActionCompleted(true);
      return true;
    }
  }
  return false;
}

void TickleActionConveyorView::Inject(const engine::Resolver& r) {
  // The game's and the tutorial's signal installers bind both.
  OnGamePause = r.Resolve<CustomSignal>("OnGamePause");
  OnGameEnded = r.Resolve<CustomSignal>("OnGameEnded");
}

void TickleActionConveyorView::Initialize() {
  if (OnGamePause)
    pause_ = OnGamePause->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs& a) {
      const bool* paused = a.Get<bool>(0);
      engine::CanvasGroup* group = tickleActionGroup.Get();
      // A signal without a bool argument, or a group that no longer exists, is ignored.
      if (!group || !paused) return;
      if (*paused) {
        // Only the first of several pauses in a row stores the alpha; a second would otherwise
        // store the 0 set below and the resume would show nothing.
        if (!alphaBeforePause_) alphaBeforePause_ = group->alpha();
        group->SetAlpha(0);
      } else {
        // A resume with no stored alpha falls back to fully visible.
        group->SetAlpha(alphaBeforePause_.value_or(1.f));
        alphaBeforePause_.reset();
      }
    }));
  if (OnGameEnded)
    ended_ = OnGameEnded->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs&) {
      // Ended while paused: a later resume leaves it hidden.
      if (alphaBeforePause_) alphaBeforePause_ = 0.f;
      if (tickleActionGroup) tickleActionGroup->SetAlpha(0);
    }));
}

void TickleActionConveyorView::MagnifierVisibleHandler(bool visible) {
  if (magnifierImage) magnifierImage->SetEnabled(visible);
}

// Takes ownership of view, model and creator. The signal is only pointed to and may be null; the
// move then has to be started by a direct call.
TickleActionConveyorController::TickleActionConveyorController(
    std::unique_ptr<TickleActionConveyorView> view, std::unique_ptr<TickleActionConveyorModel> model,
    std::unique_ptr<TickleGameConveyorSequenceCreator> creator, CustomSignal* onGameStartedSignal)
    : view(std::move(view)),
      model(std::move(model)),
      creator(std::move(creator)),
      onGameStartedSignal(onGameStartedSignal) {}

void TickleActionConveyorController::Initialize() {
  // Connected before SetupTickleActionModels, which reports the magnifier's state just once.
  model->OnMagnifierVisibleStateChanged =
      Bind(view.get(), &TickleActionConveyorView::MagnifierVisibleHandler);
  if (onGameStartedSignal)
    started_ = onGameStartedSignal->Subscribe(
        CustomDelegate::Owned(*this, [this](const SignalArgs&) { StartTickleActionConveyorMove(); }));
  model->SetupTickleActionModels(*creator);
}

void TickleActionConveyorController::StartTickleActionConveyorMove() {
  // For an empty conveyor the event fires before this call returns, so listeners should subscribe
  // before starting.
  model->StartTickleActionConveyorMove(
      Bind(this, [](TickleActionConveyorController* self) { self->OnConveyorMovingEnded.Fire(); }));
}

engine::Vector2 TickleActionConveyorController::GetActiveAreaPosition() const {
  auto* bg = model->Objects().background;
  // Goes from the background's centre to its left edge, then half the area's width back in. A
  // background at 0 that is 800 wide and an area 200 wide give -400 + 100 = -300.
  return {bg->anchoredPosition().x - bg->rect().width / 2 + model->Objects().activeArea->rect().width / 2,
          bg->anchoredPosition().y};
}

float TickleActionConveyorController::GetActiveAreaHeight() const {
  return model->Objects().activeArea->rect().height;
}

engine::Vector2 TickleActionConveyorController::GetTickleActionPosition(int index) const {
  auto* bg = model->Objects().background;
  const auto& icon = *model->Icons().at(static_cast<std::size_t>(index));
  // The icon's centre, measured from the background's right edge where the strip begins. With an
  // 800-wide background at 0, the strip at -750 and a 100-wide icon at 130, x is 400 - 750 + 130 +
  // 50 = -170.
  return {bg->anchoredPosition().x + bg->rect().width / 2 + model->Objects().strip->anchoredPosition().x +
              icon.TickleActionPosition().x + icon.TickleActionWidth() / 2,
          bg->anchoredPosition().y};
}

float TickleActionConveyorController::GetTickleActionHeight(int index) const {
  // The index must name an existing icon: `at` throws otherwise, also for -1, which the cast turns
  // into a huge value.
  return model->Icons().at(static_cast<std::size_t>(index))->TickleActionHeight();
}

}  // namespace tickle
