// The frame every server-function call shares: which codes reach which callback and at which log
// level, the retries with one request id, and the failures that become code 301.

#include <gtest/gtest.h>

#include <set>

#include "engine/scene/SceneManager.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle::testing {
namespace {

namespace backend = services::backend;
using C = PlayfabCommunicationErrorCode;

// The log line expected for each attempt. None belongs to the success codes, which may leave
// neither a warning nor an error.
enum class Level { None, Warning, Error };

// One row of the table: the code put into the answer, whether it must arrive on the success
// callback, and the level at which a failed attempt is logged.
struct CodeCase {
  C code;
  bool success;
  Level log;
};

// The code table: callback and log line of a decoded answer.
const CodeCase kCodeTable[] = {
    {C::Unknown, false, Level::Error},
    {C::Ok, true, Level::None},
    {C::NotEnoughCurrencyToSpend, true, Level::None},
    {C::NotEnoughCurrencyToConvert, false, Level::Error},
    {C::NotInSession, false, Level::Error},
    {C::UnknownCurrency, false, Level::Error},
    {C::ItemNotFound, false, Level::Warning},
    {C::WrongEnergyLevel, false, Level::Error},
    {C::EnergyTooMuchToRefill, true, Level::None},
    {C::PropertyNotFound, false, Level::Error},
    {C::ArgsOutOfRange, false, Level::Error},
    {C::PlayfabError, false, Level::Error},
    {C::PlayfabDataNotInitialized, false, Level::Error},
    {C::PlayfabCloudScriptFunctionNotUsing, false, Level::Error},
    {C::CantGetData, false, Level::Error},
    {C::TechnicalWorks, false, Level::Error},
    {C::TooMuchRightActions, false, Level::Error},
    {C::DailyRewardRecievedToday, false, Level::Warning},
};

class PlayfabManagerProtocolTest : public OnlineFixture {
 protected:
  // The transport is exchanged before signing in, so that the session is made on the scripted one.
  // A test may change the scripted result afterwards, between calls.
  void UseScripted() {
    scripted = std::make_shared<ScriptedTransport>();
    UseTransport(scripted);
    SignIn("scripted");
  }
  // Returns copies in the order of sending, one entry per attempt, so a call that is repeated four
  // times yields five. The operation is tested first, which keeps other requests, whose bodies may
  // have no function name, out of the comparison.
  std::vector<backend::BackendRequest> ScriptedCalls(const std::string& function) const {
    std::vector<backend::BackendRequest> out;
    for (const auto& r : scripted->sent)
      if (r.operation == backend::op::kExecuteFunction && r.body.value("FunctionName", "") == function)
        out.push_back(r);
    return out;
  }
  std::shared_ptr<ScriptedTransport> scripted;
};

TEST_F(PlayfabManagerProtocolTest, EveryCodeReachesItsCallbackAtItsLogLevelWithOneRequestIdForAllAttempts) {
  UseScripted();
  for (const CodeCase& c : kCodeTable) {
    SCOPED_TRACE(static_cast<int>(c.code));
    // All codes run in one session, so the requests of the previous code have to go before this
    // one's are counted.
    scripted->sent.clear();
    // The log keeps growing over the loop. Counts taken before the call let the checks below look
    // at the difference, which belongs to this code alone.
    int warningsBefore = Logged("Warn|PlayfabManager: LogPlayfabCommuncationErrorIfRequired");
    int errorsBefore = Logged("Err|PlayfabManager: LogPlayfabCommuncationErrorIfRequired");
    // The answer is the same for every row except the code, so a different callback or log level
    // can come only from the code.
    scripted->result = Json{{"errorCode", static_cast<int>(c.code)},
                            {"errorMessageKey", "key"},
                            {"detailedErrorMessage", "detail"},
                            {"wasGameStarted", true}};
    Outcome<GameStartModel> out;
    manager->StartExploreGame(StartGameConfig{1, 1, 0}, out.OnSuccess(), out.OnError());
    ASSERT_TRUE(TickUntil([&] { return out.Done(); }));
    // The predicate never holds, so this ticks to its limit and gives a late second callback the
    // time to show up in the count.
    TickUntil([] { return false; }, 6);  // nothing more may arrive
    EXPECT_EQ(out.Calls(), 1);

    auto sent = ScriptedCalls("startLevel");
    // Sets fold equal values together: five attempts with one id leave a size of 1, and an attempt
    // that made its own id would raise it.
    std::set<std::string> ids;
    std::set<std::string> arguments;
    for (const auto& r : sent) {
      ids.insert(r.requestId);
      arguments.insert(r.body["FunctionParameter"].dump());
      // The id travels in the request itself. Inside the arguments it would become part of what
      // the server function receives.
      EXPECT_FALSE(r.body["FunctionParameter"].contains("requestId"));
    }
    EXPECT_EQ(ids.size(), 1u) << "all attempts of one call carry one request id";
    EXPECT_EQ(arguments.size(), 1u) << "all attempts send the same argument object";
    EXPECT_FALSE(sent.front().requestId.empty());

    int warnings = Logged("Warn|PlayfabManager: LogPlayfabCommuncationErrorIfRequired") - warningsBefore;
    int errors = Logged("Err|PlayfabManager: LogPlayfabCommuncationErrorIfRequired") - errorsBefore;
    if (c.success) {
      ASSERT_EQ(out.successes.size(), 1u);
      EXPECT_EQ(out.successes[0].errorCode, c.code);
      EXPECT_TRUE(out.successes[0].wasGameStarted);
      // A success code ends the call at the first attempt, including the refusals among them,
      // which would gain nothing from a repeat.
      EXPECT_EQ(sent.size(), 1u);
      EXPECT_EQ(warnings + errors, 0);
    } else {
      ASSERT_EQ(out.errors.size(), 1u);
      EXPECT_EQ(out.errors[0].errorCode, c.code);
      EXPECT_EQ(out.errors[0].errorMessageKey, "key");
      EXPECT_EQ(out.errors[0].detailedErrorMessage, "detail");
      // Five requests are the first attempt and four repeats. Each of them logs, but the caller
      // hears only once: ItemNotFound gives five warnings, no errors and a single error callback.
      EXPECT_EQ(sent.size(), 5u) << "every error code repeats the whole call";
      EXPECT_EQ(warnings, c.log == Level::Warning ? 5 : 0);
      EXPECT_EQ(errors, c.log == Level::Error ? 5 : 0);
    }
  }
}

TEST_F(PlayfabManagerProtocolTest, TwoCallsCarryTwoRequestIds) {
  UseScripted();
  scripted->result = Json{{"errorCode", 0}};
  Outcome<EnergyResult> a, b;
  manager->GetEnergyInfo(a.OnSuccess(), a.OnError());
  manager->GetEnergyInfo(b.OnSuccess(), b.OnError());
  // Both calls are under way together, so neither can borrow the id of one that has already
  // finished.
  ASSERT_TRUE(TickUntil([&] { return a.Done() && b.Done(); }));
  auto sent = ScriptedCalls("getEnergyInfo");
  ASSERT_EQ(sent.size(), 2u);
  // The id marks a call, not a function. If equal calls shared it, a backend that recognises
  // repeats by id would answer the second from the record of the first.
  EXPECT_NE(sent[0].requestId, sent[1].requestId);
}

TEST_F(PlayfabManagerProtocolTest, AnswersThatCannotBeReadAreServerErrors) {
  UseScripted();
  // The rows range from answers without a code to answers whose code is fine but whose other field
  // can't be read. The name only labels the trace.
  struct Case {
    const char* name;
    Json result;
  };
  const Case cases[] = {
      {"no error fields at all", Json::object()},
      {"other keys only", Json{{"wasGameStarted", true}}},
      {"a null code", Json{{"errorCode", nullptr}}},
      {"not an object", Json::array({1, 2})},
      {"a field of the wrong type", Json{{"errorCode", 0}, {"wasGameStarted", "yes"}}},
      {"a code of the wrong type", Json{{"errorCode", "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted->result = c.result;
    Outcome<GameStartModel> out;
    manager->StartExploreGame(StartGameConfig{1, 1, 0}, out.OnSuccess(), out.OnError());
    ASSERT_TRUE(TickUntil([&] { return out.Done(); }));
    ASSERT_EQ(out.errors.size(), 1u);
    // Code 0 doesn't rescue an answer with an unreadable field, and the text "0" isn't converted
    // to a number: both end as 301 and not as a success.
    EXPECT_EQ(out.errors[0].errorCode, C::PlayfabError);
    EXPECT_EQ(out.errors[0].errorMessageKey, "ExecuteCloudScriptResultErrorKey");
    // rfind with position 0 is a prefix test. What follows the prefix depends on the row and is
    // left open.
    EXPECT_EQ(out.errors[0].detailedErrorMessage.rfind("Server internal error. Information: ", 0), 0u);
  }
}

TEST_F(PlayfabManagerProtocolTest, AnAnswerWithoutResultOrScriptErrorIsCode301WithTheBareDetail) {
  UseScripted();
  // With no result and no script error there is nothing to append, so the detail is compared whole
  // below and must end after the prefix.
  scripted->noResult = true;
  Outcome<EnergyResult> out;
  manager->GetEnergyInfo(out.OnSuccess(), out.OnError());
  ASSERT_TRUE(TickUntil([&] { return out.Done(); }));
  ASSERT_EQ(out.errors.size(), 1u);
  EXPECT_EQ(out.errors[0].errorCode, C::PlayfabError);
  EXPECT_EQ(out.errors[0].errorMessageKey, "ExecuteCloudScriptResultErrorKey");
  EXPECT_EQ(out.errors[0].detailedErrorMessage, "Server internal error. Information: ");
  // An answer without a result is repeated like an error code, up to five attempts, before the
  // caller is told.
  EXPECT_EQ(ScriptedCalls("getEnergyInfo").size(), 5u);
}

// The stand-in's own fault injection, end to end.
TEST_F(PlayfabManagerProtocolTest, TransportFailuresOnEveryAttemptAreOneCode301Error) {
  SignIn();
  backend::Fault fault;
  // The fault is set after signing in and has no count of its own here; the five log lines at the
  // end show that it lasts through all attempts.
  fault.target = "getEnergyInfo";
  fault.transportError = true;
  client->Faults().Add(fault);
  Outcome<EnergyResult> out;
  manager->GetEnergyInfo(out.OnSuccess(), out.OnError());
  ASSERT_TRUE(TickUntil([&] { return out.Done(); }));
  TickUntil([] { return false; }, 6);
  ASSERT_EQ(out.errors.size(), 1u);
  EXPECT_TRUE(out.successes.empty());
  EXPECT_EQ(out.errors[0].errorCode, C::PlayfabError);
  // This key tells a request that failed on its way from an answer that arrived but couldn't be
  // used, which carries ExecuteCloudScriptResultErrorKey. The code is 301 for both, so only the
  // key separates them.
  EXPECT_EQ(out.errors[0].errorMessageKey, "ServerResultErrorKey");
  EXPECT_NE(out.errors[0].detailedErrorMessage.find("ConnectionError"), std::string::npos);
  // Each failed attempt is logged, although the caller gets one error for all five.
  EXPECT_EQ(Logged("Err|PlayfabManager: HandlePlayFabError"), 5);
}

TEST_F(PlayfabManagerProtocolTest, ScriptErrorsAreCode301WithTheScriptErrorAsJson) {
  SignIn();
  backend::Fault fault;
  fault.target = "getStarsInfo";
  // A script error comes back as an answer from the backend, so it takes the path of unreadable
  // results and not that of transport failures.
  fault.scriptError = true;
  client->Faults().Add(fault);
  Outcome<StarsData> out;
  manager->GetStarsInfo(out.OnSuccess(), out.OnError());
  ASSERT_TRUE(TickUntil([&] { return out.Done(); }));
  ASSERT_EQ(out.errors.size(), 1u);
  EXPECT_EQ(out.errors[0].errorCode, C::PlayfabError);
  EXPECT_EQ(out.errors[0].errorMessageKey, "ExecuteCloudScriptResultErrorKey");
  // The brace in the prefix shows that a JSON object follows the fixed text.
  EXPECT_EQ(out.errors[0].detailedErrorMessage.rfind("Server internal error. Information: {", 0), 0u);
  EXPECT_NE(out.errors[0].detailedErrorMessage.find("Injected script error"), std::string::npos);
}

TEST_F(PlayfabManagerProtocolTest, AFailureThatClearsUpIsRetriedToSuccess) {
  SignIn();
  backend::Fault fault;
  fault.target = "getEnergyInfo";
  fault.transportError = true;
  // Attempts one and two fail and the third goes through, well inside the five allowed, so the
  // caller never learns of the failures.
  fault.count = 2;
  client->Faults().Add(fault);
  Outcome<EnergyResult> out;
  manager->GetEnergyInfo(out.OnSuccess(), out.OnError());
  ASSERT_TRUE(TickUntil([&] { return out.Done(); }));
  ASSERT_EQ(out.successes.size(), 1u);
  EXPECT_EQ(out.successes[0].currentEnergyCount, 20);
  EXPECT_EQ(transport->Functions("getEnergyInfo").size(), 1u)
      << "the two failed attempts never left the client";
}

// A purchase whose answer is lost is retried with the same id; the backend answers the repeat
// from its record instead of charging again.
TEST_F(PlayfabManagerProtocolTest, ARetriedPurchaseIsAppliedOnce) {
  SignIn();
  backend::Fault lost;
  lost.target = "purchaseItem";
  // Unlike a transport error, the request here reaches the backend and is carried out; only the
  // answer is lost. That is why two purchases are seen by the transport below.
  lost.dropAnswer = true;
  lost.count = 1;
  client->Faults().Add(lost);
  Outcome<ItemPurchaseResult> out;
  manager->BuyItem("game_item", "Finger", 100, "E1Z1I1", "SC", out.OnSuccess(), out.OnError());
  ASSERT_TRUE(TickUntil([&] { return out.Done(); }, 120));
  ASSERT_EQ(out.successes.size(), 1u);
  EXPECT_TRUE(out.successes[0].wasItemPurchased);

  auto sent = transport->Functions("purchaseItem");
  ASSERT_EQ(sent.size(), 2u);
  // The equal id is what lets the backend recognise the repeat. With a new one, the second request
  // would count as another purchase.
  EXPECT_EQ(sent[0].requestId, sent[1].requestId);
  EXPECT_EQ(sent[0].body["FunctionParameter"], sent[1].body["FunctionParameter"]);

  // Asks the backend itself, past the manager, whether the item is now owned. Index 1 is E1Z1I1,
  // since area 1 starts with E1Z1I0.
  EXPECT_EQ(Direct("getGirlSceneEpisodeInfo", Json{{"episodeNumber", 1}})["area1Items"][1]["isItemAvailable"],
            true);
  // The optional tells an answer that hasn't come yet from a balance of zero.
  std::optional<int> soft;
  manager->GetCurrencies([&](const PlayfabManager::CurrenciesModel& m) { soft = m.SoftCurrency; }, {});
  ASSERT_TRUE(TickUntil([&] { return soft.has_value(); }));
  // A new account starts with 500, so one charge leaves 400 and a second would leave 300.
  EXPECT_EQ(*soft, 500 - 100) << "charged once";
}

TEST_F(PlayfabManagerProtocolTest, ACallWithoutAnOwnerFailsAtOnceWithoutSending) {
  SignIn();
  AutoRepeaterConfig none;
  // Initialising again replaces the fixture's retry settings with ones that have no owner.
  manager->Initialize(AutoRepeaterFabric(none));
  Outcome<EnergyResult> out;
  manager->GetEnergyInfo(out.OnSuccess(), out.OnError());
  // There is no ticking before this check: the error must have been reported by the time
  // GetEnergyInfo returns.
  ASSERT_EQ(out.errors.size(), 1u);
  EXPECT_EQ(out.errors[0].errorCode, C::PlayfabError);
  EXPECT_TRUE(transport->Functions("getEnergyInfo").empty());
}

TEST_F(PlayfabManagerProtocolTest, ACallWithoutTheClientLibraryFailsAsCode301) {
  // Takes away the library that the manager calls through. The failure is reported with the key of
  // a failed request, since no answer was ever received.
  PlayfabClientLibrary::Reset();
  Outcome<EnergyResult> out;
  manager->GetEnergyInfo(out.OnSuccess(), out.OnError());
  ASSERT_TRUE(TickUntil([&] { return out.Done(); }));
  ASSERT_EQ(out.errors.size(), 1u);
  EXPECT_EQ(out.errors[0].errorCode, C::PlayfabError);
  EXPECT_EQ(out.errors[0].errorMessageKey, "ServerResultErrorKey");
}

// Once the runner's owner has gone with its scene, a waiting retry does not happen and neither
// callback runs: an owner component that is destroyed, or (as the scenes wire it) the client that
// owns its retries, ended with its container.
TEST_F(PlayfabManagerProtocolTest, AWaitingRetryEndsSilentlyWithItsOwner) {
  // The pass that shuts down the container comes last, when nothing after it needs the manager's
  // bindings.
  for (bool clientOwns : {false, true}) {
    SCOPED_TRACE(clientOwns ? "the client owns its retries" : "an owner component");
    // A copy, so that naming the manager as owner changes nothing else about the retries.
    AutoRepeaterConfig config = retryConfig;
    if (clientOwns) config.Owner = manager;
    manager->Initialize(AutoRepeaterFabric(config));
    SignIn();
    backend::Fault fault;
    fault.target = "getEnergyInfo";
    fault.transportError = true;
    client->Faults().Add(fault);
    Outcome<EnergyResult> out;
    manager->GetEnergyInfo(out.OnSuccess(), out.OnError());
    // Long enough for the first attempt to fail and its retry to be waiting, and short enough that
    // the call hasn't been given up.
    TickUntil([] { return false; }, 0.3);
    if (clientOwns)
      container.Shutdown();
    else
      engine::Destroy(&owner->gameObject());
    // Long enough for every retry to have failed and reported, had one started.
    TickUntil([] { return false; }, 10);
    // Not even the error callback may run: whoever would receive it has gone along with the owner.
    EXPECT_EQ(out.Calls(), 0);
  }
}

TEST_F(PlayfabManagerProtocolTest, AnAnswerAfterTheBindingEndedReachesTheCallerOnly) {
  SignIn();
  SignalRecorder energy;
  energy.Watch(Signal("EnergyBalanceRecieved"));
  Outcome<EnergyResult> out;
  manager->GetEnergyInfo(out.OnSuccess(), out.OnError());
  // The request is already out at this point. The caller's own callback still gets the result,
  // while the signal that would spread the balance to the scene stays silent.
  container.Shutdown();  // the scene's services and signals end before the answer comes
  ASSERT_TRUE(TickUntil([&] { return out.Done(); }));
  EXPECT_EQ(out.successes.size(), 1u);
  EXPECT_TRUE(energy.fires.empty());
}

TEST_F(PlayfabManagerProtocolTest, LogsCarryNoSessionTicket) {
  SignIn();
  // Failures of every kind log their detail; none of it may name the session.
  backend::Fault fault;
  fault.target = "*";
  fault.transportError = true;
  // Three attempts fail and the fourth is sent. Failed attempts never reach the transport, so
  // without that last one the loop below would have no request, and no ticket, to search the log
  // for.
  fault.count = 3;
  client->Faults().Add(fault);
  Outcome<EnergyResult> out;
  manager->GetEnergyInfo(out.OnSuccess(), out.OnError());
  ASSERT_TRUE(TickUntil([&] { return out.Done(); }));
  for (const auto& r : transport->Operations(std::string(backend::op::kExecuteFunction))) {
    // Stops the test if a request has no ticket, because the search that follows would then prove
    // nothing.
    ASSERT_FALSE(r.sessionTicket.empty());
    EXPECT_EQ(Logged(r.sessionTicket), 0);
  }
}

}  // namespace
}  // namespace tickle::testing
