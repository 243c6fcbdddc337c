/*
 * Scripts the explore game's tutorial as eleven parts, each a pair of actions: one to engage it,
 * one to disengage it, both reporting their end through a `done` callback. The first parts
 * introduce the cards and gestures, the recall from part 7 asks the player to repeat them, and
 * part 10 closes. Inject must have supplied the controllers before the parts are created, as the
 * actions hold on to them. A wrong gesture after part 5 runs ReplayParts, which sends the sequence
 * back to the start of the recall. The installer at the end checks the scene's references and
 * binds everything the script uses.
 */
#include "games/tutorial/ExploreGameTutorial.h"

#include <string>

#include "core/logging/Log.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "games/common/ArrowSwinger.h"
#include "games/common/GameServices.h"
#include "games/common/GameVideoPlayer.h"
#include "games/explore/ExploreSequence.h"
#include "games/explore/layout/ExploreGameLayout.h"
#include "games/tutorial/TutorialCompleter.h"
#include "games/tutorial/TutorialDefinitions.h"
#include "games/tutorial/TutorialFlow.h"
#include "games/tutorial/TutorialPopup.h"
#include "ui/input/InputTouchesHandler.h"
#include "ui/input/TickleActionRecognition.h"
#include "ui/localization/LocalizedText.h"

namespace tickle {
namespace {
constexpr Log kInstallerLog{"ExploreGameTutorialInstaller"};
using Defs = TutorialDefitinions;
using A = TickleAction;
using Done = std::function<void()>;

constexpr float kSwingHeight = 100, kSwingSpeed = 200, kSwingRest = 0.1f;
constexpr float kDown = -90, kUp = 90;
// Serves both as the part to jump to and as the popup row that ReplayParts shows when the attempts
// run out.
constexpr int kRecallStart = 7;
constexpr int kAttempts = 5;

// One row for each part, so a row's index is its part number and the count must match the eleven
// actions in CreateGameTutorialParts. The gestures of rows 2-4 and 7-9 are tap, swipe, rub, in the
// order of cards 0-2. Text keys are not part numbers: part 7 uses "ext/8" and part 10 uses
// "ext/9".
std::vector<TutorialScriptTables::Row> Rows() {
  const engine::Vector2 none{0, 0};
  return {{A::Tap, "ext/1", none, true},
          {A::Tap, "ext/2", none, true},
          {A::Tap, "ext/3", {414, 476.5f}, false},
          {A::Swipe, "ext/4", {396, 476.5f}, false},
          {A::Rub, "ext/5", {396, 476.5f}, false},
          {A::Tap, "ext/6", none, true},
          {A::Tap, "ext/7", {467, 476.5f}, false},
          {A::Tap, "ext/8", {595, 476.5f}, false},
          {A::Swipe, "", none, true},
          {A::Rub, "", none, true},
          {A::Tap, "ext/9", none, true}};
}
}  // namespace

ExploreGameTutorialSequenceCreator::ExploreGameTutorialSequenceCreator(const ExploreTutorialScreen& screen)
    : TutorialScriptTables("ExploreGameTutorialSequenceCreator", Rows()), screen(screen) {}

void ExploreGameTutorialSequenceCreator::Inject(const engine::Resolver& r) {
  r.Required(highlighterController, tutorialPopupController, gameTextController, exploreSequenceController,
             exploreSequenceCreator, videoPlayer, arrowController);
  // Taken lazily, unlike the references above, so the code tests it before each use.
  r.Lazy(gameTutorialSequence);
  playSoundSignal = r.Resolve<CustomSignal>("PlaySound");
  wrongActionSignal = r.Resolve<CustomSignal>(Defs::CustomSignalsIDs::WrongAction);
  showOverlapScreenAnimationSequence =
      r.Resolve<AnimationTweenSequence>(Defs::AnimationNames::ShowOverlapScreen);
  hideOverlapScreenAnimationSequence =
      r.Resolve<AnimationTweenSequence>(Defs::AnimationNames::HideOverlapScreen);
}

void ExploreGameTutorialSequenceCreator::Initialize() {
  timer = std::make_unique<TimerFacade>(std::make_shared<FloatTimerCounter>());
}

void ExploreGameTutorialSequenceCreator::Sound(const char* key) {
  if (playSoundSignal) playSoundSignal->Invoke({std::string(key)});
}

// Gives the card's face image or its shadow image as a list of one, ready for the highlighter. An
// index out of range or a missing model gives an empty list, so callers need no check of their
// own.
std::vector<engine::Graphic*> ExploreGameTutorialSequenceCreator::Card(int card, bool face) const {
  const auto& cards = exploreSequenceCreator->GetCreatedTickleActionModels();
  if (card < 0 || card >= static_cast<int>(cards.size()) || !cards[static_cast<std::size_t>(card)]) return {};
  const auto& view = cards[static_cast<std::size_t>(card)]->View();
  return {face ? view.Image() : view.ShadowImage()};
}

// Points the arrow down at a card; without the content rectangle or the card's model no arrow
// appears. The index must be 0 or more, as only the upper end is tested.
void ExploreGameTutorialSequenceCreator::ArrowAtCard(int card) {
  const auto& cards = exploreSequenceCreator->GetCreatedTickleActionModels();
  auto* content = screen.exploreSiquenceContentRect;
  if (!content || card >= static_cast<int>(cards.size()) || !cards[static_cast<std::size_t>(card)]) return;
  const auto& model = *cards[static_cast<std::size_t>(card)];
  const engine::Vector2 c = content->anchoredPosition();
  const engine::Vector2 p = model.TickleActionPosition();
  // Moves the card's position into the space of the content's own anchored position. The sum takes
  // `c` as the middle of the content's bottom edge and `p` as measured from its top left corner,
  // then goes up by one card height. With c = (0, 100), content 900 x 200, p = (150, -100) and a
  // card 120 high, the target is (0 - 450 + 150, 100 + 200 - 100 + 120) = (-300, 320).
  const engine::Vector2 target{c.x - content->rect().width / 2 + p.x,
                               c.y + content->rect().height + p.y + model.TickleActionHeight()};
  arrowController->StartSwiningArrow(target, kSwingHeight, kDown, kSwingSpeed, kSwingRest);
}

void ExploreGameTutorialSequenceCreator::Unfold(int card, Done then) {
  exploreSequenceController->UnfoldTickleSequenceAtIndex(card, std::move(then));
}

void ExploreGameTutorialSequenceCreator::Fold(int card) {
  // No callback is passed, so whoever folds a card goes on without waiting for it.
  exploreSequenceController->FoldTickleSequenceAtIndex(card, nullptr);
}

// Fills two tables of actions indexed by part number, then pairs them with the gestures of the
// script. Returns nothing if the row count fails its check or a controller is missing, so the
// actions can use those controllers without testing them.
std::optional<std::vector<GameTutorialPart>> ExploreGameTutorialSequenceCreator::CreateGameTutorialParts() {
  if (!CheckDataCount(tutorialPartsCount)) return std::nullopt;
  if (!highlighterController || !gameTextController || !exploreSequenceController ||
      !exploreSequenceCreator || !videoPlayer || !arrowController)
    return std::nullopt;
  // The actions capture these raw pointers by value, so the parts must not be run after this
  // creator or its controllers are gone.
  auto* self = this;
  auto* highlight = highlighterController;
  auto* text = gameTextController;
  auto* row = exploreSequenceController;
  auto* video = videoPlayer;
  auto* arrow = arrowController;
  auto hideThen = [self](Done done) { self->HideTutorialPopup(std::move(done)); };
  auto hint = [self](A a, bool on) {
    engine::GameObject* o = a == A::Tap     ? self->screen.tapAnimationObject
                            : a == A::Swipe ? self->screen.swipeAnimationObject
                                            : self->screen.rubAnimationObject;
    if (o) o->SetActive(on);
  };
  // Shared answer to a right gesture in the recall: sound, yellow praise and a reaction clip.
  // ReplayParts is its counterpart for a wrong one.
  auto correct = [self, text, video] {
    self->Sound("GameCorrectSound");
    text->SetGameText(CorrectLocalizedKey);
    text->SetTextColor(engine::Color::yellow());
    video->PlayBackgroundReactionVideo(false);
  };

  std::vector<TutorialPartAction> engage(11), disengage(11);
  engage[0] = [self](Done done) {
    AnimationTweenSequence* overlap = self->showOverlapScreenAnimationSequence;
    auto ended = [self, overlap, done] {
      if (overlap) overlap->OnAnimationEnd = nullptr;
      self->ShowTutorialPopup(done, 0);
    };
    // Without the overlap animation the popup comes at once, so the part still reports its end.
    if (!overlap) return ended();
    overlap->OnAnimationEnd = ended;
    overlap->Play(false);
  };
  auto click = [self, hideThen](Done done) {
    self->Sound("DefaultClickSound");
    hideThen(std::move(done));
  };
  disengage[0] = click;
  engage[1] = [self, highlight, row](Done done) {
    // Highlights the shadows of all three cards before their faces. The cards themselves are shown
    // only after the popup, and `done` goes to that last step.
    for (bool face : {false, true})
      for (int card = 0; card < 3; ++card) highlight->EnableHiglightGraphics(self->Card(card, face));
    self->ShowTutorialPopup([row, done] { row->ShowAllTickleSequence(done); }, 1);
  };
  disengage[1] = click;
  // Parts 2-4: each card in turn shown face up, its gesture hinted, the arrow on it.
  for (int card = 0; card < 3; ++card) {
    const A action = tutorialTickleActions[static_cast<std::size_t>(2 + card)];
    // `done` goes to the unfolding and not to the popup, so the part counts as engaged once the
    // card's unfolding ends. For card 1 this is part 3, with the swipe hint.
    engage[static_cast<std::size_t>(2 + card)] = [self, hint, card, action](Done done) {
      self->ShowTutorialPopup(nullptr, 2 + card);
      hint(action, true);
      self->ArrowAtCard(card);
      self->Unfold(card, done);
    };
    disengage[static_cast<std::size_t>(2 + card)] = [self, hint, arrow, video, hideThen, card,
                                                     action](Done done) {
      self->Sound("GameCorrectSound");
      hint(action, false);
      arrow->StopSwiningArrow();
      if (card == 0) video->PlayBackgroundReactionVideo(false);
      // After the third card all three are folded again, so that the recall starts with the
      // gestures hidden.
      if (card == 2)
        for (int c = 0; c < 3; ++c) self->Fold(c);
      hideThen(done);
    };
  }
  engage[5] = [self, highlight, arrow](Done done) {
    // The arrow takes the counter's anchored position unchanged, so both must be laid out against
    // the same anchors. The installer does not insist on this rectangle; without it only the arrow
    // is left out.
    if (self->screen.attemptsTextRect)
      arrow->StartSwiningArrow(self->screen.attemptsTextRect->anchoredPosition(), kSwingHeight, kUp,
                               kSwingSpeed, kSwingRest);
    highlight->EnableHiglightGraphics(self->screen.attemptsTextGraphics);
    self->ShowTutorialPopup(done, 5);
  };
  disengage[5] = [self, arrow, video, hideThen](Done done) {
    self->Sound("DefaultClickSound");
    arrow->StopSwiningArrow();
    video->PlayBackgroundCalmVideo();
    // Subscribes only now, so wrong gestures in parts 0-5 neither cost an attempt nor jump to the
    // recall.
    if (self->wrongActionSignal)
      self->wrong_ = self->wrongActionSignal->Subscribe(
          CustomDelegate::Of(self, &ExploreGameTutorialSequenceCreator::ReplayParts));
    hideThen(done);
  };
  // The script's part 6 stages the popup of the recall and jumps straight into part 7; its popup's end arms
  // the handler for the part current by then.
  engage[6] = [self, highlight](Done done) {
    self->ShowTutorialPopup(done, 6);
    if (self->screen.gameText) highlight->EnableHiglightGraphics({self->screen.gameText});
    if (self->gameTutorialSequence) self->gameTutorialSequence->SetPartManually(kRecallStart);
  };
  // The recall parts have nothing to stage, so they report at once and wait for the gesture.
  for (int part = 7; part <= 9; ++part) engage[static_cast<std::size_t>(part)] = [](Done done) { done(); };
  disengage[7] = [self, correct](Done done) {
    correct();
    // Tells ReplayParts that card 0 lies open and has to be folded if a later gesture is wrong.
    self->tapActionDone = true;
    self->Unfold(0, done);
  };
  disengage[8] = [self, correct](Done done) {
    correct();
    self->swipeActionDone = true;
    self->Unfold(1, done);
  };
  // The rub ends the recall, so the word's highlight from part 6 is taken off here. No flag is set
  // for card 2, and ReplayParts folds cards 0 and 1 only.
  disengage[9] = [self, correct, highlight](Done done) {
    correct();
    if (self->screen.gameText) highlight->DisableHiglightGraphics({self->screen.gameText});
    self->Unfold(2, done);
  };
  engage[10] = [self](Done done) { self->ShowTutorialPopup(done, 10); };
  disengage[10] = [self, text, hideThen](Done done) {
    self->Sound("DefaultClickSound");
    // Clears the praise left by the last right gesture.
    text->SetGameText("");
    hideThen(done);
  };

  std::vector<GameTutorialPart> parts;
  // Gesture, engage and disengage are joined by index alone, so a part inserted in one table has
  // to be inserted in all three.
  for (std::size_t i = 0; i < engage.size(); ++i)
    parts.emplace_back(tutorialTickleActions[i], std::move(engage[i]), std::move(disengage[i]));
  return parts;
}

// Restarts the recall after a wrong gesture. If the tap was right and the swipe wrong, card 0 is
// folded, the sequence returns to part 7 and the player has to tap again.
void ExploreGameTutorialSequenceCreator::ReplayParts(const SignalArgs&) {
  Sound("GameWrongSound");
  if (gameTextController) {
    gameTextController->SetGameText(WrongLocalizedKey);
    gameTextController->SetTextColor(engine::Color::red());
  }
  if (videoPlayer) videoPlayer->PlayBackgroundCalmVideo();
  if (gameTutorialSequence) gameTutorialSequence->SetPartManually(kRecallStart);
  // Folds just the cards opened since the last restart and clears their flags, so a second mistake
  // in a row does not fold them again.
  if (tapActionDone) {
    Fold(0);
    tapActionDone = false;
  }
  if (swipeActionDone) {
    Fold(1);
    swipeActionDone = false;
  }
  // The last attempt refills the count instead of ending the tutorial: 1 drops to 0, becomes 5,
  // and the popup of row 7 is shown once the current one is hidden. Part 7's own action shows no
  // popup. The counter's text is written after the refill, so it reads 5 and not 0.
  if (--attemptsCount <= 0) {
    attemptsCount = kAttempts;
    HideTutorialPopup(Bind(this, [](ExploreGameTutorialSequenceCreator* self) {
      self->ShowTutorialPopup(nullptr, kRecallStart);
    }));
  }
  if (screen.attemptsText) screen.attemptsText->SetText(std::to_string(attemptsCount));
}

// ---- installer ----

bool ExploreGameTutorialInstaller::CheckDependencies() {
  const ExploreTutorialScreen& s = screen;
  const std::pair<bool, const char*> refs[] = {
      {s.attemptsText != nullptr, "attemptsText"},
      {s.gameText != nullptr, "gameText"},
      {s.highlightOnMaterial != nullptr, "highlightOnMaterial"},
      {s.highlightOffMaterial != nullptr, "highlightOffMaterial"},
      {s.exploreSiquenceContentRect != nullptr, "exploreSiquenceContentRect"},
      {s.arrowRectTransform != nullptr, "arrowRectTransform"},
      {s.arrowImage != nullptr, "arrowImage"},
      {s.tapAnimationObject != nullptr, "tapAnimationObject"},
      {s.swipeAnimationObject != nullptr, "swipeAnimationObject"},
      {s.rubAnimationObject != nullptr, "rubAnimationObject"},
      {s.sequenceCanvasGroup != nullptr, "sequenceCanvasGroup"},
  };
  for (const auto& [present, name] : refs)
    if (!present) {
      kInstallerLog.Error("CheckDependencies '{0}' is null!", name);
      return false;
    }
  if (s.attemptsTextGraphics.empty()) {
    kInstallerLog.Error("CheckDependencies 'attemptsTextGraphics' is empty!");
    return false;
  }
  return true;
}

void ExploreGameTutorialInstaller::InstallBindings(engine::Container& c) {
  // The bindings marked IfNotBound give way to one that exists already, so the tutorial can share
  // the sound signal, the icons and the video player with its surroundings. The id must stay the
  // same as the one Inject resolves.
  c.Bind<CustomSignal>().WithId("PlaySound").AsCached().IfNotBound();
  // The bound object is the shared constant config, so nobody who resolves it may change it.
  c.Bind<GamePrefabConfig>()
      .FromInstance(const_cast<GamePrefabConfig*>(&ExploreGamePrefabConfig()))
      .AsSingle()
      .IfNotBound();
  // The factories below run later, when something is resolved. They capture this copy by value and
  // so do not depend on the installer still being there.
  const ExploreTutorialScreen s = screen;

  c.Bind<LocalizedText>().FromInstance(s.gameText).WithId("GameText").AsCached();
  c.Bind<ITickleActionsCreator>()
      .FromMethod([](const engine::Resolver&) {
        // A fixed set instead of a varying one: the order must match rows 2-4 and 7-9 of the
        // script, which reach the cards by index 0-2.
        return std::make_unique<TutorialTickleActionsCreator>(
            std::vector<TickleAction>{A::Tap, A::Swipe, A::Rub});
      })
      .AsSingle();
  c.Bind<ExploreSequenceCreator>()
      .FromMethod([s](const engine::Resolver& r) {
        return std::make_unique<ExploreSequenceCreator>(
            s.exploreSiquenceContentRect, r.Resolve<ITickleActionsCreator>(), r.Resolve<GamePrefabConfig>());
      })
      .AsSingle();
  c.Bind<ExploreSequenceAnimator>()
      .FromMethod([s](const engine::Resolver&) {
        return std::make_unique<ExploreSequenceAnimator>(s.exploreSiquenceContentRect);
      })
      .AsSingle();
  c.Bind<ExploreSequenceModel>()
      .FromMethod([s](const engine::Resolver&) {
        return std::make_unique<ExploreSequenceModel>(s.exploreSiquenceContentRect);
      })
      .AsSingle();
  c.Bind<ExploreSequenceView>()
      .FromMethod([s](const engine::Resolver&) {
        return std::make_unique<ExploreSequenceView>(s.sequenceCanvasGroup);
      })
      .AsSingle();
  c.Bind<ExploreSequenceController>().AsSingle().NonLazy();

  BindTutorialCommon(c, s);
  c.Bind<GameVideoPlayer, ISceneVideoPlayer>().AsSingle().NonLazy().IfNotBound();
  BindTutorialFlow(c, GameMode::Explore);
  c.Bind<GameTextController>().AsSingle().NonLazy();
  // Bound under its own type and under the interface, so both lead to one creator and one set of
  // recall flags and attempts.
  c.Bind<ExploreGameTutorialSequenceCreator, IGameTutorialSequenceCreator>()
      .FromMethod(
          [s](const engine::Resolver&) { return std::make_unique<ExploreGameTutorialSequenceCreator>(s); })
      .AsSingle()
      .NonLazy();
  c.Bind<GameTutorialSequence>().AsSingle().NonLazy();
}

}  // namespace tickle
