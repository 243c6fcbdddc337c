/*
 * Turns the engine's pause event into log lines and a start-up callback. The callback is static,
 * so it can be set before a checker exists.
 */
#include "core/pause/PauseChecker.h"

#include "core/logging/CustomLogger.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"

namespace tickle {
namespace {
std::function<void()>& SocialStartUp() {
  static std::function<void()> startUp;
  return startUp;
}
}  // namespace

void PauseChecker::SetSocialStartUp(std::function<void()> startUp) { SocialStartUp() = std::move(startUp); }

void PauseChecker::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  pauseChanged_ =
      engine::Application::pauseChanged().Subscribe([this](bool paused) { OnApplicationPause(paused); });
}

// The subscription's handler holds `this`, so it must end with the component.
void PauseChecker::OnDestroy() { pauseChanged_.Disconnect(); }

void PauseChecker::OnApplicationPause(bool paused) {
  if (paused) {
    CustomLogger::LogMessage("PauseChecker", "Application paused");
    return;
  }
  // An empty function, the state before `SetSocialStartUp`, is skipped.
  if (auto& startUp = SocialStartUp()) startUp();
  CustomLogger::LogMessage("PauseChecker", "Application unpaused");
}

}  // namespace tickle
