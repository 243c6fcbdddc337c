/*
 * Keeps one screen up over loads that may overlap, and fades it out when the show count returns to
 * 0. A request enters through the controller, which raises the count, gives the visibility action
 * to the view, starts the fade-in and then hands the watcher to the model. The model polls once a
 * frame, sends progress back through the controller to the bar, and runs completions, which lower
 * the count for auto-hiding requests. Visibility and load completion are separate events, and
 * either may lead to a further request.
 */
#include "scene_switch/loading/LoadingScreen.h"

#include <algorithm>

#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/base/Math.h"
#include "ui/widgets/DownloadProgressText.h"

namespace tickle {

// ---- model ----

void LoadingScreenModel::StartShowLoadingScreen(std::shared_ptr<LoadingModulesWatcher> watcher,
                                                std::function<void()> onLoadCompleted,
                                                const std::string& caller) {
  const int count = watcher ? watcher->GetRegistredModulesCount() : 0;
  CustomLogger::LogMessage("LoadingScreen", "StartShowLoadingScreen {0} modules by {1} :\n{2}", count, caller,
                           watcher ? watcher->GetRegistredModulesNames() : std::string());
  // An empty watcher stands in for a null one, so Poll can use the pointer without a check.
  if (!watcher) watcher = std::make_shared<LoadingModulesWatcher>();
  requests.push_back({std::move(watcher), std::move(onLoadCompleted), nextId++});
  // One routine serves the whole list, so the old one is stopped first. Requests already waiting
  // stay in the list and are polled on by the new routine.
  StopRoutine(pollingRoutine);
  pollingRoutine = StartRoutine(LoadingProgressRoutine());
}

engine::Routine LoadingScreenModel::LoadingProgressRoutine() {
  // Puts the first poll in a later frame, so a completion does not run inside the call that made
  // the request.
  co_await engine::NextFrame();
  while (!requests.empty()) {
    Poll();
    if (requests.empty()) co_return;
    co_await engine::NextFrame();
  }
}

// Every request is asked once; the bar follows the newest. A completion may start a further
// request, which is then first polled in the next frame.
void LoadingScreenModel::Poll() {
  // Works on a copy of the ids, because completions may add to or shrink `requests` and so
  // invalidate iterators. With ids 4 and 5, if the completion of 4 adds 6, this pass still covers
  // just 4 and 5, and 5 still drives the bar.
  std::vector<std::uint64_t> ids;
  for (auto& r : requests) ids.push_back(r.id);
  // Needs a non-empty list, which the routine checks before each call. Ids are handed out in
  // rising order and appended, so the last is the newest.
  const std::uint64_t newest = ids.back();
  for (std::uint64_t id : ids) {
    auto it = std::find_if(requests.begin(), requests.end(), [id](const Request& r) { return r.id == id; });
    if (it == requests.end()) continue;
    const float progress = it->watcher->GetAllModulesLoadProgress("LoadingScreen");
    if (id == newest) OnLoadProgressChanged.Fire(progress);
    if (progress < 1.f) continue;
    // Leaves the bar at exactly 1, even when the reported progress came out above it.
    if (id == newest) OnLoadProgressChanged.Fire(1.f);
    // The completion is moved out and its request erased before it runs. It can therefore add
    // requests without disturbing `it`, and it cannot run a second time.
    auto done = std::move(it->onLoadCompleted);
    requests.erase(it);
    if (done) done();
  }
}

// ---- view ----

LoadingScreenView::LoadingScreenView(const Parts& parts)
    : canvasGroup(parts.canvasGroup),
      loadingBarImage(parts.loadingBarImage),
      loadingBackgroundImage(parts.loadingBackgroundImage),
      loadingText(parts.loadingText),
      warningText(parts.warningText),
      downloadProgressText(parts.downloadProgressText),
      graphicRaycaster(parts.graphicRaycaster),
      visibilityController(parts.canvasGroup) {}

// With the bar at 0.6, a report of 0.2 leaves it at 0.6 and one of 0.8 moves it to 0.8.
void LoadingScreenView::FillLoadProgress(float loadProgress) {
  auto* bar = loadingBarImage.Get();
  if (!bar) return;
  // While the screen is up the bar only grows: a request that joins it, or a module that starts
  // over, does not run it backwards.
  bar->SetFillAmount(std::max(bar->fillAmount(), loadProgress));
}

void LoadingScreenView::SetLoadScreenBackground(std::shared_ptr<engine::Sprite> sprite) {
  if (auto* background = loadingBackgroundImage.Get()) background->SetSprite(std::move(sprite));
}

void LoadingScreenView::SetRaycaster(bool enabled) {
  if (auto* raycaster = graphicRaycaster.Get()) raycaster->SetEnabled(enabled);
}

void LoadingScreenView::AddOnVisibilityCompletedEvent(std::function<void()> OnVisibilityEnded) {
  // The action is wrapped even when it is empty, so the end of a fade-in still switches the
  // raycaster off, after the action has run.
  visibilityController.OnVisibilityCompleted = Bind(this, [this, action = std::move(OnVisibilityEnded)] {
    if (action) action();
    SetRaycaster(false);
  });
}

// The screen takes every touch while it is up; the scene behind has them again as soon as the
// screen starts to fade out.
void LoadingScreenView::ShowLoadingScreen() {
  // Shown afresh, the bar starts empty; shown again while still up, it keeps what it showed.
  if (auto* group = canvasGroup.Get(); group && group->alpha() <= 0)
    if (auto* bar = loadingBarImage.Get()) bar->SetFillAmount(0);
  // Must come before the fade-in call: a screen that is already fully visible completes inside
  // that call and turns the raycaster off again, which enabling it later would undo.
  SetRaycaster(true);
  if (auto* group = canvasGroup.Get()) group->SetBlocksRaycasts(true);
  visibilityController.ShowLoadingScreen();
  // A repeated show restarts the blinking; otherwise two routines would write the text's colour in
  // the same frame.
  StopRoutine(blinkRoutine);
  blinkRoutine = StartRoutine(BlinkText());
}

void LoadingScreenView::HideLoadingScreen(float fadeOutTime) {
  if (auto* group = canvasGroup.Get()) group->SetBlocksRaycasts(false);
  visibilityController.HideLoadingScreen(fadeOutTime);
  StopRoutine(blinkRoutine);
  // Cleared on hiding, so the next show does not begin with an old warning.
  if (auto* warning = warningText.Get(); warning && warning->enabled()) warning->SetEnabled(false);
}

bool LoadingScreenView::IsVisible() const {
  const auto* group = canvasGroup.Get();
  return group && group->alpha() > 0;
}

void LoadingScreenView::EnableWarningText() {
  if (auto* warning = warningText.Get(); warning && !warning->enabled()) warning->SetEnabled(true);
}

void LoadingScreenView::SetLoadingTextProgress(const std::string& progress) {
  ShowDownloadProgressText(downloadProgressText.Get(), progress);
}

void LoadingScreenView::HideLoadingTextProgress() { HideDownloadProgressText(downloadProgressText.Get()); }

// The loading text's alpha ramps 1 -> 0 -> 1 ..., each ramp over 1 s of frame time.
engine::Routine LoadingScreenView::BlinkText() {
  engine::Text* text = loadingText.Get();
  if (!text) co_return;
  engine::Color tempColor = text->color();
  tempColor.a = 1;
  bool rising = true;
  float rampTime = 0;
  for (;;) {
    // Fetched again after each wait, since the text may be gone by the next frame; the routine
    // then ends.
    text = loadingText.Get();
    if (!text) co_return;
    // The direction turns only when alpha lands on an end, so this counts on Lerp stopping at 0
    // and 1. With frames of 0.25 s, alpha runs 0.75, 0.5, 0.25, 0 and then 0.25 again on the way
    // up.
    if (engine::Mathf::Approximately(tempColor.a, 1.f)) {
      rising = false;
      rampTime = 0;
    } else if (engine::Mathf::Approximately(tempColor.a, 0.f)) {
      rising = true;
      rampTime = 0;
    }
    rampTime += engine::DeltaTime();
    tempColor.a = rising ? engine::Mathf::Lerp(0.f, 1.f, rampTime) : engine::Mathf::Lerp(1.f, 0.f, rampTime);
    text->SetColor(tempColor);
    co_await engine::NextFrame();
  }
}

// ---- controller ----

LoadingScreenController::LoadingScreenController(LoadingScreenModel* loadingScreenModel,
                                                 LoadingScreenView* loadingScreenView)
    : loadingScreenModel(loadingScreenModel), loadingScreenView(loadingScreenView) {
  progressChanged =
      loadingScreenModel->OnLoadProgressChanged.Subscribe([this](float p) { SetLoadProgress(p); });
}

void LoadingScreenController::ShowLoadingProgress(ShowLoadingProgressConfig config) {
  // Raised before anything is shown, because the visibility action may run inside this call and
  // make a request of its own, which must find this one already counted.
  ++globalLock;
  // Copied before the moves below empty the callbacks in `config`.
  currentConfig = config;
  if (config.OnVisibilityCompleted) {
    if (pendingVisibilityCaller)
      CustomLogger::LogWarning(
          "LoadingScreenController",
          "ShowLoadingProgress by {0} replaces the visibility action of {1}, which will not run!",
          config.Caller, *pendingVisibilityCaller);
    // Recorded before the fade-in starts, since the action that resets it may run at once.
    pendingVisibilityCaller = config.Caller;
    loadingScreenView->AddOnVisibilityCompletedEvent(
        [this, action = std::move(config.OnVisibilityCompleted)] {
          // Reset before the action runs, so a request made by the action is not reported as
          // replacing it.
          pendingVisibilityCaller.reset();
          action();
        });
  } else if (!pendingVisibilityCaller) {
    // Nothing is pending, so the slot is emptied; an action that has already run would otherwise
    // run again at this fade-in.
    loadingScreenView->AddOnVisibilityCompletedEvent({});
  }
  // A request without an action of its own leaves a pending one in place: dropping a switch's
  // step would leave its request holding the screen for good.
  loadingScreenView->ShowLoadingScreen();
  std::function<void()> onLoadCompleted = std::move(config.OnLoadCompleted);
  // Only auto-hiding requests reach LoadingComplete; the raise of any other stays in the count. If
  // the count is 1 and the caller's own action makes another request, it goes to 2, then back to
  // 1, and the screen stays up.
  if (config.isAutoHide) {
    // The caller's own action first: a further request it makes keeps the count above 0.
    onLoadCompleted = Bind(this, [this, own = std::move(onLoadCompleted), fadeOut = config.FadeOutTime] {
      if (own) own();
      LoadingComplete(fadeOut);
    });
  }
  loadingScreenModel->StartShowLoadingScreen(std::move(config.Watcher), std::move(onLoadCompleted),
                                             config.Caller);
}

void LoadingScreenController::EnableWarningText() { loadingScreenView->EnableWarningText(); }

void LoadingScreenController::LoadingComplete(float fadeOutTime) {
  --globalLock;
  // With two auto-hiding requests, the first to finish takes the count from 2 to 1 and nothing is
  // hidden; the second takes it to 0. The fade-out time used is that of the request that finishes
  // last, not of the newest.
  if (globalLock == 0) {
    loadingScreenView->HideLoadingScreen(fadeOutTime);
    currentConfig.reset();
  } else if (globalLock < 0) {
    CustomLogger::LogError("LoadingScreenController",
                           "LoadingComplete failed, cuz 'globalLock' is lower then 0!");
  }
}

void LoadingScreenController::SetLoadProgress(float progress) {
  loadingScreenView->FillLoadProgress(progress);
}

// ---- installer ----

bool LoadingScreenInstaller::CheckDependencies() {
  // The raycaster is absent from this list because the view works without one. The order decides
  // which missing field is logged, as the check stops at the first.
  const std::pair<const char*, bool> fields[] = {
      {"loadingScreenCanvasGroup", bool(loadingScreenCanvasGroup)},
      {"loadingText", bool(loadingText)},
      {"warningText", bool(warningText)},
      {"downloadProgressText", bool(downloadProgressText)},
      {"loadingBarImage", bool(loadingBarImage)},
      {"loadingScreenImage", bool(loadingScreenImage)},
  };
  for (auto [name, present] : fields) {
    if (present) continue;
    CustomLogger::LogError("LoadingScreenInstaller", "CheckDependencies '{0}' is empty!", name);
    return false;
  }
  return true;
}

void LoadingScreenInstaller::InstallBindings(engine::Container& c) {
  // Filled by position, so the order must follow the fields of Parts. Two images and three texts
  // stand side by side, and swapping them would still compile.
  LoadingScreenView::Parts parts{loadingScreenCanvasGroup.Get(),
                                 loadingBarImage.Get(),
                                 loadingScreenImage.Get(),
                                 loadingText.Get(),
                                 warningText.Get(),
                                 downloadProgressText.Get(),
                                 graphicRaycaster.Get()};
  // Made now: the scene's objects it shows are there, and both bindings name one view.
  auto view = std::make_unique<LoadingScreenView>(parts);
  // Taken before the move below empties `view`; the text-progress binding then names the same
  // object that the first binding received.
  LoadingScreenView* raw = view.get();
  c.Bind<LoadingScreenView, ILoadingScreenView>().FromInstance(std::move(view)).AsSingle();
  c.Bind<ILoadingTextProgress>().WithId(kTextProgressId).FromInstance(raw).AsSingle();
  c.Bind<LoadingScreenModel>().AsSingle();
  c.Bind<LoadingScreenController>()
      .FromMethod([](const engine::Resolver& r) {
        // The controller keeps bare pointers to both, so the model and the view must outlive it.
        return std::make_unique<LoadingScreenController>(r.Resolve<LoadingScreenModel>(),
                                                         r.Resolve<LoadingScreenView>());
      })
      .AsSingle();
  c.Bind<LoadingModulesWatcher>().AsSingle();
}

}  // namespace tickle
