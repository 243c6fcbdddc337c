#pragma once
// The stand-in ad network's card, met as a viewer meets it: it runs to its end, then its close
// button ("AdCloseButton") shows and is pressed where it is drawn.

#include <functional>

namespace engine::testing {

// Ticks (at most `maxTicks` times) until the card's close button is drawn and takes presses,
// then presses it at the centre of where it is drawn (`tick` runs between the finger's down and
// up, and after). False, with the reason in the test log, when it never showed.
bool WatchAdToItsEnd(const std::function<void()>& tick, int maxTicks = 60 * 70);

}  // namespace engine::testing
