/*
 * Passes the logger from one owner object to the next. The old owner is looked up before
 * `Initialize` names the new one, and destroyed only afterwards, so the logger has an owner
 * throughout the change.
 */
#include "core/logging/CustomLoggerInstaller.h"

#include <memory>

#include "core/definitions/ScenesNames.h"
#include "core/logging/CustomLogger.h"
#include "core/signals/CustomSignal.h"

namespace tickle {

CustomLoggerInstaller& CustomLoggerInstaller::CreateAndRun() {
  auto& scene = engine::Scenes().GetActiveScene();
  auto& installer = scene.CreateObject("CustomLoggerInstaller").AddComponent<CustomLoggerInstaller>();
  installer.InstallBindings(scene.Container());
  return installer;
}

void CustomLoggerInstaller::InstallBindings(engine::Container& container) {
  // Read before the object is made persistent, since that step may change the scene it reports.
  const std::string sceneName = gameObject().scene().name();
  engine::DontDestroyOnLoad(gameObject());
  auto* previous = dynamic_cast<CustomLoggerInstaller*>(CustomLogger::Owner());
  if (sceneName == "LoggerTests" || sceneName == ScenesNames::LoginScene) {
    auto signal = std::make_unique<CustomSignal>();
    CustomSignal* loginSignal = signal.get();
    container.Bind<CustomSignal>().WithId(kPlayfabLoginSignalId).FromInstance(std::move(signal)).AsCached();
    CustomLogger::Initialize(*this, loginSignal);
  } else {
    CustomLogger::Initialize(*this, nullptr);
  }
  if (previous && previous != this) engine::Destroy(&previous->gameObject());
}

void CustomLoggerInstaller::OnDestroy() {
  // An installer that has already been replaced skips the flush, because the logger now belongs to
  // its successor.
  if (CustomLogger::Owner() == this) CustomLogger::GetFileLogger().Flush();
}

}  // namespace tickle
