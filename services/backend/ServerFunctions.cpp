/*
 * Carries out the calls of the game client against one player's store, from starting and ending
 * games to purchases, rewards and analytics. ServerFunctions maps a call name to its handler; the
 * handler reads its input through Args, checks it against the rules and the player's state,
 * changes the store and answers JSON that starts from ResultHeader. A request that breaks a rule
 * mostly leaves by a thrown Refusal, while a lack of currency is an ordinary result. Charges come
 * after the checks, so a refused request costs nothing. A game record moves from "open" to an end
 * state, and later calls decide by that state what is still allowed.
 */
#include "services/backend/ServerFunctions.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "services/backend/ResultCodes.h"

namespace services::backend {

// Base of the handlers' answers; they add their own members to the object it returns.
Json ResultHeader(int code, const std::string& key, const std::string& detail) {
  // Room for the members that most results add.
  Json j = ObjectWithRoom(8);
  j["errorCode"] = code;
  j["errorMessageKey"] = key;
  j["detailedErrorMessage"] = detail;
  return j;
}

namespace {

// These codes name the balance in the store and are also compared with what the client and the
// rules file send. One side of such a comparison must be a std::string, or only addresses would be
// compared.
constexpr const char* kSoft = "SC";
constexpr const char* kHard = "HC";

// Marked noreturn because callers rely on it: code after a Refuse may use the value that was just
// checked.
[[noreturn]] void Refuse(int code, const std::string& key, const std::string& detail) {
  throw Refusal{code, key, detail};
}

// Reads the argument object; a missing key refuses with 201, a value of the wrong type or out of
// range with 202.
class Args {
 public:
  explicit Args(const Json* args) : args_(args) {}

  // JSON null counts as missing and answers 201, as does an absent argument object.
  const Json& Get(const char* key) const {
    if (!args_ || !args_->is_object())
      Refuse(code::kPropertyNotFound, key::kPropertyNotFound,
             std::string("missing argument object with ") + key);
    auto it = args_->find(key);
    if (it == args_->end() || it->is_null())
      Refuse(code::kPropertyNotFound, key::kPropertyNotFound, std::string("missing argument ") + key);
    return *it;
  }
  bool Has(const char* key) const { return args_ && args_->is_object() && args_->contains(key); }

  // Whole floats are accepted, since a JSON writer may send 3 as 3.0. 3.5 and the text "3" are
  // refused.
  int Int(const char* key, int min, int max) const {
    const Json& v = Get(key);
    double d = 0;
    if (v.is_number_integer()) {
      // Read as 64 bits and compared before narrowing, so a large number is refused instead of
      // being cut to one that fits.
      auto i = v.get<std::int64_t>();
      if (i < min || i > max) OutOfRange(key);
      return static_cast<int>(i);
    }
    if (v.is_number_float()) {
      d = v.get<double>();
      // NaN fails the floor comparison and infinity fails the range, so the cast below only sees
      // values that fit an int.
      if (std::floor(d) != d || d < min || d > max) OutOfRange(key);
      return static_cast<int>(d);
    }
    OutOfRange(key);
  }
  bool Bool(const char* key) const {
    const Json& v = Get(key);
    if (!v.is_boolean()) OutOfRange(key);
    return v.get<bool>();
  }
  // The limit counts bytes and is inclusive. Empty text passes; a caller that minds must test for
  // it.
  std::string Text(const char* key, std::size_t maxLength) const {
    const Json& v = Get(key);
    if (!v.is_string()) OutOfRange(key);
    std::string s = v.get<std::string>();
    if (s.size() > maxLength) OutOfRange(key);
    return s;
  }
  // Present keys must still be well formed; an absent one is fine.
  void OptionalText(const char* key, std::size_t maxLength) const {
    // Without an argument object the key counts as absent.
    if (!args_ || !args_->is_object()) return;
    auto it = args_->find(key);
    if (it == args_->end() || it->is_null()) return;
    if (!it->is_string() || it->get<std::string>().size() > maxLength) OutOfRange(key);
  }
  // A client-made game id: 36 characters, hex digits in groups of 8-4-4-4-12; lower-cased.
  std::string Guid(const char* key) const {
    std::string s = Text(key, 64);
    if (s.size() != 36) OutOfRange(key);
    for (std::size_t i = 0; i < s.size(); ++i) {
      // The dashes stand after 8, 4, 4 and 4 digits, at indexes 8, 13, 18 and 23. With the last 12
      // digits this makes 36 characters.
      bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) OutOfRange(key);
      // Lower-casing makes both spellings of an id find the same game record.
      s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    }
    return s;
  }
  // Functions that take an object accept no other JSON value.
  void RequireObjectOrNone() const {
    // No argument at all passes here. A function that needs a key then fails in Get with 201,
    // while a list or a number is refused here with 202.
    if (args_ && !args_->is_object())
      Refuse(code::kArgsOutOfRange, key::kArgsOutOfRange, "the argument is not an object");
  }

 private:
  [[noreturn]] static void OutOfRange(const char* key) {
    Refuse(code::kArgsOutOfRange, key::kArgsOutOfRange,
           std::string("argument ") + key + " is malformed or out of range");
  }
  // Borrowed from the caller; null when the call came without an argument.
  const Json* args_;
};

// The time until the next recharge is in seconds. The object has a result header of its own, also
// where ClaimRewardJson nests it.
Json EnergyJson(const EnergyState& e) {
  Json j = ResultHeader();
  j["currentEnergyCount"] = e.current;
  j["maximumEnergyCount"] = e.maximum;
  j["timeUntilNextRecharge"] = static_cast<std::int64_t>(e.secondsToNext);
  return j;
}

// The head is a parameter so that a failed claim can still report the current balances beside its
// error code. Call it after the grants, as it reads the store when called.
Json ClaimRewardJson(PlayerStore& p, Json head = ResultHeader()) {
  head["softCurrencyCount"] = p.Balance(kSoft);
  head["hardCurrencyCount"] = p.Balance(kHard);
  head["energyCurrencyCount"] = EnergyJson(p.Energy());
  return head;
}

std::string TimeSpan(int seconds) {
  char buf[32];
  // Hours are not wrapped into days: 90061 seconds give "25:01:01".
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  return buf;
}

// --- Game control ---

Json StartLevel(FunctionContext& c) {
  Args a(c.args);
  a.RequireObjectOrNone();
  // These bounds only reject nonsense; FindItem below decides whether the level exists in the
  // rules.
  int episode = a.Int("episodeNumber", 1, 99);
  int area = a.Int("areaNumber", 1, kAreaCount);
  int item = a.Int("itemNumber", 0, kTickleItemCount - 1);
  // An empty letter starts an explore game; "E" and "H" start an easy or a hard tickle game.
  std::string letter = a.Text("gameLetter", 1);
  if (letter != "" && letter != "E" && letter != "H")
    Refuse(code::kArgsOutOfRange, key::kArgsOutOfRange, "gameLetter must be \"\", \"E\" or \"H\"");
  std::string guid = a.Guid("gameGuid");

  auto& p = c.store;
  std::string id = ItemId(episode, area, item);
  auto ref = FindItem(p.GetRules(), id);
  if (!ref) Refuse(code::kArgsOutOfRange, key::kItemNotFound, "no level " + id);
  if (!p.EpisodeOpen(episode)) Refuse(code::kArgsOutOfRange, key::kEpisodeLocked, "episode not open");
  if (!p.OwnsTickleItem(*ref)) Refuse(code::kArgsOutOfRange, key::kItemNotOwned, id + " is not owned");
  // One easy star on this same level is enough to open its hard mode.
  if (letter == "H" && p.Level(id).easyStars < 1)
    Refuse(code::kArgsOutOfRange, key::kHardModeLocked, "hard mode needs an easy star");
  // FindGame looks only among this player's games, while GameOwner answers for any holder of the
  // id, so an id in use elsewhere is refused too.
  if (!p.GameOwner(guid).empty()) Refuse(code::kArgsOutOfRange, key::kGameAlreadyStarted, "game id in use");

  // Energy is taken after the checks above, so a refused start costs none. Too little energy is a
  // normal answer with wasGameStarted false, and the earlier open game stays open.
  if (!p.SpendEnergy(p.GetRules().startLevelCost)) {
    Json r = ResultHeader(code::kNotEnoughCurrencyToSpend, key::kNotEnoughCurrency, "not enough energy");
    r["wasGameStarted"] = false;
    return r;
  }
  // Must come before InsertGame, or the new game would be abandoned along with the older ones.
  p.AbandonOpenGames();
  GameRecord g;
  g.guid = guid;
  g.kind = letter.empty() ? "explore" : "tickle";
  g.episode = episode;
  g.area = area;
  g.item = item;
  g.letter = letter;
  g.state = "open";
  p.InsertGame(g);
  Json r = ResultHeader();
  r["wasGameStarted"] = true;
  return r;
}

// The caller's open game of one of the kinds, or a refusal.
GameRecord OpenGame(PlayerStore& p, const std::string& guid, std::initializer_list<const char*> kinds) {
  // The checks run from existence to kind to state, so the key in the answer names the first thing
  // that is wrong. The record returned is a copy; a caller that changes it must store it with
  // UpdateGame.
  auto g = p.FindGame(guid);
  if (!g) Refuse(code::kArgsOutOfRange, key::kGameNotFound, "no game " + guid + " of this player");
  bool kindOk = false;
  for (const char* k : kinds) kindOk = kindOk || g->kind == k;
  if (!kindOk)
    Refuse(code::kArgsOutOfRange, key::kWrongGameType, "game " + guid + " is a " + g->kind + " game");
  if (g->state != "open")
    Refuse(code::kArgsOutOfRange, key::kGameNotActive, "game " + guid + " is " + g->state);
  return *g;
}

Json TickleGameEnd(FunctionContext& c) {
  Args a(c.args);
  a.RequireObjectOrNone();
  // The upper bound keeps `doubles * 2` below from overflowing.
  int right = a.Int("rightActionsCount", 0, 1000000);
  int doubles = a.Int("doubleRightActionsCount", 0, 1000000);
  std::string guid = a.Guid("gameGuid");
  a.OptionalText("testerId", 128);  // tester rights are not taken from the client

  auto& p = c.store;
  const Rules& rules = p.GetRules();
  GameRecord g = OpenGame(p, guid, {"tickle"});
  std::string id = ItemId(g.episode, g.area, g.item);
  bool hard = g.letter == "H";
  int gestures = hard ? rules.Level(id).hardGestures : rules.Level(id).easyGestures;
  // A double right action adds two to the right actions and needs the second (hard) conveyor.
  if (right > gestures || doubles * 2 > right || (!hard && doubles > 0)) {
    // The game is closed before answering, so the same id cannot be sent again with a lower count.
    // With 40 hard gestures, 10 right actions with 6 doubles are refused because 12 is more than
    // 10.
    g.state = "refused";
    p.UpdateGame(g);
    return ResultHeader(code::kTooMuchRightActions, key::kTooMuchRightActions,
                        "more right actions than the level allows");
  }
  // The share cannot exceed 1 after the check above, and `gestures` is at least 1 by the rules'
  // own check.
  double share = static_cast<double>(right) / gestures;
  int stars = 0;
  // One star for each threshold reached. With 0.40, 0.70 and 0.95, 14 of 20 actions give 0.70 and
  // two stars. The small addition keeps rounding from losing a star exactly on a threshold.
  for (double t : rules.starThresholds)
    if (share + 1e-9 >= t) ++stars;

  LevelState level = p.Level(id);
  // A reference into `level`, so raising it below changes what SaveLevel stores. Easy and hard
  // stars are kept apart, and each mode has its own first win.
  int& modeStars = hard ? level.hardStars : level.easyStars;
  // Must be read before modeStars is raised, or no win would count as the first.
  bool firstWin = stars > 0 && modeStars == 0;
  // With 5 coins a star for the first win and 1 afterwards, three stars pay 15 coins once and 3
  // coins on a repeat.
  int coins = stars * (firstWin ? rules.coinsPerStarFirstWin : rules.coinsPerStarAfter);
  int points = right * rules.pointsPerRightAction;
  // A worse replay does not lower the stars already earned.
  modeStars = std::max(modeStars, stars);
  // The explore game cannot be reached from the girl scene: a level played counts as explored.
  level.explored = true;
  p.SaveLevel(id, g.episode, level);
  if (coins > 0) p.Add(kSoft, coins);
  if (points > 0) p.AddStatistic("Points", points);
  g.state = stars > 0 ? "won" : "lost";
  // Kept on the record because the coin boost of GrantAdReward multiplies the coins of the last
  // game.
  g.coins = coins;
  p.UpdateGame(g);

  Json r = ResultHeader();
  r["starsCount"] = stars;
  r["pointsCount"] = points;
  r["coinsCount"] = coins;
  r["energyCount"] = p.Energy().current;
  r["isGameExplored"] = level.explored;
  r["skipPrice"] = rules.skipPrice;
  // Completion and the stars come from one rule: the client's window follows the stars and its
  // analytics event the completion flag, so a starless completion would make them disagree.
  r["isLevelCompleted"] = stars > 0;
  r["isFirstWin"] = firstWin;
  return r;
}

Json ExploreGameEnd(FunctionContext& c) {
  Args a(c.args);
  a.RequireObjectOrNone();
  bool explored = a.Bool("isExplored");
  std::string guid = a.Guid("gameGuid");
  a.OptionalText("testerId", 128);

  auto& p = c.store;
  // A lost explore game may go on after a second chance and be ended again under its id.
  auto lost = p.FindGame(guid);
  // A lost explore game skips the "open" check. Other games, a lost free play among them, go
  // through OpenGame and are refused once ended.
  GameRecord g = lost && lost->kind == "explore" && lost->state == "lost" ? *lost
                                                                         : OpenGame(p, guid, {"explore", "freeplay"});
  Json r = ResultHeader();
  if (g.kind == "explore") {
    std::string id = ItemId(g.episode, g.area, g.item);
    LevelState level = p.Level(id);
    // The flag is only ever set here. Losing a replay leaves an explored level explored.
    if (explored && !level.explored) {
      level.explored = true;
      p.SaveLevel(id, g.episode, level);
    }
    // Answers the saved state of the level, not the outcome of this game: a level explored earlier
    // stays true after a lost replay.
    r["wasGameExplored"] = level.explored;
    r["skipPrice"] = p.GetRules().skipPrice;
    r["easyStarsCount"] = level.easyStars;
  } else {
    // Free play covers a whole area and has no level record, so the client's own result is echoed
    // and the stars are 0.
    r["wasGameExplored"] = explored;
    r["skipPrice"] = p.GetRules().skipPrice;
    r["easyStarsCount"] = 0;
  }
  // "lost" keeps an explore game open to a second ending and to SkipLevel; "won" rules out both.
  g.state = explored ? "won" : "lost";
  p.UpdateGame(g);
  return r;
}

Json SkipLevel(FunctionContext& c) {
  Args(c.args).RequireObjectOrNone();
  auto& p = c.store;
  const Rules& rules = p.GetRules();
  // The call names no game; it applies to the player's latest one.
  auto g = p.LatestGame();
  // Free play has no level to complete and is left out. A game that was won, refused or skipped
  // already has the wrong state.
  if (!g || (g->kind != "tickle" && g->kind != "explore") || (g->state != "open" && g->state != "lost"))
    Refuse(code::kArgsOutOfRange, key::kNoLevelToSkip, "the last game cannot be skipped");
  if (!p.Spend(kHard, rules.skipPrice)) {
    Json r = ResultHeader(code::kNotEnoughCurrencyToSpend, key::kNotEnoughCurrency, "not enough crystals");
    r["isSuccess"] = false;
    return r;
  }
  std::string id = ItemId(g->episode, g->area, g->item);
  LevelState level = p.Level(id);
  if (g->kind == "tickle") {
    int& modeStars = g->letter == "H" ? level.hardStars : level.easyStars;
    // Raises the stars to the skip value but keeps a better earlier result. A skip pays neither
    // coins nor points.
    modeStars = std::max(modeStars, rules.skipStars);
  } else {
    level.explored = true;
  }
  p.SaveLevel(id, g->episode, level);
  // Besides recording the outcome, this stops a second skip from charging for the same game.
  g->state = "skipped";
  p.UpdateGame(*g);
  Json r = ResultHeader();
  r["isSuccess"] = true;
  return r;
}

Json SpendEnergyFreeplay(FunctionContext& c) {
  Args a(c.args);
  a.RequireObjectOrNone();
  // The game may call this repeatedly under one game id; each successful call takes the energy
  // cost again, and only the first one creates a record.
  int episode = a.Int("episodeNumber", 1, 99);
  int area = a.Int("areaNumber", 1, kAreaCount);
  std::string guid = a.Guid("gameGuid");

  auto& p = c.store;
  const EpisodeRules* ep = p.GetRules().Episode(episode);
  if (!ep) Refuse(code::kArgsOutOfRange, key::kArgsOutOfRange, "no episode " + std::to_string(episode));
  if (!p.EpisodeOpen(episode)) Refuse(code::kArgsOutOfRange, key::kEpisodeLocked, "episode not open");
  // Every item in the area's list must be owned; one missing item refuses the call.
  for (int item : ep->areas[static_cast<std::size_t>(area - 1)]) {
    auto ref = FindItem(p.GetRules(), ItemId(episode, area, item));
    if (!ref || !p.OwnsTickleItem(*ref))
      Refuse(code::kArgsOutOfRange, key::kNotAllItemsUnlocked, "free play needs every item of the area");
  }
  bool fresh = false;
  if (auto g = p.FindGame(guid)) {
    // A known id must belong to a free play of the same episode and area, so energy is not charged
    // against some other game.
    if (g->kind != "freeplay" || g->episode != episode || g->area != area)
      Refuse(code::kArgsOutOfRange, key::kWrongGameType, "game " + guid + " is another game");
    if (g->state != "open")
      Refuse(code::kArgsOutOfRange, key::kGameNotActive, "game " + guid + " is " + g->state);
  } else {
    // FindGame found nothing for this player, so an owner here means that the id is taken by
    // somebody else.
    if (!p.GameOwner(guid).empty()) Refuse(code::kArgsOutOfRange, key::kGameAlreadyStarted, "game id in use");
    fresh = true;
  }
  Json r = ResultHeader();
  // Running out of energy is an expected end of free play: the answer keeps the OK code and says
  // canContinue false. No record is created or changed.
  if (!p.SpendEnergy(p.GetRules().freeplayCost)) {
    r["energyLeft"] = p.Energy().current;
    r["canContinue"] = false;
    return r;
  }
  if (fresh) {
    p.AbandonOpenGames();
    GameRecord g;
    g.guid = guid;
    g.kind = "freeplay";
    g.episode = episode;
    g.area = area;
    // No single item belongs to this game. -1 cannot be mistaken for an item, whose numbers start
    // at 0.
    g.item = -1;
    g.state = "open";
    p.InsertGame(g);
  }
  r["energyLeft"] = p.Energy().current;
  r["canContinue"] = true;
  return r;
}

// --- Energy ---

Json GetEnergyInfo(FunctionContext& c) { return EnergyJson(c.store.Energy()); }

Json RefillEnergy(FunctionContext& c) {
  Args(c.args).RequireObjectOrNone();
  auto& p = c.store;
  // A snapshot from before any change; the failure answers report it, while the success answer
  // reads the store again.
  EnergyState e = p.Energy();
  auto answer = [&](Json r, const EnergyState& s) {
    r["currentEnergyCount"] = s.current;
    r["maxEnergyCount"] = s.maximum;
    return r;
  };
  // Tests for "at least" because rewards are added without regard to the maximum. It stands before
  // the charge, so a full player pays nothing.
  if (e.current >= e.maximum)
    return answer(ResultHeader(code::kEnergyTooMuchToRefill, key::kEnergyTooMuchToRefill, "energy is full"),
                  e);
  if (!p.Spend(kHard, p.GetRules().refillPrice))
    return answer(
        ResultHeader(code::kNotEnoughCurrencyToSpend, key::kNotEnoughCurrency, "not enough crystals"), e);
  p.SaveEnergy(e.maximum, e.maximum);
  return answer(ResultHeader(), p.Energy());
}

Json ExtendEnergyLevel(FunctionContext& c) {
  Args(c.args).RequireObjectOrNone();
  auto& p = c.store;
  const Rules& rules = p.GetRules();
  EnergyState e = p.Energy();
  auto answer = [&](Json r, const EnergyState& s) {
    r["currentEnergyCount"] = s.current;
    r["maxEnergyCount"] = s.maximum;
    return r;
  };
  // The whole step must fit. With a step of 5 and a limit of 40, a maximum of 35 can grow to 40
  // but 36 is refused.
  if (e.maximum + rules.extendStep > rules.energyMaximumLimit)
    return answer(
        ResultHeader(code::kWrongEnergyLevel, key::kEnergyAtMaximumLevel, "energy level at its maximum"), e);
  if (!p.Spend(kHard, rules.extendPrice))
    return answer(
        ResultHeader(code::kNotEnoughCurrencyToSpend, key::kNotEnoughCurrency, "not enough crystals"), e);
  int maximum = e.maximum + rules.extendStep;
  // The extension also fills the energy up to the new maximum, and keeps the current amount when
  // that is higher still.
  p.SaveEnergy(std::max(maximum, e.current), maximum);
  return answer(ResultHeader(), p.Energy());
}

Json SpendEnergy(FunctionContext& c) {
  Args a(c.args);
  a.RequireObjectOrNone();
  // The minimum of 1 keeps zero and negative amounts away from the store.
  int amount = a.Int("currencyCount", 1, 1000);
  if (!c.store.SpendEnergy(amount))
    return ResultHeader(code::kNotEnoughCurrencyToSpend, key::kNotEnoughCurrency, "not enough energy");
  return ResultHeader();
}

Json InitializeUserData(FunctionContext& c) {
  // Accounts are set up when they are created; a repeat changes nothing.
  Json r = ResultHeader();
  r["isSuccess"] = true;
  return r;
}

// --- Ads ---

// Grants the reward of a watched ad of `placement`, at most the rules' number a day; answers the
// coins it added.
int GrantAdReward(PlayerStore& p, const std::string& placement) {
  const auto& ads = p.GetRules().adRewards;
  auto it = ads.find(placement);
  if (it == ads.end()) Refuse(code::kItemNotFound, key::kAdRewardNotFound, "no ad reward " + placement);
  const AdRewardRules& rule = it->second;
  // Tested before anything is granted. A limit of 3 lets the third reward of the day through and
  // refuses the fourth.
  if (p.AdRewardsToday(placement) >= rule.perDay)
    Refuse(code::kArgsOutOfRange, key::kAdRewardLimitReached, "no more " + placement + " rewards today");
  int coins = 0;
  if (rule.coinsMultiplier > 0) {
    auto g = p.LatestGame();
    // The boost needs the latest game to be a won tickle game that paid coins, and works once for
    // each game.
    if (!g || g->kind != "tickle" || g->state != "won" || g->coins <= 0 || g->boostClaimed)
      Refuse(code::kArgsOutOfRange, key::kNoCoinsToBoost, "the last game has no coins to boost");
    // The game has paid its coins already, so only the rest up to the multiple is added. 15 coins
    // at 2.0 give 15 more, at 1.5 they give 7. A multiplier below 1 gives a negative bonus, which
    // adds nothing.
    int bonus = static_cast<int>(std::floor(g->coins * (rule.coinsMultiplier - 1.0)));
    if (bonus > 0) p.Add(kSoft, bonus);
    coins += std::max(bonus, 0);
    g->boostClaimed = true;
    p.UpdateGame(*g);
  }
  // The fixed amounts come on top of a boost; one placement may have both.
  if (rule.amounts.sc > 0) p.Add(kSoft, rule.amounts.sc);
  coins += std::max(rule.amounts.sc, 0);
  if (rule.amounts.hc > 0) p.Add(kHard, rule.amounts.hc);
  if (rule.amounts.eg > 0) {
    EnergyState e = p.Energy();
    // Passes the sum on without capping it at the maximum, so a reward is not cut short for a
    // player who is nearly full.
    p.SaveEnergy(e.current + rule.amounts.eg, e.maximum);
  }
  // Counted last, so a request refused above does not use up one of the day's rewards.
  p.CountAdReward(placement);
  return coins;
}

Json AddEnergyAsVideoReward(FunctionContext& c) {
  Args(c.args).RequireObjectOrNone();
  // The number of coins added is not needed here, since the answer carries the new balances.
  GrantAdReward(c.store, "rewardEnergy1");
  return ClaimRewardJson(c.store);
}

Json GetAdReward(FunctionContext& c) {
  Args a(c.args);
  a.RequireObjectOrNone();
  std::string placement = a.Text("adRewardItemName", 64);
  auto& p = c.store;
  // Must run before the balances below are read, so that they include the reward.
  const int granted = GrantAdReward(p, placement);
  Json r = ResultHeader();
  // What this reward added, beside the new balance: the coin boost's window shows it.
  r["grantedSoftCurrencyCount"] = granted;
  r["softCurrencyCount"] = p.Balance(kSoft);
  r["hardCurrencyCount"] = p.Balance(kHard);
  EnergyState e = p.Energy();
  // This energy object has its own member names and gives the time as hh:mm:ss text, unlike the
  // seconds of EnergyJson.
  Json energy = Json::object();
  energy["MaxEnergyCount"] = e.maximum;
  energy["CurrentEnergyCount"] = e.current;
  energy["RechargeTimeLeft"] = TimeSpan(e.secondsToNext);
  r["energyInfo"] = std::move(energy);
  return r;
}

// --- Stars, episodes, catalogue ---

Json GetStarsInfo(FunctionContext& c) {
  auto& p = c.store;
  Json r = ResultHeader();
  Json stars = Json::array();
  int sum = 0;
  // One entry for each episode in number order, so index 0 belongs to episode 1. Locked episodes
  // are included.
  for (auto& ep : p.GetRules().episodes) {
    int s = p.EpisodeStars(ep.number);
    stars.push_back(s);
    sum += s;
  }
  r["episodesStars"] = std::move(stars);
  r["starsSum"] = sum;
  return r;
}

// Adds up the items of the four areas, free first items included; the main menu uses it as the
// maximum of the progress value.
int ItemCount(const EpisodeRules& ep) {
  int n = 0;
  for (auto& a : ep.areas) n += static_cast<int>(a.size());
  return n;
}

Json GetMainMenuEpisodesInfo(FunctionContext& c) {
  auto& p = c.store;
  Json models = Json::array();
  // Locked episodes are listed as well, with isEpisodeOpened false, along with what it takes to
  // open them.
  for (auto& ep : p.GetRules().episodes) {
    bool open = p.EpisodeOpen(ep.number);
    Json m = Json::object();
    m["episodeNumber"] = ep.number;
    m["isEpisodeOpened"] = open;
    m["currentProgressValue"] = p.EpisodeProgress(ep.number);
    m["maximumProgressValue"] = ItemCount(ep);
    m["starsToOpenEpisode"] = ep.starsToOpen;
    Json col = Json::object();
    col["isCollectionOpened"] = p.HasItem(ep.collectionItemId);
    col["collectionPrice"] = ep.collectionPrice;
    col["collectionItemId"] = ep.collectionItemId;
    m["collectionData"] = std::move(col);
    Json media = Json::array();
    for (auto& piece : ep.media) {
      Json mi = Json::object();
      mi["isOpened"] = p.HasItem(piece.itemId);
      mi["mediaType"] = piece.mediaType;
      mi["price"] = piece.price;
      mi["itemId"] = piece.itemId;
      mi["assetName"] = piece.assetName;
      mi["previewName"] = piece.previewName;
      media.push_back(std::move(mi));
    }
    m["mediaData"] = std::move(media);
    models.push_back(std::move(m));
  }
  Json r = ResultHeader();
  r["episodesModel"] = std::move(models);
  return r;
}

Json GetGirlSceneEpisodeInfo(FunctionContext& c) {
  Args a(c.args);
  a.RequireObjectOrNone();
  auto& p = c.store;
  // The upper bound is the number of episodes, so the look-up on the next line cannot give null. A
  // higher number is refused with 202.
  int episode = a.Int("episodeNumber", 1, static_cast<int>(p.GetRules().episodes.size()));
  const EpisodeRules& ep = *p.GetRules().Episode(episode);
  bool open = p.EpisodeOpen(episode);
  Json r = ResultHeader();
  for (int area = 1; area <= kAreaCount; ++area) {
    Json items = Json::array();
    const auto& list = ep.areas[static_cast<std::size_t>(area - 1)];
    for (std::size_t pos = 0; pos < list.size(); ++pos) {
      std::string id = ItemId(episode, area, list[pos]);
      LevelState l = p.Level(id);
      Json it = Json::object();
      it["itemId"] = id;
      it["easyStarsCount"] = l.easyStars;
      it["hardStarsCount"] = l.hardStars;
      // The first item of each area comes free with an open episode, so it is available without
      // being in the inventory. In a locked episode nothing is.
      it["isItemAvailable"] = open && (pos == 0 || p.HasItem(id));
      it["isExplored"] = l.explored;
      items.push_back(std::move(it));
    }
    // Gives the members "area1Items" to "area4Items", numbered like the area argument of
    // StartLevel.
    r["area" + std::to_string(area) + "Items"] = std::move(items);
  }
  Json supers = Json::array();
  for (auto& s : ep.superItems) {
    Json si = Json::object();
    si["videoInBundleName"] = s.videoInBundleName;
    si["videoBundleName"] = s.videoBundleName;
    supers.push_back(std::move(si));
  }
  r["superItemData"] = std::move(supers);
  return r;
}

// A price of 0 means not sold for that currency. The first item of an area has 0 in both, because
// it is free.
Json CatalogEntry(const std::string& id, const std::string& name, int hard, int soft) {
  Json e = Json::object();
  e["itemId"] = id;
  e["itemName"] = name;
  e["itemPriceHardCurrency"] = hard;
  e["itemPriceSoftCurrency"] = soft;
  return e;
}

Json GetCatalogItems(FunctionContext& c) {
  const Rules& rules = c.store.GetRules();
  Json items = Json::array();
  for (auto& ep : rules.episodes) {
    for (int area = 1; area <= kAreaCount; ++area) {
      const auto& list = ep.areas[static_cast<std::size_t>(area - 1)];
      for (std::size_t pos = 0; pos < list.size(); ++pos)
        items.push_back(CatalogEntry(ItemId(ep.number, area, list[pos]), kTickleItemNames[list[pos]],
                                     rules.ItemPriceHard(ep.number, static_cast<int>(pos)),
                                     rules.ItemPriceSoft(ep.number, static_cast<int>(pos))));
    }
  }
  // Episodes without a price are open from the start, so they are not offered. The id built here
  // must match the text that FindOffer compares with.
  for (auto& ep : rules.episodes)
    if (ep.price > 0)
      items.push_back(CatalogEntry("Episode" + std::to_string(ep.number),
                                   "Episode" + std::to_string(ep.number), ep.price, 0));
  for (auto& ep : rules.episodes) {
    items.push_back(CatalogEntry(ep.collectionItemId, ep.collectionItemId, ep.collectionPrice, 0));
    for (auto& m : ep.media) items.push_back(CatalogEntry(m.itemId, m.assetName, 0, m.price));
  }
  // Only the in-game currency that a bundle is priced in gets a price; with another currency both
  // stay 0. Crystal bundles are not part of this list.
  for (auto& b : rules.coinsBundles)
    items.push_back(CatalogEntry(b.bundleId, b.bundleId,
                                 b.currencyCode == kHard ? static_cast<int>(b.price) : 0,
                                 b.currencyCode == kSoft ? static_cast<int>(b.price) : 0));
  Json r = ResultHeader();
  r["itemsData"] = std::move(items);
  return r;
}

// --- Purchases ---

struct Offer {
  int soft = 0;  // price in coins; 0 when not sold for coins
  int hard = 0;  // price in crystals; 0 when not sold for crystals
  // True for coin bundles, which can be bought again and again; PurchaseItem then skips the
  // ownership check.
  bool repeatable = false;
  // Above 0, the purchase adds this many coins instead of putting the item into the inventory.
  int grantsCoins = 0;
  // The episode that must be open for the purchase; 0 when there is no such condition.
  int episode = 0;
  // The message key to answer with when that episode is still locked.
  const char* lockedKey = key::kEpisodeLocked;
  // Set for tickle items only; PurchaseItem uses it for the free first item and the buying order.
  std::optional<ItemRef> tickle;
};

// No value means that the id is unknown. An Offer with both prices at 0 means that it exists but
// cannot be bought, and the two lead to different message keys.
std::optional<Offer> FindOffer(const Rules& rules, const std::string& id) {
  Offer o;
  if (auto ref = FindItem(rules, id)) {
    o.soft = rules.ItemPriceSoft(ref->episode, ref->position);
    o.hard = rules.ItemPriceHard(ref->episode, ref->position);
    o.episode = ref->episode;
    o.tickle = ref;
    return o;
  }
  for (auto& ep : rules.episodes) {
    if (ep.price > 0 && id == "Episode" + std::to_string(ep.number)) {
      // `episode` stays 0 here: demanding that the episode be open before it can be bought would
      // make it impossible to buy.
      o.hard = ep.price;
      return o;
    }
    if (id == ep.collectionItemId) {
      o.hard = ep.collectionPrice;
      o.episode = ep.number;
      o.lockedKey = key::kCollectionLocked;
      return o;
    }
    for (auto& m : ep.media) {
      if (id == m.itemId) {
        o.soft = m.price;
        o.episode = ep.number;
        o.lockedKey = key::kMediaLocked;
        return o;
      }
    }
  }
  for (auto& b : rules.coinsBundles) {
    if (id == b.bundleId) {
      if (b.currencyCode == kHard) o.hard = static_cast<int>(b.price);
      if (b.currencyCode == kSoft) o.soft = static_cast<int>(b.price);
      o.repeatable = true;
      o.grantsCoins = b.currencyCount;
      return o;
    }
  }
  // Crystal bundles are sold for real money only, which this game does not take.
  for (auto& b : rules.crystalsBundles)
    if (id == b.bundleId) return Offer{};
  return std::nullopt;
}

Json PurchaseItem(FunctionContext& c) {
  Args a(c.args);
  a.RequireObjectOrNone();
  std::string id = a.Text("itemName", 64);
  std::string currency = a.Text("currencyName", 8);
  if (currency != kSoft && currency != kHard)
    Refuse(code::kUnknownCurrency, key::kUnknownCurrency, "unknown currency " + currency);
  auto& p = c.store;
  auto offer = FindOffer(p.GetRules(), id);
  if (!offer) Refuse(code::kItemNotFound, key::kItemNotFound, "no item " + id);
  int price = currency == kSoft ? offer->soft : offer->hard;
  // The first item of an area has a price of 0, which must not be taken for "not sold" by the next
  // check.
  bool free = offer->tickle && offer->tickle->position == 0;
  if (price <= 0 && !free)
    Refuse(code::kItemNotFound, key::kPriceNotFound, id + " is not sold for " + currency);
  if (offer->episode > 0 && !p.EpisodeOpen(offer->episode))
    Refuse(code::kArgsOutOfRange, offer->lockedKey,
           "episode " + std::to_string(offer->episode) + " is not open");
  if (!offer->repeatable) {
    bool owned = offer->tickle ? p.OwnsTickleItem(*offer->tickle) : p.HasItem(id);
    // An episode can also be open because of the player's stars, without being in the inventory.
    // The number follows the seven letters of "Episode", so "Episode2" asks about episode 2.
    if (!owned && !offer->tickle && id.rfind("Episode", 0) == 0)
      owned = p.EpisodeOpen(std::stoi(id.substr(7)));
    if (owned) Refuse(code::kArgsOutOfRange, key::kItemAlreadyOwned, id + " is owned already");
  }
  // Items of an area are bought in list order: position 3 needs position 2. Position 0 has nothing
  // before it.
  if (offer->tickle && offer->tickle->position > 0) {
    const auto& list = p.GetRules()
                           .Episode(offer->tickle->episode)
                           ->areas[static_cast<std::size_t>(offer->tickle->area - 1)];
    auto prev = FindItem(p.GetRules(), ItemId(offer->tickle->episode, offer->tickle->area,
                                              list[static_cast<std::size_t>(offer->tickle->position - 1)]));
    if (!prev || !p.OwnsTickleItem(*prev))
      Refuse(code::kArgsOutOfRange, key::kPreviousItemNotOwned, "the item before " + id + " is not owned");
  }
  // The last step that can fail, so nothing has been granted when the balance is too low.
  if (!p.Spend(currency, price)) {
    Json r = ResultHeader(code::kNotEnoughCurrencyToSpend, key::kNotEnoughCurrency, "not enough " + currency);
    r["wasItemPurchased"] = false;
    return r;
  }
  if (offer->grantsCoins > 0)
    p.Add(kSoft, offer->grantsCoins);
  else
    p.Grant(id);
  Json r = ResultHeader();
  r["wasItemPurchased"] = true;
  return r;
}

// The price is passed on uncut, since a real-money price may have a fraction.
Json Bundle(const ShopBundle& b) {
  Json j = Json::object();
  j["currencyCode"] = b.currencyCode;
  j["bundleId"] = b.bundleId;
  j["bundleType"] = b.bundleType;
  j["price"] = b.price;
  j["discount"] = b.discount;
  j["currencyCount"] = b.currencyCount;
  return j;
}

Json GetShopDataModel(FunctionContext& c) {
  Args(c.args).RequireObjectOrNone();
  const Rules& rules = c.store.GetRules();
  Json r = ResultHeader();
  Json coins = Json::array(), crystals = Json::array(), best = Json::array();
  for (auto& b : rules.coinsBundles) coins.push_back(Bundle(b));
  for (auto& b : rules.crystalsBundles) crystals.push_back(Bundle(b));
  // Only ids are sent; the bundles themselves are in the two lists above.
  for (auto& id : rules.bestOffers) best.push_back(id);
  r["coinsBundlesDataModels"] = std::move(coins);
  r["crystalsBundlesDataModels"] = std::move(crystals);
  r["bestOffersBundlesIDs"] = std::move(best);
  return r;
}

// --- Daily reward ---

constexpr std::int64_t kDayMs = 86400000;

struct DailyPosition {
  // A day number, which is NowMs divided by the length of a day. cycleStart uses the same unit.
  std::int64_t today;
  std::int64_t cycleStart;
  // Today's place in the cycle, from 0, and also the index into the rules' dailyRewards.
  int index;
};

// The calendar starts on the first day it is asked for; it runs in cycles of seven UTC days.
DailyPosition Daily(PlayerStore& p) {
  std::int64_t today = p.NowMs() / kDayMs;
  auto anchor = p.DailyAnchor();
  // An anchor after today, as when the clock was set back, would give a negative offset and a
  // negative index. The calendar starts anew instead.
  if (!anchor || *anchor > today) {
    p.SetDailyAnchor(today);
    anchor = today;
  }
  int days = static_cast<int>(p.GetRules().dailyRewards.size());
  std::int64_t offset = today - *anchor;
  // The integer division drops the unfinished cycle. With the anchor at day 100, today 109 and
  // seven days, the offset is 9, the cycle starts on day 107 and the index is 2.
  return DailyPosition{today, *anchor + offset / days * days, static_cast<int>(offset % days)};
}

Json GetDailyRewardData(FunctionContext& c) {
  Args(c.args).RequireObjectOrNone();
  auto& p = c.store;
  // May write to the store, because the first request fixes the start of the calendar.
  DailyPosition d = Daily(p);
  const auto& amounts = p.GetRules().dailyRewards;
  Json days = Json::array();
  for (int i = 0; i < static_cast<int>(amounts.size()); ++i) {
    std::int64_t day = d.cycleStart + i;
    // Days after today are not looked up; they count as not claimed.
    bool claimed = i <= d.index && p.DailyClaimed(day);
    Json m = Json::object();
    m["softCurrencyCount"] = amounts[static_cast<std::size_t>(i)].sc;
    m["hardCurrencyCount"] = amounts[static_cast<std::size_t>(i)].hc;
    m["energyCurrencyCount"] = amounts[static_cast<std::size_t>(i)].eg;
    m["isTodaysReward"] = i == d.index;
    m["wasRewardRecieved"] = claimed;
    // A past day of this cycle that was not claimed. Today's reward is not lost while the day
    // lasts.
    m["wasRewardLost"] = i < d.index && !claimed;
    m["daysUntilThisReward"] = std::max(0, i - d.index);
    // Milliseconds until the day begins, which is midnight UTC; today and past days give 0.
    m["timeUntilThisReward"] = i > d.index ? day * kDayMs - p.NowMs() : static_cast<std::int64_t>(0);
    days.push_back(std::move(m));
  }
  Json r = ResultHeader();
  r["wasRewardRecievedToday"] = p.DailyClaimed(d.today);
  r["dailyRewards"] = std::move(days);
  return r;
}

Json ClaimReward(FunctionContext& c) {
  Args(c.args).RequireObjectOrNone();
  auto& p = c.store;
  DailyPosition d = Daily(p);
  // A second claim on the same day adds nothing but still answers the current balances. It is
  // tested before any grant.
  if (p.DailyClaimed(d.today))
    return ClaimRewardJson(p, ResultHeader(code::kDailyRewardRecievedToday, key::kDailyRewardRecievedToday,
                                           "today's reward is claimed already"));
  // Only today's reward can be claimed; a missed day is not made up, and the index moves on
  // regardless.
  const Amounts& a = p.GetRules().dailyRewards[static_cast<std::size_t>(d.index)];
  if (a.sc > 0) p.Add(kSoft, a.sc);
  if (a.hc > 0) p.Add(kHard, a.hc);
  if (a.eg > 0) {
    EnergyState e = p.Energy();
    p.SaveEnergy(e.current + a.eg, e.maximum);
  }
  // Stored under the absolute day number, so the same place in the next cycle can be claimed
  // again.
  p.ClaimDaily(d.today);
  return ClaimRewardJson(p);
}

// --- Access, analytics, user data ---

Json GetIsUserAllowedToMaintain(FunctionContext& c) {
  Json r = ResultHeader();
  // Decided before the handler runs and carried in the context; it is only reported here.
  r["isAllowed"] = c.allowedDuringMaintenance;
  return r;
}

Json SaveAnalyticsData(FunctionContext& c) {
  Database& db = c.db;
  Args a(c.args);
  a.RequireObjectOrNone();
  const Json& data = a.Get("data");
  if (!data.is_array() || data.size() > 100)
    Refuse(code::kArgsOutOfRange, key::kArgsOutOfRange, "data must be a list of at most 100 events");
  // The whole batch is checked before the first insert, so one malformed event refuses the call
  // without leaving part of the events stored.
  for (auto& e : data) {
    // The order of the tests matters: reading a member of a const JSON object with [] is only
    // defined when the member exists.
    if (!e.is_object() || !e.contains("AnalyticsName") || !e["AnalyticsName"].is_string() ||
        e["AnalyticsName"].get<std::string>().size() > 128)
      Refuse(code::kArgsOutOfRange, key::kArgsOutOfRange, "an event lacks its AnalyticsName");
    if (e.contains("EventData")) {
      const Json& pairs = e["EventData"];
      if (!pairs.is_array() || pairs.size() > 32)
        Refuse(code::kArgsOutOfRange, key::kArgsOutOfRange, "EventData must be a list of at most 32 pairs");
      for (auto& pr : pairs) {
        bool ok = pr.is_object();
        // Either member may be absent, but one that is present must be text of at most 256 bytes.
        // Once `ok` is false the later tests are skipped, so a pair that is no object is not read
        // further.
        for (const char* k : {"First", "Second"})
          ok = ok && (!pr.contains(k) || (pr[k].is_string() && pr[k].get<std::string>().size() <= 256));
        if (!ok) Refuse(code::kArgsOutOfRange, key::kArgsOutOfRange, "an EventData pair is malformed");
      }
    }
  }
  for (auto& e : data) {
    // Values are bound as parameters, so text from the client does not become part of the SQL.
    // EventData is stored as JSON text, with an empty list when the event has none.
    db.Prepare("INSERT INTO analytics(player_id, name, data, created_at) VALUES(?1, ?2, ?3, ?4)")
        .Bind(1, c.store.PlayerId())
        .Bind(2, e["AnalyticsName"].get<std::string>())
        .Bind(3, e.contains("EventData") ? e["EventData"].dump() : std::string("[]"))
        .Bind(4, c.store.Now())
        .Run();
  }
  Json r = ResultHeader();
  r["isSuccess"] = "true";
  return r;
}

Json UpdateUserDataFromExternalServer(FunctionContext& c) {
  Args a(c.args);
  a.RequireObjectOrNone();
  // The player is the session's; the name the client sends is not used to pick anyone.
  a.OptionalText("username", 256);
  Json r = ResultHeader();
  r["isSuccess"] = true;
  r["userHasExternalProfile"] = false;
  return r;
}

}  // namespace

const std::map<std::string, ServerFunction>& ServerFunctions() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. A handler can be called only under the name given here, which may differ from its
  // C++ name: "tickleGameEndCalculations" runs TickleGameEnd.
  static const std::map<std::string, ServerFunction> functions = {
      {"startLevel", StartLevel},
      {"tickleGameEndCalculations", TickleGameEnd},
      {"exploreGameEndCalculations", ExploreGameEnd},
      {"skipLevel", SkipLevel},
      {"spendEnergyFreeplay", SpendEnergyFreeplay},
      {"getEnergyInfo", GetEnergyInfo},
      {"refillEnergy", RefillEnergy},
      {"extendEnergyLevel", ExtendEnergyLevel},
      {"addEnergyAsVideoRewardClient", AddEnergyAsVideoReward},
      {"getStarsInfo", GetStarsInfo},
      {"getMainMenuEpisodesInfo", GetMainMenuEpisodesInfo},
      {"getGirlSceneEpisodeInfo", GetGirlSceneEpisodeInfo},
      {"getCatalogItems", GetCatalogItems},
      {"purchaseItem", PurchaseItem},
      {"getShopDataModel", GetShopDataModel},
      {"getDailyRewardData", GetDailyRewardData},
      {"claimReward", ClaimReward},
      {"getIsUserAllowedToMaintain", GetIsUserAllowedToMaintain},
      {"saveAnalyticsData", SaveAnalyticsData},
      {"updateUserDataFromExternalServer", UpdateUserDataFromExternalServer},
      {"getAdReward", GetAdReward},
      {"initializeUserData", InitializeUserData},
      {"spendEnergy", SpendEnergy},
  };
  return functions;
}

}  // namespace services::backend
