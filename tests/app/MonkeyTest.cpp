// The random player (--monkey) in process: a seed plays the same run again, and what it checks all
// along is found and said with the frame that replays it: an error line, a screen that leaves
// nothing to press, a crash. The game closed and started again goes on where it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <regex>
#include <sstream>

#include "app/GameApp.h"
#include "app/monkey/MonkeyRun.h"
#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace tickle {
namespace {

using ::testing::HasSubstr;

// A headless front end that runs `onFrame` between frames with the frames of the whole run so far.
class HookedFrontEnd : public IFrontEnd {
 public:
  explicit HookedFrontEnd(std::function<void(long long)> onFrame) : onFrame_(std::move(onFrame)) {}
  bool PollEvents() override {
    if (onFrame_) onFrame_(monkey::TheRun().Frame());
    return true;
  }

 private:
  std::function<void(long long)> onFrame_;
};

class MonkeyTest : public engine::testing::EngineFixture {
 protected:
  struct Played {
    int status = -1;
    std::string out;
    std::string stopReason;
    long long frames = 0;
  };
  Played Play(unsigned long long seed, double seconds, std::function<void(long long)> onFrame = {},
              const std::string& folder = "data") {
    Options o;
    o.headless = o.fixedDt = o.report = true;
    o.monkey = seed;
    o.seconds = seconds;
    o.dataDir = (dataDir() / folder).string();
    GameApp app(o);
    if (onFrame) app.SetFrontEnd(std::make_unique<HookedFrontEnd>(std::move(onFrame)));
    ::testing::internal::CaptureStdout();
    Played p;
    p.status = app.Run();
    p.out = ::testing::internal::GetCapturedStdout();
    p.stopReason = app.stopReason();
    p.frames = app.framesRun();
    return p;
  }
  // The lines of `out` that hold `part`.
  static std::vector<std::string> Lines(const std::string& out, const std::string& part) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
      if (line.find(part) != std::string::npos) lines.push_back(line);
    return lines;
  }
};

// Every choice comes from the seed: the same seed on a fresh data folder takes the same actions in
// the same frames; another seed takes others.
TEST_F(MonkeyTest, TheSameSeedPlaysTheSameRunAndAnotherSeedAnother) {
  const auto first = Play(7, 30, {}, "first");
  const auto again = Play(7, 30, {}, "again");
  const auto other = Play(8, 30, {}, "other");
  ASSERT_EQ(first.status, 0) << first.out;
  const auto actions = Lines(first.out, "tickle: monkey frame ");
  EXPECT_GT(actions.size(), 20u) << first.out;
  EXPECT_EQ(actions, Lines(again.out, "tickle: monkey frame "));
  EXPECT_NE(actions, Lines(other.out, "tickle: monkey frame "));
  EXPECT_EQ(first.frames, 1800);
  EXPECT_THAT(first.out, HasSubstr("tickle: monkey seed 7: 1800 frames (0.5 minutes of game time)"));
  EXPECT_THAT(first.out, HasSubstr("tickle: monkey findings: none"));
  EXPECT_THAT(first.out, HasSubstr("tickle: monkey scenes: LoginScene"));
}

// An error line is a finding, said at once with its frame, and again in the summary with the
// command that replays the run to it; the run fails. An error line on the list of expected ones is
// only counted.
TEST_F(MonkeyTest, AnErrorLineIsAFindingWithTheFrameToReplayIt) {
  const auto expected = monkey::ExpectedErrors();
  const auto played = Play(3, 5, [&](long long frame) {
    if (frame == 100) CustomLogger::LogError("MonkeyTest", "something broke");
    if (frame == 120 && !expected.empty()) CustomLogger::LogError("MonkeyTest", expected.front().text);
  });
  EXPECT_EQ(played.status, 1);
  // Said when it happens, and again in the summary.
  const auto said = Lines(played.out, "tickle: monkey finding in frame 100: an error was logged: "
                                      "Err|MonkeyTest: something broke");
  EXPECT_EQ(said.size(), 2u) << played.out;
  EXPECT_LT(played.out.find(said.front()), played.out.find("tickle: monkey seed 3: "));
  EXPECT_THAT(played.out, HasSubstr("tickle: monkey findings: 1\n"));
  EXPECT_THAT(played.out, HasSubstr("tickle: monkey replay the first: tickle --headless --fixed-dt --monkey 3 "
                                    "--data-dir A_FRESH_FOLDER --frames 100"));
  if (!expected.empty()) {
    EXPECT_THAT(played.out, HasSubstr("tickle: monkey expected error lines: 1 x"));
  }
}

// A screen left with nothing to press and nothing moving (here everything the scene shows is put
// away from frame 200 on) is a stuck player once a minute of game time has passed: it is named with
// its frame and the last ten actions, and the game is closed and started again.
TEST_F(MonkeyTest, AScreenWithNothingToPressAndNothingMovingIsAStuckPlayer) {
  const auto played = Play(4, 70, [](long long frame) {
    if (frame < 200) return;
    const auto& scene = engine::Scenes().GetActiveScene();
    for (std::size_t i = 0; i < scene.rootCount(); ++i) scene.GetRoot(i)->SetActive(false);
  });
  EXPECT_EQ(played.status, 1);
  const auto stuck = Lines(played.out, ": stuck in ");
  ASSERT_FALSE(stuck.empty()) << played.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(stuck.front(), m, std::regex("finding in frame (\\d+): stuck in (\\w+)")));
  const long long at = std::stoll(m[1]);
  EXPECT_GE(at, 200 + 60 * 60);
  EXPECT_LE(at, 200 + 62 * 60);
  EXPECT_THAT(stuck.front(), HasSubstr("nothing to press and nothing moving for 6"));
  EXPECT_THAT(stuck.front(), HasSubstr("; the last actions: frame "));
  EXPECT_THAT(played.out, HasSubstr(", 1 restart\n"));
}

// Closed and started again, the game runs on the same data folder: its frames and its time of day
// go on from where they were (--seconds counts the whole run), and what the first run kept (the
// accepted privacy policy) is there.
TEST_F(MonkeyTest, ClosedAndStartedAgainTheGameGoesOnWhereItWas) {
  std::vector<std::pair<long long, long long>> clock;  // frame, seconds of the time of day
  const auto played = Play(5, 20, [&](long long frame) {
    // Asked between frames 600 and 601: the game closes after frame 601.
    if (frame == 600) monkey::TheRun().AskRestart();
    if (frame == 599 || frame == 602)
      clock.emplace_back(frame, std::chrono::duration_cast<std::chrono::seconds>(
                                    engine::Engine::Get().Clock().Now().time_since_epoch())
                                    .count());
  });
  EXPECT_EQ(played.status, 0) << played.out;
  EXPECT_EQ(played.frames, 1200);
  EXPECT_THAT(played.out, HasSubstr("1200 frames (0.3 minutes of game time), 1 restart"));
  const auto logins = Lines(played.out, "tickle: scene LoginScene at frame ");
  ASSERT_EQ(logins.size(), 2u) << played.out;
  EXPECT_EQ(logins[1], "tickle: scene LoginScene at frame 602");
  ASSERT_EQ(clock.size(), 2u);
  EXPECT_NEAR(static_cast<double>(clock[1].second - clock[0].second), 3.0 / 60, 1.0)
      << "the time of day went on, not back to its start";
  EXPECT_EQ(Lines(played.out, "closed the game to start it again").size(), 0u)
      << "asked from outside, not by the player";
}

// A crash (or a sanitizer's abort) is said on stderr with the frame and the replay before the
// process dies of it.
TEST(MonkeyDeathTest, ACrashIsSaidWithItsFrameBeforeTheProcessDies) {
  EXPECT_DEATH(
      {
        monkey::TheRun().Begin(9, "tickle --monkey 9");
        std::raise(SIGSEGV);
      },
      "tickle: monkey finding in frame 0: the game died of signal 11 .*\n"
      "tickle: monkey replay the first: tickle --monkey 9 --frames 0");
}

}  // namespace
}  // namespace tickle
