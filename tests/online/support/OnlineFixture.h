#pragma once
// A fresh engine and logger, the backend stand-in on a temporary database behind the in-process
// transport (recording what is sent), the process-wide client library over it, an owner for the
// retry runner (5 attempts, 1 s apart) and a scene container holding a `PlayfabManager` with the
// balance signals. The backend's wall clock follows the engine's fake clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/records/StartGameConfig.h"
#include "core/retry/AutoRepeater.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "online/analytics/AnalyticsEventLogger.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "online/backend/PlayfabManager.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendService.h"
#include "services/backend/InProcessTransport.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle::testing {

using services::backend::Json;

// Passes every request on and keeps a copy.
class RecordingTransport : public services::backend::ITransport {
 public:
  explicit RecordingTransport(std::shared_ptr<services::backend::ITransport> inner)
      : inner_(std::move(inner)) {}
  void Send(services::backend::BackendRequest request,
            std::function<void(services::backend::BackendReply)> onReply) override;
  // Server-function requests of `function` that reached the backend, in order.
  std::vector<services::backend::BackendRequest> Functions(const std::string& function) const;
  std::vector<services::backend::BackendRequest> Operations(const std::string& operation) const;
  void Clear() { sent_.clear(); }

 private:
  std::shared_ptr<services::backend::ITransport> inner_;
  std::vector<services::backend::BackendRequest> sent_;
};

// Answers sign-ins with a session and every server function with the scripted result object
// (or, when `scriptError`, with a script error; when `noResult`, with neither).
class ScriptedTransport : public services::backend::ITransport {
 public:
  void Send(services::backend::BackendRequest request,
            std::function<void(services::backend::BackendReply)> onReply) override;
  Json result = Json::object();
  bool scriptError = false;
  bool noResult = false;
  std::vector<services::backend::BackendRequest> sent;
};

class RecordingEventLogger : public AnalyticsEventLogger {
 public:
  RecordingEventLogger() : AnalyticsEventLogger(nullptr, nullptr, nullptr, AnalyticsEventConfig{}) {}
  std::vector<AnalyticsData> records;

 protected:
  void Record(AnalyticsData data) override { records.push_back(std::move(data)); }
};

class MockAnalyticsLogger : public IAnalyticsLogger {
 public:
  MOCK_METHOD(void, LogGameStart, (), (override));
  MOCK_METHOD(void, LogMainMenu, (), (override));
  MOCK_METHOD(void, LogGirlScene, (std::int32_t), (override));
  MOCK_METHOD(void, LogLevelStart, (const std::string&), (override));
  MOCK_METHOD(void, LogLevelComplete, (const std::string&, float), (override));
  MOCK_METHOD(void, LogFail, (const std::string&, float), (override));
  MOCK_METHOD(void, LogRestart, (const std::string&), (override));
  MOCK_METHOD(void, LogSoftSpent, (const std::string&, const std::string&, std::int32_t), (override));
  MOCK_METHOD(void, LogHardSpent, (const std::string&, const std::string&, float), (override));
  MOCK_METHOD(void, LogRewardShown, (const std::string&, const std::string&), (override));
  MOCK_METHOD(void, LogRewardShown, (const std::string&), (override));
  MOCK_METHOD(void, LogRewardStart, (const std::string&, const std::string&), (override));
  MOCK_METHOD(void, LogButton, (const std::string&), (override));
};

// What reached the two callbacks of one call.
template <class T>
struct Outcome {
  std::vector<T> successes;
  std::vector<PlayfabCommunicationError> errors;
  PlayfabManager::Success<T> OnSuccess() {
    return [this](const T& v) { successes.push_back(v); };
  }
  PlayfabManager::ErrorCallback OnError() {
    return [this](const PlayfabCommunicationError& e) { errors.push_back(e); };
  }
  bool Done() const { return !successes.empty() || !errors.empty(); }
  int Calls() const { return static_cast<int>(successes.size() + errors.size()); }
};

// Every recorded fire of a signal.
struct SignalRecorder {
  std::vector<SignalArgs> fires;
  engine::Subscription subscription;
  void Watch(CustomSignal& signal, std::vector<std::string>* order = nullptr, std::string tag = {});
};

class OnlineFixture : public LoggerFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A backend config on the test's database; serves every client version.
  services::backend::BackendConfig Config();
  // Replaces the client library with one over `transport` (and keeps it as `client`).
  void UseTransport(std::shared_ptr<services::backend::ITransport> transport);
  // Signs the client library in with a fresh custom id; the player id.
  std::string SignIn(const std::string& customId = "");
  // Ticks frames of 0.1 s until `done`, at most `seconds` of game time; false when it never held.
  bool TickUntil(const std::function<bool()>& done, double seconds = 60);
  // Starts a call with two recording callbacks and ticks until one of them ran.
  template <class T, class Start>
  Outcome<T> Await(Start start, double seconds = 60) {
    auto out = std::make_shared<Outcome<T>>();
    start([out](const T& v) { out->successes.push_back(v); },
          [out](const PlayfabCommunicationError& e) { out->errors.push_back(e); });
    EXPECT_TRUE(TickUntil([&] { return out->Done(); }, seconds)) << "the call never answered";
    return *out;
  }
  // The record of a call that must succeed with code 0.
  template <class T, class Start>
  T Succeeded(Start start) {
    auto out = Await<T>(std::move(start));
    EXPECT_EQ(out.successes.size(), 1u);
    if (!out.errors.empty()) ADD_FAILURE() << out.errors[0].GetDetailedErrorMessage();
    return out.successes.empty() ? T{} : out.successes[0];
  }
  // Runs a server function straight through the client library and waits for its result.
  Json Direct(const std::string& function, std::optional<Json> args = Json::object());
  // Lines of the logger's memory cache that contain `fragment`.
  int LoggedWith(const std::string& fragment) const { return Logged(fragment); }
  CustomSignal& Signal(std::string_view id) { return *container.Resolve<CustomSignal>(id); }

  engine::testing::TempDir backendDir;
  std::shared_ptr<services::backend::BackendService> backend;
  std::shared_ptr<RecordingTransport> transport;
  std::shared_ptr<services::backend::BackendClient> client;
  engine::Component* owner = nullptr;
  AutoRepeaterConfig retryConfig;
  RecordingEventLogger eventLogger;
  ::testing::NiceMock<MockAnalyticsLogger> analyticsLogger;
  engine::Container container;
  PlayfabManager* manager = nullptr;
  int nextCustomId = 1;
};

}  // namespace tickle::testing
