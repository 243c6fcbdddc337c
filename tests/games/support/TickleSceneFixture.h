#pragma once
// A tickle game scene built headless against the backend stand-in: the scene canvas, the input
// path, simulated background layers (Calm, Reaction, WinGame), the tickle game's installer with a
// level model, and a player that touches the icons where they are drawn while they cross the zone.
// "SceneModulesLoaded" is fired by the test, standing in for the game scene's starter; the win clip
// comes from a stand-in of the clip extractor.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/records/SceneSignature.h"
#include "delivery/config/GameConfigurationData.h"
#include "engine/input/Input.h"
#include "engine/media/VideoPlayer.h"
#include "games/common/GameVideoPlayer.h"
#include "games/tickle/TickleGameFlow.h"
#include "games/tickle/TickleGameHandler.h"
#include "games/tickle/TickleGameInstaller.h"
#include "media/video/Video.h"
#include "media/video/VideoPreparer.h"
#include "tests/online/support/OnlineFixture.h"
#include "ui/popups/PopupBuilder.h"

namespace tickle::testing {

struct RecordingEndWindow : ITickleEndGameWindow {
  std::vector<TickleEndGameWindowConfig> shown;
  void OnEndGameEventHandler(const TickleEndGameWindowConfig& c) override { shown.push_back(c); }
};

struct LevelTuning {
  int count = 20;  // icons per conveyor
  int tap = 40, swipe = 30, rub = 30;
  int attempts = 5;
  int easySpeed = 700, hard1Speed = 600, hard2Speed = 500;
  int zoneEasy = 300, zoneHard = 300;
};

class TickleSceneFixture : public OnlineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  GameConfigurationData Configuration(const LevelTuning& t) const;
  // "startLevel" for episode 1, area 1, `item` in `mode`: the game id becomes the backend's.
  void StartLevel(TickleGameMode mode, int item = 0);
  // Builds and loads the scene for the level last started; runs its first frames.
  void BuildScene(TickleGameMode mode, const LevelTuning& tuning = {}, bool explored = true);
  // "SceneModulesLoaded", as the starter fires it once the loading screen is gone.
  void ModulesLoaded();

  // One frame of 1/60 s with these touches (screen pixels).
  void Frame(std::vector<engine::Touch> touches = {});
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until `done`, at most `seconds` of game time; false when it never held.
  bool FramesUntil(const std::function<bool()>& done, double seconds);

  // Where an icon (or any rect) is drawn: its centre in screen pixels.
  static engine::Vector2 ScreenCentre(const engine::RectTransform& rect);
  // A whole gesture at `at` (screen pixels): touches over some frames, then the release frame.
  void Gesture(TickleAction action, engine::Vector2 at);
  // A gesture of `action` on an empty part of the screen (no icon there to hit).
  void GestureAway(TickleAction action) { Gesture(action, {960, 950}); }

  // Plays every icon as it crosses the zone until the end window opens or `seconds` pass.
  // `skip(i)` leaves the i-th icon met unanswered.
  void PlayAllIcons(double seconds, std::function<bool(int)> skip = {});
  // The first pending icon of a conveyor whose centre is inside its zone, or null.
  const TickleActionModel* IconInZone(TickleActionConveyorController& conveyor);

  TickleActionConveyorController* Conveyor(int i) {
    return Resolve<TickleActionConveyorController>(i == 0 ? "FirstTickleActionConveyor"
                                                          : "SecondTickleActionConveyor");
  }
  template <class T>
  T* Resolve(std::string_view id = {}) {
    return engine::Scenes().GetActiveScene().Container().TryResolve<T>(id);
  }
  CustomSignal* SceneSignal(std::string_view id) { return Resolve<CustomSignal>(id); }

  engine::Vector2 GameTextPosition() const;

  std::unique_ptr<TickleGameModel> model;
  StartTickleGameConfig startConfig;
  TickleGameScreen screen;
  RecordingEndWindow endWindow;
  VideoPreparer preparer;
  std::vector<Video*> videos;
  std::unique_ptr<GameVideoStateRepository> gameRepository;
  std::unique_ptr<GameVideoStateController> gameController;
  engine::Component* videoOwner = nullptr;
  std::vector<std::string> winClipKeys;
  PopupObjects popups;
  int hits = 0, gestures = 0;
};

}  // namespace tickle::testing
