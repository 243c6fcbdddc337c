// The game.
#include "engine/Engine.h"

int main() {
  engine::Engine::Get().Tick(1.0 / 60.0);
  engine::Engine::Reset();
  return 0;
}
