#pragma once
// The player's consent to what the privacy policy says: given once the policy is accepted (the
// preference "PrivacyPolicyAgreed" exists). Until then nothing reaches the analytics,
// attribution, social, push or ad services: whatever asks to start meanwhile waits here and
// starts when the policy is accepted, in the order it asked.
//
// The waiting list belongs to the running engine (an engine reset forgets it).

#include <functional>

namespace tickle {

class Consent {
 public:
  // Whether the policy has been accepted on this data folder.
  static bool Given();
  // Runs `start` at once when consent is given, else once it is (inside Grant).
  static void WhenGiven(std::function<void()> start);
  // The policy was accepted (its preference is stored): runs what waited, then forgets it.
  static void Grant();
};

}  // namespace tickle
