#pragma once
// Binds game-design analytics and the marketing loggers into a scene's container:
//   the once-only helpers; `eventConfig` as `AnalyticsEventConfig`; the storage (it runs its own
//   30-second countdown) and
//   `PlayfabAnalytics`; `AnalyticsEventLogger` as `PlayfabAnalyticsEventLogger`; the social and
//   attribution loggers; the registration date of `UserAccountInfoStorage` as
//   `IUserRegistrationDateSource` (unless one is bound already); and
//   `RetentionEventLoggerService`, made when the container starts.
// All single instances that end with the scene.
//
// What the scene must bind as well: `PlayfabManager` (the storage sends through it) and the
// signal "UserAccountInfoUpdated" (the retention check runs on it; `UserAccountInfoStorage`
// fires it); optionally an `AutoRepeaterFabric` (without it, the backend client's process-wide
// one).

#include "engine/scene/SceneManager.h"
#include "online/analytics/AnalyticsEventConfig.h"

namespace tickle {

class AnalyticsEventLoggerInstaller : public engine::MonoInstaller {
 public:
  // Editor-set: the event names.
  AnalyticsEventConfig eventConfig;

  void InstallBindings(engine::Container& container) override;

  // The same bindings for a container outside a scene. `eventConfig` must outlive the container.
  static void Install(engine::Container& container, const AnalyticsEventConfig& eventConfig);
};

}  // namespace tickle
