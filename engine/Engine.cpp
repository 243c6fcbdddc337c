#include "engine/Engine.h"

#include "engine/scene/SceneManager.h"

namespace engine {
namespace {
std::unique_ptr<Engine>& Instance() {
  static std::unique_ptr<Engine> instance;
  return instance;
}
}  // namespace

void Engine::Teardown() {
  // Scenes first: their objects' OnDestroy may still use other modules.
  if (auto* scenes = FindModule<SceneManager>()) scenes->UnloadEverything();
  while (!modules_.empty()) modules_.pop_back();
}

Engine::Engine() : clock_(std::make_unique<SystemClock>()) {}

Engine::~Engine() { Teardown(); }

Engine& Engine::Get() {
  auto& inst = Instance();
  if (!inst) inst.reset(new Engine());
  return *inst;
}

Engine* Engine::Current() { return Instance().get(); }

void Engine::Reset() {
  auto& inst = Instance();
  if (inst) {
    // Tear down while Get() still answers, so modules that look each other up while they end
    // do not make a fresh engine.
    inst->Teardown();
    inst.reset();
  }
}

}  // namespace engine
