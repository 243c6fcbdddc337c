#pragma once
// The player's consent to what the privacy policy says: given once the policy is accepted (the
// preference "PrivacyPolicyAgreed" exists). Until then nothing reaches the analytics,
// attribution, social, push or ad services, on any road into the game (a scene started on its
// own signs in without the login scene's window): whatever asks to start meanwhile waits here
// and starts when the policy is accepted, in the order it asked; an event is dropped.
//
// The waiting list belongs to the running engine (an engine reset forgets it).

#include <functional>
#include <string_view>

namespace tickle {

class Consent {
 public:
  // Whether the policy has been accepted on this data folder.
  static bool Given();
  // Runs `start` at once when consent is given, else once it is (inside Grant).
  static void WhenGiven(std::function<void()> start);
  // The policy was accepted (its preference is stored): runs what waited, then forgets it.
  static void Grant();
  // For an event of this run that goes out at once or not at all: whether it may go now. When
  // not, it is dropped with a line naming `what` under `title`.
  static bool Allows(std::string_view title, std::string_view what);
};

}  // namespace tickle
