#include "services/signin/GoogleSignIn.h"

#include <chrono>

#include "engine/Engine.h"
#include "engine/platform/Settings.h"
#include "services/common/Crypto.h"
#include "services/signin/IdToken.h"

namespace services::signin {

namespace {
constexpr const char* kKeySetting = "signin.tokenKey";
}  // namespace

// The lock makes reading, generating and storing one step; without it two first callers could each
// make a key, and tokens signed with one would fail verification with the other.
std::string SharedTokenKey() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  auto& s = engine::Settings::Get();
  // Marked before the value is read or stored, so that a new key is not set under an unmarked
  // name.
  s.MarkSecret(kKeySetting);
  std::string key = s.GetString(kKeySetting);
  if (key.empty()) {
    key = crypto::RandomHex(32);
    s.Set(kKeySetting, key);
  }
  return key;
}

GoogleSignInStandInConfig GoogleSignInStandInConfig::FromSettings() {
  auto& s = engine::Settings::Get();
  GoogleSignInStandInConfig c;
  std::string outcome = s.GetString("signin.outcome", "account");
  // Any other text, a misspelling included, selects Account.
  c.outcome = outcome == "cancelled" ? SignInOutcome::Cancelled
              : outcome == "failed"  ? SignInOutcome::Failed
                                     : SignInOutcome::Account;
  c.statusCode = static_cast<int>(s.GetInt("signin.statusCode", c.statusCode));
  c.statusMessage = s.GetString("signin.statusMessage", c.statusMessage);
  c.account.email = s.GetString("signin.account.email", c.account.email);
  c.account.displayName = s.GetString("signin.account.displayName", c.account.displayName);
  // An empty setting leaves the optional unset, which keeps "no picture" distinct from a picture
  // with an empty address.
  std::string picture = s.GetString("signin.account.pictureUrl");
  if (!picture.empty()) c.account.pictureUrl = picture;
  c.tokenLifetimeSeconds = static_cast<int>(s.GetInt("signin.tokenLifetimeSeconds", c.tokenLifetimeSeconds));
  c.delaySeconds = s.GetDouble("signin.delaySeconds", 0);
  c.tokenKey = SharedTokenKey();
  return c;
}

GoogleSignIn::GoogleSignIn(GoogleSignInStandInConfig config) : config_(std::move(config)) {}

GoogleSignIn::~GoogleSignIn() {
  // The threads are moved out under the lock but joined without it: a callback still running may
  // call SignOut or IsSignedIn, which need the mutex, and joining while holding it would deadlock.
  // A callback must not destroy this object, as its thread would then join itself.
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
}

void GoogleSignIn::SetConfiguration(SignInConfiguration configuration) {
  std::lock_guard lock(mutex_);
  configuration_ = std::move(configuration);
}

void GoogleSignIn::SignIn(std::function<void(const SignInResult&)> onFinished) {
  std::lock_guard lock(mutex_);
  SignInResult result;
  if (configuration_.requestIdToken && configuration_.webClientId.empty()) {
    result.status = SignInResult::Status::Faulted;
    result.statusCode = 10;
    result.message = "DEVELOPER_ERROR: an id token needs a web client id";
  } else if (config_.outcome == SignInOutcome::Cancelled) {
    result.status = SignInResult::Status::Cancelled;
  } else if (config_.outcome == SignInOutcome::Failed) {
    result.status = SignInResult::Status::Faulted;
    result.statusCode = config_.statusCode;
    result.message = config_.statusMessage;
  } else {
    result.status = SignInResult::Status::Completed;
    result.email = config_.account.email;
    result.displayName = config_.account.displayName;
    result.imageUrl = config_.account.pictureUrl;
    if (configuration_.requestIdToken) {
      // The token's times follow the engine's clock, read here on the caller's thread.
      auto now = std::chrono::duration_cast<std::chrono::seconds>(
                     engine::Engine::Get().Clock().Now().time_since_epoch())
                     .count();
      // With a clock at 1000 and a lifetime of 3600 the token carries issuedAt 1000 and expiresAt
      // 4600. The delay below is not added, so a slow sign-in delivers a token that has already
      // aged by that much.
      IdTokenClaims claims;
      claims.issuer = kIdTokenIssuer;
      claims.audience = configuration_.webClientId;
      claims.subject = SubjectForEmail(config_.account.email);
      claims.email = config_.account.email;
      claims.name = config_.account.displayName;
      claims.picture = config_.account.pictureUrl.value_or("");
      claims.issuedAt = now;
      claims.expiresAt = now + config_.tokenLifetimeSeconds;
      result.idToken = IssueIdToken(claims, config_.tokenKey);
    }
    // Set when the sign-in is started, before the delay and the callback. A cancelled or failed
    // attempt leaves the flag as it was.
    signedIn_ = true;
  }
  double delay = config_.delaySeconds;
  // The thread owns copies of all it needs and does not touch `this`, so later calls to
  // SetOutcome, SetAccount or SetDelay do not alter a sign-in under way. With no delay the
  // callback may run before SignIn has returned. The finished thread stays in threads_ until the
  // destructor joins it.
  threads_.emplace_back([result = std::move(result), onFinished = std::move(onFinished), delay] {
    if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    if (onFinished) onFinished(result);
  });
}

void GoogleSignIn::SignOut() {
  std::lock_guard lock(mutex_);
  signedIn_ = false;
}

bool GoogleSignIn::IsSignedIn() const {
  std::lock_guard lock(mutex_);
  return signedIn_;
}

void GoogleSignIn::SetOutcome(SignInOutcome outcome, int statusCode, std::string message) {
  std::lock_guard lock(mutex_);
  config_.outcome = outcome;
  config_.statusCode = statusCode;
  config_.statusMessage = std::move(message);
}

void GoogleSignIn::SetAccount(GoogleAccount account) {
  std::lock_guard lock(mutex_);
  config_.account = std::move(account);
}

void GoogleSignIn::SetDelay(double seconds) {
  std::lock_guard lock(mutex_);
  config_.delaySeconds = seconds;
}

}  // namespace services::signin
