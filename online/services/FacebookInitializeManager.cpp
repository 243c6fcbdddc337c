/*
 * Starts the social app-events service and reports app activations, with one start at a time.
 * Awake makes the first component the live manager, hands Initalize to the pause checker and calls
 * it; Initalize waits for consent, initialises the service if needed and then lets Activate switch
 * the reporting on. The shared static state keeps the live manager and two flags, which stop
 * repeated calls from starting or queuing twice. The attribution callbacks further down are only
 * logged.
 */
#include "online/services/FacebookInitializeManager.h"

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "core/pause/PauseChecker.h"
#include "online/services/Consent.h"
#include "online/services/ServiceClients.h"

namespace tickle {

namespace {

constexpr Log kLog{"FacebookInitializer"};

struct SocialState {
  engine::Ref<FacebookInitializeManager> instance;
  bool startIni = false;  // `_startIni`
  bool waitingForConsent = false;
};

SocialState& State() {
  static SocialState state;
  return state;
}

}  // namespace

FacebookInitializeManager* FacebookInitializeManager::Instance() { return State().instance.Get(); }
bool FacebookInitializeManager::StartInProgress() { return State().startIni; }

void FacebookInitializeManager::ResetForTests() {
  State() = SocialState{};
  PauseChecker::SetSocialStartUp(nullptr);
}

void FacebookInitializeManager::Awake() {
  SocialState& s = State();
  // A later copy leaves before it touches the shared state, so the first manager keeps its flag
  // and its pause hook.
  if (s.instance && s.instance.Get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  // A start left unfinished under an earlier manager would otherwise make Initalize return early
  // from now on.
  s.startIni = false;
  s.instance = this;
  PauseChecker::SetSocialStartUp([] { Initalize(); });
  Initalize();
  if (!gameObject().parent()) engine::DontDestroyOnLoad(gameObject());
}

void FacebookInitializeManager::OnDestroy() {
  // A destroyed copy comes through here too; the test keeps it from removing the live manager's
  // hook.
  if (State().instance.Get() == this) {
    State().instance.Reset();
    PauseChecker::SetSocialStartUp(nullptr);
  }
}

void FacebookInitializeManager::Activate() {
  auto social = ServiceClients::SocialAppEvents();
  if (!social) return;
  social->SetAutoLogAppEventsEnabled(true);
  social->SetAdvertiserIdCollectionEnabled(true);
  social->ActivateApp();
}

void FacebookInitializeManager::Initalize() {
  SocialState& s = State();
  if (s.startIni) return;
  // Nothing reaches the service (nor its advertiser id) before the policy is accepted.
  if (!Consent::Given()) {
    // Initalize can be called many times before consent: Awake and two resumes queue one start,
    // not three.
    if (!s.waitingForConsent)
      Consent::WhenGiven([] {
        // Lowered before the retry, so that Initalize could queue again if consent were still
        // missing.
        State().waitingForConsent = false;
        Initalize();
      });
    s.waitingForConsent = true;
    return;
  }
  auto social = ServiceClients::SocialAppEvents();
  if (!social) {
    kLog.Warning("Initalize failed, cuz the social app-events service is not set up!");
    return;
  }
  // Raised before Init: if the callback ran inside that call, raising it afterwards would leave it
  // set and block later starts.
  s.startIni = true;
  if (!social->IsInitialized()) {
    kLog.Message("Service is not initialized. Initialization started");
    social->Init([] {
      Activate();
      kLog.Message("Initalize was success!");
      State().startIni = false;
    });
    return;
  }
  // The usual road on a resume: the service is already up, so only the activation is reported
  // again.
  Activate();
  kLog.Message("Service is already initialized");
  s.startIni = false;
}

void FacebookInitializeManager::SendLoginEvent(LoginType loginType) {
  // This build is the Android app, so the events are always of this platform.
  const char* name = loginType == LoginType::Guest         ? "Login by Device"
                     : loginType == LoginType::GoogleLogin ? "Login by Google"
                                                           : nullptr;
  // The name is tested first, so a login type without an event leaves no "dropped" line in the
  // log.
  if (!name || !Consent::Allows("FacebookInitializer", name)) return;
  if (auto social = ServiceClients::SocialAppEvents()) social->LogAppEvent(name);
}

void AppsFlyerInitializeManager::onConversionDataSuccess(const std::string& conversionData) {
  CustomLogger::LogMessage("onConversionDataSuccess", conversionData);
}
void AppsFlyerInitializeManager::onConversionDataFail(const std::string& error) {
  CustomLogger::LogMessage("onConversionDataFail", error);
}
void AppsFlyerInitializeManager::onAppOpenAttribution(const std::string& attributionData) {
  CustomLogger::LogMessage("onAppOpenAttribution", attributionData);
}
void AppsFlyerInitializeManager::onAppOpenAttributionFailure(const std::string& error) {
  CustomLogger::LogMessage("onAppOpenAttributionFailure", error);
}

void FirebaseInstaller::InstallBindings(engine::Container&) { FirebaseInitializer::Initialize(); }

}  // namespace tickle
