// Both tutorial scripts in a headless scene built with the tutorial layouts and installers: every
// part answered by touches, with wrong and early gestures along the way; the explore recall with
// its replays; the completion record and the way back; a scene reached without its carrier.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/records/SceneSignature.h"
#include "delivery/transfers/Transfers.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/media/VideoPlayer.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Screen.h"
#include "games/common/GameServices.h"
#include "games/common/GameVideoPlayer.h"
#include "games/explore/ExploreSequence.h"
#include "games/tutorial/ExploreGameTutorial.h"
#include "games/tutorial/GameTutorial.h"
#include "games/tutorial/TickleGameTutorial.h"
#include "games/tutorial/TutorialCompleter.h"
#include "games/tutorial/TutorialPopup.h"
#include "games/tutorial/layout/TutorialLayout.h"
#include "media/states/GameVideoStates.h"
#include "scene_switch/SceneLoading.h"
#include "scene_switch/TutorialSceneLoading.h"
#include "tests/core/support/LoggerFixture.h"
#include "tests/support/ScreenCheck.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {
namespace {

using A = TickleAction;

// The girl's video stands in as a stack without layers: the script's requests change nothing.
class VideoStandIn : public engine::MonoInstaller {
 public:
  // Both bindings are single, and the controller is built from the repository resolved out of the
  // same container, so the two share one empty layer stack.
  void InstallBindings(engine::Container& c) override {
    c.Bind<GameVideoStateRepository>()
        .FromMethod([](const engine::Resolver&) {
          return std::make_unique<GameVideoStateRepository>(VideoLayers<GameVideoState>{});
        })
        .AsSingle();
    c.Bind<GameVideoStateController>()
        .FromMethod([](const engine::Resolver& r) {
          return std::make_unique<GameVideoStateController>(r.Resolve<GameVideoStateRepository>());
        })
        .AsSingle();
  }
};

class TutorialSceneTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    // Simulated playback lets the scene run without decoding real video. LoginScene is registered
    // because a tutorial scene without its carrier leaves for it, and the static error key is
    // cleared so that a key from an earlier test cannot pass for a new one.
    engine::Videos().UseSimulation();
    engine::Scenes().RegisterScene("LoginScene", [](engine::Scene& s) { s.CreateObject("LoginSceneRoot"); });
    SceneSignature::SetEpisode(1);
    LoginErrorMessage::LocalizedErrorMessage.clear();
  }
  void TearDown() override {
    LoginErrorMessage::LocalizedErrorMessage.clear();
    // The window size tests change the global screen size, so it is put back for the tests that
    // follow.
    engine::Screen::SetSize(1920, 1080);
    engine::Engine::Reset();
    LoggerFixture::TearDown();
  }

  // Loads the tutorial scene of `mode`, carried from a selection of area 3, item 5 unless not.
  void Build(GameMode mode, bool withCarrier = true) {
    // The carrier has to exist before the scene loads, since the scene takes its model from it.
    // Area 3 and item 5 come back at the end as HipsArea and ElectricToothbrush.
    if (withCarrier) TransfersCreator::CreateTutorialModelTransfer(StartGameConfig{1, 3, 5});
    const char* name = mode == GameMode::Tickle ? "TickleGameTutorialScene" : "ExploreGameTutorialScene";
    engine::Scenes().RegisterScene(name, [this, mode](engine::Scene& s) {
      SceneCanvasObjects canvas = BuildSceneCanvas(s);
      // Filled by the screen builder below and then copied piece by piece into the animation and
      // popup installers, so the screen has to be built before those are set up.
      TutorialPopupObjects popup;
      auto& installers = s.CreateObject("Installers");
      installers.AddComponent<GameTutorialCustomSignalsInstaller>();
      installers.AddComponent<InputSystemInstaller>();
      installers.AddComponent<SceneLoadingManagersInstaller>();
      installers.AddComponent<TutorialModelInstaller>();
      installers.AddComponent<VideoStandIn>();
      // Read while the scene is being built, so a test sets the flag before it calls Build.
      if (localized) {
        auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
        localization.languageBasicFonts = &basicFonts;
        localization.languageAdvancedFonts = &advancedFonts;
      }
      if (mode == GameMode::Tickle) {
        tickleScreen = BuildTickleTutorialScreen(*canvas.workspace, popup);
      } else {
        exploreScreen = BuildExploreTutorialScreen(*canvas.workspace, popup);
      }
      auto& animations = installers.AddComponent<GameTutorialAnimationsInstaller>();
      animations.popupWindowRect = popup.window;
      animations.overlapImage = popup.overlap;
      auto& popupInstaller = installers.AddComponent<TutorialPopupInstaller>();
      popupInstaller.popupWindowRect = popup.window;
      popupInstaller.localizedText = popup.text;
      popupInstaller.skipImage = popup.nextArrow;
      if (mode == GameMode::Tickle) {
        auto& t = installers.AddComponent<TickleGameTutorialInstaller>();
        t.screen = tickleScreen;
      } else {
        auto& t = installers.AddComponent<ExploreGameTutorialInstaller>();
        t.screen = exploreScreen;
      }
    });
    engine::Scenes().LoadScene(name);
    // The scene gets three frames to start before its texts are loaded, and the texts come before
    // the signal that the modules are ready, so the first popup already finds its words.
    Frames(3);
    if (auto* localization = localized ? Resolve<LocalizationService>() : nullptr)
      localization->UpdateLocalization({mode == GameMode::Tickle ? "GameTutorial.xlsx - Tickle"
                                                                 : "GameTutorial.xlsx - Explore"});
    // The null check matters for a scene left early: without a carrier the active scene may
    // already be LoginScene, which binds no such signal.
    if (auto* loaded = Resolve<CustomSignal>("SceneModulesLoaded")) loaded->Invoke();
  }

  template <class T>
  T* Resolve(std::string_view id = {}) {
    return engine::Scenes().GetActiveScene().Container().TryResolve<T>(id);
  }
  // These three shortcuts dereference without a check, so they are for use only while a tutorial
  // scene is active.
  GameTutorialSequence& Sequence() { return *Resolve<GameTutorialSequence>(); }
  GameTutorialHandler& Handler() { return *Resolve<GameTutorialHandler>(); }
  TutorialPopupModel& Popup() { return *Resolve<TutorialPopupModel>(); }

  void Frame(std::vector<engine::Touch> touches = {}) {
    // Touches are queued for the coming frame, so they are set before the tick. An empty list
    // means no finger is down, which is how a gesture ends.
    engine::Input::SetNextFrameTouches(std::move(touches));
    Tick(1.0 / 60.0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  bool FramesUntil(const std::function<bool()>& done, double seconds) {
    // The condition is tested before each frame and once more after the last: 5 seconds allow up
    // to 300 frames, and a condition that already holds costs none.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Waits until part `part` is ready for its gesture.
  void Armed(int part) {
    // The index alone is not enough, because a part becomes current while it is still being staged
    // and takes gestures only once the handler is active. A failed assertion leaves just this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(FramesUntil(
        [&] { return Sequence().CurrentTutorialPartIndex() == part && Handler().IsActive(); }, 15))
        << "part " << part << " never armed (at " << Sequence().CurrentTutorialPartIndex() << ")";
  }
  // One whole gesture in the middle of the screen, where nothing takes touches.
  void Gesture(A action) {
    const engine::Vector2 at{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.62f};
    // Finger ids run from 3 to 7 and start over: gesture 0 uses 3, gesture 4 uses 7, gesture 5
    // uses 3 again. Two gestures in a row therefore never share an id and cannot be taken for one
    // long touch.
    const int finger = 3 + gestures++ % 5;
    auto touch = [finger](engine::Vector2 p) {
      engine::Touch t;
      t.fingerId = finger;
      t.position = p;
      t.phase = engine::TouchPhase::Moved;
      return t;
    };
    // The path of the finger decides the action. A tap stays in place for one frame, a swipe moves
    // along one axis through offsets 0, 30, 60 and 90, and a rub goes 120 to the side and returns
    // to where it began.
    if (action == A::Tap) {
      Frame({touch(at)});
    } else if (action == A::Swipe) {
      for (int i = 0; i < 4; ++i) Frame({touch(at + engine::Vector2{0, 30.f * i})});
    } else {
      Frame({touch(at)});
      Frame({touch(at + engine::Vector2{120, 0})});
      Frame({touch(at)});
    }
    // The frame without touches lifts the finger. Without it the next gesture would follow on
    // directly from this one.
    Frame();
  }
  // Never returns its argument: a tap turns into a rub, while a swipe or a rub turns into a tap.
  static A Other(A a) { return a == A::Tap ? A::Rub : A::Tap; }

  const GirlSceneRecoveryTransfer* Recovery() {
    // The search takes in inactive objects too. The tests wait for a non-null result as the sign
    // that the tutorial has finished and prepared the way back.
    auto all = engine::FindObjectsOfType<GirlSceneRecoveryTransfer>(true);
    return all.empty() ? nullptr : all.front();
  }

  TickleTutorialScreen tickleScreen;
  ExploreTutorialScreen exploreScreen;
  int gestures = 0;
  bool localized = false;  // the scene shows its texts (the others see their keys)
  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
};

// Every part of the tickle script says what to do in its window, drawn whole inside the screen
// at the moment the part waits for its gesture, in a window of any size and ratio; the hidden rub
// of the hard-mode part is named there.
class TutorialWindowSizeTest : public TutorialSceneTest,
                               public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(TutorialWindowSizeTest, EveryTicklePartSaysWhatToDoInsideTheScreen) {
  const auto [width, height] = GetParam();
  // Set before Build, so that the canvas and popup are laid out for this window from the start.
  engine::Screen::SetSize(width, height);
  localized = true;
  Build(GameMode::Tickle);
  // The gesture that moves each part on, by part index: a swipe at 5, rubs at 6 and 8, taps
  // elsewhere.
  const A expected[11] = {A::Tap, A::Tap, A::Tap, A::Tap, A::Tap, A::Swipe,
                          A::Rub, A::Tap, A::Rub, A::Tap, A::Tap};
  auto* localization = Resolve<LocalizationService>();
  ASSERT_NE(localization, nullptr);
  for (int part = 0; part < 11; ++part) {
    SCOPED_TRACE("part " + std::to_string(part));
    ASSERT_NO_FATAL_FAILURE(Armed(part));
    // Text keys count from one while parts count from zero, so part 0 shows "tickt/1" and part 10
    // shows "tickt/11".
    const std::string says = localization->GetLocalizedText("tickt/" + std::to_string(part + 1));
    engine::testing::ScreenCheck screen;
    screen.Render();
    const engine::DrawnGraphic* text = nullptr;
    for (const auto& g : screen.record().graphics)
      if (g.drawn && g.path.ends_with("TutorialPopupWindow/Text")) text = &g;
    ASSERT_NE(text, nullptr) << "the part's window is not drawn";
    // Its lines joined again.
    std::string shown;
    // A line break turns into one space, and is dropped at the start or after a space: "Tap\nhere"
    // and "Tap \nhere" both give "Tap here". The comparison then holds wherever the window width
    // makes the text wrap.
    for (char ch : text->shown)
      if (ch != '\n' || (!shown.empty() && shown.back() != ' ')) shown += ch == '\n' ? ' ' : ch;
    EXPECT_EQ(shown, says);
    EXPECT_GE(text->box.x, 0);
    EXPECT_GE(text->box.y, 0);
    EXPECT_LE(text->box.xMax(), static_cast<float>(width));
    EXPECT_LE(text->box.yMax(), static_cast<float>(height));
    EXPECT_GT(text->alpha, 0.99f);
    Gesture(expected[part]);
    // Part 10 is the last, so there is no next index to wait for.
    if (part < 10)
      ASSERT_TRUE(FramesUntil([&] { return Sequence().CurrentTutorialPartIndex() == part + 1; }, 5));
  }
}

// Two 16:9 windows of different size, a wide 20:9 one and a narrow 4:3 one. The generator names
// each case by its size, such as 1280x720, so a failure tells which window broke.
INSTANTIATE_TEST_SUITE_P(Windows, TutorialWindowSizeTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2400, 1080},
                                           std::pair{1440, 1080}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST_F(TutorialSceneTest, TheTickleScriptRunsItsElevenPartsAndIgnoresWrongAndEarlyGestures) {
  Build(GameMode::Tickle);
  const A expected[11] = {A::Tap, A::Tap, A::Tap, A::Tap, A::Tap, A::Swipe,
                          A::Rub, A::Tap, A::Rub, A::Tap, A::Tap};
  for (int part = 0; part < 11; ++part) {
    // Made while the part is still staged: nothing happens.
    Gesture(expected[part]);
    ASSERT_NO_FATAL_FAILURE(Armed(part));
    Gesture(Other(expected[part]));
    // A few frames pass so that a late reaction to the wrong gesture would show up in the checks
    // below.
    Frames(5);
    EXPECT_EQ(Sequence().CurrentTutorialPartIndex(), part) << "a wrong gesture moved part " << part;
    EXPECT_TRUE(Handler().IsActive());
    EXPECT_EQ(Popup().Text(), "tickt/" + std::to_string(part + 1) + "|Regular");
    Gesture(expected[part]);
    // The right gesture disarms the handler at once, before the next part is staged, so a second
    // gesture cannot count twice.
    EXPECT_FALSE(Handler().IsActive());
    if (part < 10)
      ASSERT_TRUE(FramesUntil([&] { return Sequence().CurrentTutorialPartIndex() == part + 1; }, 5));
    // Read after the index has moved on, when the answered part has updated the screen. The score
    // rises after parts 2, 5, 6 and 8, and part 6 also swaps the first conveyor for the second.
    const std::string score = tickleScreen.scoreText->text();
    if (part == 2) EXPECT_EQ(score, "1");
    if (part == 5) EXPECT_EQ(score, "2");
    if (part == 6) {
      EXPECT_EQ(score, "3");
      EXPECT_FLOAT_EQ(tickleScreen.conveyors[0].group->alpha(), 0);
      EXPECT_FLOAT_EQ(tickleScreen.conveyors[1].group->alpha(), 1);
    }
    if (part == 8) EXPECT_EQ(score, "4");
  }
  ASSERT_TRUE(FramesUntil([&] { return Recovery() != nullptr; }, 5));
  // The attempts text is never changed by this tutorial.
  EXPECT_EQ(tickleScreen.attemptsText->text(), "5");
  EXPECT_TRUE(TutorialCompletionRecorder::IsTickleTutorialCompleted());
  EXPECT_FALSE(TutorialCompletionRecorder::IsExploreTutorialCompleted());
  // Back to the item circle of the area and item selected before, not the tutorial's area 1.
  EXPECT_EQ(Recovery()->RecoveryControllerType(), GirlSceneControllerType::Inventory);
  EXPECT_EQ(Recovery()->RecoveryGirlArea(), GirlAreaName::HipsArea);
  EXPECT_EQ(Recovery()->RecoveryTickleItem(), TickleItem::ElectricToothbrush);
}

TEST_F(TutorialSceneTest, TheExploreRecallReplaysFromPartSevenAndRefillsFiveAttemptsWithItsPopup) {
  Build(GameMode::Explore);
  // The gestures of the six introductory parts. Their tap, swipe and rub at parts 2, 3 and 4 are
  // in the same order that the recall asks for later.
  const A intro[6] = {A::Tap, A::Tap, A::Tap, A::Swipe, A::Rub, A::Tap};
  for (int part = 0; part < 6; ++part) {
    ASSERT_NO_FATAL_FAILURE(Armed(part));
    // Before the end of part 5 a wrong gesture has no consequence.
    Gesture(Other(intro[part]));
    EXPECT_EQ(Sequence().CurrentTutorialPartIndex(), part);
    Gesture(intro[part]);
  }
  // Five wrong gestures were made on the way here, so a full count shows that the introduction
  // charges nothing for them.
  EXPECT_EQ(exploreScreen.attemptsText->text(), "5");
  // The script's part 6 jumps into the recall: part 7 expects the tap at once.
  ASSERT_NO_FATAL_FAILURE(Armed(7));
  EXPECT_EQ(Handler().CurrentTutorialTickleAction(), A::Tap);
  auto& cards = Resolve<ExploreSequenceCreator>()->GetCreatedTickleActionModels();
  // One card for each recalled action: tap, swipe, rub.
  ASSERT_EQ(cards.size(), 3u);

  // A right tap, then a wrong gesture: back to part 7, the tap card face down again.
  Gesture(A::Tap);
  ASSERT_NO_FATAL_FAILURE(Armed(8));
  // Part 8 wants the swipe, so this second tap is the mistake: it costs one attempt, 5 to 4, and
  // sends the script back to part 7.
  Gesture(A::Tap);
  EXPECT_EQ(Sequence().CurrentTutorialPartIndex(), 7);
  EXPECT_EQ(Handler().CurrentTutorialTickleAction(), A::Tap);
  EXPECT_EQ(exploreScreen.attemptsText->text(), "4");
  EXPECT_EQ(exploreScreen.gameText->color(), engine::Color::red());
  // Four more: 3, 2, 1 and then refilled to 5 with the popup "ext/8" after it closes.
  for (const char* left : {"3", "2", "1", "5"}) {
    Gesture(A::Rub);
    EXPECT_EQ(exploreScreen.attemptsText->text(), left);
  }
  ASSERT_TRUE(FramesUntil([&] { return Popup().Text() == "ext/8|Regular"; }, 3));
  EXPECT_EQ(Sequence().CurrentTutorialPartIndex(), 7);

  // The recall from memory, then the last popup.
  for (int part = 7; part <= 9; ++part) {
    ASSERT_NO_FATAL_FAILURE(Armed(part));
    Gesture(part == 7 ? A::Tap : part == 8 ? A::Swipe : A::Rub);
  }
  ASSERT_NO_FATAL_FAILURE(Armed(10));
  EXPECT_EQ(Popup().Text(), "ext/9|Regular");
  Gesture(A::Tap);
  ASSERT_TRUE(FramesUntil([&] { return Recovery() != nullptr; }, 5));
  EXPECT_TRUE(TutorialCompletionRecorder::IsExploreTutorialCompleted());
  EXPECT_EQ(Recovery()->RecoveryGirlArea(), GirlAreaName::HipsArea);
  EXPECT_EQ(Recovery()->RecoveryTickleItem(), TickleItem::ElectricToothbrush);
}

TEST_F(TutorialSceneTest, AWrongGestureDuringTheLastPartTurnsTapAndSwipeBackButNotTheRubCard) {
  Build(GameMode::Explore);
  const A intro[6] = {A::Tap, A::Tap, A::Tap, A::Swipe, A::Rub, A::Tap};
  for (int part = 0; part < 6; ++part) {
    ASSERT_NO_FATAL_FAILURE(Armed(part));
    Gesture(intro[part]);
  }
  auto& cards = Resolve<ExploreSequenceCreator>()->GetCreatedTickleActionModels();
  ASSERT_NO_FATAL_FAILURE(Armed(7));
  // Half a second lets any card still turning come to rest, so the scale sampled next is that of a
  // card lying face down.
  Frames(30);
  // Taken from the tap card but used below for the swipe card as well, as both lie face down at
  // the same scale.
  const engine::Vector3 faceDown = cards[0]->CardBackScale();
  for (int part = 7; part <= 9; ++part) {
    ASSERT_NO_FATAL_FAILURE(Armed(part));
    Gesture(part == 7 ? A::Tap : part == 8 ? A::Swipe : A::Rub);
  }
  ASSERT_NO_FATAL_FAILURE(Armed(10));
  const engine::Vector3 revealed = cards[2]->CardBackScale();
  // Guards the comparisons at the end: if a revealed card had the same scale as a hidden one, they
  // could not tell the two apart.
  ASSERT_NE(revealed.x, faceDown.x);
  Gesture(A::Swipe);  // wrong: the last part wants a tap
  EXPECT_EQ(Sequence().CurrentTutorialPartIndex(), 7);
  EXPECT_EQ(exploreScreen.attemptsText->text(), "4");
  // Gives the cards time to turn back. The last comparison then shows that the rub card stayed as
  // it was and is not merely late.
  Frames(30);
  EXPECT_FLOAT_EQ(cards[0]->CardBackScale().x, faceDown.x);
  EXPECT_FLOAT_EQ(cards[1]->CardBackScale().x, faceDown.x);
  EXPECT_FLOAT_EQ(cards[2]->CardBackScale().x, revealed.x);
  // The script's part 10's popup stays until it is replaced.
  EXPECT_EQ(Popup().Text(), "ext/9|Regular");
}

TEST_F(TutorialSceneTest, ATutorialSceneWithoutItsCarrierLeavesForTheLoginSceneWithAKey) {
  Build(GameMode::Tickle, /*withCarrier=*/false);
  // The switch of scene is awaited first; the key is then compared with a string that SetUp had
  // cleared, so it can only come from this run.
  ASSERT_TRUE(FramesUntil([] { return engine::Scenes().GetActiveScene().name() == "LoginScene"; }, 5));
  EXPECT_EQ(LoginErrorMessage::LocalizedErrorMessage, "TutorialModelMissing");
}

}  // namespace
}  // namespace tickle
