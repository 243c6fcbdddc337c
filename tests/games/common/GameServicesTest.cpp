// The services every game scene shares, the face window, the arrow and the feathers, each on a
// hand-made container and a hand-driven clock.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "games/common/ArrowSwinger.h"
#include "games/common/FaceWindow.h"
#include "games/common/GameServices.h"
#include "games/common/GameVideoPlayer.h"
#include "games/tickle/FlyingFeathers.h"
#include "games/tickle/TickleGameHandler.h"
#include "tests/core/support/LoggerFixture.h"
#include "ui/input/CustomButton.h"
#include "ui/localization/LocalizedText.h"

namespace tickle {
namespace {

// A recogniser stand-in giving a fixed gesture geometry.
struct FixedInformer : ITickleActionInformer {
  // The animator gets a pointer to this object, so a test sets the gesture here before it calls
  // StartFlyingAnimation.
  float angle = 0;
  engine::Vector2 start, end;
  float GetTickleActionAngle() override { return angle; }
  engine::Vector2 GetEndTickleActionPosition() override { return end; }
  engine::Vector2 GetStartTickleActionPosition() override { return start; }
};

// Base of the fixtures below: one UI root and one container per test. A test makes its bindings
// first, then runs Start and InitializeAll, and resolves services after that.
class GameServicesTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    root = &engine::CreateUIRoot("Canvas");
    // Signal() dereferences what it resolves, so an id used by a test or by a service under test
    // has to be in this list.
    for (const char* id : {"OnGameStarted", "OnGameEnded", "PlaySound", "OnGamePause", "LocalizationLoaded"})
      container.Bind<CustomSignal>().WithId(id).AsCached();
  }
  void TearDown() override {
    // The container goes first, while the components its services point to still exist; resetting
    // the engine comes after.
    container.Shutdown();
    engine::Engine::Reset();
    LoggerFixture::TearDown();
  }
  CustomSignal& Signal(const char* id) { return *container.Resolve<CustomSignal>(id); }
  // Counts how often the signal fires while act runs. The handler writes to the local n, so the
  // subscription is held in sub and must not outlive this call.
  int Fires(const char* id, const std::function<void()>& act) {
    int n = 0;
    auto sub = Signal(id).Subscribe(CustomDelegate([&n](const SignalArgs&) { ++n; }));
    act();
    return n;
  }

  // The game's word ("GameText") and its controller, the container started.
  GameTextController& GameText(LocalizedText*& word) {
    auto& rt = engine::CreateUIObject(root->gameObject(), "GameText");
    // A position away from zero lets the shake test tell a word put back in its place from one
    // merely reset to the origin.
    rt.SetAnchoredPosition({10, 20});
    word = &rt.gameObject().AddComponent<LocalizedText>();
    container.Bind<LocalizedText>().FromInstance(word).WithId("GameText").AsCached();
    container.Bind<GameTextController>().AsSingle().NonLazy();
    container.Start();
    container.InitializeAll();
    return *container.Resolve<GameTextController>();
  }

  engine::RectTransform* root = nullptr;
  engine::Container container;
};

TEST_F(GameServicesTest, GameStartAndEndAreEachAnnouncedOnceOnlyOnAChange) {
  container.Bind<GameManager>().AsSingle();
  container.Start();
  container.InitializeAll();
  auto& game = *container.Resolve<GameManager>();
  // The manager begins as not started, so setting false here is no change and must stay silent.
  EXPECT_EQ(Fires("OnGameEnded", [&] { game.SetIsGameStarted(false); }), 0) << "never started";
  EXPECT_EQ(Fires("OnGameStarted",
                  [&] {
                    // The first call changes the state and fires; the second repeats the same
                    // value and must add nothing, so the count is 1 and not 2.
                    game.SetIsGameStarted(true);
                    game.SetIsGameStarted(true);
                  }),
            1);
  EXPECT_EQ(Fires("OnGameEnded",
                  [&] {
                    game.SetIsGameStarted(false);
                    game.SetIsGameStarted(false);
                  }),
            1);
}

TEST_F(GameServicesTest, AttemptsCountDownOnScreenAndAZeroCountAllowsNone) {
  auto& text =
      engine::CreateUIObject(root->gameObject(), "Attempts").gameObject().AddComponent<engine::Text>();
  // The count is written to the text on construction, and each reduction rewrites it: 3, then 2,
  // which still leaves attempts to use.
  GameAttemptsService three(AttemptCount{"a", 3}, &text, nullptr);
  EXPECT_EQ(text.text(), "3");
  three.ReduceAttemts();
  EXPECT_EQ(text.text(), "2");
  EXPECT_TRUE(three.CanGetMoreAttempts());
  // A service without a text to write to is allowed; with a count of 0 it refuses from the start,
  // before any reduction.
  GameAttemptsService none(AttemptCount{"a", 0}, nullptr, nullptr);
  EXPECT_FALSE(none.CanGetMoreAttempts());
}

TEST_F(GameServicesTest, ShakeSwingsTheWordAndPutsItBackExactlyIgnoringASecondShake) {
  LocalizedText* shown = nullptr;
  auto& text = GameText(shown);
  LocalizedText& word = *shown;
  engine::RectTransform& rt = *word.rectTransform();
  text.ShakeText();
  // Both extremes start far outside the swing, so the first frame replaces them.
  float maxX = -1e9f, minX = 1e9f;
  int frames = 0;
  // The cap of 600 frames, ten seconds at this step, turns a shake that never ends into a failed
  // assertion instead of a hang.
  while (text.IsShaking() && frames < 600) {
    // By now the word is off its place. A second shake that took this position as the resting one
    // would leave the word displaced, which the exact comparison after the loop would catch.
    if (frames == 3) text.ShakeText();  // ignored
    Tick(1.0 / 60.0);
    maxX = std::max(maxX, rt.anchoredPosition().x);
    minX = std::min(minX, rt.anchoredPosition().x);
    ++frames;
  }
  ASSERT_LT(frames, 600);
  // The swing reaches 100/6, about 16.67 units, to each side of x = 10, so about 26.67 and -6.67.
  // Positions are sampled once a frame and can miss the very peak, hence the tolerance.
  EXPECT_NEAR(maxX, 10 + 100.f / 6, 0.2f);
  EXPECT_NEAR(minX, 10 - 100.f / 6, 0.2f);
  EXPECT_EQ(rt.anchoredPosition(), (engine::Vector2{10, 20}));
  text.ShakeText();
  EXPECT_TRUE(text.IsShaking()) << "a shake after the last one has ended starts anew";
  Signal("OnGameEnded").Invoke();
  EXPECT_FALSE(word.enabled()) << "the end of play hides the word";
}

// A verdict is read in a moment and leaves by itself; a new one starts its time again, a pause
// keeps it up, and an empty one clears the word at once.
TEST_F(GameServicesTest, AVerdictLeavesTheScreenByItselfAfterAMoment) {
  LocalizedText* made = nullptr;
  auto& text = GameText(made);
  LocalizedText& word = *made;
  // Turns seconds into whole frames of 1/60: 0.4 s gives 24. Rounding keeps a product that falls
  // just below a whole number from losing a frame.
  auto seconds = [&](double s) {
    for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) Tick(1.0 / 60.0);
  };
  const double shown = GameTextController::verdictShownSeconds;
  text.SetGameText("wrong");
  EXPECT_EQ(word.text(), "wrong");
  seconds(shown - 0.2);
  EXPECT_EQ(word.text(), "wrong");
  text.SetGameText("correct");  // the next verdict replaces it, and its own time starts
  // Since the first verdict, twice (shown - 0.2) seconds have now passed. With shown above 0.4
  // that is longer than one verdict lasts, so a timer left over from "wrong" would already have
  // cleared "correct".
  seconds(shown - 0.2);
  EXPECT_EQ(word.text(), "correct");
  // This brings the second verdict to shown + 0.2 seconds, just past its time.
  seconds(0.4);
  EXPECT_EQ(word.text(), "") << "the verdict stayed on the screen";

  text.SetGameText("wrong");
  // With the time scale at 0 the frames still run but the verdict's time must stand still, even
  // over three times its length. Once the scale is 1 again, the word has to leave as usual.
  engine::SetTimeScale(0);  // the pause window is open
  seconds(shown * 3);
  EXPECT_EQ(word.text(), "wrong");
  engine::SetTimeScale(1);
  seconds(shown + 0.1);
  EXPECT_EQ(word.text(), "");

  // No frame passes between the two calls, so the empty text must clear the word directly and not
  // through the timer.
  text.SetGameText("wrong");
  text.SetGameText("");
  EXPECT_EQ(word.text(), "");
}

TEST_F(GameServicesTest, SpritesOfAnUnknownGestureAreTheUnknownOneAndItsTemplateIsRefused) {
  GamePrefabConfig config;
  // A real sprite is needed here: left null, the comparison would also hold for a lookup that
  // found nothing.
  config.unknownActionSprite = std::make_shared<engine::Sprite>();
  EXPECT_EQ(config.GetDebugSpriteByAction(TickleAction::Unknown), config.unknownActionSprite);
  EXPECT_EQ(config.GetTickleActionPrefab(TickleAction::Unknown), nullptr);
  EXPECT_EQ(Logged("GetTickleActionPrefab unknown TickleAction Unknown"), 1);
  EXPECT_EQ(config.GetTickleActionShadowPrefab(TickleAction::Unknown), nullptr);
  EXPECT_EQ(Logged("GetTickleActionShadowPrefab unknown TickleAction Unknown"), 1);
  // The lookup returns the address of the config's own member, not a copy, so the pointer is good
  // for as long as the config lives.
  EXPECT_EQ(config.GetTickleActionPrefab(TickleAction::Rub), &config.rubActionPrefab);
}

class FeathersTest : public GameServicesTest {
 protected:
  void Make() {
    animator = std::make_unique<FlyingFeathersAnimator>(root);
    animator->Setup(&informer, &Signal("PlaySound"));
  }
  // Declared before the animator, which is given its address, so that the animator is destroyed
  // first.
  FixedInformer informer;
  std::unique_ptr<FlyingFeathersAnimator> animator;
};

TEST_F(FeathersTest, ATapFliesOneHundredFiftyUnitsAndIsScoredAtOnePointThreeSeconds) {
  Make();
  // With start and end at the same point the gesture has no length, so the 150 units measured
  // below can't come from it.
  informer.start = informer.end = {400, 300};
  int scored = 0;
  animator->StartFlyingAnimation(TickleAction::Tap, [&] { ++scored; });
  FlyingFeather* flying = nullptr;
  for (auto& f : animator->Pool())
    if (f->IsBusy()) flying = f.get();
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying, animator->Pool().back().get()) << "the last free entry is taken";
  EXPECT_NEAR(engine::Vector2::Distance(flying->EndPoint(), {400, 300}), 150, 0.01);
  EXPECT_NEAR(flying->FlightDuration(), 1.25, 1e-5);
  // The flight is over after 1.25 s but the hit is not yet scored. Another 0.07 s makes 1.32 s,
  // just past the 1.3 s at which the callback runs and the animation counts as ended.
  TickSeconds(1.25);
  EXPECT_EQ(scored, 0);
  EXPECT_FALSE(animator->GetAllAnimationEnded());
  TickSeconds(0.07);
  EXPECT_EQ(scored, 1);
  EXPECT_TRUE(animator->GetAllAnimationEnded());
}

TEST_F(FeathersTest, ASwipeFliesOnAlongItsDirectionAsFarAsItWasLong) {
  Make();
  informer.start = {100, 100};
  informer.end = {500, 100};
  informer.angle = 0;
  // The swipe is 400 long, from x = 100 to 500, so the feather flies on to 500 + 400 = 900. A null
  // callback is accepted when nobody wants the score.
  animator->StartFlyingAnimation(TickleAction::Swipe, nullptr);
  const auto& f = *animator->Pool().back();
  EXPECT_NEAR(f.EndPoint().x, 900, 0.01);
  EXPECT_NEAR(f.FlightDuration(), 0.5, 1e-5);
  TickSeconds(0.6);
  EXPECT_NEAR(f.Rect()->anchoredPosition().x, 900, 0.01) << "resting at the end point";
}

TEST_F(FeathersTest, MoreHitsThanFeathersGrowThePoolAndEveryHitIsScoredOnceAndTheEndComesOnce) {
  Make();
  int scored = 0, ends = 0;
  auto sub = animator->SubscribeAllAnimationsEnd([&] { ++ends; });
  // Thirteen hits, one per frame, take about 0.22 s, well under the 1.3 s a tap needs, so no
  // feather is free again in time. The pool begins with ten; hits 11 to 13 each log a line and add
  // one.
  for (int i = 0; i < 13; ++i) {
    animator->StartFlyingAnimation(TickleAction::Tap, [&] { ++scored; });
    Tick(1.0 / 60.0);
  }
  EXPECT_EQ(animator->Pool().size(), 13u);
  EXPECT_EQ(animator->AnimationsLocks(), 13);
  // Long enough for the last hit to be scored too. The locks reach 0 a single time, so the end is
  // announced once and not per feather.
  TickSeconds(1.5);
  EXPECT_EQ(scored, 13);
  EXPECT_EQ(animator->AnimationsLocks(), 0);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Logged("every feather is busy"), 3);
}

// The container builds the controller around a model and a view that the fixture owns. TearDown
// shuts the container down before those members are destroyed.
class ArrowTest : public GameServicesTest {
 protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    rect = &engine::CreateUIObject(root->gameObject(), "Arrow");
    rect->SetSizeDelta({40, 80});
    image = &rect->gameObject().AddComponent<engine::Image>();
    view = std::make_unique<ArrowSwingerView>(rect, image);
    container.Bind<ArrowSwingerController>()
        .FromMethod([this](const engine::Resolver&) {
          return std::make_unique<ArrowSwingerController>(&model, view.get());
        })
        .AsSingle()
        .NonLazy();
    container.Start();
    container.InitializeAll();
    arrow = container.Resolve<ArrowSwingerController>();
  }
  engine::RectTransform* rect = nullptr;
  engine::Image* image = nullptr;
  ArrowSwingerModel model;
  std::unique_ptr<ArrowSwingerView> view;
  ArrowSwingerController* arrow = nullptr;
};

TEST_F(ArrowTest, SwingsAboveItsTargetPointingDownAndKeepsItsTargetUntilStopped) {
  // The arguments are target, distance, angle, speed and rest. The arrow's rotation is the angle
  // plus 90: -90 gives 0, and the later start with 90 gives 180.
  arrow->StartSwiningArrow({300, 200}, 100, -90, 200, 0.1f);
  EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{300, 200}));
  EXPECT_NEAR(rect->localEulerAngles().z, 0, 1e-4);
  EXPECT_TRUE(image->enabled());
  float top = 0;
  // The way out takes 100 / 200 = 0.5 s, or 30 frames, so 90 frames surely include the highest
  // point, y = 200 + 100. The angle is vertical, so x must not move.
  for (int i = 0; i < 90; ++i) {
    Tick(1.0 / 60.0);
    top = std::max(top, rect->anchoredPosition().y);
    EXPECT_NEAR(rect->anchoredPosition().x, 300, 1e-3);
  }
  EXPECT_NEAR(top, 300, 0.01) << "100 units behind the target";
  // A start while the arrow is swinging is refused with a log line and leaves the old target in
  // force; after a stop, the same call is accepted.
  arrow->StartSwiningArrow({900, 900}, 100, 90, 200, 0.1f);
  EXPECT_EQ(Logged("StartSwiningArrow arrow was started!"), 1);
  EXPECT_NEAR(rect->anchoredPosition().x, 300, 1e-3);
  arrow->StopSwiningArrow();
  EXPECT_FALSE(image->enabled());
  arrow->StartSwiningArrow({900, 900}, 100, 90, 200, 0.1f);
  // At the new target, and already on its first step away (one frame at 200 units a second).
  EXPECT_LE(engine::Vector2::Distance(rect->anchoredPosition(), {900, 900}), 200.f / 60 + 1e-3f);
  EXPECT_NEAR(rect->anchoredPosition().x, 900, 1e-3);
  EXPECT_NEAR(rect->localEulerAngles().z, 180, 1e-4);
  Signal("OnGameEnded").Invoke();
  EXPECT_FALSE(arrow->IsArrowStarted());
}

TEST_F(ArrowTest, ASwingOfNothingWithoutRestStillLetsFramesGoOn) {
  // With no distance and no rest a cycle takes no time at all, so without a wait inside it the
  // first tick would never come back.
  arrow->StartSwiningArrow({300, 200}, 0, -90, 200, 0);
  TickFrames(5);  // returns: each cycle waits a frame
  EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{300, 200}));
}

// Builds the window, the video controllers and the player by hand. The fixture owns the
// controllers and repositories; the container is handed plain pointers to the controllers.
class FaceWindowTest : public GameServicesTest {
 protected:
  void Build(bool withFace) {
    auto& window = engine::CreateUIObject(root->gameObject(), "FaceWindow");
    faceImage = &window.gameObject().AddComponent<engine::RawImage>();
    auto& close = engine::CreateUIObject(window.gameObject(), "Close");
    closeImage = &close.gameObject().AddComponent<engine::Image>();
    auto& button = close.gameObject().AddComponent<CustomButton>();
    faceRepository = std::make_unique<FaceVideoStateRepository>(VideoLayers<FaceVideoState>{});
    faceController = std::make_unique<FaceVideoStateController>(faceRepository.get());
    gameRepository = std::make_unique<GameVideoStateRepository>(VideoLayers<GameVideoState>{});
    gameController = std::make_unique<GameVideoStateController>(gameRepository.get());
    container.Bind<GameVideoStateController>().FromInstance(gameController.get());
    // Without a face layer the controller is left unbound, so the player has to be built without
    // one.
    if (withFace) container.Bind<FaceVideoStateController>().FromInstance(faceController.get());
    container.Bind<GameVideoPlayer>().AsSingle().NonLazy();
    installer = &window.gameObject().AddComponent<FaceWindowInstaller>();
    installer->faceWindowObject = &window.gameObject();
    installer->closeFaceWindowButton = &button;
    installer->ownedView =
        std::make_unique<FaceWindowView>(std::vector<engine::RawImage*>{faceImage}, closeImage);
    installer->faceVideoStateController = withFace ? faceController.get() : nullptr;
    // A null controller makes the check fail, and then nothing of the window is bound. This has to
    // happen before the container starts.
    if (installer->CheckDependencies()) installer->InstallBindings(container);
    container.Start();
    container.InitializeAll();
    player = container.Resolve<GameVideoPlayer>();
  }
  void TearDown() override {
    // The container lets go of the controllers before they are destroyed, and they go before the
    // repositories they point to. The base TearDown calls Shutdown again, so a second call must do
    // no harm.
    container.Shutdown();
    faceController.reset();
    gameController.reset();
    GameServicesTest::TearDown();
  }
  engine::RawImage* faceImage = nullptr;
  engine::Image* closeImage = nullptr;
  FaceWindowInstaller* installer = nullptr;
  std::unique_ptr<FaceVideoStateRepository> faceRepository;
  std::unique_ptr<FaceVideoStateController> faceController;
  std::unique_ptr<GameVideoStateRepository> gameRepository;
  std::unique_ptr<GameVideoStateController> gameController;
  GameVideoPlayer* player = nullptr;
};

TEST_F(FaceWindowTest, ClosingHidesTheWindowAndSwitchesTheFaceLayerOffOpeningResumesIt) {
  Build(true);
  auto* view = container.Resolve<FaceWindowView>();
  // The test speaks to the view alone; the paused controller and the player's stopped state must
  // follow from it.
  view->CloseFaceWindow();
  EXPECT_FALSE(faceImage->enabled());
  EXPECT_FALSE(closeImage->enabled());
  EXPECT_TRUE(faceController->IsPaused());
  EXPECT_TRUE(player->IsFacePlayerStoped());
  view->OpenFaceWindow();
  EXPECT_TRUE(faceImage->enabled());
  EXPECT_FALSE(faceController->IsPaused());
  EXPECT_FALSE(player->IsFacePlayerStoped());
  // The window was opened again above, so it is the signal that closes it here.
  Signal("OnGameEnded").Invoke();
  EXPECT_FALSE(faceImage->enabled()) << "the end of play closes the window";
  EXPECT_TRUE(player->IsFacePlayerStoped());
}

TEST_F(FaceWindowTest, WithoutAFaceLayerTheWindowIsHiddenWithOneWarning) {
  Build(false);
  EXPECT_FALSE(installer->faceWindowObject->activeSelf());
  EXPECT_FALSE(closeImage->enabled());
  EXPECT_EQ(Logged("CheckDependencies 'faceVideoStateController' is null!"), 1);
  EXPECT_EQ(container.TryResolve<FaceWindowController>(), nullptr);
  // The missing face layer counts as fully loaded: with the game layer at 0.5 the player reports
  // (0.5 + 1) / 2 = 0.75.
  EXPECT_FLOAT_EQ(player->GetLoadProgress(), (gameController->GetLoadProgress() + 1) / 2)
      << "no face layer holds the loading screen";
}

}  // namespace
}  // namespace tickle
