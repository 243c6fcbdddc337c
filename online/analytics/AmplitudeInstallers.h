#pragma once
// Scene installers of product analytics: the logger and its counter storage, each one instance
// per scene container, made as soon as the container starts.

#include "engine/scene/SceneManager.h"

namespace tickle {

class AmplitudeAnalyticsInstaller : public engine::MonoInstaller {
 public:
  // `AmplitudeAnalyticsLogger` under its own type, `IAnalyticsLogger` and `IAnalyticsPropertiesSetter`.
  void InstallBindings(engine::Container& container) override;
};

class AmplitudeEventsStorageInstaller : public engine::MonoInstaller {
 public:
  // `AmplitudeEventsStorage` under its own type and `IAnalyticsEventsStorage`.
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
