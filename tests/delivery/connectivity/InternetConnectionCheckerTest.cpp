// The connectivity probe: callers join a running probe, each hears one outcome, and the probe
// answers even when the caller that started it is gone.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "delivery/connectivity/InternetConnectionChecker.h"
#include "engine/platform/Settings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "tests/delivery/support/ContentServerFixture.h"
#include "tests/support/LoopbackServer.h"

namespace tickle {
namespace {

// Runs connectivity probes against a loopback server that refuses its first few requests and
// accepts the rest. SetUp starts that server, points the probe address setting at it and creates
// the caller to which Ask ties its two callbacks. Ask then starts or joins a probe, and the
// callbacks append a named outcome to a shared list while RunUntil ticks frames. The tests compare
// the order of that list with the number of requests the server counted.
class InternetConnectionCheckerTest : public testing::ContentServerFixture {
 protected:
  // A caller whose callbacks must not outlive it, as a service asks.
  struct Caller : engine::Object {};

  void SetUp() override {
    ContentServerFixture::SetUp();
    probe.http.Get("/", [this](const httplib::Request&, httplib::Response& res) {
      // The count goes up before the comparison: with failFirst 1, request 1 gives 503 and request
      // 2 gives 200.
      res.status = ++requests <= failFirst ? 503 : 200;
    });
    ASSERT_TRUE(probe.Start());
    engine::Settings::Get().Set("connectivity.probeUrl", probe.Url("/"));
    caller = std::make_unique<Caller>();
  }
  void Ask(const std::string& name) {
    // Both callbacks are bound to the current caller, so replacing it silences the ones already
    // registered.
    InternetConnectionChecker::CheckInternetConnection(
        engine::Bind(caller.get(), [this, name] { outcomes.push_back(name + " ok"); }),
        engine::Bind(caller.get(), [this, name] { outcomes.push_back(name + " failed"); }));
  }

  engine::testing::LoopbackServer probe;
  // Atomic because the handler counts on a server thread while the test reads on its own.
  std::atomic<int> requests{0};
  // A plain int read by the handler, so a test sets it before its first Ask.
  int failFirst = 0;
  std::unique_ptr<Caller> caller;
  std::vector<std::string> outcomes;
};

TEST_F(InternetConnectionCheckerTest, CallersJoinTheRunningProbeAndHearOneOutcomeInOrder) {
  Ask("first");
  EXPECT_TRUE(InternetConnectionChecker::IsChecking());  // set before the call returns
  Ask("second");
  EXPECT_TRUE(outcomes.empty());
  ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 2; }));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"first ok", "second ok"}));
  // One request for two callers shows that the second joined instead of fetching again.
  EXPECT_EQ(requests.load(), 1);
  EXPECT_FALSE(InternetConnectionChecker::IsChecking());
  EXPECT_TRUE(ConsoleContains("Only subscribe"));
}

TEST_F(InternetConnectionCheckerTest, AFailedFetchIsRepeatedAfterAPause) {
  failFirst = 1;
  Ask("one");
  ASSERT_TRUE(RunUntil([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<std::string>{"one ok"});
  EXPECT_EQ(requests.load(), 2);
  EXPECT_EQ(Logged("CheckConnectionCoroutine attempt number 0 unsuccessful..."), 1);
  EXPECT_EQ(Logged("CheckConnectionCoroutine attempt number 1"), 0);
}

TEST_F(InternetConnectionCheckerTest, WithNoNetworkTenFetchesThenEveryFailureOnce) {
  failFirst = 1000;
  Ask("a");
  Ask("b");
  const double start = engine::Time().unscaledTime;
  ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 2; }));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"a failed", "b failed"}));
  EXPECT_EQ(requests.load(), 10);
  // Ten fetches must take ten pauses, not nine; the small tolerance absorbs rounding in the summed
  // frame times.
  EXPECT_GE(engine::Time().unscaledTime - start, 10 * InternetConnectionChecker::kAttemptPauseSeconds - 1e-6);
  EXPECT_EQ(Logged("Err|InternetConnectionChecker: CheckConnectionCoroutine process FAILED!"), 1);
  TickFrames(30);
  EXPECT_EQ(outcomes.size(), 2u);  // once each
}

TEST_F(InternetConnectionCheckerTest, AProbeWhoseStarterGoesAwayStillAnswersAndLaterCallersGetTheirOwn) {
  // Two refusals keep the probe running long enough for the starter to be replaced and a second
  // caller to join.
  failFirst = 2;
  Ask("starter");
  caller = std::make_unique<Caller>();  // the caller that started it is gone
  TickFrames(2);
  EXPECT_TRUE(InternetConnectionChecker::IsChecking());
  Ask("joined");
  ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 1; }));
  EXPECT_EQ(outcomes, std::vector<std::string>{"joined ok"});  // the gone caller hears nothing
  EXPECT_FALSE(InternetConnectionChecker::IsChecking());
  Ask("later");
  ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 2; }));
  EXPECT_EQ(outcomes.back(), "later ok");
}

TEST_F(InternetConnectionCheckerTest, WithoutItsOwnAddressTheProbeAsksTheContentServer) {
  StartServer();
  // StartServer has set the content server's address, which the probe falls back to once its own
  // is cleared.
  engine::Settings::Get().ClearOverride("connectivity.probeUrl");
  EXPECT_EQ(InternetConnectionChecker::targetUrl(), server->BaseUrl() + "/");
  Ask("content");
  ASSERT_TRUE(RunUntil([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<std::string>{"content ok"});
  // The loopback probe server still runs, so zero requests proves the fetch went elsewhere.
  EXPECT_EQ(requests.load(), 0);
}

}  // namespace
}  // namespace tickle
