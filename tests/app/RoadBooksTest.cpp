// What the books of a played run must agree on depends on how it was played: the road run through
// agrees on everything; a road with kills only on what no kill can change; a random player's run,
// closed and started again cleanly, on the balances and the purchases though it drew no road end
// and left games the backend had started before their play began. A skipped level's stars were
// bought, never won: no completion is told for them.
#include "app/RoadBooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/app/RoadBooks.h"

namespace tickle {
namespace {

using Played = RoadBooks::Played;

// A road that balances: the start, one won game's coins and a bought item, its level started and
// completed, the screen drawing what the backend holds.
RoadBooks Balanced(const services::backend::Rules& rules) {
  RoadBooks b;
  b.player = "p";
  b.grantedCoins = 40;
  b.spentCoins = 100;
  b.coins = rules.newAccount.sc + 40 - 100;
  b.crystals = rules.newAccount.hc;
  b.inventory = {"E1Z1I2"};
  b.purchases = {"E1Z1I2"};
  b.gamesStarted = 1;
  b.levelStarts = 1;
  b.levelsCompleted = {"E1Z1I2_Tickle_E"};
  b.levelStars["E1Z1I2"] = {3, 0};
  b.energy = 0;
  b.shownJson = R"({"coins":)" + std::to_string(b.coins) + R"(,"crystals":)" + std::to_string(b.crystals) +
                R"(,"stars":3,"energy":"∞"})";
  return b;
}

TEST(RoadBooksTest, WhatMustAgreeDependsOnHowTheRunWasPlayed) {
  const auto& rules = testing::WholeRoadRules();
  struct Case {
    const char* what;
    std::function<void(RoadBooks&)> change;
    bool road, killed, random;  // a mismatch is found when played so
  };
  const Case cases[] = {
      {"nothing", [](RoadBooks&) {}, false, false, false},
      {"a charge applied twice", [](RoadBooks& b) { b.coins -= 100; }, true, false, true},
      {"a grant applied twice", [](RoadBooks& b) { b.crystals += 3; }, true, true, true},
      {"a bought item the backend lost", [](RoadBooks& b) { b.inventory.clear(); }, true, true, true},
      {"no road end drawn", [](RoadBooks& b) { b.shownJson.reset(); }, true, false, false},
      {"a game left before its play began", [](RoadBooks& b) { b.gamesStarted = 2; }, true, false, false},
      {"a level started with no game on the backend", [](RoadBooks& b) { b.levelStarts = 2; }, true, false, true},
      {"stars never completed", [](RoadBooks& b) { b.levelsCompleted.clear(); }, true, false, true},
      {"stars of a skipped level",
       [](RoadBooks& b) { b.levelsCompleted.clear(), b.levelsSkipped = {"E1Z1I2_Tickle_E"}; }, false, false, false},
  };
  for (const auto& c : cases) {
    RoadBooks b = Balanced(rules);
    c.change(b);
    EXPECT_EQ(!b.Mismatches(rules, Played::Road).empty(), c.road) << c.what << " on the road";
    EXPECT_EQ(!b.Mismatches(rules, Played::KilledRoad).empty(), c.killed) << c.what << " with kills";
    EXPECT_EQ(!b.Mismatches(rules, Played::AtRandom).empty(), c.random) << c.what << " at random";
  }
}

}  // namespace
}  // namespace tickle
