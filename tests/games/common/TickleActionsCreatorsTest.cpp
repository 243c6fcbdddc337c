// The gesture sequences: each gesture with its current chance, never four of one in a row.

#include "games/common/TickleActionsCreators.h"

#include <gtest/gtest.h>

#include <map>

#include "core/logging/CustomLogger.h"

namespace tickle {
namespace {

using A = TickleAction;

TickleActionsChance Chances(int tap, int swipe, int rub) { return {"c", tap, swipe, rub}; }

// Length of the longest stretch of equal gestures: Tap Tap Rub runs 1, 2, 1 and gives 2. An empty
// sequence gives 0, and the first element has no predecessor to compare with.
int LongestRun(const std::vector<A>& s) {
  int best = 0, run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    run = (i > 0 && s[i] == s[i - 1]) ? run + 1 : 1;
    best = std::max(best, run);
  }
  return best;
}

struct ChanceCase {
  int tap, swipe, rub;
};

class GeneratorChances : public ::testing::TestWithParam<ChanceCase> {};

// Runs once for each configuration, over 300 fixed seeds, so a failure can be repeated from the
// seed it prints.
TEST_P(GeneratorChances, NoGestureComesFourTimesInARowAndAZeroChanceIsNeverDrawnFirst) {
  const auto c = GetParam();
  std::map<A, int> firsts;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    engine::Random random(seed);
    RandomTickleActionsCreator creator(40, Chances(c.tap, c.swipe, c.rub), &random);
    auto s = creator.GetTickleActions();
    ASSERT_EQ(s.size(), 40u);
    EXPECT_LE(LongestRun(s), 3) << "seed " << seed;
    ++firsts[s.front()];
  }
  // Only the first draw is held to a zero chance, since later ones shift: from 100/0/0, one Tap
  // leaves Tap 80 and gives the other two 10 each.
  if (c.tap == 0) EXPECT_EQ(firsts[A::Tap], 0);
  if (c.swipe == 0) EXPECT_EQ(firsts[A::Swipe], 0);
  if (c.rub == 0) EXPECT_EQ(firsts[A::Rub], 0);
}

INSTANTIATE_TEST_SUITE_P(Configurations, GeneratorChances,
                         ::testing::Values(ChanceCase{100, 0, 0}, ChanceCase{0, 0, 100},
                                           ChanceCase{0, 100, 0}, ChanceCase{40, 30, 30},
                                           ChanceCase{90, 5, 5}, ChanceCase{50, 50, 0}));

TEST(RandomTickleActionsCreator, OnlyTapConfiguredStartsWithTapAndAfterThreeTapsChoosesEvenly) {
  // Indexed by the gesture's enum value, with Tap in slot 0.
  int afterThird[3] = {};
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    engine::Random random(seed);
    RandomTickleActionsCreator creator(30, Chances(100, 0, 0), &random);
    auto s = creator.GetTickleActions();
    ASSERT_EQ(s[0], A::Tap);
    // Counts what follows a run of exactly three Taps; the element before the run must be missing
    // or different. Starting at 3 keeps s[i - 3] in range, and i < 4 guards s[i - 4].
    for (std::size_t i = 3; i < s.size(); ++i)
      if (s[i - 3] == A::Tap && s[i - 2] == A::Tap && s[i - 1] == A::Tap && (i < 4 || s[i - 4] != A::Tap))
        ++afterThird[static_cast<int>(s[i])];
  }
  EXPECT_EQ(afterThird[0], 0);
  const int total = afterThird[1] + afterThird[2];
  // Enough samples for the even split to mean something: with 200, each side may be 100 give or
  // take 20.
  ASSERT_GT(total, 200);
  EXPECT_NEAR(afterThird[1], total / 2.0, total * 0.1);
}

TEST(RandomTickleActionsCreator, ChancesFollowTheWorkedExample) {
  // Tap 40 / Swipe 30 / Rub 30: after Tap 32,34,34; Tap Tap 16,42,42; three Taps 0,50,50; then a
  // Swipe 38,24,38 and a Rub 38,38,24 (a change of gesture starts from the configuration).
  std::vector<A> wanted = {A::Tap, A::Tap, A::Tap, A::Swipe, A::Rub};
  // Row n - 1 holds the chances after n draws. A first Swipe keeps 80% of its 30, which is 24, and
  // the other two share the remaining 76 evenly, 38 each.
  const float expected[5][3] = {{32, 34, 34}, {16, 42, 42}, {0, 50, 50}, {38, 24, 38}, {38, 38, 24}};
  int found = 0;
  // Looks for a seed whose first five draws are the example's and stops at the first one found.
  for (std::uint64_t seed = 1; seed < 20000 && !found; ++seed) {
    engine::Random probe(seed);
    RandomTickleActionsCreator first(5, Chances(40, 30, 30), &probe);
    if (first.GetTickleActions() != wanted) continue;
    ++found;
    // Replay draw by draw: a sequence of n is the first n draws of the same seed.
    for (int n = 1; n <= 5; ++n) {
      // Each length needs a new generator with the same seed, as a creator uses up draws.
      engine::Random random(seed);
      RandomTickleActionsCreator c(n, Chances(40, 30, 30), &random);
      c.GetTickleActions();
      EXPECT_FLOAT_EQ(c.FinalChance(A::Tap), expected[n - 1][0]) << "draw " << n;
      EXPECT_FLOAT_EQ(c.FinalChance(A::Swipe), expected[n - 1][1]) << "draw " << n;
      EXPECT_FLOAT_EQ(c.FinalChance(A::Rub), expected[n - 1][2]) << "draw " << n;
    }
  }
  // Without a matching seed no chance would have been compared, so the test must fail here.
  EXPECT_EQ(found, 1) << "no seed drew the example's sequence";
}

TEST(RandomTickleActionsCreator, TwoCallsGiveIndependentSequencesAndZeroGivesNone) {
  engine::Random random(7);
  RandomTickleActionsCreator creator(30, Chances(34, 33, 33), &random);
  // Both calls draw from the same generator, so the second carries on where the first stopped
  // instead of repeating it. The fixed seed gives the same pair on every run.
  auto a = creator.GetTickleActions();
  auto b = creator.GetTickleActions();
  EXPECT_EQ(a.size(), 30u);
  EXPECT_EQ(b.size(), 30u);
  EXPECT_NE(a, b);
  RandomTickleActionsCreator none(0, Chances(34, 33, 33), &random);
  EXPECT_TRUE(none.GetTickleActions().empty());
}

TEST(TutorialTickleActionsCreator, HandsOutItsListEveryTimeAndRefusesAnEmptyOne) {
  // Empties the message cache, so the count below covers this test alone.
  CustomLogger::Reset();
  TutorialTickleActionsCreator fixed({A::Tap, A::Swipe, A::Rub});
  EXPECT_EQ(fixed.GetTickleActions(), (std::vector<A>{A::Tap, A::Swipe, A::Rub}));
  EXPECT_EQ(fixed.GetTickleActions(), (std::vector<A>{A::Tap, A::Swipe, A::Rub}));
  TutorialTickleActionsCreator empty({});
  EXPECT_TRUE(empty.GetTickleActions().empty());
  int logged = 0;
  const auto& cache = CustomLogger::GetFileLogger().MessagesCache();
  for (int i = 0; i < cache.Count(); ++i)
    if (cache[i].find("TutorialTickleActionsCreator failed, cuz 'tickleActions' is null or empty!") !=
        std::string::npos)
      ++logged;
  // Building with an empty list and asking it for actions must log the refusal once between them,
  // not once each.
  EXPECT_EQ(logged, 1);
  CustomLogger::Reset();
}

}  // namespace
}  // namespace tickle
