// The log upload against a content server on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/logging/CustomLogger.h"
#include "core/signals/CustomSignal.h"
#include "engine/net/Http.h"
#include "engine/platform/Settings.h"
#include "engine/scene/SceneManager.h"
#include "tests/core/support/LoggerFixture.h"
#include "tests/support/LoopbackServer.h"

namespace tickle {
namespace {

using engine::testing::ReadFile;
using engine::testing::WriteFile;

// An empty component: the logger's Initialize takes a component as its owner, and this is the
// smallest one a game object can carry.
struct Owner : engine::Component {};

class LogUploadTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    // The handler runs on a thread of the server while the test runs its frames, hence the mutex
    // around the vectors and the atomics for the status and the delay.
    server.http.Post("/1temp1/main.php", [this](const httplib::Request& req, httplib::Response& res) {
      {
        // The lock ends with the inner block, before the delay, so the test can count a request
        // whose answer is still held back.
        std::lock_guard<std::mutex> lock(mutex);
        bodies.push_back(req.body);
        // Holds the last request's values, while `bodies` grows with each request. A missing
        // parameter is marked, so it differs from one sent empty, as entityToken is.
        fields.clear();
        for (const char* name : {"PassForLog", "log", "entityId", "entityToken", "entityType"})
          fields.push_back(req.has_param(name) ? req.get_param_value(name) : "<missing>");
      }
      if (answerDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answerDelayMs.load()));
      res.status = status.load();
      res.set_content("ok", "text/plain");
    });
    ASSERT_TRUE(server.Start());
    auto& settings = engine::Settings::Get();
    settings.Set("contentServer.baseUrl", server.Url("/"));
    settings.Set("contentServer.accessCode", "S3CRETS3CRETS3CR");
    // Written before the logger starts, so that it stands for the log of an earlier session.
    WriteFile(data / "LocalLogFile" / "Log.txt", previous);
    owner = &engine::CreateGameObject("CustomLoggerInstaller").AddComponent<Owner>();
    CustomLogger::Initialize(*owner, &login);
    Tick();
  }
  void SignIn() { login.Invoke({LoginEntityCredentials{"E1", "title_player_account", "session-token"}}); }
  // Frames until the upload has ended (at most 10 s).
  void UntilUploadEnds() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Ticks before it looks at the flag, so an upload that begins in that frame is waited for.
    // With no upload the loop ends after one pass; at the deadline it returns without failing, and
    // the caller's checks decide.
    do {
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (CustomLogger::GetFileLogger().UploadInFlight() && std::chrono::steady_clock::now() < deadline);
    Tick();
  }
  std::string Default() const { return ReadFile(data / "LocalLogFile" / "Log.txt"); }
  std::size_t Requests() {
    std::lock_guard<std::mutex> lock(mutex);
    return bodies.size();
  }

  const std::string previous = " [01/01/2024 10:00:00] Log|Earlier: session.\n";
  engine::testing::LoopbackServer server;
  std::mutex mutex;
  std::vector<std::string> bodies;
  std::vector<std::string> fields;
  std::atomic<int> status{200};
  std::atomic<int> answerDelayMs{0};
  CustomSignal login;
  Owner* owner = nullptr;
};

TEST_F(LogUploadTest, NothingIsSentBeforeTheCredentialsArrive) {
  UntilUploadEnds();
  EXPECT_EQ(Requests(), 0u);
  EXPECT_EQ(Default(), previous);
}

TEST_F(LogUploadTest, ASuccessfulUploadSendsTheFormAndEmptiesWhatWasSent) {
  SignIn();
  Tick();
  EXPECT_TRUE(CustomLogger::GetFileLogger().UploadInFlight());
  UntilUploadEnds();
  ASSERT_EQ(Requests(), 1u);
  // Taken after Requests(), which locks the same non-recursive mutex: a call to it from here on
  // would deadlock.
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(fields,
            (std::vector<std::string>{"S3CRETS3CRETS3CR", previous, "E1", "", "title_player_account"}));
  // Fields in order; the backend's session token never leaves for the content server.
  const std::string& body = bodies[0];
  EXPECT_LT(body.find("PassForLog="), body.find("&log="));
  EXPECT_LT(body.find("&log="), body.find("&entityId="));
  EXPECT_LT(body.find("&entityId="), body.find("&entityToken="));
  EXPECT_LT(body.find("&entityToken="), body.find("&entityType="));
  EXPECT_EQ(body.find("session-token"), std::string::npos);
  EXPECT_EQ(Default(), "");
}

TEST_F(LogUploadTest, AFailedUploadKeepsTheLog) {
  status = 500;
  SignIn();
  UntilUploadEnds();
  // The request did arrive; its 500 answer is what makes the upload count as failed.
  EXPECT_EQ(Requests(), 1u);
  EXPECT_EQ(Default(), previous);
  EXPECT_TRUE(ConsoleContains("Log file load error"));
  EXPECT_EQ(Logged("Log file load error"), 0);  // a warning of the engine: never in the log files
}

TEST_F(LogUploadTest, AnUnreachableServerKeepsTheLog) {
  // Replaces the address of SetUp after the logger has started, so the test relies on the address
  // being read when the upload begins.
  engine::Settings::Get().Set(
      "contentServer.baseUrl",
      "http://127.0.0.1:" + std::to_string(engine::testing::LoopbackServer::UnusedPort()));
  SignIn();
  UntilUploadEnds();
  EXPECT_EQ(Default(), previous);
  EXPECT_TRUE(ConsoleContains("Log file load error"));
}

TEST_F(LogUploadTest, SessionsRotatedInDuringTheUploadStay) {
  // Long enough to keep the upload in flight while the error below is logged and rotated.
  answerDelayMs = 300;
  SignIn();
  Tick();
  ASSERT_TRUE(CustomLogger::GetFileLogger().UploadInFlight());
  CustomLogger::LogError("Game", "failed while uploading");  // ends a session: rotated into Log.txt
  Tick();
  UntilUploadEnds();
  const std::string log = Default();
  EXPECT_EQ(log.find("Log|Earlier: session."), std::string::npos);  // sent, so gone
  EXPECT_NE(log.find("Err|Game: failed while uploading."), std::string::npos);
}

}  // namespace
}  // namespace tickle
