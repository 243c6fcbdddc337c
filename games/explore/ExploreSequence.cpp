/*
 * Lays out a row of cards for the level's actions, animates their flips and follows the player's
 * progress along the row. The controller first has the creator make the cards, then hands their
 * list to the model, then lets the animator build an unfold, a pause and a fold sequence for each
 * card. The model's current index ties gestures to cards: a correct action unfolds the card at the
 * index and moves on, an incorrect one folds the opened cards and goes back to the first. Signals
 * place the arrow at the start and hide or show the row.
 */
#include "games/explore/ExploreSequence.h"

#include <string>

#include "core/logging/Log.h"
#include "core/tweens/TweenModels.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {
namespace {
constexpr Log kCreatorLog{"ExploreSequenceCreator"};
constexpr Log kAnimatorLog{"ExploreSequenceAnimator"};
// Scales for the two halves of a flip. Only x changes, so a card narrows to a line and keeps its
// height.
constexpr engine::Vector3 oneX{1, 1, 1};
constexpr engine::Vector3 zeroX{0, 1, 1};
// Duration of the swap between face and back, short enough to look immediate.
constexpr float kInstant = 0.001f;

// Builds the log line for a missing piece of card i. "ExploreCardFaceImages" with 2 gives
// "CreateExploreCardFaceImages failed, cuz 'exploreCardFaceElementImage' at index 2 is null!". The
// names are compared as std::string because comparing the char pointers would compare addresses.
std::string AtIndex(const char* what, std::size_t i) {
  return std::string("Create") + what + " failed, cuz '" +
         (std::string(what) == "ExploreCardFaceRectTransforms"   ? "exploreCardFaceElementRect"
          : std::string(what) == "ExploreCardBackRectTransforms" ? "exploreCardBackElementRect"
          : std::string(what) == "ExploreCardFaceImages"         ? "exploreCardFaceElementImage"
                                                                 : "exploreCardBackElementImage") +
         "' at index " + std::to_string(i) + " is null!";
}
}  // namespace

// The view is told only when the value changes.
void ExploreTickleActionModel::SetIsCardImageEnabled(bool enabled) {
  if (enabled == _isCardImageEnabled) return;
  _isCardImageEnabled = enabled;
  cardView_->ChangeCardImageEnabledHandler(enabled);
}

// Makes one card per action. The list gets its full length first, so a missing template or sprite
// leaves empty slots behind: with 5 actions and a failure at index 2, cards 0 and 1 exist and
// slots 2 to 4 are null. That is why the model tests each card before using it.
void ExploreSequenceCreator::CreateTickleActionsSiquence() {
  const std::vector<TickleAction> actions = tickleActionSiquenceRandomizer->GetTickleActions();
  tickleActionModels.clear();
  tickleActionModels.resize(actions.size());
  const TickleActionTemplate* back = gameConfig->GetUnexploredTickleActionPrefab();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const TickleActionTemplate* face = gameConfig->GetTickleActionPrefab(actions[i]);
    if (!face) return;  // reported by the configuration
    if (!face->sprite) {
      kCreatorLog.Error("CreateLevelSiquence 'tickleActionImage' is null!");
      return;
    }
    if (!back || !back->sprite) {
      kCreatorLog.Error("CreateLevelSiquence 'cardImage' is null!");
      return;
    }
    // Face down at rest: the face is invisible behind its back.
    engine::RectTransform& faceRect =
        engine::CreateUIObject(exploreSiquenceContentRect->gameObject(), "Card" + std::to_string(i));
    faceRect.SetSizeDelta(face->size);
    auto& faceImage = faceRect.gameObject().AddComponent<engine::Image>();
    faceImage.SetSprite(face->sprite);
    // The template's colour is kept and only its alpha is 0, so unfolding has nothing but the
    // alpha to raise.
    faceImage.SetColor({face->color.r, face->color.g, face->color.b, 0});
    // Not a raycast target, so the card does not catch a touch that is meant as a gesture.
    faceImage.SetRaycastTarget(false);
    // The back has to stay the first child of its card, because the animator takes child 0 as the
    // back.
    engine::RectTransform& backRect = CreateStretched(faceRect.gameObject(), "CardBack");
    auto& backImage = backRect.gameObject().AddComponent<engine::Image>();
    backImage.SetSprite(back->sprite);
    backImage.SetColor(engine::Color::white());
    backImage.SetRaycastTarget(false);
    auto view = std::make_unique<ExploreTickleActionView>(&faceRect, &faceImage, &backImage, &backRect);
    tickleActionModels[i] = std::make_unique<ExploreTickleActionModel>(actions[i], std::move(view));
  }
}

void ExploreSequenceAnimator::Inject(const engine::Resolver& r) {
  // The game's and the tutorial's installers bind it.
  playSoundSignal = r.Resolve<CustomSignal>("PlaySound");
}

// Adds the flip sound to the start of a tween and returns the same model, so a call can be wrapped
// around a model while it is being added. Both sound names go out in one Invoke.
std::shared_ptr<ITweenModel> ExploreSequenceAnimator::FlipSound(std::shared_ptr<ITweenModel> model) {
  model->OnTweenModelStarted().AddListener(Bind(this, [](ExploreSequenceAnimator* self) {
    self->playSoundSignal->Invoke({std::string("CardFlip1Sound"), std::string("CardFlip2Sound")});
  }));
  return model;
}

// Reads the cards from the hierarchy, not from the creator's list, so each child of the content
// rect counts as a card and the cards must exist by now. If a card is incomplete it returns false
// before the per-card lists are cleared, which leaves the earlier ones in place. An empty row
// gives empty lists and true.
bool ExploreSequenceAnimator::CreateExploreSequenceAnimations() {
  showAllCardAnimationSequence = std::make_unique<AnimationTweenSequence>();
  engine::GameObject& content = exploreSequenceContent->gameObject();
  const std::size_t n = content.childCount();
  std::vector<engine::RectTransform*> faceRects(n), backRects(n);
  std::vector<engine::Image*> faceImages(n), backImages(n);
  for (std::size_t i = 0; i < n; ++i) {
    engine::GameObject* card = content.GetChild(i);
    engine::GameObject* back = card && card->childCount() > 0 ? card->GetChild(0) : nullptr;
    faceRects[i] = card ? card->GetComponent<engine::RectTransform>() : nullptr;
    backRects[i] = back ? back->GetComponent<engine::RectTransform>() : nullptr;
    faceImages[i] = card ? card->GetComponent<engine::Image>() : nullptr;
    backImages[i] = back ? back->GetComponent<engine::Image>() : nullptr;
    // The first missing piece is the one reported. When the card itself is null all four are null,
    // and the face rect is named.
    const char* missing = !faceRects[i]    ? "ExploreCardFaceRectTransforms"
                          : !backRects[i]  ? "ExploreCardBackRectTransforms"
                          : !faceImages[i] ? "ExploreCardFaceImages"
                          : !backImages[i] ? "ExploreCardBackImages"
                                           : nullptr;
    if (missing) {
      kAnimatorLog.Error(AtIndex(missing, i));
      const std::string list = !faceRects[i]    ? "cardFaceRectTransforms"
                               : !backRects[i]  ? "cardBackRectTransforms"
                               : !faceImages[i] ? "cardFaceImage"
                                                : "cardBackImage";
      kAnimatorLog.Error("CreateExploreSequenceAnimations failed, cuz '{0}' is null!", list);
      return false;
    }
  }
  unfoldCardBackSequences.clear();
  pauseSequences.clear();
  foldCardBackSequences.clear();
  const engine::Ease ease = engine::Ease::OutQuad;
  using A = AnimationAddingType;
  for (std::size_t i = 0; i < n; ++i) {
    // The wait is a sequence of its own, so folds and unfolds can also be played without it during
    // the game.
    auto pause = std::make_unique<AnimationTweenSequence>();
    pause->AddTweenModel(std::make_shared<PauseTweenModel>(previewPause), A::Append);
    pauseSequences.push_back(std::move(pause));

    // A fold has three steps: the face narrows, the images swap, the back widens. The tween models
    // take the end value before the start value, so zeroX, oneX means narrowing. With a
    // rotationDuration of 0.2 the fold lasts 0.2 + 0.001 + 0.2 = 0.401.
    auto fold = std::make_unique<AnimationTweenSequence>();
    fold->AddTweenModel(
        FlipSound(std::make_shared<ScaleTweenModel>(*faceRects[i], zeroX, oneX, rotationDuration, ease)),
        A::Append);
    // The back is a child of the face and is scaled along with it. The face therefore returns to
    // full width here, hidden by its alpha; otherwise the back would widen inside a parent of zero
    // width and stay unseen.
    fold->AddTweenModels(
        {std::make_shared<GraphicAlphaChannelTweenModel>(*faceImages[i], 0.f, 1.f, kInstant, ease),
         std::make_shared<GraphicAlphaChannelTweenModel>(*backImages[i], 1.f, 0.f, kInstant, ease),
         std::make_shared<ScaleTweenModel>(*faceRects[i], oneX, zeroX, kInstant, ease)},
        A::Append);
    fold->AddTweenModel(std::make_shared<ScaleTweenModel>(*backRects[i], oneX, zeroX, rotationDuration, ease),
                        A::Append);
    foldCardBackSequences.push_back(std::move(fold));

    // The reverse of the fold, but the swap runs within the last group and not as a step of its
    // own. With a rotationDuration of 0.2 it lasts 0.4.
    auto unfold = std::make_unique<AnimationTweenSequence>();
    unfold->AddTweenModel(
        FlipSound(std::make_shared<ScaleTweenModel>(*backRects[i], zeroX, oneX, rotationDuration, ease)),
        A::Append);
    // The face waits at zero width while the back vanishes, then widens: the group ends with it.
    unfold->AddTweenModels(
        {std::make_shared<ScaleTweenModel>(*faceRects[i], zeroX, oneX, kInstant, ease),
         std::make_shared<GraphicAlphaChannelTweenModel>(*backImages[i], 0.f, 1.f, kInstant, ease),
         std::make_shared<GraphicAlphaChannelTweenModel>(*faceImages[i], 1.f, 0.f, kInstant, ease),
         std::make_shared<ScaleTweenModel>(*faceRects[i], oneX, zeroX, rotationDuration, ease)},
        A::Append);
    unfoldCardBackSequences.push_back(std::move(unfold));
  }
  // No tween is added to this sequence here. It serves as a trigger: playing it leads to its end,
  // and the end starts the preview.
  showAllCardAnimationSequence->OnAnimationEnd = Bind(this, &ExploreSequenceAnimator::StartPreviewChain);
  return true;
}

// Chains the cards so that the end of one fold starts the next card's preview. With 3 cards, fold
// 0 starts cycle 1, fold 1 starts cycle 2, and fold 2 calls the end callback. An empty row returns
// without calling it.
void ExploreSequenceAnimator::StartPreviewChain() {
  const int n = static_cast<int>(foldCardBackSequences.size());
  if (n == 0) return;
  for (int i = 1; i < n; ++i)
    foldCardBackSequences[i - 1]->OnAnimationEnd = Bind(this, [i](ExploreSequenceAnimator* self) {
      // Cleared so that folding this card later, after an incorrect action, does not start the
      // preview again.
      self->foldCardBackSequences[i - 1]->OnAnimationEnd = nullptr;
      self->PreviewCycle(i);
    });
  // Runs once: a later fold of the last card (the tutorial's) must not start the game again.
  foldCardBackSequences[n - 1]->OnAnimationEnd = Bind(this, [n](ExploreSequenceAnimator* self) {
    self->foldCardBackSequences[n - 1]->OnAnimationEnd = nullptr;
    if (self->OnShowAllCardAnimationSequenceEnd) {
      // Called through a copy, so the callback may replace the member while it runs.
      auto end = self->OnShowAllCardAnimationSequenceEnd;
      end();
    }
  });
  PreviewCycle(0);
}

// Plays unfold, pause and fold of card k, each started by the end of the one before. What follows
// the fold was set by StartPreviewChain, so that has to run first. The callbacks remove themselves
// because CorrectTickleActionHandler later plays the same unfold sequence, which must not be
// followed by a pause and a fold.
void ExploreSequenceAnimator::PreviewCycle(int k) {
  unfoldCardBackSequences[k]->OnAnimationEnd = Bind(this, [k](ExploreSequenceAnimator* self) {
    self->unfoldCardBackSequences[k]->OnAnimationEnd = nullptr;
    self->pauseSequences[k]->OnAnimationEnd = Bind(self, [k](ExploreSequenceAnimator* me) {
      me->pauseSequences[k]->OnAnimationEnd = nullptr;
      me->foldCardBackSequences[k]->Play(false);
    });
    self->pauseSequences[k]->Play(false);
  });
  unfoldCardBackSequences[k]->Play(false);
}

// Folds the cards before the given index, all at once: index 3 folds cards 0, 1 and 2. The second
// bound covers a row whose animations were not built.
void ExploreSequenceAnimator::FoldTickleActionCards(int currentTickleActionIndex) {
  for (int i = 0; i < currentTickleActionIndex && i < static_cast<int>(foldCardBackSequences.size()); ++i)
    foldCardBackSequences[i]->Play(false);
}

void ExploreSequenceModel::Inject(const engine::Resolver& r) {
  r.Required(animator);
  r.Optional(arrowSwingerController);
  // The game's and the tutorial's signal installers bind the play signals.
  OnGameStarted = r.Resolve<CustomSignal>("OnGameStarted");
}

void ExploreSequenceModel::Initialize() {
  started_ = OnGameStarted->Subscribe(
      CustomDelegate::Owned(*this, [this](const SignalArgs&) { SetArrowOnCurrentTickleActionCard(); }));
}

// Unknown stands for an index outside the row, which includes a completed row, and for a slot the
// creator left empty.
TickleAction ExploreSequenceModel::GetCurrectTickleActionType() const {
  if (CurrentTickleActionIndex < 0 || CurrentTickleActionIndex >= CardCount()) return TickleAction::Unknown;
  const auto& card = (*exploreTickleActionModels)[static_cast<std::size_t>(CurrentTickleActionIndex)];
  return card ? card->TickleActionType : TickleAction::Unknown;
}

// With 3 cards and index 2, card 2 unfolds and the index becomes 3, equal to the card count. The
// arrow is then not moved, and further correct actions return at once until an incorrect one
// resets the index.
void ExploreSequenceModel::CorrectTickleActionHandler() {
  if (CurrentTickleActionIndex >= CardCount()) return;
  auto& unfolds = animator->UnfoldCardBackSequences();
  if (CurrentTickleActionIndex < static_cast<int>(unfolds.size()))
    unfolds[CurrentTickleActionIndex]->Play(false);
  CurrentTickleActionIndex += 1;
  if (CurrentTickleActionIndex != CardCount()) SetArrowOnCurrentTickleActionCard();
}

// The fold and the red mark both need the old index, so it is reset only after them. With index 2
// of 4, cards 0 and 1 fold, the back of card 2 turns red and the arrow returns to card 0. The
// backs are whitened first so that only the latest failed card is red.
void ExploreSequenceModel::IncorrectTickleActionHandler() {
  animator->FoldTickleActionCards(CurrentTickleActionIndex);
  for (const auto& card : *exploreTickleActionModels)
    if (card) card->SetCardBackColor(engine::Color::white());
  if (CurrentTickleActionIndex < CardCount())
    if (const auto& failed = (*exploreTickleActionModels)[static_cast<std::size_t>(CurrentTickleActionIndex)])
      failed->SetCardBackColor({1, 0, 0, 1});
  CurrentTickleActionIndex = 0;
  SetArrowOnCurrentTickleActionCard();
}

void ExploreSequenceModel::SetArrowOnCurrentTickleActionCard() {
  // A scene without an arrow plays the row all the same.
  if (!arrowSwingerController || CurrentTickleActionIndex >= CardCount()) return;
  const auto& card = (*exploreTickleActionModels)[static_cast<std::size_t>(CurrentTickleActionIndex)];
  if (!card) return;
  const engine::RectTransform& content = *exploreSequenceRect;
  const engine::Vector2 cardPosition = card->TickleActionPosition();
  // Moves the card's position from the content's own space into the space the content is placed
  // in, taking the content's pivot as centred across. Content at x 0 with width 600 and a card at
  // 150 give 0 - 300 + 150 = -150. Adding the card's height to y lifts the arrow above the card's
  // position.
  const float x = content.anchoredPosition().x - content.rect().width * 0.5f + cardPosition.x;
  const float y =
      content.anchoredPosition().y + content.rect().height + cardPosition.y + card->TickleActionHeight();
  tempPosition = {x, y};
  // The swing at the previous card is ended before the one at the new place begins.
  arrowSwingerController->StopSwiningArrow();
  arrowSwingerController->StartSwiningArrow(tempPosition, 100, -90, 200, 0.1f);
}

void ExploreSequenceController::Inject(const engine::Resolver& r) {
  r.Required(view, model, creator);
  OnGamePause = r.Resolve<CustomSignal>("OnGamePause");
  OnGameEnded = r.Resolve<CustomSignal>("OnGameEnded");
}

// The order is fixed: the animator reads cards that must already exist. The model is given the
// address of the creator's list, not a copy, so the creator has to live as long as the model uses
// it.
void ExploreSequenceController::Initialize() {
  creator->CreateTickleActionsSiquence();
  model->SetCards(&creator->GetCreatedTickleActionModels());
  model->Animator().CreateExploreSequenceAnimations();
  ended_ =
      OnGameEnded->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs&) { HideSequence(); }));
  pause_ = OnGamePause->Subscribe(CustomDelegate::Owned(*this, [this](const SignalArgs& a) {
    // A pause signal without a bool argument counts as not paused and shows the row.
    const bool* paused = a.Get<bool>(0);
    if (paused && *paused)
      HideSequence();
    else
      ShowSequence();
  }));
}

// The preview plays once per controller. The flag is set before playing, so a second call runs its
// callback at once, even while the first preview is still going.
void ExploreSequenceController::ShowAllTickleSequence(std::function<void()> OnTickleSiquenceShowingEnd) {
  if (isSequenceAlreadyShown) {
    if (OnTickleSiquenceShowingEnd) OnTickleSiquenceShowingEnd();
    return;
  }
  isSequenceAlreadyShown = true;
  model->Animator().OnShowAllCardAnimationSequenceEnd = std::move(OnTickleSiquenceShowingEnd);
  model->Animator().ShowAllCardAnimationSequence().Play(false);
}

// An index outside the row is ignored, and its callback is not called. The callback replaces the
// one on the sequence, so using this during the preview would break the chain at that card. It
// also stays there, so a later unfold of the card runs it again.
void ExploreSequenceController::UnfoldTickleSequenceAtIndex(int i, std::function<void()> OnAnimationEnd) {
  auto& seqs = model->Animator().UnfoldCardBackSequences();
  if (i < 0 || i >= static_cast<int>(seqs.size())) return;
  seqs[i]->OnAnimationEnd = std::move(OnAnimationEnd);
  seqs[i]->Play(false);
}

// Takes the place of the link to the next card that StartPreviewChain sets on a fold, so it
// belongs after the preview. An index outside the row does nothing here either.
void ExploreSequenceController::FoldTickleSequenceAtIndex(int i, std::function<void()> OnAnimationEnd) {
  auto& seqs = model->Animator().FoldCardBackSequences();
  if (i < 0 || i >= static_cast<int>(seqs.size())) return;
  seqs[i]->OnAnimationEnd = std::move(OnAnimationEnd);
  seqs[i]->Play(false);
}

}  // namespace tickle
