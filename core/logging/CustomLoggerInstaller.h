#pragma once
// The logger's installer: the component that owns the logger's file work, kept across scene
// loads. When its scene's container is filled it keeps its object across loads and starts the
// logger; in the scenes "LoginScene" and "LoggerTests" it also binds a ready "PlayfabLogin"
// signal (cached) for the credentials of the log upload. A newer installer takes over from an
// older one, whose object is then destroyed, so one installer lives at a time.

#include "engine/scene/SceneManager.h"

namespace tickle {

class CustomLoggerInstaller : public engine::MonoInstaller {
 public:
  static constexpr const char* kPlayfabLoginSignalId = "PlayfabLogin";

  // Makes an installer on a new object of the active scene and runs it at once: for an app that
  // starts the logger before its first scene.
  static CustomLoggerInstaller& CreateAndRun();

  void InstallBindings(engine::Container& container) override;
  // Writes what the logger still holds before the owner goes.
  void OnDestroy() override;
};

}  // namespace tickle
