#pragma once
// A game's end window in a scene of its own, signed in against the backend stand-in, with the ad
// stand-in ready: the scene canvas, the window's doubles bound by the test, the localization with
// the window's table, and the "PlaySound" fires recorded. The window's own test adds its configs
// and checks.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "services/ads/AdService.h"
#include "tests/online/support/OnlineFixture.h"
#include "tests/support/ScreenCheck.h"
#include "ui/localization/FontsLoader.h"
#include "ui/popups/PopupBuilder.h"

namespace tickle::testing {

class EndWindowFixture : public OnlineFixture {
 protected:
  struct Window {
    std::string scene;                             // the scene's name
    std::vector<std::string> signals;              // bound besides "LocalizationLoaded" and "PlaySound"
    std::function<void(engine::Container&)> bind;  // the window's doubles
    // Builds the window on the workspace with its installers; runs while the scene is built.
    std::function<void(engine::GameObject& workspace, engine::GameObject& installers)> build;
    std::string localizationTable;
    bool adsReady = true;  // waits until the ad stand-in has an ad ready
    bool popups = false;   // the scene's popups and wait circle over the window
  };

  void SetUp() override;
  void TearDown() override;

  // Builds and loads the window's scene, runs its first frames and starts recording its sounds.
  void BuildWindow(const Window& window);

  template <class T>
  T* Resolve(std::string_view id = {}) {
    return engine::Scenes().GetActiveScene().Container().TryResolve<T>(id);
  }
  void Frame() { Tick(1.0 / 60.0); }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) Frame();
  }
  // Frames until `done`, at most `seconds` of game time; false when it never held.
  bool FramesUntil(const std::function<bool()>& done, double seconds);
  // How often "PlaySound" asked for `key`.
  int Sounds(const std::string& key) const;
  // The window as drawn at half size over `background`, written to $TICKLE_SCREENSHOT_DIR (or /tmp).
  void SavePicture(const char* name, engine::Color background);
  // A screen check that leaves the window's decorations (names) out.
  template <class Names>
  static engine::testing::ScreenCheck Screen(const Names& decorations) {
    engine::testing::ScreenCheck::Options options;
    for (const char* name : decorations) options.ignore.insert(name);
    return engine::testing::ScreenCheck(options);
  }

  std::shared_ptr<services::ads::AdService> ads;
  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
  SignalRecorder sounds;
  PopupObjects popupObjects;  // when the window asked for popups
};

}  // namespace tickle::testing
