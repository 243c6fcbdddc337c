/*
 * Tests the queue that collects analytics events and sends them to the backend in batches. A push
 * appends an entry; a batch leaves when five are waiting, when a countdown ends or when a scene is
 * loaded, and one request is in flight at a time during normal running. Sent entries stay queued
 * until the backend reports success, so a failed batch is kept for a later send. Time moves only
 * through ticks, and the tests read the batches back from the transport's recorded requests.
 */
#include "online/analytics/PlayfabAnalyticsStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "online/analytics/PlayfabAnalytics.h"
#include "online/analytics/PlayfabAnalyticsEventLogger.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle {
namespace {

using services::backend::Json;

// Puts the name in as the value too, so that an entry can be recognised by either.
AnalyticsData Event(const std::string& name) {
  AnalyticsData d(name);
  d.AddEventData("n", name);
  return d;
}

class PlayfabAnalyticsStorageTest : public testing::OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    // The player has accepted the privacy policy: the events may go out.
    engine::PlayerPrefs::SetInt("PrivacyPolicyAgreed", 1);
    SignIn();
    // Removes the sign-in traffic, so that only requests made by the test are left to look at.
    transport->Clear();
  }

  // The event names of each batch that reached the backend, in order.
  std::vector<std::vector<std::string>> Batches() const {
    std::vector<std::vector<std::string>> out;
    for (const auto& r : transport->Functions("saveAnalyticsData")) {
      std::vector<std::string> names;
      for (const auto& e : r.body["FunctionParameter"]["data"]) names.push_back(e["AnalyticsName"]);
      out.push_back(names);
    }
    return out;
  }
  // Pushes one by one with no tick in between, so a send is started by the push itself and its
  // answer cannot arrive before the loop ends.
  void Push(PlayfabAnalyticsStorage& s, std::initializer_list<const char*> names) {
    for (const char* n : names) s.PushToStorage(Event(n));
  }
  void TickFor(double seconds) {
    // Adding 0.1 ten times gives slightly less than 1.0, so without the small margin TickFor(1.0)
    // would run an eleventh tick.
    for (double t = 0; t + 1e-9 < seconds; t += 0.1) Tick(0.1);
  }
  using Batch = std::vector<std::string>;
};

TEST_F(PlayfabAnalyticsStorageTest, FewerThanFiveWaitForTheCountdownAndTheFifthSendsAllAtOnce) {
  PlayfabAnalyticsStorage storage(manager);
  storage.Initialize();
  Push(storage, {"a", "b", "c", "d"});
  // Nothing has gone after 29.5 seconds and the batch has gone after 30.5, which puts the end of
  // the countdown between the two.
  TickFor(29.5);
  EXPECT_TRUE(Batches().empty());
  TickFor(1.0);
  // The queue empties when the answer arrives, not when the request leaves, so this waits for a
  // confirmed save.
  ASSERT_TRUE(TickUntil([&] { return storage.Queue().empty(); }, 5));
  EXPECT_EQ(Batches(), (std::vector<Batch>{{"a", "b", "c", "d"}}));
  EXPECT_EQ(Logged("User data save: true"), 1);

  // The countdown is one-shot: it is started again only by a push that sends.
  Push(storage, {"e", "f", "g", "h", "i"});
  EXPECT_EQ(Batches().size(), 2u) << "the fifth entry sends at once";
  EXPECT_EQ(Batches()[1], (Batch{"e", "f", "g", "h", "i"}));
  ASSERT_TRUE(TickUntil([&] { return storage.Queue().empty(); }, 5));
  // The lone entry starts no countdown of its own; it goes with the one that the previous send
  // started, somewhere between 25 and 31 seconds from here.
  Push(storage, {"j"});
  TickFor(25);
  EXPECT_EQ(Batches().size(), 2u);
  TickFor(6);
  ASSERT_EQ(Batches().size(), 3u);
  EXPECT_EQ(Batches()[2], (Batch{"j"}));
}

// The countdown of a fresh storage runs out with no entry queued, and no empty request may be
// made.
TEST_F(PlayfabAnalyticsStorageTest, AnEmptyQueueAtTheEndOfTheCountdownSendsNothing) {
  PlayfabAnalyticsStorage storage(manager);
  storage.Initialize();
  TickFor(35);
  EXPECT_TRUE(Batches().empty());
}

TEST_F(PlayfabAnalyticsStorageTest, OneBatchIsInFlightAndEntriesPushedMeanwhileGoInTheNext) {
  PlayfabAnalyticsStorage storage(manager);
  storage.Initialize();
  Push(storage, {"a", "b", "c", "d", "e"});
  ASSERT_TRUE(storage.SendInFlight());
  // Six entries would pass the limit of five, but they must wait for the answer to the first batch
  // and then leave together, without a further push.
  Push(storage, {"f", "g", "h", "i", "j", "k"});  // would trigger sends of its own
  EXPECT_EQ(Batches().size(), 1u);
  // Both conditions are needed: the second batch counts as soon as it is sent, while the queue is
  // empty only after its answer.
  ASSERT_TRUE(TickUntil([&] { return Batches().size() == 2u && !storage.SendInFlight(); }, 5));
  EXPECT_EQ(Batches(), (std::vector<Batch>{{"a", "b", "c", "d", "e"}, {"f", "g", "h", "i", "j", "k"}}));
  EXPECT_TRUE(storage.Queue().empty());
}

TEST_F(PlayfabAnalyticsStorageTest, ABatchTheBackendDidNotStoreStaysQueuedAndGoesWithTheNextPush) {
  auto scripted = std::make_shared<testing::ScriptedTransport>();
  UseTransport(scripted);
  SignIn("scripted");
  // The outcome is in the text of isSuccess: an errorCode of 0 alone does not count as stored.
  scripted->result = Json{{"errorCode", 0}, {"isSuccess", "false"}};
  PlayfabAnalyticsStorage storage(manager);
  storage.Initialize();
  Push(storage, {"a", "b", "c", "d", "e"});
  ASSERT_TRUE(TickUntil([&] { return !storage.SendInFlight(); }, 20));
  // All five are kept, in order, although the attempt is over.
  EXPECT_EQ(storage.Queue().size(), 5u);
  EXPECT_GE(Logged("Error when sending analytics"), 1);

  scripted->result = Json{{"errorCode", 0}, {"isSuccess", "true"}};
  // One more entry brings the queue to six, which is past the limit, so the push sends at once
  // instead of waiting for the countdown.
  Push(storage, {"f"});
  ASSERT_TRUE(TickUntil([&] { return storage.Queue().empty(); }, 20));
  // The last request is read because the failed attempts were recorded as well; the old entries
  // come first and the new one last.
  const auto& last = scripted->sent.back().body["FunctionParameter"]["data"];
  ASSERT_EQ(last.size(), 6u);
  EXPECT_EQ(last[0]["AnalyticsName"], "a");
  EXPECT_EQ(last[5]["AnalyticsName"], "f");
}

TEST_F(PlayfabAnalyticsStorageTest, TheEndOfTheSceneSendsWhatIsQueued) {
  engine::Scenes().RegisterScene("Empty", [](engine::Scene&) {});
  PlayfabAnalyticsStorage storage(manager);
  storage.Initialize();
  Push(storage, {"a", "b", "c", "d", "e"});  // in flight
  Push(storage, {"f", "g"});
  // Loading a scene does not wait for the open request: f and g go in a second batch of their own.
  // They leave the queue at once, while a to e stay because their answer has not come, which gives
  // the size of 5.
  engine::Scenes().LoadScene("Empty");
  ASSERT_EQ(Batches().size(), 2u);
  EXPECT_EQ(Batches()[1], (Batch{"f", "g"}));
  EXPECT_EQ(storage.Queue().size(), 5u) << "only the batch in flight is left";
}

TEST_F(PlayfabAnalyticsStorageTest, EventsOfTheLoggerReachTheQueueInTheirWireForm) {
  // Initialize is not called here; the fifth of the events below is enough to send the batch
  // without a countdown.
  PlayfabAnalyticsStorage storage(manager);
  PlayfabAnalytics analytics(&storage);
  PlayfabAnalyticsEventLogger logger(nullptr, nullptr, nullptr, AnalyticsEventConfig{}, &analytics);
  logger.ItemPurchased("E1Z1I1", "SC");
  logger.ShopButtonClicked();
  // An event logged by name alone gets the same single pair of empty strings as the built-in
  // events without parameters.
  logger.LogEvent("custom");
  logger.LogEvent("custom_pair", PlayfabAnalytics::Pair("k", "v"));
  logger.EnergyPanelClicked();
  ASSERT_EQ(Batches().size(), 1u);
  const Json data = transport->Functions("saveAnalyticsData")[0].body["FunctionParameter"]["data"];
  EXPECT_EQ(data[0].dump(),
            R"({"AnalyticsName":"item_purchase","EventData":[{"First":"currency_name","Second":"SC"},)"
            R"({"First":"item_name","Second":"E1Z1I1"}]})");
  EXPECT_EQ(data[1].dump(), R"({"AnalyticsName":"shop_clicked","EventData":[{"First":"","Second":""}]})");
  EXPECT_EQ(data[2].dump(), R"({"AnalyticsName":"custom","EventData":[{"First":"","Second":""}]})");
  EXPECT_EQ(data[3].dump(), R"({"AnalyticsName":"custom_pair","EventData":[{"First":"k","Second":"v"}]})");
  EXPECT_EQ(Logged("FirebaseAnalyticsEventLogger"), 1);
}

}  // namespace
}  // namespace tickle
