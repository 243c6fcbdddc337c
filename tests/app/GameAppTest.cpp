/*
 * Runs the whole game loop headless on fixed steps and checks how many frames it ran, why it
 * stopped and which exit status it gave. Small components placed in scenes registered by the tests
 * trigger quits, scene loads and the end of a road from inside the loop, while a recording front
 * end does so from outside. Scenes must be registered before Run, which starts the one named in
 * the options. Status 0 is a normal end, 1 a run that failed, and 2 a scene name or settings file
 * that could not be used.
 */
#include "app/GameApp.h"

#include "app/autoplay/ScenePlayer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/support/EngineFixture.h"
#include "ui/input/BackKeyPresser.h"

namespace tickle {
namespace {

class QuitOnFrame : public engine::Component {
 public:
  int frame = 0;
  void Update() override {
    if (++frame == 3) engine::Application::Quit();
  }
};

// The call on frame 4 is a trap: the run has to end with frame 3, so its text must never be
// printed.
class EndRoadOnFrame : public engine::Component {
 public:
  int frame = 0;
  void Update() override {
    ++frame;
    if (frame == 3) tickle::autoplay::EndRoad("3 frames played");
    if (frame == 4) tickle::autoplay::EndRoad("said twice");
  }
};

class LoadOnStart : public engine::Component {
 public:
  // Filled in after AddComponent returns, which works because Start runs later, once the scene
  // starts.
  std::string next;
  void Start() override { engine::Scenes().LoadScene(next); }
};

// Counts, at its start, the back-key pressers alive.
class CountBackKeys : public engine::Component {
 public:
  // Static, so the test can read it without holding the component; -1 tells "never started" from
  // "none found".
  static inline int seen = -1;
  void Start() override { seen = static_cast<int>(engine::FindObjectsOfType<BackKeyPresser>().size()); }
};

// A front end that records what the loop asked of it.
class RecordingFrontEnd : public IFrontEnd {
 public:
  // A negative stopAfter never stops the run, and polls is then not counted.
  int polls = 0, presents = 0, stopAfter = -1;
  bool started = false, finished = false;
  std::string startError;
  engine::Status Start(const Options&) override {
    started = true;
    if (!startError.empty()) return engine::Error(startError);
    return engine::Ok();
  }
  // With stopAfter at 4, polls 0 to 3 let the loop go on and the fifth ends it, after four frames.
  bool PollEvents() override { return stopAfter < 0 || polls++ < stopAfter; }
  void Present() override { ++presents; }
  engine::Status Finish(const Options&) override {
    finished = true;
    return engine::Ok();
  }
};

class GameAppTest : public engine::testing::EngineFixture {
 protected:
  Options Headless() {
    Options o;
    o.headless = true;
    o.fixedDt = true;
    o.dataDir = dataDir().string();
    return o;
  }
};

TEST_F(GameAppTest, RunsTheAskedNumberOfFramesAndSetsUpTheDataFolder) {
  auto o = Headless();
  o.frames = 5;
  GameApp app(o);
  auto fe = std::make_unique<RecordingFrontEnd>();
  // The app takes ownership below, so this pointer is good only as long as the app lives.
  auto* rec = fe.get();
  app.SetFrontEnd(std::move(fe));
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.framesRun(), 5);
  EXPECT_EQ(app.stopReason(), "frames");
  EXPECT_TRUE(rec->started && rec->finished);
  EXPECT_EQ(rec->presents, 5);
  EXPECT_TRUE(std::filesystem::exists(dataDir() / engine::kPlayerPrefsFileName));
}

// The game killed during a download left a partial file in the cache folder: the next start
// takes it away before anything downloads.
TEST_F(GameAppTest, AStartRemovesWhatAnInterruptedDownloadLeftInTheCache) {
  const auto cache = dataDir() / "EncryptedData";
  std::filesystem::create_directories(cache);
  const auto partial = cache / ".e1z1.bundle.part-00112233445566ff";
  // The temporary stream creates an empty file and closes it at the end of the statement, before
  // the app starts.
  std::ofstream(partial).flush();
  auto o = Headless();
  o.frames = 2;
  GameApp app(o);
  app.SetFrontEnd(std::make_unique<RecordingFrontEnd>());
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(std::filesystem::exists(partial));
}

TEST_F(GameAppTest, SecondsAreGameTime) {
  auto o = Headless();
  o.seconds = 0.5;
  GameApp app(o);
  EXPECT_EQ(app.Run(), 0);
  // Half a second in fixed steps of 1/60 s is 30 frames, however long they take on the wall clock.
  EXPECT_EQ(app.framesRun(), 30);
  EXPECT_EQ(app.stopReason(), "seconds");
}

TEST_F(GameAppTest, ApplicationQuitEndsTheRun) {
  engine::Scenes().RegisterScene("QuitScene",
                                 [](engine::Scene& s) { s.CreateObject("q").AddComponent<QuitOnFrame>(); });
  auto o = Headless();
  o.scene = "QuitScene";
  // Only a backstop: a quit that went unnoticed would end the run with the reason "frames".
  o.frames = 100;
  GameApp app(o);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.framesRun(), 3);
  EXPECT_EQ(app.stopReason(), "quit");
}

TEST_F(GameAppTest, TheEndOfTheScriptedRoadEndsTheRunAsAsked) {
  auto o = Headless();
  o.scene = "RoadScene";
  o.autoplay = true;
  o.frames = 100;
  engine::Scenes().RegisterScene(
      "RoadScene", [](engine::Scene& s) { s.CreateObject("r").AddComponent<EndRoadOnFrame>(); });
  ::testing::internal::CaptureStdout();
  GameApp app(o);
  const int status = app.Run();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(app.stopReason(), "road-end");
  EXPECT_EQ(app.framesRun(), 3) << "the frame that ended the road is the last";
  // The whole output is compared, so a second road line or any other print to stdout fails the
  // test.
  EXPECT_EQ(out, "tickle: autoplay road ended: 3 frames played\n") << out;

  // The next run has a road of its own.
  o.scene.clear();
  // Autoplay is still on. An end kept from the first run would stop this one as "road-end" before
  // its two frames were over.
  o.frames = 2;
  GameApp again(o);
  EXPECT_EQ(again.Run(), 0);
  EXPECT_EQ(again.stopReason(), "frames");
}

// Escape must work in every scene: the presser the game makes before the first scene outlives
// each load (it was destroyed with the first scene, and Escape did nothing in a window).
TEST_F(GameAppTest, TheBackKeyPresserOutlivesSceneLoads) {
  engine::Scenes().RegisterScene(
      "A", [](engine::Scene& s) { s.CreateObject("a").AddComponent<LoadOnStart>().next = "B"; });
  engine::Scenes().RegisterScene("B", [](engine::Scene& s) { s.CreateObject("b").AddComponent<CountBackKeys>(); });
  auto o = Headless();
  o.scene = "A";
  o.untilScene = "B";
  o.frames = 100;
  GameApp app(o);
  ASSERT_EQ(app.Run(), 0);
  // 0 would mean the presser went away with scene A, and 2 that loading B made another.
  EXPECT_EQ(CountBackKeys::seen, 1);
}

TEST_F(GameAppTest, UntilSceneStopsAfterThatSceneHasStarted) {
  engine::Scenes().RegisterScene(
      "A", [](engine::Scene& s) { s.CreateObject("a").AddComponent<LoadOnStart>().next = "B"; });
  engine::Scenes().RegisterScene("B", [](engine::Scene&) {});
  auto o = Headless();
  o.scene = "A";
  o.untilScene = "B";
  o.frames = 100;
  GameApp app(o);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.stopReason(), "until-scene");
  EXPECT_EQ(app.framesRun(), 2) << "B loads at the end of frame 1 and starts in frame 2";
}

TEST_F(GameAppTest, FailuresHaveTheirExitStatus) {
  engine::Scenes().RegisterScene("B", [](engine::Scene&) {});
  {
    auto o = Headless();
    o.frames = 5;
    o.untilScene = "B";
    // The five frames run out before B, which nothing loads, so reaching the frame limit counts as
    // a failure here.
    EXPECT_EQ(GameApp(o).Run(), 1) << "the asked scene never started";
  }
  {
    // The reason names the scenes there are.
    auto o = Headless();
    o.scene = "Nowhere";
    GameApp app(o);
    EXPECT_EQ(app.Run(), 2);
    // Searching backwards from position 0 can only match at the start, so this is a "starts with"
    // check.
    EXPECT_EQ(app.stopReason().rfind("unknown scene 'Nowhere' (the scenes are ", 0), 0u) << app.stopReason();
    for (const char* scene : {"LoginScene", "MenuScene", "UiFoundation", "MediaShowcase"})
      EXPECT_NE(app.stopReason().find(scene), std::string::npos) << scene;
  }
  {
    // A broken settings file: one plain line with the file, the line, the column and what was
    // expected.
    const auto file = dataDir() / "bad.json";
    engine::testing::WriteFile(file, "{\n  \"backend\": {\"port\": 48080,,}\n}");
    auto o = Headless();
    o.settingsFile = file.string();
    GameApp app(o);
    EXPECT_EQ(app.Run(), 2);
    EXPECT_EQ(app.stopReason(),
              "settings file " + file.string() +
                  ": malformed JSON at line 2, column 29: unexpected ','; expected a string");
  }
  {
    auto o = Headless();
    o.settingsFile = (dataDir() / "missing.json").string();
    // A settings file asked for by name must exist.
    EXPECT_EQ(GameApp(o).Run(), 2);
  }
  {
    auto o = Headless();
    o.frames = 1;
    GameApp app(o);
    auto fe = std::make_unique<RecordingFrontEnd>();
    fe->startError = "no display";
    app.SetFrontEnd(std::move(fe));
    EXPECT_EQ(app.Run(), 1);
    // The front end's own error text becomes the stop reason unchanged.
    EXPECT_EQ(app.stopReason(), "no display");
  }
  {
    // A regular file stands where a parent folder is needed, so "sub" cannot be created under it.
    engine::testing::WriteFile(dataDir() / "plain", "x");
    auto o = Headless();
    o.frames = 1;
    o.dataDir = (dataDir() / "plain" / "sub").string();
    EXPECT_EQ(GameApp(o).Run(), 1) << "the data folder cannot be made";
  }
}

TEST_F(GameAppTest, FrontEndCanEndTheRun) {
  auto o = Headless();
  // The test sets no limit of frames or seconds, leaving the end to the front end.
  GameApp app(o);
  auto fe = std::make_unique<RecordingFrontEnd>();
  fe->stopAfter = 4;
  app.SetFrontEnd(std::move(fe));
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.framesRun(), 4);
  EXPECT_EQ(app.stopReason(), "front end");
}

TEST_F(GameAppTest, ReadsSettingsFromTheDataFolderAndSurvivesABadOne) {
  engine::testing::WriteFile(dataDir() / "settings.json", R"({"app": {"versionName": "9.9"}})");
  auto o = Headless();
  o.frames = 1;
  EXPECT_EQ(GameApp(o).Run(), 0);
  EXPECT_EQ(engine::Settings::Get().GetString("app.versionName"), "9.9");

  // Drops what the first run loaded, so the second has to read the folder's file again.
  engine::Settings::Reset();
  engine::testing::WriteFile(dataDir() / "settings.json", "{broken");
  // A broken file found in the data folder is only logged and the game runs on, while one named in
  // the options ends the run with status 2.
  EXPECT_EQ(GameApp(o).Run(), 0);
  EXPECT_TRUE(ConsoleContains("malformed JSON"));
}

}  // namespace
}  // namespace tickle
