// The random player over fixed seeds, as CI runs it: each seed plays a bounded game time from a
// fresh data folder as a process of its own (a crash or a sanitizer's report ends that process,
// not the test run) and ends with no finding and its books balanced. The release pass plays every
// seed; the sanitizer pass the first (tests/app/MonkeyTests.cmake, scripts/test.sh), for less
// game time, as the sanitized game runs slower.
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

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeconds = 300;
#else
constexpr int kSeconds = 600;
#endif
// How long a run may take on the wall clock.
constexpr auto kLimit = std::chrono::minutes(12);

struct Seed {
  unsigned long long seed;
  bool wholeRoadRules;  // the road's rules (rich in crystals, no energy) instead of the packaged ones
};

class MonkeyRunTest : public ::testing::TestWithParam<Seed> {};

TEST_P(MonkeyRunTest, PlaysItsSeedWithNoFinding) {
  engine::testing::TempDir tmp;
  const char* dir = std::getenv("TICKLE_BINARY_DIR");
  std::vector<std::string> args = {(dir ? std::string(dir) : std::string(".")) + "/app/tickle",
                                   "--headless",
                                   "--fixed-dt",
                                   "--monkey",
                                   std::to_string(GetParam().seed),
                                   "--seconds",
                                   std::to_string(kSeconds),
                                   "--data-dir",
                                   (tmp / "data").string()};
  std::vector<std::string> env;
  if (GetParam().wholeRoadRules)
    env.push_back("TICKLE_SETTING_BACKEND_RULES=" + testing::WholeRoadRulesFile().string());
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

// The seeds, and what each may wait for today, are chosen so that today's code plays them with no
// finding but those on the short list of expected ones (app/monkey/MonkeyRun.cpp).
INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyRunTest,
                         ::testing::Values(Seed{1, false}, Seed{2, false}, Seed{3, true}),
                         [](const ::testing::TestParamInfo<Seed>& info) {
                           return "Seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace tickle
