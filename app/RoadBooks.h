#pragma once
// The books of a played run, read after it: the backend's database (balances, stars per level,
// owned items, the games, daily claims and ad rewards it granted), the analytics file of the data
// folder (what the client says it spent and played), and what the client drew at the road's end
// (the scripted player's "tickle: autoplay road end shows: {json}" line). Mismatches() says, one
// line each, where they do not tell the same story. The road's tests read them, and so does the
// random player (--monkey) at the end of its run.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/backend/Rules.h"

namespace tickle {

struct RoadBooks {
  // The one player of the database.
  std::string player;
  long long coins = 0, crystals = 0, energy = 0, energyMaximum = 0;
  std::map<std::string, std::pair<int, int>> levelStars;  // item id -> easy, hard stars
  std::vector<std::string> inventory;                     // item ids
  // What the backend granted: coins of games (with their ad boosts), daily rewards, ad rewards.
  long long grantedCoins = 0, grantedCrystals = 0;
  int gamesStarted = 0;
  // The levels the player skipped (bought their stars after a lost game): "E1Z1I2_Tickle_E".
  std::vector<std::string> levelsSkipped;
  // The items the client told the backend it bought (its game-design events), by item id.
  std::vector<std::string> purchases;

  // The analytics file: spends by currency, coin bundles bought, level starts and completions.
  long long spentCoins = 0, spentCrystals = 0, boughtCoins = 0;
  int levelStarts = 0;
  std::vector<std::string> levelsCompleted;  // "E1Z1I2_Tickle_E"

  // The client's screen at the end; empty when the run printed none.
  std::optional<std::string> shownJson;

  // Reads the database `database`, the analytics file `analytics` and the run's stdout `out`;
  // an error (the reason) when the database cannot be read.
  static std::string Read(RoadBooks& books, const std::filesystem::path& database,
                          const std::filesystem::path& analytics, const std::string& out,
                          const services::backend::Rules& rules);

  // How the run was played, which says what must agree.
  enum class Played {
    // The scripted road, run through: everything, its end screen included.
    Road,
    // The road with runs killed: events of a killed run may be missing and the road may have gone
    // its own way after a restart, so only what no kill may change is compared (every item the
    // client was told it bought is owned; the crystals stay within what the road can have).
    KilledRoad,
    // At random (--monkey), closed and started again cleanly: no end screen to compare, and a game
    // the backend started may have been left before its play began (its level start is never
    // told); the balances and the purchases must agree all the same.
    AtRandom,
  };
  // Where the backend, the screen and the analytics file differ.
  std::vector<std::string> Mismatches(const services::backend::Rules& rules, Played played = Played::Road) const;
  std::vector<std::string> Mismatches(const services::backend::Rules& rules, bool killedRuns) const {
    return Mismatches(rules, killedRuns ? Played::KilledRoad : Played::Road);
  }
};

// What a data folder keeps after the road, as the next run would find it: every cached bundle
// whole (the catalog's length and hash), the preference store readable and sound, nothing set
// aside as *.corrupt. `catalog`: the content's catalog.json. One line per problem.
std::vector<std::string> KeptFileProblems(const std::filesystem::path& data,
                                          const std::filesystem::path& catalog);

}  // namespace tickle
