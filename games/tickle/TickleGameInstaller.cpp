/*
 * Checks a level's data and screen, then registers the services that play it as container
 * factories and ready instances. InstallBindings dereferences the model without a test of its own,
 * so it relies on CheckDependencies having passed. Most factories run only when something resolves
 * them or when the container creates the NonLazy ones, so they capture what they need now instead
 * of reading the installer later. The mode in the start request decides whether one or two
 * conveyors are bound.
 */
#include "games/tickle/TickleGameInstaller.h"

#include "core/logging/Log.h"
#include "games/common/GameSceneLoadingManagmentService.h"
#include "games/common/GameVideoPlayer.h"
#include "games/tickle/TickleGameHandler.h"
#include "games/tickle/TickleSkip.h"
#include "ui/input/GestureRouting.h"
#include "ui/localization/LocalizedText.h"

namespace tickle {
namespace {
constexpr Log kLog{"TickleGameInstaller"};
// Index 0 is the conveyor both modes have, index 1 the one added in Hard. TickleGameHandler looks
// its conveyors up by these ids.
constexpr const char* kConveyorIds[2] = {"FirstTickleActionConveyor", "SecondTickleActionConveyor"};
}  // namespace

bool TickleGameInstaller::CheckDependencies() {
  if (kLog.MissingLine(model, "CheckDependencies 'model' is null!")) return false;
  if (!model->IsValid()) {
    kLog.Error("CheckDependencies the level's model is incomplete!");
    return false;
  }
  // The three chances are shares of one whole and must add up to exactly 100: 50 + 30 + 20 passes,
  // while 50 + 30 + 10 gives 90 and refuses the level.
  const auto& chance = model->TickleActionsChance;
  if (chance.TapChance + chance.SwipeChance + chance.RubChance != 100) {
    kLog.Warning("IsTickleActionChanceCorrectValues 'tickleActionChangeSummary' is not equals 100 in {0}",
                 chance.Name);
    return false;
  }
  // Extra conveyors do no harm: a screen with two passes in Easy, but a screen with one fails in
  // Hard.
  const int needed = startConfig.TickleGameMode == TickleGameMode::Hard ? 2 : 1;
  if (screen.conveyorCount < needed || !screen.feathersParent) {
    kLog.Error("CheckDependencies 'screen' is null!");
    return false;
  }
  return true;
}

void TickleGameInstaller::InstallBindings(engine::Container& c) {
  auto* router = c.TryResolve<InputTouchesHandler>();
  // The router is passed by reference to the recogniser's binding further down, so without one the
  // method leaves before it binds anything.
  if (kLog.MissingLine(router, "CheckDependencies 'inputTouchesHandler' is null!")) return;
  for (const char* id :
       {"OnGameStarted", "OnGameEnded", "OnSequenceEnded", "OnGamePause", "PlaySound", "SceneModulesLoaded"})
    c.Bind<CustomSignal>().WithId(id).AsCached().IfNotBound();
  // A config set from outside wins over the drawn default, and a config that is already bound wins
  // over both.
  const GamePrefabConfig* sprites = prefabConfig ? prefabConfig : &DefaultGamePrefabConfig();
  c.Bind<GamePrefabConfig>().FromInstance(const_cast<GamePrefabConfig*>(sprites)).AsSingle().IfNotBound();

  // The factories take `m` by reference and `s` by value. The screen is therefore copied into each
  // of them, while the model itself must stay alive for as long as a factory may still run.
  const TickleGameModel& m = *model;
  const TickleGameScreen& s = screen;

  c.Bind<GameAttemptsService>()
      .FromMethod([&m, s](const engine::Resolver&) {
        return std::make_unique<GameAttemptsService>(m.AttemptCount, s.attemptsText, s.attemptsGroup);
      })
      .AsSingle();
  // One object under two types: the handler registers hits on the concrete service, and readers of
  // the counts need only the interface.
  c.Bind<TickleActionScoreService, IGameScoreCounter>()
      .FromMethod([s](const engine::Resolver&) {
        return std::make_unique<TickleActionScoreService>(s.scoreGroup, s.scoreText);
      })
      .AsSingle();
  c.Bind<StartGameTimer>()
      .FromMethod([s](const engine::Resolver&) {
        return std::make_unique<StartGameTimer>(s.countdownText, s.countdownObject);
      })
      .AsSingle();
  if (s.gameText) c.Bind<LocalizedText>().FromInstance(s.gameText).WithId("GameText").AsCached();
  c.Bind<GameTextController>().AsSingle().NonLazy();
  c.Bind<ITickleActionsCreator>()
      .FromMethod([&m](const engine::Resolver&) {
        return std::make_unique<RandomTickleActionsCreator>(m.TickleActionCount.Count, m.TickleActionsChance);
      })
      .AsSingle();

  const bool hard = startConfig.TickleGameMode == TickleGameMode::Hard;
  const bool explored = startConfig.IsLevelExplored;
  for (int i = 0; i < (hard ? 2 : 1); ++i) {
    const float speed = i == 0 ? m.FirstConveyorSpeed : m.SecondConveyorSpeed;
    const float width = i == 0 ? m.FirstActiveAreaLength : m.SecondActiveAreaLength;
    const TickleActionConveyorObjects objects = s.conveyors[i];
    // A local copy keeps the [=] capture below from holding `this`. Speed, width and objects are
    // likewise copied per pass, since the factory runs after the loop's variables are gone.
    const ActionsDistance gaps = actionsDistance;
    c.Bind<TickleActionConveyorController>()
        .FromMethod([=](const engine::Resolver& r) {
          // The view is made by hand inside the factory, so it is injected and initialised by hand
          // too, in that order. The controller then takes ownership of view, model and creator.
          auto view = std::make_unique<TickleActionConveyorView>(objects.group, objects.magnifierImage);
          view->Inject(r);
          view->Initialize();
          auto conveyor = std::make_unique<TickleActionConveyorModel>(objects, speed, width, explored);
          auto creator = std::make_unique<TickleGameConveyorSequenceCreator>(gaps, explored);
          creator->Inject(r);
          return std::make_unique<TickleActionConveyorController>(std::move(view), std::move(conveyor),
                                                                  std::move(creator),
                                                                  r.Resolve<CustomSignal>("OnGameStarted"));
        })
        .WithId(kConveyorIds[i])
        .AsCached()
        .NonLazy();
  }

  // The recogniser goes after the touch areas; the handler hears every gesture it completes.
  BindRoutedTickleActionRecognition<TickleGameHandler>(c, *router);

  c.Bind<FlyingFeathersAnimator>()
      .FromMethod(
          [s](const engine::Resolver&) { return std::make_unique<FlyingFeathersAnimator>(s.feathersParent); })
      .AsSingle();
  if (s.debugLastActionImage)
    c.Bind<engine::Image>().FromInstance(s.debugLastActionImage).WithId("DebugLastActionImage").AsCached();

  const bool winClip = initalizeWinClip;
  // Copied so that the player's factory does not depend on the installer. An empty source is not
  // passed on, which leaves the player with its own way to find the clip.
  auto clipSource = winClipSource;
  c.Bind<TickleGameVideoPlayer, GameVideoPlayer, ISceneVideoPlayer>()
      .FromMethod([winClip, clipSource](const engine::Resolver&) {
        auto player = std::make_unique<TickleGameVideoPlayer>(winClip);
        if (clipSource) player->SetClipSource(clipSource);
        return player;
      })
      .AsSingle()
      .NonLazy();
  // The video state controller is optional here: when none is bound, the skip controller is built
  // with null in its place.
  c.Bind<TickleGameVideoSkipController>()
      .FromMethod([s](const engine::Resolver& r) {
        return std::make_unique<TickleGameVideoSkipController>(s.skipButtonImage,
                                                               r.TryResolve<GameVideoStateController>());
      })
      .AsSingle();

  c.Bind<TickleGameSkipManager, ITickleGameSkipManager>().AsSingle().IfNotBound();
  // Replays and quits; a game from the collection returns there, however often it is replayed.
  BindGameSceneLoadingManagmentService(c, startConfig.CalledFromCollection);

  const TickleGameMode mode = startConfig.TickleGameMode;
  c.Bind<TickleGameHandler>()
      .FromMethod([mode](const engine::Resolver&) { return std::make_unique<TickleGameHandler>(mode); })
      .AsSingle()
      .NonLazy();
  // The flow manager is also bound under its two general types, so shared code can reach this game
  // without knowing it is a tickle game.
  c.Bind<TickleGameFlowManager, GameManager, ILeavableGame>()
      .FromMethod([s, explored](const engine::Resolver&) {
        return std::make_unique<TickleGameFlowManager>(s.gameLogo, explored);
      })
      .AsSingle()
      .NonLazy();
}

}  // namespace tickle
