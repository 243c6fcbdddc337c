#pragma once
// A conveyor: a strip of gesture icons sliding right to left across a background with a marked
// zone. Positions are horizontal anchored offsets in workspace units. The strip hangs at the
// background's right end, so an icon's zone coordinate (its offset from the background's left end)
// is strip x + background width + icon x; the zone's margins are its element's x and x + width.
//
// An icon counts for a gesture of its kind from the moment any part of it is inside the zone until
// its left edge has left it; the leftmost such icon is taken, at most one per gesture.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/definitions/SharedEnums.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "games/common/GameServices.h"
#include "games/common/TickleActionsCreators.h"

namespace tickle {

// One icon's scene objects.
class TickleActionView {
 public:
  static constexpr engine::Color visibleColor{1, 1, 1, 1};
  static constexpr engine::Color invisibleColor{1, 1, 1, 0};
  TickleActionView(engine::RectTransform* rect, engine::Image* image, engine::Image* shadowImage)
      : tickleActionRect(rect), tickleActionImage(image), tickleActionShadowImage(shadowImage) {}

  void ColorChangeHandler(engine::Color c) { tickleActionImage->SetColor(c); }
  void PositionChangeHandler(engine::Vector2 p) { tickleActionRect->SetAnchoredPosition(p); }
  void ScaleChangeHandler(engine::Vector3 s) { tickleActionRect->SetLocalScale(s); }
  void VisibleChangeHandler(bool visible);
  engine::Color GetColor() const { return tickleActionImage->color(); }
  engine::Vector3 GetScale() const { return tickleActionRect->localScale(); }
  engine::Vector2 GetPosition() const { return tickleActionRect->anchoredPosition(); }
  float GetWidth() const { return tickleActionRect->rect().width; }
  float GetHeight() const { return tickleActionRect->rect().height; }
  engine::RectTransform* Rect() const { return tickleActionRect; }
  engine::Image* Image() const { return tickleActionImage; }
  engine::Image* ShadowImage() const { return tickleActionShadowImage; }

 private:
  engine::RectTransform* tickleActionRect;
  engine::Image* tickleActionImage;
  engine::Image* tickleActionShadowImage;
};

// One icon. Its view answers the geometry; completion is never undone.
class TickleActionModel {
 public:
  TickleActionModel(TickleAction type, std::unique_ptr<TickleActionView> view)
      : TickleActionType(type), view_(std::move(view)) {}

  const TickleAction TickleActionType;
  bool IsActionCompleted() const { return isActionCompleted; }
  // Hides icon and shadow whatever `state`.
  void SetIsActionCompleted(bool state);
  bool IsActionInActiveArea() const { return isActionInActiveArea; }
  void SetActionInActiveArea() { isActionInActiveArea = true; }

  engine::Color CardFaceColor() const { return view_->GetColor(); }
  void SetCardFaceColor(engine::Color c) { view_->ColorChangeHandler(c); }
  engine::Vector2 TickleActionPosition() const { return view_->GetPosition(); }
  void SetTickleActionPosition(engine::Vector2 p) { view_->PositionChangeHandler(p); }
  float TickleActionWidth() const { return view_->GetWidth(); }
  float TickleActionHeight() const { return view_->GetHeight(); }
  const TickleActionView& View() const { return *view_; }

 private:
  bool isActionCompleted = false;
  bool isActionInActiveArea = false;
  std::unique_ptr<TickleActionView> view_;
};

// Lays out one conveyor's icons and shadows from a fresh gesture sequence.
class TickleGameConveyorSequenceCreator : public engine::IInjectable {
 public:
  TickleGameConveyorSequenceCreator(ActionsDistance actionsDistance, bool isLevelExplored)
      : actionsDistance(actionsDistance), isLevelExplored(isLevelExplored) {}
  // ITickleActionsCreator and GamePrefabConfig.
  void Inject(const engine::Resolver& r) override;
  void Setup(ITickleActionsCreator* creator, const GamePrefabConfig* config) {
    tickleActionsCreator = creator;
    gameConfig = config;
  }
  // Empty when a template lacks its image (logged).
  std::vector<std::unique_ptr<TickleActionModel>> CreateTickleActionsSequence(engine::RectTransform& strip,
                                                                              engine::RectTransform& shadows);

 private:
  ActionsDistance actionsDistance;
  bool isLevelExplored;
  ITickleActionsCreator* tickleActionsCreator = nullptr;
  const GamePrefabConfig* gameConfig = nullptr;
};

// The scene objects of one conveyor (what the layout builds).
struct TickleActionConveyorObjects {
  engine::RectTransform* background = nullptr;
  engine::RectTransform* strip = nullptr;
  engine::RectTransform* shadowsStrip = nullptr;
  engine::RectTransform* activeArea = nullptr;
  engine::RectTransform* activeAreaCenter = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::Image* magnifierImage = nullptr;
};

class TickleActionConveyorModel : public engine::Object {
 public:
  // Starts the zone set-up at once: the margins are known two frames later.
  TickleActionConveyorModel(const TickleActionConveyorObjects& objects, float conveyorMovingSpeed,
                            float activeAreaWidth, bool isLevelExplored);

  void SetupTickleActionModels(TickleGameConveyorSequenceCreator& creator);
  // Refused (logged) when a run already started; `OnConveyorMovingEnded` runs once at the end.
  void StartTickleActionConveyorMove(std::function<void()> OnConveyorMovingEnded);
  void PauseConveyorMoving(bool state) { isConveyorPaused = state; }
  bool GetContainsTickleAction(TickleAction currentTickleAction);

  float ZoneCoordinate(const TickleActionModel& icon) const;
  float ActiveAreaLeftMargin() const { return activeAreaLeftMargin; }
  float ActiveAreaRightMargin() const { return activeAreaRightMargin; }
  bool IsConveyorMoving() const { return isConveyorMoving; }
  bool IsMagnifierVisible() const { return isMagnifierVisible; }
  const std::vector<std::unique_ptr<TickleActionModel>>& Icons() const { return tickleActionModels; }
  const TickleActionConveyorObjects& Objects() const { return objects_; }

  std::function<void(TickleAction)> OnTickleActionTouchedActiveArea;
  std::function<void(bool)> OnMagnifierVisibleStateChanged;

 private:
  engine::Routine LateInitialize();
  engine::Routine Moving(std::function<void()> onEnded);
  engine::Routine Monitoring();

  TickleActionConveyorObjects objects_;
  std::vector<std::unique_ptr<TickleActionModel>> tickleActionModels;
  engine::RoutineHandle movingCoroutine, monitoringCoroutine;
  float conveyorMovingSpeed;
  float activeAreaWidth;
  float activeAreaLeftMargin = 0, activeAreaRightMargin = 0;
  bool isConveyorMoving = false;
  bool isConveyorPaused = false;
  bool isLevelExplored;
  bool isMagnifierVisible = false;
};

class TickleActionConveyorView : public engine::Object,
                                 public engine::IInjectable,
                                 public engine::IInitializable {
 public:
  TickleActionConveyorView(engine::CanvasGroup* group, engine::Image* magnifierImage)
      : tickleActionGroup(group), magnifierImage(magnifierImage) {}
  // Signals "OnGamePause" (when bound) and "OnGameEnded".
  void Inject(const engine::Resolver& r) override;
  // Pause hides the conveyor and resume shows it as it was before (a conveyor hidden then, as the
  // tutorial's second before its turn, stays hidden); the end of play hides it. A missing signal
  // is skipped.
  void Initialize() override;
  void MagnifierVisibleHandler(bool visible);

 private:
  engine::Ref<engine::CanvasGroup> tickleActionGroup;
  engine::Ref<engine::Image> magnifierImage;
  CustomSignal* OnGamePause = nullptr;
  CustomSignal* OnGameEnded = nullptr;
  engine::Subscription pause_, ended_;
  std::optional<float> alphaBeforePause_;
};

class TickleActionConveyorController : public engine::Object, public engine::IInitializable {
 public:
  TickleActionConveyorController(std::unique_ptr<TickleActionConveyorView> view,
                                 std::unique_ptr<TickleActionConveyorModel> model,
                                 std::unique_ptr<TickleGameConveyorSequenceCreator> creator,
                                 CustomSignal* onGameStartedSignal);
  // Connects the magnifier, starts moving on "OnGameStarted" and builds the icons now.
  void Initialize() override;
  void StartTickleActionConveyorMove();
  void PauseConveyorMoving(bool state) { model->PauseConveyorMoving(state); }
  bool IsActiveZoneContainsTickleAction(TickleAction a) { return model->GetContainsTickleAction(a); }
  void SetOnTickleActionTouchedActiveArea(std::function<void(TickleAction)> f) {
    model->OnTickleActionTouchedActiveArea = std::move(f);
  }
  engine::Vector2 GetActiveAreaPosition() const;
  float GetActiveAreaHeight() const;
  // The centre of icon `index` in the background's parent space.
  engine::Vector2 GetTickleActionPosition(int index) const;
  float GetTickleActionHeight(int index) const;

  TickleActionConveyorModel& Model() { return *model; }
  TickleActionConveyorView& View() { return *view; }
  TickleGameConveyorSequenceCreator& Creator() { return *creator; }

  // Called once, when the conveyor has run out.
  engine::Event<> OnConveyorMovingEnded;

 private:
  std::unique_ptr<TickleActionConveyorView> view;
  std::unique_ptr<TickleActionConveyorModel> model;
  std::unique_ptr<TickleGameConveyorSequenceCreator> creator;
  CustomSignal* onGameStartedSignal;
  engine::Subscription started_;
};

}  // namespace tickle
