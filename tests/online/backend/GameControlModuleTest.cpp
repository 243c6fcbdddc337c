// Games opened and closed through the stand-in, their game ids, and the energy calls.

#include "online/backend/EnergyModule.h"
#include "online/backend/GameControlModule.h"

#include <gtest/gtest.h>

#include "core/records/TesterIdSelector.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle::testing {
namespace {

namespace backend = services::backend;
using C = PlayfabCommunicationErrorCode;

// Builds the config for a tickle game in episode 1, area 1. Only the mode and, if given, the item
// vary. With Easy and the default item 0, the start call sends area 1, item 0 and letter "E".
StartTickleGameConfig Tickle(TickleGameMode mode, int item = 0) {
  StartTickleGameConfig c;
  c.EpisodeNumber = 1;
  c.GirlAreaNumber = 1;
  c.TickleItemIndex = item;
  c.TickleGameMode = mode;
  return c;
}

// Signs a player in before each test, so the manager calls start with a session. The tests drive
// the manager through callbacks, then read the recorded requests from the transport to check what
// was really sent.
class GameControlModuleTest : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    SignIn();
  }
  // Takes the newest recorded call of the function, so after retries it shows the last attempt and
  // not the first. If the function was never sent the result is a null Json, which makes a later
  // comparison fail instead of reading past an empty list.
  Json LastArgument(const std::string& function) {
    auto sent = transport->Functions(function);
    return sent.empty() ? Json() : sent.back().body["FunctionParameter"];
  }
};

// Follows one game from start to end. The start stores a current id in the manager, and the end
// must send that same id. The start costs one energy, which is why the end reports 19 where an
// untouched player has 20.
TEST_F(GameControlModuleTest, ATickleGameIsStartedAndEndedWithTheSameGameGuid) {
  auto start = Succeeded<GameStartModel>(
      [&](auto ok, auto fail) { manager->StartTickleGame(Tickle(TickleGameMode::Easy), ok, fail); });
  EXPECT_EQ(start.errorCode, C::Ok);
  EXPECT_TRUE(start.wasGameStarted);
  // This has to stop the test, because the next line dereferences the optional.
  ASSERT_TRUE(PlayfabManager::GameGUID().has_value());
  const std::string guid = *PlayfabManager::GameGUID();
  // A GUID in text form is 32 hex digits and 4 hyphens, hence 36 characters.
  EXPECT_EQ(guid.size(), 36u);

  auto end =
      Succeeded<TickleEndGameModel>([&](auto ok, auto fail) { manager->EndTickleGame(19, 0, ok, fail); });
  // The result is for 19 right actions and no double ones: 3 stars, 190 points and 15 coins.
  EXPECT_EQ(end.starsCount, 3);
  EXPECT_EQ(end.pointsCount, 190);
  EXPECT_EQ(end.coinsCount, 15);
  EXPECT_TRUE(end.isFirstWin);
  EXPECT_TRUE(end.isLevelCompleted);
  EXPECT_EQ(end.energyCount, 19);
  EXPECT_EQ(end.skipPrice, 10);

  EXPECT_EQ(LastArgument("startLevel")["gameGuid"], guid);
  // Comparing the dumped text pins the key order and the number types, and also fails if an extra
  // key such as a tester id slips in.
  EXPECT_EQ(LastArgument("tickleGameEndCalculations").dump(),
            R"({"rightActionsCount":19,"doubleRightActionsCount":0,"gameGuid":")" + guid + R"("})");

  // The game is over: a second end of it is refused.
  auto again =
      Await<TickleEndGameModel>([&](auto ok, auto fail) { manager->EndTickleGame(19, 0, ok, fail); });
  // Await is used above in place of Succeeded because this call is expected to fail. The size
  // check must stop the test, since the next line reads the first error.
  ASSERT_EQ(again.errors.size(), 1u);
  EXPECT_EQ(again.errors[0].errorMessageKey, "GameNotActive");
}

TEST_F(GameControlModuleTest, StartsSendTheModeLetterAndAFreshGameIdEachTime) {
  Succeeded<GameStartModel>(
      [&](auto ok, auto fail) { manager->StartTickleGame(Tickle(TickleGameMode::Easy), ok, fail); });
  Json easy = LastArgument("startLevel");
  // The id differs on each run, so the expected text borrows it from the request itself. This line
  // therefore checks the shape of the argument, while the id is compared further down.
  EXPECT_EQ(easy.dump(), R"({"episodeNumber":1,"areaNumber":1,"itemNumber":0,"gameLetter":"E","gameGuid":")" +
                             easy["gameGuid"].get<std::string>() + R"("})");

  // Hard needs an easy star first.
  Succeeded<TickleEndGameModel>([&](auto ok, auto fail) { manager->EndTickleGame(19, 0, ok, fail); });
  Succeeded<GameStartModel>(
      [&](auto ok, auto fail) { manager->StartTickleGame(Tickle(TickleGameMode::Hard), ok, fail); });
  Json hard = LastArgument("startLevel");
  EXPECT_EQ(hard["gameLetter"], "H");

  // The hard game is not ended first. The explore start simply replaces the current id with its
  // own.
  Succeeded<GameStartModel>([&](auto ok, auto fail) {
    manager->StartExploreGame(StartGameConfig{1, 1, 0}, ok, fail);
  });
  Json explore = LastArgument("startLevel");
  // Checking for the key apart from its value tells an empty letter from one left out: an explore
  // start still sends gameLetter, as an empty string.
  ASSERT_TRUE(explore.contains("gameLetter"));
  EXPECT_EQ(explore["gameLetter"], "");

  EXPECT_NE(easy["gameGuid"], hard["gameGuid"]);
  EXPECT_NE(hard["gameGuid"], explore["gameGuid"]);
  // The current id belongs to the latest start, and the end call below picks it up from there.
  EXPECT_EQ(explore["gameGuid"], *PlayfabManager::GameGUID());

  auto end =
      Succeeded<ExploreEndGameModel>([&](auto ok, auto fail) { manager->EndExploreGame(true, ok, fail); });
  EXPECT_TRUE(end.wasGameExplored);
  // These stars come from the easy game ended above with 19 right actions, not from exploring.
  EXPECT_EQ(end.easyStarsCount, 3);
  Json endArgument = LastArgument("exploreGameEndCalculations");
  EXPECT_EQ(endArgument.dump(),
            R"({"isExplored":true,"gameGuid":")" + explore["gameGuid"].get<std::string>() + R"("})");
}

// A refusal by the backend for lack of energy counts as an answer, so it comes through the success
// callback with an error code and wasGameStarted false. Callers have to look at the result and
// can't rely on the error callback for this case.
TEST_F(GameControlModuleTest, NotEnoughEnergyArrivesOnSuccessAfterOneAttemptAndKeepsTheNewId) {
  // A new player holds 20 energy, so twenty charges of 1 leave nothing for the start.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Direct("spendEnergy", Json{{"currencyCount", 1}})["errorCode"], 0);
  auto start = Succeeded<GameStartModel>(
      [&](auto ok, auto fail) { manager->StartTickleGame(Tickle(TickleGameMode::Easy), ok, fail); });
  EXPECT_EQ(start.errorCode, C::NotEnoughCurrencyToSpend);
  EXPECT_FALSE(start.wasGameStarted);
  // One request shows that this answer is not retried, unlike the failed requests tested below.
  EXPECT_EQ(transport->Functions("startLevel").size(), 1u);
  // The id is made before the answer is known, and the refusal does not put back an earlier one.
  EXPECT_EQ(LastArgument("startLevel")["gameGuid"], *PlayfabManager::GameGUID());
}

// The tester id is static state read by both end calls. The test sets it between start and end,
// which shows that it is read when the end is sent.
TEST_F(GameControlModuleTest, TheTesterIdIsSentOnlyWhenSelected) {
  Succeeded<GameStartModel>([&](auto ok, auto fail) {
    manager->StartExploreGame(StartGameConfig{1, 1, 0}, ok, fail);
  });
  TesterIdSelector::TesterId = "tester-7";
  Succeeded<ExploreEndGameModel>([&](auto ok, auto fail) { manager->EndExploreGame(false, ok, fail); });
  Json explore = LastArgument("exploreGameEndCalculations");
  // The three keys are isExplored, gameGuid and testerId.
  EXPECT_EQ(explore.size(), 3u);
  EXPECT_EQ(explore["testerId"], "tester-7");
  EXPECT_TRUE(explore["isExplored"].is_boolean());

  Succeeded<GameStartModel>(
      [&](auto ok, auto fail) { manager->StartTickleGame(Tickle(TickleGameMode::Easy), ok, fail); });
  Succeeded<TickleEndGameModel>([&](auto ok, auto fail) { manager->EndTickleGame(1, 0, ok, fail); });
  EXPECT_EQ(LastArgument("tickleGameEndCalculations")["testerId"], "tester-7");
  // The selector is static, so the value would otherwise stay for the calls below and for later
  // tests in this process.
  TesterIdSelector::TesterId.clear();
  Succeeded<GameStartModel>(
      [&](auto ok, auto fail) { manager->StartTickleGame(Tickle(TickleGameMode::Easy), ok, fail); });
  Succeeded<TickleEndGameModel>([&](auto ok, auto fail) { manager->EndTickleGame(1, 0, ok, fail); });
  // Also three keys, but a different three: the two action counts and gameGuid. With a tester id
  // there would be four.
  EXPECT_EQ(LastArgument("tickleGameEndCalculations").size(), 3u);
}

// The end call sends the game it ends, even when another game starts while it is retrying.
TEST_F(GameControlModuleTest, AnEndCallKeepsItsGameIdThroughItsRetries) {
  Succeeded<GameStartModel>(
      [&](auto ok, auto fail) { manager->StartTickleGame(Tickle(TickleGameMode::Easy), ok, fail); });
  // Copied before the second start, which overwrites the current id.
  const std::string ended = *PlayfabManager::GameGUID();
  backend::Fault fault;
  fault.target = "tickleGameEndCalculations";
  fault.transportError = true;
  // With a count of 1 only the first attempt is lost, so the retry can succeed. The start fault
  // below has no count and keeps failing.
  fault.count = 1;
  client->Faults().Add(fault);
  // The next start makes a new current id; its requests never reach the backend, which would
  // otherwise abandon the game being ended.
  backend::Fault lostStart;
  lostStart.target = "startLevel";
  lostStart.transportError = true;
  client->Faults().Add(lostStart);
  Outcome<TickleEndGameModel> end;
  // Both calls are issued before any tick, so the current id has already changed by the time the
  // end is retried.
  manager->EndTickleGame(10, 0, end.OnSuccess(), end.OnError());
  Outcome<GameStartModel> next;
  manager->StartExploreGame(StartGameConfig{1, 2, 0}, next.OnSuccess(), next.OnError());
  // Waiting for both lets the failing start use up its attempts, so none of its callbacks arrive
  // after the local outcomes are gone.
  ASSERT_TRUE(TickUntil([&] { return end.Done() && next.Done(); }));
  ASSERT_EQ(end.successes.size(), 1u) << (end.errors.empty() ? "" : end.errors[0].GetDetailedErrorMessage());
  // Ten right actions earn one star, against three for nineteen, so the retry carried the original
  // count too.
  EXPECT_EQ(end.successes[0].starsCount, 1);
  // The last recorded argument is that of the retry, the attempt which could have picked up the
  // wrong id.
  EXPECT_EQ(LastArgument("tickleGameEndCalculations")["gameGuid"], ended);
  EXPECT_NE(*PlayfabManager::GameGUID(), ended);
  EXPECT_EQ(Logged("Err|GameControlModule: StartGame unable to end tickle game because of error: "), 1);
}

// This refusal takes the other path from missing energy: it is retried, and after five attempts it
// reaches the error callback once, with a message key for the player.
TEST_F(GameControlModuleTest, TooManyRightActionsIsAnErrorAfterTheRetries) {
  Succeeded<GameStartModel>(
      [&](auto ok, auto fail) { manager->StartTickleGame(Tickle(TickleGameMode::Easy), ok, fail); });
  auto end = Await<TickleEndGameModel>([&](auto ok, auto fail) { manager->EndTickleGame(500, 0, ok, fail); });
  ASSERT_EQ(end.errors.size(), 1u);
  EXPECT_EQ(end.errors[0].errorCode, C::TooMuchRightActions);
  EXPECT_EQ(end.errors[0].errorMessageKey, "TooMuchActionsKey");
  EXPECT_EQ(transport->Functions("tickleGameEndCalculations").size(), 5u);
}

TEST_F(GameControlModuleTest, AStartWhoseRequestFailsLogsEachAttempt) {
  backend::Fault fault;
  fault.target = "startLevel";
  fault.transportError = true;
  // Without a count the fault hits every attempt of the start, so all five fail and each writes
  // its own log line, while the caller hears one error.
  client->Faults().Add(fault);
  auto start = Await<GameStartModel>(
      [&](auto ok, auto fail) { manager->StartTickleGame(Tickle(TickleGameMode::Easy), ok, fail); });
  ASSERT_EQ(start.errors.size(), 1u);
  EXPECT_EQ(start.errors[0].errorCode, C::PlayfabError);
  EXPECT_EQ(Logged("Err|GameControlModule: StartGame unable to start game because of error: "), 5);
  EXPECT_TRUE(PlayfabManager::GameGUID().has_value()) << "a failed start leaves its id";
}

// Free play has no separate start call. The first charge makes the game id, later charges reuse
// it, and ending the game as an explore game releases it.
TEST_F(GameControlModuleTest, FreePlayChargesShareTheirOwnGameIdUntilTheGameEnds) {
  // The claim brings in coins before the three items of area 1 are bought. Each step is asserted,
  // as a failed setup would make the energy checks below misleading.
  ASSERT_EQ(Direct("claimReward")["errorCode"], 0);
  for (const char* id : {"E1Z1I1", "E1Z1I2", "E1Z1I3"})
    ASSERT_EQ(Direct("purchaseItem", Json{{"itemName", id}, {"currencyName", "SC"}})["errorCode"], 0) << id;

  auto first = Succeeded<SpendEnergyFreeplayResult>(
      [&](auto ok, auto fail) { manager->SpendEnergyFreeplay(1, 1, ok, fail); });
  EXPECT_TRUE(first.canContinue);
  EXPECT_EQ(first.energyLeft, 19);
  Json a = LastArgument("spendEnergyFreeplay");
  auto second = Succeeded<SpendEnergyFreeplayResult>(
      [&](auto ok, auto fail) { manager->SpendEnergyFreeplay(1, 1, ok, fail); });
  EXPECT_EQ(second.energyLeft, 18);
  Json b = LastArgument("spendEnergyFreeplay");
  // Equal text means the second charge sent the same id as the first, while the energy went from
  // 19 to 18, so both were really charged.
  EXPECT_EQ(a.dump(), b.dump());
  EXPECT_EQ(a["gameGuid"], *PlayfabManager::GameGUID());

  auto end =
      Succeeded<ExploreEndGameModel>([&](auto ok, auto fail) { manager->EndExploreGame(true, ok, fail); });
  EXPECT_TRUE(end.wasGameExplored);
  EXPECT_EQ(LastArgument("exploreGameEndCalculations")["gameGuid"], a["gameGuid"]);

  Succeeded<SpendEnergyFreeplayResult>(
      [&](auto ok, auto fail) { manager->SpendEnergyFreeplay(1, 1, ok, fail); });
  EXPECT_NE(LastArgument("spendEnergyFreeplay")["gameGuid"], a["gameGuid"]) << "a replay is a new game";
}

// The caller's callback and the signal recorder write to one list, so the list shows which ran
// first. Listeners to the signal can count on the caller having handled the result already.
TEST_F(GameControlModuleTest, EnergyReadReachesTheCallerBeforeTheSignal) {
  std::vector<std::string> order;
  SignalRecorder energy;
  energy.Watch(Signal("EnergyBalanceRecieved"), &order, "signal");
  Succeeded<EnergyResult>([&](auto ok, auto fail) {
    manager->GetEnergyInfo(
        [&, ok](const EnergyResult& e) {
          order.push_back("caller");
          // The wrapper must pass the result on, or Succeeded would never see an outcome.
          ok(e);
        },
        fail);
  });
  EXPECT_EQ(order, (std::vector<std::string>{"caller", "signal"}));
  ASSERT_EQ(energy.fires.size(), 1u);
  const auto* payload = energy.fires[0].Get<EnergyResult>(0);
  // The payload comes back as a pointer, so null is ruled out before it is read.
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->currentEnergyCount, 20);

  // Empty callbacks are allowed, and the signal fires all the same. Other listeners depend on it
  // even when the caller ignores the result.
  manager->GetEnergyInfo({}, {});
  EXPECT_TRUE(TickUntil([&] { return energy.fires.size() == 2; }));

  backend::Fault fault;
  fault.target = "getEnergyInfo";
  fault.scriptError = true;
  client->Faults().Add(fault);
  auto failed = Await<EnergyResult>([&](auto ok, auto fail) { manager->GetEnergyInfo(ok, fail); });
  EXPECT_EQ(failed.errors.size(), 1u);
  EXPECT_EQ(energy.fires.size(), 2u) << "no signal on an error";
}

// Uses the energy module directly. Its success callback carries no result, so it only says that
// the backend answered, not that the energy was taken.
TEST_F(GameControlModuleTest, SpendEnergyCallsBackOnAnyAnswerAndMapsLibraryFailures) {
  EnergyModule energy;
  int done = 0;
  energy.SpendEnergy(1, [&] { ++done; }, {});
  energy.SpendEnergy(1000, [&] { ++done; }, {});  // refused by the backend, still "done"
  ASSERT_TRUE(TickUntil([&] { return done == 2; }));
  EXPECT_EQ(transport->Functions("spendEnergy").size(), 2u);
  // The last argument belongs to the second call, so it shows 1000.
  EXPECT_EQ(LastArgument("spendEnergy").dump(), R"({"currencyCount":1000})");

  backend::Fault fault;
  fault.target = "spendEnergy";
  fault.transportError = true;
  client->Faults().Add(fault);
  std::vector<PlayfabCommunicationError> errors;
  energy.SpendEnergy(1, {}, [&](const PlayfabCommunicationError& e) { errors.push_back(e); });
  ASSERT_TRUE(TickUntil([&] { return !errors.empty(); }));
  // The condition is never true, so this just runs ticks up to its limit of 5. A retry would have
  // time to show up as a second error before the count is checked.
  TickUntil([] { return false; }, 5);
  EXPECT_EQ(errors.size(), 1u) << "not retried";
  EXPECT_EQ(errors[0].errorCode, C::PlayfabError);
}

}  // namespace
}  // namespace tickle::testing
