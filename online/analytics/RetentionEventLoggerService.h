#pragma once
// Day-N retention, worked out each time the account info is refreshed after sign-in
// ("UserAccountInfoUpdated") and reported through the social app-events logger.
//
// - Return retention: at most one report per day counted from the registration time of day. The
//   last reported day is kept under "RETURN_RETENTION_PLAYER_PREFS_KEY"; the first check only
//   plants it (as yesterday).
// - Full retention: a streak of consecutive days, kept under "FULL_RETENTION_PLAYER_PREFS_KEY" in
//   the preference store and the player's backend data (read when the local copy is a day or more
//   old, so a second device continues the streak; a backend without a copy leaves the local one
//   in force). A return one whole day after the last counted
//   day reports the streak's day and moves it on by one day; a gap of two whole days or more
//   starts a new streak (start = last = now) without a report.
// - Dates are stored as ISO 8601 (see FullRetentionData.h); a stored text that does not read is
//   treated as absent.
// - One check at a time: a check asked while another waits for the backend is skipped, so one
//   day is never reported twice.
// Backend answers that arrive after the service has ended are ignored.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/retry/AutoRepeater.h"
#include "core/signals/CustomSignal.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/loop/Clock.h"
#include "engine/scene/Object.h"
#include "online/analytics/FacebookAnalyticsEventLogger.h"
#include "online/analytics/FullRetentionData.h"
#include "online/analytics/IUserRegistrationDateSource.h"

namespace tickle {

class RetentionEventLoggerService : public engine::Object,
                                    public engine::IInjectable,
                                    public engine::IInitializable {
 public:
  static constexpr std::string_view FULL_RETENTION_PLAYER_PREFS_KEY = "FULL_RETENTION_PLAYER_PREFS_KEY";
  static constexpr std::string_view RETURN_RETENTION_PLAYER_PREFS_KEY = "RETURN_RETENTION_PLAYER_PREFS_KEY";

  RetentionEventLoggerService() = default;
  // For use outside a container; every pointer stays the caller's and may be null (no fabric:
  // the backend client's process-wide one).
  RetentionEventLoggerService(FacebookAnalyticsEventLogger* fbEventLogger, const AutoRepeaterFabric* fabric,
                              const IUserRegistrationDateSource* registrationDates = nullptr)
      : fbEventLogger(fbEventLogger), autoRepeaterFabric(fabric), registrationDates(registrationDates) {}

  // Takes "UserAccountInfoUpdated", the social logger, and where bound the retry-runner fabric
  // and the registration date.
  void Inject(const engine::Resolver& resolver) override;
  // Subscribes to "UserAccountInfoUpdated": each fire runs `LogRetention` with the registration
  // date (without one, only the full-retention check runs).
  void Initialize() override;

  // Both checks against the device clock's now.
  void LogRetention(std::optional<engine::WallTime> firstLoginDate);
  void LogReturnRetention(engine::WallTime firstLoginDate, engine::WallTime now);
  // Finishes on a later frame when the backend copy is needed.
  void LogFullRetention(engine::WallTime now);
  void SetLastReturnRetentionDate(engine::WallTime date);

  // True while a full-retention check waits for the backend.
  bool CheckInFlight() const { return checkInFlight_; }

 private:
  void GetFullRetentionData(engine::WallTime now, std::function<void(FullRetentionData)> callback);
  void ContinueFullRetention(FullRetentionData data, engine::WallTime now);
  void SetFullRetentionData(const FullRetentionData& data);
  // The fabric's policy (without one bound, the backend client's) with this service as owner.
  AutoRepeaterConfig RetryConfig();

  CustomSignal* userAccountInfoUpdated = nullptr;
  FacebookAnalyticsEventLogger* fbEventLogger = nullptr;
  const AutoRepeaterFabric* autoRepeaterFabric = nullptr;
  const IUserRegistrationDateSource* registrationDates = nullptr;
  engine::Subscription subscription_;
  bool checkInFlight_ = false;
};

}  // namespace tickle
