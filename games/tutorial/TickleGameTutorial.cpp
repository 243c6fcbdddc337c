/*
 * Builds the eleven-part tickle script and binds the objects it runs on. The installer makes two
 * conveyors and hands the screen references to the creator; the sequence then asks the creator for
 * the parts, each a pair of closures that stage and tidy up. The closures share the conveyors, one
 * delay timer and one slot for the icon-in-zone callback. They also leave state to one another: a
 * conveyor paused in one part stays paused until a later part resumes it, so parts cannot be
 * reordered freely.
 */
#include "games/tutorial/TickleGameTutorial.h"

#include <string>

#include "core/logging/Log.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "games/common/ArrowSwinger.h"
#include "games/common/GameVideoPlayer.h"
#include "games/tickle/layout/TickleGameLayout.h"
#include "games/tutorial/TutorialCompleter.h"
#include "games/tutorial/TutorialDefinitions.h"
#include "games/tutorial/TutorialFlow.h"
#include "games/tutorial/TutorialPopup.h"
#include "ui/input/InputTouchesHandler.h"
#include "ui/input/TickleActionRecognition.h"

namespace tickle {
namespace {
constexpr Log kInstallerLog{"TickleGameTutorialInstaller"};
using Defs = TutorialDefitinions;
using A = TickleAction;
using Done = std::function<void()>;

// Every arrow of the script swings 100 units at 200 units a second with a 0.1 s rest.
constexpr float kSwingHeight = 100, kSwingSpeed = 200, kSwingRest = 0.1f;
constexpr float kDown = -90, kUp = 90;
// The tutorial's conveyors: slow, icons exactly 600 units apart, a wide zone.
constexpr float kConveyorSpeed = 250, kActiveAreaWidth = 1000;
constexpr ActionsDistance kIconGaps{600, 600};

// There are two kinds of row. Parts 2, 5, 6 and 8 ask for the gesture being taught, with their own
// window position and no next arrow. The other seven explain something and wait for a tap, with a
// zero position and the arrow shown. The row index is the part index used for the engage and
// disengage lists below.
std::vector<TutorialScriptTables::Row> Rows() {
  const engine::Vector2 none{0, 0};
  return {{A::Tap, "tickt/1", none, true},
          {A::Tap, "tickt/2", none, true},
          {A::Tap, "tickt/3", {512.5f, 476.5f}, false},
          {A::Tap, "tickt/4", none, true},
          {A::Tap, "tickt/5", none, true},
          {A::Swipe, "tickt/6", {396, 476.5f}, false},
          {A::Rub, "tickt/7", {414.5f, 476.5f}, false},
          {A::Tap, "tickt/8", none, true},
          {A::Rub, "tickt/9", {512.5f, 476.5f}, false},
          {A::Tap, "tickt/10", none, true},
          {A::Tap, "tickt/11", none, true}};
}
}  // namespace

TickleGameTutorialSequenceCreator::TickleGameTutorialSequenceCreator(const TickleTutorialScreen& screen)
    : TutorialScriptTables("TickleGameTutorialSequenceCreator", Rows()), screen(screen) {}

void TickleGameTutorialSequenceCreator::Inject(const engine::Resolver& r) {
  r.Required(highlighterController, tutorialPopupController, arrowController, videoPlayer);
  firstConveyorController = r.Resolve<TickleActionConveyorController>(Defs::FirstTutorialConveyor);
  secondConveyorController = r.Resolve<TickleActionConveyorController>(Defs::SecondTutorialConveyor);
  showOverlapScreenAnimationSequence =
      r.Resolve<AnimationTweenSequence>(Defs::AnimationNames::ShowOverlapScreen);
  playSoundSignal = r.Resolve<CustomSignal>("PlaySound");
}

void TickleGameTutorialSequenceCreator::Initialize() {
  // Not used until a part calls Delay, so the script itself may be built before or after this
  // runs.
  timer = std::make_unique<TimerFacade>(std::make_shared<FloatTimerCounter>());
  // Set once: the conveyor calls it from inside its watch, so it is never replaced while it runs.
  if (firstConveyorController)
    firstConveyorController->SetOnTickleActionTouchedActiveArea(
        Bind(this, [](TickleGameTutorialSequenceCreator* self, TickleAction) {
          // The slot works once: it is emptied before the callback runs, so a second icon reaching
          // the zone does nothing unless a part has filled it again. The local keeps the callback
          // alive while it runs.
          if (!self->onIconInZone) return;
          auto then = std::move(self->onIconInZone);
          self->onIconInZone = nullptr;
          then();
        }));
}

// One timer serves the whole script, so starting a delay first stops the one still pending; a part
// must not need two at once. Before Initialize there is no timer and `then` is not run.
void TickleGameTutorialSequenceCreator::Delay(float seconds, Done then) {
  if (!timer) return;
  timer->StopTimerWithoutDisplay();
  TimerWithoutDisplayConfig config;
  config.MasterMonoBehaviour = this;
  config.Seconds = seconds;
  config.OnTimerEndEvent = std::move(then);
  timer->StartTimerWithoutDisplay(config);
}

void TickleGameTutorialSequenceCreator::Sound(const char* key) {
  if (playSoundSignal) playSoundSignal->Invoke({std::string(key)});
}

// The text is a literal chosen by the part and no score is counted here, so adding a scored part
// means changing the later literals too.
void TickleGameTutorialSequenceCreator::Score(const char* value) {
  if (screen.scoreText) screen.scoreText->SetText(value);
}

void TickleGameTutorialSequenceCreator::ArrowAt(engine::Vector2 target, float direction) {
  if (arrowController)
    arrowController->StartSwiningArrow(target, kSwingHeight, direction, kSwingSpeed, kSwingRest);
}

void TickleGameTutorialSequenceCreator::ArrowAtIcon(TickleActionConveyorController& conveyor, int index) {
  if (index >= static_cast<int>(conveyor.Model().Icons().size())) return;
  const engine::Vector2 p = conveyor.GetTickleActionPosition(index);
  // The target sits 20 units above the icon's position plus its height: y 100 and height 150 give
  // 270.
  ArrowAt({p.x, p.y + conveyor.GetTickleActionHeight(index) + 20}, kDown);
}

// Looked up on each call, not when the script is built. A missing icon gives an empty list, on
// which highlighting does nothing.
std::vector<engine::Graphic*> TickleGameTutorialSequenceCreator::Icon(
    TickleActionConveyorController& conveyor, int index, bool shadow) {
  const auto& icons = conveyor.Model().Icons();
  if (index >= static_cast<int>(icons.size())) return {};
  const TickleActionView& view = icons[static_cast<std::size_t>(index)]->View();
  std::vector<engine::Graphic*> out{view.Image()};
  if (shadow) out.push_back(view.ShadowImage());
  return out;
}

// The icon is only made invisible and stays in the conveyor's list, so later parts can keep using
// indexes 1 and 2. The flags are separate because the parts differ: 2 and 5 hide image and shadow,
// 6 the image alone, 8 the shadow alone.
void TickleGameTutorialSequenceCreator::HideIcon(TickleActionConveyorController& conveyor, int index,
                                                 bool image, bool shadow) {
  const auto& icons = conveyor.Model().Icons();
  if (index >= static_cast<int>(icons.size())) return;
  const TickleActionView& view = icons[static_cast<std::size_t>(index)]->View();
  if (image && view.Image()) view.Image()->SetEnabled(false);
  if (shadow && view.ShadowImage()) view.ShadowImage()->SetEnabled(false);
}

std::optional<std::vector<GameTutorialPart>> TickleGameTutorialSequenceCreator::CreateGameTutorialParts() {
  if (!CheckDataCount(tutorialPartsCount)) return std::nullopt;
  // The closures use these five without null tests, so a missing one means no script at all; the
  // sequence then logs that and cannot advance.
  if (!firstConveyorController || !secondConveyorController || !videoPlayer || !highlighterController ||
      !arrowController)
    return std::nullopt;
  auto* self = this;
  // The closures outlive this call. Capturing first and second by reference binds to the
  // controllers, not to these locals, so the controllers and this creator must live as long as the
  // script.
  auto& first = *firstConveyorController;
  auto& second = *secondConveyorController;
  auto* video = videoPlayer;
  auto* highlight = highlighterController;
  auto* arrow = arrowController;
  // Each part's disengage ends by hiding the popup and handing over.
  auto hideThen = [self](Done done) { self->HideTutorialPopup(std::move(done)); };

  // A slot left empty would stall its part, because GameTutorialPart then never runs the
  // completion.
  std::vector<TutorialPartAction> engage(11), disengage(11);
  // The steps form a chain: overlay animation, popup, then highlight and arrow, and only then the
  // completion that arms the handler. With no overlay sequence the chain starts at the popup.
  engage[0] = [self, &first, highlight](Done done) {
    AnimationTweenSequence* overlap = self->showOverlapScreenAnimationSequence;
    auto shown = [self, &first, highlight, done] {
      highlight->EnableHiglightGraphics(self->screen.firstConveyorGraphics);
      const engine::Vector2 zone = first.GetActiveAreaPosition();
      self->ArrowAt({zone.x, zone.y + first.GetActiveAreaHeight()}, kDown);
      done();
    };
    auto overlapEnded = [self, overlap, shown] {
      if (overlap) overlap->OnAnimationEnd = nullptr;
      self->ShowTutorialPopup(shown, 0);
    };
    if (!overlap) return overlapEnded();
    // Set before Play, so an animation that ends at once, such as one with no tween yet, still
    // leads on to the popup.
    overlap->OnAnimationEnd = overlapEnded;
    overlap->Play(false);
  };
  disengage[0] = [self, &first, highlight, arrow](Done done) {
    self->Sound("DefaultClickSound");
    self->HideTutorialPopup([self, &first, highlight, arrow, done] {
      arrow->StopSwiningArrow();
      highlight->EnableHiglightGraphics(self->Icon(first, 0));
      done();
    });
  };
  engage[1] = [self, &first](Done done) {
    first.StartTickleActionConveyorMove();
    // The arrow is placed after the pause because it is given the icon's position once and does
    // not follow a moving icon.
    self->Delay(0.3f, [self, &first, done] {
      first.PauseConveyorMoving(true);
      self->ShowTutorialPopup(
          [self, &first, done] {
            self->ArrowAtIcon(first, 0);
            done();
          },
          1);
    });
  };
  disengage[1] = [self, &first, arrow, hideThen](Done done) {
    self->Sound("DefaultClickSound");
    arrow->StopSwiningArrow();
    first.PauseConveyorMoving(false);
    hideThen(done);
  };
  // Nothing is staged at once. The part fills the slot that the zone callback empties, then lets
  // the strip run 0.3 s past the moment of entry before pausing it.
  engage[2] = [self, &first](Done done) {
    self->onIconInZone = [self, &first, done] {
      self->Delay(0.3f, [self, &first, done] {
        first.PauseConveyorMoving(true);
        self->ShowTutorialPopup(
            [self, done] {
              if (self->screen.tapAnimationObject) self->screen.tapAnimationObject->SetActive(true);
              done();
            },
            2);
      });
    };
  };
  // The strip is left paused here; parts 3 and 4 do not touch it, and part 5 resumes it.
  disengage[2] = [self, &first, video, hideThen](Done done) {
    self->Sound("GameCorrectSound");
    self->HideIcon(first, 0, true, true);
    video->PlayBackgroundReactionVideo(false);
    if (self->screen.tapAnimationObject) self->screen.tapAnimationObject->SetActive(false);
    self->Score("1");
    hideThen(done);
  };
  // Parts 3 and 4 explain a panel: highlighted, pointed at from below.
  auto panel = [self, highlight](std::vector<engine::Graphic*> graphics, engine::RectTransform* rect,
                                 int part) {
    // The arrow is started without waiting for the popup to finish opening, unlike in parts 0 and
    // 1.
    return [self, highlight, graphics, rect, part](Done done) {
      highlight->EnableHiglightGraphics(graphics);
      self->ShowTutorialPopup(done, part);
      if (rect) self->ArrowAt(rect->anchoredPosition(), kUp);
    };
  };
  auto panelDone = [self, highlight, arrow, video, hideThen](std::vector<engine::Graphic*> graphics,
                                                             bool calm) {
    return [self, highlight, arrow, video, hideThen, graphics, calm](Done done) {
      self->Sound("DefaultClickSound");
      // Part 3 passes true to replace the reaction video that part 2 started; part 4 has nothing
      // to replace.
      if (calm) video->PlayBackgroundCalmVideo();
      highlight->DisableHiglightGraphics(graphics);
      arrow->StopSwiningArrow();
      hideThen(done);
    };
  };
  engage[3] = panel(screen.scoreTextGraphics, screen.scoreTextRect, 3);
  disengage[3] = panelDone(screen.scoreTextGraphics, true);
  engage[4] = panel(screen.attemptsTextGraphics, screen.attemptsTextRect, 4);
  disengage[4] = panelDone(screen.attemptsTextGraphics, false);
  // Parts 5 and 6 let the conveyor run for a fixed time, then ask for the icon's gesture.
  auto runTo = [self, &first, highlight](int icon, float seconds, int part, engine::GameObject* hint) {
    // The stop is by time, not by the zone callback, so the seconds passed below fit the present
    // conveyor speed and 600-unit gaps; change those and the icon stops elsewhere. The delay
    // starts in the same closure that resumes the strip, so the time the previous popup takes to
    // hide does not count.
    return [self, &first, highlight, icon, seconds, part, hint](Done done) {
      first.PauseConveyorMoving(false);
      highlight->EnableHiglightGraphics(self->Icon(first, icon));
      self->Delay(seconds, [self, &first, part, hint, done] {
        first.PauseConveyorMoving(true);
        self->ShowTutorialPopup(
            [hint, done] {
              if (hint) hint->SetActive(true);
              done();
            },
            part);
      });
    };
  };
  engage[5] = runTo(1, 2.63f, 5, screen.swipeAnimationObject);
  disengage[5] = [self, &first, video, hideThen](Done done) {
    self->Sound("GameCorrectSound");
    video->PlayBackgroundReactionVideo(false);
    if (self->screen.swipeAnimationObject) self->screen.swipeAnimationObject->SetActive(false);
    self->HideIcon(first, 1, true, true);
    self->Score("2");
    hideThen(done);
  };
  engage[6] = runTo(2, 2.7f, 6, screen.rubAnimationObject);
  // Hands the screen from the first conveyor to the second. The first is already paused and is
  // only made transparent. The second starts before the popup hides, so its run up to the first
  // pause is the hiding time plus the 0.2 s of part 7.
  disengage[6] = [self, &first, &second, highlight, hideThen](Done done) {
    self->Sound("GameCorrectSound");
    if (self->screen.rubAnimationObject) self->screen.rubAnimationObject->SetActive(false);
    self->HideIcon(first, 2, true, false);
    self->Score("3");
    if (self->screen.conveyors[0].group) self->screen.conveyors[0].group->SetAlpha(0);
    if (self->screen.conveyors[1].group) self->screen.conveyors[1].group->SetAlpha(1);
    highlight->EnableHiglightGraphics(self->screen.secondConveyorGraphics);
    highlight->EnableHiglightGraphics(self->Icon(second, 0));
    second.StartTickleActionConveyorMove();
    hideThen(done);
  };
  engage[7] = [self, &second](Done done) {
    self->Delay(0.2f, [self, &second, done] {
      self->ArrowAtIcon(second, 0);
      second.PauseConveyorMoving(true);
      self->ShowTutorialPopup(done, 7);
    });
  };
  disengage[7] = [self, &second, video, arrow, hideThen](Done done) {
    self->Sound("DefaultClickSound");
    video->PlayBackgroundCalmVideo();
    arrow->StopSwiningArrow();
    // Resumed before the popup hides, so the strip runs for the hiding time plus the 1.2 s of part
    // 8; a slower popup animation would carry the icon further.
    second.PauseConveyorMoving(false);
    hideThen(done);
  };
  engage[8] = [self, &second](Done done) {
    self->Delay(1.2f, [self, &second, done] {
      second.PauseConveyorMoving(true);
      self->ShowTutorialPopup(done, 8);
    });
  };
  disengage[8] = [self, &second, video, hideThen](Done done) {
    self->Sound("GameCorrectSound");
    video->PlayBackgroundReactionVideo(false);
    self->HideIcon(second, 0, false, true);
    self->Score("4");
    hideThen(done);
  };
  // Closing messages made of the popup alone, with the second strip still paused from part 8. The
  // completion of part 10 is what makes the sequence run its end event.
  for (int part : {9, 10}) {
    engage[static_cast<std::size_t>(part)] = [self, part](Done done) { self->ShowTutorialPopup(done, part); };
    disengage[static_cast<std::size_t>(part)] = [self, hideThen](Done done) {
      self->Sound("DefaultClickSound");
      hideThen(done);
    };
  }

  // Row i, engage[i] and disengage[i] become part i, so a part inserted in one list must be
  // inserted in all three, and tutorialPartsCount and the two sizes of 11 raised with it.
  std::vector<GameTutorialPart> parts;
  for (std::size_t i = 0; i < engage.size(); ++i)
    parts.emplace_back(tutorialTickleActions[i], std::move(engage[i]), std::move(disengage[i]));
  return parts;
}

// ---- installer ----

bool TickleGameTutorialInstaller::CheckDependencies() {
  // The checks stop at the first missing reference, so one run names one problem. References not
  // listed, such as scoreText and the two panel rectangles, are null-tested where the script uses
  // them.
  const TickleTutorialScreen& s = screen;
  const std::pair<bool, const char*> refs[] = {
      {s.attemptsText != nullptr, "attemptsText"},
      {s.highlightOnMaterial != nullptr, "highlightOnMaterial"},
      {s.highlightOffMaterial != nullptr, "highlightOffMaterial"},
      {s.arrowImage && s.arrowRectTransform, "arrowImage"},
      {s.tapAnimationObject != nullptr, "tapAnimationObject"},
      {s.swipeAnimationObject != nullptr, "swipeAnimationObject"},
      {s.rubAnimationObject != nullptr, "rubAnimationObject"},
  };
  for (const auto& [present, name] : refs)
    if (!present) {
      kInstallerLog.Error("CheckDependencies '{0}' is null!", name);
      return false;
    }
  const char* sides[2] = {"first", "second"};
  for (int i = 0; i < 2; ++i) {
    const TickleActionConveyorObjects& o = s.conveyors[i];
    // The names lack their prefix: a missing group on the second conveyor is logged as
    // "secondConveyorCanvasGroup".
    const std::pair<const void*, const char*> parts[] = {
        {o.background, "ConveyorBackgroundRectTransform"},
        {o.strip, "ConveyorRectTransform"},
        {o.activeArea, "ActiveAreaRectTransform"},
        {o.activeAreaCenter, "ActiveAreaCenterRectTransform"},
        {o.shadowsStrip, "ConveyorShadowsRectTransform"},
        {o.group, "ConveyorCanvasGroup"},
        {o.magnifierImage, "ConveyorMagnifierImage"}};
    for (const auto& [ref, name] : parts)
      if (!ref) {
        kInstallerLog.Error("CheckDependencies '{0}{1}' is null!", sides[i], name);
        return false;
      }
  }
  // Only emptiness is tested; a null graphic inside a list passes here and is skipped by the
  // highlighter.
  const std::pair<const std::vector<engine::Graphic*>*, const char*> arrays[] = {
      {&s.firstConveyorGraphics, "firstConveyorGraphics"},
      {&s.secondConveyorGraphics, "secondConveyorGraphics"},
      {&s.attemptsTextGraphics, "attemptsTextGraphics"},
      {&s.scoreTextGraphics, "scoreTextGraphics"}};
  for (const auto& [array, name] : arrays)
    if (array->empty()) {
      kInstallerLog.Error("CheckDependencies '{0}' is empty!", name);
      return false;
    }
  return true;
}

void TickleGameTutorialInstaller::InstallBindings(engine::Container& c) {
  c.Bind<CustomSignal>().WithId("PlaySound").AsCached().IfNotBound();
  c.Bind<GamePrefabConfig>()
      .FromInstance(const_cast<GamePrefabConfig*>(&DefaultGamePrefabConfig()))
      .AsSingle()
      .IfNotBound();
  // A copy, because the creator's factory below captures it and may run after this method has
  // returned.
  const TickleTutorialScreen s = screen;

  // The two conveyors: tap, swipe, rub in sight; then one hidden rub. Both watch their zone.
  struct Conveyor {
    const char* id;
    std::vector<TickleAction> actions;
    bool visible;
  };
  const Conveyor conveyors[2] = {{Defs::FirstTutorialConveyor, {A::Tap, A::Swipe, A::Rub}, true},
                                 {Defs::SecondTutorialConveyor, {A::Rub}, false}};
  for (int i = 0; i < 2; ++i) {
    const TickleActionConveyorObjects objects = s.conveyors[i];
    const Conveyor conveyor = conveyors[i];
    // Each conveyor gets its own action source, kept apart by this id; the factory below resolves
    // it by the same string.
    const std::string actionsId = std::string(conveyor.id) + "Actions";
    c.Bind<ITickleActionsCreator>()
        .FromInstance(std::make_unique<TutorialTickleActionsCreator>(conveyor.actions))
        .WithId(actionsId)
        .AsCached();
    c.Bind<TickleActionConveyorController>()
        .FromMethod([objects, conveyor, actionsId](const engine::Resolver& r) {
          // Made with make_unique and not by the container, so it is injected and initialized by
          // hand, in that order, before the controller takes it.
          auto view = std::make_unique<TickleActionConveyorView>(objects.group, objects.magnifierImage);
          view->Inject(r);
          view->Initialize();
          auto model =
              std::make_unique<TickleActionConveyorModel>(objects, kConveyorSpeed, kActiveAreaWidth, false);
          auto creator = std::make_unique<TickleGameConveyorSequenceCreator>(kIconGaps, conveyor.visible);
          creator->Setup(r.Resolve<ITickleActionsCreator>(actionsId), r.Resolve<GamePrefabConfig>());
          // No "OnGameStarted": the script starts each conveyor when its turn comes.
          return std::make_unique<TickleActionConveyorController>(std::move(view), std::move(model),
                                                                  std::move(creator), nullptr);
        })
        .WithId(conveyor.id)
        .AsCached()
        .NonLazy();
  }

  BindTutorialCommon(c, s);
  c.Bind<TickleGameVideoPlayer, GameVideoPlayer, ISceneVideoPlayer>()
      .FromMethod([](const engine::Resolver&) { return std::make_unique<TickleGameVideoPlayer>(false); })
      .AsSingle()
      .NonLazy()
      .IfNotBound();
  BindTutorialFlow(c, GameMode::Tickle);
  // Bound under the interface as well, which is how GameTutorialSequence finds its script.
  c.Bind<TickleGameTutorialSequenceCreator, IGameTutorialSequenceCreator>()
      .FromMethod(
          [s](const engine::Resolver&) { return std::make_unique<TickleGameTutorialSequenceCreator>(s); })
      .AsSingle()
      .NonLazy();
  c.Bind<GameTutorialSequence>().AsSingle().NonLazy();
}

}  // namespace tickle
