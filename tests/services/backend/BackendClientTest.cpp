/*
 * Runs the client library against a backend in the same process and checks when and how answers
 * come back. Most tests sign in through the fixture, start a call, tick engine frames by hand and
 * then look at a probe or a local optional that the callback filled in. Faults added to the client
 * delay, fail or lose the calls whose target they match. Answers are delivered only while a frame
 * runs, so a result can be read only after a tick.
 */
#include "services/backend/BackendClient.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "tests/services/backend/BackendTestSupport.h"

namespace services::backend::testing {
namespace {

class BackendClientTest : public BackendFixture {
 protected:
  // Starts an energy read and records the frame in which its answer came.
  struct Probe {
    std::optional<std::int64_t> frame;
    std::optional<double> time;
    std::optional<ExecuteFunctionResult> result;
    std::optional<BackendError> error;
    // True after either outcome, since both callbacks stamp the frame. A test still has to check
    // which of result and error was set before it dereferences one.
    bool Done() const { return frame.has_value(); }
  };
  // Both callbacks hold their own reference to the probe, so it stays valid even if the test drops
  // its copy before the answer comes. The request id is left unset.
  std::shared_ptr<Probe> Ask(const std::string& function = "getEnergyInfo",
                             std::optional<Json> args = std::nullopt) {
    auto p = std::make_shared<Probe>();
    ExecuteFunctionRequest r;
    r.functionName = function;
    r.functionParameter = std::move(args);
    client_->ExecuteFunction(
        r,
        [p](const ExecuteFunctionResult& res) {
          p->result = res;
          p->frame = engine::FrameCount();
          p->time = engine::Time().unscaledTime;
        },
        [p](const BackendError& e) {
          p->error = e;
          p->frame = engine::FrameCount();
          p->time = engine::Time().unscaledTime;
        });
    return p;
  }
};

TEST_F(BackendClientTest, AnswersArriveOnALaterFrameNeverInsideTheCall) {
  SignIn(*client_);
  auto outside = Ask();
  EXPECT_FALSE(outside->Done());
  // No tick lies between the call and this read, so this is still the frame in which the call was
  // made.
  std::int64_t calledAt = engine::FrameCount();
  Tick();
  ASSERT_TRUE(outside->Done());
  EXPECT_EQ(*outside->frame, calledAt + 1);

  // A call made while a frame runs (here from inside an answer) is answered in the next one.
  std::shared_ptr<Probe> inner;
  std::int64_t innerCalledAt = 0;
  ExecuteFunctionRequest r;
  r.functionName = "getEnergyInfo";
  client_->ExecuteFunction(
      r,
      [&](const ExecuteFunctionResult&) {
        innerCalledAt = engine::FrameCount();
        inner = Ask();
        EXPECT_FALSE(inner->Done());
      },
      [](const BackendError&) {});
  // This tick delivers the outer answer, whose callback makes the inner call. The inner probe must
  // still be open when the tick ends, or the answer would have come in the frame that asked for
  // it.
  Tick();
  ASSERT_TRUE(inner);
  EXPECT_FALSE(inner->Done());
  Tick();
  ASSERT_TRUE(inner->Done());
  EXPECT_EQ(*inner->frame, innerCalledAt + 1);
}

TEST_F(BackendClientTest, AnswersOfOneFrameComeInCallOrder) {
  SignIn(*client_);
  std::vector<int> order;
  // All five calls are made in one frame and so fall due together on the single tick below.
  for (int i = 0; i < 5; ++i) {
    ExecuteFunctionRequest r;
    r.functionName = "getStarsInfo";
    r.functionParameter = Json::object();
    client_->ExecuteFunction(
        r, [&order, i](const ExecuteFunctionResult&) { order.push_back(i); }, [](const BackendError&) {});
  }
  Tick();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(BackendClientTest, WithoutASignInOperationsFailWithNotAuthenticatedOnALaterFrame) {
  auto p = Ask();
  EXPECT_FALSE(p->Done());
  Tick();
  ASSERT_TRUE(p->error);
  EXPECT_EQ(p->error->error, ErrorCode::NotAuthenticated);

  SignIn(*client_);
  // Dropping the credentials of a signed-in client must bring back the state checked above, with
  // the player id cleared as well.
  client_->ForgetAllCredentials();
  EXPECT_FALSE(client_->IsClientLoggedIn());
  EXPECT_TRUE(client_->PlayerId().empty());
  auto after = Ask();
  Tick();
  ASSERT_TRUE(after->error);
  EXPECT_EQ(after->error->error, ErrorCode::NotAuthenticated);
}

TEST_F(BackendClientTest, LatencyFaultsHoldTheAnswerForFramesOrSeconds) {
  SignIn(*client_);
  client_->Faults().Add(Fault{.target = "getEnergyInfo", .latencyFrames = 5});
  std::int64_t calledAt = engine::FrameCount();
  auto frames = Ask();
  ASSERT_TRUE(TickUntil([&] { return frames->Done(); }));
  // The latency takes the place of the usual one-frame wait and is not added to it: a call made in
  // frame 100 is answered in frame 105, not 106.
  EXPECT_EQ(*frames->frame, calledAt + 5);

  client_->Faults().Clear();
  // This target names the client operation, while the fault above named the server function. The
  // same call matches either.
  client_->Faults().Add(Fault{.target = "ExecuteFunction", .latencySeconds = 2.0});
  double start = engine::Time().unscaledTime;
  engine::SetTimeScale(0);  // the delay runs in unscaled time
  auto seconds = Ask();
  ASSERT_TRUE(TickUntil([&] { return seconds->Done(); }, 300));
  // The answer comes in the first frame at or past two seconds, so the upper bound leaves room for
  // one frame of 1/30 s and the lower one only for rounding.
  EXPECT_GE(*seconds->time - start, 2.0 - 1e-6);
  EXPECT_LT(*seconds->time - start, 2.0 + 1.0 / 30);
}

TEST_F(BackendClientTest, TransportAndScriptErrorsApplyNothing) {
  SignIn(*client_);
  Json buy{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}};
  client_->Faults().Add(Fault{.target = "purchaseItem", .transportError = true, .count = 1});
  auto transport = Ask("purchaseItem", buy);
  ASSERT_TRUE(TickUntil([&] { return transport->Done(); }));
  ASSERT_TRUE(transport->error);
  EXPECT_EQ(transport->error->error, ErrorCode::ConnectionError);

  client_->Faults().Add(Fault{.target = "purchaseItem", .scriptError = true, .count = 1});
  auto script = Ask("purchaseItem", buy);
  ASSERT_TRUE(TickUntil([&] { return script->Done(); }));
  // A script error arrives through the success callback: the call itself went through, so the
  // result is set and carries the error inside, with a null function result.
  ASSERT_TRUE(script->result);
  ASSERT_TRUE(script->result->error);
  EXPECT_TRUE(script->result->functionResult.is_null());
  // The balance is still the starting 500, so neither failed purchase took the price.
  EXPECT_EQ(Coins(*client_), 500);

  // Both faults were for one call each.
  auto clean = Ask("purchaseItem", buy);
  ASSERT_TRUE(TickUntil([&] { return clean->Done(); }));
  ASSERT_TRUE(clean->result);
  EXPECT_EQ(clean->result->functionResult["wasItemPurchased"], true);
  // The item costs 100 coins, so one purchase that goes through leaves 500 - 100 = 400.
  EXPECT_EQ(Coins(*client_), 400);
}

TEST_F(BackendClientTest, ALostAnswerFailsByTheTimeoutAfterTheBackendAppliedTheCall) {
  SignIn(*client_);
  client_->Faults().Add(Fault{.target = "*", .dropAnswer = true, .count = 1});
  double start = engine::Time().unscaledTime;
  auto p = Ask("purchaseItem", Json{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}});
  // The timeout alone takes ten seconds, so the wait is given twice the default number of frames.
  ASSERT_TRUE(TickUntil([&] { return p->Done(); }, 1200));
  ASSERT_TRUE(p->error);
  EXPECT_EQ(p->error->error, ErrorCode::RequestTimedOut);
  EXPECT_GE(*p->time - start, 10.0 - 1e-6);
  // The price is gone although the caller saw an error, so a timeout does not mean that nothing
  // happened. This read gets its answer because the fault's single use went to the purchase.
  EXPECT_EQ(Coins(*client_), 400);
}

TEST_F(BackendClientTest, FaultsTargetOperationsByName) {
  SignIn(*client_);
  client_->Faults().Add(Fault{.target = "GetUserInventory", .transportError = true});
  std::optional<BackendError> error;
  client_->GetUserInventory([](const GetUserInventoryResult&) {}, [&](const BackendError& e) { error = e; });
  ASSERT_TRUE(TickUntil([&] { return error.has_value(); }));
  EXPECT_EQ(error->error, ErrorCode::ConnectionError);
  // The fault is still registered here, but this call goes through ExecuteFunction and does not
  // match its target.
  auto unaffected = Ask();
  ASSERT_TRUE(TickUntil([&] { return unaffected->Done(); }));
  EXPECT_TRUE(unaffected->result);
}

TEST_F(BackendClientTest, CallsWithoutARequestIdEachGetAFreshOne) {
  SignIn(*client_);
  auto a = Ask("purchaseItem", Json{{"itemName", "coins1000"}, {"currencyName", "HC"}});
  ASSERT_TRUE(TickUntil([&] { return a->Done(); }));
  auto b = Ask("claimReward", Json::object());
  ASSERT_TRUE(TickUntil([&] { return b->Done(); }));
  // Both must have succeeded before the ids are read. A failed call would leave its result empty.
  ASSERT_TRUE(a->result && b->result);
  EXPECT_FALSE(a->result->requestId.empty());
  EXPECT_NE(a->result->requestId, b->result->requestId);
}

TEST_F(BackendClientTest, DestroyingTheClientDropsItsPendingCallbacks) {
  SignIn(*client_);
  bool called = false;
  ExecuteFunctionRequest r;
  r.functionName = "getEnergyInfo";
  client_->ExecuteFunction(
      r, [&](const ExecuteFunctionResult&) { called = true; }, [&](const BackendError&) { called = true; });
  // No tick has run yet, so the answer is still pending when the client goes away.
  client_.reset();
  TickFrames(3);
  EXPECT_FALSE(called);
}

TEST_F(BackendClientTest, ACallbackMayDestroyTheClientWhileOthersAreDue) {
  SignIn(*client_);
  int calls = 0;
  ExecuteFunctionRequest r;
  r.functionName = "getEnergyInfo";
  for (int i = 0; i < 3; ++i)
    client_->ExecuteFunction(
        r,
        [&](const ExecuteFunctionResult&) {
          ++calls;
          // The callback destroys the very client that is delivering it. The counter is a local of
          // the test and outlives the client.
          client_.reset();
        },
        [](const BackendError&) {});
  Tick();
  // All three answers were due on that tick. The first destroys the client, so the other two must
  // be dropped and the count stays at 1 instead of 3.
  EXPECT_EQ(calls, 1);
}

TEST_F(BackendClientTest, ABackendOfAnotherTitleRefusesTheClient) {
  BackendConfig c = Config();
  // The fixture's own backend is already open on the default file, so this one gets a database of
  // its own.
  c.databasePath = dir_ / "titled.sqlite3";
  c.titleId = "TICKLE";
  auto titled = OpenBackend(c);
  BackendClient wrong(std::make_shared<InProcessTransport>(titled), ClientConfig{"OTHER", "", 10});
  std::optional<BackendError> error;
  wrong.LoginWithCustomId(
      {"x", true, {}}, [](const LoginResult&) {}, [&](const BackendError& e) { error = e; });
  ASSERT_TRUE(TickUntil([&] { return error.has_value(); }));
  EXPECT_EQ(error->error, ErrorCode::InvalidTitleId);

  // The same backend accepts a client with the matching title, which shows that the title alone
  // caused the refusal.
  BackendClient right(std::make_shared<InProcessTransport>(titled), ClientConfig{"TICKLE", "", 10});
  EXPECT_FALSE(SignIn(right, "titled").playerId.empty());
}

TEST_F(BackendClientTest, ErrorReportsNameTheCodeAndTheMessage) {
  BackendError e{400, ErrorCode::AccountNotFound, "User not found"};
  EXPECT_EQ(e.GenerateErrorReport(), "AccountNotFound (1001), HTTP 400: User not found");
  // A code without a name is printed as its number in the name's place, and a zero HTTP status and
  // an empty message are left out.
  BackendError odd{0, static_cast<ErrorCode>(4242), ""};
  EXPECT_EQ(odd.GenerateErrorReport(), "4242 (4242)");
}

}  // namespace
}  // namespace services::backend::testing
