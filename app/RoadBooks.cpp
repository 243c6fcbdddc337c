/*
 * Gathers what a played run left behind and checks that the records agree. RoadBooks::Read fills
 * the books from the backend's database, the analytics file and the run's printed output;
 * Mismatches then compares those figures with each other and with the rules, without opening a
 * file. Read must come first, and both need the same Rules, since grants and expected balances are
 * worked out from them. KeptFileProblems stands apart: it checks the files in the data folder
 * themselves, the cached bundles against the catalog and the preferences database for damage.
 */
#include "app/RoadBooks.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/crypto/Crypto.h"
#include "services/backend/Database.h"

namespace tickle {

namespace {

using services::backend::Database;
using services::backend::Rules;
using services::backend::Statement;
using Row = std::function<void(Statement&)>;

// Runs `sql`, calling `row` for each row; false (with the reason) when it cannot.
bool Query(Database& db, const std::string& sql, const Row& row, std::string& error) {
  // A DatabaseError from Prepare, Step or the row callback becomes a false return with the
  // statement's text in front of the reason. Other exceptions pass through.
  try {
    auto& statement = db.Prepare(sql);
    while (statement.Step()) row(statement);
    return true;
  } catch (const services::backend::DatabaseError& e) {
    error = sql + ": " + e.what();
    return false;
  }
}

// A file that cannot be opened gives an empty string, which callers then meet as unparsable JSON
// or a wrong size. Binary mode keeps the byte count equal to the file's size.
std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads the number after the first 'Z': "E1Z3I2" gives 3, as atoi stops at the 'I'. An id without
// a 'Z' gives 0.
int AreaOf(const std::string& itemId) {
  const auto z = itemId.find('Z');
  return z == std::string::npos ? 0 : std::atoi(itemId.c_str() + z + 1);
}

// A loose test of shape: a leading 'E' with a 'Z' and an 'I' somewhere in the id. It does not
// check their order or that digits follow.
bool IsTickleItem(const std::string& itemId) {
  return itemId.size() > 1 && itemId[0] == 'E' && itemId.find('Z') != std::string::npos &&
         itemId.find('I') != std::string::npos;
}

}  // namespace

// Returns an empty string on success, else the reason. Counts and lists are added to, not reset,
// so `b` must be fresh; after a failure it may be partly filled.
std::string RoadBooks::Read(RoadBooks& b, const std::filesystem::path& database,
                            const std::filesystem::path& analytics, const std::string& out,
                            const Rules& rules) {
  std::string error;
  if (!std::filesystem::exists(database)) return "cannot open " + database.string() + ": no such file";
  const auto db = Database::OpenReader(database, &error);
  if (!db) return error;
  Database& raw = *db;
  int players = 0;
  long long anchor = 0;
  if (!Query(
          raw, "SELECT player_id, energy, energy_max, coalesce(daily_anchor, 0) FROM accounts",
          [&](Statement& s) {
            ++players;
            b.player = s.Text(0);
            b.energy = s.Int(1);
            b.energyMaximum = s.Int(2);
            anchor = s.Int(3);
          },
          error))
    return error;
  // The books have room for one player's figures, and the statements below filter by that player's
  // id, so no player or several is an error.
  if (players != 1) return "the database holds " + std::to_string(players) + " players, not one";
  const std::string who = " WHERE player_id = '" + b.player + "'";
  // The queries are chained with &&, so the first failure skips the rest and `error` keeps that
  // statement's reason.
  bool ok = Query(
                raw, "SELECT code, amount FROM currencies" + who,
                [&](Statement& s) {
                  // Other currency codes are passed over, and a code with no row leaves its field
                  // unchanged.
                  if (s.Text(0) == "SC") b.coins = s.Int(1);
                  if (s.Text(0) == "HC") b.crystals = s.Int(1);
                },
                error) &&
            Query(
                raw, "SELECT item_id, easy_stars, hard_stars FROM levels" + who,
                [&](Statement& s) {
                  b.levelStars[s.Text(0)] = {static_cast<int>(s.Int(1)), static_cast<int>(s.Int(2))};
                },
                error) &&
            Query(
                raw, "SELECT item_id FROM inventory" + who,
                [&](Statement& s) { b.inventory.push_back(s.Text(0)); }, error) &&
            Query(
                raw, "SELECT kind, state, coins, boost_claimed, episode, area, item, letter FROM games" + who,
                [&](Statement& s) {
                  // Only these two kinds count as started games, but the coins below are added for
                  // a game of whatever kind.
                  if (s.Text(0) == "tickle" || s.Text(0) == "explore") ++b.gamesStarted;
                  // Builds the name in the form the analytics file uses for levels, the item id
                  // followed by "_Tickle_E" or "_Tickle_H", so that Mismatches can match a skipped
                  // level by plain comparison.
                  if (s.Text(1) == "skipped")
                    b.levelsSkipped.push_back(
                        services::backend::ItemId(static_cast<int>(s.Int(4)), static_cast<int>(s.Int(5)),
                                                  static_cast<int>(s.Int(6))) +
                        "_Tickle_" + s.Text(7));
                  const long long coins = s.Int(2);
                  b.grantedCoins += coins;
                  // The game's own coins are already added above, so a claimed boost adds only the
                  // part beyond them, rounded down: 25 coins at a multiplier of 1.5 add
                  // floor(12.5) = 12 more.
                  if (static_cast<int>(s.Int(3))) {
                    const auto boost = rules.adRewards.find("coinsBoost");
                    if (boost != rules.adRewards.end())
                      b.grantedCoins +=
                          static_cast<long long>(std::floor(coins * (boost->second.coinsMultiplier - 1.0)));
                  }
                },
                error) &&
            Query(
                raw, "SELECT data FROM analytics" + who + " AND name = 'item_purchase'",
                [&](Statement& s) {
                  // The data is a list of First/Second pairs, so
                  // [{"First":"item_name","Second":"refillEnergy"}] records the purchase
                  // "refillEnergy". Parsing does not throw; text that is not a JSON array is
                  // passed over.
                  const auto data = nlohmann::json::parse(s.Text(0), nullptr, false);
                  if (!data.is_array()) return;
                  for (const auto& pair : data)
                    if (pair.is_object() && pair.value("First", "") == "item_name")
                      b.purchases.push_back(pair.value("Second", ""));
                },
                error) &&
            Query(
                raw, "SELECT day FROM daily_claims" + who,
                [&](Statement& s) {
                  const long long day = s.Int(0);
                  const auto n = static_cast<long long>(rules.dailyRewards.size());
                  // An empty reward list would make the remainder below a division by zero.
                  if (n == 0) return;
                  // Rewards repeat in a cycle counted from the account's anchor day. The second
                  // remainder keeps the index in range for a day before the anchor: with n = 7,
                  // day 3 and anchor 5, -2 becomes 5.
                  const auto& a = rules.dailyRewards[static_cast<std::size_t>(((day - anchor) % n + n) % n)];
                  b.grantedCoins += a.sc;
                  b.grantedCrystals += a.hc;
                },
                error) &&
            Query(
                raw, "SELECT placement, count FROM ad_rewards" + who,
                [&](Statement& s) {
                  // The table stores how often a placement paid, so the rule's amounts are
                  // multiplied by that count. A placement the rules do not name adds nothing.
                  const auto rule = rules.adRewards.find(s.Text(0));
                  if (rule == rules.adRewards.end()) return;
                  b.grantedCoins += rule->second.amounts.sc * s.Int(1);
                  b.grantedCrystals += rule->second.amounts.hc * s.Int(1);
                },
                error);
  if (!ok) return error;

  // A file that cannot be opened gives no lines, so its counts stay as they were. Each line must
  // be a JSON object of its own; an empty line is an error too.
  std::ifstream in(analytics);
  for (std::string line; std::getline(in, line);) {
    const auto e = nlohmann::json::parse(line, nullptr, false);
    if (e.is_discarded() || !e.is_object())
      return "a line of " + analytics.string() + " is not JSON: " + line;
    const std::string name = e.value("name", "");
    // An event without properties is read as having an empty object, so the lookups below fall
    // back to their defaults.
    const auto& p = e.contains("properties") ? e["properties"] : nlohmann::json::object();
    if (e.value("service", "") == "social" &&
        (name == "fb_mobile_spent_credits" || name == "fb_mobile_spent_crystals")) {
      const auto value = std::llround(p.value("valueToSum", 0.0));
      const std::string item =
          p.contains("parameters") ? p["parameters"].value("game_purchased_item", "") : "";
      // The collection is paid in crystals, and its purchase is told as the game's purchases
      // are, as credits spent.
      bool collection = false;
      for (const auto& episode : rules.episodes) collection = collection || episode.collectionItemId == item;
      if (name == "fb_mobile_spent_credits" && !collection) {
        b.spentCoins += value;
      } else {
        b.spentCrystals += value;
        // A coin bundle moves value between the currencies: one that costs 50 crystals and holds
        // 500 coins adds 50 to spentCrystals and 500 to boughtCoins. Without the second part the
        // coin balance would seem too high.
        const std::string item =
            p.contains("parameters") ? p["parameters"].value("game_purchased_item", "") : "";
        for (const auto& bundle : rules.coinsBundles)
          if (bundle.bundleId == item) b.boughtCoins += bundle.currencyCount;
      }
    }
    if (e.value("service", "") == "product" && name == "level_start") ++b.levelStarts;
    if (e.value("service", "") == "product" && name == "level_complete")
      b.levelsCompleted.push_back(p.value("level", ""));
  }

  // The last marker counts if the output holds several. The text runs to the end of its line, or
  // to the end of the output when no newline follows, because substr cuts an oversized length.
  // Without a marker shownJson is left unset.
  const std::string marker = "tickle: autoplay road end shows: ";
  if (const auto at = out.rfind(marker); at != std::string::npos)
    b.shownJson = out.substr(at + marker.size(), out.find('\n', at) - at - marker.size());
  return "";
}

// Returns one line per disagreement, and an empty list when the books agree. The kind of play
// decides how strict the checks are: the screen is compared only for Played::Road, and after a
// killed road the balances and game counts need not match exactly, as a process can be killed
// between a change and its record.
std::vector<std::string> RoadBooks::Mismatches(const Rules& rules, Played played) const {
  const bool killedRuns = played == Played::KilledRoad;
  std::vector<std::string> m;
  auto differ = [&](const std::string& what, long long a, long long b) {
    if (a != b) m.push_back(what + ": " + std::to_string(a) + " against " + std::to_string(b));
  };

  // Nothing the client was told it bought is missing, killed or not.
  for (const auto& item : purchases) {
    // Coin bundles and the two energy items are used up when bought, so they are not looked for in
    // the inventory.
    const bool consumable = std::any_of(rules.coinsBundles.begin(), rules.coinsBundles.end(),
                                        [&](const auto& b) { return b.bundleId == item; }) ||
                            item == "refillEnergy" || item == "extendEnergy";
    if (!consumable && std::find(inventory.begin(), inventory.end(), item) == inventory.end())
      m.push_back("the client bought " + item + ", which the backend does not hold");
  }
  // The client's screen against the backend (after kills the road need not have drawn them last).
  const bool screen = played == Played::Road;
  if (screen && !shownJson) {
    m.push_back("the run printed no road end (what the screen shows)");
  } else if (screen) {
    const auto shown = nlohmann::json::parse(*shownJson, nullptr, false);
    if (!shown.is_object()) {
      m.push_back("the road end's screen is not JSON: " + *shownJson);
    } else {
      long long stars = 0;
      // The star counter is compared with easy and hard stars together over all levels: levels
      // holding {3, 2} and {1, 0} make 6.
      for (const auto& [id, s] : levelStars) stars += s.first + s.second;
      // A counter missing from the screen is a finding of its own, and the test keeps the lookup
      // from reading a key that is not there.
      for (const auto& [key, value] : {std::pair{"coins", coins}, {"crystals", crystals}, {"stars", stars}}) {
        if (!shown.contains(key))
          m.push_back(std::string("the screen never drew the ") + key + " counter");
        else
          differ(std::string("drawn ") + key + " against the backend's", shown[key].get<long long>(), value);
      }
      // The game draws energy as a sign, not as a number.
      if (shown.value("energy", "") != "∞")
        m.push_back("the energy counter drew '" + shown.value("energy", "") + "'");
      // Owned items per area, in the episode whose items the road bought.
      std::map<int, int> episodeItems;
      // The episode number follows the leading 'E', so "E2Z1I3" counts for episode 2.
      for (const auto& id : inventory)
        if (IsTickleItem(id)) ++episodeItems[std::atoi(id.c_str() + 1)];
      // Takes the episode with the most owned items as the one on screen. The map runs in rising
      // order and only a larger count replaces the choice, so a tie keeps the lower number. With
      // no tickle items it stays 0.
      int episode = 0;
      for (const auto& [e, n] : episodeItems)
        if (!episode || n > episodeItems[episode]) episode = e;
      // Stars per level as the collection's rows drew them, by area and row (the area's items in
      // buying order).
      const auto rows = shown.value("levelStars", nlohmann::json::object());
      const auto* episodeRules = rules.Episode(episode);
      for (const auto& [area, items] : rows.items()) {
        const auto* names = services::backend::kAreaNames;
        // An area name that is not in the list gives kAreaCount as its index, which the range test
        // below turns into a finding before the index is used.
        const auto a = std::find(names, names + services::backend::kAreaCount, area) - names;
        for (const auto& [row, drawn] : items.items()) {
          // Drawn rows count from 1 and the rules' lists from 0. A row that is not a number reads
          // as 0, becomes -1 and is refused.
          const int position = std::atoi(row.c_str()) - 1;
          if (!episodeRules || a >= services::backend::kAreaCount || position < 0 ||
              position >= static_cast<int>(episodeRules->areas[static_cast<std::size_t>(a)].size())) {
            m.push_back("the collection drew row " + row + " of " + area + ", which the rules do not have");
            continue;
          }
          // The row gives a place in the buying order, not an item number: if the second area's
          // list is {1, 4}, its row "2" stands for item 4. ItemId counts areas from 1, hence the +
          // 1.
          const std::string id = services::backend::ItemId(
              episode, static_cast<int>(a) + 1,
              episodeRules->areas[static_cast<std::size_t>(a)][static_cast<std::size_t>(position)]);
          const auto it = levelStars.find(id);
          // A level without a row in the backend counts as no stars, so a drawn star on it is
          // reported.
          const auto backend = it == levelStars.end() ? std::pair{0, 0} : it->second;
          differ("easy stars the collection drew for " + id + " against the backend's", drawn[0].get<int>(),
                 backend.first);
          differ("hard stars the collection drew for " + id + " against the backend's", drawn[1].get<int>(),
                 backend.second);
        }
      }
      const auto circles = shown.value("ownedItems", nlohmann::json::object());
      for (const auto& [area, drawn] : circles.items()) {
        int owned = 0;
        // The clamp keeps the index into the names between 0 and 3 for an id whose area number
        // falls outside 1 to 4.
        for (const auto& id : inventory)
          if (IsTickleItem(id) && std::atoi(id.c_str() + 1) == episode &&
              services::backend::kAreaNames[std::clamp(AreaOf(id), 1, 4) - 1] == area)
            ++owned;
        // The first item of every area of an open episode is owned without being bought.
        const auto* rulesOf = rules.Episode(episode);
        // The first item adds one only when the inventory lacks it, so it is not counted twice:
        // two bought items without the first make 3, and with the first among them 2. Without
        // rules for the episode nothing is added.
        for (int a = 1; rulesOf && a <= services::backend::kAreaCount; ++a) {
          const auto& items = rulesOf->areas[static_cast<std::size_t>(a - 1)];
          if (services::backend::kAreaNames[a - 1] != area || items.empty()) continue;
          const std::string first = services::backend::ItemId(episode, a, items.front());
          if (std::find(inventory.begin(), inventory.end(), first) == inventory.end()) ++owned;
        }
        differ("items the " + area + " circle drew as owned against the backend's", drawn.get<int>(), owned);
      }
    }
  }

  // The backend's energy stays within its bounds.
  if (energy < 0 || energy > std::max<long long>(energyMaximum, rules.energyMaximumLimit))
    m.push_back("the backend's energy is " + std::to_string(energy) + " of " + std::to_string(energyMaximum));

  // The balances: the start, what the backend granted and the bundles bought, less what the
  // analytics file says was spent. A charge applied twice, or a purchase charged and not told,
  // shows here.
  const long long coinsExpected = rules.newAccount.sc + grantedCoins + boughtCoins - spentCoins;
  // Crystals have no bought term, as bundles turn crystals into coins: a start of 100 with 20
  // granted and 50 spent must leave 70.
  const long long crystalsExpected = rules.newAccount.hc + grantedCrystals - spentCrystals;
  if (!killedRuns) {
    differ("the backend's coins against the start, the grants and the analytics file's spends", coins,
           coinsExpected);
    differ("the backend's crystals against the start, the grants and the analytics file's spends", crystals,
           crystalsExpected);
    // A road must match game for game. For the other unkilled play the backend may have started
    // more games than the file tells, but not fewer.
    if (played == Played::Road)
      differ("games the backend started against the analytics file's level starts", gamesStarted, levelStarts);
    else if (levelStarts > gamesStarted)
      m.push_back("the analytics file starts " + std::to_string(levelStarts) + " levels, the backend started " +
                  std::to_string(gamesStarted) + " games");
  } else {
    // A spend missing from the file leaves crystalsExpected too high, so only holding more than
    // that is a finding. Coins get no such limit, because a missing bundle purchase would make
    // their expected balance too low.
    if (crystals > crystalsExpected)
      m.push_back("the backend holds more crystals (" + std::to_string(crystals) +
                  ") than the road can have (" + std::to_string(crystalsExpected) + ")");
  }

  // Every level the file says was completed has its stars, and every starred level was completed.
  for (const auto& level : levelsCompleted) {
    // Splits the level name: "E1Z2I3_Tickle_H" gives the id "E1Z2I3" and hard mode. A name that
    // does not end in "_H" is checked against the easy stars.
    const std::string id = level.substr(0, level.find('_'));
    const bool hard = level.ends_with("_H");
    const auto it = levelStars.find(id);
    if (it == levelStars.end() || (hard ? it->second.second : it->second.first) == 0)
      m.push_back("the analytics file completed " + level + ", which has no stars in the backend");
  }
  // The reverse check is left out after kills, when stars can be in the backend while the
  // completion never reached the file.
  if (!killedRuns)
    for (const auto& [id, s] : levelStars)
      for (const auto& [mode, stars] : {std::pair{"_Tickle_E", s.first}, {"_Tickle_H", s.second}})
        // A skipped level has its stars bought, not won: no completion is told.
        if (stars > 0 &&
            std::find(levelsCompleted.begin(), levelsCompleted.end(), id + mode) == levelsCompleted.end() &&
            std::find(levelsSkipped.begin(), levelsSkipped.end(), id + mode) == levelsSkipped.end())
          m.push_back("the backend gives " + id + mode + " stars, and the analytics file never completed it");
  return m;
}

// Returns one line per problem, and an empty list when none was found. An unreadable catalog ends
// the check at once, since the cached files could not be judged without it.
std::vector<std::string> KeptFileProblems(const std::filesystem::path& data,
                                          const std::filesystem::path& catalog) {
  std::vector<std::string> problems;
  const auto index = nlohmann::json::parse(ReadWhole(catalog), nullptr, false);
  if (!index.is_object() || !index.contains("bundles"))
    return {"the catalog " + catalog.string() + " is unreadable"};
  // Maps each bundle's file name to the size and SHA-256 the catalog gives for it.
  std::map<std::string, std::pair<std::uintmax_t, std::string>> bundles;
  for (const auto& b : index["bundles"])
    bundles[b.value("dummyName", "") + ".bundle"] = {b.value("size", std::uintmax_t{0}),
                                                     b.value("sha256", "")};
  std::error_code ec;
  // With the error code given, a missing folder makes an empty walk instead of an exception: a
  // data folder without a cache is not a problem.
  for (const auto& entry : std::filesystem::directory_iterator(data / "EncryptedData", ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".bundle")) continue;
    const auto known = bundles.find(name);
    if (known == bundles.end()) {
      problems.push_back("the cache holds " + name + ", which the catalog does not name");
      continue;
    }
    const std::string bytes = ReadWhole(entry.path());
    // The size is compared first, so a file cut short is reported without being hashed. The hash
    // then finds changed content of the right length.
    if (bytes.size() != known->second.first || engine::crypto::Sha256Hex(bytes) != known->second.second)
      problems.push_back("the cached " + name + " is not the catalog's (" + std::to_string(bytes.size()) +
                         " of " + std::to_string(known->second.first) + " bytes)");
  }
  // Walks the whole data folder, not just the cache, and reports each file whose extension is
  // ".corrupt".
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data, ec))
    if (entry.path().extension() == ".corrupt")
      problems.push_back("set aside as damaged: " + entry.path().string());

  const auto prefs = data / "PlayerPrefs.sqlite";
  std::string error;
  // Unlike the cache, the preferences must exist: a missing file leaves `db` null and is reported
  // just as one that cannot be opened.
  const auto db = std::filesystem::exists(prefs) ? Database::OpenReader(prefs, &error) : nullptr;
  if (!db) {
    problems.push_back("the preferences cannot be opened");
  } else {
    // SQLite answers integrity_check with the single row "ok" for a sound database and with rows
    // describing the damage otherwise. Joining the rows lets one comparison decide and keeps the
    // details for the message.
    std::string check;
    if (!Query(
            *db, "PRAGMA integrity_check", [&](Statement& s) { check += s.Text(0); }, error))
      problems.push_back("the preferences cannot be read: " + error);
    else if (check != "ok")
      problems.push_back("the preferences are damaged: " + check);
  }
  return problems;
}

}  // namespace tickle
