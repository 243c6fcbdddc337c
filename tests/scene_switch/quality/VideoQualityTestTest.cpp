// The video quality test's passes against the scene-switch doubles (package lists, bundles, the
// loading screen) and a scripted drop test: the verdict at 4 and 5 drops, the step-down to the
// lowest level, a clip that never starts, and a package that cannot be had.

#include "scene_switch/quality/VideoQualityTest.h"

#include <gtest/gtest.h>

#include <deque>

#include "delivery/quality/AssetBundlesQualityManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/scene_switch/support/SceneSwitchFixture.h"

namespace tickle::testing {
namespace {

// The level as the quality manager keeps it, remembering every level stored.
struct QualityDouble : IBundlesQualityManager {
  // Kept as text, so a test can also store a level that is no number.
  std::string level = "1";
  std::vector<int> stored;
  // The list also shows levels stored again unchanged: a run that starts and settles at 1 stores
  // {1}.
  void UpdateBundlesQualityLevel(int q) override {
    stored.push_back(q);
    level = std::to_string(q);
  }
  std::string GetCurrentQualityLevel() override { return level; }
  // A higher number means a lower quality, so stepping down counts up: 0, 1, 2.
  std::string GetLowestQuality() override { return "2"; }
  // The whole text has to be a number. "x" makes stoi throw and gives false; "1x" is read as 1,
  // but only one of its two characters is used, so it gives false as well, with q already written.
  bool GetCurrentQualityLevel(int& q) override {
    try {
      std::size_t used = 0;
      q = std::stoi(level, &used);
      return used == level.size();
    } catch (...) {
      return false;
    }
  }
};

// Answers each run a frame later with the next scripted count (NotStarted for -1).
struct DropsDouble : IVideoDropsTest {
  // Taken from the front, one count for each run. Once the script is empty, a run reports 0 drops.
  std::deque<int> drops;
  int runs = 0;
  float progress = 0;
  std::function<void()> pending;
  void StartTesting(std::function<void(int, VideoDropsTestOutcome)> end) override {
    ++runs;
    progress = 0;
    const int n = drops.empty() ? 0 : drops.front();
    if (!drops.empty()) drops.pop_front();
    // The end callback is held back until Answer is called, so the test can look at the state in
    // the middle of a run. A count of -1 is reported as 0 drops with NotStarted.
    pending = [this, end, n] {
      progress = 1;
      end(n < 0 ? 0 : n, n < 0 ? VideoDropsTestOutcome::NotStarted : VideoDropsTestOutcome::Played);
    };
  }
  void Answer() {
    if (!pending) return;
    // The callback is moved out and the slot cleared before the call, because ending a pass may
    // start the next run at once and fill pending again. Clearing it afterwards would lose that
    // run.
    auto p = std::move(pending);
    pending = nullptr;
    p();
  }
  float GetLoadProgress() override { return progress; }
  std::string GetModuleName() override { return "VideoDropsTestingService"; }
};

// Run drives the service frame by frame and plays the part of the drop test by answering each
// pending run. It also notes whether the test object was shown during that run.
class VideoQualityTestTest : public SceneSwitchFixture {
 protected:
  void SetUp() override {
    SceneSwitchFixture::SetUp();
    // The finished flag is kept in the player prefs and not in the fixture, so one left by an
    // earlier test has to be removed.
    engine::PlayerPrefs::DeleteKey(DetermineVideoQualityService::kTestFinishedKey);
    extraBindings = [this](engine::Container& c) {
      c.Bind<IBundlesQualityManager>().FromInstance(&quality);
      c.Bind<IVideoDropsTest>().FromInstance(&drops);
      c.Bind<DetermineVideoQualityService>()
          .FromMethod([this](const engine::Resolver&) {
            return std::make_unique<DetermineVideoQualityService>(testingObject);
          })
          .AsSingle();
    };
  }
  // Runs the test from the stored level; answers each drop run until the end or the frame limit.
  void Run() {
    Start();
    TickFrames(2);
    // The object has to exist before the service is resolved, because the factory bound in SetUp
    // passes on the pointer as it stands at that moment.
    testingObject = &engine::CreateGameObject("QualityTesting");
    testingObject->SetActive(false);  // shown only while a repeated pass plays
    service = Get<DetermineVideoQualityService>();
    ASSERT_NE(service, nullptr);
    service->StartDetermineProcess([this] { ++finished; });
    // The loop also stops at the login scene and after 600 frames, so Run returns even when the
    // service never starts or never calls back. The tests have to check finished themselves.
    for (int i = 0; i < 600 && finished == 0 && ActiveScene() != "LoginScene"; ++i) {
      if (drops.pending) {
        // Read before the answer, since the answer may end the pass and change what is shown.
        testingShown.push_back(testingObject->activeSelf());
        drops.Answer();
      }
      TickFrames(1);
    }
  }

  QualityDouble quality;
  DropsDouble drops;
  engine::GameObject* testingObject = nullptr;
  DetermineVideoQualityService* service = nullptr;
  int finished = 0;
  std::vector<bool> testingShown;
};

TEST_F(VideoQualityTestTest, PassesStepDownWhileFiveOrMoreFramesDropAndStopAtTheLowestLevel) {
  struct Case {
    const char* name;
    std::string start;
    std::deque<int> drops;
    std::vector<int> stored;
    std::vector<bool> testingShown;  // the test object during each run
    bool warned;
  };
  // In the last case 9 drops at 0 lead to 1, and 7 drops there lead to 2. The 6 drops at 2 are too
  // many as well, but no lower level is left, so the test warns and settles. The test object is
  // hidden in the first pass and shown in the repeated ones.
  const Case cases[] = {
      {"4 drops settle the level", "1", {4}, {1}, {false}, false},
      {"5 drops at 1 try 2", "1", {5, 0}, {1, 2}, {false, true}, false},
      {"5 drops at the lowest level", "2", {5}, {2}, {false}, true},
      {"a slow device from 0", "0", {9, 7, 6}, {0, 1, 2}, {false, true, true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CustomLogger::Reset();
    engine::PlayerPrefs::DeleteKey(DetermineVideoQualityService::kTestFinishedKey);
    // The doubles are assigned over and not replaced, so the addresses used in the bindings stay
    // valid for the next Run.
    quality = {};
    quality.level = c.start;
    drops = {};
    drops.drops = c.drops;
    finished = 0;
    testingShown.clear();
    Run();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(quality.stored, c.stored);
    EXPECT_EQ(testingShown, c.testingShown);
    EXPECT_EQ(packages.lastNames, std::vector<std::string>{"qualitytest"});
    EXPECT_EQ(packages.lastEpisode, 1);
    // The level counts as determined in the warned cases too, although the last run dropped too
    // many frames.
    EXPECT_TRUE(DetermineVideoQualityService::IsQualityDetermined());
    EXPECT_FALSE(testingObject->activeSelf());
    EXPECT_EQ(Logged("TestResult has been SUSPENDED, cuz Middle is already the minimum quality!"),
              c.warned ? 1 : 0);
  }
}

TEST_F(VideoQualityTestTest, AClipThatNeverStartsEndsThePassUnsettledWithTheLoadingScreenReleased) {
  quality.level = "1";
  drops.drops = {-1};
  Run();
  EXPECT_EQ(finished, 1) << "the caller goes on";
  EXPECT_TRUE(service->TimedOut());
  EXPECT_EQ(quality.level, "1") << "the pass's level stays";
  EXPECT_FALSE(DetermineVideoQualityService::IsQualityDetermined()) << "the test runs again next time";
  // The count may still be held when the callback comes, so the release is given further frames.
  ASSERT_TRUE(TickUntil([&] { return Screen()->GlobalLock() == 0; }))
      << "the loading screen's request completed";
}

TEST_F(VideoQualityTestTest, ALevelThatIsNoNumberDoesNotStartAndAMissingPackageLeavesForTheLoginScene) {
  quality.level = "x";
  Run();
  // The service gives up before any drop run and without calling back, so Run goes on to its frame
  // limit.
  EXPECT_EQ(drops.runs, 0);
  EXPECT_EQ(finished, 0);

  quality.level = "1";
  AssetBundlePackageLoaderResult noSpace;
  noSpace.ErrorCode = AssetBundleLoaderErrorCode::NotEnoughDiskSpace;
  noSpace.ErrorKey = "NotEnoughSpaceOnDisk";
  // The failure hits the preparation of the clips, before a drop run can begin, so runs is still 0
  // after both parts of the test.
  bundles.failure = noSpace;
  Run();
  EXPECT_TRUE(TickUntil([&] { return ActiveScene() == "LoginScene"; }));
  EXPECT_EQ(drops.runs, 0);
  EXPECT_EQ(Logged("PrepareVideosForProcess failed after retrying with error: "), 1);
  EXPECT_FALSE(DetermineVideoQualityService::IsQualityDetermined());
}

}  // namespace
}  // namespace tickle::testing
