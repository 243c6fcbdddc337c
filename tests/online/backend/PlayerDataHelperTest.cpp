// Player-data and economy calls through the stand-in: what they send, what they fire, and the
// analytics after a purchase.

#include "online/backend/PlayerDataHelper.h"

#include <gtest/gtest.h>

#include <set>

#include "core/definitions/CommonDefinitions.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle::testing {
namespace {

namespace backend = services::backend;
using C = PlayfabCommunicationErrorCode;
using ::testing::_;

// Each test starts with a signed-in player. The tests compare three views of one call: what
// reached the caller, which signals and analytics fired, and what the transport recorded. Some
// swap in a scripted transport to get answers chosen by the test.
class PlayerDataHelperTest : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    SignIn();
  }
  // The balances, read through the client.
  PlayfabManager::CurrenciesModel Balances() {
    std::optional<PlayfabManager::CurrenciesModel> model;
    manager->GetCurrencies([&](const PlayfabManager::CurrenciesModel& m) { model = m; }, {});
    // EXPECT is used because the fatal ASSERT macros can't appear in a function that returns a
    // value. On a timeout the test is marked failed and an empty model is returned.
    EXPECT_TRUE(TickUntil([&] { return model.has_value(); }));
    return model.value_or(PlayfabManager::CurrenciesModel{});
  }
  void BuyArea1() {
    for (const char* id : {"E1Z1I1", "E1Z1I2", "E1Z1I3"})
      ASSERT_EQ(Direct("purchaseItem", Json{{"itemName", id}, {"currencyName", "SC"}})["errorCode"], 0) << id;
  }
};

// The caller and the signal recorder share one list, so its order is the order of delivery. The
// signal carries the two balances as separate 32-bit integers, soft currency first, and not the
// model the caller gets.
TEST_F(PlayerDataHelperTest, BalancesReachTheCallerThenTheSignalInThatOrder) {
  ASSERT_EQ(Direct("claimReward")["errorCode"], 0);  // 600 coins
  std::vector<std::string> order;
  SignalRecorder balances;
  balances.Watch(Signal("CurrenciesBalanceRecieved"), &order, "signal");
  std::optional<PlayfabManager::CurrenciesModel> model;
  manager->GetCurrencies(
      [&](const PlayfabManager::CurrenciesModel& m) {
        model = m;
        order.push_back("caller");
      },
      {});
  ASSERT_TRUE(TickUntil([&] { return model.has_value(); }));
  EXPECT_EQ(model->SoftCurrency, 600);
  EXPECT_EQ(model->HardCurrency, 60);
  EXPECT_EQ(order, (std::vector<std::string>{"caller", "signal"}));
  ASSERT_EQ(balances.fires.size(), 1u);
  // Checked before the arguments are read by position and dereferenced.
  ASSERT_EQ(balances.fires[0].Count(), 2u);
  EXPECT_EQ(*balances.fires[0].Get<std::int32_t>(0), 600);
  EXPECT_EQ(*balances.fires[0].Get<std::int32_t>(1), 60);
  EXPECT_EQ(Logged("Log|PlayerDataHelper: OnUserInventoryRecievedSuccess!"), 1);
  EXPECT_EQ(Logged("Log|PlayerDataHelper: Starting to get currencies"), 1);
}

// The read sits on an inner inventory call that does its own retries. If the outer call retried as
// well, five attempts would become 5 x 5 = 25 requests, and the log counts guard against that.
TEST_F(PlayerDataHelperTest, AFailingBalanceReadSendsOneRunOfAttemptsAndFiresNothing) {
  backend::Fault fault;
  // This names a library operation, not a cloud function, which is also why the caller gets a
  // BackendError here and not a PlayfabCommunicationError.
  fault.target = "GetUserInventory";
  fault.transportError = true;
  client->Faults().Add(fault);
  SignalRecorder balances;
  balances.Watch(Signal("CurrenciesBalanceRecieved"));
  std::vector<backend::BackendError> errors;
  manager->GetCurrencies({}, [&](const backend::BackendError& e) { errors.push_back(e); });
  ASSERT_TRUE(TickUntil([&] { return !errors.empty(); }));
  // Keeps ticking after the first error, so a second round of attempts or a late signal would be
  // caught by the checks below.
  TickUntil([] { return false; }, 10);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error, backend::ErrorCode::ConnectionError) << "the library's own error, unmapped";
  EXPECT_EQ(Logged("Err|PlayerDataHelper: Recive user inventory FAILED. Error: "), 5) << "5 attempts, not 25";
  // The outer call reports once, after the inner attempts have run out.
  EXPECT_EQ(Logged("Err|PlayerDataHelper: Unable to get currencies"), 1);
  EXPECT_TRUE(balances.fires.empty());
}

TEST_F(PlayerDataHelperTest, StarsFireTheSignalAfterTheCallerAndAlsoWithoutOne) {
  SignalRecorder stars;
  stars.Watch(Signal("StarsBalanceRecieved"));
  auto result = Succeeded<StarsData>([&](auto ok, auto fail) { manager->GetStarsInfo(ok, fail); });
  ASSERT_EQ(stars.fires.size(), 1u);
  // The signal passes the sum first and the stars per episode second, both equal to what the
  // caller received.
  EXPECT_EQ(*stars.fires[0].Get<std::int32_t>(0), result.starsSum);
  EXPECT_EQ(*stars.fires[0].Get<std::vector<std::int32_t>>(1), result.episodesStars);

  // With no callbacks the signal is the only visible result, and a second fire proves the answer
  // was still handled.
  manager->GetStarsInfo({}, {});
  EXPECT_TRUE(TickUntil([&] { return stars.fires.size() == 2; }));
}

// The order is the reverse of the balance calls: the special items are announced first, so their
// listeners have run by the time the caller gets the episode.
TEST_F(PlayerDataHelperTest, GirlEpisodeFiresTheSpecialItemsBeforeTheCallerAndNotOnError) {
  std::vector<std::string> order;
  SignalRecorder special;
  special.Watch(Signal("EpisodeSpecialItemLoaded"), &order, "signal");
  auto out = Await<EpisodeAreasItemsInfoModel>([&](auto ok, auto fail) {
    manager->GetGirlEpisodeData(
        1,
        [&, ok](const EpisodeAreasItemsInfoModel& m) {
          order.push_back("caller");
          ok(m);
        },
        fail);
  });
  EXPECT_EQ(order, (std::vector<std::string>{"signal", "caller"}));
  ASSERT_EQ(special.fires.size(), 1u);
  const auto* items = special.fires[0].Get<std::vector<SuperItemData>>(0);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->at(0).videoBundleName, "superitem1");

  // Episode 99 is refused as out of range. The caller gets one error, and the signal count stays
  // at the one from the good call.
  auto refused = Await<EpisodeAreasItemsInfoModel>(
      [&](auto ok, auto fail) { manager->GetGirlEpisodeData(99, ok, fail); });
  ASSERT_EQ(refused.errors.size(), 1u);
  EXPECT_EQ(refused.errors[0].errorCode, C::ArgsOutOfRange);
  EXPECT_EQ(special.fires.size(), 1u);
}

TEST_F(PlayerDataHelperTest, APurchaseInCoinsLogsTheGameDesignEventAfterTheCaller) {
  // SC is the coin currency, so the hard-currency event must not be logged for this purchase.
  EXPECT_CALL(analyticsLogger, LogHardSpent(_, _, _)).Times(0);
  // Starts at a value the test can't expect. If the callback never ran, the comparison with 0
  // would fail instead of passing by accident.
  std::size_t eventsWhenCallerRan = 99;
  Succeeded<ItemPurchaseResult>([&](auto ok, auto fail) {
    manager->BuyItem(
        "game_item", "Finger", 100.f, "E1Z1I1", "SC",
        [&, ok](const ItemPurchaseResult& r) {
          // Reads the record count inside the callback. Zero here and one afterwards shows that
          // the event is logged after the caller has been told.
          eventsWhenCallerRan = eventLogger.records.size();
          ok(r);
        },
        fail);
  });
  EXPECT_EQ(eventsWhenCallerRan, 0u);
  ASSERT_EQ(eventLogger.records.size(), 1u);
  // The event data is an ordered list of pairs, and this reads it by position: the currency first,
  // then the id of the item.
  EXPECT_EQ(eventLogger.records[0].EventData()[0].First(), "currency_name");
  EXPECT_EQ(eventLogger.records[0].EventData()[0].Second(), "SC");
  EXPECT_EQ(eventLogger.records[0].EventData()[1].Second(), "E1Z1I1");
}

// One row of the table below: the currency and answer code to play back, and which of the two
// analytics events should follow.
struct PurchaseCase {
  const char* currency;
  int code;
  // Expected for code 0 in either currency.
  bool itemPurchasedEvent;
  // Expected only when the code is 0 and the currency is exactly "HC".
  bool hardSpent;
};

TEST_F(PlayerDataHelperTest, PurchaseAnalyticsFollowTheCodeAndTheCurrency) {
  // A scripted transport answers with whatever result the test sets, so codes such as 101 and 105
  // can be tried without bringing a player into that state. The sign-in is repeated because the
  // transport has changed.
  auto scripted = std::make_shared<ScriptedTransport>();
  UseTransport(scripted);
  SignIn("scripted");
  const PurchaseCase cases[] = {
      {"SC", 0, true, false},    {"HC", 0, true, true},
      {"hc", 0, true, false},  // only the exact code counts as crystals
      {"HC", 101, false, false}, {"HC", 105, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(c.code));
    // wasItemPurchased follows the code, so the answer never contradicts itself: true for 0, false
    // for 101 and 105.
    scripted->result = Json{{"errorCode", c.code}, {"wasItemPurchased", c.code == 0}};
    // The recorder adds up across rows, so it is emptied to let each row count only its own event.
    eventLogger.records.clear();
    // Set anew for each row and verified at the end of the loop body, so a failure is pinned to
    // its row. For HC with code 0 it must be called once with the price 550; for HC with 101 not
    // at all.
    EXPECT_CALL(analyticsLogger, LogHardSpent("Episode2", "2", 550.f)).Times(c.hardSpent ? 1 : 0);
    auto out = Await<ItemPurchaseResult>([&](auto ok, auto fail) {
      manager->BuyItem("Episode2", "2", 550.f, "Episode2", c.currency, ok, fail);
    });
    // One callback in total, on success or on error, whatever the code.
    EXPECT_EQ(out.Calls(), 1);
    EXPECT_EQ(eventLogger.records.size(), c.itemPurchasedEvent ? 1u : 0u);
    ::testing::Mock::VerifyAndClearExpectations(&analyticsLogger);
  }
}

// The reward is taken directly first, so the manager's claim meets a backend that has already
// paid. That answer is retried like a failure and then reported as one error with a message key
// for the player.
TEST_F(PlayerDataHelperTest, AClaimAnsweredWithAlreadyClaimedIsRepeatedWithOneIdThenReported) {
  ASSERT_EQ(Direct("claimReward")["errorCode"], 0);
  auto out = Await<ClaimRewardResult>([&](auto ok, auto fail) { manager->ClaimDailyReward(ok, fail); });
  ASSERT_EQ(out.errors.size(), 1u);
  EXPECT_EQ(out.errors[0].errorCode, C::DailyRewardRecievedToday);
  EXPECT_EQ(out.errors[0].errorMessageKey, "RewardClaimedText");
  auto sent = transport->Functions("claimReward");
  ASSERT_EQ(sent.size(), 6u);  // the direct claim, then five attempts
  std::set<std::string> ids;
  // Starts at 1 to leave out the direct claim. A set keeps each id once, so five attempts with one
  // shared request id leave a single entry.
  for (std::size_t i = 1; i < sent.size(); ++i) ids.insert(sent[i].requestId);
  EXPECT_EQ(ids.size(), 1u);
  EXPECT_EQ(
      Logged(
          "Warn|PlayfabManager: LogPlayfabCommuncationErrorIfRequired Error code: DailyRewardRecievedToday"),
      5);
  EXPECT_EQ(Balances().SoftCurrency, 600) << "rewarded once";
}

// Pins the argument of each call, because an absent argument and an empty object are different
// requests. The user name comes from the stored preferences, and a missing entry is sent as an
// empty string.
TEST_F(PlayerDataHelperTest, ArgumentObjectsAreExactlyAsGiven) {
  // Removes any name left from before, so the first update really runs without one.
  engine::PlayerPrefs::DeleteKey(CommonDefinitions::UserNamePlayerPrefsNameKey);
  Succeeded<UpdateUserDataResult>([&](auto ok, auto fail) { manager->UpdateUserData(ok, fail); });
  engine::PlayerPrefs::SetString(CommonDefinitions::UserNamePlayerPrefsNameKey, "Alice");
  Succeeded<UpdateUserDataResult>([&](auto ok, auto fail) { manager->UpdateUserData(ok, fail); });
  auto update = transport->Functions("updateUserDataFromExternalServer");
  ASSERT_EQ(update.size(), 2u);
  EXPECT_EQ(update[0].body["FunctionParameter"].dump(), R"({"username":""})");
  EXPECT_EQ(update[1].body["FunctionParameter"].dump(), R"({"username":"Alice"})");
  // The revision is sent as a fixed number, so changing it in the client has to be matched here.
  EXPECT_EQ(update[0].body["SpecificRevision"], 569);
  EXPECT_EQ(update[0].body["GenerateEvent"], true);

  struct Case {
    std::function<void()> call;
    const char* function;
    const char* argument;  // nullptr: no argument object
  };
  // Each row makes a call with empty callbacks. In the purchase row only the item id and the
  // currency are sent; the type, name and price passed to BuyItem stay on the client.
  const Case cases[] = {
      {[&] { manager->GetIsUserAllowedToMaintain({}, {}); }, "getIsUserAllowedToMaintain", nullptr},
      {[&] { manager->GetMenuSceneEpisodesModel({}, {}); }, "getMainMenuEpisodesInfo", nullptr},
      {[&] { manager->GetEnergyInfo({}, {}); }, "getEnergyInfo", nullptr},
      {[&] { manager->InitializeUserData({}, {}); }, "initializeUserData", nullptr},
      {[&] { manager->GetShopData({}, {}); }, "getShopDataModel", "{}"},
      {[&] { manager->ClaimDailyReward({}, {}); }, "claimReward", "{}"},
      {[&] { manager->GetDailyRewardData({}, {}); }, "getDailyRewardData", "{}"},
      {[&] { manager->GetStarsInfo({}, {}); }, "getStarsInfo", "{}"},
      {[&] { manager->GetCatalogItemsData({}, {}); }, "getCatalogItems", "{}"},
      {[&] { manager->AddEnergyAsVideoRewardClient({}, {}); }, "addEnergyAsVideoRewardClient", "{}"},
      {[&] { manager->SkipLevel({}, {}); }, "skipLevel", "{}"},
      {[&] { manager->RefillEnergy({}, {}); }, "refillEnergy", "{}"},
      {[&] { manager->ExtendEnergyLevel({}, {}); }, "extendEnergyLevel", "{}"},
      {[&] { manager->GetGirlEpisodeData(2, {}, {}); }, "getGirlSceneEpisodeInfo", R"({"episodeNumber":2})"},
      {[&] { manager->GetAdReward("rewardCrystals3", {}, {}); }, "getAdReward",
       R"({"adRewardItemName":"rewardCrystals3"})"},
      {[&] { manager->BuyItem("t", "n", 1, "E1Z1I1", "SC", {}, {}); }, "purchaseItem",
       R"({"itemName":"E1Z1I1","currencyName":"SC"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // Clearing the record makes the first entry below belong to this row, even where a function
    // was already called earlier in the test.
    transport->Clear();
    c.call();
    ASSERT_TRUE(TickUntil([&] { return !transport->Functions(c.function).empty(); }));
    const Json body = transport->Functions(c.function)[0].body;
    if (c.argument)
      EXPECT_EQ(body["FunctionParameter"].dump(), c.argument);
    else
      EXPECT_FALSE(body.contains("FunctionParameter"));
    TickUntil([] { return false; }, 6);  // let the call finish before the next
  }
}

// The answer has error code 0, yet isSuccess is the text "false". A batch counts as saved only
// when both agree, so the caller gets an error that quotes the value received.
TEST_F(PlayerDataHelperTest, ABatchTheBackendDidNotStoreIsAnError) {
  auto scripted = std::make_shared<ScriptedTransport>();
  UseTransport(scripted);
  SignIn("scripted");
  scripted->result = Json{{"errorCode", 0}, {"isSuccess", "false"}};
  AnalyticsData e("shop_clicked");
  // An empty pair is kept and sent as it is, as the dump at the end shows.
  e.AddEventData("", "");
  auto out = Await<SaveUserAnalyticsResult>([&](auto ok, auto fail) {
    manager->SaveUserAnalytics({e, e}, ok, fail);
  });
  ASSERT_EQ(out.errors.size(), 1u);
  EXPECT_EQ(out.errors[0].errorCode, C::PlayfabError);
  EXPECT_NE(out.errors[0].detailedErrorMessage.find("isSuccess: 'false'"), std::string::npos);
  // The same event is passed twice and arrives as two entries, so equal events are not merged.
  ASSERT_EQ(scripted->sent.back().body["FunctionParameter"]["data"].size(), 2u);
  EXPECT_EQ(scripted->sent.back().body["FunctionParameter"]["data"][0].dump(),
            R"({"AnalyticsName":"shop_clicked","EventData":[{"First":"","Second":""}]})");
}

// Filters the inventory by episode and zone, then by episodes owned. The first list starts with
// E1Z1I0, which this test did not buy, followed by the item it did buy.
TEST_F(PlayerDataHelperTest, InventoryFiltersKeepInventoryOrder) {
  ASSERT_EQ(Direct("purchaseItem", Json{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}})["errorCode"], 0);
  PlayerDataHelper helper;
  std::optional<std::vector<std::string>> zone;
  helper.GetItemsFromEpisodeByZone(1, 1, [&](const std::vector<std::string>& ids) { zone = ids; }, {});
  ASSERT_TRUE(TickUntil([&] { return zone.has_value(); }));
  EXPECT_EQ(*zone, (std::vector<std::string>{"E1Z1I0", "E1Z1I1"}));
  std::optional<std::vector<std::string>> episodes;
  helper.GetAvailableEpisodes([&](const std::vector<std::string>& ids) { episodes = ids; }, {});
  ASSERT_TRUE(TickUntil([&] { return episodes.has_value(); }));
  // The optional separates no answer yet from an answer with nothing in it: a player without
  // episodes still gets the callback, with an empty list.
  EXPECT_TRUE(episodes->empty());
}

TEST_F(PlayerDataHelperTest, DeviceDataAndLeaderboardGoOnceThroughTheLibrary) {
  backend::UpdateUserDataRequest request;
  request.data = {{"UserDevice", "TestPhone"}, {"QualityLevel", "1"}};
  // Three states: empty while waiting, then true or false depending on which callback ran. A
  // failure thus ends the wait at once and is not mistaken for a timeout.
  std::optional<bool> stored;
  manager->SendCustomPlayerData(
      request, [&](const backend::UpdateUserDataResult&) { stored = true; },
      [&](const backend::BackendError&) { stored = false; });
  ASSERT_TRUE(TickUntil([&] { return stored.has_value(); }));
  EXPECT_TRUE(*stored);
  // Exactly one request shows that the call goes out without a repeat.
  EXPECT_EQ(transport->Operations(std::string(backend::op::kUpdateUserData)).size(), 1u);

  // Points come with won games; a fresh player may have no entry yet.
  std::optional<std::pair<int, int>> place;
  std::optional<PlayfabCommunicationError> error;
  manager->GetUserDataOnLeaderBoard(
      [&](int position, int score) {
        place = {position, score};
      },
      [&](const PlayfabCommunicationError& e) { error = e; });
  // Either answer ends the wait, since both are valid for a new player. If an error comes, it must
  // be the mapped library failure.
  ASSERT_TRUE(TickUntil([&] { return place || error; }));
  if (error) {
    EXPECT_EQ(error->errorCode, C::PlayfabError);
  }
  // Holds for both outcomes: even when the lookup ends in an error, it is sent only once.
  EXPECT_EQ(transport->Operations(std::string(backend::op::kGetLeaderboardAroundPlayer)).size(), 1u);
}

}  // namespace
}  // namespace tickle::testing
