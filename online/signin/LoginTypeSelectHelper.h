#pragma once
// The stored sign-in type: the integer value of a LoginType under the preference "loginType".

#include <string_view>

#include "online/signin/LoginType.h"

namespace tickle {

class LoginTypeSelectHelper {
 public:
  static constexpr std::string_view LOGIN_TYPE_KEY = "loginType";

  void SetPreferredLoginType(LoginType loginType);
  // The stored type (a value that names none stays as it is); None when the key is absent.
  LoginType GetPreferredLoginType() const;
};

}  // namespace tickle
