#include "online/backend/UserAccountInfoStorage.h"

#include <optional>

#include "core/retry/AutoRepeater.h"
#include "core/signals/CustomSignal.h"
#include "engine/base/Debug.h"
#include "engine/loop/Clock.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/PlayfabManager.h"

namespace tickle {

namespace {
std::optional<UserAccountInfoStorage::TimePoint>& StoredDate() {
  static std::optional<UserAccountInfoStorage::TimePoint> date;
  return date;
}
}  // namespace

UserAccountInfoStorage::UserAccountInfoStorage() { UserRegistationDate(); }
UserAccountInfoStorage::~UserAccountInfoStorage() = default;

void UserAccountInfoStorage::Inject(const engine::Resolver& resolver) {
  userAccountInfoUpdated = resolver.TryResolve<CustomSignal>("UserAccountInfoUpdated");
}

UserAccountInfoStorage::TimePoint UserAccountInfoStorage::UserRegistationDate() {
  auto& date = StoredDate();
  if (!date) date = std::chrono::system_clock::now();
  return *date;
}

void UserAccountInfoStorage::ResetForTests() { StoredDate().reset(); }

void UserAccountInfoStorage::UpdateData() {
  if (!PlayfabClientLibrary::Get()) return;
  // Each call has its own repeats, spaced by the backend calls' retry delay: a run of failures
  // does not take them from later calls, and a backend that is briefly away is not hammered.
  using Runner = AutoRepeater<services::backend::GetAccountInfoResult, services::backend::BackendError>;
  AutoRepeaterConfig config = PlayfabManager::Fabric().DefaultConfig();
  config.retryCount = 1 + MAX_RETRY_ATTEMPT_COUNT;
  // The attempts are this storage's own: none starts once it has ended.
  config.Owner = this;
  Runner runner(
      [notify = Bind(this, &UserAccountInfoStorage::OnAccountInfo)](
          const services::backend::GetAccountInfoResult& result) {
        // The date is the process's: it is kept even when this storage has ended.
        StoredDate() =
            std::chrono::system_clock::time_point(std::chrono::seconds(result.accountInfo.created));
        notify(result.accountInfo.created);
      },
      [](const services::backend::BackendError&) {}, config);
  runner.InitiateRequest([](Runner::SuccessCallback ok, Runner::ErrorCallback fail) {
    auto client = PlayfabClientLibrary::Get();
    if (!client) {
      fail(services::backend::BackendError{});
      return;
    }
    client->GetAccountInfo(std::move(ok), std::move(fail));
  });
}

void UserAccountInfoStorage::OnAccountInfo(std::int64_t created) {
  if (userAccountInfoUpdated) userAccountInfoUpdated->Invoke();
  engine::Debug::LogWarning("UserAccountInfoStorage: the account was created at " + std::to_string(created));
}

}  // namespace tickle
