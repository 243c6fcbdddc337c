#include "services/signin/GoogleSignIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/platform/Settings.h"
#include "services/signin/IdToken.h"
#include "tests/support/EngineFixture.h"

namespace services::signin {
namespace {

class GoogleSignInTest : public engine::testing::EngineFixture {
 protected:
  // Settings are shared by the whole process, so what one test sets has to be gone before the next
  // one starts.
  void TearDown() override {
    engine::Settings::Reset();
    EngineFixture::TearDown();
  }
  // The tests verify tokens with this same key; a different one must be refused.
  GoogleSignInStandInConfig Config() {
    GoogleSignInStandInConfig c;
    c.tokenKey = "shared";
    c.account = GoogleAccount{"someone@example.org", "Some One", "https://example.org/p.png"};
    return c;
  }
  // Signs in and waits (at most five seconds) for the result on the stand-in's thread.
  SignInResult Run(GoogleSignIn& g) {
    std::mutex m;
    std::condition_variable cv;
    std::optional<SignInResult> out;
    std::thread::id caller = std::this_thread::get_id(), finisher;
    g.SignIn([&](const SignInResult& r) {
      // Guards out and finisher, which the waiting thread reads. Notifying under the lock also
      // keeps the waiter from returning, and cv from being destroyed, before notify_all is done.
      std::lock_guard lock(m);
      out = r;
      finisher = std::this_thread::get_id();
      cv.notify_all();
    });
    std::unique_lock lock(m);
    // The predicate covers a callback that ran before the wait began: out is already set, so there
    // is nothing to wait for.
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return out.has_value(); }));
    EXPECT_NE(finisher, caller) << "the sign-in must finish on a thread of its own";
    return out.value_or(SignInResult{});
  }
  // Seconds on the fixture's clock, the unit in which VerifyIdToken takes the time.
  std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(clock().Now().time_since_epoch()).count();
  }
};

TEST_F(GoogleSignInTest, AConfiguredAccountSignsInWithATokenTheBackendAccepts) {
  GoogleSignIn g(Config());
  g.SetConfiguration({"web-client", true, true, true, false});
  SignInResult r = Run(g);
  ASSERT_EQ(r.status, SignInResult::Status::Completed);
  EXPECT_EQ(r.email, "someone@example.org");
  EXPECT_EQ(r.displayName, "Some One");
  EXPECT_EQ(r.imageUrl, "https://example.org/p.png");
  EXPECT_TRUE(g.IsSignedIn());
  std::string why;
  auto claims = VerifyIdToken(r.idToken, "shared", kIdTokenIssuer, "web-client", Now(), &why);
  ASSERT_TRUE(claims) << why;
  EXPECT_EQ(claims->email, "someone@example.org");
  // The subject does not depend on the case of the address: the capitals here give the same one as
  // the configured lower-case address.
  EXPECT_EQ(claims->subject, SubjectForEmail("SOMEONE@example.org"));
  EXPECT_FALSE(VerifyIdToken(r.idToken, "other", kIdTokenIssuer, "web-client", Now(), &why));
  // Two hours later the same token must be refused, and for its age, not for its key or audience.
  EXPECT_FALSE(VerifyIdToken(r.idToken, "shared", kIdTokenIssuer, "web-client", Now() + 7200, &why));
  EXPECT_EQ(why, "token expired");
  g.SignOut();
  EXPECT_FALSE(g.IsSignedIn());
}

// One object runs through all the outcomes, so each SetOutcome has to take effect on the next
// sign-in. The failure's code and message must come through unchanged, without a token.
TEST_F(GoogleSignInTest, OutcomesFollowTheScript) {
  GoogleSignIn g(Config());
  g.SetConfiguration({"web-client", true, true, true, false});
  g.SetOutcome(SignInOutcome::Cancelled);
  EXPECT_EQ(Run(g).status, SignInResult::Status::Cancelled);
  g.SetOutcome(SignInOutcome::Failed, 7, "NETWORK_ERROR");
  SignInResult failed = Run(g);
  EXPECT_EQ(failed.status, SignInResult::Status::Faulted);
  EXPECT_EQ(failed.statusCode, 7);
  EXPECT_EQ(failed.message, "NETWORK_ERROR");
  EXPECT_TRUE(failed.idToken.empty());
  EXPECT_FALSE(g.IsSignedIn());
  g.SetOutcome(SignInOutcome::Account);
  g.SetAccount(GoogleAccount{"nopicture@example.org", "No Picture", std::nullopt});
  SignInResult plain = Run(g);
  EXPECT_EQ(plain.status, SignInResult::Status::Completed);
  // A missing picture stays absent instead of turning into an empty address.
  EXPECT_FALSE(plain.imageUrl.has_value());
}

// The configured outcome is a working account, yet the empty client ID turns the sign-in into a
// fault.
TEST_F(GoogleSignInTest, AnIdTokenNeedsAWebClientId) {
  GoogleSignIn g(Config());
  g.SetConfiguration({"", true, true, true, false});
  SignInResult r = Run(g);
  EXPECT_EQ(r.status, SignInResult::Status::Faulted);
  EXPECT_EQ(r.statusCode, 10);
}

TEST_F(GoogleSignInTest, SettingsChooseTheAccountAndTheSharedKey) {
  auto& s = engine::Settings::Get();
  s.Set("signin.outcome", "failed");
  s.Set("signin.statusCode", 12500);
  s.Set("signin.account.email", "set@example.org");
  auto c = GoogleSignInStandInConfig::FromSettings();
  EXPECT_EQ(c.outcome, SignInOutcome::Failed);
  EXPECT_EQ(c.statusCode, 12500);
  EXPECT_EQ(c.account.email, "set@example.org");
  // Without a configured key both sides of this process share one random key, never shown.
  EXPECT_EQ(c.tokenKey.size(), 64u);
  EXPECT_EQ(SharedTokenKey(), c.tokenKey);
  EXPECT_EQ(s.Describe("signin.tokenKey"), "(hidden)");
  // The setting takes effect at once, even though the random key has already been handed out.
  s.Set("signin.tokenKey", "configured");
  EXPECT_EQ(SharedTokenKey(), "configured");
}

TEST(IdTokenTest, MalformedTokensAreRefusedWithAReason) {
  IdTokenClaims c;
  c.issuer = kIdTokenIssuer;
  c.subject = "s";
  c.expiresAt = 2000;
  c.issuedAt = 1000;
  std::string good = IssueIdToken(c, "k");
  std::string tampered = good;
  // The first character of the signature, after the last dot. The swap below picks a letter that
  // differs from the present one, so the signature really changes.
  std::size_t sig = tampered.rfind('.') + 1;
  tampered[sig] = tampered[sig] == 'A' ? 'B' : 'A';
  struct Case {
    std::string token;
    const char* why;
  };
  // The reasons also fix the order of the checks. The last case puts another header before the old
  // payload and signature; the signature no longer fits either, but the algorithm is what gets
  // reported.
  const Case cases[] = {
      {"", "malformed token"},
      {"a.b", "malformed token"},
      {"a.b.c.d", "malformed token"},
      {"!!.??.**", "malformed token"},
      {tampered, "bad signature"},
      {good.substr(0, good.size() - 2), "malformed token"},
      {"eyJhbGciOiJub25lIn0." + good.substr(good.find('.') + 1), "unsupported token algorithm"},
  };
  for (const auto& k : cases) {
    std::string why;
    // 1500 lies between issue at 1000 and expiry at 2000, so time is not the cause of a refusal.
    // The empty audience matches the claims, which set none.
    EXPECT_FALSE(VerifyIdToken(k.token, "k", kIdTokenIssuer, "", 1500, &why)) << k.token;
    EXPECT_EQ(why, k.why) << k.token;
  }
  std::string why;
  // The unchanged token passes with the same arguments, which shows that the refusals above come
  // from the changes.
  EXPECT_TRUE(VerifyIdToken(good, "k", kIdTokenIssuer, "", 1500, &why)) << why;
  EXPECT_FALSE(VerifyIdToken(good, "", kIdTokenIssuer, "", 1500, &why));
}

}  // namespace
}  // namespace services::signin
