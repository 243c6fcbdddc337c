#pragma once
// The tester id chosen on a diagnostic screen. When it is not empty the game-end calls send it as
// "testerId" (the backend decides tester rights from the signed-in player, never from it).

#include <string>

namespace tickle {

struct TesterIdSelector {
  // Empty at process start: no tester selected.
  static inline std::string TesterId;
};

}  // namespace tickle
