/*
 * Checks that work tied to an Object ends with that object: bound callbacks turn into no-ops,
 * routines lose their frames and tweens are killed. A service held by a unique_ptr is destroyed in
 * mid-use, and a log that outlives it shows whether anything still ran. A component's tween is
 * also followed while its game object is inactive and after it is destroyed. The callbacks,
 * handles and tweens are kept by the tests past the owner's end, since using them then is the case
 * under test.
 */
#include "engine/scene/Object.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

// A service: an object outside the tree, owned by whoever made it.
class Service : public Object {
 public:
  // The log is borrowed and must outlive the service, because a routine's frame may still write to
  // it while the service is being destroyed.
  explicit Service(std::vector<std::string>* log) : log_(log) {}

  void OnText(const std::string& s) { log_->push_back("text:" + s); }
  // The move-only argument makes this bind only if the wrapper forwards its arguments instead of
  // copying them.
  void OnPair(int a, std::unique_ptr<int> b) { log_->push_back("pair:" + std::to_string(a + *b)); }
  void OnNothing() const { log_->push_back("nothing"); }
  // Bound below to a std::function that returns void, so the result is dropped.
  int Answer(int x) {
    log_->push_back("answer");
    return x;
  }

  Routine Ticking() {
    // Guard keeps its own copy of the log pointer, so its destructor does not read the service,
    // whose members are already gone when the Object base is destroyed.
    struct Guard {  // its destruction shows when the routine's frame goes
      std::vector<std::string>* log;
      ~Guard() { log->push_back("frame gone"); }
    } guard{log_};
    for (int i = 0;; ++i) {
      log_->push_back("tick " + std::to_string(i));
      co_await NextFrame();
    }
  }

  std::function<void(const std::string&)> TextCallback() { return Bind(this, &Service::OnText); }
  std::function<void(int, std::unique_ptr<int>)> PairCallback() { return Bind(this, &Service::OnPair); }
  std::function<void()> NothingCallback() { return Bind(this, &Service::OnNothing); }
  std::function<void(int)> AnswerCallback() { return Bind(this, &Service::Answer); }
  // The lambda captures this unprotected; what keeps it from running on a dead service is the
  // owner passed to Bind as the first argument.
  std::function<void(int)> LambdaCallback() {
    return Bind(this, [this, extra = std::string("+")](int n) {
      log_->push_back("lambda" + extra + std::to_string(n));
    });
  }
  // Here the lambda captures nothing and receives the bound object as its first parameter.
  std::function<void(int)> SelfLambdaCallback() {
    return Bind(this, [](Service* self, int n) { self->log_->push_back("self " + std::to_string(n)); });
  }

  float value = 0;

 private:
  std::vector<std::string>* log_;
};

class ObjectTest : public testing::EngineFixture {
 protected:
  std::vector<std::string> log;
};

TEST_F(ObjectTest, BoundCallsReachALiveObjectWithAnyArgumentsAndNothingOnceItIsGone) {
  auto service = std::make_unique<Service>(&log);
  auto text = service->TextCallback();
  auto pair = service->PairCallback();
  auto nothing = service->NothingCallback();
  auto answer = service->AnswerCallback();
  auto lambda = service->LambdaCallback();
  auto self = service->SelfLambdaCallback();
  // Kept as the type Bind returns, not as a std::function, so that Alive() can be asked.
  auto outside = engine::Bind(service.get(), &Service::OnText);

  text("a");
  pair(1, std::make_unique<int>(2));
  nothing();
  answer(7);
  lambda(3);
  self(4);
  outside("b");
  EXPECT_EQ(log, (std::vector<std::string>{"text:a", "pair:3", "nothing", "answer", "lambda+3", "self 4",
                                           "text:b"}));
  EXPECT_TRUE(outside.Alive());

  service.reset();
  log.clear();
  // The same seven calls as before, now with their target gone: each must return without reaching
  // the service.
  text("late");
  pair(1, std::make_unique<int>(2));
  nothing();
  answer(7);
  lambda(3);
  self(4);
  outside("late");
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(outside.Alive());
}

TEST_F(ObjectTest, ARoutineOfAServiceEndsWithItAndItsFrameGoesAtOnce) {
  auto service = std::make_unique<Service>(&log);
  auto handle = service->StartRoutine(service->Ticking());
  EXPECT_TRUE(handle.Running());
  TickFrames(2);
  // tick 0 comes from inside StartRoutine, the other two from the two frames.
  EXPECT_EQ(log, (std::vector<std::string>{"tick 0", "tick 1", "tick 2"}));

  service.reset();
  EXPECT_EQ(log.back(), "frame gone");  // with the owner, not at some later frame
  EXPECT_FALSE(handle.Running());
  const auto before = log.size();
  TickFrames(3);
  EXPECT_EQ(log.size(), before);
  EXPECT_EQ(Engine::Get().Module<RoutineScheduler>().ActiveCount(), 0u);
}

TEST_F(ObjectTest, AServiceStopsItsRoutinesByHandleOrAllAtOnce) {
  Service service(&log);
  auto first = service.StartRoutine(service.Ticking());
  auto second = service.StartRoutine(service.Ticking());
  // Two runs of the same coroutine are separate routines, so stopping one by its handle must leave
  // the other running.
  service.StopRoutine(first);
  EXPECT_FALSE(first.Running());
  EXPECT_TRUE(second.Running());
  service.StopAllRoutines();
  EXPECT_FALSE(second.Running());
}

TEST_F(ObjectTest, ATweenOfAServiceIsKilledWithItWithoutWritingOrCallingBack) {
  auto service = std::make_unique<Service>(&log);
  Service* raw = service.get();
  bool completed = false;
  // Linear from 0 to 10 in 1 s, so three frames of 0.1 s bring value to 3.
  auto t = service->CreateTween<float>([raw] { return raw->value; }, [raw](float v) { raw->value = v; }, 10.f,
                                       1.f);
  t.SetEase(Ease::Linear);
  t.OnComplete([&] { completed = true; });
  t.Play();
  TickFrames(3, 0.1);
  EXPECT_NEAR(raw->value, 3.f, 1e-4f);
  EXPECT_EQ(t.Target(), raw);

  service.reset();             // the setter would write into freed memory if it ran now
  EXPECT_FALSE(t.IsActive());  // at once, not only after the next update
  // 2 s is well past the 0.7 s the tween had left, so a tween still alive would have completed by
  // now.
  TickFrames(20, 0.1);
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tweens().Count(), 0u);
}

struct Fader : Component {
  float alpha = 0;
};

TEST_F(ObjectTest, AComponentsTweenIsSkippedWhileItsObjectIsInactiveAndDiesWithIt) {
  auto& g = CreateGameObject("g");
  auto& fader = g.AddComponent<Fader>();
  // Both lambdas hold fader by reference, so the tween must not run once the component is gone.
  auto t = fader.CreateTween<float>([&] { return fader.alpha; }, [&](float a) { fader.alpha = a; }, 1.f, 1.f);
  t.SetEase(Ease::Linear);
  t.Play();
  EXPECT_EQ(t.TargetGameObject(), &g);
  g.SetActive(false);
  TickFrames(5, 0.1);
  EXPECT_EQ(fader.alpha, 0.f);
  g.SetActive(true);
  // The 0.5 s spent inactive does not count: alpha goes from 0 to 0.5 in these five frames, where
  // a tween that had kept time would be at 1.
  TickFrames(5, 0.1);
  EXPECT_NEAR(fader.alpha, 0.5f, 1e-4f);
  Destroy(&g);
  TickFrames(2, 0.1);
  EXPECT_FALSE(t.IsActive());
}

}  // namespace
}  // namespace engine
