#pragma once
// How one rewarded show ended. Every show request ends in exactly one of these.

#include <string_view>

namespace tickle {

enum class AdShowResult {
  Rewarded,         // the viewer earned the reward of this show
  NotRewarded,      // the ad was closed before the reward
  FailedToDisplay,  // the service could not show an ad (none ready, display error, no service)
  Refused,          // another rewarded show was still running; nothing was asked of the service
};

std::string_view ToString(AdShowResult result);

}  // namespace tickle
