// The random player over fixed seeds, as CI runs it: each seed plays a bounded game time from a
// fresh data folder as a process of its own (a crash or a sanitizer's report ends that process,
// not the test run) and ends with no finding and its books balanced. The release pass plays every
// seed; the sanitizer pass the first (tests/app/MonkeyTests.cmake, scripts/test.sh).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/ChildProcess.h"
#include "tests/app/RoadBooks.h"
#include "tests/support/TempDir.h"

namespace tickle {
namespace {

using ::testing::HasSubstr;

// Ten minutes of game time: under a minute on the wall clock in the release build, a minute or
// two under the sanitizers.
constexpr int kSeconds = 600;
// How long a run may take on the wall clock.
constexpr auto kLimit = std::chrono::minutes(12);

// Plays `seed` (on the road's rules, rich in crystals and without energy, when `wholeRoadRules`).
void PlaysWithNoFinding(unsigned long long seed, bool wholeRoadRules) {
  engine::testing::TempDir tmp;
  const char* dir = std::getenv("TICKLE_BINARY_DIR");
  std::vector<std::string> args = {(dir ? std::string(dir) : std::string(".")) + "/app/tickle",
                                   "--headless",
                                   "--fixed-dt",
                                   "--monkey",
                                   std::to_string(seed),
                                   "--seconds",
                                   std::to_string(kSeconds),
                                   "--data-dir",
                                   (tmp / "data").string()};
  std::vector<std::string> env;
  if (wholeRoadRules) env.push_back("TICKLE_SETTING_BACKEND_RULES=" + testing::WholeRoadRulesFile().string());
  testing::ChildProcess game(args, env, tmp / "out.txt", tmp / "err.txt");
  ASSERT_TRUE(game.started());
  const auto status = game.Wait(kLimit);
  if (!status) game.Kill();
  const std::string out = engine::testing::ReadFile(tmp / "out.txt");
  const std::string err = engine::testing::ReadFile(tmp / "err.txt");
  ASSERT_EQ(status, 0) << err << out;
  EXPECT_THAT(out, HasSubstr("tickle: monkey findings: none")) << out;
  EXPECT_THAT(out, HasSubstr("tickle: monkey books: balanced")) << out;
  EXPECT_THAT(out, HasSubstr("minutes of game time")) << out;
}

// Seeds that reach the shop and the girl scene and buy there (the second also plays the tutorial;
// the third is on the road's rules, rich in crystals), played with no finding but the expected
// error lines (app/monkey/MonkeyRun.cpp).
TEST(MonkeyRunTest, Seed13PlaysWithNoFinding) { PlaysWithNoFinding(13, false); }
TEST(MonkeyRunTest, Seed17PlaysWithNoFinding) { PlaysWithNoFinding(17, false); }
TEST(MonkeyRunTest, Seed3OnTheRoadsRulesPlaysWithNoFinding) { PlaysWithNoFinding(3, true); }

}  // namespace
}  // namespace tickle
