// Purchases, catalogue, shop, energy, daily reward, ad rewards and the access gates.

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "services/backend/ResultCodes.h"
#include "tests/services/backend/BackendTestSupport.h"

namespace services::backend::testing {
namespace {

using namespace std::chrono_literals;

// Calls backend functions by name through a signed-in client and compares the JSON answers with
// the balances, items and energy read back afterwards. The tests share one pattern: note the
// state, make the call, then check code, message key and what changed, so that a refusal is also
// seen to cost nothing. Buy builds the arguments of purchaseItem for the table-driven tests, whose
// rows run in order on one account and build on each other. Tests of energy, daily rewards and ad
// limits move time through the fixture's clock and sign in again after a day has passed.
Json Buy(const std::string& item, const std::string& currency) {
  return Json{{"itemName", item}, {"currencyName", currency}};
}

// Signs in under a fixed name, so a later SignIn with the same name reaches the same account and
// its progress carries over. The login result is kept because the maintenance test needs the
// player's id.
class EconomyTest : public BackendFixture {
 protected:
  void SetUp() override {
    // The base set-up has to run before the sign-in, which goes through the client inherited from
    // it.
    BackendFixture::SetUp();
    player_ = SignIn(*client_, "economy-player");
  }
  LoginResult player_;
};

// Raises both starting balances far above the prices used in its tests, so a refused call there is
// refused for its own reason and not for want of money.
class RichEconomyTest : public EconomyTest {
  void AdjustRules(Rules& r) override {
    r.newAccount.sc = 100000;
    r.newAccount.hc = 100000;
  }
};

TEST_F(EconomyTest, ANewAccountStartsWithTheRulesStartingValues) {
  auto inv = Inventory(*client_);
  EXPECT_EQ(inv.virtualCurrency["SC"], 500);
  EXPECT_EQ(inv.virtualCurrency["HC"], 60);
  EXPECT_EQ(inv.virtualCurrency["EG"], 20);
  // The maximum equals the starting energy of 20, so a new account starts full.
  EXPECT_EQ(inv.virtualCurrencyRechargeTimes["EG"].rechargeMax, 20);
  // The first item of every area of episode 1 is owned from the start.
  std::set<std::string> ids;
  for (auto& i : inv.inventory) ids.insert(i.itemId);
  // The first item of an area need not have number 0: area 3 starts with E1Z3I1. Comparing sets
  // makes the check independent of the order in which the inventory lists its items.
  EXPECT_EQ(ids, (std::set<std::string>{"E1Z1I0", "E1Z2I0", "E1Z3I1", "E1Z4I0"}));
}

// Items of an area are sold strictly in sequence, and the checks for order, ownership, episode,
// existence and currency each answer with their own message key.
TEST_F(EconomyTest, ItemsAreBoughtInTheOrderOfTheirArea) {
  struct Case {
    const char* what;
    Json args;
    int code;
    const char* key;
    // Coins the row takes from the balance, as a positive number; 0 for refused purchases.
    int coinsSpent;
  };
  // The rows depend on their order. From 500 coins the second item takes 100 and the third 200,
  // which leaves 200; the fourth costs 300 and so fails for lack of coins. Moving a row changes
  // what is owned or affordable in the later ones.
  const Case cases[] = {
      {"third item before the second", Buy("E1Z1I2", "SC"), code::kArgsOutOfRange, key::kPreviousItemNotOwned,
       0},
      {"second item", Buy("E1Z1I1", "SC"), 0, "", 100},
      {"second item again", Buy("E1Z1I1", "SC"), code::kArgsOutOfRange, key::kItemAlreadyOwned, 0},
      {"first item, owned from the start", Buy("E1Z1I0", "SC"), code::kArgsOutOfRange, key::kItemAlreadyOwned,
       0},
      {"third item", Buy("E1Z1I2", "SC"), 0, "", 200},
      {"fourth item, short of coins", Buy("E1Z1I3", "SC"), code::kNotEnoughCurrencyToSpend,
       key::kNotEnoughCurrency, 0},
      {"item of a closed episode", Buy("E2Z1I2", "SC"), code::kArgsOutOfRange, key::kEpisodeLocked, 0},
      {"no such item", Buy("E1Z1I9", "SC"), code::kItemNotFound, key::kItemNotFound, 0},
      {"no such id", Buy("Sword", "SC"), code::kItemNotFound, key::kItemNotFound, 0},
      {"unknown currency", Buy("E1Z2I2", "EG"), code::kUnknownCurrency, key::kUnknownCurrency, 0},
      {"lower-case currency", Buy("E1Z2I2", "sc"), code::kUnknownCurrency, key::kUnknownCurrency, 0},
  };
  for (const auto& c : cases) {
    // Read anew for each row, so the row states its own cost and not a running total.
    int coins = Coins(*client_);
    Json r = Call(*client_, "purchaseItem", c.args);
    EXPECT_EQ(r["errorCode"], c.code) << c.what << ": " << r.dump();
    EXPECT_EQ(r["errorMessageKey"], c.key) << c.what;
    // The purchase flag is checked for successes and for a lack of money, where the answer carries
    // it as a boolean; for the other refusals the code and key are enough.
    if (c.code == 0 || c.code == code::kNotEnoughCurrencyToSpend) {
      EXPECT_EQ(r["wasItemPurchased"], c.code == 0) << c.what;
    }
    EXPECT_EQ(Coins(*client_), coins - c.coinsSpent) << c.what;
  }
  EXPECT_TRUE(Owns(*client_, "E1Z1I2"));
  // The purchase refused for lack of coins must not have handed out the item either.
  EXPECT_FALSE(Owns(*client_, "E1Z1I3"));
}

TEST_F(EconomyTest, ItemPricesRiseWithTheirPlaceAndTheEpisode) {
  Json items = Call(*client_, "getCatalogItems")["itemsData"];
  // The index by id makes the checks independent of catalogue order. A lookup of an id that is
  // absent would insert a null entry, so it fails the price check and also upsets the size
  // comparison at the end.
  std::map<std::string, Json> byId;
  for (auto& i : items) byId[i["itemId"]] = i;
  // 100 x (n - 1) x (1 + 0.5 x (episode - 1)) coins; crystals a twentieth, rounded up.
  EXPECT_EQ(byId["E1Z1I0"]["itemPriceSoftCurrency"], 0);
  EXPECT_EQ(byId["E1Z1I1"]["itemPriceSoftCurrency"], 100);
  EXPECT_EQ(byId["E1Z1I3"]["itemPriceSoftCurrency"], 300);
  // The place in the area counts, not the number in the id: E2Z1I2 is priced as a second item, 100
  // x 1 x 1.5 = 150.
  EXPECT_EQ(byId["E2Z1I2"]["itemPriceSoftCurrency"], 150);
  // Fourth place in episode 4: 100 x 3 x 2.5 = 750.
  EXPECT_EQ(byId["E4Z4I10"]["itemPriceSoftCurrency"], 750);
  // 750 / 20 = 37.5, which rounds up to 38. This is the case that tells rounding up from cutting
  // off.
  EXPECT_EQ(byId["E4Z4I10"]["itemPriceHardCurrency"], 38);
  EXPECT_EQ(byId["E1Z1I1"]["itemName"], "Finger");
  EXPECT_EQ(byId["Episode2"]["itemPriceHardCurrency"], 550);
  EXPECT_EQ(byId["Episode3"]["itemPriceHardCurrency"], 700);
  EXPECT_EQ(byId["Episode4"]["itemPriceHardCurrency"], 750);
  EXPECT_EQ(byId["E1Collection"]["itemPriceHardCurrency"], 100);
  // 4 episodes x 4 areas x 4 items, three episodes to buy, 4 collections, 12 media, 4 coin bundles.
  EXPECT_EQ(items.size(), 64u + 3 + 4 + 12 + 4);
  // Equal sizes prove that no id occurs twice, since duplicates would collapse into one map entry.
  EXPECT_EQ(byId.size(), items.size());
}

TEST_F(RichEconomyTest, EpisodesCollectionsMediaAndBundlesAreBoughtWithTheirCurrency) {
  struct Case {
    const char* what;
    Json args;
    int code;
    const char* key;
    int coins, crystals;  // change of the balances
  };
  // The rows before the purchase of episode 2 need it closed and those for its media, collection
  // and items need it open, so the order matters. A price exists per currency: an episode asked
  // for in coins answers "price not found", not "not enough".
  const Case cases[] = {
      {"episode for coins", Buy("Episode2", "SC"), code::kItemNotFound, key::kPriceNotFound, 0, 0},
      {"media of a closed episode", Buy("E2M1", "SC"), code::kArgsOutOfRange, key::kMediaLocked, 0, 0},
      {"collection of a closed episode", Buy("E2Collection", "HC"), code::kArgsOutOfRange,
       key::kCollectionLocked, 0, 0},
      {"episode 2", Buy("Episode2", "HC"), 0, "", 0, -550},
      {"episode 2 again", Buy("Episode2", "HC"), code::kArgsOutOfRange, key::kItemAlreadyOwned, 0, 0},
      {"episode 1 is never sold", Buy("Episode1", "HC"), code::kItemNotFound, key::kItemNotFound, 0, 0},
      {"media of episode 2", Buy("E2M1", "SC"), 0, "", -200, 0},
      {"media for crystals", Buy("E2M2", "HC"), code::kItemNotFound, key::kPriceNotFound, 0, 0},
      {"collection of episode 2", Buy("E2Collection", "HC"), 0, "", 0, -100},
      {"coin bundle", Buy("coins1000", "HC"), 0, "", 1000, -100},
      {"the same coin bundle again", Buy("coins2500", "HC"), 0, "", 2500, -225},
      {"coin bundle for coins", Buy("coins1000", "SC"), code::kItemNotFound, key::kPriceNotFound, 0, 0},
      {"crystal bundle (real money only)", Buy("crystals300", "HC"), code::kItemNotFound, key::kPriceNotFound,
       0, 0},
      {"item of the bought episode", Buy("E2Z1I2", "SC"), 0, "", -150, 0},
      {"item for crystals", Buy("E1Z1I1", "HC"), 0, "", 0, -5},
  };
  for (const auto& c : cases) {
    // Both balances are compared for each row because a coin bundle moves two at once: coins1000
    // takes 100 crystals and adds 1000 coins. A row with a zero also proves that the other
    // currency was left alone.
    auto before = Inventory(*client_).virtualCurrency;
    Json r = Call(*client_, "purchaseItem", c.args);
    EXPECT_EQ(r["errorCode"], c.code) << c.what << ": " << r.dump();
    EXPECT_EQ(r["errorMessageKey"], c.key) << c.what;
    auto after = Inventory(*client_).virtualCurrency;
    EXPECT_EQ(after["SC"] - before["SC"], c.coins) << c.what;
    EXPECT_EQ(after["HC"] - before["HC"], c.crystals) << c.what;
  }
  auto episodes = Call(*client_, "getMainMenuEpisodesInfo", std::nullopt)["episodesModel"];
  // The list counts from zero, so index 1 is episode 2, bought above, and index 2 is episode 3,
  // still closed.
  EXPECT_EQ(episodes[1]["isEpisodeOpened"], true);
  EXPECT_EQ(episodes[1]["collectionData"]["isCollectionOpened"], true);
  EXPECT_EQ(episodes[1]["mediaData"][0]["isOpened"], true);
  // The second medium was asked for in crystals and refused, so it must still be closed although
  // its episode is open.
  EXPECT_EQ(episodes[1]["mediaData"][1]["isOpened"], false);
  EXPECT_EQ(episodes[2]["isEpisodeOpened"], false);
}

TEST_F(EconomyTest, ShortOfCrystalsAPurchaseAnswers101AndKeepsTheBalances) {
  // The episode costs 550 crystals and a new account holds 60.
  Json r = Call(*client_, "purchaseItem", Buy("Episode2", "HC"));
  EXPECT_EQ(r["errorCode"], code::kNotEnoughCurrencyToSpend);
  EXPECT_EQ(r["wasItemPurchased"], false);
  EXPECT_EQ(Crystals(*client_), 60);
  EXPECT_FALSE(Owns(*client_, "Episode2"));
}

TEST_F(EconomyTest, ShopListsTheBundlesAndBestOffers) {
  Json r = Call(*client_, "getShopDataModel");
  // The sizes are asserted, not just expected, because the entries are indexed right after.
  ASSERT_EQ(r["coinsBundlesDataModels"].size(), 4u);
  ASSERT_EQ(r["crystalsBundlesDataModels"].size(), 4u);
  Json b = r["coinsBundlesDataModels"][1];
  EXPECT_EQ(b["bundleId"], "coins2500");
  EXPECT_EQ(b["bundleType"], "coins");
  EXPECT_EQ(b["currencyCode"], "HC");
  // At the rate of the smallest bundle, 1000 coins for 100 crystals, 2500 coins would cost 250;
  // the discount of 10 percent brings that to 225.
  EXPECT_EQ(b["price"], 225.0);
  EXPECT_EQ(b["discount"], 10);
  EXPECT_EQ(b["currencyCount"], 2500);
  EXPECT_EQ(r["crystalsBundlesDataModels"][0]["bundleType"], "crystals");
  // Arrays compare element by element, so the order of the offers is checked too, with coin and
  // crystal bundles mixed.
  EXPECT_EQ(r["bestOffersBundlesIDs"],
            Json::array({"crystals300", "coins10000", "coins5000", "crystals1500"}));
}

// Follows a single recharge timer through partial waits, a spend in the middle of a period and a
// long wait that overfills the maximum.
TEST_F(EconomyTest, EnergyRechargesOneUnitEveryFiveMinutes) {
  // Going from the full 20 to 17 is what starts the timer: it stands at the whole 300 seconds
  // right after.
  ASSERT_EQ(Call(*client_, "spendEnergy", Json{{"currencyCount", 3}})["errorCode"], 0);
  Json e = Call(*client_, "getEnergyInfo", std::nullopt);
  EXPECT_EQ(e["currentEnergyCount"], 17);
  EXPECT_EQ(e["maximumEnergyCount"], 20);
  EXPECT_EQ(e["timeUntilNextRecharge"], 300);
  // One second short of the period, to show that no unit arrives early.
  clock().Advance(299s);
  e = Call(*client_, "getEnergyInfo", std::nullopt);
  EXPECT_EQ(e["currentEnergyCount"], 17);
  EXPECT_EQ(e["timeUntilNextRecharge"], 1);
  clock().Advance(1s);
  EXPECT_EQ(Call(*client_, "getEnergyInfo", std::nullopt)["currentEnergyCount"], 18);
  // Spending does not restart the running recharge.
  clock().Advance(100s);
  ASSERT_EQ(Call(*client_, "spendEnergy", Json{{"currencyCount", 1}})["errorCode"], 0);
  // 100 seconds of the second period have passed when the unit is spent, so 200 remain; a
  // restarted timer would show 300.
  EXPECT_EQ(Call(*client_, "getEnergyInfo", std::nullopt)["timeUntilNextRecharge"], 200);
  // An hour is twelve periods, but from 17 units just three fit below the maximum of 20. When
  // full, the time to the next unit is 0.
  clock().Advance(3600s);
  e = Call(*client_, "getEnergyInfo", std::nullopt);
  EXPECT_EQ(e["currentEnergyCount"], 20);
  EXPECT_EQ(e["timeUntilNextRecharge"], 0);
}

TEST_F(EconomyTest, RefillAndExtensionFollowTheirCodes) {
  struct Step {
    const char* what;
    const char* function;
    int code;
    // Values after the step, not changes: the crystals are the whole balance left.
    int current, maximum, crystals;
  };
  // 60 crystals to start; refill 10, extension 50.
  ASSERT_EQ(Call(*client_, "spendEnergy", Json{{"currencyCount", 5}})["errorCode"], 0);
  // Each step starts from the state the one before left. The refill takes 60 crystals to 50, the
  // refused one takes nothing, and the extension spends the last 50, raises the maximum by 5 and
  // fills the energy up to it. The second extension then finds no crystals.
  const Step steps[] = {
      {"refill", "refillEnergy", 0, 20, 20, 50},
      {"refill when full", "refillEnergy", code::kEnergyTooMuchToRefill, 20, 20, 50},
      {"extend", "extendEnergyLevel", 0, 25, 25, 0},
      {"extend without crystals", "extendEnergyLevel", code::kNotEnoughCurrencyToSpend, 25, 25, 0},
  };
  for (const auto& s : steps) {
    Json r = Call(*client_, s.function);
    EXPECT_EQ(r["errorCode"], s.code) << s.what << ": " << r.dump();
    EXPECT_EQ(r["currentEnergyCount"], s.current) << s.what;
    EXPECT_EQ(r["maxEnergyCount"], s.maximum) << s.what;
    EXPECT_EQ(Crystals(*client_), s.crystals) << s.what;
  }
  // One unit has to go first, because a full player is refused with the code for too much energy
  // and the lack of crystals would not show.
  ASSERT_EQ(Call(*client_, "spendEnergy", Json{{"currencyCount", 1}})["errorCode"], 0);
  Json poor = Call(*client_, "refillEnergy");
  EXPECT_EQ(poor["errorCode"], code::kNotEnoughCurrencyToSpend);
  EXPECT_EQ(poor["currentEnergyCount"], 24);
}

TEST_F(RichEconomyTest, TheEnergyMaximumStopsAtForty) {
  // Four extensions of 5 lead from the starting maximum of 20 to 40, each filling the energy to
  // the new maximum.
  for (int max = 25; max <= 40; max += 5) {
    Json r = Call(*client_, "extendEnergyLevel");
    ASSERT_EQ(r["errorCode"], 0);
    EXPECT_EQ(r["maxEnergyCount"], max);
    EXPECT_EQ(r["currentEnergyCount"], max);
  }
  // Taken after the paid extensions, so the comparison shows that the refused one is free.
  int crystals = Crystals(*client_);
  Json r = Call(*client_, "extendEnergyLevel");
  EXPECT_EQ(r["errorCode"], code::kWrongEnergyLevel);
  EXPECT_EQ(r["errorMessageKey"], key::kEnergyAtMaximumLevel);
  EXPECT_EQ(Crystals(*client_), crystals);
}

// Adds day steps to the signed-in player; the tests read the seven-day list again after each step
// because its flags depend on the current day.
class DailyRewardTest : public EconomyTest {
 protected:
  Json Days() { return Call(*client_, "getDailyRewardData")["dailyRewards"]; }
  // A day later; sessions last a day, so the player signs in again.
  void NextDay(int days = 1) {
    // The clock moves before the sign-in, so the new session starts on the new day; the other way
    // round it would have run out already.
    clock().Advance(std::chrono::hours(24 * days));
    SignIn(*client_, "economy-player");
  }
};

TEST_F(DailyRewardTest, SevenDaysFromTheFirstQueryWithMissedDaysLost) {
  Json d = Days();
  ASSERT_EQ(d.size(), 7u);
  EXPECT_EQ(d[0]["isTodaysReward"], true);
  EXPECT_EQ(d[0]["softCurrencyCount"], 100);
  EXPECT_EQ(d[1]["energyCurrencyCount"], 5);
  EXPECT_EQ(d[6]["softCurrencyCount"], 500);
  EXPECT_EQ(d[6]["hardCurrencyCount"], 10);
  // Counted from today, which is 0 on the first day, so the fourth entry is 3 days away.
  EXPECT_EQ(d[3]["daysUntilThisReward"], 3);

  Json claim = Call(*client_, "claimReward");
  EXPECT_EQ(claim["errorCode"], 0);
  // 500 coins at the start plus the first day's 100.
  EXPECT_EQ(claim["softCurrencyCount"], 600);  // the balance after the claim
  EXPECT_EQ(claim["hardCurrencyCount"], 60);
  EXPECT_EQ(claim["energyCurrencyCount"]["currentEnergyCount"], 20);
  // A second claim on the same day is refused and, as the balance shows, pays nothing.
  Json again = Call(*client_, "claimReward");
  EXPECT_EQ(again["errorCode"], code::kDailyRewardRecievedToday);
  EXPECT_EQ(Coins(*client_), 600);
  EXPECT_EQ(Call(*client_, "getDailyRewardData")["wasRewardRecievedToday"], true);

  NextDay();
  EXPECT_EQ(Call(*client_, "getDailyRewardData")["wasRewardRecievedToday"], false);
  // The second day's 5 units are added to a full 20: a reward may lift the energy above its
  // maximum.
  EXPECT_EQ(Call(*client_, "claimReward")["energyCurrencyCount"]["currentEnergyCount"], 25);

  // Two days on from day 2 is day 4, so the third entry turns to lost while the claimed ones keep
  // their state.
  NextDay(2);  // day 3 is missed
  d = Days();
  EXPECT_EQ(d[0]["wasRewardRecieved"], true);
  EXPECT_EQ(d[1]["wasRewardRecieved"], true);
  EXPECT_EQ(d[2]["wasRewardLost"], true);
  EXPECT_EQ(d[3]["isTodaysReward"], true);
  // The fourth day adds 3 crystals to the 60 the account still has.
  EXPECT_EQ(Call(*client_, "claimReward")["hardCurrencyCount"], 63);

  // Four days after day 4 would be day 8, which is day 1 of the next seven. The flags start
  // afresh, also for the fourth entry, claimed in the cycle before.
  NextDay(4);  // a new cycle
  d = Days();
  EXPECT_EQ(d[0]["isTodaysReward"], true);
  EXPECT_EQ(d[0]["wasRewardRecieved"], false);
  EXPECT_EQ(d[3]["wasRewardRecieved"], false);
}

TEST_F(DailyRewardTest, TheNextDayCountsDownToUtcMidnight) {
  // The times are compared to the millisecond, so the clock must not move between this reading and
  // the query below.
  std::int64_t nowMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(clock().Now().time_since_epoch()).count();
  // The remainder is the time passed since UTC midnight. At 18:00 that is 64800000, which leaves
  // 21600000 ms, or six hours. Exactly at midnight the result is a full day, not 0.
  std::int64_t toMidnight = 86400000 - nowMs % 86400000;
  Json d = Days();
  EXPECT_EQ(d[1]["daysUntilThisReward"], 1);
  EXPECT_EQ(d[1]["timeUntilThisReward"], toMidnight);
  EXPECT_EQ(d[2]["timeUntilThisReward"], toMidnight + 86400000);
  EXPECT_EQ(d[0]["timeUntilThisReward"], 0);
}

TEST_F(EconomyTest, AdRewardsAreGrantedByTheBackendAndLimitedPerDay) {
  for (int i = 1; i <= 10; ++i) {
    Json r = Call(*client_, "addEnergyAsVideoRewardClient");
    ASSERT_EQ(r["errorCode"], 0) << r.dump();
    // Each video gives one unit on top of a full 20, so the tenth ends at 30, above the normal
    // maximum.
    EXPECT_EQ(r["energyCurrencyCount"]["currentEnergyCount"], 20 + i);
  }
  // The eleventh on the same day is refused and the energy stays at 30.
  Json over = Call(*client_, "addEnergyAsVideoRewardClient");
  EXPECT_EQ(over["errorCode"], code::kArgsOutOfRange);
  EXPECT_EQ(over["errorMessageKey"], key::kAdRewardLimitReached);
  EXPECT_EQ(Energy(*client_), 30);
  // The limit counts per day, so a day later the same call is granted again; the new sign-in is
  // needed because the session has run out by then.
  clock().Advance(24h);
  SignIn(*client_, "economy-player");
  EXPECT_EQ(Call(*client_, "addEnergyAsVideoRewardClient")["errorCode"], 0);

  Json crystals = Call(*client_, "getAdReward", Json{{"adRewardItemName", "rewardCrystals3"}});
  EXPECT_EQ(crystals["errorCode"], 0);
  // 60 at the start plus 3. The amount granted in coins is still reported, as 0.
  EXPECT_EQ(crystals["hardCurrencyCount"], 63);
  EXPECT_EQ(crystals["grantedSoftCurrencyCount"], 0);
  EXPECT_TRUE(crystals["energyInfo"].contains("RechargeTimeLeft"));
  EXPECT_EQ(Call(*client_, "getAdReward", Json{{"adRewardItemName", "freeCastle"}})["errorCode"],
            code::kItemNotFound);
}

TEST_F(EconomyTest, TheCoinBoostAddsHalfOfTheLastWonGameOnce) {
  // Without a won game there is nothing to take half of.
  Json none = Call(*client_, "getAdReward", Json{{"adRewardItemName", "coinsBoost"}});
  EXPECT_EQ(none["errorMessageKey"], key::kNoCoinsToBoost);
  std::string g = "00000000-0000-4000-8000-000000000099";
  ASSERT_EQ(Call(*client_, "startLevel",
                 Json{{"episodeNumber", 1},
                      {"areaNumber", 1},
                      {"itemNumber", 0},
                      {"gameLetter", "E"},
                      {"gameGuid", g}})["errorCode"],
            0);
  // 20 right actions earn three stars, and a first win pays 5 coins a star: 15.
  Json end = Call(*client_, "tickleGameEndCalculations",
                  Json{{"rightActionsCount", 20}, {"doubleRightActionsCount", 0}, {"gameGuid", g}});
  ASSERT_EQ(end["coinsCount"], 15);
  Json boost = Call(*client_, "getAdReward", Json{{"adRewardItemName", "coinsBoost"}});
  EXPECT_EQ(boost["errorCode"], 0);
  // Half of 15 is 7.5, cut down to 7, so the balance is 522.
  EXPECT_EQ(boost["softCurrencyCount"], 500 + 15 + 7);
  EXPECT_EQ(boost["grantedSoftCurrencyCount"], 7) << "the answer says what it added";
  // The boost uses up the win it belongs to; asking again without another game answers as if none
  // had been won.
  EXPECT_EQ(Call(*client_, "getAdReward", Json{{"adRewardItemName", "coinsBoost"}})["errorMessageKey"],
            key::kNoCoinsToBoost);
}

TEST_F(EconomyTest, MaintenanceRefusesEveryoneButTheAllowedPlayers) {
  // The list names somebody else, so this player is shut out although already signed in.
  backend_->SetMaintenance(true, {"SOMEONEELSE"});
  Json r = Call(*client_, "getEnergyInfo", std::nullopt);
  EXPECT_EQ(r["errorCode"], code::kTechnicalWorks);
  EXPECT_EQ(r["errorMessageKey"], key::kTechnicalWorks);
  // This function has to answer during maintenance, since it is how a client learns whether it may
  // go on.
  EXPECT_EQ(Call(*client_, "getIsUserAllowedToMaintain", std::nullopt)["isAllowed"], false);
  EXPECT_EQ(Call(*client_, "purchaseItem", Buy("E1Z1I1", "SC"))["errorCode"], code::kTechnicalWorks);
  EXPECT_EQ(Coins(*client_), 500);

  // Replaces the earlier list, and the running session is let through at once without a new
  // sign-in.
  backend_->SetMaintenance(true, {player_.playerId});
  EXPECT_EQ(Call(*client_, "getIsUserAllowedToMaintain", std::nullopt)["isAllowed"], true);
  EXPECT_EQ(Call(*client_, "getEnergyInfo", std::nullopt)["errorCode"], 0);
  backend_->SetMaintenance(false);
  // A player never listed shows that, with maintenance off, the answer no longer depends on the
  // list.
  auto other = MakeClient();
  SignIn(*other);
  EXPECT_EQ(Call(*other, "getIsUserAllowedToMaintain", std::nullopt)["isAllowed"], true);
}

TEST_F(EconomyTest, OnlyListedClientVersionsAreServed) {
  // A bar separates the versions, and a client must send one of them in full, build number and
  // name together.
  backend_->SetGameVersion("31 (1.2)|32 (1.3)");
  struct Case {
    const char* version;
    int code;
  };
  const Case cases[] = {
      {"31 (1.2)", 0}, {"32 (1.3)", 0}, {"30 (1.1)", code::kTechnicalWorks}, {"", code::kTechnicalWorks}};
  for (const auto& c : cases) {
    client_->SetClientVersion(c.version);
    Json r = Call(*client_, "getEnergyInfo", std::nullopt);
    EXPECT_EQ(r["errorCode"], c.code) << c.version;
    if (c.code) {
      // A wrong version shares its code with maintenance, so the message key is what tells the two
      // apart.
      EXPECT_EQ(r["errorMessageKey"], key::kVersionNotMatch);
    }
  }
  // The maintenance question is answered to every version.
  client_->SetClientVersion("30 (1.1)");
  EXPECT_EQ(Call(*client_, "getIsUserAllowedToMaintain", std::nullopt)["isAllowed"], true);
}

TEST_F(EconomyTest, SmallerFunctionsAnswerTheirRecords) {
  Json analytics =
      Call(*client_, "saveAnalyticsData",
           Json{{"data", Json::array({Json{{"AnalyticsName", "episode_select"},
                                           {"EventData", Json::array({Json{{"First", "episode_number"},
                                                                           {"Second", "2"}}})}}})}});
  EXPECT_EQ(analytics["errorCode"], 0);
  // A string here, while the other functions below answer a boolean; a client comparing types
  // depends on it.
  EXPECT_EQ(analytics["isSuccess"], "true");
  Json update = Call(*client_, "updateUserDataFromExternalServer", Json{{"username", "somebody"}}, "");
  EXPECT_EQ(update["isSuccess"], true);
  EXPECT_EQ(update["userHasExternalProfile"], false);
  EXPECT_EQ(Call(*client_, "initializeUserData", std::nullopt)["isSuccess"], true);
  // 30 is more than the 20 available, and nothing is taken in part: the energy is still 20
  // afterwards.
  EXPECT_EQ(Call(*client_, "spendEnergy", Json{{"currencyCount", 30}})["errorCode"],
            code::kNotEnoughCurrencyToSpend);
  EXPECT_EQ(Energy(*client_), 20);
  // Episode 2 is closed for a new account, yet its scene lists all four areas with their items,
  // marked as not available.
  Json girl = Call(*client_, "getGirlSceneEpisodeInfo", Json{{"episodeNumber", 2}});
  for (int a = 1; a <= 4; ++a) {
    ASSERT_EQ(girl["area" + std::to_string(a) + "Items"].size(), 4u);
    EXPECT_EQ(girl["area" + std::to_string(a) + "Items"][0]["isItemAvailable"], false);
  }
  EXPECT_EQ(girl["superItemData"][0]["videoInBundleName"], "1");
}

}  // namespace
}  // namespace services::backend::testing
