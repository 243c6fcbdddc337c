#include "online/backend/UserAccountInfoStorage.h"

#include <optional>

#include "core/signals/CustomSignal.h"
#include "engine/base/Debug.h"
#include "engine/loop/Clock.h"
#include "online/backend/PlayfabClientLibrary.h"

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
  // Each call has its own repeats: a run of failures does not take them from later calls.
  Request(0);
}

void UserAccountInfoStorage::Request(int attempt) {
  auto client = PlayfabClientLibrary::Get();
  if (!client) return;
  client->GetAccountInfo(
      [notify = Bind(this, &UserAccountInfoStorage::OnAccountInfo)](
          const services::backend::GetAccountInfoResult& result) {
        // The date is the process's: it is kept even when this storage has ended.
        StoredDate() =
            std::chrono::system_clock::time_point(std::chrono::seconds(result.accountInfo.created));
        notify(result.accountInfo.created);
      },
      Bind(this, [this, attempt](const services::backend::BackendError&) {
        if (attempt < MAX_RETRY_ATTEMPT_COUNT) Request(attempt + 1);
      }));
}

void UserAccountInfoStorage::OnAccountInfo(std::int64_t created) {
  if (userAccountInfoUpdated) userAccountInfoUpdated->Invoke();
  engine::Debug::LogWarning("UserAccountInfoStorage: the account was created at " + std::to_string(created));
}

}  // namespace tickle
