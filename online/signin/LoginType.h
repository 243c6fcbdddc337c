#pragma once
// How the player signs in, as stored under the preference "loginType" (an absent key reads as
// None).

#include <string>

namespace tickle {

enum class LoginType {
  None = 0,             // nothing chosen; after a failed Google sign-in and after log-out
  AndroidDeviceId = 1,  // left by the guest choice of the login popup; never signs in itself
  GoogleLogin = 2,
  Guest = 3,  // by the device id
};

// The enumerator's name ("Guest"); a value without one gives its number.
std::string LoginTypeName(int value);
inline std::string LoginTypeName(LoginType type) { return LoginTypeName(static_cast<int>(type)); }

}  // namespace tickle
