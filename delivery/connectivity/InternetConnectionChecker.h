#pragma once
// The connectivity probe run before a failed bundle request is repeated: up to 10 GETs of a
// well-known address, 0.2 s apart; every caller waiting on the running probe hears its one
// outcome, in the order they asked. Callers that ask while a probe runs join it.
//
// The probe runs on its own (class-wide) routine, so a caller whose scene ends does not leave
// the other subscribers, or later callers, without an outcome. Callers whose callbacks must not
// outlive them pass Bind(this, ...).
//
// The address is the setting "connectivity.probeUrl"; unset, the content server's base address
// (its root answers a plain GET). Log title "InternetConnectionChecker".

#include <functional>
#include <string>

namespace tickle {

class InternetConnectionChecker {
 public:
  static constexpr const char* kProbeUrlSetting = "connectivity.probeUrl";
  static constexpr int requestsCount = 10;
  static constexpr double kAttemptPauseSeconds = 0.2;

  // Subscribes both callbacks; starts a probe unless one runs. Outcomes arrive on later frames.
  static void CheckInternetConnection(std::function<void()> onSuccess, std::function<void()> onFailure);
  // Forgets the subscribers and the running mark.
  static void Cleanup();
  static bool IsChecking();
  static std::string targetUrl();
};

}  // namespace tickle
