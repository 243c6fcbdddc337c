// Sign-ins, registration and the player operations of the client library against the backend.

#include <gtest/gtest.h>

#include "services/signin/IdToken.h"
#include "tests/services/backend/BackendTestSupport.h"

namespace services::backend::testing {
namespace {

// What one request came back with. Both members stay empty while the request is under way, and the
// callback that fires fills its own.
template <class T>
struct Outcome {
  std::optional<T> result;
  std::optional<BackendError> error;
  bool Done() const { return result || error; }
};

class AccountsTest : public BackendFixture {
 protected:
  // Turns a callback request into a plain return value: it passes in two callbacks and ticks until
  // one has fired. `T` must be named by the caller, since it cannot be deduced from the generic
  // lambdas. When no answer comes in time the check fails and the outcome returns empty, so
  // callers assert on `result` or `error` before reading them.
  template <class T, class Fn>
  Outcome<T> Run(Fn&& call) {
    Outcome<T> o;
    call([&](const T& r) { o.result = r; }, [&](const BackendError& e) { o.error = e; });
    EXPECT_TRUE(TickUntil([&] { return o.Done(); }));
    return o;
  }
  // With `create` false the sign-in may only find an account, never make one.
  Outcome<LoginResult> Device(const std::string& id, bool create, bool titleData = false) {
    LoginWithAndroidDeviceIdRequest r;
    r.androidDeviceId = id;
    r.androidDevice = "Pixel";
    r.createAccount = create;
    r.infoRequestParameters.getTitleData = titleData;
    return Run<LoginResult>([&](auto ok, auto err) { client_->LoginWithAndroidDeviceId(r, ok, err); });
  }
  Outcome<RegisterUserResult> Register(const std::string& user, const std::string& email,
                                       const std::string& password,
                                       const std::string& display = "Player One") {
    // The display name comes first in the request, unlike in this helper's own parameters.
    RegisterUserRequest r{display, user, email, password};
    return Run<RegisterUserResult>([&](auto ok, auto err) { client_->RegisterUser(r, ok, err); });
  }
  Outcome<LoginResult> Username(const std::string& user, const std::string& password) {
    LoginWithUsernameRequest r;
    r.username = user;
    r.password = password;
    r.infoRequestParameters.getTitleData = true;
    return Run<LoginResult>([&](auto ok, auto err) { client_->LoginWithUsername(r, ok, err); });
  }
};

TEST_F(AccountsTest, DeviceSignInCreatesOnceAndThenFindsTheAccount) {
  auto missing = Device("device-1", false);
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(missing.error->error, ErrorCode::AccountNotFound);
  // A refused sign-in must leave the client without a session.
  EXPECT_FALSE(client_->IsClientLoggedIn());

  auto first = Device("device-1", true, true);
  ASSERT_TRUE(first.result);
  EXPECT_TRUE(first.result->newlyCreated);
  EXPECT_EQ(first.result->playerId.size(), 16u);
  ASSERT_TRUE(first.result->titleData);
  EXPECT_EQ(first.result->titleData->count("gameVersion"), 0u);  // the fixture serves every version
  EXPECT_TRUE(client_->IsClientLoggedIn());
  EXPECT_EQ(client_->PlayerId(), first.result->playerId);

  auto second = Device("device-1", true);
  ASSERT_TRUE(second.result);
  EXPECT_FALSE(second.result->newlyCreated);
  // Title data was not asked for this time, so the field is absent rather than empty.
  EXPECT_FALSE(second.result->titleData);
  EXPECT_EQ(second.result->playerId, first.result->playerId);
  // Signing in again finds the same player but opens a new session with its own ticket.
  EXPECT_NE(second.result->sessionTicket, first.result->sessionTicket);
  EXPECT_GT(second.result->lastLoginTime, 0);

  EXPECT_NE(Device("device-2", true).result->playerId, first.result->playerId);
}

TEST_F(AccountsTest, CustomIdsAndDeviceIdsAreSeparateAccounts) {
  auto device = Device("same-text", true);
  // The same text serves as both kinds of id, so a lookup that ignored the kind would return the
  // device's account.
  LoginResult custom = SignIn(*client_, "same-text");
  EXPECT_NE(custom.playerId, device.result->playerId);
}

TEST_F(AccountsTest, RegistrationValidatesAndSignsIn) {
  struct Case {
    const char* user;
    const char* email;
    const char* password;
    const char* display;
    ErrorCode error;
  };
  // The order of the rows matters. The first seven must fail without leaving an account, so that
  // player1 can register in the eighth; the last two then collide with that account by name and by
  // address, in another letter case. The bad values lie on both sides of the limits: user names of
  // 2 and 21 characters, display names of 2 and 30.
  const Case cases[] = {
      {"ab", "a@b.cd", "secret1", "Player", ErrorCode::InvalidUsername},
      {"has space", "a@b.cd", "secret1", "Player", ErrorCode::InvalidUsername},
      {"abcdefghijklmnopqrstu", "a@b.cd", "secret1", "Player", ErrorCode::InvalidUsername},
      {"player1", "not-an-address", "secret1", "Player", ErrorCode::InvalidEmailAddress},
      {"player1", "a@b.cd", "short", "Player", ErrorCode::InvalidPassword},
      {"player1", "a@b.cd", "secret1", "Pl", ErrorCode::InvalidDisplayName},
      {"player1", "a@b.cd", "secret1", "A name longer than twenty-five", ErrorCode::InvalidDisplayName},
      {"player1", "a@b.cd", "secret1", "Player", ErrorCode::Success},
      {"PLAYER1", "c@d.ef", "secret1", "Player", ErrorCode::UsernameNotAvailable},
      {"player2", "A@B.CD", "secret1", "Player", ErrorCode::EmailAddressNotAvailable},
  };
  for (const auto& c : cases) {
    auto o = Register(c.user, c.email, c.password, c.display);
    if (c.error == ErrorCode::Success) {
      // The message is built only when the assertion fails, so `error` is not read on success.
      ASSERT_TRUE(o.result) << c.user << ": " << o.error->GenerateErrorReport();
      EXPECT_EQ(o.result->username, c.user);
      EXPECT_TRUE(client_->IsClientLoggedIn());
    } else {
      ASSERT_TRUE(o.error) << c.user;
      EXPECT_EQ(o.error->error, c.error) << c.user << " " << c.email << " " << c.display;
    }
  }
}

TEST_F(AccountsTest, UserNameSignInTellsAMissingAccountFromAWrongPassword) {
  ASSERT_TRUE(Register("player1", "p@example.org", "secret1").result);
  auto missing = Username("nobody", "secret1");
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(missing.error->error, ErrorCode::AccountNotFound);
  // Pins the number as well as the name, so renumbering the enum fails here.
  EXPECT_EQ(static_cast<int>(missing.error->error), 1001);
  auto wrong = Username("player1", "secret2");
  ASSERT_TRUE(wrong.error);
  EXPECT_EQ(wrong.error->error, ErrorCode::InvalidUsernameOrPassword);
  // The account was registered as "player1": user names are matched without regard to letter case.
  auto ok = Username("Player1", "secret1");
  ASSERT_TRUE(ok.result);
  EXPECT_FALSE(ok.result->newlyCreated);
  EXPECT_TRUE(ok.result->titleData.has_value());
}

TEST_F(AccountsTest, DisplayNameAndAccountInfo) {
  SignIn(*client_, "info-player");
  // 26 characters is one more than the 25 a display name may have.
  auto bad = Run<UpdateUserTitleDisplayNameResult>(
      [&](auto ok, auto err) { client_->UpdateUserTitleDisplayName({std::string(26, 'x')}, ok, err); });
  ASSERT_TRUE(bad.error);
  EXPECT_EQ(bad.error->error, ErrorCode::InvalidDisplayName);
  // The name has 12 characters but 17 bytes in UTF-8, and must come back exactly as it was sent.
  auto good = Run<UpdateUserTitleDisplayNameResult>(
      [&](auto ok, auto err) { client_->UpdateUserTitleDisplayName({"Ünïcödé Näme"}, ok, err); });
  ASSERT_TRUE(good.result);
  auto info = Run<GetAccountInfoResult>([&](auto ok, auto err) { client_->GetAccountInfo(ok, err); });
  ASSERT_TRUE(info.result);
  EXPECT_EQ(info.result->accountInfo.titleDisplayName, "Ünïcödé Näme");
  EXPECT_EQ(info.result->accountInfo.playerId, client_->PlayerId());
  // The fixture's SignIn uses a custom id, so that is the link the account must show.
  EXPECT_TRUE(info.result->accountInfo.customIdLinked);
  // Compared in whole seconds, so the clock must still be in the second in which the account was
  // made.
  EXPECT_EQ(info.result->accountInfo.created,
            std::chrono::duration_cast<std::chrono::seconds>(clock().Now().time_since_epoch()).count());
}

TEST_F(AccountsTest, UserDataIsWrittenReadAndRemoved) {
  SignIn(*client_, "data-player");
  UpdateUserDataRequest write;
  write.data = {{"UserDevice", "Pixel"}, {"QualityLevel", "2"}};
  auto w = Run<UpdateUserDataResult>([&](auto ok, auto err) { client_->UpdateUserData(write, ok, err); });
  ASSERT_TRUE(w.result);
  // Two keys in one request count as one write, so the version is 1 and not 2.
  EXPECT_EQ(w.result->dataVersion, 1u);
  auto r = Run<GetUserDataResult>([&](auto ok, auto err) {
    // Asks for two keys of which one does not exist: the unknown one is left out of the answer and
    // is no error.
    client_->GetUserData({{"QualityLevel", "Missing"}}, ok, err);
  });
  ASSERT_TRUE(r.result);
  ASSERT_EQ(r.result->data.size(), 1u);
  EXPECT_EQ(r.result->data["QualityLevel"].value, "2");

  UpdateUserDataRequest remove;
  remove.keysToRemove = {"UserDevice"};
  ASSERT_TRUE(
      Run<UpdateUserDataResult>([&](auto ok, auto err) { client_->UpdateUserData(remove, ok, err); }).result);
  // An empty list of keys asks for everything the player has, so the removed key would show here
  // if it were still stored.
  auto all = Run<GetUserDataResult>([&](auto ok, auto err) { client_->GetUserData({}, ok, err); });
  EXPECT_EQ(all.result->data.count("UserDevice"), 0u);

  UpdateUserDataRequest tooMany;
  // Eleven keys, k0 to k10, are more than one update may carry, and the request is refused.
  for (int i = 0; i < 11; ++i) tooMany.data["k" + std::to_string(i)] = "v";
  auto refused =
      Run<UpdateUserDataResult>([&](auto ok, auto err) { client_->UpdateUserData(tooMany, ok, err); });
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->error, ErrorCode::InvalidParams);

  // Another player sees none of it.
  SignIn(*client_, "other-data-player");
  // The same client now holds the second player's session, so an empty answer shows that data is
  // kept by player and not by client.
  EXPECT_TRUE(Run<GetUserDataResult>([&](auto ok, auto err) {
                client_->GetUserData({}, ok, err);
              }).result->data.empty());
}

TEST_F(AccountsTest, TitleDataLanguagePushAndLeaderboard) {
  backend_->SetGameVersion("31 (1.2)|32 (1.3)");
  SignIn(*client_, "misc-player");
  auto title =
      Run<GetTitleDataResult>([&](auto ok, auto err) { client_->GetTitleData({{"gameVersion"}}, ok, err); });
  ASSERT_TRUE(title.result);
  // The value passes through unchanged, separators included; taking it apart is left to the reader
  // of the title data.
  EXPECT_EQ(title.result->data["gameVersion"], "31 (1.2)|32 (1.3)");

  EXPECT_TRUE(
      Run<EmptyResult>([&](auto ok, auto err) { client_->SetProfileLanguage({"ru"}, ok, err); }).result);
  // A language has to have the form of a code: "ru" is accepted, while this text comes back as
  // InvalidParams.
  auto badLanguage =
      Run<EmptyResult>([&](auto ok, auto err) { client_->SetProfileLanguage({"r; DROP"}, ok, err); });
  ASSERT_TRUE(badLanguage.error);
  EXPECT_EQ(badLanguage.error->error, ErrorCode::InvalidParams);
  RegisterForAndroidPushRequest push{"token-123", false, "Push notifications registered successfully"};
  EXPECT_TRUE(
      Run<EmptyResult>([&](auto ok, auto err) { client_->RegisterForAndroidPush(push, ok, err); }).result);

  // Asks for one entry around the player. Someone who has never played still gets a row, with a
  // value of 0.
  auto board = Run<GetLeaderboardAroundPlayerResult>([&](auto ok, auto err) {
    client_->GetLeaderboardAroundPlayer({"Points", 1}, ok, err);
  });
  ASSERT_TRUE(board.result);
  ASSERT_EQ(board.result->leaderboard.size(), 1u);
  EXPECT_EQ(board.result->leaderboard[0].playerId, client_->PlayerId());
  EXPECT_EQ(board.result->leaderboard[0].statValue, 0);
}

TEST_F(AccountsTest, TheLeaderboardRanksByPoints) {
  // Plays one whole game for the client's player: a start and then the end calculation, tied
  // together by the same guid. Each game needs its own guid. A failed ASSERT leaves only this
  // lambda, not the test.
  auto play = [&](BackendClient& c, int right, const char* guid) {
    Json s = Call(c, "startLevel",
                  Json{{"episodeNumber", 1},
                       {"areaNumber", 1},
                       {"itemNumber", 0},
                       {"gameLetter", "E"},
                       {"gameGuid", guid}});
    ASSERT_EQ(s["errorCode"], 0);
    Json e = Call(c, "tickleGameEndCalculations",
                  Json{{"rightActionsCount", right}, {"doubleRightActionsCount", 0}, {"gameGuid", guid}});
    ASSERT_EQ(e["errorCode"], 0);
  };
  // A client of its own, so the first player's session does not get in the way of the second's.
  auto top = MakeClient();
  SignIn(*top, "top");
  play(*top, 20, "00000000-0000-4000-8000-000000000001");
  SignIn(*client_, "second");
  play(*client_, 10, "00000000-0000-4000-8000-000000000002");
  auto board = Run<GetLeaderboardAroundPlayerResult>([&](auto ok, auto err) {
    client_->GetLeaderboardAroundPlayer({"Points", 1}, ok, err);
  });
  ASSERT_EQ(board.result->leaderboard.size(), 1u);
  // Positions count from zero, so 1 is second place, behind the player with 20 right actions.
  EXPECT_EQ(board.result->leaderboard[0].position, 1);
  // Ten right actions and no double ones make 100 points, ten for each.
  EXPECT_EQ(board.result->leaderboard[0].statValue, 100);
}

// Repeats the account fixture with a backend that has an id token key and an audience, which
// Google sign-in needs before it accepts a token.
class GoogleSignInBackendTest : public AccountsTest {
 protected:
  void AdjustRules(Rules&) override {}
  BackendConfig GoogleConfig() {
    BackendConfig c = Config();
    c.idTokenKey = "shared-test-key";
    c.idTokenAudience = "web-client-id";
    return c;
  }
  void SetUp() override {
    AccountsTest::SetUp();
    // The client made by the base fixture belongs to the old backend, so it goes before that
    // backend is replaced. The new client is made last, to attach to the new one.
    client_.reset();
    backend_ = OpenBackend(GoogleConfig());
    client_ = MakeClient();
  }
  // Reads the fixture's clock rather than the system's, so that token times and the backend's time
  // agree.
  std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(clock().Now().time_since_epoch()).count();
  }
  // Claims that pass every check, valid for 3600 seconds, or one hour, from now. The refusal cases
  // start from these and spoil one thing, so each refusal has a single cause.
  signin::IdTokenClaims Claims() {
    signin::IdTokenClaims c;
    c.issuer = kIdTokenIssuer;
    c.audience = "web-client-id";
    c.email = "someone@example.org";
    // The subject is derived from the address, so claims with the same address lead to the same
    // account.
    c.subject = signin::SubjectForEmail(c.email);
    c.name = "A rather long Google display name";
    c.issuedAt = Now();
    c.expiresAt = Now() + 3600;
    return c;
  }
  Outcome<LoginResult> Google(const std::string& token) {
    LoginWithGoogleIdTokenRequest r;
    r.idToken = token;
    r.infoRequestParameters.getTitleData = true;
    return Run<LoginResult>([&](auto ok, auto err) { client_->LoginWithGoogleIdToken(r, ok, err); });
  }
};

TEST_F(GoogleSignInBackendTest, AVerifiedTokenSignsInTheSameAccountEachTime) {
  auto first = Google(signin::IssueIdToken(Claims(), "shared-test-key"));
  ASSERT_TRUE(first.result) << first.error->GenerateErrorReport();
  EXPECT_TRUE(first.result->newlyCreated);
  EXPECT_TRUE(first.result->titleData.has_value());
  auto info = Run<GetAccountInfoResult>([&](auto ok, auto err) { client_->GetAccountInfo(ok, err); });
  // The name in the token is longer than a display name may be. It is cut to its first 25
  // characters instead of failing the sign-in.
  EXPECT_EQ(info.result->accountInfo.titleDisplayName, "A rather long Google disp");
  EXPECT_TRUE(info.result->accountInfo.googleLinked);
  // A second token with the same claims, issued separately, must find the account made by the
  // first.
  auto second = Google(signin::IssueIdToken(Claims(), "shared-test-key"));
  ASSERT_TRUE(second.result);
  EXPECT_FALSE(second.result->newlyCreated);
  EXPECT_EQ(second.result->playerId, first.result->playerId);
}

TEST_F(GoogleSignInBackendTest, ForgedExpiredAndForeignTokensAreRefused) {
  struct Case {
    const char* what;
    // Takes the claims by value, so a case can change them without affecting the next.
    std::function<std::string(signin::IdTokenClaims)> token;
  };
  const Case cases[] = {
      {"signed with another key", [](auto c) { return signin::IssueIdToken(c, "guessed-key"); }},
      {"expired",
       [&](auto c) {
         // Two minutes past by the same clock the backend reads; the signature and the other
         // claims are still good.
         c.expiresAt = Now() - 120;
         return signin::IssueIdToken(c, "shared-test-key");
       }},
      {"for another audience",
       [](auto c) {
         c.audience = "other-app";
         return signin::IssueIdToken(c, "shared-test-key");
       }},
      {"from another issuer",
       [](auto c) {
         c.issuer = "someone";
         return signin::IssueIdToken(c, "shared-test-key");
       }},
      {"not a token", [](auto) { return std::string("abc.def"); }},
      {"payload swapped",
       [&](auto c) {
         // Joins the header and signature of a good token with the payload of another, so the
         // signature no longer matches what it covers.
         std::string good = signin::IssueIdToken(c, "shared-test-key");
         c.email = "victim@example.org";
         c.subject = signin::SubjectForEmail(c.email);
         std::string other = signin::IssueIdToken(c, "guessed-key");
         // Returns the piece at index `i` between the dots: for "h.p.s", index 1 gives "p". After
         // the last piece no dot is found, and the length becomes large enough for substr to take
         // the rest.
         auto part = [](const std::string& t, int i) {
           std::size_t a = 0;
           for (int k = 0; k < i; ++k) a = t.find('.', a) + 1;
           return t.substr(a, t.find('.', a) - a);
         };
         return part(good, 0) + "." + part(other, 1) + "." + part(good, 2);
       }},
  };
  for (const auto& c : cases) {
    auto o = Google(c.token(Claims()));
    ASSERT_TRUE(o.error) << c.what;
    EXPECT_EQ(o.error->error, ErrorCode::InvalidIdToken) << c.what;
  }
  // Checked once after all cases, since a session opened by any of them would still be there.
  EXPECT_FALSE(client_->IsClientLoggedIn());
}

// Uses the plain account fixture, because GoogleSignInBackendTest would reopen the backend with a
// key.
TEST_F(AccountsTest, WithoutAKeyGoogleSignInIsRefused) {
  signin::IdTokenClaims c;
  c.issuer = kIdTokenIssuer;
  c.subject = "x";
  // One minute ahead, so the refusal cannot come from an expired token.
  c.expiresAt =
      std::chrono::duration_cast<std::chrono::seconds>(clock().Now().time_since_epoch()).count() + 60;
  LoginWithGoogleIdTokenRequest r;
  r.idToken = signin::IssueIdToken(c, "");
  auto o = Run<LoginResult>([&](auto ok, auto err) { client_->LoginWithGoogleIdToken(r, ok, err); });
  ASSERT_TRUE(o.error);
  EXPECT_EQ(o.error->error, ErrorCode::InvalidIdToken);
}

}  // namespace
}  // namespace services::backend::testing
