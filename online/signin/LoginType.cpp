/*
 * Turns a login type number into text for display; a number outside the cases, such as 7, comes
 * back as "7".
 */
#include "online/signin/LoginType.h"

namespace tickle {

std::string LoginTypeName(int value) {
  switch (static_cast<LoginType>(value)) {
    case LoginType::None:
      return "None";
    case LoginType::AndroidDeviceId:
      return "AndroidDeviceId";
    case LoginType::GoogleLogin:
      return "GoogleLogin";
    case LoginType::Guest:
      return "Guest";
  }
  return std::to_string(value);
}

}  // namespace tickle
