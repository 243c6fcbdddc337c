/*
 * Keeps one size in a state object fetched from the engine on each call, so readers see a new size
 * as soon as it is set.
 */
#include "engine/ui/Screen.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {
namespace {
struct ScreenState {
  int width = 1920;
  int height = 1080;
};
ScreenState& State() { return Engine::Get().Module<ScreenState>(); }
}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
void Screen::SetSize(int width, int height) {
  State().width = std::max(1, width);
  State().height = std::max(1, height);
}

}  // namespace engine
