#pragma once
// The retry runner: starts a request that ends in exactly one of two callbacks and, on error,
// waits and starts it again, up to a number of attempts; only then does the caller hear of the
// error. The waiting runs as a routine on the configuration's owner component.
//
// Contract:
// - `onSuccess` and `onError` each run at most once per run, synchronously inside the request's
//   callback that brought the outcome (so inside `InitiateRequest` when the request answers
//   before returning).
// - Attempts: `retryCount` in all (1 or less: one). Between a failed attempt and the next the
//   runner waits `delayInSeconds` truncated to whole seconds of scaled time (below 1: the next
//   frame).
// - An attempt that answers neither way within `attemptTimeoutSeconds` of real time (0 or less:
//   no limit) counts as failed, with the error `SetTimeoutError` makes (default: TError{}); its
//   late answer is ignored, as is any second answer of an attempt.
// - When the owner is missing or inactive the request is not started and `onError` runs at once
//   with that error. When the owner ends during a run, no further attempt starts.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"

namespace tickle {

struct AutoRepeaterConfig {
  engine::Ref<engine::Object> Owner;  // runs the attempts: a service, or a component
  int retryCount = 5;
  float delayInSeconds = 1;
  float attemptTimeoutSeconds = 30;

  int RetryCount() const { return retryCount; }
  float DelayInSeconds() const { return delayInSeconds; }
  float AttemptTimeoutSeconds() const { return attemptTimeoutSeconds; }
  // The longest a run can take, in seconds of real time, counted generously: one attempt more
  // than the runner makes, each running into its time-out and followed by its pause. Waits that
  // must outlast the backend's retries (or be as patient) are measured by it.
  double WorstCaseSeconds() const {
    return (RetryCount() + 1) * (static_cast<double>(AttemptTimeoutSeconds()) + DelayInSeconds());
  }
};

template <class TResult, class TError>
class AutoRepeater {
 public:
  using SuccessCallback = std::function<void(const TResult&)>;
  using ErrorCallback = std::function<void(const TError&)>;
  // One attempt: calls exactly one of the two callbacks, now or on a later frame.
  using Request = std::function<void(SuccessCallback, ErrorCallback)>;

  enum class RequestResult { None = 0, Retry = 1, End = 2 };

  AutoRepeater(SuccessCallback onSuccess, ErrorCallback onError, AutoRepeaterConfig config)
      : onSuccess(std::move(onSuccess)), onError(std::move(onError)), config(std::move(config)) {}

  void SetTimeoutError(std::function<TError()> make) { timeoutError_ = std::move(make); }

  engine::RoutineHandle InitiateRequest(Request request) {
    return InitiateRequest(std::move(request), config);
  }

  // Returns the run's routine (not running once the run has ended).
  engine::RoutineHandle InitiateRequest(Request request, const AutoRepeaterConfig& runConfig) {
    auto run = std::make_shared<Run>();
    run->request = std::move(request);
    run->onSuccess = onSuccess;
    run->onError = onError;
    run->config = runConfig;
    run->timeoutError = timeoutError_;
    cachedRequest = [weak = std::weak_ptr<Run>(run)] {
      if (auto r = weak.lock()) StartAttempt(r);
    };
    engine::Object* owner = runConfig.Owner.Get();
    if (!owner || !owner->CanStartRoutines()) {
      CustomLogger::LogError("AutoRepeater", "InitiateRequest failed, cuz 'Owner' is null or inactive!");
      run->result = RequestResult::End;
      if (run->onError) run->onError(run->MakeTimeoutError());
      return {};
    }
    return owner->StartRoutine(InitiateRequestAsync(run));
  }

 private:
  struct Run {
    Request request;
    SuccessCallback onSuccess;
    ErrorCallback onError;
    AutoRepeaterConfig config;
    std::function<TError()> timeoutError;
    RequestResult result = RequestResult::None;
    int currentTryNumber = 0;
    int attempt = 0;  // the attempt whose answer counts
    double attemptStartedAt = 0;

    TError MakeTimeoutError() const {
      if (timeoutError) return timeoutError();
      if constexpr (std::is_default_constructible_v<TError>)
        return TError{};
      else
        static_assert(std::is_default_constructible_v<TError>, "give SetTimeoutError an error factory");
    }
    bool TimedOut() const {
      float limit = config.AttemptTimeoutSeconds();
      return limit > 0 && engine::Engine::Get().Time().unscaledTime - attemptStartedAt >= limit;
    }
  };

  static void Succeeded(const std::shared_ptr<Run>& run, int attempt, const TResult& value) {
    if (attempt != run->attempt || run->result != RequestResult::None) return Ignored(*run, attempt);
    CustomLogger::LogMessage("AutoRepeater", "InitiateRequest success!");
    run->result = RequestResult::End;
    if (run->onSuccess) run->onSuccess(value);
  }

  static void Failed(const std::shared_ptr<Run>& run, int attempt, const TError& error) {
    if (attempt != run->attempt || run->result != RequestResult::None) return Ignored(*run, attempt);
    run->currentTryNumber += 1;
    if (run->currentTryNumber >= run->config.RetryCount()) {
      CustomLogger::LogWarning("AutoRepeater", "InitiateRequest failed. Stop retrying.");
      run->result = RequestResult::End;
      if (run->onError) run->onError(error);
    } else {
      CustomLogger::LogWarning("AutoRepeater", "InitiateRequest failed. Retry...");
      run->result = RequestResult::Retry;
    }
  }

  static void Ignored(const Run& run, int attempt) {
    if (attempt != run.attempt)
      CustomLogger::LogWarning("AutoRepeater",
                               "InitiateRequest answer of attempt {0} ignored, cuz it timed out.", attempt);
  }

  static void StartAttempt(const std::shared_ptr<Run>& run) {
    int attempt = ++run->attempt;
    run->attemptStartedAt = engine::Engine::Get().Time().unscaledTime;
    run->request([run, attempt](const TResult& v) { Succeeded(run, attempt, v); },
                 [run, attempt](const TError& e) { Failed(run, attempt, e); });
  }

  static engine::Routine InitiateRequestAsync(std::shared_ptr<Run> run) {
    StartAttempt(run);
    for (;;) {
      if (run->result == RequestResult::End) co_return;
      // Checked once per frame (g++ 12 mishandles lambdas that capture coroutine parameters).
      while (run->result == RequestResult::None && !run->TimedOut()) co_await engine::NextFrame();
      if (run->result == RequestResult::None) {
        CustomLogger::LogWarning("AutoRepeater", "InitiateRequest attempt {0} timed out after {1} seconds.",
                                 run->attempt, run->config.AttemptTimeoutSeconds());
        Failed(run, run->attempt, run->MakeTimeoutError());
        run->attempt += 1;  // a late answer of the timed-out attempt no longer counts
      }
      if (run->result == RequestResult::Retry) {
        const float delay = run->config.DelayInSeconds();
        const std::string delayText = engine::ToText(delay);
        CustomLogger::LogMessage("AutoRepeater", "Start waiting {0} seconds", delayText);
        co_await engine::WaitForSeconds(std::trunc(delay > 0 ? delay : 0.f));
        CustomLogger::LogMessage("AutoRepeater", "Stop waiting {0} seconds", delayText);
        run->result = RequestResult::None;
        StartAttempt(run);
      }
    }
  }

  SuccessCallback onSuccess;
  ErrorCallback onError;
  std::function<void()> cachedRequest;  // starts one attempt of the latest run
  AutoRepeaterConfig config;
  std::function<TError()> timeoutError_;
};

// Makes runners with the injected default configuration.
class AutoRepeaterFabric : public engine::IInjectable {
 public:
  AutoRepeaterFabric() = default;
  explicit AutoRepeaterFabric(const AutoRepeaterConfig& config) : defaultConfig(config) {}

  void Inject(const engine::Resolver& resolver) override {
    if (auto* config = resolver.Resolve<AutoRepeaterConfig>()) defaultConfig = *config;
  }

  template <class TResult, class TError>
  AutoRepeater<TResult, TError> GetAutoRepeater(
      typename AutoRepeater<TResult, TError>::SuccessCallback onSuccess,
      typename AutoRepeater<TResult, TError>::ErrorCallback onError) const {
    return AutoRepeater<TResult, TError>(std::move(onSuccess), std::move(onError), defaultConfig);
  }

  const AutoRepeaterConfig& DefaultConfig() const { return defaultConfig; }

 private:
  AutoRepeaterConfig defaultConfig;
};

}  // namespace tickle
