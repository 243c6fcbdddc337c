// The sign-in methods and the backend client's sign-in, against the backend and Google sign-in
// stand-ins.

#include <gtest/gtest.h>

#include "core/definitions/CommonDefinitions.h"
#include "core/signals/CustomSignal.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "online/backend/LoginManager.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/UserAccountInfoStorage.h"
#include "online/signin/CanAccessGameOnMaintainHelper.h"
#include "online/signin/GameVersion.h"
#include "online/signin/HashStringUtil.h"
#include "online/analytics/PlayfabAnalyticsStorage.h"
#include "online/signin/LogOutService.h"
#include "online/signin/LoginTypeSelectHelper.h"
#include "tests/online/support/SignInFixture.h"

namespace tickle::testing {
namespace {

namespace backend = services::backend;
using services::signin::SignInOutcome;

// These hex texts can be compared with digests made elsewhere, so case, padding and byte encoding
// must not change.
TEST(HashStringUtilTest, DigestsAreLowerCaseHexOfTheUtf8Bytes) {
  EXPECT_EQ(HashStringUtil::ComputeMd5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(HashStringUtil::ComputeMd5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // The two bytes are the UTF-8 form of one accented letter. Hashing its single Latin-1 byte 0xE9
  // instead would give another digest.
  EXPECT_EQ(HashStringUtil::ComputeMd5Hash("\xC3\xA9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
  EXPECT_EQ(HashStringUtil::ComputeSha256Hash("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// The accepted form is a number, a space and a non-empty name in parentheses. Spaces around the
// whole are ignored, so " 7 (1.0.0) " gives code 7 and name "1.0.0". A missing space, an empty
// name or text after the closing parenthesis gives no version at all, not a partial one.
TEST(GameVersionTest, VersionsAreReadAsCodeAndName) {
  struct Case {
    const char* text;
    std::optional<ClientVersion> expected;
  };
  const Case cases[] = {
      {"31 (1.2)", ClientVersion{31, "1.2"}},
      {" 7 (1.0.0) ", ClientVersion{7, "1.0.0"}},
      {"100 (2.0 beta)", ClientVersion{100, "2.0 beta"}},
      {"31(1.2)", std::nullopt},
      {"31 ()", std::nullopt},
      {"(1.2)", std::nullopt},
      {"31 (1.2", std::nullopt},
      {"x1 (1.2)", std::nullopt},
      {"", std::nullopt},
      {"31 (1.2) (3)", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseClientVersion(c.text), c.expected) << c.text;
}

class GameVersionCheckerTest : public OnlineFixture {};

// One matching entry is enough, at any position. Entries that cannot be read are passed over
// rather than ending the search, and an empty list matches nothing.
TEST_F(GameVersionCheckerTest, TheClientMatchesAnEntryWithTheSameCodeAndName) {
  PlayfabManager::SetGameVersion("31 (1.2)");
  GameVersionChecker checker;
  struct Case {
    std::vector<std::string> entries;
    bool expected;
  };
  // Code and name are compared whole: "131 (1.2)" ends in the client's text and "31 (1.2.0)"
  // begins much like it, yet neither matches.
  const Case cases[] = {
      {{"31 (1.2)"}, true},
      {{"10 (1.3)", "31 (1.2)"}, true},
      {{"10 (1.3)"}, false},
      // The code counts too: a first-characters comparison took "xx (1.2)" for a match.
      {{"xx (1.2)"}, false},
      {{"32 (1.2)"}, false},
      {{"131 (1.2)"}, false},
      {{"31 (1.2.0)"}, false},
      {{"", "ab", "31 (1.2)"}, true},
      {{}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checker.CompareGameVersion(c.entries), c.expected) << c.entries.size();
  // A client version that is not of the form fails every entry.
  PlayfabManager::SetGameVersion("1");
  // The entry "1" equals the client's text letter for letter and still fails, because only parsed
  // versions are compared.
  EXPECT_FALSE(checker.CompareGameVersion({"1", "1 (1)"}));
}

TEST_F(GameVersionCheckerTest, TheVersionServiceWritesTheVersionForTheClientAndItsText) {
  engine::Settings::Get().Set("app.versionCode", 42);
  auto& text = engine::CreateGameObject("Version").AddComponent<engine::Text>();
  // The constructor alone publishes the version: no further call is made before the three places
  // are checked.
  GameVersionService service(&text);
  // Has the "code (name)" form, for example "42 (1.0)", which is also the form the version checker
  // can parse.
  const std::string expected =
      std::to_string(engine::SystemInfo::versionCode()) + " (" + engine::SystemInfo::versionName() + ")";
  EXPECT_EQ(service.BundleNumber(), expected);
  EXPECT_EQ(PlayfabManager::GAME_VERSION(), expected);
  EXPECT_EQ(text.text(), expected);
  service.HideBundleText();
  EXPECT_FALSE(text.enabled());
}

// Asks the maintenance question and keeps count of both handlers, so that a double or missing
// answer is seen.
class MaintenanceGateTest : public OnlineFixture {
 protected:
  // Counts instead of flags: a handler that runs twice gives 2 and fails the test.
  struct Answer {
    int allowed = 0;
    std::vector<MaintainGameAccessError> refusals;
  };
  // Asks once, waits for the first answer and then listens a little longer. Needs `helper` to be
  // set.
  Answer Ask() {
    // Shared with both handlers, so a call that comes after Ask has returned still writes to
    // living memory.
    auto answer = std::make_shared<Answer>();
    helper->GetCanAccessGame([answer] { ++answer->allowed; },
                            [answer](const MaintainGameAccessError& e) { answer->refusals.push_back(e); });
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method has one to
    // return.
    EXPECT_TRUE(TickUntil([&] { return answer->allowed + answer->refusals.size() > 0; }));
    // One more second, in which a second handler call would still be counted.
    TickUntil([] { return false; }, 1);
    return *answer;
  }
  // Null until the test resolves it from its own container.
  CanAccessGameOnMaintainHelper* helper = nullptr;
};

TEST_F(MaintenanceGateTest, ExactlyOneHandlerRunsForAllowedRefusedAndFailedQuestions) {
  engine::Container gates;
  gates.Bind<PlayfabManager>().FromInstance(manager);
  gates.Bind<CanAccessGameOnMaintainHelper>().AsSingle();
  helper = gates.Resolve<CanAccessGameOnMaintainHelper>();
  // The player's id is kept for the list of players who may enter during maintenance.
  const std::string player = SignIn();
  Answer open = Ask();
  EXPECT_EQ(open.allowed, 1);
  EXPECT_TRUE(open.refusals.empty());

  backend->SetMaintenance(true);
  Answer refused = Ask();
  EXPECT_EQ(refused.allowed, 0);
  ASSERT_EQ(refused.refusals.size(), 1u);
  EXPECT_EQ(refused.refusals[0].Reason(), "technicalWorks");

  // Maintenance stays on, but this player is listed, so the answer is allowed again.
  backend->SetMaintenance(true, {player});
  EXPECT_EQ(Ask().allowed, 1);

  // A question that never gets through is no refusal: its reason is the error's own key.
  client->Faults().Add({.target = "getIsUserAllowedToMaintain", .transportError = true});
  Answer failed = Ask();
  ASSERT_EQ(failed.refusals.size(), 1u);
  EXPECT_EQ(failed.refusals[0].Reason(), PlayfabManager::SERVER_RESULT_ERROR_KEY);
  // The reason and the code together let a caller tell a failed question from a real refusal,
  // which gives "technicalWorks".
  EXPECT_EQ(failed.refusals[0].errorCode, PlayfabCommunicationErrorCode::PlayfabError);
}

// ---- the backend client's sign-in ----

class BackendSignInTest : public SignInFixture {};

// Follows a guest sign-in through all its traces: the client's state, the stored preferences, the
// two signals and the request. The guest type is stored as 3, yet the request is the one that
// signs in by Android device id.
TEST_F(BackendSignInTest, AGuestSignInStoresTheTypeAndTheNameAndRunsTheCompletion) {
  LoginTypeSelectHelper().SetPreferredLoginType(LoginType::Guest);
  // The recorders must watch before Login, or they would miss the signals it fires.
  SignalRecorder completed, account;
  completed.Watch(*signin.Resolve<CustomSignal>("OnPlayfabLoginCompleted"));
  account.Watch(*signin.Resolve<CustomSignal>("UserAccountInfoUpdated"));
  LoginOutcome out = Login();
  ASSERT_EQ(out.successes.size(), 1u);
  EXPECT_TRUE(out.failures.empty());
  EXPECT_TRUE(PlayfabManager::GetIsUserLoggedIn());
  EXPECT_EQ(client_->GetPlayFabID(), out.successes[0].playerId);
  EXPECT_EQ(PlayfabManager::PlayFabId(), out.successes[0].playerId);
  EXPECT_EQ(StoredLoginType(), 3);
  // A guest has no display name, so the player id is stored as the user name.
  EXPECT_EQ(engine::PlayerPrefs::GetString(CommonDefinitions::UserNamePlayerPrefsNameKey),
            out.successes[0].playerId);
  EXPECT_EQ(completed.fires.size(), 1u);
  EXPECT_EQ(account.fires.size(), 1u);
  EXPECT_EQ(transport->Operations(std::string(backend::op::kLoginWithAndroidDeviceId)).size(), 1u);
  // The device id is the account's credential: it never reaches the log.
  EXPECT_EQ(LoggedWith(engine::SystemInfo::deviceUniqueIdentifier()), 0);
  // The same device signs in to the same account.
  LoginOutcome again = Login();
  ASSERT_EQ(again.successes.size(), 1u);
  EXPECT_EQ(again.successes[0].playerId, out.successes[0].playerId);
}

// A failure has to reach the caller once and the log once, with the same text in both.
TEST_F(BackendSignInTest, AGuestSignInWithoutNetworkReportsTheLibraryErrorOnce) {
  LoginTypeSelectHelper().SetPreferredLoginType(LoginType::Guest);
  client->Faults().Add({.target = "*", .transportError = true});
  LoginOutcome out = Login();
  EXPECT_TRUE(out.successes.empty());
  ASSERT_EQ(out.failures.size(), 1u);
  EXPECT_FALSE(out.failures[0].empty());
  EXPECT_FALSE(PlayfabManager::GetIsUserLoggedIn());
  EXPECT_EQ(LoggedWith("Login as GUEST - Failure: " + out.failures[0]), 1);
}

// The stored type comes from preferences and may be missing or out of range. Each such value must
// end in one "loginFailure" and no request, while the log tells the causes apart.
TEST_F(BackendSignInTest, AStoredTypeThatCannotSignInIsReportedAsAFailure) {
  struct Case {
    std::optional<int> stored;
    const char* logged;
  };
  // A missing type and 0 count as the same. 1 is a known type without a sign-in method here, so
  // its name is logged; 7 has no name, so the number is.
  const Case cases[] = {{std::nullopt, "there is no sign-in data stored"},
                        {0, "there is no sign-in data stored"},
                        {1, "Unsupported LoginType: AndroidDeviceId"},
                        {7, "Unsupported LoginType: 7"}};
  for (const Case& c : cases) {
    if (c.stored)
      engine::PlayerPrefs::SetInt("loginType", *c.stored);
    else
      engine::PlayerPrefs::DeleteKey("loginType");
    // The first two cases log the same text, so the second starts from 1 and must end at 2.
    const int before = LoggedWith(c.logged);
    LoginOutcome out = Login();
    EXPECT_TRUE(out.successes.empty());
    ASSERT_EQ(out.failures.size(), 1u) << c.logged;
    EXPECT_EQ(out.failures[0], "loginFailure");
    EXPECT_EQ(LoggedWith(c.logged), before + 1) << c.logged;
  }
  // Checked after all cases: none of them may fall back to the device sign-in.
  EXPECT_TRUE(transport->Operations(std::string(backend::op::kLoginWithAndroidDeviceId)).empty());
}

// Signs in three times with one Google account: a new one, the same one again, and the same one
// without its picture.
TEST_F(BackendSignInTest, AFirstGoogleSignInCreatesTheAccountAndTheSecondFindsIt) {
  services::signin::GoogleAccount account;
  account.email = "long.name@example.org";
  account.displayName = "A Very Long Display Name Of The Player";
  account.pictureUrl = "https://example.org/p.png";
  google->SetAccount(account);
  LoginTypeSelectHelper().SetPreferredLoginType(LoginType::GoogleLogin);
  PlayfabManager::SetGameVersion("31 (1.2)");
  // The backend must list the client's version, or the check during a Google sign-in would refuse
  // it.
  backend->SetGameVersion("31 (1.2)");
  LoginOutcome first = Login();
  // The message looks for an entry first, because indexing an empty failure list would be
  // undefined.
  ASSERT_EQ(first.successes.size(), 1u) << (first.failures.empty() ? "" : first.failures[0]);
  EXPECT_TRUE(PlayfabManager::GetIsUserLoggedIn());
  EXPECT_EQ(StoredLoginType(), 2);
  EXPECT_EQ(engine::PlayerPrefs::GetString(CommonDefinitions::UserNamePlayerPrefsNameKey),
            account.displayName);
  EXPECT_EQ(engine::PlayerPrefs::GetString(CommonDefinitions::UserAvatarUrlPlayerPrefsNameKey),
            *account.pictureUrl);
  ASSERT_EQ(eventLogger.records.size(), 1u);
  // The backend proves the account by the id token: no password account is made.
  EXPECT_TRUE(transport->Operations(std::string(backend::op::kRegisterUser)).empty());
  EXPECT_TRUE(transport->Operations(std::string(backend::op::kLoginWithUsername)).empty());
  // The e-mail address is personal data and stays out of the log.
  EXPECT_EQ(LoggedWith(account.email), 0);

  LoginOutcome second = Login();
  ASSERT_EQ(second.successes.size(), 1u);
  EXPECT_EQ(second.successes[0].playerId, first.successes[0].playerId);
  // Still the one record of the first sign-in: finding an existing account adds none.
  EXPECT_EQ(eventLogger.records.size(), 1u);

  // The account without a picture still signs in, and keeps no stale address.
  account.pictureUrl.reset();
  google->SetAccount(account);
  ASSERT_EQ(Login().successes.size(), 1u);
  // The default "unset" separates a stored empty address from a missing key, so the old address
  // must have been overwritten.
  EXPECT_EQ(engine::PlayerPrefs::GetString(CommonDefinitions::UserAvatarUrlPlayerPrefsNameKey, "unset"), "");
}

// The stored type after a failure decides what the next start tries. A sign-in that Google did not
// complete clears it to 0; one that failed later, at the backend, keeps it at 2.
TEST_F(BackendSignInTest, GoogleFailuresReportTheirKeyOnceAndSetTheStoredType) {
  struct Case {
    SignInOutcome outcome;
    const char* key;
    int storedAfter;
  };
  const Case cases[] = {{SignInOutcome::Cancelled, "g_authenticationCancelled", 0},
                        {SignInOutcome::Failed, "g_authenticationFailed", 0}};
  for (const Case& c : cases) {
    // Set again for each case, since the failure before it has cleared the stored type.
    LoginTypeSelectHelper().SetPreferredLoginType(LoginType::GoogleLogin);
    google->SetOutcome(c.outcome);
    LoginOutcome out = Login();
    EXPECT_TRUE(out.successes.empty());
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_EQ(out.failures[0], c.key);
    EXPECT_EQ(StoredLoginType(), c.storedAfter);
    // Neither side may be left half signed in, or a retry could take up a session the player gave
    // up.
    EXPECT_FALSE(google->IsSignedIn());
    EXPECT_FALSE(PlayfabManager::GetIsUserLoggedIn());
  }
  // A failed backend step keeps the Google type, so that a retry does not land in the guest account.
  google->SetOutcome(SignInOutcome::Account);
  LoginTypeSelectHelper().SetPreferredLoginType(LoginType::GoogleLogin);
  // Google succeeds here and only the exchange of its id token fails.
  client->Faults().Add({.target = std::string(backend::op::kLoginWithGoogleIdToken), .transportError = true});
  LoginOutcome out = Login();
  ASSERT_EQ(out.failures.size(), 1u);
  EXPECT_EQ(out.failures[0], "loginFailure");
  EXPECT_EQ(StoredLoginType(), 2);
}

// The checks run in order, maintenance first and then the version, and each refusal ends the
// sign-in with a single failure.
TEST_F(BackendSignInTest, TheGoogleChecksRefuseMaintenanceAndVersionsOnceEach) {
  LoginTypeSelectHelper().SetPreferredLoginType(LoginType::GoogleLogin);
  PlayfabManager::SetGameVersion("31 (1.2)");
  // The backend's value may list several versions, parted by "|"; the client matches the first of
  // the two.
  backend->SetGameVersion("31 (1.2)|32 (1.3)");
  ASSERT_EQ(Login().successes.size(), 1u);

  // Clears the flag left by the sign-in above, so that the check for a signed-out state below
  // means something.
  PlayfabManager::SetSignedIn(false);
  backend->SetMaintenance(true);
  LoginOutcome closed = Login();
  EXPECT_TRUE(closed.successes.empty());
  ASSERT_EQ(closed.failures.size(), 1u);
  EXPECT_EQ(closed.failures[0], "technicalWorks");
  EXPECT_FALSE(PlayfabManager::GetIsUserLoggedIn());
  // The one line comes from the successful sign-in at the top; the refused one must not add a
  // second.
  EXPECT_EQ(LoggedWith("Is game version setted"), 1) << "no version check after a refusal";
  backend->SetMaintenance(false);

  // This client's version is not listed.
  backend->SetGameVersion("10 (1.0)");
  PlayfabManager::SetGameVersion("31 (1.2)");
  LoginOutcome old = Login();
  ASSERT_EQ(old.failures.size(), 1u);
  EXPECT_EQ(old.failures[0], "versionNotMatch");
  EXPECT_FALSE(PlayfabManager::GetIsUserLoggedIn());

  // No "gameVersion" at all.
  backend->SetGameVersion("");
  LoginOutcome none = Login();
  ASSERT_EQ(none.failures.size(), 1u);
  EXPECT_EQ(none.failures[0], "versionNotMatch");
  // An unlisted version and a missing list report the same key, and only this line tells them
  // apart. The count of 1 shows that the unlisted case before did not write it.
  EXPECT_EQ(LoggedWith("ContinueLoginLogic failed, cuz 'gameVersionSetted' is false!"), 1);
}

// There are two records of a sign-in, the manager's state and the library's credentials, and both
// must go. The stored type falls to 0, so the next start does not sign in by itself with the old
// method.
TEST_F(BackendSignInTest, LogOutForgetsTheSignInAndTheLibraryCredentials) {
  LoginTypeSelectHelper().SetPreferredLoginType(LoginType::Guest);
  ASSERT_EQ(Login().successes.size(), 1u);
  ASSERT_TRUE(PlayfabClientLibrary::Get()->IsClientLoggedIn());
  // Made without a container here, so it has to work with no analytics storage at hand.
  LogOutService logOut;
  logOut.LogOutConfirmed();
  EXPECT_FALSE(PlayfabManager::GetIsUserLoggedIn());
  EXPECT_TRUE(PlayfabManager::PlayFabId().empty());
  EXPECT_FALSE(PlayfabClientLibrary::Get()->IsClientLoggedIn());
  EXPECT_EQ(StoredLoginType(), 0);
}

// The scene's queued game-design events go before the session ends: after it the backend would
// refuse them.
TEST_F(BackendSignInTest, LogOutSendsTheQueuedAnalyticsFirst) {
  LoginTypeSelectHelper().SetPreferredLoginType(LoginType::Guest);
  ASSERT_EQ(Login().successes.size(), 1u);
  // A separate container plays the scene. It shares the signed-in manager but has its own
  // analytics queue, which LogOutService receives by injection.
  engine::Container scene;
  scene.Bind<PlayfabManager>().FromInstance(signin.Resolve<PlayfabManager>());
  scene.Bind<PlayfabAnalyticsStorage>().AsSingle();
  scene.Bind<LogOutService>().AsSingle();
  scene.Resolve<PlayfabAnalyticsStorage>()->PushToStorage(AnalyticsData("last"));
  // Removes the sign-in traffic, so the one upload found below must come from the log-out.
  transport->Clear();
  scene.Resolve<LogOutService>()->LogOutConfirmed();
  EXPECT_FALSE(PlayfabManager::GetIsUserLoggedIn());
  // The session has already ended by this point; the ticks let the upload that was started before
  // it finish.
  TickUntil([] { return false; }, 1);
  const auto sent = transport->Functions("saveAnalyticsData");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body["FunctionParameter"]["data"][0]["AnalyticsName"], "last");
  // An upload started after the session's end would have left this line.
  EXPECT_EQ(LoggedWith("Must be signed in"), 0);
}

// A read is one try and up to five repeats, and the count starts afresh with each read.
TEST_F(BackendSignInTest, AccountInfoIsRepeatedAtMostFiveTimesPerRead) {
  UserAccountInfoStorage storage;
  const auto start = UserAccountInfoStorage::UserRegistationDate();
  SignIn();
  transport->Clear();
  // Six failures use up exactly 1 + 5 tries. A seventh try would meet no fault and reach the
  // backend, so the zero below proves that the repeats stopped.
  client->Faults().Add(
      {.target = std::string(backend::op::kGetAccountInfo), .transportError = true, .count = 6});
  storage.UpdateData();
  // Six tries have five delays between them; with a delay of 1 they end after about 5 seconds and
  // the wait is 8, long enough to see one repeat too many.
  TickUntil([] { return false; }, 6 * retryConfig.delayInSeconds + 2);
  EXPECT_EQ(transport->Operations(std::string(backend::op::kGetAccountInfo)).size(), 0u)
      << "failed before reaching the backend";
  EXPECT_EQ(UserAccountInfoStorage::UserRegistationDate(), start);
  // The next read has its own repeats: the third request succeeds.
  client->Faults().Add(
      {.target = std::string(backend::op::kGetAccountInfo), .transportError = true, .count = 2});
  storage.UpdateData();
  TickUntil([] { return false; }, 3 * retryConfig.delayInSeconds + 1);
  // The two failed tries never reach the transport, so only the third is listed.
  EXPECT_EQ(transport->Operations(std::string(backend::op::kGetAccountInfo)).size(), 1u);
  EXPECT_NE(UserAccountInfoStorage::UserRegistationDate(), start);
}

TEST_F(BackendSignInTest, AccountInfoRepeatsWaitTheRetryDelayBetweenTries) {
  // With no delay the waiting limit below would be negative and could not tell a delayed repeat
  // from an immediate one.
  ASSERT_GE(retryConfig.delayInSeconds, 1);
  UserAccountInfoStorage storage;
  const auto start = UserAccountInfoStorage::UserRegistationDate();
  SignIn();
  transport->Clear();
  client->Faults().Add(
      {.target = std::string(backend::op::kGetAccountInfo), .transportError = true, .count = 2});
  storage.UpdateData();
  // Two failed tries, then the third answers: not before two delays have passed.
  TickUntil([] { return false; }, 2 * retryConfig.delayInSeconds - 0.5);
  EXPECT_EQ(UserAccountInfoStorage::UserRegistationDate(), start) << "repeated at once";
  EXPECT_TRUE(transport->Operations(std::string(backend::op::kGetAccountInfo)).empty());
  // Waits at most two more seconds, so repeats that come far too late fail as well as those that
  // come too soon.
  EXPECT_TRUE(TickUntil([&] { return UserAccountInfoStorage::UserRegistationDate() != start; }, 2));
  EXPECT_EQ(transport->Operations(std::string(backend::op::kGetAccountInfo)).size(), 1u);
}

}  // namespace
}  // namespace tickle::testing
