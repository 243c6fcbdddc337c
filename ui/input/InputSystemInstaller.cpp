/*
 * Creates the scene's input objects, wires them together and registers them with the container; a
 * second installer can warm the path up with synthetic touches. That second installer looks the
 * router up in the container, so it depends on the router having been bound before it runs. It
 * then starts a routine that plays two single-touch frames, spread over several engine frames, at
 * a temporary button.
 */
#include "ui/input/InputSystemInstaller.h"

#include <memory>

#include "core/logging/CustomLogger.h"
#include "ui/input/CustomButton.h"
#include "ui/input/ExclusiveTouchArea.h"
#include "ui/input/ExclusiveTouchAreasHandler.h"
#include "ui/input/InputManager.h"
#include "ui/input/InputTouchesHandler.h"
#include "ui/resolution/GameResolutionManager.h"

namespace tickle {

void InputSystemInstaller::InstallBindings(engine::Container& container) {
  BindInputManager(container);
  BindTouchHandlers(container);
  BindExclusiveTouchAreaInjection(container);
}

void InputSystemInstaller::BindInputManager(engine::Container& container) {
  engine::GameObject& object = gameObject().scene().CreateObject("InputManager");
  auto& manager = object.AddComponent<InputManager>();
  container.Bind<InputManager>().FromInstance(&manager).AsSingle();
  container.QueueForInject(manager);
}

void InputSystemInstaller::BindTouchHandlers(engine::Container& container) {
  auto router = std::make_unique<InputTouchesHandler>();
  auto handler = std::make_unique<ExclusiveTouchAreasHandler>();
  // The chain stores a raw pointer, so the handler must stay alive as long as the router uses it;
  // both are handed to the container below.
  router->AddTouchAreaHandler(handler.get(), false);
  // Taken before the move below empties `router`, because the router still has to be queued for
  // injection afterwards.
  InputTouchesHandler* routerPtr = router.get();
  container.Bind<InputTouchesHandler>().FromInstance(std::move(router)).AsSingle();
  container.Bind<ExclusiveTouchAreasHandler>().FromInstance(std::move(handler)).AsSingle();
  container.QueueForInject(*routerPtr);
}

void InputSystemInstaller::BindExclusiveTouchAreaInjection(engine::Container& container) {
  for (auto* area : engine::FindObjectsOfType<ExclusiveTouchArea>()) container.QueueForInject(*area);
}

namespace {

// The button comes as a checkable handle because it can be destroyed between two frames, and it is
// looked up again after each wait. The router and resolution pointers are plain ones and must stay
// valid until the routine ends.
engine::Routine CreateFakeExclusiveTouchArea(engine::Ref<FakeExclusiveTouchArea> fake,
                                             InputTouchesHandler* router, GameResolutionManager* resolution) {
  co_await engine::NextFrame();
  if (auto* f = fake.Get()) f->Setup();
  co_await engine::NextFrame();
  engine::Touch touch;
  touch.fingerId = 0;
  touch.position = {0, 0};
  router->HandleTouches({touch});
  // Each synthetic frame is closed by hand, since InputManager closes none until the scene's
  // modules have loaded.
  router->CheckTouches();
  co_await engine::NextFrame();
  // On a 1920x1080 screen this is (960, 540).
  touch.position = resolution->ScreenResolution() / 2;
  router->HandleTouches({touch});
  router->CheckTouches();
  // On screens that are not 16:9 the first touch falls in a dead zone and the fake is never
  // pressed; it must not stay behind as a live button at workspace (0, 0).
  if (auto* f = fake.Get()) f->Remove();
}

}  // namespace

bool InputSystemPerformanceInstaller::CheckDependencies() {
  if (!fakeExclusiveTouchAreaPrefab) {
    CustomLogger::LogError("InputSystemPerformanceInstaller",
                           "CheckDependencies 'fakeExclusiveTouchAreaPrefab' is null!");
    return false;
  }
  return true;
}

void InputSystemPerformanceInstaller::InstallBindings(engine::Container& container) {
  touchesInputHandler = container.TryResolve<InputTouchesHandler>();
  gameResolutionManager = container.TryResolve<GameResolutionManager>();
  if (!touchesInputHandler) {
    CustomLogger::LogError("InputSystemPerformanceInstaller",
                           "CheckDependencies 'touchesInputHandler' is null!");
    return;
  }
  engine::GameObject& object = engine::Instantiate(*fakeExclusiveTouchAreaPrefab);
  auto* fake = object.GetComponent<FakeExclusiveTouchArea>();
  if (!fake) return;
  container.Bind<FakeExclusiveTouchArea>().FromInstance(fake).AsSingle();
  container.QueueForInject(*fake);
  // The routine dereferences the manager for its second touch, so without one the button is bound
  // but no warm-up starts.
  if (!gameResolutionManager) return;
  StartRoutine(CreateFakeExclusiveTouchArea(engine::Ref<FakeExclusiveTouchArea>(fake), touchesInputHandler,
                                            gameResolutionManager));
}

}  // namespace tickle
