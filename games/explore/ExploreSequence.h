#pragma once
// The explore game's card row: one face-down card per gesture of the level's sequence, laid out by
// the row's content area. The row previews itself once, card by card; a right gesture turns the
// current card face up, a wrong one folds every revealed card, marks the failed card red and goes
// back to the first card; a swinging arrow points at the card to play next.
//
// A card is its face (the content's child: rectangle and image, showing the gesture) with its back
// as the first child (rectangle and image) covering the face. A flip narrows one side to zero width
// and widens the other, 0.1 s a visible half.

#include <functional>
#include <memory>
#include <vector>

#include "core/signals/CustomSignal.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "games/common/ArrowSwinger.h"
#include "games/common/GameServices.h"
#include "games/common/TickleActionsCreators.h"
#include "games/tickle/TickleConveyor.h"

namespace tickle {

class ExploreTickleActionView : public TickleActionView {
 public:
  ExploreTickleActionView(engine::RectTransform* faceRect, engine::Image* faceImage, engine::Image* backImage,
                          engine::RectTransform* backRect)
      : TickleActionView(faceRect, faceImage, backImage), cardRectTransform(backRect), cardImage(backImage) {}
  void ChangeCardColorHandler(engine::Color color) { cardImage->SetColor(color); }
  void ChangeCardScaleHandler(engine::Vector3 newScale) { cardRectTransform->SetLocalScale(newScale); }
  void ChangeCardImageEnabledHandler(bool isEnabled) { cardImage->SetEnabled(isEnabled); }
  engine::Color GetCardColor() const { return cardImage->color(); }
  engine::Vector3 GetCardScale() const { return cardRectTransform->localScale(); }
  engine::RectTransform* CardRect() const { return cardRectTransform; }

 private:
  engine::RectTransform* cardRectTransform;
  engine::Image* cardImage;
};

// One card; its view lives as long as the scene.
class ExploreTickleActionModel : public TickleActionModel {
 public:
  // The base keeps a plain view of the same face; the card's own view stays here.
  ExploreTickleActionModel(TickleAction type, std::unique_ptr<ExploreTickleActionView> view)
      : TickleActionModel(type, std::make_unique<TickleActionView>(*view)), cardView_(std::move(view)) {}

  engine::Color CardBackColor() const { return cardView_->GetCardColor(); }
  void SetCardBackColor(engine::Color c) { cardView_->ChangeCardColorHandler(c); }
  engine::Vector3 CardBackScale() const { return cardView_->GetCardScale(); }
  void SetCardBackScale(engine::Vector3 s) { cardView_->ChangeCardScaleHandler(s); }
  bool IsCardImageEnabled() const { return _isCardImageEnabled; }
  // Only a change reaches the view.
  void SetIsCardImageEnabled(bool enabled);
  const ExploreTickleActionView& CardView() const { return *cardView_; }

 private:
  bool _isCardImageEnabled = true;
  std::unique_ptr<ExploreTickleActionView> cardView_;
};

class ExploreSequenceCreator {
 public:
  ExploreSequenceCreator(engine::RectTransform* content, ITickleActionsCreator* creator,
                         const GamePrefabConfig* gameConfig)
      : exploreSiquenceContentRect(content),
        tickleActionSiquenceRandomizer(creator),
        gameConfig(gameConfig) {}
  // One card per gesture, in order, under the content; a card that cannot be made is logged and
  // ends the creation (later entries stay empty).
  void CreateTickleActionsSiquence();
  const std::vector<std::unique_ptr<ExploreTickleActionModel>>& GetCreatedTickleActionModels() const {
    return tickleActionModels;
  }

 private:
  std::vector<std::unique_ptr<ExploreTickleActionModel>> tickleActionModels;
  engine::RectTransform* exploreSiquenceContentRect;
  ITickleActionsCreator* tickleActionSiquenceRandomizer;
  const GamePrefabConfig* gameConfig;
};

// Builds the flips of every card under the content and chains the preview.
class ExploreSequenceAnimator : public engine::Object, public engine::IInjectable {
 public:
  static constexpr float rotationDuration = 0.1f;
  static constexpr float previewPause = 0.2f;

  explicit ExploreSequenceAnimator(engine::RectTransform* content) : exploreSequenceContent(content) {}
  // "PlaySound", when bound.
  void Inject(const engine::Resolver& r) override;
  // False (logged) when a card lacks one of its four parts; the preview then never ends.
  bool CreateExploreSequenceAnimations();
  // Folds every card below `currentTickleActionIndex` at once.
  void FoldTickleActionCards(int currentTickleActionIndex);

  AnimationTweenSequence& ShowAllCardAnimationSequence() { return *showAllCardAnimationSequence; }
  std::vector<std::unique_ptr<AnimationTweenSequence>>& UnfoldCardBackSequences() {
    return unfoldCardBackSequences;
  }
  std::vector<std::unique_ptr<AnimationTweenSequence>>& FoldCardBackSequences() {
    return foldCardBackSequences;
  }
  // Runs once the preview's last card is face down again.
  std::function<void()> OnShowAllCardAnimationSequenceEnd;

 private:
  void StartPreviewChain();
  void PreviewCycle(int k);
  std::shared_ptr<ITweenModel> FlipSound(std::shared_ptr<ITweenModel> model);

  engine::RectTransform* exploreSequenceContent;
  CustomSignal* playSoundSignal = nullptr;
  std::unique_ptr<AnimationTweenSequence> showAllCardAnimationSequence;
  std::vector<std::unique_ptr<AnimationTweenSequence>> unfoldCardBackSequences, pauseSequences,
      foldCardBackSequences;
};

class ExploreSequenceModel : public engine::Object,
                             public engine::IInjectable,
                             public engine::IInitializable {
 public:
  explicit ExploreSequenceModel(engine::RectTransform* content) : exploreSequenceRect(content) {}
  // The animator; the arrow and "OnGameStarted" when bound.
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;

  void SetCards(const std::vector<std::unique_ptr<ExploreTickleActionModel>>* cards) {
    exploreTickleActionModels = cards;
  }
  void CorrectTickleActionHandler();
  void IncorrectTickleActionHandler();
  TickleAction GetCurrectTickleActionType() const;
  int CardCount() const {
    return exploreTickleActionModels ? static_cast<int>(exploreTickleActionModels->size()) : 0;
  }
  int CurrentTickleActionIndex = 0;
  ExploreSequenceAnimator& Animator() { return *animator; }
  engine::Vector2 TempPosition() const { return tempPosition; }

 private:
  void SetArrowOnCurrentTickleActionCard();

  const std::vector<std::unique_ptr<ExploreTickleActionModel>>* exploreTickleActionModels = nullptr;
  engine::Vector2 tempPosition;
  engine::RectTransform* exploreSequenceRect;
  ExploreSequenceAnimator* animator = nullptr;
  ArrowSwingerController* arrowSwingerController = nullptr;
  CustomSignal* OnGameStarted = nullptr;
  engine::Subscription started_;
};

class ExploreSequenceView {
 public:
  explicit ExploreSequenceView(engine::CanvasGroup* group) : sequenceCanvasGroup(group) {}
  void ShowSequence() { sequenceCanvasGroup->SetAlpha(1); }
  void HideSequence() { sequenceCanvasGroup->SetAlpha(0); }

 private:
  engine::CanvasGroup* sequenceCanvasGroup;
};

class ExploreSequenceController : public engine::Object,
                                  public engine::IInjectable,
                                  public engine::IInitializable {
 public:
  // Model, view, creator; "OnGamePause" and "OnGameEnded" when bound.
  void Inject(const engine::Resolver& r) override;
  // Creates the cards and their flips, then follows the end of play and pause.
  void Initialize() override;

  void ShowSequence() { view->ShowSequence(); }
  void HideSequence() { view->HideSequence(); }
  // The first call previews the row and runs the action after it; later calls run it at once.
  void ShowAllTickleSequence(std::function<void()> OnTickleSiquenceShowingEnd);
  // Plays one card's flip; the action (none when empty) replaces the one set before.
  void UnfoldTickleSequenceAtIndex(int sequenceIndex, std::function<void()> OnAnimationEnd);
  void FoldTickleSequenceAtIndex(int sequenceIndex, std::function<void()> OnAnimationEnd);
  void CorrectTickleActionHandler() { model->CorrectTickleActionHandler(); }
  void IncorrectTickleActionHandler() { model->IncorrectTickleActionHandler(); }
  bool IsTickleActionCorrect(TickleAction tickleActionType) const {
    return tickleActionType == model->GetCurrectTickleActionType();
  }
  bool IsTickleSequenceEnded() const { return model->CurrentTickleActionIndex == model->CardCount(); }
  ExploreSequenceView& View() { return *view; }
  ExploreSequenceModel& Model() { return *model; }
  ExploreSequenceCreator& Creator() { return *creator; }

 private:
  bool isSequenceAlreadyShown = false;
  ExploreSequenceView* view = nullptr;
  ExploreSequenceModel* model = nullptr;
  ExploreSequenceCreator* creator = nullptr;
  CustomSignal* OnGamePause = nullptr;
  CustomSignal* OnGameEnded = nullptr;
  engine::Subscription pause_, ended_;
};

}  // namespace tickle
