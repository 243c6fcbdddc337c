#include "engine/base/Event.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(EventTest, TokensDisconnectOnDestruction) {
  Event<int> e;
  std::vector<int> got;
  {
    auto s = e.Subscribe([&](int v) { got.push_back(v); });
    e.Fire(1);
  }
  e.Fire(2);
  EXPECT_EQ(got, std::vector<int>{1});
}

TEST(EventTest, HandlersMayUnsubscribeAndSubscribeDuringAFire) {
  Event<> e;
  int first = 0, second = 0, late = 0;
  Subscription s2;
  std::vector<Subscription> added;
  auto s1 = e.Subscribe([&] {
    ++first;
    s2.Disconnect();  // removed during the fire: not called in it
    added.push_back(e.Subscribe([&] { ++late; }));
  });
  s2 = e.Subscribe([&] { ++second; });
  e.Fire();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(late, 0);  // added during the fire: first called on the next one
  e.Fire();
  EXPECT_EQ(late, 1);
}

TEST(EventTest, TokenOutlivingTheEventIsHarmless) {
  Subscription s;
  {
    Event<> e;
    s = e.Subscribe([] {});
  }
  s.Disconnect();
  SUCCEED();
}

}  // namespace
}  // namespace engine
