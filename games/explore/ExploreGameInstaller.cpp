/*
 * Checks that the level's model and the screen's widgets are there, then registers how the objects
 * of one explore game are made and which of them exist from the start. The factories read the
 * model when they run, so the model has to outlive this call. A recognised gesture reaches the
 * card row through the gesture handler, which holds one callback for a correct action and one for
 * an incorrect action. Bindings marked IfNotBound give way to those an earlier installer made.
 */
#include "games/explore/ExploreGameInstaller.h"

#include "core/logging/Log.h"
#include "games/common/ArrowSwinger.h"
#include "games/common/GameSceneLoadingManagmentService.h"
#include "games/common/GameVideoPlayer.h"
#include "games/explore/ExploreEndGameWindow.h"
#include "games/explore/ExploreSequence.h"
#include "games/explore/ExploreSkipAndSecondChance.h"
#include "ui/input/GestureRouting.h"
#include "ui/localization/LocalizedText.h"

namespace tickle {
namespace {
constexpr Log kLog{"ExploreGameInstaller"};

// The end window's view of the scene's game scene loading service.
class ExploreGameSceneLoading : public IExploreGameSceneLoading, public engine::IInjectable {
 public:
  // The calls below use the service without a null check, so it is asked for as required.
  void Inject(const engine::Resolver& r) override { r.Required(service_); }
  void StartTickleGame(TickleGameMode mode, bool isLevelExplored, std::function<void()> ok,
                       std::function<void()> failed) override {
    service_->StartTickleGame(mode, isLevelExplored, std::move(ok), std::move(failed));
  }
  void ReplayLevel(bool isLevelExplored, std::function<void()> ok, std::function<void()> failed) override {
    service_->ReplayLevel(isLevelExplored, std::move(ok), std::move(failed));
  }
  void QuitGame() override { service_->QuitGame(); }

 private:
  GameSceneLoadingManagmentService* service_ = nullptr;
};
}  // namespace

bool ExploreGameInstaller::CheckDependencies() {
  const ExploreGameScreen& s = screen;
  // The model is in this list too, so IsValid and the chances below are read only once the pointer
  // is known to be set. prefabConfig is left out because InstallBindings has a fallback for it.
  const std::pair<const void*, const char*> refs[] = {
      {s.timerObject, "timerObject"},
      {s.exploreSiquenceContentRect, "exploreSiquenceContentRect"},
      {s.arrowRectTransform, "arrowRectTransform"},
      {s.gameText, "gameText"},
      {s.timerText, "timerText"},
      {s.rubCountText, "rubCountText"},
      {s.attemptsText, "attemptsText"},
      {s.arrowImage, "arrowImage"},
      {s.lastActionImage, "lastActionImage"},
      {s.sequenceCanvasGroup, "sequenceCanvasGroup"},
      {s.attemptsCanvasGroup, "attemptsCanvasGroup"},
      {s.logoImage, "logoImage"},
      {model, "model"},
  };
  for (const auto& [ref, name] : refs)
    if (!ref) {
      kLog.Error("CheckDependencies '{0}' is null!", name);
      return false;
    }
  if (!model->IsValid()) {
    kLog.Error("CheckDependencies the level's model is incomplete!");
    return false;
  }
  const TickleActionsChance& c = model->TickleActionsChance;
  // The sum must be exact: taps 50, swipes 30 and rubs 20 pass, while 50, 30 and 30 make 110 and
  // refuse the level.
  if (c.TapChance + c.SwipeChance + c.RubChance != 100) {
    kLog.Error("IsTickleActionChanceCorrectValues 'tickleActionChangeSummary' is not equals 100 in {0}",
               c.Name);
    return false;
  }
  return true;
}

void ExploreGameInstaller::InstallBindings(engine::Container& c) {
  // The router is looked up before anything is bound, so a scene without one gets none of these
  // bindings rather than a part of them.
  auto* router = c.TryResolve<InputTouchesHandler>();
  if (kLog.MissingLine(router, "CheckDependencies 'inputTouchesHandler' is null!")) return;
  // The signals share one type and are told apart by id. OnSequenceEnded is also bound by the
  // scene's services installer; whichever comes first is kept, so both sides use one signal.
  for (const char* id :
       {"OnGameStarted", "OnGameEnded", "OnSequenceEnded", "OnGamePause", "PlaySound", "SceneModulesLoaded"})
    c.Bind<CustomSignal>().WithId(id).AsCached().IfNotBound();
  const GamePrefabConfig* sprites = prefabConfig ? prefabConfig : &ExploreGamePrefabConfig();
  c.Bind<GamePrefabConfig>().FromInstance(const_cast<GamePrefabConfig*>(sprites)).AsSingle().IfNotBound();

  // Capturing m by reference refers to the model itself, not to this local name, so the factories
  // still work after this method returns. In the game scene, ExploreGameSceneModel keeps the model
  // alive.
  const ExploreGameModel& m = *model;
  const ExploreGameScreen s = screen;

  if (!c.HasBinding<IGameSceneLoading>()) BindGameSceneLoadingManagmentService(c, calledFromCollection);
  c.Bind<IExploreGameSceneLoading>().To<ExploreGameSceneLoading>().AsSingle().IfNotBound();

  c.Bind<LocalizedText>().FromInstance(s.gameText).WithId("GameText").AsCached();
  c.Bind<engine::Image>().FromInstance(s.lastActionImage).WithId("LastActionImage").AsCached();
  c.Bind<engine::Text>().FromInstance(s.attemptsText).WithId(ExploreAttemptsText).AsCached();
  c.Bind<GameTextController>().AsSingle().NonLazy();

  // The card row.
  c.Bind<ITickleActionsCreator>()
      .FromMethod([&m](const engine::Resolver&) {
        // The action count and the chances are read when the creator is made, not while binding.
        return std::make_unique<RandomTickleActionsCreator>(m.TickleActionCount.Count, m.TickleActionsChance);
      })
      .AsSingle();
  c.Bind<ExploreSequenceCreator>()
      .FromMethod([s](const engine::Resolver& r) {
        return std::make_unique<ExploreSequenceCreator>(
            s.exploreSiquenceContentRect, r.Resolve<ITickleActionsCreator>(), r.Resolve<GamePrefabConfig>());
      })
      .AsSingle();
  // It gets the same content rect as the creator, because it finds the cards as children of that
  // rect. The row's controller has the animations built later, once the cards exist.
  c.Bind<ExploreSequenceAnimator>()
      .FromMethod([s](const engine::Resolver&) {
        return std::make_unique<ExploreSequenceAnimator>(s.exploreSiquenceContentRect);
      })
      .AsSingle();
  // NonLazy because it listens for OnGameStarted from its Initialize, so it has to exist before
  // the game starts.
  c.Bind<ExploreSequenceModel>()
      .FromMethod([s](const engine::Resolver&) {
        return std::make_unique<ExploreSequenceModel>(s.exploreSiquenceContentRect);
      })
      .AsSingle()
      .NonLazy();
  c.Bind<ExploreSequenceView>()
      .FromMethod([s](const engine::Resolver&) {
        return std::make_unique<ExploreSequenceView>(s.sequenceCanvasGroup);
      })
      .AsSingle();
  c.Bind<ArrowSwingerView>()
      .FromMethod([s](const engine::Resolver&) {
        return std::make_unique<ArrowSwingerView>(s.arrowRectTransform, s.arrowImage);
      })
      .AsSingle();
  c.Bind<ArrowSwingerModel>().AsSingle();
  c.Bind<ArrowSwingerController>()
      .FromMethod([](const engine::Resolver& r) {
        return std::make_unique<ArrowSwingerController>(r.Resolve<ArrowSwingerModel>(),
                                                        r.Resolve<ArrowSwingerView>());
      })
      .AsSingle()
      .NonLazy();
  // Its Initialize creates the cards, so it must be made even when nobody asks for it.
  c.Bind<ExploreSequenceController>().AsSingle().NonLazy();

  // Gestures: the recogniser goes after the touch areas, so a touch on no area is a gesture.
  c.Bind<ExploreGameHandler>()
      .FromMethod([](const engine::Resolver& r) {
        // The handler keeps a raw pointer to the row's controller, so it must not be called once
        // that controller is gone.
        auto* row = r.Resolve<ExploreSequenceController>();
        return std::make_unique<ExploreGameHandler>([row] { row->CorrectTickleActionHandler(); },
                                                    [row] { row->IncorrectTickleActionHandler(); });
      })
      .AsSingle()
      .NonLazy();
  BindRoutedTickleActionRecognition<ExploreGameHandler>(c, *router).SetupDebug(s.rubCountText);
  c.Bind<GameAttemptsService>()
      .FromMethod([&m, s](const engine::Resolver&) {
        return std::make_unique<GameAttemptsService>(m.AttemptCount, s.attemptsText, s.attemptsCanvasGroup);
      })
      .AsSingle();
  c.Bind<StartGameTimer>()
      .FromMethod([s](const engine::Resolver&) {
        return std::make_unique<StartGameTimer>(s.timerText, s.timerObject);
      })
      .AsSingle();

  c.Bind<GameVideoPlayer, ISceneVideoPlayer>().AsSingle().NonLazy().IfNotBound();
  // One object answers for all three types, so code that knows only GameManager or ILeavableGame
  // reaches the same flow manager.
  c.Bind<ExploreGameFlowManager, GameManager, ILeavableGame>()
      .FromMethod(
          [s](const engine::Resolver&) { return std::make_unique<ExploreGameFlowManager>(s.logoImage); })
      .AsSingle()
      .NonLazy();
  // These two are not NonLazy, so they are made when something first asks for them.
  c.Bind<ExploreGameSkipManager>().AsSingle();
  c.Bind<ExploreGameSecondChanceManager>().AsSingle();
}

}  // namespace tickle
