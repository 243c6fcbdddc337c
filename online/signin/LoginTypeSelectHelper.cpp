/*
 * Reads and writes the login type straight through PlayerPrefs and holds no state, so separate
 * instances, even temporaries, share one value.
 */
#include "online/signin/LoginTypeSelectHelper.h"

#include "engine/storage/PlayerPrefs.h"

namespace tickle {

void LoginTypeSelectHelper::SetPreferredLoginType(LoginType loginType) {
  engine::PlayerPrefs::SetInt(LOGIN_TYPE_KEY, static_cast<int>(loginType));
}

LoginType LoginTypeSelectHelper::GetPreferredLoginType() const {
  return static_cast<LoginType>(
      engine::PlayerPrefs::GetInt(LOGIN_TYPE_KEY, static_cast<int>(LoginType::None)));
}

}  // namespace tickle
