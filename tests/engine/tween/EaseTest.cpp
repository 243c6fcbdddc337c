/*
 * Runs EvaluateEase for the eases of one table at fractions 0, 0.5 and 1, then checks the enum's
 * numbering, out-of-range fractions and the inner shape of Flash. The table kCases feeds two
 * places: the parameterised suite takes its rows as parameters, and a plain test checks that a
 * row's index equals the number of its ease. A row put in the wrong position therefore fails even
 * when its midpoint is right.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

struct EaseCase {
  Ease ease;
  float atHalf;
};

// Values at the midpoint, worked out by hand from each curve's closed form.
const EaseCase kCases[] = {
    {Ease::Unset, 0.75f},  // quad out
    {Ease::Linear, 0.5f},
    {Ease::InSine, 1.f - std::sqrt(0.5f)},
    {Ease::OutSine, std::sqrt(0.5f)},
    {Ease::InOutSine, 0.5f},
    {Ease::InQuad, 0.25f},
    {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},
    {Ease::InCubic, 0.125f},
    {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},
    {Ease::InQuart, 0.0625f},
    {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},
    {Ease::InQuint, 0.03125f},
    {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},
    {Ease::InExpo, 0.03125f},
    {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},
    {Ease::InCirc, 1.f - std::sqrt(0.75f)},
    {Ease::OutCirc, std::sqrt(0.75f)},
    {Ease::InOutCirc, 0.5f},
    {Ease::InElastic, -0.015625f},
    {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f},
    {Ease::InBack, -0.0876975f},
    {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},
    {Ease::InBounce, 0.234375f},
    {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},
    {Ease::Flash, std::sqrt(0.5f)},
    {Ease::InFlash, 0.5f * std::sqrt(0.5f)},
    {Ease::OutFlash, 1.f - 0.5f * std::sqrt(0.5f)},
    {Ease::InOutFlash, 0.5f},
};

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

// The midpoint is what tells the curves apart, since they share both ends. OutCubic, for example,
// gives 1 - 0.5^3 = 0.875 where OutQuad gives 1 - 0.5^2 = 0.75.
TEST_P(EaseCurve, StartsAtZeroPassesItsMidpointAndEndsAtOne) {
  const EaseCase& c = GetParam();
  EXPECT_NEAR(EvaluateEase(c.ease, 0.f), 0.f, 1e-6f);
  EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.atHalf, 1e-5f);
  EXPECT_NEAR(EvaluateEase(c.ease, 1.f), 1.f, 1e-5f);
}

// The name generator turns EaseName into the test's suffix, so the names must be unique and made
// of letters, digits or underscores, or GoogleTest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Ease, EaseCurve, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(EaseName(info.param.ease)); });

// A new ease needs a row at the index of its number, and the count has to be raised here in both
// places.
TEST(Ease, EveryCurveIsInTheTable) {
  EXPECT_EQ(std::size(kCases), 36u);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(kCases[i].ease, static_cast<Ease>(i));
}

// Reordering the enum and the table together would still pass the table test; these literal
// numbers would not.
TEST(Ease, NumberingIsStable) {
  // Configuration stores eases by number.
  EXPECT_EQ(static_cast<int>(Ease::InBounce), 29);
  EXPECT_EQ(static_cast<int>(Ease::OutQuad), 6);
  EXPECT_EQ(static_cast<int>(Ease::InFlash), 33);
}

TEST(Ease, FractionsOutsideTheRangeAreClamped) {
  EXPECT_FLOAT_EQ(EvaluateEase(Ease::Linear, -1.f), 0.f);
  EXPECT_FLOAT_EQ(EvaluateEase(Ease::Linear, 2.f), 1.f);
  // Comparisons with NaN are false, so it can slip through a plain clamp; here it has to count as
  // fraction 0.
  EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutBack, std::nanf("")), 0.f);
}

// The table's midpoint for Flash, about 0.707, lies on the rise from 0 at 2/5 to 1 at 3/5.
TEST(Ease, FlashPulsesBackToTheStartBetweenFlashes) {
  // The pulse returns to 0 at 2/5 and 4/5 of the way, reaching 1 at 1/5, 3/5 and the end.
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.2f), 1.f, 1e-5f);
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.4f), 0.f, 1e-5f);
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.6f), 1.f, 1e-5f);
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.8f), 0.f, 1e-5f);
}

}  // namespace
}  // namespace engine
