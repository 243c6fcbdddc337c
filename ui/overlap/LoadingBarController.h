#pragma once
// The download bar, shown over the wait circle while asset bundles download. It follows a set
// of loadable modules every 0.1 s, shows a progress text, and when they have all loaded hides
// itself and calls back. A download started while the bar runs joins it: its modules are
// followed too and its actions are kept beside the earlier ones; the bar finishes once, when
// every module has loaded, and then runs every finishing action once, in the order given.
//
// The bar holds one wait-circle hold while it runs ("LoadingBarController"); the bar's own circle
// turns in the wait circle's stead, which hides meanwhile, so one circle shows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/loadable/ILoadingTextProgress.h"
#include "core/loadable/LoadingModulesWatcher.h"
#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tickle {

class OverlapScreenController;
class CircleWaitController;

class LoadingBarController : public engine::Component,
                             public ILoadingTextProgress,
                             public engine::IInjectable {
 public:
  static constexpr std::string_view kCallerName = "LoadingBarController";

  // Editor settings.
  engine::Ref<engine::CanvasGroup> loadingBarCanvasGroup;
  engine::Ref<engine::Image> circleImage;
  engine::Ref<engine::Text> downloadProgressText;
  engine::Ref<engine::Text> warningText;
  // The wait circle's own look, hidden while the bar shows (optional).
  engine::Ref<engine::CanvasGroup> waitCircleGroup;

  // The overlap and wait-circle controllers.
  void Inject(const engine::Resolver& resolver) override;
  void Setup(OverlapScreenController* overlap, CircleWaitController* circle) {
    overlapController = overlap;
    circleWaitController = circle;
  }
  // Logs the first missing part.
  void Start() override;

  // Follows the watcher's modules (copied: the watcher need not outlive the call; its modules
  // must outlive the download). `onFinish` runs when they have all loaded, `OnCanceled` on
  // CancelLoading.
  void StartLoadingProgressBar(const LoadingModulesWatcher& watcher, std::function<void()> OnCanceled,
                               std::function<void()> onFinish);
  // Hides the bar at once, without calling anybody back; nothing when no bar runs.
  void StopProgressBar();
  // Hides the bar and runs every cancel action once.
  void CancelLoading();
  bool IsRunning() const { return running_; }

  void SetLoadingTextProgress(const std::string& progress) override;
  void HideLoadingTextProgress() override;

 private:
  static engine::Routine ProgressBarShow(LoadingBarController* self);

  engine::RoutineHandle progressBarShowCoroutine;
  std::unique_ptr<LoadingModulesWatcher> currentWatcher;
  std::vector<std::function<void()>> OnLoadingEnd;
  std::vector<std::function<void()>> OnLoadingCanceled;
  OverlapScreenController* overlapController = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  bool running_ = false;
};

}  // namespace tickle
