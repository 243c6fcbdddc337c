// Runs the built `tickle` executable as a player or a script would.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/ChildProcess.h"
#include "tests/app/RoadBooks.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using engine::testing::ReadFile;
using engine::testing::TempDir;

std::string TickleBinary() {
  const char* dir = std::getenv("TICKLE_BINARY_DIR");
  return dir ? std::string(dir) + "/app/tickle" : std::string("app/tickle");
}

struct Run {
  int status = -1;  // exit status, or -1 when it had to be killed
  std::string out, err;
};

// The roads start at noon of a fixed day, so that no run meets a midnight of the daily reward.
constexpr const char* kRoadClockStart = "1780315200";

class TickleProcess {
 public:
  TickleProcess(const TempDir& tmp, std::vector<std::string> args, const std::vector<std::string>& env = {})
      : outPath_(tmp / "out.txt"),
        errPath_(tmp / "err.txt"),
        process_(WithBinary(std::move(args)), env, outPath_, errPath_) {}
  bool started() const { return process_.started(); }
  void Signal(int sig) { process_.Signal(sig); }
  // Waits at most `limit`; a process still running then is killed and reported as -1.
  Run Wait(std::chrono::milliseconds limit) {
    Run r;
    const auto status = process_.Wait(limit);
    if (!status) process_.Kill();
    r.status = status.value_or(-1);
    if (status) r.out = ReadFile(outPath_);
    r.err = ReadFile(errPath_);
    return r;
  }

 private:
  static std::vector<std::string> WithBinary(std::vector<std::string> args) {
    args.insert(args.begin(), TickleBinary());
    return args;
  }
  std::filesystem::path outPath_, errPath_;
  tickle::testing::ChildProcess process_;
};

TEST(TickleExecutableTest, HeadlessFixedRunOfThreeFramesExitsCleanly) {
  TempDir tmp;
  auto data = tmp / "data";
  TickleProcess p(tmp, {"--headless", "--fixed-dt", "--frames", "3", "--data-dir", data.string()});
  ASSERT_TRUE(p.started()) << TickleBinary();
  auto r = p.Wait(std::chrono::seconds(60));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(std::filesystem::exists(data / "PlayerPrefs.sqlite"));
}

TEST(TickleExecutableTest, EachRunOpensASessionLogAndTheNextRotatesItIntoLogTxt) {
  TempDir tmp;
  auto data = tmp / "data";
  const std::vector<std::string> args{"--headless", "--fixed-dt", "--frames",
                                      "3",          "--data-dir", data.string()};
  const std::string marker =
      "\n" + std::string(125, '~') + "\n" + std::string(125, '@') + "\n@Session Number: ";
  TickleProcess first(tmp, args);
  ASSERT_EQ(first.Wait(std::chrono::seconds(60)).status, 0);
  const std::string firstSession = ReadFile(data / "LocalLogFile" / "TempLog.txt");
  EXPECT_EQ(firstSession.rfind(marker, 0), 0u) << firstSession;
  EXPECT_EQ(ReadFile(data / "LocalLogFile" / "Log.txt"), "");

  TickleProcess second(tmp, args);
  ASSERT_EQ(second.Wait(std::chrono::seconds(60)).status, 0);
  EXPECT_EQ(ReadFile(data / "LocalLogFile" / "Log.txt"), firstSession);
  const std::string secondSession = ReadFile(data / "LocalLogFile" / "TempLog.txt");
  EXPECT_EQ(secondSession.rfind(marker, 0), 0u);
  EXPECT_NE(secondSession, firstSession);  // a session of its own
}

// What scripts/play.sh runs without a display: the run says what it did and where its files are.
TEST(TickleExecutableTest, AReportedPlayThroughSaysEachSceneItsPressAndWhereItsFilesAre) {
  TempDir tmp;
  auto data = tmp / "data";
  TickleProcess p(tmp, {"--headless", "--fixed-dt", "--autoplay", "--until-scene", "MenuScene", "--report",
                        "--seconds", "120", "--data-dir", data.string()});
  auto r = p.Wait(std::chrono::seconds(120));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::size_t at = 0;
  for (const std::string line : std::vector<std::string>{
           "tickle: scene LoginScene at frame 1\n", "tickle: autoplay pressed AgreeButton at (",
           "tickle: scene MenuScene at frame ", "tickle: the run ended after ",
           "tickle: log          " + (data / "LocalLogFile" / "TempLog.txt").string() + "\n",
           "tickle: analytics    " + (data / "AnalyticsEvents.jsonl").string() + "\n",
           "tickle: data folder  " + data.string() + "\n"}) {
    const auto found = r.out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << r.out;
    at = found;
  }
}

TEST(TickleExecutableTest, AutoplayAcceptsThePolicySignsInAsAGuestAndReachesTheMenu) {
  TempDir tmp;
  auto data = tmp / "data";
  const std::vector<std::string> args{"--headless", "--fixed-dt", "--autoplay", "--until-scene", "MenuScene",
                                      "--seconds",  "120",        "--data-dir", data.string()};
  TickleProcess first(tmp, args);
  auto r = first.Wait(std::chrono::seconds(120));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string log = ReadFile(data / "LocalLogFile" / "TempLog.txt");
  // The story, in order: the window, its acceptance, the guest sign-in, the menu.
  std::size_t at = 0;
  for (const char* line : {"ShowPrivacyPolicyWindow", "AgreeClickHandler", "Login as GUEST - Success",
                           "UpdateUserData S2S Success!", "LoadMenu was started!"}) {
    std::size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << log;
    at = found;
  }
  // The ads were started before the menu was asked for; the service answers a frame later.
  EXPECT_NE(log.find("Ads service is initialized"), std::string::npos);
  const std::string events = ReadFile(data / "AnalyticsEvents.jsonl");
  EXPECT_NE(events.find("\"game_start\""), std::string::npos) << events;
  EXPECT_NE(events.find("Login by Device"), std::string::npos) << events;

  // The second run goes straight to the sign-in.
  TickleProcess second(tmp, args);
  r = second.Wait(std::chrono::seconds(120));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string again = ReadFile(data / "LocalLogFile" / "TempLog.txt");
  EXPECT_EQ(again.find("ShowPrivacyPolicyWindow"), std::string::npos);
  EXPECT_NE(again.find("LoadMenu was started!"), std::string::npos) << again;
}

// Consent on the other roads into the game: a scene started on its own (`--scene NAME`, without
// the login scene's policy window) signs in as a guest and plays, yet nothing reaches an
// analytics, attribution, social or push service while the policy was never accepted.
TEST(TickleExecutableTest, ASceneStartedOnItsOwnSendsNothingBeforeThePolicyIsAccepted) {
  for (const char* scene : {"MenuScene", "GirlScene", "TickleGameScene", "ExploreGameScene",
                            "FreeplayGameScene", "TickleGameTutorialScene", "ExploreGameTutorialScene"}) {
    SCOPED_TRACE(scene);
    TempDir tmp;
    const auto data = tmp / "data";
    TickleProcess p(
        tmp, {"--headless", "--fixed-dt", "--scene", scene, "--frames", "1200", "--data-dir", data.string()});
    auto r = p.Wait(std::chrono::seconds(120));
    ASSERT_EQ(r.status, 0) << r.err;
    // The scenes that sign in on their own had something to send (the run's whole log: a session
    // that logged an error goes on in a new one).
    if (std::string_view(scene).find("Tutorial") == std::string_view::npos)
      EXPECT_NE((ReadFile(data / "LocalLogFile" / "Log.txt") + ReadFile(data / "LocalLogFile" / "TempLog.txt"))
                    .find("Log|AnonymousLogin: LoginWithAndroidDevice"),
                std::string::npos)
          << "no sign-in of its own";
    EXPECT_EQ(ReadFile(data / "AnalyticsEvents.jsonl"), "") << "sent before the policy was accepted";
  }
}

TEST(TickleExecutableTest, AutoplayPlaysBothTutorialsFromTheirLoadersToTheGirlScene) {
  TempDir tmp;
  auto data = tmp / "data";
  const std::vector<std::string> args{
      "--headless",    "--fixed-dt", "--autoplay", "--report", "--scene",    "TutorialLauncherScene",
      "--until-scene", "GirlScene",  "--seconds",  "150",      "--data-dir", data.string()};
  // The player accepted the privacy policy on this device before, so the tutorials' completions
  // may be reported.
  TickleProcess accepted(tmp, {"--headless", "--fixed-dt", "--autoplay", "--until-scene", "MenuScene",
                               "--seconds", "120", "--data-dir", data.string()});
  ASSERT_EQ(accepted.Wait(std::chrono::seconds(120)).status, 0);
  // The tickle tutorial first; once it is recorded as done, the launcher opens the explore one.
  for (const char* scene : {"TickleGameTutorialScene", "ExploreGameTutorialScene"}) {
    TickleProcess run(tmp, args);
    auto r = run.Wait(std::chrono::seconds(150));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t tutorial = r.out.find(std::string("tickle: scene ") + scene);
    ASSERT_NE(tutorial, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tickle: scene GirlScene", tutorial), std::string::npos) << r.out;
    const std::string log = ReadFile(data / "LocalLogFile" / "TempLog.txt");
    std::size_t at = 0;
    for (int part = 0; part <= 10; ++part) {
      const std::string line = "EngageTutorialPart " + std::to_string(part) + ".";
      at = log.find(line, at);
      ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
  }
  const std::string events = ReadFile(data / "AnalyticsEvents.jsonl");
  EXPECT_NE(events.find("\"game_tutorial_type\":\"tickle\""), std::string::npos) << events;
  EXPECT_NE(events.find("\"game_tutorial_type\":\"explore\""), std::string::npos) << events;
}

TEST(TickleExecutableTest, TheQualityDiagnosticPlaysTheTestClipAloneAndPrintsTheLevelItSettled) {
  TempDir tmp;
  auto data = tmp / "data";
  TickleProcess run(tmp, {"--headless", "--diagnostic", "quality", "--data-dir", data.string()});
  auto r = run.Wait(std::chrono::seconds(150));
  ASSERT_EQ(r.status, 0) << r.err;
  // A busy machine may drop frames and step the level down: any settled level will do.
  EXPECT_TRUE(std::regex_search(r.out, std::regex("tickle: video quality level [12] after [12] pass")))
      << r.out;
  const std::string log = ReadFile(data / "LocalLogFile" / "TempLog.txt");
  std::size_t at = 0;
  for (const char* line : {"PrepareVideosForProcess with BUNDLE QUALITY High was started!",
                           "GetAssetBundles from package qualitytest was loaded!", "PrepareVideosCompleted",
                           "the number of DROPS WAS TRACKED", "TestResult "}) {
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << log;
  }
  // The game's own flow is not run: no login scene.
  EXPECT_EQ(log.find("ShowPrivacyPolicyWindow"), std::string::npos);
}

TEST(TickleExecutableTest, BadCommandLineGivesStatusTwoAndOneLine) {
  TempDir tmp;
  for (std::vector<std::string> args : {std::vector<std::string>{"--bogus"}, {"--frames", "x"}}) {
    TickleProcess p(tmp, args);
    ASSERT_TRUE(p.started());
    auto r = p.Wait(std::chrono::seconds(30));
    EXPECT_EQ(r.status, 2);
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "exactly one line: " << r.err;
  }
  TickleProcess help(tmp, {"--help"});
  auto r = help.Wait(std::chrono::seconds(30));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--data-dir"), std::string::npos);
}

TEST(TickleExecutableTest, BackendDiagnosticSignsInPlaysATickleGameAndPrintsItsRecords) {
  TempDir tmp;
  auto data = tmp / "data";
  TickleProcess p(tmp, {"--diagnostic", "backend", "--data-dir", data.string()});
  ASSERT_TRUE(p.started());
  auto r = p.Wait(std::chrono::seconds(60));
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line : {"signed in: player ", "balances: {\"SoftCurrency\":500,\"HardCurrency\":60}",
                           "energy: {", "game started: {", "game ended: {", "client paths: "})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << " in\n" << r.out;
  EXPECT_TRUE(std::filesystem::exists(data / "backend.sqlite3"));

  TickleProcess unknown(tmp, {"--diagnostic", "nothing", "--data-dir", data.string()});
  auto u = unknown.Wait(std::chrono::seconds(30));
  EXPECT_EQ(u.status, 2);
  EXPECT_EQ(u.err, "tickle: unknown diagnostic 'nothing'\n");
}

TEST(TickleExecutableTest, StopsCleanlyOnSigterm) {
  TempDir tmp;
  TickleProcess p(tmp, {"--headless", "--data-dir", (tmp / "data").string()});
  ASSERT_TRUE(p.started());
  // Once it has set up (its store exists, so its handlers are in place), ask it to stop.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(tmp / "data" / "PlayerPrefs.sqlite") &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  p.Signal(SIGTERM);
  auto r = p.Wait(std::chrono::seconds(30));
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(TickleExecutableTest, HeadlessShowcaseRunWritesAFullHdScreenshot) {
  TempDir tmp;
  auto shot = tmp / "showcase.png";
  TickleProcess p(tmp, {"--headless", "--fixed-dt", "--frames", "20", "--scene", "UiShowcase", "--screenshot",
                        shot.string(), "--data-dir", (tmp / "data").string()});
  ASSERT_TRUE(p.started());
  auto r = p.Wait(std::chrono::seconds(60));
  EXPECT_EQ(r.status, 0) << r.err;
  std::string png = ReadFile(shot);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 1920u);
  EXPECT_EQ(be32(20), 1080u);

  // A screenshot that cannot be written fails the run with one line.
  TickleProcess bad(tmp,
                    {"--headless", "--fixed-dt", "--frames", "1", "--screenshot",
                     (tmp / "missing" / "dir" / "x.png").string(), "--data-dir", (tmp / "data").string()});
  auto rb = bad.Wait(std::chrono::seconds(60));
  EXPECT_EQ(rb.status, 1);
  EXPECT_NE(rb.err.find("--screenshot"), std::string::npos) << rb.err;
}

}  // namespace

// The whole road: from a fresh data folder on the road's own rules, the scripted player plays
// until it ends the road ("tickle: autoplay road ended: ..."), which ends the run with status 0.
const std::vector<std::string> kRoad{"--headless", "--fixed-dt", "--autoplay",
                                     "--report",   "--seconds",  "3600"};
// How long a road may take on the wall clock (it takes a minute or two in a release build).
constexpr auto kRoadLimit = std::chrono::seconds(1500);

std::vector<std::string> RoadEnv() {
  return {std::string("TICKLE_SETTING_CLOCK_START=") + kRoadClockStart,
          "TICKLE_SETTING_BACKEND_RULES=" + tickle::testing::WholeRoadRulesFile().string()};
}

std::filesystem::path Catalog() {
  const char* dir = std::getenv("TICKLE_BINARY_DIR");
  return std::filesystem::path(dir ? dir : ".") / "demo-content" / "catalog.json";
}

// The books of a road that has ended, read from its data folder (and `database`, when the
// backend kept its own elsewhere) and its stdout.
tickle::testing::RoadBooks BooksOf(const std::filesystem::path& data, const std::string& out,
                                   std::filesystem::path database = {}) {
  tickle::testing::RoadBooks books;
  if (database.empty()) database = data / "backend.sqlite3";
  const std::string error = tickle::testing::RoadBooks::Read(books, database, data / "AnalyticsEvents.jsonl",
                                                             out, tickle::testing::WholeRoadRules());
  EXPECT_EQ(error, "");
  return books;
}

// A player's phone can die at any moment: the road killed at random moments and restarted each
// time on the same data folder still reaches its end, and nothing it keeps is left damaged:
// no purchase lost or charged twice, no half-written bundle in the cache, the preferences sound.
TEST(TickleExecutableTest, TheRoadKilledAtRandomMomentsStillReachesItsEndOnTheSameDataFolder) {
  TempDir tmp;
  auto withData = [&](const std::filesystem::path& data) {
    auto args = kRoad;
    args.insert(args.end(), {"--data-dir", data.string()});
    return args;
  };
  // The whole road, uninterrupted from a fresh folder: it ends as asked, and how long it takes
  // sets the moments of the kills.
  const auto begun = std::chrono::steady_clock::now();
  TickleProcess whole(tmp, withData(tmp / "whole"), RoadEnv());
  const auto w = whole.Wait(kRoadLimit);
  ASSERT_EQ(w.status, 0) << w.err << w.out;
  ASSERT_NE(w.out.find("tickle: autoplay road ended: "), std::string::npos) << w.out;
  EXPECT_NE(w.out.find("tickle: the run ended after "), std::string::npos);
  const auto length =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
  const auto road = BooksOf(tmp / "whole", w.out);
  EXPECT_THAT(road.Mismatches(tickle::testing::WholeRoadRules()), ::testing::IsEmpty()) << w.out;

  const auto data = tmp / "data";
  std::mt19937 random(20261227);
  // Each run goes on from where the killed one stopped: twenty moments of up to a tenth of the
  // road's length spread the kills along it (purchases, downloads, game ends among them).
  std::uniform_int_distribution<long long> moment(0, std::max<long long>(1, length.count() / 10));
  for (int kill = 0; kill < 20; ++kill) {
    TickleProcess run(tmp, withData(data), RoadEnv());
    ASSERT_TRUE(run.started());
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    run.Signal(SIGKILL);
    const auto r = run.Wait(kRoadLimit);
    // Either killed, or it had reached the end before the moment came.
    EXPECT_TRUE(r.status == 128 + SIGKILL || r.status == 0) << "run " << kill << ": " << r.status << "\n"
                                                            << r.err;
  }
  TickleProcess last(tmp, withData(data), RoadEnv());
  const auto r = last.Wait(kRoadLimit);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("tickle: autoplay road ended: "), std::string::npos) << r.out;
  EXPECT_THAT(tickle::testing::KeptFileProblems(data, Catalog()), ::testing::IsEmpty());
  // Killed runs may have lost analytics events, and a road started again goes its own way from
  // what it finds; the backend's state is never lost: every item the client was told it bought
  // is owned.
  const auto killed = BooksOf(data, r.out);
  EXPECT_THAT(killed.Mismatches(tickle::testing::WholeRoadRules(), true), ::testing::IsEmpty()) << r.out;
}

// On the packaged rules the road runs out of coins for an item and of crystals for the coin
// bundle the shortage offers: it ends there with the reason in one line and status 1, long before
// its hour is up, instead of asking for the item again for ever.
TEST(TickleExecutableTest, ARoadThatCannotGoOnEndsWithItsReasonAndStatusOne) {
  TempDir tmp;
  TickleProcess run(tmp, {"--headless", "--fixed-dt", "--autoplay", "--report", "--seconds", "3600", "--data-dir",
                          (tmp / "data").string()},
                    {std::string("TICKLE_SETTING_CLOCK_START=") + kRoadClockStart});
  const auto r = run.Wait(kRoadLimit);
  ASSERT_EQ(r.status, 1) << r.err << r.out;
  EXPECT_THAT(r.err, ::testing::MatchesRegex("tickle: the road cannot go on: too few coins for the [A-Za-z]+ item and "
                                             "too few crystals for a coin bundle in the girl scene\n"));
  EXPECT_THAT(r.out, ::testing::HasSubstr("tickle: autoplay road cannot go on: too few coins for the "));
  EXPECT_THAT(r.out, ::testing::Not(::testing::HasSubstr("tickle: autoplay road ended: ")));
  // Stopped by the road, not by the hour.
  std::smatch ended;
  ASSERT_TRUE(std::regex_search(r.out, ended, std::regex("tickle: the run ended after ([0-9]+) frames \\(([^)]*)\\)")))
      << r.out;
  EXPECT_LT(std::stoll(ended[1]), 3600LL * 60);
  EXPECT_NE(ended[2], "seconds");
}

// The ready line's port of a server started as its own process; 0 when it never said one.
int ReadyPort(const std::filesystem::path& out, const std::string& prefix) {
  for (int i = 0; i < 1000; ++i) {
    const std::string text = ReadFile(out);
    if (const auto at = text.find(prefix);
        at != std::string::npos && text.find('\n', at) != std::string::npos)
      return std::atoi(text.c_str() + at + prefix.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

// The road over HTTP against the backend and the content server started as processes of their
// own, on lines that lose answers, cut downloads and answer late: it still reaches its end, every
// retried charge applied once (the balances add up with what the client says it spent), and no
// download cut short is kept.
TEST(TickleExecutableTest, TheRoadOverHttpOnAFaultyLineStillReachesItsEnd) {
  TempDir tmp;
  const std::string dir = std::getenv("TICKLE_BINARY_DIR") ? std::getenv("TICKLE_BINARY_DIR") : ".";
  const std::string code = "TICKLE_SETTING_CONTENTSERVER_ACCESSCODE=R0ADR0ADR0ADR0AD";
  const auto database = tmp / "backend.sqlite3";
  tickle::testing::ChildProcess backend(
      {dir + "/app/tickle-backend", "--port", "0", "--db", database.string(), "--rules",
       tickle::testing::WholeRoadRulesFile().string(), "--fault", "drop-answer:2", "--fault",
       "drop-answer@purchaseItem:2", "--fault", "slow:3", "--fault", "cut@getMainMenuEpisodesInfo:1"},
      {}, tmp / "backend.txt");
  tickle::testing::ChildProcess content({dir + "/app/tickle-content-server", "--port", "0", "--fault",
                                         "drop-mid-body:2", "--fault", "server-error:1"},
                                        {code}, tmp / "content.txt");
  const int backendPort = ReadyPort(tmp / "backend.txt", "tickle-backend listening on http://127.0.0.1:");
  const int contentPort =
      ReadyPort(tmp / "content.txt", "tickle-content-server listening on http://127.0.0.1:");
  ASSERT_GT(backendPort, 0) << ReadFile(tmp / "backend.txt");
  ASSERT_GT(contentPort, 0) << ReadFile(tmp / "content.txt");

  auto args = kRoad;
  args.insert(args.begin(), TickleBinary());
  args.insert(args.end(), {"--data-dir", (tmp / "data").string()});
  auto env = RoadEnv();
  env.insert(env.end(),
             {code, "TICKLE_SETTING_BACKEND_TRANSPORT=http",
              "TICKLE_SETTING_BACKEND_PORT=" + std::to_string(backendPort),
              "TICKLE_SETTING_CONTENTSERVER_BASEURL=http://127.0.0.1:" + std::to_string(contentPort)});
  tickle::testing::ChildProcess game(args, env, tmp / "game.txt", tmp / "game-err.txt");
  const auto status = game.Wait(kRoadLimit);
  const std::string out = ReadFile(tmp / "game.txt");
  ASSERT_EQ(status, 0) << ReadFile(tmp / "game-err.txt")
                       << ReadFile(tmp / "data" / "LocalLogFile" / "TempLog.txt");
  EXPECT_NE(out.find("tickle: autoplay road ended: "), std::string::npos) << out;
  const auto books = BooksOf(tmp / "data", out, database);
  EXPECT_THAT(books.Mismatches(tickle::testing::WholeRoadRules()), ::testing::IsEmpty()) << out;
  EXPECT_THAT(tickle::testing::KeptFileProblems(tmp / "data", Catalog()), ::testing::IsEmpty());
}
