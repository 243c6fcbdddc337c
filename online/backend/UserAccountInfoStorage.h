#pragma once
// The creation date of the player's backend account, for the retention analytics. `UpdateData`
// (after every sign-in) reads the account info; a failed read is repeated at most 5 times per
// call, each after the backend calls' retry delay (the attempts are the storage's own: none starts
// once it has ended); each success stores the date and fires "UserAccountInfoUpdated".

#include <chrono>
#include <cstdint>

#include "engine/di/Container.h"
#include "engine/scene/Object.h"

namespace tickle {

class CustomSignal;

class UserAccountInfoStorage : public engine::Object, public engine::IInjectable {
 public:
  static constexpr int MAX_RETRY_ATTEMPT_COUNT = 5;
  using TimePoint = std::chrono::system_clock::time_point;

  UserAccountInfoStorage();
  ~UserAccountInfoStorage() override;

  // "UserAccountInfoUpdated", when bound.
  void Inject(const engine::Resolver& resolver) override;

  // Answers that arrive after this storage has ended only store the date.
  void UpdateData();

  // The account's creation time; until the first answer, the time this class was first used.
  static TimePoint UserRegistationDate();
  // Forgets the stored date (tests).
  static void ResetForTests();

 private:
  void OnAccountInfo(std::int64_t created);

  CustomSignal* userAccountInfoUpdated = nullptr;
};

}  // namespace tickle
