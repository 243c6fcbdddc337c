/*
 * Checks CustomSignal and its delegates: the order of handlers, removal, changes made during a
 * fire, the payload and the ways a subscription can end. Handlers write to a list or a counter,
 * which the test compares after Invoke(). The last tests use the engine fixture, for game objects
 * that can be destroyed and for containers that hold signals under an id.
 */
#include "core/signals/CustomSignal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace tickle {
namespace {

using Calls = std::vector<std::string>;

// Writes its name to a shared list, so that the order of calls across several listeners can be
// read from it.
struct Listener {
  Calls* calls;
  std::string name;
  void Heard(const SignalArgs&) { calls->push_back(name); }
};

TEST(CustomSignal, AFireWithNoSubscribersStillSetsTheFlagForLateSubscribers) {
  CustomSignal s;
  EXPECT_FALSE(s.WasCalledOnce());
  s.Invoke();
  EXPECT_TRUE(s.WasCalledOnce());
  // A late component tests the flag first and does its work at once.
  bool worked = false;
  if (s.WasCalledOnce()) worked = true;
  EXPECT_TRUE(worked);
}

TEST(CustomSignal, HandlersRunInSubscriptionOrderAndRemovalTakesTheLastOccurrence) {
  Calls calls;
  Listener a{&calls, "A"}, b{&calls, "B"};
  CustomSignal s;
  s.AddEventHandler(CustomDelegate::Of(&a, &Listener::Heard));
  s.AddEventHandler(CustomDelegate::Of(&b, &Listener::Heard));
  s.AddEventHandler(CustomDelegate::Of(&a, &Listener::Heard));
  s.Invoke();
  EXPECT_EQ(calls, (Calls{"A", "B", "A"}));

  calls.clear();
  // A new delegate on the same object and method equals the one added. The list A, B, A becomes A,
  // B; taking the first match would leave B, A.
  s.RemoveEventHandler(CustomDelegate::Of(&a, &Listener::Heard));
  s.Invoke();
  EXPECT_EQ(calls, (Calls{"A", "B"}));

  calls.clear();
  Listener stranger{&calls, "C"};
  s.RemoveEventHandler(CustomDelegate::Of(&stranger, &Listener::Heard));  // not subscribed
  s.Invoke();
  EXPECT_EQ(calls, (Calls{"A", "B"}));
}

TEST(CustomSignal, FunctionDelegatesAreEqualOnlyToTheirCopies) {
  int n = 0;
  CustomDelegate d([&](const SignalArgs&) { ++n; });
  CustomDelegate same = d;
  // The same body as `d`, yet a separate delegate, so removing it leaves `d` subscribed.
  CustomDelegate other([&](const SignalArgs&) { ++n; });
  EXPECT_TRUE(d == same);
  EXPECT_FALSE(d == other);
  CustomSignal s;
  s.AddEventHandler(d);
  s.RemoveEventHandler(other);
  s.Invoke();
  EXPECT_EQ(n, 1);
  s.RemoveEventHandler(same);
  s.Invoke();
  EXPECT_EQ(n, 1);
}

TEST(CustomSignal, ChangesDuringAFireTakeEffectFromTheNextFire) {
  CustomSignal s;
  Calls calls;
  CustomDelegate late([&](const SignalArgs&) { calls.push_back("late"); });
  CustomDelegate removed([&](const SignalArgs&) { calls.push_back("removed"); });
  s.AddEventHandler(CustomDelegate([&](const SignalArgs&) {
    calls.push_back("first");
    // A fire runs the handlers it began with: `late` stays out of this one and `removed` is still
    // heard. The second fire hears `late` once, since the copy added during it waits for the next.
    s.AddEventHandler(late);
    s.RemoveEventHandler(removed);
  }));
  s.AddEventHandler(removed);
  s.Invoke();
  EXPECT_EQ(calls, (Calls{"first", "removed"}));
  calls.clear();
  s.Invoke();
  EXPECT_EQ(calls, (Calls{"first", "late"}));
}

TEST(CustomSignal, NestedFiresCompleteInsideTheirHandler) {
  CustomSignal outer, inner;
  Calls calls;
  inner.AddEventHandler(CustomDelegate([&](const SignalArgs&) { calls.push_back("inner"); }));
  outer.AddEventHandler(CustomDelegate([&](const SignalArgs&) {
    calls.push_back("outer:begin");
    // Invoke returns after the inner handlers have run, so "inner" lands between begin and end.
    inner.Invoke();
    calls.push_back("outer:end");
  }));
  outer.AddEventHandler(CustomDelegate([&](const SignalArgs&) { calls.push_back("outer:second"); }));
  outer.Invoke();
  EXPECT_EQ(calls, (Calls{"outer:begin", "inner", "outer:end", "outer:second"}));
}

TEST(CustomSignal, HandlersReadThePayloadByPositionWithTypedGetters) {
  CustomSignal s;
  const SignalArgs* seen = nullptr;
  int coins = -1;
  std::string key;
  s.AddEventHandler(CustomDelegate([&](const SignalArgs& args) {
    seen = &args;
    // Get gives null for a wrong type or a missing position, so a handler tests the pointer before
    // it reads.
    if (auto* c = args.Get<int>(0)) coins = *c;
    if (auto* k = args.Get<std::string>(1)) key = *k;
    EXPECT_EQ(args.Get<float>(0), nullptr);  // wrongly typed
    EXPECT_EQ(args.Get<int>(5), nullptr);    // missing
  }));
  // The literal at position 1 is stored as a std::string, which is how the handler reads it.
  SignalArgs payload{120, "DefaultClickSound", true};
  s.Invoke(payload);
  EXPECT_EQ(seen, &payload);  // the same array reaches every handler
  EXPECT_EQ(coins, 120);
  EXPECT_EQ(key, "DefaultClickSound");
  EXPECT_TRUE(payload[2].Is<bool>());
  EXPECT_EQ(payload.Count(), 3u);
  EXPECT_TRUE(SignalArgs::None().Empty());
}

TEST(CustomSignal, ATokenUnsubscribesAndMayOutliveTheSignal) {
  int n = 0;
  engine::Subscription kept;
  {
    CustomSignal s;
    auto token = s.Subscribe(CustomDelegate([&](const SignalArgs&) { ++n; }));
    kept = s.Subscribe(CustomDelegate([&](const SignalArgs&) { n += 10; }));
    s.Invoke();
    // 1 from the first handler and 10 from the second; after the first is disconnected, a fire
    // adds 10 and gives 21.
    EXPECT_EQ(n, 11);
    token.Disconnect();
    s.Invoke();
    EXPECT_EQ(n, 21);
  }
  kept.Disconnect();  // the signal has ended: nothing to do
}

class CustomSignalSceneTest : public engine::testing::EngineFixture {};

struct ListeningComponent : engine::Component {
  int heard = 0;
  void Heard(const SignalArgs&) { ++heard; }
};

TEST_F(CustomSignalSceneTest, HandlersOfADestroyedComponentAreSkipped) {
  auto& g = engine::CreateGameObject("listener");
  auto& c = g.AddComponent<ListeningComponent>();
  CustomSignal s;
  int others = 0;
  s.AddEventHandler(CustomDelegate::Of(&c, &ListeningComponent::Heard));
  // No member to bind here, so the function is tied to the game object and ends with it.
  s.AddEventHandler(CustomDelegate::Owned(g, [&](const SignalArgs&) { ++others; }));
  s.Invoke();
  EXPECT_EQ(c.heard, 1);
  EXPECT_EQ(others, 1);
  engine::Destroy(&g);
  Tick();
  s.Invoke();  // would touch freed memory if called
  // Just `others` is checked: `c` went with its object and must not be read.
  EXPECT_EQ(others, 1);
}

TEST_F(CustomSignalSceneTest, TwoContainersBindingOneIdHoldUnrelatedSignals) {
  engine::Container first, second;
  first.Bind<CustomSignal>().WithId("SceneModulesLoaded").AsCached();
  second.Bind<CustomSignal>().WithId("SceneModulesLoaded").AsCached();
  auto* a = first.Resolve<CustomSignal>("SceneModulesLoaded");
  auto* b = second.Resolve<CustomSignal>("SceneModulesLoaded");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, first.Resolve<CustomSignal>("SceneModulesLoaded"));  // one object per container
  int heard = 0;
  a->AddEventHandler(CustomDelegate([&](const SignalArgs&) { ++heard; }));
  b->Invoke();
  EXPECT_EQ(heard, 0);
  // The flag belongs to the signal object, not to the id, so a fire of `b` leaves that of `a`
  // unset.
  EXPECT_FALSE(a->WasCalledOnce());
}

}  // namespace
}  // namespace tickle
