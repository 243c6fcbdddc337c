// The start, end and skip of games, free play and stars, against the rules of the rules file.

#include <gtest/gtest.h>

#include <cstdio>

#include "services/backend/ResultCodes.h"
#include "tests/services/backend/BackendTestSupport.h"

namespace services::backend::testing {
namespace {

// Plays games as a client does: startLevel opens a game under a GUID chosen by the caller and
// takes one energy, and an end call with the same GUID closes it and answers stars, coins and the
// explored mark. The small builders make the arguments, and the fixture's PlayTickle joins start
// and end for tests that care about the result alone. Lasting effects are read back through other
// functions, such as the item records of the girl scene. Starting energy is not raised here, so a
// test has about twenty starts before it runs dry.
std::string Guid(int n) {
  char buf[40];
  // The number is padded to twelve digits, so 7 ends in 000000000007. The text is 36 characters
  // long and fits the buffer with its terminator.
  std::snprintf(buf, sizeof buf, "00000000-0000-4000-8000-%012d", n);
  return buf;
}

// The letter picks the kind of game: "E" is an easy tickle game, "H" a hard one and an empty
// letter an explore game.
Json Start(int episode, int area, int item, const std::string& letter, const std::string& guid) {
  return Json{{"episodeNumber", episode},
              {"areaNumber", area},
              {"itemNumber", item},
              {"gameLetter", letter},
              {"gameGuid", guid}};
}

// Ends a tickle game; the GUID must be the one it was started with. Doubles are a subset of the
// right actions, not an addition to them.
Json TickleEnd(int right, int doubles, const std::string& guid) {
  return Json{{"rightActionsCount", right}, {"doubleRightActionsCount", doubles}, {"gameGuid", guid}};
}

// Ends an explore game and also a free play one, which has no end call of its own.
Json ExploreEnd(bool explored, const std::string& guid) {
  return Json{{"isExplored", explored}, {"gameGuid", guid}};
}

// Gives each test a new player with plenty of coins and crystals, so that energy and ownership are
// what limits it.
class GameFunctionsTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    SignIn(*client_);
  }
  void AdjustRules(Rules& r) override {
    r.newAccount.sc = 100000;
    r.newAccount.hc = 100000;
  }
  // The test framework builds a new fixture for each test, so the numbers start at 1 again there
  // and stay distinct within it.
  int next_ = 1;
  std::string NewGuid() { return Guid(next_++); }

  // Plays an easy or hard tickle game of E1Z1I0 to its end.
  Json PlayTickle(int right, int doubles = 0, const std::string& letter = "E", int item = 0) {
    std::string g = NewGuid();
    Json s = Call(*client_, "startLevel", Start(1, 1, item, letter, g));
    // ASSERT cannot be used in a function that returns a value, so a failed start is recorded here
    // and the end call is still made.
    EXPECT_EQ(s["errorCode"], 0) << s.dump();
    return Call(*client_, "tickleGameEndCalculations", TickleEnd(right, doubles, g));
  }
  // Searches the four areas of the scene for an item and returns a copy of its record, which shows
  // what the backend has stored and not what the last game answered.
  Json GirlItem(int episode, const std::string& itemId) {
    Json info = Call(*client_, "getGirlSceneEpisodeInfo", Json{{"episodeNumber", episode}});
    for (int a = 1; a <= 4; ++a)
      for (auto& it : info["area" + std::to_string(a) + "Items"])
        if (it["itemId"] == itemId) return it;
    // An id not found gives a null value, whose fields match neither a number nor a boolean, so
    // the calling check fails.
    return Json();
  }
};

TEST_F(GameFunctionsTest, StartLevelChecksTheLevelAndChargesOneEnergy) {
  struct Case {
    const char* what;
    Json args;
    int code;
    const char* key;
  };
  // Started before the table runs, so that the last row can offer a GUID already taken, for
  // another item than the first time.
  std::string used = NewGuid();
  ASSERT_EQ(Call(*client_, "startLevel", Start(1, 1, 0, "E", used))["errorCode"], 0);
  // The accepted rows come first and leave their games open; the next start does not mind. The
  // hard row is refused because E1Z1I0 has been started but has no star yet.
  const Case cases[] = {
      {"first item of an area, easy", Start(1, 2, 0, "E", NewGuid()), 0, ""},
      {"explore game", Start(1, 3, 1, "", NewGuid()), 0, ""},
      {"item not bought", Start(1, 1, 1, "E", NewGuid()), code::kArgsOutOfRange, key::kItemNotOwned},
      {"episode not open", Start(2, 1, 0, "E", NewGuid()), code::kArgsOutOfRange, key::kEpisodeLocked},
      {"hard before an easy star", Start(1, 1, 0, "H", NewGuid()), code::kArgsOutOfRange,
       key::kHardModeLocked},
      {"no such item in the area", Start(1, 1, 11, "E", NewGuid()), code::kArgsOutOfRange,
       key::kItemNotFound},
      {"game id used before", Start(1, 2, 0, "E", used), code::kArgsOutOfRange, key::kGameAlreadyStarted},
  };
  for (const auto& c : cases) {
    int before = Energy(*client_);
    Json r = Call(*client_, "startLevel", c.args);
    EXPECT_EQ(r["errorCode"], c.code) << c.what << ": " << r.dump();
    EXPECT_EQ(r["errorMessageKey"], c.key) << c.what;
    // Some refusals may carry no boolean here, and get would throw on another type; such an answer
    // counts as not started.
    EXPECT_EQ(r["wasGameStarted"].is_boolean() && r["wasGameStarted"].get<bool>(), c.code == 0) << c.what;
    // One energy for an accepted start, none for a refusal.
    EXPECT_EQ(Energy(*client_), before - (c.code == 0 ? 1 : 0)) << c.what;
  }
}

TEST_F(GameFunctionsTest, StartLevelWithoutEnergyAnswers101AndStartsNothing) {
  // Takes the whole starting energy of 20.
  ASSERT_EQ(Call(*client_, "spendEnergy", Json{{"currencyCount", 20}})["errorCode"], 0);
  std::string g = NewGuid();
  Json r = Call(*client_, "startLevel", Start(1, 1, 0, "E", g));
  EXPECT_EQ(r["errorCode"], code::kNotEnoughCurrencyToSpend);
  EXPECT_EQ(r["wasGameStarted"], false);
  // "Not found" rather than "not active" proves that the refused start left no record of the game.
  EXPECT_EQ(Call(*client_, "tickleGameEndCalculations", TickleEnd(10, 0, g))["errorMessageKey"],
            key::kGameNotFound);
}

TEST_F(GameFunctionsTest, TickleStarsFollowTheShareOfRightActions) {
  // 20 gestures in an easy game: 40 % one star, 70 % two, 95 % three.
  struct Case {
    int right;
    int stars;
  };
  // The limits fall on 8, 14 and 19 of 20 actions, and each is tried with the count at it and one
  // just below: 7 gives no star, 8 gives one. The eight games stay within the starting energy.
  const Case cases[] = {{0, 0}, {7, 0}, {8, 1}, {13, 1}, {14, 2}, {18, 2}, {19, 3}, {20, 3}};
  for (const auto& c : cases) {
    Json r = PlayTickle(c.right);
    EXPECT_EQ(r["errorCode"], 0) << r.dump();
    EXPECT_EQ(r["starsCount"], c.stars) << c.right << " right actions";
    // Points follow the right actions alone, 10 for each, also in a lost game.
    EXPECT_EQ(r["pointsCount"], c.right * 10);
    EXPECT_EQ(r["isLevelCompleted"], c.stars > 0);
    EXPECT_EQ(r["skipPrice"], 10);
  }
}

TEST_F(GameFunctionsTest, CoinsAreFivePerStarOnTheFirstWinAndOneAfter) {
  int coins = Coins(*client_);
  // 3 of 20 is 15 percent and earns no star. Losing must not use up the first win, which the next
  // game still gets.
  Json lost = PlayTickle(3);
  EXPECT_EQ(lost["coinsCount"], 0);
  EXPECT_EQ(lost["isFirstWin"], false);
  Json first = PlayTickle(14);  // two stars
  EXPECT_EQ(first["isFirstWin"], true);
  // Two stars at 5 coins each.
  EXPECT_EQ(first["coinsCount"], 10);
  Json again = PlayTickle(20);  // three stars
  EXPECT_EQ(again["isFirstWin"], false);
  // Three stars at 1 coin each, since the level has been won before. Together with the first win
  // that makes 13.
  EXPECT_EQ(again["coinsCount"], 3);
  EXPECT_EQ(Coins(*client_), coins + 13);
  // The level keeps its best result.
  PlayTickle(8);
  // The last game earned one star, but the record keeps the three from before.
  EXPECT_EQ(GirlItem(1, "E1Z1I0")["easyStarsCount"], 3);
}

TEST_F(GameFunctionsTest, EnergyLeftIsReportedAtTheEnd) {
  Json r = PlayTickle(10);
  // The start took one of 20, and the end takes nothing more.
  EXPECT_EQ(r["energyCount"], 19);
}

TEST_F(GameFunctionsTest, HardModeOpensAfterAnEasyStarAndCountsDoubles) {
  // Without this star the hard start below would be refused.
  PlayTickle(8);  // one easy star
  // 40 right actions in a hard game, each double adds two of them.
  Json r = PlayTickle(40, 20, "H");
  EXPECT_EQ(r["errorCode"], 0) << r.dump();
  EXPECT_EQ(r["starsCount"], 3);
  Json item = GirlItem(1, "E1Z1I0");
  // Stars are kept apart by mode, so the hard result leaves the single easy star as it was.
  EXPECT_EQ(item["easyStarsCount"], 1);
  EXPECT_EQ(item["hardStarsCount"], 3);
}

TEST_F(GameFunctionsTest, CountsAboveWhatTheLevelAllowsAnswer6001AndCloseTheGame) {
  // Opens the hard mode, which the last two rows need to get past startLevel.
  PlayTickle(8);
  struct Case {
    const char* what;
    int right, doubles;
    const char* letter;
  };
  // Each row breaks one limit. Two doubles fit into 4 right actions, so the second row fails just
  // because the game is easy; 6 doubles would need 12 right actions and the third has 10.
  const Case cases[] = {
      {"more right actions than easy gestures", 21, 0, "E"},
      {"doubles in an easy game", 4, 2, "E"},
      {"more doubles than right actions allow", 10, 6, "H"},
      {"more right actions than hard gestures", 41, 0, "H"},
  };
  for (const auto& c : cases) {
    int coins = Coins(*client_);
    std::string g = NewGuid();
    ASSERT_EQ(Call(*client_, "startLevel", Start(1, 1, 0, c.letter, g))["errorCode"], 0);
    Json r = Call(*client_, "tickleGameEndCalculations", TickleEnd(c.right, c.doubles, g));
    EXPECT_EQ(r["errorCode"], code::kTooMuchRightActions) << c.what;
    EXPECT_EQ(r["errorMessageKey"], key::kTooMuchRightActions) << c.what;
    EXPECT_EQ(Coins(*client_), coins) << c.what;
    // A refused game cannot be ended again with smaller counts.
    EXPECT_EQ(Call(*client_, "tickleGameEndCalculations", TickleEnd(1, 0, g))["errorMessageKey"],
              key::kGameNotActive)
        << c.what;
  }
}

TEST_F(GameFunctionsTest, AGameEndsOnceAndOnlyForItsOwnPlayer) {
  std::string g = NewGuid();
  ASSERT_EQ(Call(*client_, "startLevel", Start(1, 1, 0, "E", g))["errorCode"], 0);

  auto other = MakeClient();
  SignIn(*other);
  // Another player's game is answered like one that does not exist, which gives nothing away about
  // it.
  Json foreign = Call(*other, "tickleGameEndCalculations", TickleEnd(20, 0, g));
  EXPECT_EQ(foreign["errorCode"], code::kArgsOutOfRange);
  EXPECT_EQ(foreign["errorMessageKey"], key::kGameNotFound);
  EXPECT_EQ(Coins(*other), 100000);

  // A tickle game cannot be ended as an explore game. Neither this attempt nor the foreign one
  // closes it: its owner can still end it below.
  Json wrongKind = Call(*client_, "exploreGameEndCalculations", ExploreEnd(true, g));
  EXPECT_EQ(wrongKind["errorMessageKey"], key::kWrongGameType);

  Json first = Call(*client_, "tickleGameEndCalculations", TickleEnd(20, 0, g));
  EXPECT_EQ(first["errorCode"], 0);
  int coins = Coins(*client_);
  // Sending the same end twice, as a client may after a lost answer, must not pay twice.
  Json second = Call(*client_, "tickleGameEndCalculations", TickleEnd(20, 0, g));
  EXPECT_EQ(second["errorCode"], code::kArgsOutOfRange);
  EXPECT_EQ(second["errorMessageKey"], key::kGameNotActive);
  EXPECT_EQ(Coins(*client_), coins);

  // A GUID never started is "not found", while the finished game above was "not active".
  Json unknown = Call(*client_, "tickleGameEndCalculations", TickleEnd(20, 0, NewGuid()));
  EXPECT_EQ(unknown["errorMessageKey"], key::kGameNotFound);
}

TEST_F(GameFunctionsTest, ANewStartReplacesTheOpenGame) {
  // A player has one open game at a time. The second start closes the first without an error, even
  // for another item.
  std::string g1 = NewGuid(), g2 = NewGuid();
  ASSERT_EQ(Call(*client_, "startLevel", Start(1, 1, 0, "E", g1))["errorCode"], 0);
  ASSERT_EQ(Call(*client_, "startLevel", Start(1, 2, 0, "E", g2))["errorCode"], 0);
  EXPECT_EQ(Call(*client_, "tickleGameEndCalculations", TickleEnd(20, 0, g1))["errorMessageKey"],
            key::kGameNotActive);
  EXPECT_EQ(Call(*client_, "tickleGameEndCalculations", TickleEnd(20, 0, g2))["errorCode"], 0);
}

TEST_F(GameFunctionsTest, AnExploreWinMarksTheItemExplored) {
  std::string lost = NewGuid();
  ASSERT_EQ(Call(*client_, "startLevel", Start(1, 1, 0, "", lost))["errorCode"], 0);
  // A lost explore game ends without error but leaves the item unexplored.
  Json l = Call(*client_, "exploreGameEndCalculations", ExploreEnd(false, lost));
  EXPECT_EQ(l["errorCode"], 0);
  EXPECT_EQ(l["wasGameExplored"], false);
  EXPECT_EQ(GirlItem(1, "E1Z1I0")["isExplored"], false);

  std::string won = NewGuid();
  ASSERT_EQ(Call(*client_, "startLevel", Start(1, 1, 0, "", won))["errorCode"], 0);
  Json w = Call(*client_, "exploreGameEndCalculations", ExploreEnd(true, won));
  EXPECT_EQ(w["wasGameExplored"], true);
  // Exploring gives no stars, so it does not count as an easy win.
  EXPECT_EQ(w["easyStarsCount"], 0);
  EXPECT_EQ(GirlItem(1, "E1Z1I0")["isExplored"], true);
  // The mark belongs to the item, so a later tickle game of it reports it too.
  EXPECT_EQ(PlayTickle(10)["isGameExplored"], true);
}

// The girl scene offers no explore game: a tickle game played, won or lost, in either mode, is
// what makes the level explored, so a later start (a replay, the collection) shows its gestures.
TEST_F(GameFunctionsTest, ATickleGamePlayedWonOrLostMarksTheItemExplored) {
  struct Case {
    const char* what;
    int area, item;
    int right;
    int starsAnswered;
  };
  // The first item of each area is owned from the start.
  const Case cases[] = {
      {"a lost game", 1, 0, 0, 0}, {"a won game", 2, 0, 20, 3}, {"a game of one star", 3, 1, 8, 1}};
  for (const Case& c : cases) {
    // Adds the row's name to failures inside the loop, as the checks themselves do not print it.
    SCOPED_TRACE(c.what);
    const std::string id = "E1Z" + std::to_string(c.area) + "I" + std::to_string(c.item);
    // Checked before playing, so the mark found afterwards must come from this game.
    EXPECT_EQ(GirlItem(1, id)["isExplored"], false) << "not played yet";
    const std::string g = NewGuid();
    ASSERT_EQ(Call(*client_, "startLevel", Start(1, c.area, c.item, "E", g))["errorCode"], 0);
    Json end = Call(*client_, "tickleGameEndCalculations", TickleEnd(c.right, 0, g));
    EXPECT_EQ(end["starsCount"], c.starsAnswered);
    EXPECT_EQ(end["isGameExplored"], true);
    EXPECT_EQ(GirlItem(1, id)["isExplored"], true);
  }
  // An untouched level stays unexplored.
  EXPECT_EQ(GirlItem(1, "E1Z4I0")["isExplored"], false);
}

TEST_F(GameFunctionsTest, ALostExploreGameMayBeEndedAgainAfterASecondChanceAWonOneNot) {
  std::string g = NewGuid();
  ASSERT_EQ(Call(*client_, "startLevel", Start(1, 1, 0, "", g))["errorCode"], 0);
  ASSERT_EQ(Call(*client_, "exploreGameEndCalculations", ExploreEnd(false, g))["errorCode"], 0);
  // The same GUID without a new start: a loss leaves the game open so that a second chance can
  // turn it into a win.
  Json again = Call(*client_, "exploreGameEndCalculations", ExploreEnd(true, g));
  EXPECT_EQ(again["errorCode"], 0);
  EXPECT_EQ(again["wasGameExplored"], true);
  // After the win the game is closed for good.
  EXPECT_EQ(Call(*client_, "exploreGameEndCalculations", ExploreEnd(true, g))["errorMessageKey"],
            key::kGameNotActive);
}

TEST_F(GameFunctionsTest, SkipCostsTenCrystalsAndGrantsTheLevelsWin) {
  int crystals = Crystals(*client_);
  // 2 of 20 is too few for a star, and a lost game is what a skip needs.
  EXPECT_EQ(PlayTickle(2)["starsCount"], 0);
  // The call names no game; the backend finds the player's lost one itself.
  Json r = Call(*client_, "skipLevel");
  EXPECT_EQ(r["errorCode"], 0);
  EXPECT_EQ(r["isSuccess"], true);
  EXPECT_EQ(Crystals(*client_), crystals - 10);
  // A skip is recorded as the best easy result, three stars, not just as a bare pass.
  EXPECT_EQ(GirlItem(1, "E1Z1I0")["easyStarsCount"], 3);
  // The skipped game is done: nothing is left to skip.
  EXPECT_EQ(Call(*client_, "skipLevel")["errorMessageKey"], key::kNoLevelToSkip);
  // The refused second skip is free.
  EXPECT_EQ(Crystals(*client_), crystals - 10);
}

TEST_F(GameFunctionsTest, SkipOfAnExploreGameMarksItExplored) {
  std::string g = NewGuid();
  ASSERT_EQ(Call(*client_, "startLevel", Start(1, 2, 0, "", g))["errorCode"], 0);
  ASSERT_EQ(Call(*client_, "exploreGameEndCalculations", ExploreEnd(false, g))["errorCode"], 0);
  EXPECT_EQ(Call(*client_, "skipLevel")["errorCode"], 0);
  // For an explore game the win that a skip grants is the explored mark.
  EXPECT_EQ(GirlItem(1, "E1Z2I0")["isExplored"], true);
}

TEST_F(GameFunctionsTest, AWonGameOrNoGameCannotBeSkipped) {
  // Before any game and after a won one the answer is the same.
  EXPECT_EQ(Call(*client_, "skipLevel")["errorMessageKey"], key::kNoLevelToSkip);
  PlayTickle(20);
  EXPECT_EQ(Call(*client_, "skipLevel")["errorMessageKey"], key::kNoLevelToSkip);
}

// Holds 5 crystals against a skip price of 10. The override replaces the parent's without calling
// it, so coins stay at what the rules give.
class PoorPlayerTest : public GameFunctionsTest {
  void AdjustRules(Rules& r) override { r.newAccount.hc = 5; }
};

TEST_F(PoorPlayerTest, SkipWithoutCrystalsAnswers101AndChangesNothing) {
  PlayTickle(2);
  Json r = Call(*client_, "skipLevel");
  EXPECT_EQ(r["errorCode"], code::kNotEnoughCurrencyToSpend);
  EXPECT_EQ(Crystals(*client_), 5);
  // The refused skip granted no win, although the lost game is there to be skipped.
  EXPECT_EQ(GirlItem(1, "E1Z1I0")["easyStarsCount"], 0);
}

// Free play is opened and paid through its own function and needs an area owned in full, which
// BuyArea provides.
class FreeplayTest : public GameFunctionsTest {
 protected:
  // The GUID ties charges together: a new one opens a game, and the same one again pays for going
  // on with it.
  Json Spend(int episode, int area, const std::string& guid) {
    return Call(*client_, "spendEnergyFreeplay",
                Json{{"episodeNumber", episode}, {"areaNumber", area}, {"gameGuid", guid}});
  }
  void BuyArea(int area) {
    // Areas are numbered from 1 but stored from 0, and the first episode is the one open from the
    // start.
    const auto& list = PackagedRules().episodes[0].areas[static_cast<std::size_t>(area - 1)];
    // Starts at the second entry, since the first is owned already, and goes upwards because an
    // item is refused while the one before it is missing.
    for (std::size_t i = 1; i < list.size(); ++i)
      ASSERT_EQ(Call(*client_, "purchaseItem",
                     Json{{"itemName", ItemId(1, area, list[i])}, {"currencyName", "SC"}})["errorCode"],
                0);
  }
};

TEST_F(FreeplayTest, FreePlayNeedsEveryItemOfTheArea) {
  // A new player owns just the first item of the area. The refusal takes no energy.
  Json r = Spend(1, 1, NewGuid());
  EXPECT_EQ(r["errorCode"], code::kArgsOutOfRange);
  EXPECT_EQ(r["errorMessageKey"], key::kNotAllItemsUnlocked);
  EXPECT_EQ(Energy(*client_), 20);
  EXPECT_EQ(Spend(2, 1, NewGuid())["errorMessageKey"], key::kEpisodeLocked);
  // Called as the game's first design did, without arguments.
  EXPECT_EQ(Call(*client_, "spendEnergyFreeplay", std::nullopt)["errorCode"], code::kPropertyNotFound);
}

TEST_F(FreeplayTest, EachChargeCostsOneEnergyUntilNoneIsLeft) {
  BuyArea(1);
  // Kept for all charges of the test, so they count as one game.
  std::string g = NewGuid();
  Json first = Spend(1, 1, g);
  EXPECT_EQ(first["errorCode"], 0);
  EXPECT_EQ(first["canContinue"], true);
  EXPECT_EQ(first["energyLeft"], 19);
  EXPECT_EQ(Spend(1, 1, g)["energyLeft"], 18);
  // 20 less two charges leaves 18; spending them empties the account.
  ASSERT_EQ(Call(*client_, "spendEnergy", Json{{"currencyCount", 18}})["errorCode"], 0);
  // Running dry is an ordinary answer here, with code 0 and canContinue false, whereas startLevel
  // without energy answers an error code.
  Json empty = Spend(1, 1, g);
  EXPECT_EQ(empty["errorCode"], 0);
  EXPECT_EQ(empty["canContinue"], false);
  EXPECT_EQ(empty["energyLeft"], 0);
}

TEST_F(FreeplayTest, AFreePlayGameEndsOnceThroughTheExploreEnd) {
  BuyArea(2);
  std::string g = NewGuid();
  ASSERT_EQ(Spend(1, 2, g)["canContinue"], true);
  // The explore end closes the free play game, after which neither a second end nor another charge
  // is accepted for it.
  Json end = Call(*client_, "exploreGameEndCalculations", ExploreEnd(true, g));
  EXPECT_EQ(end["errorCode"], 0);
  EXPECT_EQ(end["wasGameExplored"], true);
  EXPECT_EQ(Call(*client_, "exploreGameEndCalculations", ExploreEnd(true, g))["errorMessageKey"],
            key::kGameNotActive);
  EXPECT_EQ(Spend(1, 2, g)["errorMessageKey"], key::kGameNotActive);
  // Owning area 2 opens free play there and not in area 3.
  EXPECT_EQ(Spend(1, 3, NewGuid())["errorMessageKey"], key::kNotAllItemsUnlocked);
}

TEST_F(GameFunctionsTest, StarsInfoSumsEasyAndHardStarsPerEpisode) {
  PlayTickle(14);          // 2 easy
  // Comes second because the hard mode needs an easy star first.
  PlayTickle(40, 0, "H");  // 3 hard
  Json r = Call(*client_, "getStarsInfo");
  // One entry per episode, both modes added: 2 + 3 = 5 for the first.
  EXPECT_EQ(r["episodesStars"], Json::array({5, 0, 0, 0}));
  EXPECT_EQ(r["starsSum"], 5);
}

// Lowers the stars needed for episode 2, at index 1, to 3, which a single perfect game can reach.
class StarsOpenEpisodeTest : public GameFunctionsTest {
  void AdjustRules(Rules& r) override { r.episodes[1].starsToOpen = 3; }
};

TEST_F(StarsOpenEpisodeTest, EnoughStarsOpenTheNextEpisode) {
  // Asks the backend anew on each use, so the checks after the game do not see the old answer.
  auto episode2 = [&] { return Call(*client_, "getMainMenuEpisodesInfo", std::nullopt)["episodesModel"][1]; };
  EXPECT_EQ(episode2()["isEpisodeOpened"], false);
  EXPECT_EQ(episode2()["starsToOpenEpisode"], 3);
  // Three stars meet the limit exactly, so reaching it is enough.
  PlayTickle(20);
  EXPECT_EQ(episode2()["isEpisodeOpened"], true);
  // An episode opened by stars brings its first item along without a purchase, and that item can
  // be played right away.
  EXPECT_EQ(GirlItem(2, "E2Z1I0")["isItemAvailable"], true);
  EXPECT_EQ(Call(*client_, "startLevel", Start(2, 1, 0, "E", NewGuid()))["errorCode"], 0);
}

TEST_F(GameFunctionsTest, EpisodeProgressCountsItemsWithAnEasyStar) {
  // One star is the least that counts as progress for an item.
  PlayTickle(8);
  auto model = Call(*client_, "getMainMenuEpisodesInfo", std::nullopt)["episodesModel"];
  ASSERT_EQ(model.size(), 4u);
  EXPECT_EQ(model[0]["currentProgressValue"], 1);
  // Four areas of four items.
  EXPECT_EQ(model[0]["maximumProgressValue"], 16);
  EXPECT_EQ(model[0]["isEpisodeOpened"], true);
}

}  // namespace
}  // namespace services::backend::testing
