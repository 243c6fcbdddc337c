#pragma once
// An explore game scene built headless against the backend stand-in: the scene canvas with the
// popup canvas, the input path, simulated background layers, the explore game's installer with a
// level model, and an end window stand-in that records what it was asked to show. The player
// touches the screen away from the cards; "SceneModulesLoaded" is fired by the test, standing in
// for the game scene's starter.

#include <vector>

#include "games/explore/ExploreGameFlow.h"
#include "games/explore/ExploreGameInstaller.h"
#include "games/explore/ExploreSequence.h"
#include "games/explore/ExploreSkipAndSecondChance.h"
#include "games/explore/layout/ExploreEndGameWindowLayout.h"
#include "games/freeplay/FreeplayGame.h"
#include "services/ads/AdService.h"
#include "tests/games/explore/ExploreEndWindowDoubles.h"
#include "tests/games/support/TickleSceneFixture.h"
#include "ui/localization/FontsLoader.h"
#include "ui/popups/PopupManager.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle::testing {

struct RecordingExploreEndWindow : IExploreEndGameWindow {
  std::vector<ExploreEndGameWindowConfig> shown;
  void ShowEndGameWindow(const ExploreEndGameWindowConfig& c) override { shown.push_back(c); }
};

struct RecordingEnergyPopup : IEnergyPopupView {
  int opened = 0;
  engine::Event<> closed;
  void OnOpenPopupClicked() override { ++opened; }
  engine::Event<>& OnClosePopupClicked() override { return closed; }
};

struct ExploreTuning {
  int count = 4;
  int tap = 40, swipe = 30, rub = 30;
  int attempts = 3;
};

class ExploreSceneFixture : public TickleSceneFixture {
 protected:
  // "startLevel" with the explore letter for episode 1, area 1, `item`.
  void StartExploreLevel(int item = 0);
  // With `withEndWindow` the scene holds the real end window (and its ads and texts) in place of
  // the recording stand-in.
  void BuildExploreScene(const ExploreTuning& tuning = {}, bool withEndWindow = false);
  // The girl's calm and reaction layers behind the game's UI, with their state controller.
  void BuildVideoLayers(engine::Scene& s, SceneCanvasObjects& canvas);
  // The free-play scene of episode 1, area 1 (no model carrier, as its loading path makes none).
  void BuildFreeplayScene();
  // The countdown (and the preview the first time) through to play.
  void StartPlay();

  ExploreSequenceController& Row() { return *Resolve<ExploreSequenceController>(); }
  ExploreGameFlowManager& Flow() { return *Resolve<ExploreGameFlowManager>(); }
  GameAttemptsService& Attempts() { return *Resolve<GameAttemptsService>(); }
  PopupManager* Popups() { return Resolve<PopupManager>(); }
  const ExploreTickleActionModel& Card(int i) { return *Row().Creator().GetCreatedTickleActionModels()[i]; }
  int CardCount() { return static_cast<int>(Row().Creator().GetCreatedTickleActionModels().size()); }
  TickleAction Due() { return Card(Row().Model().CurrentTickleActionIndex).TickleActionType; }
  static TickleAction Other(TickleAction a) {
    return a == TickleAction::Tap ? TickleAction::Swipe : TickleAction::Tap;
  }
  // A card is face up when its face shows at full width and its back is gone.
  bool FaceUp(int i);
  bool FaceDown(int i);
  int EndCalls() { return static_cast<int>(transport->Functions("exploreGameEndCalculations").size()); }
  // Performs gestures until the end window opens; the index of the right one is `Due()`.
  void PlayRight(int gestures);

  std::unique_ptr<ExploreGameModel> exploreModel;
  ExploreGameScreen exploreScreen;
  RecordingExploreEndWindow exploreEndWindow;
  bool calledFromCollection = false;  // the carrier's mark the scene builder hands the installer
  // The real end window's surroundings.
  ExploreEndGameWindowBuilt endWindow;
  RecordingExploreSceneLoading exploreLoading;
  FixedItemSprites itemSprites;
  std::shared_ptr<services::ads::AdService> ads;
  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
  RecordingEnergyPopup energyPopup;
  std::vector<std::vector<std::string>> sounds;
  engine::Subscription soundWatch;
};

}  // namespace tickle::testing
