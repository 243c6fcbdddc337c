/*
 * Follows clips through the girl's stacked video layers: area loops switch between their own
 * layers, while a clip on the overlap layer is first prepared, then shown, then ended by a skip or
 * by playing out. Preparation and show both report through callbacks, and the tests count those
 * calls, because a caller would hang without an answer and go on twice after a second one.
 * Reactions to bought items take the same path through a service that also holds the wait circle
 * while the clip prepares. Start has to run before a test uses the players, and simulated time
 * advances through Step and StepUntil.
 */
#include "girl_scene/videos/GirlSceneVideoPlayers.h"

#include <gtest/gtest.h>

#include "girl_scene/videos/IdleAndReactionVideos.h"
#include "tests/girl_scene/videos/GirlSceneVideoRig.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle {
namespace {

using R = OverlapVideoPrepareResult;
using S = GirlAreasVideoState;

class GirlSceneVideoPlayersTest : public testing::GirlSceneVideoRig {
 protected:
  void SetUp() override {
    GirlSceneVideoRig::SetUp();
    // These go in after the rig's own bindings and before a test calls Start, which starts the
    // container and initialises what is bound in it.
    c.Bind<ItemsReactionsVideoShowRepository>().AsSingle();
    c.Bind<ItemsReactionsVideoShowService>().AsSingle();
  }
  // Prepares `clip` on the overlap layer with `maxTime`; the results, in order.
  std::vector<R>& Prepare(std::shared_ptr<engine::VideoClip> clip, float maxTime) {
    // The one results vector is reused and returned by reference, so clearing it here also empties
    // what an earlier call returned. A test that follows two preparations at the same time needs a
    // separate vector for one of them.
    results.clear();
    overlap->PrepareVideoClip(
        std::move(clip), [this](R r) { results.push_back(r); }, maxTime);
    return results;
  }
  std::vector<R> results;
};

TEST_F(GirlSceneVideoPlayersTest, AreasSwitchTheirOwnLayersAndNoneOrIdleSwitchNothing) {
  Start();
  PrepareAreas();
  player->PlayGirlAreaVideo(GirlAreaName::BellyArea, 0.1f, nullptr);
  EXPECT_EQ(Current(), Layer(S::BellyArea));
  EXPECT_EQ(player->LastGirlArea(), GirlAreaName::BellyArea);
  Step(10);
  EXPECT_TRUE(Player(S::BellyArea).isPlaying());
  player->PlayGirlAreaVideo(GirlAreaName::None, 0.1f, nullptr);
  EXPECT_EQ(Current(), Layer(S::BellyArea)) << "None has no layer";
  // None is remembered as the last area although the picture stays on BellyArea, so LastGirlArea
  // and the current layer may differ.
  EXPECT_EQ(player->LastGirlArea(), GirlAreaName::None);
  player->PlayIdleVideo(0.1f, nullptr);
  EXPECT_EQ(Current(), Layer(S::Idle));
}

TEST_F(GirlSceneVideoPlayersTest, APreparationIsAnsweredOnceWhetherItEndsInTimeOrLate) {
  Start();
  // In time, with and without a limit.
  for (float limit : {-1.f, 3.f}) {
    auto& r = Prepare(SimClip("E1_StoryVideo", 50, 5), limit);
    ASSERT_TRUE(StepUntil([&] { return !r.empty(); }, 100));
    // A limit of -1 stands for no limit. The hundred extra frames also run past the three-second
    // limit, so a TimeOut sent after the Success would appear as a second entry.
    Step(100);
    EXPECT_EQ(r, (std::vector<R>{R::Success})) << limit;
  }
  // Four seconds against three: TimeOut after about three seconds, and the late preparation drops.
  auto& late = Prepare(SimClip("E1_StoryVideo2", 50, 100), 3.f);
  // A hundred frames make the four seconds, so a frame lasts 0.04 s and the limit falls near frame
  // 75. The cap of 200 keeps the loop finite if no answer comes, and the tolerance of 0.1 s leaves
  // two frames on either side.
  int frames = 0;
  while (late.empty() && frames < 200) Step(), ++frames;
  EXPECT_EQ(late, (std::vector<R>{R::TimeOut}));
  EXPECT_NEAR(frames * kFrame, 3.0, 0.1);
  Step(100);
  EXPECT_EQ(late, (std::vector<R>{R::TimeOut})) << "the late Success must not follow the TimeOut";
  // No clip: TimeOut at once, logged.
  EXPECT_EQ(Prepare(nullptr, -1), (std::vector<R>{R::TimeOut}));
  EXPECT_EQ(Logged("PrepareVideoClip failed, cuz 'videoClipToPlay' is null!"), 1);
}

TEST_F(GirlSceneVideoPlayersTest, ANewPreparationAnswersTheAbandonedOneSoThatItsCallerGoesOn) {
  Start();
  std::vector<R> first;
  overlap->PrepareVideoClip(
      SimClip("E1_A", 50, 100), [&](R r) { first.push_back(r); }, 3.f);
  auto& second = Prepare(SimClip("E1_B", 50, 3), 3.f);
  // The first request is answered inside the second call, before any frame has passed. Its answers
  // go to their own vector so that the two callers can be told apart.
  EXPECT_EQ(first, (std::vector<R>{R::TimeOut}));
  ASSERT_TRUE(StepUntil([&] { return !second.empty(); }, 100));
  // Two hundred frames cover both the first clip's preparation of a hundred frames and its
  // three-second limit, the two moments at which the abandoned request could be answered again.
  Step(200);
  EXPECT_EQ(second, (std::vector<R>{R::Success}));
  EXPECT_EQ(first.size(), 1u);
}

TEST_F(GirlSceneVideoPlayersTest, AShowHidesTheInterfaceAndEndsOnceEvenWhenSkippedAndPlayedOut) {
  Start();
  testing::SignalRecorder panel, canvasVisible;
  panel.Watch(*c.Resolve<CustomSignal>("ChangeUserPanelVisible"));
  canvasVisible.Watch(*c.Resolve<CustomSignal>("ChangeGirlSceneCanvasVisible"));
  auto& r = Prepare(SimClip("E1_StoryVideo", 30, 2), 10);
  ASSERT_TRUE(StepUntil([&] { return !r.empty(); }));
  int ends = 0;
  overlap->ShowVideo([&] { ++ends; }, true, 0.94f, false);
  EXPECT_TRUE(overlap->IsShowing());
  // The hiding signals are sent before ShowVideo returns, so no frame is stepped here. The fatal
  // check on the count protects the index on the next line.
  ASSERT_EQ(panel.fires.size(), 1u);
  EXPECT_FALSE(*panel.fires[0].Get<bool>(0));
  EXPECT_FALSE(*canvasVisible.fires[0].Get<bool>(0));

  // A second show while this one runs is refused and its caller goes on at once.
  int refusedEnds = 0;
  overlap->ShowVideo([&] { ++refusedEnds; }, false, 0.94f, false);
  EXPECT_EQ(refusedEnds, 1);
  EXPECT_EQ(Logged("ShowVideo refused, cuz a video is already shown!"), 1);

  Step(3);
  overlap->Skip();
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(*panel.fires.back().Get<bool>(0));
  EXPECT_TRUE(*canvasVisible.fires.back().Get<bool>(0));
  // The overlap layer left playing reaches its end: nothing ends a second time.
  Step(60);
  EXPECT_EQ(ends, 1);
  // The two fires are one hide at the show and one return at the skip; the refused show has added
  // none.
  EXPECT_EQ(panel.fires.size(), 2u);
}

TEST_F(GirlSceneVideoPlayersTest, AShowPlayedToItsEndRunsTheEndActionOnce) {
  Start();
  auto& r = Prepare(SimClip("E1_StoryVideo", 30, 2), 10);
  ASSERT_TRUE(StepUntil([&] { return !r.empty(); }));
  int ends = 0;
  overlap->ShowVideo([&] { ++ends; }, false, 0.94f, false);
  ASSERT_TRUE(StepUntil([&] { return ends > 0; }, 200));
  // The end action has already run, so these frames are there to expose a second call.
  Step(100);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(overlap->IsShowing());
}

TEST_F(GirlSceneVideoPlayersTest, TheReactionPlaysOnceOverTheAreaAndTheAreaLoopComesBack) {
  UseClips({{"HandItem_Reaction", "E1_HandItem_Reaction"}});
  Start();
  PrepareAreas();
  player->PlayGirlAreaVideo(GirlAreaName::BellyArea, 0.1f, nullptr);
  Step(5);
  auto* reactions = c.Resolve<ItemsReactionsVideoShowService>();
  int ends = 0;
  reactions->ShowBuyVideo(TickleItem::Hand, [&] { ++ends; });
  // The clip loads on a later frame; the wait circle holds while it prepares.
  EXPECT_TRUE(StepUntil([&] { return circle->GlobalLock() == 1; }, 10));
  ASSERT_TRUE(StepUntil([&] { return Current() == Layer(S::None); }, 100));
  // The lock is counted, so it must be back at 0 by the time the overlap layer becomes current; a
  // lock left at 1 would keep the circle up after the wait is over.
  EXPECT_EQ(circle->GlobalLock(), 0);
  EXPECT_EQ(Player(S::None).clip()->name(), "E1_HandItem_Reaction");
  ASSERT_TRUE(StepUntil([&] { return ends > 0; }, 200));
  EXPECT_EQ(Current(), Layer(S::BellyArea));
  // The reaction leaves the remembered area alone, so it still agrees with the layer that came
  // back.
  EXPECT_EQ(player->LastGirlArea(), GirlAreaName::BellyArea);
  Step(100);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Current(), Layer(S::BellyArea));
}

TEST_F(GirlSceneVideoPlayersTest, AnItemWithoutReactionClipEndsAtOnceWithoutTheWaitCircle) {
  UseClips({{"HandItem_Reaction", "E1_HandItem_Reaction"}});
  Start();
  int ends = 0;
  // The table has an entry for the Hand reaction and none for Doll, so there is nothing to prepare
  // and the end action must run within two frames.
  c.Resolve<ItemsReactionsVideoShowService>()->ShowBuyVideo(TickleItem::Doll, [&] { ++ends; });
  Step(2);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(circle->GlobalLock(), 0);
}

TEST_F(GirlSceneVideoPlayersTest, AReactionClipThatNeverPreparesReleasesTheWaitCircleAndEnds) {
  // A delay of 100000 frames puts readiness far beyond the limit, so the preparation can end only
  // by timing out.
  UseClips({{"FeatherItem_Reaction", "E1_FeatherItem_Reaction"}}, 100000);
  Start();
  PrepareAreas();
  player->PlayGirlAreaVideo(GirlAreaName::HipsArea, 0.1f, nullptr);
  int ends = 0;
  c.Resolve<ItemsReactionsVideoShowService>()->ShowBuyVideo(TickleItem::Feather, [&] { ++ends; });
  ASSERT_TRUE(StepUntil([&] { return circle->GlobalLock() == 1; }, 10));
  // The limit in seconds divided by the frame length gives the frames to wait, and 20 more leave
  // room for the load that comes before the preparation.
  ASSERT_TRUE(
      StepUntil([&] { return ends > 0; }, static_cast<int>(kGirlSceneClipPrepareMaxTime / kFrame) + 20));
  EXPECT_EQ(circle->GlobalLock(), 0);
  EXPECT_EQ(Current(), Layer(S::HipsArea)) << "the area video keeps playing";
  Step(50);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace tickle
