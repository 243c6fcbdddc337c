/*
 * Drives the looper through a real layer and a simulated player and checks where loops end, how
 * many are played and what state the player is left in. StartLoop records the shown frame at each
 * end of a loop, so `endFrames` gives both the number of ends and their places. Most tests prepare
 * a clip, start it and step until an end arrives. Others stop, break or restart the looper, or
 * take its clip away, to check that waiting callers still hear an end when they should.
 */
#include "media/video/VideoPlayerLooper.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/media/support/MediaFixture.h"

namespace tickle {
namespace {

using testing::LayerParts;

class VideoPlayerLooperTest : public testing::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    parts = MakeLayerParts("GameVideoPlayer");
    video = MakeVideo(parts, "GameVideoController");
  }
  void TearDown() override {
    video.reset();
    MediaFixture::TearDown();
  }
  // Starts the prepared layer; every end of a loop records the frame the player shows.
  void StartLoop(std::uint32_t playCount, float limit = 0.95f, bool randomStart = false) {
    VideoPlayerLooperConfig config;
    config.PlayCount = playCount;
    config.VideoPlaybackPercentMax = limit;
    config.PlayFromRandomPoint = randomStart;
    // Runs before the rewind, so it sees the frame the loop ended on and not 0.
    config.OnEndLoopReached = [this] { endFrames.push_back(parts.player->frame()); };
    video->Start(config);
  }

  LayerParts parts;
  std::unique_ptr<Video> video;
  std::vector<std::int64_t> endFrames;
};

// The looper acts on the frame it measured one step earlier. Frame 95 of 100 reaches the limit of
// 0.95, the player moves on to 96, and that step calls the end and rewinds.
TEST_F(VideoPlayerLooperTest, AnEndlessLoopEndsOneFrameAfterPassingTheLimitThenRewindsAndPlaysOn) {
  PrepareLayer(*video, SimClip("E1_ArmpitsArea_Background_Calm", 100));
  StartLoop(0);
  ASSERT_TRUE(StepUntil([&] { return endFrames.size() == 1; }, 200));
  EXPECT_EQ(endFrames[0], 96) << "frame 95 was measured at the step before";
  EXPECT_EQ(parts.player->frame(), 0) << "rewound within the same step";
  EXPECT_TRUE(parts.player->isPlaying());
  Step(10);
  EXPECT_EQ(parts.player->frame(), 10);
  ASSERT_TRUE(StepUntil([&] { return endFrames.size() == 3; }, 300));
  EXPECT_EQ(endFrames[1], 96);
  EXPECT_EQ(endFrames[2], 96);
  EXPECT_TRUE(video->looper().IsRunning());
  // One entry after three loops: the start is logged per run, not per loop.
  EXPECT_EQ(Logged("VideoLoopCoroutine GameVideoController videoPlayer GameVideoPlayer with clip "
                   "E1_ArmpitsArea_Background_Calm was started!"),
            1);
}

struct PlayCountCase {
  std::uint32_t playCount;
};

class VideoPlayerLooperPlayCountTest : public VideoPlayerLooperTest,
                                       public ::testing::WithParamInterface<PlayCountCase> {};

TEST_P(VideoPlayerLooperPlayCountTest, PlaysExactlyTheLoopsAskedThenLeavesThePlayerPaused) {
  const auto count = GetParam().playCount;
  PrepareLayer(*video, SimClip("E1_Tickle_Easy_2_3", 50));
  StartLoop(count);
  // A loop over 50 frames takes about 50 steps. Allowing 60 for each, plus 20, leaves room without
  // hiding a loop too many, which the count below would catch.
  ASSERT_TRUE(StepUntil([&] { return !video->looper().IsRunning(); }, 60 * static_cast<int>(count) + 20));
  EXPECT_EQ(endFrames.size(), count);
  EXPECT_EQ(video->looper().PlayedLoopCount(), static_cast<int>(count));
  EXPECT_TRUE(parts.player->isPaused()) << "the last loop stops where it is";
  const auto frame = parts.player->frame();
  // No rewind follows the last loop, so the player still shows the frame its end was called on.
  EXPECT_EQ(frame, endFrames.back());
  Step(10);
  EXPECT_EQ(parts.player->frame(), frame);
  EXPECT_EQ(endFrames.size(), count);
  EXPECT_EQ(Logged("VideoPlayerLooper GameVideoController videoPlayer GameVideoPlayer with clip "
                   "E1_Tickle_Easy_2_3 was ended!"),
            1);
}

INSTANTIATE_TEST_SUITE_P(Counts, VideoPlayerLooperPlayCountTest,
                         ::testing::Values(PlayCountCase{1}, PlayCountCase{3}));

TEST_F(VideoPlayerLooperTest, ALimitOfOneIsOnlyReachedThroughTheStallRule) {
  PrepareLayer(*video, SimClip("E1_WinEpisodeVideo", 20));
  // The last frame of 20 is 19, and 19 / 20 is 0.95, so progress never measures 1.0. The loop can
  // then end only because the frame stops changing.
  StartLoop(1, 1.0f);
  int lastFrameAt = -1, step = 0;
  while (endFrames.empty() && step < 200) {
    Step();
    ++step;
    // Notes the first step that shows the last frame; the repeats are counted from there.
    if (lastFrameAt < 0 && parts.player->frame() == 19) lastFrameAt = step;
  }
  ASSERT_EQ(endFrames.size(), 1u);
  EXPECT_EQ(step - lastFrameAt, 61) << "the 61st repeat of the last frame ends the loop";
  EXPECT_EQ(endFrames[0], 19);
}

// The upper bound is 0.66 * 200 = 132. The start frame is read right after the call, since a seek
// in this clip lands at once and playback begins without a step.
TEST_F(VideoPlayerLooperTest, ARandomStartLandsInTheFirst66PercentOfTheClip) {
  auto clip = SimClip("E1_BellyArea_Background_Reaction", 200);
  PrepareLayer(*video, clip);
  std::vector<std::int64_t> starts;
  for (std::uint64_t seed : {1u, 7u, 42u, 1234u, 99999u, 31337u}) {
    // Fixed seeds make the frames repeatable from run to run.
    engine::Engine::Get().Random().Seed(seed);
    StartLoop(0, 0.95f, true);
    starts.push_back(parts.player->frame());
    EXPECT_GE(starts.back(), 0);
    EXPECT_LE(starts.back(), 132);
    EXPECT_TRUE(parts.player->isPlaying());
    video->Stop();
  }
  std::sort(starts.begin(), starts.end());
  // After sorting, the ends differ as soon as two of the six starts do.
  EXPECT_NE(starts.front(), starts.back()) << "the start frame is random";
  EXPECT_TRUE(ConsoleContains("PlayFromRandomPoint::RandomFrame"));
}

TEST_F(VideoPlayerLooperTest, ARandomStartWhoseSeekNeverLandsExactlyStillPlays) {
  engine::SimulatedClipScript script;
  script.frameCount = 100;
  script.seekOffset = 3;  // every seek lands three frames late
  PrepareLayer(*video, engine::VideoClip::Simulated("E1_HipsArea_Background_Reaction", script));
  engine::Engine::Get().Random().Seed(5);
  StartLoop(1, 0.95f, true);
  EXPECT_FALSE(parts.player->isPlaying()) << "waiting for the seek";
  // The looper waits this many frames for the player to read the exact frame asked for, then logs
  // that it was not reached and plays from where the seek landed.
  Step(VideoPlayerLooper::kRandomStartSeekFrames);
  EXPECT_TRUE(parts.player->isPlaying());
  EXPECT_TRUE(ConsoleContains("was not reached in"));
  ASSERT_TRUE(StepUntil([&] { return endFrames.size() == 1; }, 200));
}

TEST_F(VideoPlayerLooperTest, StopAndBreakOnAnIdleLooperDoNothing) {
  PrepareLayer(*video, SimClip("E1_StoryVideo"));
  ASSERT_TRUE(parts.player->isPaused());
  // This looper was never given a player or a config, so both calls must cope with having nothing
  // to act on. The prepared player belongs to the other looper and stays as it was.
  VideoPlayerLooper looper("Idle");
  looper.StopLoop();
  looper.BreakLoop();
  EXPECT_FALSE(looper.IsRunning());
  EXPECT_TRUE(parts.player->isPrepared());
  EXPECT_TRUE(parts.player->isPaused());
}

// Stop keeps the player prepared and paused, so a later start goes on from the same frame. Break
// gives up the preparation as well.
TEST_F(VideoPlayerLooperTest, StopPausesWhereItIsAndBreakStopsThePlayer) {
  PrepareLayer(*video, SimClip("E1_StoryVideo"));
  StartLoop(0);
  Step(10);
  video->Stop();
  EXPECT_FALSE(video->looper().IsRunning());
  const auto frame = parts.player->frame();
  Step(5);
  EXPECT_EQ(parts.player->frame(), frame);
  StartLoop(0);
  Step(2);
  EXPECT_EQ(parts.player->frame(), frame + 2) << "a new run resumes from the paused frame";
  video->looper().BreakLoop();
  EXPECT_FALSE(parts.player->isPrepared());
  // Neither a stop nor a break counts as the end of a loop, so nobody is called back.
  EXPECT_TRUE(endFrames.empty());
}

TEST_F(VideoPlayerLooperTest, NoClipAtTheStartEndsTheLoopAtOnce) {
  VideoPlayerLooperConfig config;
  int ended = 0;
  config.OnEndLoopReached = [&] { ++ended; };
  // LoopVideo is called directly, without the layer's Start, so the test sets the routine owner
  // and the player itself.
  config.SetOwner(owner);
  config.SetVideoPlayer(parts.player);
  video->looper().LoopVideo(config);
  // The callback runs inside LoopVideo; no step was taken.
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(video->looper().IsRunning());
}

TEST_F(VideoPlayerLooperTest, ALoopThatLosesItsClipStillCallsItsEndOfLoop) {
  PrepareLayer(*video, SimClip("E1_Tickle_Hard_2_3", 40));
  VideoPlayerLooperConfig config;
  config.PlayCount = 2;
  int ended = 0;
  config.OnEndLoopReached = [&] {
    // Runs at the end of loop one of two. The looper then finds no clip, logs it and calls the end
    // once more, so `ended` reaches 2 and stays there.
    if (++ended == 1) parts.player->SetClip(nullptr);  // the clip is gone before the second loop
  };
  video->Start(config);
  ASSERT_TRUE(StepUntil([&] { return ended == 2; }, 200)) << "the win video's waiter moves on";
  EXPECT_EQ(Logged("VideoLoopCoroutine CRASHED, cuz clip in GameVideoPlayer is null!"), 1);
  Step(100);
  EXPECT_EQ(ended, 2);
}

TEST_F(VideoPlayerLooperTest, AnEndCallbackThatRestartsTheLooperKeepsTheNewRun) {
  PrepareLayer(*video, SimClip("E1_ArmpitsArea_Transition", 30));
  int first = 0, second = 0;
  VideoPlayerLooperConfig config;
  config.PlayCount = 1;
  config.OnEndLoopReached = [&] {
    ++first;
    VideoPlayerLooperConfig next;
    next.PlayCount = 1;
    next.OnEndLoopReached = [&] { ++second; };
    // Starts a new run from inside the old run's end callback. What the old run still does after
    // the callback must not stop the new one or mark it as finished.
    video->Start(next);
  };
  video->Start(config);
  ASSERT_TRUE(StepUntil([&] { return first == 1; }, 100));
  EXPECT_TRUE(video->looper().IsRunning()) << "the old run's end leaves the new run alone";
  ASSERT_TRUE(StepUntil([&] { return second == 1; }, 100));
  EXPECT_EQ(first, 1);
}

}  // namespace
}  // namespace tickle
