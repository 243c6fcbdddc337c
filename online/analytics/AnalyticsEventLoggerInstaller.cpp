/*
 * Wires the analytics objects so that the container builds each on demand and shares it within the
 * scene. The scene entry point passes its own `eventConfig` to the static `Install`, so both
 * routes make identical bindings. The retention service is the one object created without waiting
 * for a request.
 */
#include "online/analytics/AnalyticsEventLoggerInstaller.h"

#include <memory>

#include "online/analytics/AppsFlyerAnalyticsEventLogger.h"
#include "online/analytics/FacebookAnalyticsEventLogger.h"
#include "online/analytics/FirstEventHelpers.h"
#include "online/analytics/IUserRegistrationDateSource.h"
#include "online/analytics/PlayfabAnalytics.h"
#include "online/analytics/PlayfabAnalyticsEventLogger.h"
#include "online/analytics/PlayfabAnalyticsStorage.h"
#include "online/analytics/RetentionEventLoggerService.h"
#include "online/backend/UserAccountInfoStorage.h"

namespace tickle {

namespace {

// The account's creation time as the backend client's account-info storage keeps it.
class AccountRegistrationDate : public IUserRegistrationDateSource {
 public:
  // Reads the storage on each call and keeps no copy, so a date that arrives later is seen by the
  // next call.
  std::optional<engine::WallTime> UserRegistationDate() const override {
    return UserAccountInfoStorage::UserRegistationDate();
  }
};

}  // namespace

void AnalyticsEventLoggerInstaller::InstallBindings(engine::Container& container) {
  // The bound address is that of this installer's member, so the installer must outlive the
  // container's use of it.
  Install(container, eventConfig);
}

void AnalyticsEventLoggerInstaller::Install(engine::Container& container,
                                            const AnalyticsEventConfig& eventConfig) {
  using engine::Resolver;
  container.Bind<FirstEventTriggerHelper>().AsSingle();
  container.Bind<FirstEpisodeSelectHelper>()
      .FromMethod([](const Resolver& r) {
        // The helper's constructor defaults its argument to null; this factory passes the
        // container's shared `FirstEventTriggerHelper` instead.
        return std::make_unique<FirstEpisodeSelectHelper>(r.Resolve<FirstEventTriggerHelper>());
      })
      .AsSingle();
  container.Bind<FirstMediaPurchaseHelper>()
      .FromMethod([](const Resolver& r) {
        return std::make_unique<FirstMediaPurchaseHelper>(r.Resolve<FirstEventTriggerHelper>());
      })
      .AsSingle();
  // The container gets the caller's object rather than a copy. The cast only drops const for the
  // binding call, so users must treat the record as read-only.
  container.Bind<AnalyticsEventConfig>().FromInstance(const_cast<AnalyticsEventConfig*>(&eventConfig));
  container.Bind<PlayfabAnalyticsStorage>().AsSingle();
  container.Bind<PlayfabAnalytics>().AsSingle();
  container.Bind<AnalyticsEventLogger>().To<PlayfabAnalyticsEventLogger>().AsSingle();
  container.Bind<FacebookAnalyticsEventLogger>().AsSingle();
  container.Bind<AppsFlyerAnalyticsEventLogger>().AsSingle();
  // A scene with its own date source has to bind it before this runs for that one to be kept.
  container.Bind<IUserRegistrationDateSource>().To<AccountRegistrationDate>().AsSingle().IfNotBound();
  // Made early because it works on a signal: created on first request, it could miss one fired
  // before.
  container.Bind<RetentionEventLoggerService>().AsSingle().NonLazy();
}

}  // namespace tickle
