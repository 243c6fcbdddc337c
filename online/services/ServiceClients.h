#pragma once
// The outside services of the process, each one per run like the backend's client library: the
// ad mediation service, the Google account sign-in, attribution, social app events, crash
// reporting and push. The app sets them up once before the first scene; tests set the ones they
// use. A service that is not set up is null, and its callers log and carry on without it.

#include <memory>

#include "services/ads/AdService.h"
#include "services/analytics/AnalyticsServices.h"
#include "services/signin/GoogleSignIn.h"

namespace tickle {

class ServiceClients {
 public:
  static void SetAds(std::shared_ptr<services::ads::AdService> ads);
  static void SetGoogleSignIn(std::shared_ptr<services::signin::GoogleSignIn> signIn);
  static void SetAttribution(std::shared_ptr<services::analytics::Attribution> attribution);
  static void SetSocialAppEvents(std::shared_ptr<services::analytics::SocialAppEvents> social);
  static void SetCrashReporting(std::shared_ptr<services::analytics::CrashReporting> crash);
  static void SetPush(std::shared_ptr<services::analytics::PushService> push);

  static std::shared_ptr<services::ads::AdService> Ads();
  static std::shared_ptr<services::signin::GoogleSignIn> GoogleSignIn();
  static std::shared_ptr<services::analytics::Attribution> Attribution();
  static std::shared_ptr<services::analytics::SocialAppEvents> SocialAppEvents();
  static std::shared_ptr<services::analytics::CrashReporting> CrashReporting();
  static std::shared_ptr<services::analytics::PushService> Push();

  // Forgets every service, as at process start.
  static void Reset();
};

}  // namespace tickle
