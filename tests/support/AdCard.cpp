#include "tests/support/AdCard.h"

#include <gtest/gtest.h>

#include "tests/support/ScreenCheck.h"

namespace engine::testing {

bool WatchAdToItsEnd(const std::function<void()>& tick, int maxTicks) {
  // A look draws the screen: one every few frames is enough to see the button come.
  constexpr int kLookEvery = 10;
  for (int i = 0; i <= maxTicks; ++i) {
    if (i % kLookEvery == 0) {
      ScreenCheck screen;
      screen.Render();
      if (const auto* close = screen.Button("AdCloseButton"); close && close->pressable)
        return screen.Press("AdCloseButton", tick);
    }
    tick();
  }
  ADD_FAILURE() << "the ad's close button never showed in " << maxTicks << " frames";
  return false;
}

}  // namespace engine::testing
