/*
 * Runs AutoRepeater against a scripted request and checks how often it tries, how long it waits
 * and what the caller hears. The fixture's Runner() builds the runner from `config` and collects
 * results in `successes` and `errors`; Run() then moves time on in frames, handing over the answer
 * of a pending attempt before each frame. Tests set `config` and `request` before the call that
 * uses them. Log counts come from the logger's cache and add up over a whole test.
 */
#include "core/retry/AutoRepeater.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

constexpr double kFrame = 0.1;

struct Owner : engine::Component {};

// A request whose attempts answer as scripted: the n-th attempt fails with error n while n is
// below `succeedAt`, then succeeds with 100 + n; `sameFrame` answers before returning,
// otherwise on the next frame; `silent` never answers.
class ScriptedRequest {
 public:
  // High enough that an attempt fails unless the test sets a lower number.
  int succeedAt = 1 << 30;
  bool sameFrame = false;
  bool silent = false;
  std::vector<double> startedAt;
  std::vector<std::function<void()>> late;  // answers kept back by silent attempts

  AutoRepeater<int, int>::Request Make() {
    return [this](AutoRepeater<int, int>::SuccessCallback ok, AutoRepeater<int, int>::ErrorCallback fail) {
      startedAt.push_back(engine::Time().unscaledTime);
      int n = static_cast<int>(startedAt.size());
      // Copies the callbacks and n, so the answer may come long after this call. `succeedAt` is a
      // member and is read through `this` when the answer runs, so the request object must still
      // be there.
      auto answer = [=] {
        if (n >= succeedAt)
          ok(100 + n);
        else
          fail(n);
      };
      if (silent)
        late.push_back(answer);
      else if (sameFrame)
        answer();
      else
        pending = answer;
    };
  }
  // Answers the attempt started in the previous frame.
  void Answer() {
    // Emptied before the call: an answer that starts the next attempt at once sets `pending`
    // again, and that must not be wiped.
    if (auto p = std::exchange(pending, nullptr)) p();
  }

 private:
  std::function<void()> pending;
};

class AutoRepeaterTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    owner = &engine::CreateGameObject("owner").AddComponent<Owner>();
    config.Owner = owner;
  }
  AutoRepeater<int, int> Runner() {
    return AutoRepeater<int, int>([this](const int& v) { successes.push_back(v); },
                                  [this](const int& e) { errors.push_back(e); }, config);
  }
  // Frames of 0.1 s, answering pending attempts at the start of each.
  void Run(double seconds) {
    // The small term absorbs rounding: ten additions of 0.1 give slightly less than 1, so Run(1)
    // would otherwise run an eleventh frame.
    for (double t = 0; t + 1e-9 < seconds; t += kFrame) {
      request.Answer();
      Tick(kFrame);
    }
  }

  Owner* owner = nullptr;
  AutoRepeaterConfig config;
  ScriptedRequest request;
  std::vector<int> successes, errors;
};

TEST_F(AutoRepeaterTest, FourFailuresThenASuccess) {
  request.succeedAt = 5;
  auto runner = Runner();
  runner.InitiateRequest(request.Make());
  Run(10);
  // Attempts 1 to 4 fail and the fifth answers 100 + 5.
  EXPECT_EQ(successes, std::vector<int>{105});
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(request.startedAt.size(), 5u);
  EXPECT_EQ(Logged("Warn|AutoRepeater: InitiateRequest failed. Retry..."), 4);
  EXPECT_EQ(Logged("Log|AutoRepeater: Start waiting 1 seconds."), 4);
  EXPECT_EQ(Logged("Log|AutoRepeater: Stop waiting 1 seconds."), 4);
  EXPECT_EQ(Logged("Log|AutoRepeater: InitiateRequest success!"), 1);
  EXPECT_EQ(Logged("Stop retrying"), 0);
}

TEST_F(AutoRepeaterTest, AlwaysFailingEndsWithTheLastErrorAfterAllAttempts) {
  auto runner = Runner();
  runner.InitiateRequest(request.Make());
  Run(20);
  EXPECT_EQ(request.startedAt.size(), 5u);
  EXPECT_EQ(errors, std::vector<int>{5});
  EXPECT_TRUE(successes.empty());
  EXPECT_EQ(Logged("Warn|AutoRepeater: InitiateRequest failed. Stop retrying."), 1);
  EXPECT_EQ(Logged("Retry..."), 4);
}

TEST_F(AutoRepeaterTest, ARetryCountOfOneOrLessMeansASingleAttempt) {
  for (int count : {0, 1, -3}) {
    // The count is of attempts, not of repeats after the first, and values below 1 still give one.
    config.retryCount = count;
    errors.clear();
    request = ScriptedRequest{};
    request.sameFrame = true;
    auto runner = Runner();
    runner.InitiateRequest(request.Make());
    EXPECT_EQ(errors, std::vector<int>{1}) << count;  // inside the call
    Run(5);
    EXPECT_EQ(request.startedAt.size(), 1u) << count;
  }
}

TEST_F(AutoRepeaterTest, DelaysAreWaitedInWholeSeconds) {
  struct Case {
    float delay;
    const char* logged;
    double gap;  // seconds from one attempt's failure to the next attempt
  };
  // The fraction is dropped: 2.7 waits 2 s and 1.9 waits 1 s. 0.5 leaves no whole second, yet the
  // next attempt still comes a frame later, 0.1 s.
  for (Case c : {Case{2.7f, "Start waiting 2.7 seconds", 2.0}, Case{1.9f, "Start waiting 1.9 seconds", 1.0},
                 Case{0.5f, "Start waiting 0.5 seconds", kFrame}}) {
    config.delayInSeconds = c.delay;
    config.retryCount = 2;
    request = ScriptedRequest{};
    // Failing inside the start makes the failure time equal the start time, so the difference
    // below is the wait alone.
    request.sameFrame = true;
    auto runner = Runner();
    runner.InitiateRequest(request.Make());
    Run(5);
    ASSERT_EQ(request.startedAt.size(), 2u) << c.delay;
    EXPECT_NEAR(request.startedAt[1] - request.startedAt[0], c.gap, 1e-6) << c.delay;
    EXPECT_EQ(Logged(c.logged), 1) << c.delay;
  }
}

TEST_F(AutoRepeaterTest, AnAnswerBeforeReturningRunsTheCallbackInsideTheCall) {
  request.sameFrame = true;
  request.succeedAt = 1;
  auto runner = Runner();
  auto handle = runner.InitiateRequest(request.Make());
  EXPECT_EQ(successes, std::vector<int>{101});
  EXPECT_FALSE(handle.Running());  // ended without waiting a frame
}

TEST_F(AutoRepeaterTest, TheCallbacksRunInsideTheAnswerOfALaterFrame) {
  request.succeedAt = 1;
  auto runner = Runner();
  runner.InitiateRequest(request.Make());
  // Tick rather than Run, which would hand over the answer itself.
  Tick(kFrame);
  EXPECT_TRUE(successes.empty());
  request.Answer();  // outside any frame: the caller hears at once
  EXPECT_EQ(successes, std::vector<int>{101});
}

TEST_F(AutoRepeaterTest, ASilentAttemptTimesOutAsAFailureAndItsLateAnswerIsIgnored) {
  config.attemptTimeoutSeconds = 3;
  config.retryCount = 2;
  request.silent = true;
  auto runner = Runner();
  runner.InitiateRequest(request.Make());
  // Just short of the 3 s limit; the 0.3 s that follow pass it.
  Run(2.9);
  EXPECT_EQ(request.startedAt.size(), 1u);
  Run(0.3);
  EXPECT_EQ(Logged("InitiateRequest attempt 1 timed out after 3 seconds."), 1);
  Run(1.2);  // 1 s of delay, then the second attempt
  ASSERT_EQ(request.startedAt.size(), 2u);
  request.late[0]();  // the first attempt answers after all: too late
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Logged("ignored, cuz it timed out"), 1);
  Run(3.2);
  EXPECT_EQ(errors.size(), 1u);  // the second attempt timed out too: the caller hears once
  Run(5);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(request.startedAt.size(), 2u);
}

TEST_F(AutoRepeaterTest, TheTimeoutCountsRealTimeNotGameTime) {
  config.attemptTimeoutSeconds = 1;
  config.retryCount = 1;
  request.silent = true;
  auto runner = Runner();
  // Supplies the error for an attempt that ended without an answer of its own.
  runner.SetTimeoutError([] { return 301; });
  runner.InitiateRequest(request.Make());
  // Stops game time; the 1.2 s of frames below count in unscaled time alone.
  engine::SetTimeScale(0);
  Run(1.2);
  EXPECT_EQ(errors, std::vector<int>{301});
}

TEST_F(AutoRepeaterTest, TheRunEndsSilentlyWhenTheOwnerEnds) {
  auto runner = Runner();
  runner.InitiateRequest(request.Make());
  Run(0.2);  // the first attempt failed; the runner waits
  engine::Destroy(&owner->gameObject());
  Run(10);
  EXPECT_EQ(request.startedAt.size(), 1u);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(successes.empty());
}

TEST_F(AutoRepeaterTest, WithoutAnOwnerTheCallerHearsTheErrorAtOnce) {
  config.Owner = nullptr;
  auto runner = Runner();
  // With no owner no attempt is made, so the error handed to the caller is the timeout error.
  runner.SetTimeoutError([] { return -1; });
  runner.InitiateRequest(request.Make());
  EXPECT_TRUE(request.startedAt.empty());
  EXPECT_EQ(errors, std::vector<int>{-1});
  EXPECT_EQ(Logged("Err|AutoRepeater: InitiateRequest failed, cuz 'Owner' is null or inactive!"), 1);
}

TEST_F(AutoRepeaterTest, TheFabricMakesRunnersWithTheConfigurationBoundForIt) {
  // The container gets a pointer to it, so it is declared first and outlives the container.
  AutoRepeaterConfig bound;
  bound.Owner = owner;
  bound.retryCount = 2;
  bound.delayInSeconds = 0;
  engine::Container container;
  container.Bind<AutoRepeaterConfig>().FromInstance(&bound).WhenInjectedInto<AutoRepeaterFabric>();
  container.Bind<AutoRepeaterFabric>().AsSingle();
  auto* fabric = container.Resolve<AutoRepeaterFabric>();
  ASSERT_NE(fabric, nullptr);
  EXPECT_EQ(fabric->DefaultConfig().RetryCount(), 2);
  auto runner = fabric->GetAutoRepeater<int, int>([&](const int& v) { successes.push_back(v); },
                                                  [&](const int& e) { errors.push_back(e); });
  request.sameFrame = true;
  runner.InitiateRequest(request.Make());
  Run(1);
  // Two attempts with no delay, so the error of the second is the one heard.
  EXPECT_EQ(errors, std::vector<int>{2});
}

}  // namespace
}  // namespace tickle
