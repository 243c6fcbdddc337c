#include "delivery/connectivity/InternetConnectionChecker.h"

#include <vector>

#include "core/logging/Log.h"
#include "engine/Engine.h"
#include "engine/base/Debug.h"
#include "engine/net/Http.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Object.h"

namespace tickle {

namespace {
constexpr Log kLog{"InternetConnectionChecker"};

// Class-wide state, as an engine module so that an engine reset starts it afresh. The probe's
// routine belongs to the state, not to a caller, so no caller's end can stop it.
struct ProbeState : engine::Object {
  std::vector<std::function<void()>> OnConnectionEstablished, OnConnectionFailed;
  bool _isChecking = false;
  // The routine goes while the lists it may clear are still here.
  ~ProbeState() override { StopAllRoutines(); }
  void Cleanup() {
    OnConnectionEstablished.clear();
    OnConnectionFailed.clear();
    _isChecking = false;
  }
};

ProbeState& State() { return engine::Engine::Get().Module<ProbeState>(); }

// The probe's routine forgets its subscribers when it is ended without an outcome (the engine
// going down).
struct EndGuard {
  ProbeState* state;
  bool answered = false;
  ~EndGuard() {
    if (!answered) state->Cleanup();
  }
};

void Answer(bool success) {
  auto& s = State();
  // Subscribers may ask again from their callback: that starts a fresh probe.
  auto callbacks = std::move(success ? s.OnConnectionEstablished : s.OnConnectionFailed);
  InternetConnectionChecker::Cleanup();
  for (auto& cb : callbacks)
    if (cb) cb();
}

engine::Routine CheckConnectionCoroutine(ProbeState* state) {
  EndGuard guard{state};
  for (int attempt = 0; attempt < InternetConnectionChecker::requestsCount; ++attempt) {
    engine::HttpRequestSpec ask;
    ask.url = InternetConnectionChecker::targetUrl();
    ask.timeoutSeconds = 10;
    auto request = engine::Net().Send(std::move(ask));
    while (!request->isDone()) co_await engine::NextFrame();
    if (request->result() == engine::HttpResult::Success) {
      kLog.Message("CheckConnectionCoroutine process SUCCESS!");
      guard.answered = true;
      Answer(true);
      co_return;
    }
    kLog.Message("CheckConnectionCoroutine attempt number {0} unsuccessful...", attempt);
    co_await engine::WaitForSecondsRealtime(InternetConnectionChecker::kAttemptPauseSeconds);
  }
  kLog.Error("CheckConnectionCoroutine process FAILED!");
  guard.answered = true;
  Answer(false);
}
}  // namespace

std::string InternetConnectionChecker::targetUrl() {
  auto& settings = engine::Settings::Get();
  if (settings.Has(kProbeUrlSetting)) return settings.GetString(kProbeUrlSetting);
  std::string base = settings.GetString("contentServer.baseUrl");
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/";
}

bool InternetConnectionChecker::IsChecking() { return State()._isChecking; }

void InternetConnectionChecker::Cleanup() { State().Cleanup(); }

void InternetConnectionChecker::CheckInternetConnection(std::function<void()> onSuccess,
                                                        std::function<void()> onFailure) {
  engine::Debug::Log("Start Check");
  auto& s = State();
  s.OnConnectionEstablished.push_back(std::move(onSuccess));
  s.OnConnectionFailed.push_back(std::move(onFailure));
  if (s._isChecking) {
    engine::Debug::Log("Only subscribe");
    return;
  }
  engine::Debug::Log("Check");
  s._isChecking = true;
  s.StartRoutine(CheckConnectionCoroutine(&s));
}

}  // namespace tickle
