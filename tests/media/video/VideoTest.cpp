/*
 * Checks how a video layer prepares, starts, fades, drops and empties its clip, and how the
 * video-sound switch acts on it. A clip change prepares the player, plays it muted for a short
 * warm-up and leaves it paused with a picture; Start then applies the sound setting and hands over
 * to the looper. The tests tell the phases apart by the player's state: playing before the layer
 * reports itself prepared means the warm-up is running. Many of them interrupt one phase with
 * another call and step past the time the old routine would have ended, to show that it no longer
 * touches the player.
 */
#include "media/video/Video.h"

#include <gtest/gtest.h>

#include "core/definitions/CommonDefinitions.h"
#include "engine/storage/PlayerPrefs.h"
#include "media/video/VideoSound.h"
#include "tests/media/support/MediaFixture.h"

namespace tickle {
namespace {

using testing::LayerParts;

// The tests share one layer with a single player. `sound` stays null unless a test calls
// SoundSwitchedOff, and then it must outlive `video`, which keeps a raw pointer to it; TearDown
// resets them in that order.
class VideoLayerTest : public testing::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    parts = MakeLayerParts("GirlAreasVideoPlayer");
    video = MakeVideo(parts);
  }
  void TearDown() override {
    video.reset();
    sound.reset();
    MediaFixture::TearDown();
  }
  // Reads track 0, the one the warm-up and the sound switch mute.
  bool Muted() const { return parts.player->GetDirectAudioMute(0); }
  // Gives the layer a video-sound switch over its player, turned off.
  VideoSoundController& SoundSwitchedOff() {
    auto& sources = canvas->AddComponent<VideoAudioSources>();
    sources.videoAudioSources = {parts.player};
    sound = std::make_unique<VideoSoundController>();
    sound->SetAudioSources(&sources);
    // Wires the layer again, this time with the sound controller that MakeVideo left null.
    video->Setup(nullptr, sound.get(), &preparer);
    // Comes after the sources are set, so that the player is muted right here, before any clip is
    // prepared.
    sound->ChangeVideoSoundState(false);
    return *sound;
  }

  LayerParts parts;
  std::unique_ptr<Video> video;
  std::unique_ptr<VideoSoundController> sound;
};

TEST_F(VideoLayerTest, PreparationShowsTheFirstPictureAfterAMutedWarmUpAndLeavesThePlayerPausedAndUnmuted) {
  int prepared = 0;
  video->ChangeVideo(SimClip("E1_StoryVideo", 100, 2), [&] { ++prepared; });
  EXPECT_FALSE(video->GetIsVideoPrepared());
  EXPECT_TRUE(video->HasRunningClipChange());

  // The player starts playing once the two frames of delay are over, which marks the beginning of
  // the warm-up.
  ASSERT_TRUE(StepUntil([&] { return parts.player->isPlaying(); }, 10));
  const double warmUpStart = engine::Time().time;
  EXPECT_TRUE(Muted()) << "the warm-up is not heard";
  EXPECT_EQ(parts.image->texture(), parts.player->texture());
  EXPECT_EQ(prepared, 0);

  ASSERT_TRUE(StepUntil([&] { return prepared == 1; }, 10));
  // The small tolerance absorbs rounding in the summed frame times. The upper bound allows two
  // frames, 0.08 s, because the end is noticed only on a step.
  EXPECT_GE(engine::Time().time - warmUpStart, VideoPreparer::kWarmUpSeconds - 1e-6);
  EXPECT_LE(engine::Time().time - warmUpStart, VideoPreparer::kWarmUpSeconds + 2 * kFrame);
  EXPECT_TRUE(parts.player->isPaused());
  EXPECT_FALSE(Muted());
  // The warm-up really plays the clip, so the player is held past frame 0 and not rewound.
  EXPECT_GT(parts.player->frame(), 0) << "held a little after the clip's start";
  EXPECT_TRUE(video->GetIsVideoPrepared());
  EXPECT_FALSE(video->HasRunningClipChange());
  EXPECT_EQ(Logged("VideoPreparer::PrepareVideo videoClip E1_StoryVideo on videoPlayer GirlAreasVideoPlayer "
                   "was ENDED!"),
            1);
  // More steps show that the callback is not repeated.
  Step(5);
  EXPECT_EQ(prepared, 1);
}

TEST_F(VideoLayerTest, TheVideoSoundSettingAppliesAtStartNotDuringTheWarmUp) {
  VideoSoundController& sound = SoundSwitchedOff();
  EXPECT_TRUE(Muted());

  PrepareLayer(*video, SimClip("E1_StoryVideo"));
  // Mute is shared by the warm-up and the setting, and the end of the warm-up clears it. Start has
  // to apply the setting again, or a layer switched off would be heard.
  EXPECT_FALSE(Muted()) << "the warm-up unmutes whatever the setting";
  video->Start({});
  EXPECT_TRUE(Muted());
  // The setting works through mute alone and leaves the volume at full.
  EXPECT_FLOAT_EQ(parts.player->GetDirectAudioVolume(0), 1.f);
  sound.ChangeVideoSoundState(true);
  EXPECT_FALSE(Muted());
}

TEST_F(VideoLayerTest, ChangingToTheHeldPreparedClipRewindsInsteadOfPreparingAgain) {
  auto clip = SimClip("E1_FeatherItem_Reaction");
  PrepareLayer(*video, clip);
  video->Start({});
  Step(20);
  ASSERT_GT(parts.player->frame(), 15);

  int prepared = 0;
  video->ChangeVideo(clip, [&] { ++prepared; });
  // The callback runs inside ChangeVideo: the clip is already prepared, so a seek is all that is
  // needed.
  EXPECT_EQ(prepared, 1) << "the player lands on frame 0 at once";
  EXPECT_EQ(parts.player->frame(), 0);
  EXPECT_TRUE(parts.player->isPlaying()) << "a rewind neither plays nor pauses";
  EXPECT_FALSE(Muted());
  EXPECT_TRUE(video->GetIsVideoPrepared());
  Step(3);
  EXPECT_EQ(parts.player->frame(), 3);

  // Any other clip is prepared from scratch, warm-up included.
  video->ChangeVideo(SimClip("E1_HandItem_Reaction"), [&] { ++prepared; });
  // The flag drops as soon as the change is asked for, so a caller polling it cannot mistake the
  // old clip's readiness for the new one's.
  EXPECT_FALSE(video->GetIsVideoPrepared());
  ASSERT_TRUE(StepUntil([&] { return parts.player->isPlaying(); }, 10));
  EXPECT_TRUE(Muted());
  ASSERT_TRUE(StepUntil([&] { return prepared == 2; }, 10));
}

TEST_F(VideoLayerTest, AMissingClipCompletesAtOnceAndChangesNothing) {
  PrepareLayer(*video, SimClip("E1_StoryVideo"));
  int prepared = 0;
  // A null clip still calls back, so a caller that waits is not stuck, while the clip already held
  // stays prepared.
  video->ChangeVideo(nullptr, [&] { ++prepared; });
  EXPECT_EQ(prepared, 1);
  EXPECT_TRUE(video->GetIsVideoPrepared());
  EXPECT_EQ(parts.player->clip()->name(), "E1_StoryVideo");
}

// The two counts differ by one because the callback waits for the frame after the alpha arrives.
struct FadeCase {
  float duration;
  int framesToTarget;    // steps until the alpha reads 1
  int framesToCallback;  // steps until the callback ran
};

class VideoLayerFadeTest : public VideoLayerTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(VideoLayerFadeTest, TheAlphaReachesItsTargetAndTheCallbackRunsOnTheFrameAfter) {
  // A fade advances by the length of the last frame, which would be unset if no frame had passed
  // yet.
  Step();  // a frame time to fade by
  const FadeCase c = GetParam();
  bool shown = false;
  int steps = 0, reachedAt = -1;
  video->Show(c.duration, [&] { shown = true; });
  // A fade of zero length sets the alpha inside Show, before any step, and this records it as step
  // 0.
  if (parts.group->alpha() >= 0.9999f) reachedAt = 0;
  while (!shown && steps < 100) {
    Step();
    ++steps;
    if (reachedAt < 0 && parts.group->alpha() >= 0.9999f) reachedAt = steps;
    // After 13 steps, 13 * 0.04 s = 0.52 s of the one-second fade have passed. The tolerance of
    // 0.05 covers one frame more or less.
    if (c.duration == 1.f && steps == 13) {
      EXPECT_NEAR(parts.group->alpha(), 0.52f, 0.05f) << "linear in time";
    }
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(reachedAt, c.framesToTarget);
  EXPECT_EQ(steps, c.framesToCallback);
}

INSTANTIATE_TEST_SUITE_P(Durations, VideoLayerFadeTest,
                         ::testing::Values(FadeCase{0.f, 0, 1},      // set at the first step
                                           FadeCase{1.f, 25, 26}));  // 25 frames of 0.04 s

TEST_F(VideoLayerTest, FadingToTheAlphaAlreadyThereCompletesInsideTheCallAndANewFadeCancelsTheOld) {
  parts.group->SetAlpha(1);
  bool shown = false;
  video->Show(0.5f, [&] { shown = true; });
  EXPECT_TRUE(shown) << "completes before Show returns";

  bool hidden = false, shownAgain = false;
  // Five steps take about a fifth off the alpha, so the Show that follows has a real distance to
  // fade and cannot complete at once.
  video->Hide(1.f, [&] { hidden = true; });
  Step(5);
  video->Show(0.2f, [&] { shownAgain = true; });
  // 40 steps are 1.6 s, longer than the replaced one-second fade, so its callback would have run
  // by now if it were still alive.
  Step(40);
  EXPECT_FALSE(hidden) << "a replaced fade never calls back";
  EXPECT_TRUE(shownAgain);
  EXPECT_FLOAT_EQ(parts.group->alpha(), 1.f);
}

// A start asked for while the clip prepares waits for it and plays then: the layer, shown
// meanwhile, gets its picture (a start dropped here left it without one for good). So does an
// endless loop nobody waits on, asked for before the layer had any clip. A caller that waits for
// the end of a clip never prepared hears the end at once; a stop drops a start still waiting.
TEST_F(VideoLayerTest, AStartAskedForBeforeTheClipIsReadyWaitsForItsPreparation) {
  struct Case {
    const char* what;
    bool preparing;  // a clip change runs when the start is asked for
    bool waiter;     // the caller waits for the end of one loop
    bool stopped;    // the layer is stopped before the preparation ends
    bool plays;
    int endedAtOnce;
  };
  // A row's end count is 1 only where a caller waits and no clip change is running. That start is
  // refused at once, so the later clip change must not bring it back.
  const Case cases[] = {
      {"a loop asked for while its clip prepares", true, true, false, true, 0},
      {"an endless loop asked for while its clip prepares", true, false, false, true, 0},
      {"an endless loop asked for before any clip", false, false, false, true, 0},
      {"a loop waited on, asked for before any clip", false, true, false, false, 1},
      {"a waiting start, then a stop", true, false, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new layer over the same player keeps a pending start from leaking into the next case. The
    // Break at the end of the pass removes the clip, so "before any clip" holds in later cases.
    video = MakeVideo(parts);
    // Five frames of delay keep the preparation running while Start, and in one case Stop, are
    // called.
    if (c.preparing) video->ChangeVideo(SimClip("E1_StoryVideo", 100, 5), nullptr);
    int ended = 0;
    VideoPlayerLooperConfig config;
    if (c.waiter) {
      config.PlayCount = 1;
      config.OnEndLoopReached = [&] { ++ended; };
    }
    video->Start(config);
    EXPECT_EQ(ended, c.endedAtOnce);
    if (c.stopped) video->Stop();
    // In these cases the clip arrives after the start, which shows whether the start was kept or
    // refused.
    if (!c.preparing) video->ChangeVideo(SimClip("E1_StoryVideo", 100, 5), nullptr);
    ASSERT_TRUE(StepUntil([&] { return video->GetIsVideoPrepared(); }, 10));
    Step(2);
    // Preparation leaves the player paused, so a playing one means that the waiting start was
    // carried out.
    EXPECT_EQ(parts.player->isPlaying(), c.plays);
    EXPECT_EQ(video->looper().IsRunning(), c.plays);
    if (c.plays) EXPECT_EQ(parts.image->texture(), parts.player->texture()) << "the layer shows its picture";
    if (c.plays && c.waiter) {
      ASSERT_TRUE(StepUntil([&] { return ended == 1; }, 900)) << "the waiter hears the end of its loop";
    }
    video->Break();
  }
}

// The stored flag outlives the run, since it is kept in the player preferences. The error sits at
// frame 10, and 15 steps of playing are enough to pass it.
TEST_F(VideoLayerTest, APlayerErrorStoresMemoryCrushAndIsLogged) {
  engine::SimulatedClipScript script;
  script.frameCount = 100;
  script.errorAtFrame = 10;
  // The braces look like a format placeholder; the message must reach the log with them unchanged.
  script.errorMessage = "decoder ran out of memory {0}";
  PrepareLayer(*video, engine::VideoClip::Simulated("E1_StoryVideo", script));
  video->Start({});
  Step(15);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(CommonDefinitions::PlayerPrefsKeys::MemoryCrushKey, 0), 1);
  EXPECT_EQ(
      Logged("VideoErrorReceived on videoPlayer GirlAreasVideoPlayer with clip E1_StoryVideo with error: "
             "decoder ran out of memory {0}"),
      1);
}

// A clip fails either with an error text or, when that is empty, by a delay so long that the
// preparer gives up waiting.
struct FailureCase {
  const char* name;
  std::string prepareError;
  int prepareDelayFrames;
  int frameLimit;
};

class VideoLayerFailureTest : public VideoLayerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VideoLayerFailureTest, AClipThatCannotBePreparedStillEndsItsPreparation) {
  const FailureCase c = GetParam();
  engine::SimulatedClipScript script;
  script.prepareError = c.prepareError;
  script.prepareDelayFrames = c.prepareDelayFrames;
  int prepared = 0;
  video->ChangeVideo(engine::VideoClip::Simulated("E2_StoryVideo", script), [&] { ++prepared; });
  ASSERT_TRUE(StepUntil([&] { return prepared == 1; }, c.frameLimit)) << "waiting callers move on";
  // A failed preparation also counts as prepared. Code that needs to know whether there is a
  // picture must ask PreparationFailed as well.
  EXPECT_TRUE(video->GetIsVideoPrepared()) << "a loading screen counting ready layers moves on";
  EXPECT_TRUE(video->PreparationFailed());
  EXPECT_FALSE(Muted());
  EXPECT_EQ(
      Logged(
          "VideoPreparer::PrepareVideo videoClip E2_StoryVideo on videoPlayer GirlAreasVideoPlayer FAILED"),
      1);

  int ended = 0;
  VideoPlayerLooperConfig config;
  // The play count is left at its endless default, yet the end is called once inside Start,
  // because a failed clip will never reach one.
  config.OnEndLoopReached = [&] { ++ended; };
  video->Start(config);
  EXPECT_EQ(ended, 1) << "a caller waiting for the end of the clip moves on";
  EXPECT_FALSE(video->looper().IsRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, VideoLayerFailureTest,
    ::testing::Values(FailureCase{"error", "no decodable stream", 2, 10},
                      FailureCase{"timeout", "", 1000000,
                                  static_cast<int>(VideoPreparer::kPrepareTimeoutSeconds / 0.04) + 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoLayerTest, TheStartUpPreparationOfABrokenClipAlsoEnds) {
  engine::SimulatedClipScript script;
  script.prepareError = "broken";
  auto p = MakeLayerParts("FaceVideoPlayer");
  // The clip is on the player before the layer is made. No ChangeVideo is called, so the layer has
  // to find and prepare it by itself.
  p.player->SetClip(engine::VideoClip::Simulated("E1_BellyArea_Face_Calm", script));
  auto layer = MakeVideo(p);
  ASSERT_TRUE(StepUntil([&] { return layer->GetIsVideoPrepared(); }, 10));
  EXPECT_TRUE(layer->PreparationFailed());
}

// Dropping must undo what the warm-up did to the player, playing and forced mute alike, and cancel
// the pause that would have ended it.
TEST_F(VideoLayerTest, DroppingAPreparationEndsItsWarmUpAndALayerStartedAfterwardsPlaysAsSet) {
  SoundSwitchedOff();
  int prepared = 0;
  video->ChangeVideo(SimClip("E1_CheckpointVideo_1", 100, 1), [&] { ++prepared; });
  ASSERT_TRUE(StepUntil([&] { return parts.player->isPlaying(); }, 10));  // warming up

  video->DropCurrentPreparing();
  // After a drop the layer counts as prepared although its callback never runs, so the flag and
  // the callback do not mean the same thing.
  EXPECT_TRUE(video->GetIsVideoPrepared());
  EXPECT_FALSE(video->HasRunningClipChange());
  EXPECT_TRUE(parts.player->isPaused()) << "the warm-up ends as a finished one does";
  EXPECT_TRUE(Muted()) << "track 0 follows the video-sound setting, which is off";

  video->Start({});
  const std::int64_t startFrame = parts.player->frame();
  // Steps over a whole warm-up and ten frames more. A leftover routine would have paused or
  // unmuted the player by then.
  Step(static_cast<int>(VideoPreparer::kWarmUpSeconds / kFrame) + 10);
  EXPECT_TRUE(parts.player->isPlaying()) << "nothing of the dropped warm-up pauses the started layer";
  EXPECT_GT(parts.player->frame(), startFrame);
  EXPECT_TRUE(Muted()) << "video sound switched off stays off";
  EXPECT_EQ(prepared, 0) << "a dropped preparation does not report a clip ready";
  EXPECT_EQ(Logged("on videoPlayer GirlAreasVideoPlayer was ENDED!"), 0);
}

TEST_F(VideoLayerTest, AfterADropTheNextClipPreparesUndisturbed) {
  int preparedA = 0, preparedB = 0;
  video->ChangeVideo(SimClip("E1_CheckpointVideo_1", 100, 1), [&] { ++preparedA; });
  ASSERT_TRUE(StepUntil([&] { return parts.player->isPlaying(); }, 10));  // A is warming up
  video->DropCurrentPreparing();

  // The 40 frames of delay keep B preparing through the next ten steps, while A's warm-up, had it
  // gone on, would have finished and marked the layer prepared.
  video->ChangeVideo(SimClip("E1_CheckpointVideo_2", 100, 40), [&] { ++preparedB; });
  Step(10);
  EXPECT_FALSE(video->GetIsVideoPrepared()) << "B is still preparing";
  EXPECT_TRUE(video->HasRunningClipChange());
  EXPECT_EQ(preparedB, 0);

  ASSERT_TRUE(StepUntil([&] { return preparedB == 1; }, 100));
  EXPECT_TRUE(video->GetIsVideoPrepared());
  EXPECT_EQ(parts.player->clip()->name(), "E1_CheckpointVideo_2");
  EXPECT_TRUE(parts.player->isPrepared());
  EXPECT_TRUE(parts.player->isPaused());
  EXPECT_FALSE(Muted());
  // A's callback must stay silent even after B is ready, since nobody should take B's readiness
  // for A's.
  EXPECT_EQ(preparedA, 0);
}

// The second change either prepares another clip or rewinds the one the first change is warming up.
class VideoLayerReplacedChangeTest : public VideoLayerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(VideoLayerReplacedChangeTest, ASecondChangeDuringTheWarmUpEndsTheFirstAndTheLayerPlaysAsSet) {
  const bool sameClip = GetParam();
  SoundSwitchedOff();
  const auto clipA = SimClip("E1_CheckpointVideo_1", 100, 1);
  int preparedA = 0, preparedB = 0;
  video->ChangeVideo(clipA, [&] { ++preparedA; });
  ASSERT_TRUE(StepUntil([&] { return parts.player->isPlaying(); }, 10));  // A is warming up

  // With the same clip the player is already prepared, so it is rewound in the middle of A's
  // warm-up. With another clip a full preparation begins.
  video->ChangeVideo(sameClip ? clipA : SimClip("E1_CheckpointVideo_2", 100, 1), [&] { ++preparedB; });
  bool heardBeforeReady = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        // Checked on each step until B reports ready, because a moment of sound between the two
        // changes would not show in the final state.
        if (preparedB == 0 && parts.player->isPlaying() && !Muted()) heardBeforeReady = true;
        return preparedB == 1;
      },
      60));
  EXPECT_FALSE(heardBeforeReady) << "no warm-up is heard";
  EXPECT_TRUE(video->GetIsVideoPrepared());

  video->Start({});
  const std::int64_t startFrame = parts.player->frame();
  Step(static_cast<int>(VideoPreparer::kWarmUpSeconds / kFrame) + 10);
  EXPECT_EQ(parts.player->clip()->name(), sameClip ? "E1_CheckpointVideo_1" : "E1_CheckpointVideo_2");
  EXPECT_TRUE(parts.player->isPlaying()) << "nothing of the replaced change pauses the started layer";
  EXPECT_GT(parts.player->frame(), startFrame);
  EXPECT_TRUE(Muted()) << "video sound switched off stays off";
  EXPECT_EQ(preparedA, 0) << "the replaced change does not report its clip ready";
  EXPECT_EQ(preparedB, 1);
  // Holds for the rewind too: A's own preparation was cut short, and a rewind does not log one as
  // ended.
  EXPECT_EQ(Logged("E1_CheckpointVideo_1 on videoPlayer GirlAreasVideoPlayer was ENDED!"), 0);
}

// Bool() runs the test with false and then true; the names given here show which case failed.
INSTANTIATE_TEST_SUITE_P(SecondClip, VideoLayerReplacedChangeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SameClipRewinds" : "OtherClip"; });

TEST_F(VideoLayerTest, DroppingWithoutAClipChangeLogsAndChangesNothing) {
  video->DropCurrentPreparing();
  EXPECT_EQ(Logged("Err|VideoPlayer: DropCurrentPreparing failed, cuz 'currentPreparingCoroutine' is null!"),
            1);
  // Without a running change the drop leaves the flag alone, whereas dropping a real one sets it.
  EXPECT_FALSE(video->GetIsVideoPrepared());
}

// Break goes further than Stop: it removes the clip and disables both the player and the image.
// The two come back separately, the player with the next clip change and the image by the time
// Show returns.
TEST_F(VideoLayerTest, BreakEmptiesTheLayer) {
  PrepareLayer(*video, SimClip("E1_StoryVideo"));
  video->Start({});
  Step(3);
  video->Break();
  EXPECT_FALSE(video->looper().IsRunning());
  EXPECT_FALSE(parts.player->enabled());
  EXPECT_FALSE(parts.player->clip());
  EXPECT_FALSE(parts.image->enabled());

  // The next clip change brings it back.
  PrepareLayer(*video, SimClip("E1_WinEpisodeVideo"));
  EXPECT_TRUE(parts.player->enabled());
  video->Show(0, nullptr);
  EXPECT_TRUE(parts.image->enabled());
}

TEST_F(VideoLayerTest, TheVideoSoundSwitchMutesEveryListedPlayerAndSkipsMissingOnes) {
  auto other = MakeLayerParts("FaceVideoPlayer");
  auto gone = MakeLayerParts("Gone");
  auto& sources = canvas->AddComponent<VideoAudioSources>();
  sources.videoAudioSources = {parts.player, gone.player, other.player};
  // Destroyed after it was listed, so entry 1 is a player that no longer exists, with a live one
  // on either side of it.
  engine::Scenes().DestroyImmediate(gone.object);
  VideoSoundController sound;
  sound.SetAudioSources(&sources);

  sound.ChangeVideoSoundState(false);
  EXPECT_TRUE(sound.GetMuteState());
  EXPECT_TRUE(parts.player->GetDirectAudioMute(0));
  EXPECT_TRUE(other.player->GetDirectAudioMute(0));
  // One entry for index 1, while the player after it is muted as well, so the walk goes on past
  // the gap. It is counted before the second switch, which goes through the list again.
  EXPECT_EQ(Logged("SetMuteState failed, cuz 'videoAudioSources' at index 1 is null!"), 1);
  sound.ChangeVideoSoundState(true);
  EXPECT_FALSE(parts.player->GetDirectAudioMute(0));
  EXPECT_FALSE(other.player->GetDirectAudioMute(0));
}

}  // namespace
}  // namespace tickle
