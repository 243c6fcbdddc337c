/*
 * Gives each show result its enumerator name as text, and "Unknown" for a value outside the enum.
 */
#include "online/ads/AdShowResult.h"

namespace tickle {

std::string_view ToString(AdShowResult result) {
  switch (result) {
    case AdShowResult::Rewarded:
      return "Rewarded";
    case AdShowResult::NotRewarded:
      return "NotRewarded";
    case AdShowResult::FailedToDisplay:
      return "FailedToDisplay";
    case AdShowResult::Refused:
      return "Refused";
  }
  return "Unknown";
}

}  // namespace tickle
