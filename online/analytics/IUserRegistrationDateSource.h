#pragma once
// What the retention check needs of the account info: the account's creation time as the backend
// reports it, refreshed after each sign-in before "UserAccountInfoUpdated" fires. The account-info
// storage of the backend client's wiring provides it.

#include <optional>

#include "engine/loop/Clock.h"

namespace tickle {

class IUserRegistrationDateSource {
 public:
  virtual ~IUserRegistrationDateSource() = default;
  // None until the account info has been read.
  virtual std::optional<engine::WallTime> UserRegistationDate() const = 0;
};

}  // namespace tickle
