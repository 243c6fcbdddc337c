/*
 * Registers the analytics logger and its event storage through two separate installers, so a scene
 * can take either one alone.
 */
#include "online/analytics/AmplitudeInstallers.h"

#include "online/analytics/AmplitudeAnalyticsLogger.h"
#include "online/analytics/AmplitudeEventsStorage.h"

namespace tickle {

void AmplitudeAnalyticsInstaller::InstallBindings(engine::Container& container) {
  // One instance answers for all four types, so `IButtonAnalyticsLogger` resolves to the same
  // logger too.
  container.Bind<AmplitudeAnalyticsLogger, IAnalyticsLogger, IAnalyticsPropertiesSetter, IButtonAnalyticsLogger>()
      .To<AmplitudeAnalyticsLogger>()
      .AsSingle()
      .NonLazy();
}

void AmplitudeEventsStorageInstaller::InstallBindings(engine::Container& container) {
  container.Bind<AmplitudeEventsStorage, IAnalyticsEventsStorage>()
      .To<AmplitudeEventsStorage>()
      .AsSingle()
      .NonLazy();
}

}  // namespace tickle
