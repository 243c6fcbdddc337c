/*
 * Runs a scripted tutorial as a loop between a gesture gate and a part index. The sequence engages
 * the current part, and when that part's staging calls its completion, the handler is armed with
 * the part's gesture. The right gesture fires CorrectAction, the sequence's subscription
 * disengages the part, and the completion of that step moves the index on and engages the next
 * part. The script tables supply each part's popup by index, and the installers bind the signals
 * and animations that the rest resolves by id.
 */
#include "games/tutorial/GameTutorial.h"

#include "core/logging/Log.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "core/tweens/TweenModels.h"
#include "games/tutorial/TutorialDefinitions.h"
#include "games/tutorial/TutorialPopup.h"

namespace tickle {
namespace {
constexpr Log kSequenceLog{"GameTutorialSequence"};
constexpr Log kAnimationsLog{"GameTutorialAnimationsInstaller"};
using Signals = TutorialDefitinions::CustomSignalsIDs;
using Names = TutorialDefitinions::AnimationNames;
}  // namespace

// ---- handler ----

void GameTutorialHandler::Inject(const engine::Resolver& r) {
  correctActionSignal = r.Resolve<CustomSignal>(Signals::CorrectAction);
  wrongActionSignal = r.Resolve<CustomSignal>(Signals::WrongAction);
}

void GameTutorialHandler::SetTutorialTickleAction(TickleAction newTutorialTickleAction) {
  currentTutorialTickleAction = newTutorialTickleAction;
  isActive = true;
}

void GameTutorialHandler::TickleActionCompleted(TickleAction tickleAction) {
  if (!isActive) return;
  if (tickleAction == currentTutorialTickleAction) {
    // Disarmed before the signal goes out: a listener may stage the next part at once and arm the
    // handler again, and clearing the flag afterwards would undo that.
    isActive = false;
    if (correctActionSignal) correctActionSignal->Invoke();
    return;
  }
  if (wrongActionSignal) wrongActionSignal->Invoke();
}

// ---- sequence ----

void GameTutorialSequence::Inject(const engine::Resolver& r) {
  r.Required(gameTutorialHandler, tutorialSequenceCreator);
  correctActionSignal = r.Resolve<CustomSignal>(Signals::CorrectAction);
}

void GameTutorialSequence::Initialize() {
  // Without a creator the script stays empty, PartCount is 0, and the range checks below turn
  // every engage into a log line.
  if (tutorialSequenceCreator) gameTutorialParts = tutorialSequenceCreator->CreateGameTutorialParts();
  if (!gameTutorialParts) {
    kSequenceLog.Error("Initialize failed, cuz gameTutorialParts is null!");
    return;
  }
  if (correctActionSignal)
    correct_ = correctActionSignal->Subscribe(
        CustomDelegate::Of(this, &GameTutorialSequence::DisengageTutorialPart));
}

void GameTutorialSequence::StartTutorialSequence(std::function<void()> end) {
  OnGameTutorialEnd = std::move(end);
  EngageTutorialPart();
}

void GameTutorialSequence::SetPartManually(int partIndex) {
  currentTutorialPartIndex = partIndex;
  EngageTutorialPart();
}

void GameTutorialSequence::EngageTutorialPart() {
  // Also reached at the normal end: after the last of eleven parts the index is 11, equal to
  // PartCount, so the call logs and stops here.
  if (currentTutorialPartIndex < 0 || currentTutorialPartIndex >= PartCount()) {
    kSequenceLog.Message(
        "EngageTutorialPart failed, cuz 'gameTutorialParts.Length' lower then 'currentTutorialPartIndex'!");
    return;
  }
  kSequenceLog.Message("EngageTutorialPart {0}", currentTutorialPartIndex);
  // The index is read when the staging completes: a part that jumps elsewhere while it stages
  // arms the handler for the part jumped to.
  (*gameTutorialParts)[static_cast<std::size_t>(currentTutorialPartIndex)].Engage(
      Bind(this, [](GameTutorialSequence* self) {
        if (self->currentTutorialPartIndex < 0 || self->currentTutorialPartIndex >= self->PartCount()) return;
        const auto& part =
            (*self->gameTutorialParts)[static_cast<std::size_t>(self->currentTutorialPartIndex)];
        if (self->gameTutorialHandler)
          self->gameTutorialHandler->SetTutorialTickleAction(part.TutorialPartTickleAction());
      }));
}

void GameTutorialSequence::DisengageTutorialPart(const SignalArgs&) {
  if (currentTutorialPartIndex < 0 || currentTutorialPartIndex >= PartCount()) {
    kSequenceLog.Message(
        "DisengageTutorialPart failed, cuz 'gameTutorialParts.Length' lower then "
        "'currentTutorialPartIndex'!");
    return;
  }
  (*gameTutorialParts)[static_cast<std::size_t>(currentTutorialPartIndex)].Disengage(
      Bind(this, [](GameTutorialSequence* self) {
        // With eleven parts the end event runs when index 10 is done (10 + 1 == 11). It is moved
        // out and the member cleared before the call, so it cannot run twice and may itself set
        // the member again.
        if (self->currentTutorialPartIndex + 1 == self->PartCount() && self->OnGameTutorialEnd) {
          auto end = std::move(self->OnGameTutorialEnd);
          self->OnGameTutorialEnd = nullptr;
          end();
        }
        ++self->currentTutorialPartIndex;
        self->EngageTutorialPart();
      }));
}

// ---- highlighter ----

void GameTutorialHighlighterController::EnableHiglightGraphics(
    const std::vector<engine::Graphic*>& graphics) {
  // Null entries are skipped, so callers may pass lists in which some graphics are not set.
  for (engine::Graphic* g : graphics)
    if (g) g->SetMaterial(highlightOnMaterial);
}

void GameTutorialHighlighterController::DisableHiglightGraphics(
    const std::vector<engine::Graphic*>& graphics) {
  for (engine::Graphic* g : graphics)
    if (g) g->SetMaterial(highlightOffMaterial);
}

// ---- script tables ----

TutorialScriptTables::TutorialScriptTables(std::string title, const std::vector<Row>& rows)
    : title_(std::move(title)) {
  // Each row adds one entry to all four tables, so index i means the same part in each of them;
  // the tables are public, and editing one alone breaks that.
  for (const Row& row : rows) {
    tutorialTickleActions.push_back(row.action);
    tutorialTextKeys.push_back(row.textKey);
    tutorialWindowPositions.push_back(row.windowPosition);
    tutorialSkipStates.push_back(row.skipState);
  }
}

bool TutorialScriptTables::CheckDataCount(int n) const {
  const std::size_t count = static_cast<std::size_t>(n);
  const char* failed = nullptr;
  // The tables are compared in a fixed order and only the first mismatch is kept, so one call
  // writes at most one log line.
  if (tutorialTickleActions.size() != count)
    failed = "CheckDataCount failed, cuz 'tutorialTickleActions.Length' not equals with 'tutorialParts'!";
  else if (tutorialWindowPositions.size() != count)
    failed = "CheckDataCount failed, cuz 'tutorialWindowPositions.Length' not equals with 'tutorialParts'!";
  else if (tutorialTextKeys.size() != count)
    failed = "CheckDataCount failed, cuz 'tutorialTextKeys.Length' not equals with 'tutorialParts'!";
  else if (tutorialSkipStates.size() != count)
    failed = "CheckDataCount failed, cuz 'tutorialSkipStates.Length' not equals with 'tutorialParts'!";
  if (!failed) return true;
  CustomLogger::LogError(title_, failed);
  return false;
}

void TutorialScriptTables::ShowTutorialPopup(std::function<void()> OnShowPopupEnd, int partIndex) {
  // The index is tested against the text table only, which relies on the four tables having equal
  // sizes. On this early return the completion is not run, so the part being staged does not arm
  // the handler.
  if (!tutorialPopupController || partIndex < 0 || partIndex >= static_cast<int>(tutorialTextKeys.size()))
    return;
  // As an example, the key "tickt/1" reaches the popup as "tickt/1|Regular".
  const std::size_t i = static_cast<std::size_t>(partIndex);
  TutorialPopupConfig config;
  config.Position = tutorialWindowPositions[i];
  // An empty key stays empty: the popup refuses it (and still runs the end event).
  config.Text = tutorialTextKeys[i].empty() ? std::string() : tutorialTextKeys[i] + "|Regular";
  config.isNextArrowVisible = tutorialSkipStates[i];
  config.OnShowingEndEvent = std::move(OnShowPopupEnd);
  tutorialPopupController->ShowPopup(std::move(config));
}

void TutorialScriptTables::HideTutorialPopup(std::function<void()> OnShowPopupEnd) {
  if (tutorialPopupController) tutorialPopupController->HidePopup(std::move(OnShowPopupEnd));
}

// ---- installers ----

void GameTutorialCustomSignalsInstaller::InstallBindings(engine::Container& c) {
  // IfNotBound keeps a binding that already exists under the same id, so senders and listeners go
  // on sharing that one signal.
  for (const char* id : {"SceneModulesLoaded", "LocalizationLoaded", Signals::CorrectAction,
                         Signals::WrongAction, "OnGameStarted", "OnGamePause", "OnGameEnded"})
    c.Bind<CustomSignal>().WithId(id).AsCached().IfNotBound();
}

bool GameTutorialAnimationsInstaller::CheckDependencies() {
  // Only the overlay image is demanded; popupWindowRect may be null, in which case the two popup
  // sequences get no tween.
  if (!overlapImage) {
    kAnimationsLog.Error("CheckDependencies 'overlapImage' is null!");
    return false;
  }
  return true;
}

void GameTutorialAnimationsInstaller::InstallBindings(engine::Container& c) {
  // In this order: hide popup, show popup, hide overlay, show overlay.
  const char* ids[] = {Names::HidePopupWindow, Names::ShowPopupWindow, Names::HideOverlapScreen,
                       Names::ShowOverlapScreen};
  // The loop index doubles as the kind that picks the tween below, so the order of ids and the
  // order of the switch cases must change together.
  for (int kind = 0; kind < 4; ++kind) {
    auto sequence = std::make_unique<AnimationTweenSequence>();
    // The pointer is taken before the container receives the unique_ptr, because the routine still
    // needs the sequence afterwards.
    AnimationTweenSequence* raw = sequence.get();
    c.Bind<AnimationTweenSequence>().WithId(ids[kind]).FromInstance(std::move(sequence)).AsCached();
    StartRoutine(AddTweenNextFrame(raw, kind));
  }
}

engine::Routine GameTutorialAnimationsInstaller::AddTweenNextFrame(AnimationTweenSequence* sequence,
                                                                   int kind) {
  co_await engine::NextFrame();
  std::shared_ptr<ITweenModel> model;
  // The two overlay tweens use the same alphas, 0 and 0.7, in opposite order, so that one undoes
  // the other; change them together.
  switch (kind) {
    case 0:
      if (popupWindowRect)
        model = std::make_shared<ScaleTweenModel>(*popupWindowRect, engine::Vector3{0, 0, 0},
                                                  engine::Vector3{1, 1, 1}, 0.5f, engine::Ease::InBack);
      break;
    case 1:
      if (popupWindowRect)
        model = std::make_shared<ScaleTweenModel>(*popupWindowRect, engine::Vector3{1, 1, 1},
                                                  engine::Vector3{0, 0, 0}, 0.7f, engine::Ease::OutBack);
      break;
    case 2:
      if (overlapImage)
        model = std::make_shared<GraphicAlphaChannelTweenModel>(*overlapImage, 0.f, 0.7f, 0.5f,
                                                                engine::Ease::OutQuad);
      break;
    default:
      if (overlapImage)
        model = std::make_shared<GraphicAlphaChannelTweenModel>(*overlapImage, 0.7f, 0.f, 0.5f,
                                                                engine::Ease::OutQuad);
      break;
  }
  // A missing target leaves the model null, and the sequence then simply stays empty.
  if (model) sequence->AddTweenModel(model, AnimationAddingType::Join);
}

}  // namespace tickle
