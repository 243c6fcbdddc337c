// The skip of a lost tickle level, against the backend stand-in.

#include <gtest/gtest.h>

#include <optional>

#include "games/tickle/TickleSkip.h"
#include "services/backend/InProcessTransport.h"
#include "tests/games/support/TickleSceneFixture.h"
#include "ui/popups/PopupManager.h"

namespace tickle::testing {
namespace {

namespace backend = services::backend;

// Loses an easy game on its single attempt, then drives the skip manager through its popups with
// the lost window's config turned into a win. The outcome is read from the recorded skip requests,
// the crystal balance, the confirmation counter and the list of end windows, where entry 0 is the
// loss and a second entry appears only after a paid skip. A test that wants another backend must
// swap it in before losing the game, while scripted answers are put in afterwards.
class TickleSkipTest : public TickleSceneFixture {
 protected:
  // A lost easy game, its end window shown, the config as the window hands it to the skip.
  void Lose() {
    StartLevel(TickleGameMode::Easy);
    BuildScene(TickleGameMode::Easy, {.attempts = 1});
    ModulesLoaded();
    ASSERT_TRUE(FramesUntil([&] { return Resolve<TickleGameFlowManager>()->IsGameStarted(); }, 6));
    Frames(90);  // the first icon is not in the zone yet: the gesture is wrong
    GestureAway(TickleAction::Rub);
    ASSERT_TRUE(FramesUntil([&] { return !endWindow.shown.empty(); }, 10));
    ASSERT_EQ(endWindow.shown[0].EndGameResult, EndGameResult::Lose);
    // Copied from the lost window so that the level's data and skip price carry over. The fields
    // set below are the ones a paid skip must later show in the second window.
    config = endWindow.shown[0];
    config.EndGameResult = EndGameResult::Win;
    config.StarsCount = 3;
    config.PointsCount = 0;
    config.CoinsCount = 0;
  }
  // A stand-in whose skip costs more than a new player's 60 crystals.
  void UseDearSkip() {
    auto c = Config();
    c.rules.skipPrice = 100;
    std::string error;
    auto service = backend::BackendService::Open(c, &error);
    ASSERT_TRUE(service) << error;
    backend = std::shared_ptr<backend::BackendService>(std::move(service));
    // The recorder is wrapped around the new backend as well, otherwise SkipCalls would go on
    // counting on the old transport. The player then signs in again because this backend was only
    // just opened.
    transport = std::make_shared<RecordingTransport>(std::make_shared<backend::InProcessTransport>(backend));
    UseTransport(transport);
    SignIn();
  }
  TickleGameSkipManager& Skip() {
    auto* s = dynamic_cast<TickleGameSkipManager*>(Resolve<ITickleGameSkipManager>());
    EXPECT_NE(s, nullptr);
    return *s;
  }
  PopupManager& Popups() { return *Resolve<PopupManager>(); }
  int SkipCalls() { return static_cast<int>(transport->Functions("skipLevel").size()); }
  int Crystals() {
    std::optional<int> hc;
    // The answer comes through a callback, so the backend is ticked until it arrives. A failed
    // request leaves the value empty: the wait runs out, the test fails, and -1 is returned, which
    // is no possible balance.
    client->GetUserInventory(
        [&](const backend::GetUserInventoryResult& r) { hc = r.virtualCurrency.at("HC"); },
        [](const auto&) {});
    EXPECT_TRUE(TickUntil([&] { return hc.has_value(); }, 10));
    return hc.value_or(-1);
  }
  // Confirms the question and waits for what follows it.
  bool Confirm() {
    Popups().PopupFastBuyOkButtonHandler();
    // True means that some popup is up, be it success, shop offer or error. Callers therefore
    // check its kind next.
    return FramesUntil([&] { return Popups().IsShown(); }, 10);
  }

  TickleEndGameWindowConfig config;
  int confirmed = 0;
};

TEST_F(TickleSkipTest, CancellingTheQuestionSendsNothing) {
  Lose();
  Skip().SkipGame(config, [&] { ++confirmed; });
  ASSERT_TRUE(Popups().IsShown());
  EXPECT_EQ(Popups().ShownKind(), PopupKind::Buy);
  Popups().PopupFastBuyCancelButtonHandler();
  // Gives a request sent by mistake a second to show up.
  Frames(60);
  EXPECT_EQ(SkipCalls(), 0);
  EXPECT_EQ(confirmed, 0);
  EXPECT_EQ(endWindow.shown.size(), 1u);
}

TEST_F(TickleSkipTest, APaidSkipChargesOnceAndShowsThreeStarsAfterTheSuccessAndTheWinClip) {
  Lose();
  const int before = Crystals();
  Skip().SkipGame(config, [&] { ++confirmed; });
  ASSERT_TRUE(Confirm());
  EXPECT_EQ(SkipCalls(), 1);
  // The price is taken from the config the window handed over, so the charge must match what the
  // player was shown.
  EXPECT_EQ(Crystals(), before - config.SkipPrice);
  ASSERT_EQ(Popups().ShownKind(), PopupKind::Info) << "the success message";
  Frames(60);
  EXPECT_EQ(endWindow.shown.size(), 1u) << "nothing moves before the OK";
  EXPECT_NE(gameController->GetCurrentState(), GameVideoState::WinGame);
  Popups().PopupInfoOkButtonHandler();
  EXPECT_EQ(confirmed, 1);
  // Waits for a size of 2, because the lost window already fills the first place.
  ASSERT_TRUE(FramesUntil([&] { return endWindow.shown.size() == 2; }, 60))
      << "the window after the win clip";
  const auto& shown = endWindow.shown[1];
  EXPECT_EQ(shown.EndGameResult, EndGameResult::Win);
  EXPECT_EQ(shown.StarsCount, 3);
  EXPECT_EQ(shown.PointsCount, 0);
  EXPECT_EQ(shown.CoinsCount, 0);
  EXPECT_EQ(gameController->GetCurrentState(), GameVideoState::WinGame);
  EXPECT_EQ(SkipCalls(), 1);
}

TEST_F(TickleSkipTest, TooFewCrystalsOffersTheShopAndKeepsTheLoss) {
  // Comes before the loss, so that the level is started and lost on the backend with the dear
  // skip.
  UseDearSkip();
  Lose();
  const int before = Crystals();
  Skip().SkipGame(config, [&] { ++confirmed; });
  ASSERT_TRUE(Confirm());
  // The request does go out. It is the backend that turns it down, with a price of 100 against 60
  // crystals, and the balance stays as it was.
  EXPECT_EQ(SkipCalls(), 1);
  EXPECT_EQ(Popups().ShownKind(), PopupKind::Buy) << "the not-enough-crystals offer";
  Popups().PopupFastBuyCancelButtonHandler();
  Frames(60);
  EXPECT_EQ(Crystals(), before);
  EXPECT_EQ(confirmed, 0);
  EXPECT_EQ(endWindow.shown.size(), 1u);
}

// Answers that are not a paid skip keep the lost window as it is.
TEST_F(TickleSkipTest, OnlyCodeZeroWithSuccessCountsAsASkip) {
  struct Case {
    int code;
    bool isSuccess;
  } cases[] = {{0, false}, {107, true}};
  Lose();
  auto scripted = std::make_shared<ScriptedTransport>();
  UseTransport(scripted);
  SignIn();
  for (const auto& c : cases) {
    scripted->result =
        Json{{"errorCode", c.code}, {"errorMessageKey", "SomeKey"}, {"isSuccess", c.isSuccess}};
    Skip().SkipGame(config, [&] { ++confirmed; });
    ASSERT_TRUE(Confirm()) << c.code;
    EXPECT_EQ(Popups().ShownKind(), PopupKind::Info) << c.code;
    Popups().PopupInfoOkButtonHandler();
    // Five seconds are enough to notice a win clip or window that should not have started.
    Frames(60 * 5);
    EXPECT_EQ(confirmed, 0) << c.code;
    EXPECT_EQ(endWindow.shown.size(), 1u) << c.code;
  }
  EXPECT_EQ(LoggedWith("SkipGame unsuccesful, code"), 2);
}

}  // namespace
}  // namespace tickle::testing
