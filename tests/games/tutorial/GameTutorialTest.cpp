// The tutorial machinery on a hand-made container: the gesture judge, the part sequence with its
// jumps and its end, the popup's placement per screen ratio and its refusal of an empty text.

#include <gtest/gtest.h>

#include <vector>

#include "core/tweens/AnimationTweenSequence.h"
#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "games/tutorial/GameTutorial.h"
#include "games/tutorial/TutorialDefinitions.h"
#include "games/tutorial/TutorialPopup.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

using A = TickleAction;
using Done = std::function<void()>;

// A script of parts whose staging completes only when the test says so.
struct ScriptedCreator : IGameTutorialSequenceCreator {
  // Must be filled before Start, because the sequence asks for its parts while the container
  // initializes.
  std::vector<A> actions;
  // Completions that the code under test is waiting for, held until FinishStaging or FinishTidying
  // runs them.
  std::vector<Done> pendingEngage, pendingDisengage;
  // Part indices in the order in which they were engaged, jumps included.
  std::vector<int> engaged;
  std::function<void(int)> onEngage;  // extra staging per part
  std::optional<std::vector<GameTutorialPart>> CreateGameTutorialParts() override {
    std::vector<GameTutorialPart> parts;
    for (std::size_t i = 0; i < actions.size(); ++i)
      parts.emplace_back(
          actions[i],
          [this, i](Done done) {
            engaged.push_back(static_cast<int>(i));
            pendingEngage.push_back(done);
            // Runs after this part's completion has been stored. A jump made here therefore queues
            // the next part's completion behind it.
            if (onEngage) onEngage(static_cast<int>(i));
          },
          [this](Done done) { pendingDisengage.push_back(done); });
    return parts;
  }
  void FinishStaging() {
    // The list is moved out before anything is called, since a completion may engage another part
    // and add to the member during the loop. Such additions wait for the next call.
    auto all = std::move(pendingEngage);
    pendingEngage.clear();
    for (auto& d : all) d();
  }
  void FinishTidying() {
    // Completing the tidying engages the next part within the same call, so new staging may be
    // pending when this returns.
    auto all = std::move(pendingDisengage);
    pendingDisengage.clear();
    for (auto& d : all) d();
  }
};

// Binds the handler and the sequence to the scripted creator and counts the two result signals, so
// a test can step through staging, gesture and tidying by hand.
class GameTutorialTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    for (const char* id : {TutorialDefitinions::CustomSignalsIDs::CorrectAction,
                           TutorialDefitinions::CustomSignalsIDs::WrongAction})
      container.Bind<CustomSignal>().WithId(id).AsCached();
    // Bound as an existing instance: the fixture owns the creator, and the part callbacks point
    // back into it.
    container.Bind<IGameTutorialSequenceCreator>().FromInstance(&creator);
    container.Bind<GameTutorialHandler>().AsSingle();
    // Nothing else asks for the sequence before initialization, so it is created eagerly.
    container.Bind<GameTutorialSequence>().AsSingle().NonLazy();
  }
  // Kept apart from SetUp so that a test can first fill in the script or add a binding.
  void Start() {
    container.Start();
    container.InitializeAll();
    handler = container.Resolve<GameTutorialHandler>();
    sequence = container.Resolve<GameTutorialSequence>();
    // The counter is captured by reference and the subscription is stored, so one helper serves
    // both signals.
    auto count = [this](const char* id, int& n) {
      subs.push_back(
          container.Resolve<CustomSignal>(id)->Subscribe(CustomDelegate([&n](const SignalArgs&) { ++n; })));
    };
    count(TutorialDefitinions::CustomSignalsIDs::CorrectAction, correct);
    count(TutorialDefitinions::CustomSignalsIDs::WrongAction, wrong);
  }
  void TearDown() override {
    // The subscriptions belong to signals living in the container, so they go before it is shut
    // down.
    subs.clear();
    container.Shutdown();
    engine::Engine::Reset();
    LoggerFixture::TearDown();
  }

  // Declared before the container and therefore destroyed after it, which keeps the pointer handed
  // to the container valid.
  ScriptedCreator creator;
  engine::Container container;
  GameTutorialHandler* handler = nullptr;
  GameTutorialSequence* sequence = nullptr;
  std::vector<engine::Subscription> subs;
  int correct = 0, wrong = 0;
};

TEST_F(GameTutorialTest, GesturesCountOnlyWhileArmedAndWrongOnesKeepThePartArmed) {
  creator.actions = {A::Tap, A::Swipe, A::Rub};
  Start();
  int ended = 0;
  // Engages part 0 at once, but its staging stays pending until FinishStaging.
  sequence->StartTutorialSequence([&] { ++ended; });
  // Staging (a popup opening): every gesture is ignored, none counts as wrong.
  handler->TickleActionCompleted(A::Swipe);
  handler->TickleActionCompleted(A::Tap);
  EXPECT_EQ(correct + wrong, 0);
  creator.FinishStaging();
  handler->TickleActionCompleted(A::Rub);
  handler->TickleActionCompleted(A::Swipe);
  // Rub and swipe are both wrong for a part that wants a tap, and the part stays armed for another
  // try.
  EXPECT_EQ(wrong, 2);
  EXPECT_TRUE(handler->IsActive());
  handler->TickleActionCompleted(A::Tap);
  // A second right gesture in quick succession is ignored: disarmed until the next staging.
  handler->TickleActionCompleted(A::Tap);
  EXPECT_EQ(correct, 1);
  // The right gesture alone does not advance the sequence; the index moves on when the tidying
  // completes.
  EXPECT_EQ(sequence->CurrentTutorialPartIndex(), 0);
  creator.FinishTidying();
  EXPECT_EQ(sequence->CurrentTutorialPartIndex(), 1);
  EXPECT_EQ(creator.engaged, (std::vector<int>{0, 1}));
  EXPECT_FALSE(handler->IsActive());
  creator.FinishStaging();
  EXPECT_EQ(handler->CurrentTutorialTickleAction(), A::Swipe);
}

TEST_F(GameTutorialTest, TheLastPartEndsTheTutorialOnceThenOnlyLogs) {
  creator.actions = {A::Tap, A::Rub};
  Start();
  int ended = 0;
  sequence->StartTutorialSequence([&] { ++ended; });
  // One round is a whole part: staging, right gesture, tidying. After the second round there is no
  // part left, which brings the single end call and the single log entry.
  for (A a : creator.actions) {
    creator.FinishStaging();
    handler->TickleActionCompleted(a);
    creator.FinishTidying();
  }
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(Logged("EngageTutorialPart failed, cuz 'gameTutorialParts.Length' lower then"), 1);
  handler->TickleActionCompleted(A::Rub);
  EXPECT_EQ(ended, 1);
}

TEST_F(GameTutorialTest, AJumpDuringStagingArmsTheGestureOfThePartJumpedTo) {
  // The script's part 1 stages and jumps to part 2 before its own staging completes (the explore recall).
  creator.actions = {A::Tap, A::Tap, A::Rub};
  // Guarded by the part number, because the jump engages part 2 and so calls this again from
  // inside.
  creator.onEngage = [this](int part) {
    if (part == 1) sequence->SetPartManually(2);
  };
  Start();
  sequence->StartTutorialSequence(nullptr);
  creator.FinishStaging();
  handler->TickleActionCompleted(A::Tap);
  creator.FinishTidying();
  EXPECT_EQ(sequence->CurrentTutorialPartIndex(), 2);
  creator.FinishStaging();  // both part 1's and part 2's completions
  // Part 1's completion runs first and part 2's second. The leftover one must not leave part 1's
  // tap armed, so the gesture has to be the rub.
  EXPECT_EQ(handler->CurrentTutorialTickleAction(), A::Rub);
}

TEST_F(GameTutorialTest, NoScriptIsLoggedAndNothingAdvances) {
  struct NoScript : IGameTutorialSequenceCreator {
    std::optional<std::vector<GameTutorialPart>> CreateGameTutorialParts() override { return std::nullopt; }
  } none;
  // This binding applies to the sequence alone and has to be added before Start, which reads the
  // script.
  container.Bind<IGameTutorialSequenceCreator>().FromInstance(&none).WhenInjectedInto<GameTutorialSequence>();
  Start();
  EXPECT_EQ(Logged("Initialize failed, cuz gameTutorialParts is null!"), 1);
  sequence->StartTutorialSequence(nullptr);
  EXPECT_EQ(sequence->PartCount(), 0);
}

TEST(TutorialScriptTablesTest, EveryTableMustHaveOneEntryPerPart) {
  TutorialScriptTables tables("TestCreator", {{A::Tap, "k", {0, 0}, true}, {A::Rub, "k2", {1, 1}, false}});
  EXPECT_TRUE(tables.CheckDataCount(2));
  EXPECT_FALSE(tables.CheckDataCount(3));
  // One table now holds a single entry while the others hold two, so neither count can fit them
  // all.
  tables.tutorialSkipStates.pop_back();
  EXPECT_FALSE(tables.CheckDataCount(2));
}

// The scripts' places, laid out at half scale from the bottom-left corner, land in the workspace's
// upper half around the centre line whatever the screen; (0, 0) keeps the scene's place.
TEST(TutorialPopupPositionTest, ScriptPlacesBecomeWorkspacePlacesFromItsCentre) {
  struct Case {
    engine::Vector2 script, workspace;
  };
  // The values follow from doubling the distance to the centre (480, 270): (512.5 - 480) * 2 = 65,
  // (396 - 480) * 2 = -168 and (476.5 - 270) * 2 = 413. By that rule (0, 0) would become (-960,
  // -540), so it is handled as a case of its own.
  const Case cases[] = {{{512.5f, 476.5f}, {65, 413}}, {{396, 476.5f}, {-168, 413}}, {{0, 0}, {0, 0}}};
  for (const Case& c : cases) {
    const engine::Vector2 p = TutorialPopupPositionInWorkspace(c.script);
    EXPECT_FLOAT_EQ(p.x, c.workspace.x);
    EXPECT_FLOAT_EQ(p.y, c.workspace.y);
  }
}

// Runs the popup's controller, model and view on a bare window and arrow, so placement and end
// actions can be checked without a full scene.
class TutorialPopupTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    window = &engine::CreateUIRoot("Window");
    arrow = &engine::CreateUIObject(window->gameObject(), "Arrow").gameObject();
    for (const char* id : {TutorialDefitinions::AnimationNames::ShowPopupWindow,
                           TutorialDefitinions::AnimationNames::HidePopupWindow})
      container.Bind<AnimationTweenSequence>().WithId(id).AsCached();
    container.Bind<TutorialPopupView>()
        .FromMethod([this](const engine::Resolver&) {
          // The second argument is null in this fixture, so the tests read the text from the
          // model.
          return std::make_unique<TutorialPopupView>(window, nullptr, arrow);
        })
        .AsSingle();
    container.Bind<TutorialPopupModel>().AsSingle();
    container.Bind<TutorialPopupController>().AsSingle().NonLazy();
    container.Start();
    container.InitializeAll();
    controller = container.Resolve<TutorialPopupController>();
    model = container.Resolve<TutorialPopupModel>();
  }
  void TearDown() override {
    container.Shutdown();
    engine::Engine::Reset();
    LoggerFixture::TearDown();
  }
  engine::RectTransform* window = nullptr;
  engine::GameObject* arrow = nullptr;
  engine::Container container;
  TutorialPopupController* controller = nullptr;
  TutorialPopupModel* model = nullptr;
};

TEST_F(TutorialPopupTest, AnEmptyTextIsRefusedButTheScriptGoesOn) {
  int shown = 0;
  TutorialPopupConfig config;
  config.Position = {10, 20};
  config.OnShowingEndEvent = [&] { ++shown; };
  controller->ShowPopup(config);
  EXPECT_EQ(Logged("ShowPopup failed, cuz 'config.Text' is null or empty!"), 1);
  // No frame is ticked before this check: a refused popup runs its end action within ShowPopup, so
  // a script waiting for it does not stall.
  EXPECT_EQ(shown, 1);
  // The position was applied, the text was not.
  EXPECT_FLOAT_EQ(window->anchoredPosition().x, TutorialPopupPositionInWorkspace({10, 20}).x);
  EXPECT_TRUE(model->Text().empty());
}

TEST_F(TutorialPopupTest, OnlyChangesReachTheViewAndEveryRequestReopens) {
  int shown = 0;
  TutorialPopupConfig config;
  config.Position = {30, 40};
  config.Text = "tickt/3|Regular";
  config.isNextArrowVisible = true;
  config.OnShowingEndEvent = [&] { ++shown; };
  controller->ShowPopup(config);
  EXPECT_TRUE(arrow->activeSelf());
  // An accepted popup ends its opening over frames, unlike a refused one, so the counter is read
  // after ticking.
  TickFrames(2);
  EXPECT_EQ(shown, 1);
  // Changes the view behind the model's back. If the second request wrote the position again, x
  // would jump from 0 to (30 - 480) * 2 = -900, and the arrow would come back on.
  window->SetAnchoredPosition({0, 0});
  arrow->SetActive(false);
  controller->ShowPopup(config);
  // The same position and arrow state again: the view is not touched, the opening still ends.
  EXPECT_FLOAT_EQ(window->anchoredPosition().x, 0);
  EXPECT_FALSE(arrow->activeSelf());
  TickFrames(2);
  EXPECT_EQ(shown, 2);
  int hidden = 0;
  controller->HidePopup([&] { ++hidden; });
  TickFrames(2);
  EXPECT_EQ(hidden, 1);
}

TEST_F(TutorialPopupTest, ASecondRequestBeforeTheOpeningEndedReplacesTheFirstsEndAction) {
  int first = 0, second = 0;
  TutorialPopupConfig config;
  config.Text = "ext/7|Regular";
  config.OnShowingEndEvent = [&] { ++first; };
  controller->ShowPopup(config);
  config.Text = "ext/9|Regular";
  config.OnShowingEndEvent = [&] { ++second; };
  // No frame passes between the two requests, so the first opening is still under way and its end
  // action is dropped, not run late.
  controller->ShowPopup(config);
  TickFrames(3);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(model->Text(), "ext/9|Regular");
}

}  // namespace
}  // namespace tickle
