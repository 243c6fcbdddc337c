// Request ids applied once, malformed argument objects, and sessions.

#include <gtest/gtest.h>

#include <functional>

#include "services/backend/ResultCodes.h"
#include "tests/services/backend/BackendTestSupport.h"

namespace services::backend::testing {
namespace {

// Sends the calls that a retrying, careless or dishonest client could make and checks the answer
// together with the player's balances. The fixture signs client_ in before each test; Call sends a
// function through it and returns the result's JSON, where the function's own outcome is under
// errorCode and a refusal by the library or the envelope under libraryError. Tests of ids and
// tickets hand a BackendRequest straight to backend_. Coins, Crystals and Energy, read before and
// after, show whether a call was applied, and how often.
const char* kGuid = "0a0b0c0d-0000-4000-8000-00000000beef";

// Arguments that startLevel accepts as they stand. The malformed cases further down start from
// them and spoil one member at a time, so each refusal has a single cause.
Json StartEasy(const std::string& guid = kGuid) {
  return Json{
      {"episodeNumber", 1}, {"areaNumber", 1}, {"itemNumber", 0}, {"gameLetter", "E"}, {"gameGuid", guid}};
}

class RequestSafetyTest : public BackendFixture {
 protected:
  // Signing in again under this name, as some tests do, reaches the same player with a new
  // session.
  void SetUp() override {
    BackendFixture::SetUp();
    SignIn(*client_, "safety-player");
  }
};

TEST_F(RequestSafetyTest, ARetriedCallWithTheSameRequestIdIsAppliedOnce) {
  // A call to be sent three times under one id. `prepare` runs before the first measurement, so
  // its own costs are not counted, and `change` is the total for all three sends.
  struct Case {
    const char* function;
    Json args;
    std::function<void()> prepare;
    std::function<int()> measure;  // what the call changes
    int change;
  };
  auto coins = [&] { return Coins(*client_); };
  auto crystals = [&] { return Crystals(*client_); };
  auto energy = [&] { return Energy(*client_); };
  // Starts a game and ends it with a single right action, which gives skipLevel a level to skip. A
  // failed ASSERT in here leaves the lambda but not the test.
  auto lostGame = [&] {
    ASSERT_EQ(Call(*client_, "startLevel", StartEasy(kGuid))["errorCode"], 0);
    ASSERT_EQ(
        Call(
            *client_, "tickleGameEndCalculations",
            Json{{"rightActionsCount", 1}, {"doubleRightActionsCount", 0}, {"gameGuid", kGuid}})["errorCode"],
        0);
  };
  const std::string other = "0a0b0c0d-0000-4000-8000-00000000cafe";
  // The order matters, as the cases run one after another on the same player:
  // tickleGameEndCalculations ends the game that startLevel began under the same guid, and
  // refillEnergy needs the energy which that start spent, since a player with full energy is
  // refused.
  const Case cases[] = {
      {"purchaseItem", Json{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}}, [] {}, coins, -100},
      {"claimReward", Json::object(), [] {}, coins, 100},
      {"startLevel", StartEasy(other), [] {}, energy, -1},
      {"tickleGameEndCalculations",
       Json{{"rightActionsCount", 20}, {"doubleRightActionsCount", 0}, {"gameGuid", other}}, [] {}, coins,
       15},
      {"refillEnergy", Json::object(), [] {}, crystals, -10},
      {"addEnergyAsVideoRewardClient", Json::object(), [] {}, energy, 1},
      {"skipLevel", Json::object(), lostGame, crystals, -10},
  };
  int n = 0;
  for (const auto& c : cases) {
    c.prepare();
    // Each case gets an id of its own ("retry-1", "retry-2" and so on); a shared one would be
    // refused as a conflict from the second case on.
    std::string requestId = "retry-" + std::to_string(++n);
    int before = c.measure();
    Json first = Call(*client_, c.function, c.args, requestId);
    ASSERT_EQ(first["errorCode"], 0) << c.function << ": " << first.dump();
    Json second = Call(*client_, c.function, c.args, requestId);
    Json third = Call(*client_, c.function, c.args, requestId);
    EXPECT_EQ(second, first) << c.function;
    EXPECT_EQ(third, first) << c.function;
    // For the purchase the balance goes from 500 to 400, a change of -100; had each of the three
    // sends been applied, it would be -300.
    EXPECT_EQ(c.measure() - before, c.change) << c.function;
  }
}

TEST_F(RequestSafetyTest, ARetryAfterALostAnswerGetsTheAnswerOfTheCallThatWasApplied) {
  // The fault loses one answer after the call has been applied, so the retry below gets through.
  client_->Faults().Add(Fault{.target = "purchaseItem", .dropAnswer = true, .count = 1});
  ExecuteFunctionRequest req;
  req.functionName = "purchaseItem";
  req.functionParameter = Json{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}};
  req.requestId = "lost-answer";
  std::optional<BackendError> error;
  client_->ExecuteFunction(
      req, [](const ExecuteFunctionResult&) { FAIL() << "the answer was to be lost"; },
      [&](const BackendError& e) { error = e; });
  ASSERT_TRUE(TickUntil([&] { return error.has_value(); }, 1200));
  // Here the lost answer ends as a timeout, unlike over HTTP, where the caller sees a connection
  // error. Neither tells the caller whether the call was applied.
  EXPECT_EQ(error->error, ErrorCode::RequestTimedOut);
  EXPECT_EQ(Coins(*client_), 400);  // the backend did apply it

  // The retry needs the same function, arguments and id to count as the same call. It then reports
  // the purchase as made, and the balance stays at 400.
  Json retry = Call(*client_, "purchaseItem", *req.functionParameter, "lost-answer");
  EXPECT_EQ(retry["errorCode"], 0);
  EXPECT_EQ(retry["wasItemPurchased"], true);
  EXPECT_EQ(Coins(*client_), 400);
}

TEST_F(RequestSafetyTest, ARequestIdServesOneCallOnly) {
  // A new player's energy is full, so this call is refused by the function itself. The id belongs
  // to the call all the same: a refusal does not free it for another one.
  ASSERT_EQ(Call(*client_, "refillEnergy", Json::object(), "one-id")["errorCode"],
            code::kEnergyTooMuchToRefill);
  Json otherFunction = Call(*client_, "getEnergyInfo", std::nullopt, "one-id");
  EXPECT_EQ(otherFunction["libraryError"], static_cast<int>(ErrorCode::RequestIdConflict));
  // The same function with other arguments is a different call too, so the arguments are compared
  // as well as the name.
  Json otherArgs = Call(*client_, "refillEnergy", Json{{"x", 1}}, "one-id");
  EXPECT_EQ(otherArgs["libraryError"], static_cast<int>(ErrorCode::RequestIdConflict));
  // Request ids are per player.
  auto other = MakeClient();
  SignIn(*other);
  EXPECT_EQ(Call(*other, "getEnergyInfo", std::nullopt, "one-id")["errorCode"], 0);
}

TEST_F(RequestSafetyTest, RequestIdsAreCheckedInTheEnvelope) {
  BackendRequest r;
  r.operation = std::string(op::kExecuteFunction);
  r.body = Json{{"FunctionName", "getEnergyInfo"}};
  LoginResult login = SignIn(*client_, "safety-player");
  r.sessionTicket = login.sessionTicket;
  // The request goes straight to Handle, because Call works even where a test names no id and so
  // could not show one missing.
  EXPECT_EQ(backend_->Handle(r).errorCode, ErrorCode::MissingRequestId);
  r.requestId = "bad id with spaces";
  EXPECT_EQ(backend_->Handle(r).errorCode, ErrorCode::InvalidParams);
  // Letters, digits, hyphen and underscore are accepted where the blanks before were not; nothing
  // else in the request has changed.
  r.requestId = "good-id_1";
  EXPECT_TRUE(backend_->Handle(r).Ok());
}

TEST_F(RequestSafetyTest, MalformedArgumentObjectsAnswer201Or202WithAKey) {
  struct Case {
    const char* function;
    // With nullopt the call carries no argument object at all, which is a different case from an
    // empty one.
    std::optional<Json> args;
    int code;
  };
  // Takes the base by value, as `without` does, so the shared argument objects below stay valid
  // from case to case.
  auto bad = [](Json base, const char* key, Json value) {
    base[key] = std::move(value);
    return base;
  };
  auto without = [](Json base, const char* key) {
    base.erase(key);
    return base;
  };
  Json start = StartEasy();
  Json tickle = Json{{"rightActionsCount", 5}, {"doubleRightActionsCount", 0}, {"gameGuid", kGuid}};
  Json explore = Json{{"isExplored", true}, {"gameGuid", kGuid}};
  Json buy = Json{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}};
  // A top-level member that is absent or null gives kPropertyNotFound; one that is present with a
  // wrong type, form or range gives kArgsOutOfRange, and so do arguments that are no object.
  // Numbers must be whole and fit: "1", 1.5 and 1e300 all fail as an episode. The guid ending in
  // "beeg" has the right length but a letter that is no hex digit. Inside an entry of `data`, a
  // missing AnalyticsName makes the whole value bad and thus counts as out of range.
  const Case cases[] = {
      {"startLevel", std::nullopt, code::kPropertyNotFound},
      {"startLevel", Json::object(), code::kPropertyNotFound},
      {"startLevel", Json::array({1, 2}), code::kArgsOutOfRange},
      {"startLevel", Json("startLevel"), code::kArgsOutOfRange},
      {"startLevel", without(start, "gameGuid"), code::kPropertyNotFound},
      {"startLevel", bad(start, "episodeNumber", "1"), code::kArgsOutOfRange},
      {"startLevel", bad(start, "episodeNumber", 1.5), code::kArgsOutOfRange},
      {"startLevel", bad(start, "episodeNumber", 1e300), code::kArgsOutOfRange},
      {"startLevel", bad(start, "areaNumber", 0), code::kArgsOutOfRange},
      {"startLevel", bad(start, "itemNumber", -1), code::kArgsOutOfRange},
      {"startLevel", bad(start, "gameLetter", "X"), code::kArgsOutOfRange},
      {"startLevel", bad(start, "gameLetter", Json()), code::kPropertyNotFound},
      {"startLevel", bad(start, "gameGuid", "not-a-guid"), code::kArgsOutOfRange},
      {"startLevel", bad(start, "gameGuid", "0a0b0c0d-0000-4000-8000-00000000beeg"), code::kArgsOutOfRange},
      {"startLevel", bad(start, "gameGuid", Json::object()), code::kArgsOutOfRange},
      {"tickleGameEndCalculations", bad(tickle, "rightActionsCount", -1), code::kArgsOutOfRange},
      {"tickleGameEndCalculations", without(tickle, "doubleRightActionsCount"), code::kPropertyNotFound},
      {"tickleGameEndCalculations", bad(tickle, "testerId", 7), code::kArgsOutOfRange},
      {"exploreGameEndCalculations", bad(explore, "isExplored", "yes"), code::kArgsOutOfRange},
      {"exploreGameEndCalculations", bad(explore, "isExplored", 1), code::kArgsOutOfRange},
      {"purchaseItem", Json::object(), code::kPropertyNotFound},
      {"purchaseItem", bad(buy, "itemName", 5), code::kArgsOutOfRange},
      {"purchaseItem", bad(buy, "itemName", std::string(1000, 'E')), code::kArgsOutOfRange},
      {"purchaseItem", bad(buy, "currencyName", Json::array()), code::kArgsOutOfRange},
      {"getGirlSceneEpisodeInfo", std::nullopt, code::kPropertyNotFound},
      {"getGirlSceneEpisodeInfo", Json{{"episodeNumber", 0}}, code::kArgsOutOfRange},
      {"getGirlSceneEpisodeInfo", Json{{"episodeNumber", 5}}, code::kArgsOutOfRange},
      {"getAdReward", Json::object(), code::kPropertyNotFound},
      {"saveAnalyticsData", std::nullopt, code::kPropertyNotFound},
      {"saveAnalyticsData", Json{{"data", "x"}}, code::kArgsOutOfRange},
      {"saveAnalyticsData", Json{{"data", Json::array({Json{{"EventData", Json::array()}}})}},
       code::kArgsOutOfRange},
      {"saveAnalyticsData",
       Json{{"data", Json::array({Json{{"AnalyticsName", "a"}, {"EventData", Json::array({1})}}})}},
       code::kArgsOutOfRange},
      {"spendEnergy", Json{{"currencyCount", 0}}, code::kArgsOutOfRange},
      {"spendEnergyFreeplay", Json{{"episodeNumber", 1}, {"areaNumber", 9}, {"gameGuid", kGuid}},
       code::kArgsOutOfRange},
      {"refillEnergy", Json::array({1}), code::kArgsOutOfRange},
      {"claimReward", Json(true), code::kArgsOutOfRange},
      {"updateUserDataFromExternalServer", Json{{"username", Json::array()}}, code::kArgsOutOfRange},
  };
  // Read once before the loop and compared once after it: no call in the table may charge, reward
  // or use energy, however far it gets before the refusal.
  int coins = Coins(*client_);
  int energy = Energy(*client_);
  for (const auto& c : cases) {
    Json r = Call(*client_, c.function, c.args);
    EXPECT_EQ(r["errorCode"], c.code)
        << c.function << " " << (c.args ? c.args->dump() : "none") << ": " << r.dump();
    // Either key passes here, because the code above already pins down which of the two faults it
    // was.
    EXPECT_TRUE(r["errorMessageKey"] == key::kPropertyNotFound ||
                r["errorMessageKey"] == key::kArgsOutOfRange)
        << c.function << ": " << r.dump();
  }
  EXPECT_EQ(Coins(*client_), coins);
  EXPECT_EQ(Energy(*client_), energy);
}

TEST_F(RequestSafetyTest, DeeplyNestedArgumentsAreRefusedWithoutACrash) {
  Json deep = Json::array();
  // Each round wraps the value in one more array: the empty one and 40 around it make 41 levels,
  // and the argument object adds another.
  for (int i = 0; i < 40; ++i) deep = Json::array({std::move(deep)});
  Json r = Call(*client_, "purchaseItem", Json{{"itemName", std::move(deep)}, {"currencyName", "SC"}});
  // The depth is answered like any other bad argument, with a code and key of the function, and
  // nothing is charged.
  EXPECT_EQ(r["errorCode"], code::kArgsOutOfRange);
  EXPECT_EQ(r["errorMessageKey"], key::kArgsOutOfRange);
  EXPECT_EQ(Coins(*client_), 500);
}

TEST_F(RequestSafetyTest, MessageKeysAreNeverFormatStrings) {
  // Whatever a client sends, the keys it gets back are the backend's own.
  Json r = Call(*client_, "purchaseItem", Json{{"itemName", "{0}{1:D2}"}, {"currencyName", "SC"}});
  // The name is a valid string and gets past the argument checks; it fails at the item lookup,
  // where a careless message might have repeated it.
  EXPECT_EQ(r["errorMessageKey"], key::kItemNotFound);
  // Looks at the key's text itself, so the check still holds if the constant is changed.
  EXPECT_EQ(r["errorMessageKey"].get<std::string>().find('{'), std::string::npos);
}

TEST_F(RequestSafetyTest, TheSessionTicketNamesThePlayer) {
  // The client is a temporary and gone after this statement. The session lives on in the backend,
  // as the last call of the test shows.
  LoginResult other = SignIn(*MakeClient(), "someone-else");
  // The name that the client sends picks nobody.
  Json r = Call(*client_, "updateUserDataFromExternalServer", Json{{"username", other.playerId}});
  EXPECT_EQ(r["errorCode"], 0);
  BackendRequest forged;
  forged.operation = std::string(op::kGetUserInventory);
  // One character too many must fail like a wrong ticket; matching just the start of a ticket
  // would let this through.
  forged.sessionTicket = other.sessionTicket + "0";
  EXPECT_EQ(backend_->Handle(forged).errorCode, ErrorCode::NotAuthenticated);
  forged.sessionTicket = "";
  EXPECT_EQ(backend_->Handle(forged).errorCode, ErrorCode::NotAuthenticated);
  // The same request passes with the real ticket, so the two refusals before it were due to the
  // ticket alone.
  forged.sessionTicket = other.sessionTicket;
  EXPECT_TRUE(backend_->Handle(forged).Ok());
}

TEST_F(RequestSafetyTest, SessionsExpireAfterTheirLifetime) {
  // Moves the fixture's clock, so the session grows old without any waiting.
  clock().Advance(std::chrono::hours(25));
  Json r = Call(*client_, "getEnergyInfo", std::nullopt);
  // The refusal shows up as a library error, since the session is checked before any function
  // runs.
  EXPECT_EQ(r["libraryError"], static_cast<int>(ErrorCode::NotAuthenticated));
  SignIn(*client_, "safety-player");
  EXPECT_EQ(Call(*client_, "getEnergyInfo", std::nullopt)["errorCode"], 0);
}

TEST_F(RequestSafetyTest, UnknownFunctionsAreALibraryError) {
  // With no such function there is nobody to set an errorCode, so callers must look at
  // libraryError as well.
  EXPECT_EQ(Call(*client_, "grantEverything")["libraryError"], static_cast<int>(ErrorCode::FunctionNotFound));
}

}  // namespace
}  // namespace services::backend::testing
