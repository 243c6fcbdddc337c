/*
 * Runs two separate day-count checks on each account-info signal. The return check needs only the
 * preference store, while the full check also asks the backend when the local record is missing,
 * unreadable or at least a day old, and then continues in a callback with the `now` it began with.
 * When a day is counted, both store a date whole days away from an earlier anchor instead of the
 * time of the visit, so a late visit does not shift the next day's boundary. `Inject` has to run
 * before `Initialize`, which needs the signal.
 */
#include "online/analytics/RetentionEventLoggerService.h"

#include <chrono>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "engine/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/PlayfabManager.h"

namespace tickle {

namespace {

constexpr Log kLog{"RetentionEventLoggerService"};
constexpr auto kDay = std::chrono::hours(24);

using services::backend::BackendError;

// Whole days from `from` to `to`, rounded down (negative when `to` is earlier).
long long WholeDays(engine::WallTime from, engine::WallTime to) {
  // The floor matters for times that lie ahead: minus 5 hours gives -1, where truncation would
  // give 0 and pass for the same day. 35 hours gives 1.
  return std::chrono::floor<std::chrono::days>(to - from).count();
}

BackendError NoAnswer() {
  BackendError e;
  e.errorMessage = "no answer";
  return e;
}

}  // namespace

void RetentionEventLoggerService::Inject(const engine::Resolver& resolver) {
  // The signal may be unbound; `Initialize` then logs it as missing and never subscribes.
  userAccountInfoUpdated =
      resolver.TryResolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::UserAccountInfoUpdated);
  fbEventLogger = resolver.Resolve<FacebookAnalyticsEventLogger>();
  resolver.Optional(autoRepeaterFabric, registrationDates);
}

void RetentionEventLoggerService::Initialize() {
  if (kLog.Missing("Initialize", {{"userAccountInfoUpdated", userAccountInfoUpdated}})) return;
  subscription_ = userAccountInfoUpdated->Subscribe(CustomDelegate([this](const SignalArgs&) {
    LogRetention(registrationDates ? registrationDates->UserRegistationDate() : std::nullopt);
  }));
}

AutoRepeaterConfig RetentionEventLoggerService::RetryConfig() {
  AutoRepeaterConfig config =
      (autoRepeaterFabric ? *autoRepeaterFabric : PlayfabManager::Fabric()).DefaultConfig();
  // The retries are this service's own: they end with it.
  config.Owner = this;
  return config;
}

void RetentionEventLoggerService::LogRetention(std::optional<engine::WallTime> firstLoginDate) {
  // One reading of the clock serves both checks, so they cannot fall on different sides of a day
  // boundary.
  const engine::WallTime now = engine::Engine::Get().Clock().Now();
  if (firstLoginDate)
    LogReturnRetention(*firstLoginDate, now);
  else
    kLog.Warning("LogReturnRetention skipped, cuz the registration date is unknown!");
  LogFullRetention(now);
}

void RetentionEventLoggerService::SetLastReturnRetentionDate(engine::WallTime date) {
  engine::PlayerPrefs::SetString(RETURN_RETENTION_PLAYER_PREFS_KEY, RetentionDateText(date));
}

// Reports at most once per stored day. Registered on 1 March at 10:00 and checked on 4 March at
// 12:00, 74 hours give day 3, and 4 March 10:00 is stored; the next report is possible from 5
// March 10:00, not 12:00.
void RetentionEventLoggerService::LogReturnRetention(engine::WallTime firstLoginDate, engine::WallTime now) {
  engine::WallTime last = now;
  const std::string stored = engine::PlayerPrefs::GetString(RETURN_RETENTION_PLAYER_PREFS_KEY);
  if (auto parsed = ParseRetentionDate(stored)) {
    last = *parsed;
  } else {
    // An empty text is the normal first run and gets no warning.
    if (!stored.empty())
      kLog.Warning("The stored return-retention date '{0}' is unreadable; planted anew", stored);
    // `last` is still `now`, so this check ends below without a report; the planted date is
    // already a day old, which lets the next check report.
    SetLastReturnRetentionDate(now - kDay);
  }
  if (now - last < kDay) return;
  const long long day = WholeDays(firstLoginDate, now);
  SetLastReturnRetentionDate(firstLoginDate + day * kDay);
  if (fbEventLogger) fbEventLogger->LogReturnRetention(static_cast<int>(day));
}

void RetentionEventLoggerService::LogFullRetention(engine::WallTime now) {
  if (checkInFlight_) {
    kLog.Warning("LogFullRetention skipped, cuz a check is still waiting for the backend!");
    return;
  }
  // `now` is captured so that a slow answer is still judged by the time the check started.
  GetFullRetentionData(now,
                       [this, now](FullRetentionData data) { ContinueFullRetention(std::move(data), now); });
}

// Hands a record with two readable dates to the callback, or on a backend failure logs and never
// calls it. The callback runs before this method returns when the local record is recent enough.
void RetentionEventLoggerService::GetFullRetentionData(engine::WallTime now,
                                                       std::function<void(FullRetentionData)> callback) {
  const std::string local = engine::PlayerPrefs::GetString(FULL_RETENTION_PLAYER_PREFS_KEY);
  std::optional<FullRetentionData> localRecord = FullRetentionData::FromJsonText(local);
  if (localRecord) {
    // A last date ahead of `now` gives a negative difference and also takes this path;
    // `ContinueFullRetention` then restarts the streak.
    if (now - *localRecord->LastFullRetentionDate() < kDay) {
      callback(*localRecord);
      return;
    }
  } else if (!local.empty()) {
    kLog.Warning("The stored full-retention record is unreadable; reading the backend copy");
  }

  using Runner = AutoRepeater<services::backend::GetUserDataResult, BackendError>;
  const std::string key(FULL_RETENTION_PLAYER_PREFS_KEY);
  // Set before the request starts, because an outcome delivered during `InitiateRequest` would
  // otherwise be overwritten and later checks would stay blocked.
  checkInFlight_ = true;
  Runner runner(
      Bind(this,
           [this, key, now, callback, localRecord](const services::backend::GetUserDataResult& result) {
             checkInFlight_ = false;
             std::optional<FullRetentionData> record;
             if (auto it = result.data.find(key); it != result.data.end()) {
               record = FullRetentionData::FromJsonText(it->second.value);
               if (!record)
                 kLog.Warning("The backend's full-retention record is unreadable; a new streak starts");
             }
             // A backend that lacks the streak (its last write failed) does not end the local one.
             if (!record) record = localRecord;
             // Neither side has a streak. The fresh record is saved here, and since its last date
             // is today, the callback finds zero whole days and reports nothing.
             if (!record) {
               FullRetentionData fresh;
               fresh.SetStartFullRetentionDate(now);
               fresh.SetLastFullRetentionDate(now);
               SetFullRetentionData(fresh);
               record = fresh;
             }
             callback(*record);
           }),
      Bind(this,
           [this](const BackendError& error) {
             // Clearing the flag lets the next signal try again; the stored streak is untouched.
             checkInFlight_ = false;
             kLog.Warning("GetFullRetentionData failed, cuz {0}", error.GenerateErrorReport());
           }),
      RetryConfig());
  runner.SetTimeoutError(NoAnswer);
  runner.InitiateRequest([key](Runner::SuccessCallback ok, Runner::ErrorCallback fail) {
    auto client = PlayfabClientLibrary::Get();
    if (!client) {
      BackendError e;
      e.errorMessage = "the backend client library is not set up";
      fail(e);
      return;
    }
    services::backend::GetUserDataRequest request;
    request.keys = {key};
    client->GetUserData(request, ok, fail);
  });
}

// Expects both dates to be readable, as `FromJsonText` and the fresh record ensure. With start 1
// March 09:00, last 3 March 09:00 and now 4 March 20:00, 35 hours since last count as 1 day and 83
// hours since start report day 3.
void RetentionEventLoggerService::ContinueFullRetention(FullRetentionData data, engine::WallTime now) {
  const engine::WallTime last = *data.LastFullRetentionDate();
  const long long sinceLast = WholeDays(last, now);
  if (sinceLast == 0) return;
  if (sinceLast != 1) {
    // A missed day (or a clock that went back) ends the streak; the next one starts today.
    data.SetStartFullRetentionDate(now);
    data.SetLastFullRetentionDate(now);
    SetFullRetentionData(data);
    return;
  }
  const long long day = WholeDays(*data.StartFullRetentionDate(), now);
  if (fbEventLogger) fbEventLogger->LogFullRetention(static_cast<int>(day));
  // Moves by exactly one day, not to `now`: in the example last becomes 4 March 09:00, so the next
  // day can be counted from 5 March 09:00.
  data.SetLastFullRetentionDate(last + kDay);
  SetFullRetentionData(data);
}

void RetentionEventLoggerService::SetFullRetentionData(const FullRetentionData& data) {
  const std::string text = data.ToJsonText();
  // The local copy is written first, so the streak survives on this device when the backend write
  // fails.
  engine::PlayerPrefs::SetString(FULL_RETENTION_PLAYER_PREFS_KEY, text);
  using Runner = AutoRepeater<services::backend::UpdateUserDataResult, BackendError>;
  Runner runner(
      nullptr,
      [](const BackendError& error) {
        kLog.Warning("SetFullRetentionData failed, cuz {0}", error.GenerateErrorReport());
      },
      RetryConfig());
  runner.SetTimeoutError(NoAnswer);
  runner.InitiateRequest([key = std::string(FULL_RETENTION_PLAYER_PREFS_KEY), text](
                             Runner::SuccessCallback ok, Runner::ErrorCallback fail) {
    auto client = PlayfabClientLibrary::Get();
    if (!client) {
      BackendError e;
      e.errorMessage = "the backend client library is not set up";
      fail(e);
      return;
    }
    services::backend::UpdateUserDataRequest request;
    request.data[key] = text;
    client->UpdateUserData(request, ok, fail);
  });
}

}  // namespace tickle
