#pragma once
// The running application: quit, open an address, pause and resume. State lives in an engine
// module, so Engine::Reset() starts it over.
//
// OpenURL records every address (tests read OpenedUrls()). Only in a desktop run (the app has
// a window and called SetDesktopRun(true)) and while the setting "app.openUrlInBrowser"
// (default true) allows it is an http or https address handed to xdg-open, as one argument,
// with no shell; other schemes are never handed out.

#include <string>
#include <vector>

#include "engine/base/Event.h"

namespace engine {

inline constexpr const char* kOpenUrlInBrowserSetting = "app.openUrlInBrowser";

class ApplicationModule {
 public:
  ApplicationModule() = default;
  ~ApplicationModule();

  bool quitRequested = false;
  bool paused = false;
  bool desktopRun = false;
  std::vector<std::string> openedUrls;
  // Fires with true when the app goes to the background, false when it comes back.
  Event<bool> pauseChanged;
  std::vector<int> children;  // xdg-open processes not yet reaped

  void ReapChildren();
};

class Application {
 public:
  // Asks the app loop to stop after the current frame.
  static void Quit();
  static bool QuitRequested();

  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& OpenedUrls();

  // Called by the window layer on focus loss and return; fires pauseChanged on a change only.
  static void SetPaused(bool paused);
  static bool isPaused();
  static Event<bool>& pauseChanged();

  static void SetDesktopRun(bool desktop);
  static bool isDesktopRun();

  // "LinuxPlayer".
  static std::string platform();
  // The persistent data folder as text.
  static std::string persistentDataPath();
  // The version name (setting "app.versionName").
  static std::string version();

 private:
  static ApplicationModule& State();
};

}  // namespace engine
