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

UserAccountInfoStorage::UserAccountInfoStorage() : self_(std::make_shared<UserAccountInfoStorage*>(this)) {
  UserRegistationDate();
}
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
  std::weak_ptr<UserAccountInfoStorage*> weak = self_;
  client->GetAccountInfo(
      [weak](const services::backend::GetAccountInfoResult& result) {
        StoredDate() =
            std::chrono::system_clock::time_point(std::chrono::seconds(result.accountInfo.created));
        auto self = weak.lock();
        if (!self) return;
        if (auto* signal = (*self)->userAccountInfoUpdated) signal->Invoke();
        engine::Debug::LogWarning("UserAccountInfoStorage: the account was created at " +
                                  std::to_string(result.accountInfo.created));
      },
      [weak, attempt](const services::backend::BackendError&) {
        auto self = weak.lock();
        if (!self || attempt >= MAX_RETRY_ATTEMPT_COUNT) return;
        (*self)->Request(attempt + 1);
      });
}

}  // namespace tickle
