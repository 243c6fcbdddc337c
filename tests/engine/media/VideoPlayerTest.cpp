/*
 * Drives a VideoPlayer with clips that are scripts instead of files, so that preparation time,
 * frame count, seek results and errors are set by each test. The fixture collects errors, dropped
 * frames and audio events, and time moves only by the ticks a test asks for. Most tests go through
 * PrepareNow, play for a known time and compare frame() with the number read back from the
 * texture. Unless a script says otherwise a clip has 100 frames at 25 fps, so a tick of 0.04 s is
 * one frame.
 */
#include "engine/media/VideoPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/Audio.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

// The simulated player's contract: what the game's video layers are tested against.
class SimulatedPlayerTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    rec = &Audio().Record();
    player = &CreateGameObject("GirlAreasVideoPlayer").AddComponent<VideoPlayer>();
    player->errorReceived.AddListener([this](VideoPlayer&, const std::string& m) { errors.push_back(m); });
    player->frameDropped.AddListener([this](VideoPlayer&) { ++dropped; });
  }
  std::shared_ptr<VideoClip> Clip(SimulatedClipScript script = {}) {
    return VideoClip::Simulated("E1_StoryVideo", script);
  }
  // Ten ticks are the limit, so a script with a longer prepareDelayFrames fails here. The function
  // returns void because gtest's ASSERT macros need it, and a failed one leaves only this helper,
  // not the test that called it.
  void PrepareNow(std::shared_ptr<VideoClip> clip) {
    player->SetClip(std::move(clip));
    player->Prepare();
    for (int i = 0; i < 10 && !player->isPrepared(); ++i) Tick();
    ASSERT_TRUE(player->isPrepared());
  }
  // Takes the number from the picture rather than from the player's counter, so comparing it with
  // frame() shows that the two agree. It needs a texture, hence a prepared player.
  std::int64_t Shown() const { return SimulatedFrameOf(*player->texture()); }

  VideoPlayer* player = nullptr;
  RecordingAudioOutput* rec = nullptr;
  std::vector<std::string> errors;
  int dropped = 0;
};

TEST_F(SimulatedPlayerTest, PreparationTakesTheScriptedFramesAndShowsTheFirstFrame) {
  SimulatedClipScript script;
  script.frameCount = 200;
  script.prepareDelayFrames = 3;
  player->SetClip(Clip(script));
  EXPECT_EQ(player->clip()->frameCount(), 200) << "the clip's count is known before preparing";
  EXPECT_EQ(player->frameCount(), 0u);
  EXPECT_EQ(player->frame(), -1);
  player->Prepare();
  // With a delay of 3, two ticks are not enough and the third completes the preparation. Until
  // then frameCount() is 0 and frame() is -1, whatever the clip itself knows.
  TickFrames(2);
  EXPECT_FALSE(player->isPrepared());
  Tick();
  ASSERT_TRUE(player->isPrepared());
  EXPECT_EQ(player->frameCount(), 200u);
  EXPECT_EQ(player->frame(), 0);
  EXPECT_DOUBLE_EQ(player->frameRate(), 25);
  ASSERT_TRUE(player->texture());
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(player->texture()->name, "E1_StoryVideo");
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(SimulatedPlayerTest, PlaybackFollowsScaledTime) {
  PrepareNow(Clip());
  player->Play();
  TickFrames(10, 1.0 / 50);  // 0.2 s at 25 fps
  EXPECT_EQ(player->frame(), 5);
  EXPECT_EQ(Shown(), 5);
  SetTimeScale(0.5f);
  // Half speed makes these ten ticks count for 0.1 s, which takes the clip from 0.2 s to 0.3 s:
  // 7.5 frames, shown as frame 7. A scale of 0 then holds the frame while the player still counts
  // as playing.
  TickFrames(10, 1.0 / 50);
  EXPECT_EQ(player->frame(), 7);
  SetTimeScale(0);
  TickFrames(10, 1.0 / 50);
  EXPECT_EQ(player->frame(), 7);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(dropped, 0);
}

TEST_F(SimulatedPlayerTest, PauseHoldsAndPlayResumes) {
  PrepareNow(Clip());
  player->Play();
  TickFrames(10, 0.04);
  player->Pause();
  EXPECT_TRUE(player->isPaused());
  EXPECT_FALSE(player->isPlaying());
  TickFrames(10, 0.04);
  EXPECT_EQ(player->frame(), 10);
  player->Play();
  EXPECT_FALSE(player->isPaused());
  TickFrames(5, 0.04);
  EXPECT_EQ(player->frame(), 15);
}

TEST_F(SimulatedPlayerTest, PlayAndPauseOnAnUnpreparedPlayerPrepareFirst) {
  player->SetClip(Clip());
  // Play() on an unprepared player is remembered: isPlaying() stays false until the preparation
  // ends, one tick later. Pause() likewise starts the preparation but leaves the player paused.
  player->Play();
  EXPECT_FALSE(player->isPlaying());
  Tick(0.04);
  EXPECT_TRUE(player->isPrepared());
  EXPECT_TRUE(player->isPlaying());
  auto& other = CreateGameObject("Other").AddComponent<VideoPlayer>();
  other.SetClip(Clip());
  other.Pause();
  Tick(0.04);
  EXPECT_TRUE(other.isPrepared());
  EXPECT_TRUE(other.isPaused());
  EXPECT_FALSE(other.isPlaying());
}

TEST_F(SimulatedPlayerTest, StopReleasesThePreparation) {
  PrepareNow(Clip());
  player->Play();
  TickFrames(5, 0.04);
  player->Stop();
  EXPECT_FALSE(player->isPrepared());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), -1);
  EXPECT_EQ(player->frameCount(), 0u);
  EXPECT_TRUE(player->clip()) << "the clip stays";
  player->Play();
  // This tick is a whole frame long, yet the frame is 0: the tick that completes the preparation
  // does not also advance the clip.
  Tick(0.04);
  EXPECT_EQ(player->frame(), 0) << "playing again starts over";
}

TEST_F(SimulatedPlayerTest, SeeksLandWhereTheScriptSays) {
  SimulatedClipScript near;
  near.seekOffset = 2;
  near.frameCount = 50;
  struct Case {
    SimulatedClipScript script;
    std::int64_t ask, lands;
  };
  // The request is clamped to the clip first, then the offset is added and the sum clamped again.
  // With an offset of 2 and 50 frames, -1 becomes 0 and lands on 2, while 49 becomes 51 and lands
  // on 49. Without an offset, 500 lands on 99, the last of 100 frames.
  const Case cases[] = {{{}, 37, 37},   {{}, -1, 0},    {{}, 500, 99},
                        {near, 10, 12}, {near, 49, 49}, {near, -1, 2}};
  for (const auto& c : cases) {
    PrepareNow(VideoClip::Simulated("clip" + std::to_string(c.ask), c.script));
    player->SetFrame(c.ask);
    EXPECT_EQ(player->frame(), c.lands) << c.ask;
    EXPECT_EQ(Shown(), c.lands);
  }
}

TEST_F(SimulatedPlayerTest, AFrameSetBeforePreparationIsShownOncePrepared) {
  player->SetClip(Clip());
  player->SetFrame(42);
  player->Prepare();
  Tick();
  EXPECT_EQ(player->frame(), 42);
  EXPECT_EQ(Shown(), 42);
}

TEST_F(SimulatedPlayerTest, AtTheEndThePlayerHoldsTheLastFrameAndAStepBackPlaysOn) {
  SimulatedClipScript script;
  script.frameCount = 10;
  PrepareNow(Clip(script));
  player->Play();
  // Fifty ticks ask for 50 frames of a clip that has ten. The player stays on frame 9 and still
  // reports playing, which is why the seek below goes on by itself without another Play(). The
  // three ticks after it reach frame 3, so the clock counts from the frame sought.
  TickFrames(50, 0.04);
  EXPECT_EQ(player->frame(), 9);
  EXPECT_TRUE(player->isPlaying());
  player->SetFrame(-1);
  EXPECT_EQ(player->frame(), 0);
  TickFrames(3, 0.04);
  EXPECT_EQ(player->frame(), 3);
}

TEST_F(SimulatedPlayerTest, LongFramesDropTheFramesTheyPassOver) {
  PrepareNow(Clip());
  player->Play();
  Tick(0.2);  // five frames at once
  // Going from frame 0 straight to 5 passes over frames 1 to 4, and frameDropped fires once for
  // each of them.
  EXPECT_EQ(player->frame(), 5);
  EXPECT_EQ(dropped, 4);
  player->SetFrame(80);
  EXPECT_EQ(dropped, 4) << "a seek drops nothing";
}

TEST_F(SimulatedPlayerTest, ScriptedErrorsReachTheErrorEvent) {
  SimulatedClipScript failing;
  failing.prepareError = "cannot allocate a decoder";
  player->SetClip(Clip(failing));
  player->Prepare();
  Tick();
  EXPECT_FALSE(player->isPrepared());
  ASSERT_EQ(errors, std::vector<std::string>{"cannot allocate a decoder"});

  SimulatedClipScript midway;
  // Frame 6 cannot be shown, so the player stops on 5, the last good one. The errors list still
  // holds the message of the failed preparation above, which puts this one at index 1.
  midway.errorAtFrame = 6;
  midway.errorMessage = "frame 6 is damaged";
  PrepareNow(Clip(midway));
  player->Play();
  TickFrames(10, 0.04);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[1], "frame 6 is damaged");
  EXPECT_FALSE(player->isPlaying()) << "an error stops playback";
  EXPECT_EQ(player->frame(), 5);
  EXPECT_TRUE(ConsoleContains("frame 6 is damaged"));
}

TEST_F(SimulatedPlayerTest, TrackZeroCarriesTheClipSoundWithItsVolumeAndMute) {
  PrepareNow(Clip());
  player->SetDirectAudioVolume(0, 0.5f);
  player->Play();
  auto played = rec->PlayedBy("GirlAreasVideoPlayer");
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, "E1_StoryVideo");
  EXPECT_FLOAT_EQ(played[0].volume, 0.5f);
  EXPECT_DOUBLE_EQ(played[0].offset, 0);
  // Muting reaches the audio output as a volume event of 0, not as a stop, so the sound keeps its
  // position. The flag belongs to one track: track 1 stays unmuted.
  player->SetDirectAudioMute(0, true);
  EXPECT_TRUE(player->GetDirectAudioMute(0));
  EXPECT_FALSE(player->GetDirectAudioMute(1));
  EXPECT_EQ(rec->events().back().kind, AudioEvent::Kind::Volume);
  EXPECT_FLOAT_EQ(rec->events().back().volume, 0.f);
  player->SetDirectAudioMute(0, false);
  player->Pause();
  EXPECT_EQ(rec->events().back().kind, AudioEvent::Kind::Pause);
  player->Play();
  EXPECT_EQ(rec->events().back().kind, AudioEvent::Kind::Resume);
  player->SetFrame(50);
  played = rec->PlayedBy("GirlAreasVideoPlayer");
  ASSERT_EQ(played.size(), 2u) << "a seek while playing restarts the sound there";
  // Frame 50 at 25 fps is 2.0 s into the sound.
  EXPECT_DOUBLE_EQ(played[1].offset, 2.0);
  player->Stop();
  EXPECT_EQ(rec->events().back().kind, AudioEvent::Kind::Stop);
}

TEST_F(SimulatedPlayerTest, ANewClipStopsThePlayerAndTheSameClipChangesNothing) {
  auto clip = Clip();
  PrepareNow(clip);
  player->Play();
  Tick(0.04);
  // Setting the clip that is already there must not interrupt playback; a different one drops the
  // preparation.
  player->SetClip(clip);
  EXPECT_TRUE(player->isPlaying());
  player->SetClip(VideoClip::Simulated("E1_FirstIdleVideo"));
  EXPECT_FALSE(player->isPrepared());
  EXPECT_EQ(player->clip()->name(), "E1_FirstIdleVideo");
  player->SetClip(nullptr);
  player->Prepare();
  player->Play();
  Tick();
  EXPECT_FALSE(player->isPrepared());
  EXPECT_TRUE(errors.empty()) << "no clip is not an error";
}

TEST_F(SimulatedPlayerTest, DisablingThePlayerStopsIt) {
  PrepareNow(Clip());
  player->Play();
  player->SetEnabled(false);
  EXPECT_FALSE(player->isPrepared());
  EXPECT_EQ(rec->events().back().kind, AudioEvent::Kind::Stop);
}

TEST_F(SimulatedPlayerTest, UseSimulationTurnsEveryClipIntoASimulatedOne) {
  SimulatedClipScript defaults;
  defaults.frameCount = 30;
  defaults.prepareDelayFrames = 2;
  Videos().UseSimulation(defaults);
  // The path leads nowhere, so preparing without an error shows that the file was not opened. The
  // 30 frames and the two ticks of delay come from the defaults given above.
  player->SetClip(VideoClip::FromFile("E1_WinEpisodeVideo", "/no/such/file.avi"));
  player->Prepare();
  TickFrames(2);
  ASSERT_TRUE(player->isPrepared());
  EXPECT_EQ(player->frameCount(), 30u);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace engine
