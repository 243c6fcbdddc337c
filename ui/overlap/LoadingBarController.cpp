/*
 * Runs one polling routine for however many downloads overlap. A start either creates the watcher
 * and the routine or, when running_ is set, merges its modules into the current watcher. The
 * routine polls the progress and, once it reaches 1, closes the bar and fires the finish actions.
 * running_ also guards the wait-circle hold, which is taken once per run and returned in
 * StopProgressBar; finishing and cancelling both go through there.
 */
#include "ui/overlap/LoadingBarController.h"

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/overlap/OverlapScreenController.h"
#include "ui/widgets/DownloadProgressText.h"

namespace tickle {

void LoadingBarController::Inject(const engine::Resolver& resolver) {
  if (auto* o = resolver.TryResolve<OverlapScreenController>()) overlapController = o;
  if (auto* c = resolver.TryResolve<CircleWaitController>()) circleWaitController = c;
}

void LoadingBarController::Start() {
  static constexpr Log kLog{"LoadingBarController"};
  if (!loadingBarCanvasGroup)
    kLog.Error("Start failed, cuz 'progressBarCanvasGroup' is null!");
  else if (!circleImage)
    kLog.Error("Start failed, cuz 'circleImage' is null!");
  else if (!downloadProgressText)
    kLog.Error("Start failed, cuz 'downloadProgressText' is null!");
  else if (!warningText)
    kLog.Error("Start failed, cuz 'warningText' is null!");
}

void LoadingBarController::StartLoadingProgressBar(const LoadingModulesWatcher& watcher,
                                                   std::function<void()> OnCanceled,
                                                   std::function<void()> onFinish) {
  CustomLogger::LogMessage("CircleWaitController", "StartWaiting with {0} modules: \n{1}",
                           watcher.GetRegistredModulesCount(), watcher.GetRegistredModulesNames());
  // Stored before the running_ check, so a download that joins a running bar has its actions kept
  // as well.
  if (onFinish) OnLoadingEnd.push_back(std::move(onFinish));
  if (OnCanceled) OnLoadingCanceled.push_back(std::move(OnCanceled));
  if (running_) {
    currentWatcher->RegistersModulesFromWatcher(watcher);
    return;
  }
  currentWatcher = std::make_unique<LoadingModulesWatcher>();
  currentWatcher->RegistersModulesFromWatcher(watcher);
  running_ = true;
  if (circleWaitController) circleWaitController->StartWaiting(std::string(kCallerName));
  if (auto* image = circleImage.Get()) image->SetColor(engine::Color::black());
  if (auto* warning = warningText.Get()) warning->SetEnabled(true);
  if (auto* group = loadingBarCanvasGroup.Get()) group->SetAlpha(1);
  if (auto* wait = waitCircleGroup.Get()) wait->SetAlpha(0);
  progressBarShowCoroutine = StartRoutine(ProgressBarShow(this));
}

engine::Routine LoadingBarController::ProgressBarShow(LoadingBarController* self) {
  // The bar's circle turns as the wait circle does: an eighth of a turn clockwise each 0.1 s.
  auto turn = [self] {
    if (auto* image = self->circleImage.Get())
      if (auto* rect = image->rectTransform()) {
        // Eight turns of 45 degrees make a full circle in about 0.8 s; x and y are set to 0.
        const float z = rect->localEulerAngles().z;
        rect->SetLocalEulerAngles({0, 0, z - 45});
      }
  };
  // With everything already loaded the bar still shows for about 0.2 s: this wait plus the one
  // after the loop.
  co_await engine::WaitForSeconds(0.1);
  for (;;) {
    if (!self->currentWatcher) co_return;
    if (self->currentWatcher->GetAllModulesLoadProgress(std::string(kCallerName)) >= 1) break;
    turn();
    co_await engine::WaitForSeconds(0.1);
  }
  co_await engine::WaitForSeconds(0.1);
  // StopProgressBar clears both action lists, so the finish actions are moved out first. They run
  // after the bar has closed and running_ is false, so an action that starts a download begins a
  // new run.
  auto finished = std::move(self->OnLoadingEnd);
  self->OnLoadingEnd.clear();
  self->StopProgressBar();
  for (auto& action : finished)
    if (action) action();
}

void LoadingBarController::StopProgressBar() {
  if (!running_) return;
  // Cleared first, so a second call returns early and the wait-circle hold is given back only
  // once.
  running_ = false;
  if (auto* group = loadingBarCanvasGroup.Get()) group->SetAlpha(0);
  if (auto* wait = waitCircleGroup.Get()) wait->SetAlpha(1);
  StopRoutine(progressBarShowCoroutine);
  if (auto* text = downloadProgressText.Get()) text->SetText("");
  currentWatcher.reset();
  if (auto* warning = warningText.Get()) warning->SetEnabled(false);
  OnLoadingEnd.clear();
  OnLoadingCanceled.clear();
  if (circleWaitController) circleWaitController->StopWaiting(std::string(kCallerName));
}

void LoadingBarController::CancelLoading() {
  // Taken out before StopProgressBar empties the lists; the finish actions are dropped there and
  // do not run. Without a running bar the list is empty and nothing happens.
  auto canceled = std::move(OnLoadingCanceled);
  OnLoadingCanceled.clear();
  StopProgressBar();
  for (auto& action : canceled)
    if (action) action();
}

void LoadingBarController::SetLoadingTextProgress(const std::string& progress) {
  ShowDownloadProgressText(downloadProgressText.Get(), progress);
}

void LoadingBarController::HideLoadingTextProgress() { HideDownloadProgressText(downloadProgressText.Get()); }

}  // namespace tickle
