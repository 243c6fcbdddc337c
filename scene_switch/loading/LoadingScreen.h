#pragma once
// The loading screen of a scene: a full-screen canvas group with a progress bar, a blinking
// loading text, a warning text and a download text, shown over a set of loadable modules.
//
// Requests are counted: each `ShowLoadingProgress` raises the show count, each request that asked
// to hide itself (`isAutoHide`) lowers it once, when its modules are done, and the screen fades
// out when the count is back at 0. Every request is polled until its own modules are done and
// completes exactly once, also when a later request arrives meanwhile; the bar shows the latest
// request's progress.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/loadable/ILoadingTextProgress.h"
#include "core/loadable/LoadingModulesWatcher.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CanvasGroupVisibilityController.h"

namespace tickle {

// A loadable module whose progress is a function's value.
class LoadingObserver : public ILoadable {
 public:
  explicit LoadingObserver(std::function<float()> observableAction)
      : observableAction(std::move(observableAction)) {}
  float GetLoadProgress() override { return observableAction ? observableAction() : 1.f; }
  std::string GetModuleName() override { return "LoadingObserver"; }

 private:
  std::function<float()> observableAction;
};

// One show request.
struct ShowLoadingProgressConfig {
  // The modules to wait for. A watcher the request does not own (the scene's) is held through
  // `Unowned`.
  std::shared_ptr<LoadingModulesWatcher> Watcher;
  // Runs once the screen is fully visible. One slot: a later request with an action replaces a
  // pending one; one without keeps it.
  std::function<void()> OnVisibilityCompleted;
  // Runs once, when the watched modules are done.
  std::function<void()> OnLoadCompleted;
  std::string Caller;
  float FadeOutTime = 1;
  // Whether completion of this request lowers the show count.
  bool isAutoHide = false;

  static std::shared_ptr<LoadingModulesWatcher> Unowned(LoadingModulesWatcher* watcher) {
    return std::shared_ptr<LoadingModulesWatcher>(watcher, [](LoadingModulesWatcher*) {});
  }
};

class ILoadingScreenView {
 public:
  virtual ~ILoadingScreenView() = default;
  virtual void FillLoadProgress(float loadProgress) = 0;
  virtual void SetLoadScreenBackground(std::shared_ptr<engine::Sprite> sprite) = 0;
  // The next completed fade-in runs `OnVisibilityEnded`, replacing a pending action.
  virtual void AddOnVisibilityCompletedEvent(std::function<void()> OnVisibilityEnded) = 0;
  virtual void ShowLoadingScreen() = 0;
  virtual void HideLoadingScreen(float fadeOutTime) = 0;
  // Whether any of it is on the screen (fading out included).
  virtual bool IsVisible() const { return false; }
};

// The polling side: each request's watcher is asked once a frame, from the frame after the
// request, until its modules are done; then its completion runs (taken and cleared first).
class LoadingScreenModel : public engine::Object {
 public:
  void StartShowLoadingScreen(std::shared_ptr<LoadingModulesWatcher> watcher,
                              std::function<void()> onLoadCompleted, const std::string& caller);
  // Requests not completed yet.
  std::size_t PendingRequests() const { return requests.size(); }

  engine::Event<float> OnLoadProgressChanged;

 private:
  struct Request {
    std::shared_ptr<LoadingModulesWatcher> watcher;
    std::function<void()> onLoadCompleted;
    std::uint64_t id = 0;
  };
  engine::Routine LoadingProgressRoutine();
  void Poll();

  std::vector<Request> requests;
  std::uint64_t nextId = 1;
  engine::RoutineHandle pollingRoutine;
};

class LoadingScreenView : public engine::Object, public ILoadingScreenView, public ILoadingTextProgress {
 public:
  struct Parts {
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::Image* loadingBarImage = nullptr;
    engine::Image* loadingBackgroundImage = nullptr;
    engine::Text* loadingText = nullptr;
    engine::Text* warningText = nullptr;
    engine::Text* downloadProgressText = nullptr;
    engine::GraphicRaycaster* graphicRaycaster = nullptr;  // optional
  };
  explicit LoadingScreenView(const Parts& parts);

  void FillLoadProgress(float loadProgress) override;
  void SetLoadScreenBackground(std::shared_ptr<engine::Sprite> sprite) override;
  void AddOnVisibilityCompletedEvent(std::function<void()> OnVisibilityEnded) override;
  void ShowLoadingScreen() override;
  void HideLoadingScreen(float fadeOutTime) override;
  void SetLoadingTextProgress(const std::string& progress) override;
  void HideLoadingTextProgress() override;
  void EnableWarningText();
  bool IsVisible() const override;

 private:
  engine::Routine BlinkText();
  void SetRaycaster(bool enabled);

  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Image> loadingBarImage;
  engine::Ref<engine::Image> loadingBackgroundImage;
  engine::Ref<engine::Text> loadingText;
  engine::Ref<engine::Text> warningText;
  engine::Ref<engine::Text> downloadProgressText;
  engine::Ref<engine::GraphicRaycaster> graphicRaycaster;
  CanvasGroupVisibilityController visibilityController;
  engine::RoutineHandle blinkRoutine;
};

class LoadingScreenController : public engine::Object {
 public:
  LoadingScreenController(LoadingScreenModel* loadingScreenModel, LoadingScreenView* loadingScreenView);

  // Raises the show count, makes the request's visibility action the pending one (a pending
  // action of another caller is replaced, with a warning naming both; a request without an action
  // leaves a pending one in place), fades the screen in and starts polling the request's modules.
  // A screen already fully visible runs the pending action inside this call.
  void ShowLoadingProgress(ShowLoadingProgressConfig config);
  void EnableWarningText();

  // The show count: 0 hidden, n > 0 shown for n requests that have not hidden themselves.
  int GlobalLock() const { return globalLock; }
  // Shown, or still fading out: what is put up meanwhile lies under it.
  bool IsCovering() const { return globalLock > 0 || loadingScreenView->IsVisible(); }
  const std::optional<ShowLoadingProgressConfig>& CurrentConfig() const { return currentConfig; }

 private:
  void LoadingComplete(float fadeOutTime);
  void SetLoadProgress(float progress);

  LoadingScreenModel* loadingScreenModel;
  LoadingScreenView* loadingScreenView;
  std::optional<ShowLoadingProgressConfig> currentConfig;
  int globalLock = 0;
  // The caller whose visibility action is waiting for the fade-in; none when none is.
  std::optional<std::string> pendingVisibilityCaller;
  engine::Subscription progressChanged;
};

// Binds the view (also as ILoadingTextProgress "LoadingScreenTextProgressController"), the model,
// the controller and the scene's single LoadingModulesWatcher. A missing reference is logged
// (the first one) and nothing is bound.
class LoadingScreenInstaller : public engine::MonoInstaller {
 public:
  static constexpr const char* kTextProgressId = "LoadingScreenTextProgressController";

  engine::Ref<engine::GraphicRaycaster> graphicRaycaster;
  engine::Ref<engine::CanvasGroup> loadingScreenCanvasGroup;
  engine::Ref<engine::Text> loadingText;
  engine::Ref<engine::Text> warningText;
  engine::Ref<engine::Text> downloadProgressText;
  engine::Ref<engine::Image> loadingBarImage;
  engine::Ref<engine::Image> loadingScreenImage;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
