#pragma once
// What both scripted tutorials share. A tutorial is eleven parts run in order; each part stages
// something (popup, arrow, highlights, a moving conveyor, a turning card), then waits for one
// expected gesture, then tidies up and hands over to the next part.
//
// The gesture handler is armed only from the moment a part's staging completes until the first
// right gesture: gestures made while a popup opens or closes, a delay runs or a card turns are
// ignored and count as nothing. A wrong gesture while armed fires "WrongAction" and leaves the part
// armed; the right one fires "CorrectAction", on which the sequence disengages the part.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/definitions/SharedEnums.h"
#include "core/signals/CustomSignal.h"
#include "engine/base/Math.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace tickle {

class AnimationTweenSequence;
class TutorialPopupController;

// A staging action: it gets the completion it must call once, when it is done.
using TutorialPartAction = std::function<void(std::function<void()>)>;

class GameTutorialPart {
 public:
  GameTutorialPart(TickleAction tutorialPartTickleAction, TutorialPartAction onEngage,
                   TutorialPartAction onDisengage)
      : tutorialPartTickleAction(tutorialPartTickleAction),
        OnEngage(std::move(onEngage)),
        OnDisengage(std::move(onDisengage)) {}

  TickleAction TutorialPartTickleAction() const { return tutorialPartTickleAction; }
  // Nothing happens (and the completion never runs) for a part without the action.
  void Engage(std::function<void()> OnEngageEnd) const {
    if (OnEngage) OnEngage(std::move(OnEngageEnd));
  }
  void Disengage(std::function<void()> OnEngageEnd) const {
    if (OnDisengage) OnDisengage(std::move(OnEngageEnd));
  }

 private:
  TickleAction tutorialPartTickleAction;
  TutorialPartAction OnEngage, OnDisengage;
};

class IGameTutorialSequenceCreator {
 public:
  virtual ~IGameTutorialSequenceCreator() = default;
  // The script; none when its tables are inconsistent (logged).
  virtual std::optional<std::vector<GameTutorialPart>> CreateGameTutorialParts() = 0;
};

class GameTutorialHandler : public engine::Object, public engine::IInjectable {
 public:
  // "CorrectAction" and "WrongAction".
  void Inject(const engine::Resolver& r) override;
  // Arms the handler for `newTutorialTickleAction`.
  void SetTutorialTickleAction(TickleAction newTutorialTickleAction);
  // The recogniser's gesture: ignored while disarmed; the expected one disarms and fires
  // "CorrectAction"; any other fires "WrongAction" and stays armed.
  void TickleActionCompleted(TickleAction tickleAction);

  bool IsActive() const { return isActive; }
  TickleAction CurrentTutorialTickleAction() const { return currentTutorialTickleAction; }

 private:
  TickleAction currentTutorialTickleAction = TickleAction::Unknown;
  bool isActive = false;
  CustomSignal* correctActionSignal = nullptr;
  CustomSignal* wrongActionSignal = nullptr;
};

class GameTutorialSequence : public engine::Object,
                             public engine::IInjectable,
                             public engine::IInitializable {
 public:
  // The handler, the creator and "CorrectAction".
  void Inject(const engine::Resolver& r) override;
  // Takes the script; without one (logged) nothing is subscribed and the tutorial cannot advance.
  void Initialize() override;
  // Engages the current part (0 on a fresh sequence); `OnGameTutorialEnd` runs once, when the last
  // part has been disengaged.
  void StartTutorialSequence(std::function<void()> OnGameTutorialEnd);
  // Jumps to part `partIndex` and engages it; the part left is not disengaged.
  void SetPartManually(int partIndex);

  int CurrentTutorialPartIndex() const { return currentTutorialPartIndex; }
  int PartCount() const { return gameTutorialParts ? static_cast<int>(gameTutorialParts->size()) : 0; }

 private:
  void EngageTutorialPart();
  void DisengageTutorialPart(const SignalArgs&);

  std::optional<std::vector<GameTutorialPart>> gameTutorialParts;
  int currentTutorialPartIndex = 0;
  GameTutorialHandler* gameTutorialHandler = nullptr;
  IGameTutorialSequenceCreator* tutorialSequenceCreator = nullptr;
  CustomSignal* correctActionSignal = nullptr;
  std::function<void()> OnGameTutorialEnd;
  engine::Subscription correct_;
};

// Highlights UI graphics by swapping their material; the earlier materials are not remembered.
class GameTutorialHighlighterController {
 public:
  GameTutorialHighlighterController(std::shared_ptr<engine::Material> highlightOnMaterial,
                                    std::shared_ptr<engine::Material> highlightOffMaterial)
      : highlightOnMaterial(std::move(highlightOnMaterial)),
        highlightOffMaterial(std::move(highlightOffMaterial)) {}
  void EnableHiglightGraphics(const std::vector<engine::Graphic*>& currentTutorialGraphics);
  void DisableHiglightGraphics(const std::vector<engine::Graphic*>& lastTutorialGraphics);

 private:
  std::shared_ptr<engine::Material> highlightOnMaterial, highlightOffMaterial;
};

// The four parallel script tables of a tutorial and the popup calls both scripts make.
class TutorialScriptTables {
 public:
  static constexpr int tutorialPartsCount = 11;

  struct Row {
    TickleAction action;
    std::string textKey;
    engine::Vector2 windowPosition;
    bool skipState;
  };
  // `title`: the creator's class name, the title of its log lines.
  TutorialScriptTables(std::string title, const std::vector<Row>& rows);

  // Every table has `tutorialParts` entries; the first that has not is logged, false.
  bool CheckDataCount(int tutorialParts) const;
  // Popup of part `partIndex`: its position, text key with the regular style and arrow state.
  void ShowTutorialPopup(std::function<void()> OnShowPopupEnd, int partIndex);
  void HideTutorialPopup(std::function<void()> OnShowPopupEnd);

  std::vector<TickleAction> tutorialTickleActions;
  std::vector<engine::Vector2> tutorialWindowPositions;
  std::vector<std::string> tutorialTextKeys;
  std::vector<bool> tutorialSkipStates;

 protected:
  std::string title_;
  TutorialPopupController* tutorialPopupController = nullptr;
};

// The signals of the tutorial scenes, each cached under its id.
class GameTutorialCustomSignalsInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override;
};

// The popup's and the dimming overlay's sequences. Each is bound at installation and receives its
// single tween one frame later (a sequence played before then ends at once).
class GameTutorialAnimationsInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::RectTransform> popupWindowRect;
  engine::Ref<engine::Image> overlapImage;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;

 private:
  engine::Routine AddTweenNextFrame(AnimationTweenSequence* sequence, int kind);
};

}  // namespace tickle
