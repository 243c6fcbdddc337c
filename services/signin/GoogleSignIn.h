#pragma once
// The Google account sign-in, stood in for. It answers as its configuration says: a configured
// account (e-mail, display name, picture address), a cancelled sign-in, or a failure with a
// status code. Like the platform's sign-in, it finishes on a thread of its own, never on the
// caller's: callers hand the result to the frame loop themselves. When an id token is asked
// for, the result carries one signed with the key that only this stand-in and the backend share.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/loop/Clock.h"

namespace services::signin {

struct GoogleAccount {
  std::string email = "player@example.org";
  std::string displayName = "Player";
  std::optional<std::string> pictureUrl;  // absent when the account has no picture
};

enum class SignInOutcome { Account, Cancelled, Failed };

// How the stand-in answers; from the settings "signin.*" by default.
struct GoogleSignInStandInConfig {
  SignInOutcome outcome = SignInOutcome::Account;
  GoogleAccount account;
  int statusCode = 8;  // of a failed sign-in (8: internal error)
  std::string statusMessage = "Sign-in failed";
  std::string tokenKey;  // shared with the backend; see SharedTokenKey
  int tokenLifetimeSeconds = 3600;
  double delaySeconds = 0;  // how long the sign-in takes

  // The settings: "signin.outcome" ("account", "cancelled" or "failed"), "signin.statusCode",
  // "signin.statusMessage", "signin.account.email", "signin.account.displayName",
  // "signin.account.pictureUrl", "signin.tokenLifetimeSeconds", "signin.delaySeconds" and the
  // secret "signin.tokenKey".
  static GoogleSignInStandInConfig FromSettings();
};

// The key of the id tokens: the setting "signin.tokenKey", or, when it is not set, a random key
// made once for this process and kept as the setting, so that a backend in the same process
// shares it. Never logged.
std::string SharedTokenKey();

// What the game asks of the sign-in.
struct SignInConfiguration {
  std::string webClientId;  // the audience of the id token
  bool requestIdToken = false;
  bool requestEmail = false;
  bool requestProfile = false;
  bool useGameSignIn = false;
};

struct SignInResult {
  enum class Status { Completed, Cancelled, Faulted };
  Status status = Status::Faulted;
  int statusCode = 0;   // Faulted: the status code
  std::string message;  // Faulted: the status message
  std::string email;
  std::string displayName;
  std::optional<std::string> imageUrl;
  std::string idToken;  // when requested
};

class GoogleSignIn {
 public:
  explicit GoogleSignIn(GoogleSignInStandInConfig config = GoogleSignInStandInConfig::FromSettings());
  // Waits for the sign-ins still running; their callbacks still run.
  ~GoogleSignIn();
  GoogleSignIn(const GoogleSignIn&) = delete;
  GoogleSignIn& operator=(const GoogleSignIn&) = delete;

  void SetConfiguration(SignInConfiguration configuration);
  // Starts the interactive sign-in. `onFinished` runs exactly once, on a thread of the stand-in.
  // Asking for an id token without a web client id fails with status code 10 (developer error).
  void SignIn(std::function<void(const SignInResult&)> onFinished);
  void SignOut();
  bool IsSignedIn() const;

  // Tests: how the next sign-ins answer.
  void SetOutcome(SignInOutcome outcome, int statusCode = 8, std::string message = "Sign-in failed");
  void SetAccount(GoogleAccount account);
  void SetDelay(double seconds);

 private:
  mutable std::mutex mutex_;
  GoogleSignInStandInConfig config_;
  SignInConfiguration configuration_;
  bool signedIn_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace services::signin
