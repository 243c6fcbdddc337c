#pragma once
// The menu's screen switch: exactly one of the home screen and the girl screen is engaged, and a
// switch drops every request that arrives before the new screen reports itself shown. Its
// recovery module reopens, after a scene load, the girl screen a previous scene asked for.

#include <functional>
#include <optional>
#include <string>

#include "core/definitions/SharedEnums.h"
#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"

namespace tickle {

class IAnalyticsLogger;
class MenuSceneRootController;

// A screen the root switches. Both operations call `OnEngagingEnd` once the screen has
// finished showing or hiding (on a later frame when it animates).
class MenuSceneSubController {
 public:
  explicit MenuSceneSubController(MenuSceneRootController* rootController) : rootController(rootController) {}
  virtual ~MenuSceneSubController() = default;
  MenuSceneRootController* RootController() const { return rootController; }
  // The controller now current (this one).
  virtual MenuSceneSubController* EngageController(std::function<void()> OnEngagingEnd) = 0;
  virtual void DisengageController(std::function<void()> OnEngagingEnd) = 0;

 protected:
  MenuSceneRootController* rootController;
};

// What a previous scene asks the menu to reopen, as its recovery object carries it.
struct MenuSceneRecoveryData {
  int recoveryControllerType = 0;                        // a MenuSceneRootController::ControllerType
  GirlAreaName collectionGirlArea = GirlAreaName::None;  // None (or Idle): no collection window
  int episodeNumber = 0;
};

// The three steps of a recovery, implemented by the home screen, the girl screen and the
// collection window.
class IHomeScreenRestorer {
 public:
  virtual ~IHomeScreenRestorer() = default;
  // Selects the episode (fills the girl screen's configuration and starts its data load).
  // False when the episodes record lacks it.
  virtual bool GirlScreenRecoveryProcess(int episodeNumber) = 0;
};
class IGirlScreenRestorer {
 public:
  virtual ~IGirlScreenRestorer() = default;
  // Shows the girl screen at once; `OnGirlScreenRecoveryEnd` runs when its data has loaded.
  virtual MenuSceneSubController* GirlScreenRecoveryProcess(
      std::function<void()> OnGirlScreenRecoveryEnd) = 0;
};
class ICollectionRestorer {
 public:
  virtual ~ICollectionRestorer() = default;
  virtual void CollectionRecoveryProcess(int episodeNumber, GirlAreaName area,
                                         std::function<void()> OnRecoveryEnd) = 0;
};

class MenuSceneRootController : public engine::Component, public engine::IInjectable {
 public:
  enum class ControllerType : int { None = 0, HomeScreen = 1, GirlScreen = 2 };
  static constexpr std::string_view kHomeScreenControllerId = "HomeScreenController";
  static constexpr std::string_view kGirlScreenControllerId = "GirlScreenController";

  // The two screens, bound as MenuSceneSubController under the ids above, and IAnalyticsLogger.
  void Inject(const engine::Resolver& r) override;
  // Logs a screen whose root is not this one (only logs).
  void Start() override;

  // The one entry for screen changes; dropped while a switch is under way. A change to None
  // leaves the root busy for the rest of the scene.
  void ChangeController(ControllerType controllerType);
  // The menu analytics event, then the home screen unless a recovery restored a screen.
  void SceneModulesLoadedSignal();
  void EndBusy() { isBusy = false; }
  bool IsBusy() const { return isBusy; }
  void SetBusy() { isBusy = true; }

  ControllerType CurrentControllerType() const { return currentControllerType; }
  ControllerType LastControllerType() const { return lastControllerType; }
  MenuSceneSubController* CurrentController() const { return currentController; }

  class MenuSceneRootRecovery;

 private:
  void Engage(ControllerType type);

  MenuSceneSubController* currentController = nullptr;
  bool isBusy = false;
  bool recoveryMode = false;
  ControllerType currentControllerType = ControllerType::None;
  ControllerType lastControllerType = ControllerType::None;
  MenuSceneSubController* homeScreenController = nullptr;
  MenuSceneSubController* girlInfoScreenController = nullptr;
  IAnalyticsLogger* analyticsLogger = nullptr;
};

// A loadable module, registered last, so "SceneModulesLoaded" waits for the restore.
class MenuSceneRootController::MenuSceneRootRecovery : public engine::Object,
                                                       public ILoadable,
                                                       public engine::IInjectable,
                                                       public engine::IInitializable {
 public:
  explicit MenuSceneRootRecovery(std::optional<MenuSceneRecoveryData> transfer) : transfer(transfer) {}
  void Inject(const engine::Resolver& r) override;
  // Without a transfer: done at once. With one: waits for the first "EpisodesInfoRecieved".
  void Initialize() override;
  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "MenuSceneRootRecovery"; }

 private:
  void EpisodesInfoRecieved(const SignalArgs& args);
  void RestoreController();
  void OnGirlScreenRecoveryEnd();
  // Gives up the restore: the module completes and the home screen opens at scene start.
  void Abandon();

  std::optional<MenuSceneRecoveryData> transfer;
  float loadingProgress = 0;
  bool restored_ = false;
  MenuSceneRootController* parent = nullptr;
  IHomeScreenRestorer* homeScreenRestorer = nullptr;
  IGirlScreenRestorer* girlScreenRestorer = nullptr;
  ICollectionRestorer* collectionRecovery = nullptr;
  CustomSignal* episodesInfoRecieved = nullptr;
  engine::Subscription subscription_;

  friend class MenuSceneRootController;
};

std::string_view EnumName(MenuSceneRootController::ControllerType type);

}  // namespace tickle
