#include "content-pack/src/Art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "content-pack/src/ContentTable.h"
#include "content-pack/src/Media.h"
#include "girl_scene/layout/GirlSceneLayout.h"

namespace contentpack {
namespace {

ContentTable RealTable() {
  std::ifstream in(TICKLE_CONTENT_TABLE, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  return ContentTable::Parse(text).value();
}

DemoClip Clip(const std::string& name, int frames, const GirlLook& look = {},
              std::vector<std::pair<int, int>> speech = {}) {
  DemoClip c;
  c.name = name;
  c.width = 320;
  c.height = 180;
  c.frames = frames;
  c.art = PlanClip(name, look, std::move(speech));
  return c;
}

// Mean absolute difference of two pictures, leaving out the band of the caption and bar code.
double Difference(const engine::Texture& a, const engine::Texture& b) {
  const int band = BarcodeY(a.height) - 2;
  double sum = 0;
  std::size_t n = 0;
  for (int y = 0; y < band; ++y)
    for (int x = 0; x < a.width; ++x) {
      const auto* p = a.Pixel(x, y);
      const auto* q = b.Pixel(x, y);
      for (int c = 0; c < 3; ++c) sum += std::abs(p[c] - q[c]);
      n += 3;
    }
  return sum / static_cast<double>(n);
}

std::vector<engine::Texture> Frames(const DemoClip& c) {
  std::vector<engine::Texture> out(static_cast<std::size_t>(c.frames));
  for (int i = 0; i < c.frames; ++i) DrawDemoFrame(out[static_cast<std::size_t>(i)], c, i);
  return out;
}

TEST(ArtTest, ClipNamesSayWhatTheClipShows) {
  struct Case {
    const char* name;
    Shot shot;
    int area, item, variant;
    bool loops;
  } cases[] = {
      {"E1_FirstIdleVideo", Shot::Idle, 0, -1, 1, true},
      {"E2_FourIdleVideo", Shot::Idle, 0, -1, 4, true},
      {"E1_BellyArea_Background_Calm", Shot::Calm, 2, -1, 1, true},
      {"E3_FootsArea_Background_Reaction", Shot::Reaction, 4, -1, 0, true},
      {"E1_Freeplay_HipsArea_Reaction", Shot::Reaction, 3, -1, 0, true},
      {"E1_ArmpitsArea_Transition", Shot::Transition, 1, -1, 0, false},
      {"E1_HipsArea_Face_Calm", Shot::Face, 3, -1, 0, true},
      {"E1_BellyArea_Face_Reaction2", Shot::Face, 2, -1, 2, true},
      {"E1_Tickle_Hard_4_7", Shot::Win, 4, 7, 1, true},
      {"E1_Tickle_Easy_2_0", Shot::Win, 2, 0, 0, true},
      {"E1_ElectricToothbrushItem_Reaction", Shot::ItemReaction, 0, 5, 0, true},
      {"E1_StoryVideo", Shot::Speaking, 0, -1, 0, false},
      {"E1_CheckpointVideo_2", Shot::Speaking, 0, -1, 2, false},
      {"E1_WinEpisodeVideo", Shot::Speaking, 0, -1, 9, false},
      {"QualityTest_StoryVideo", Shot::Speaking, 0, -1, 0, false},
      {"E1_SuperItemVideo_2", Shot::SuperItem, 0, -1, 0, true},
      {"E1_E1M2Video", Shot::Scene, 0, -1, 0, true},
  };
  for (const auto& c : cases) {
    const ClipArt a = PlanClip(c.name, {}, {});
    EXPECT_EQ(a.shot, c.shot) << c.name;
    EXPECT_EQ(a.area, c.area) << c.name;
    EXPECT_EQ(a.item, c.item) << c.name;
    EXPECT_EQ(a.variant, c.variant) << c.name;
    EXPECT_EQ(a.loops, c.loops) << c.name;
  }
}

// A loop's last frame leads into its first: the step from the last frame to the first is no
// larger than the steps between its frames (give or take a little: the loop point may be where
// her motion is fastest). A clip that does not loop shows the jump.
TEST(ArtTest, LoopsMeetWhereTheyStartAgain) {
  for (const char* name : {"E1_FirstIdleVideo", "E1_SecondIdleVideo", "E1_ThirdIdleVideo", "E1_FourIdleVideo",
                           "E1_BellyArea_Background_Calm", "E1_FootsArea_Background_Reaction",
                           "E1_Tickle_Hard_4_7", "E1_HipsArea_Face_Reaction1", "E1_FeatherItem_Reaction",
                           "E1_SuperItemVideo_1", "E1_E1M2Video"}) {
    const DemoClip c = Clip(name, 50);
    const auto frames = Frames(c);
    double largestStep = 0;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i)
      largestStep = std::max(largestStep, Difference(frames[i], frames[i + 1]));
    EXPECT_GT(largestStep, 0.0) << name << " moves";
    EXPECT_LE(Difference(frames.back(), frames.front()), 1.2 * largestStep) << name;
  }
  const auto transition = Frames(Clip("E1_BellyArea_Transition", 50));
  double largestStep = 0;
  for (std::size_t i = 0; i + 1 < transition.size(); ++i)
    largestStep = std::max(largestStep, Difference(transition[i], transition[i + 1]));
  EXPECT_GT(Difference(transition.back(), transition.front()), 3 * largestStep)
      << "the view moves from the room to the area";
}

TEST(ArtTest, CalmReactionAndWinAreToldApart) {
  // Views on the same area: a reaction differs from the calm loop, and the win from both.
  const auto calm = Frames(Clip("E1_BellyArea_Background_Calm", 20));
  const auto reaction = Frames(Clip("E1_BellyArea_Background_Reaction", 20));
  const auto win = Frames(Clip("E1_Tickle_Easy_2_0", 20));
  EXPECT_GT(Difference(calm[10], reaction[10]), 2.0);
  EXPECT_GT(Difference(reaction[10], win[10]), 2.0);
  // A reaction moves more from frame to frame than the calm loop does.
  double calmMotion = 0, reactionMotion = 0;
  for (int i = 0; i + 1 < 20; ++i) {
    calmMotion += Difference(calm[i], calm[i + 1]);
    reactionMotion += Difference(reaction[i], reaction[i + 1]);
  }
  EXPECT_GT(reactionMotion, 2 * calmMotion);
}

double Rms(const ClipArt& art, double fromSecond, double toSecond, double seconds) {
  const int rate = 16000;
  const std::size_t total = static_cast<std::size_t>(seconds * rate);
  double sum = 0;
  std::size_t n = 0;
  for (auto k = static_cast<std::size_t>(fromSecond * rate); k < static_cast<std::size_t>(toSecond * rate); ++k) {
    const double v = ArtSample(art, k, total, rate, 25);
    sum += v * v;
    ++n;
  }
  return std::sqrt(sum / static_cast<double>(n));
}

TEST(ArtTest, TheSoundFollowsWhatSheDoes) {
  // She speaks in the frames of her lines and breathes softly between them.
  const ClipArt story = PlanClip("E1_StoryVideo", {}, {{5, 45}, {60, 90}});
  EXPECT_GT(Rms(story, 0.4, 1.6, 4), 4 * Rms(story, 1.9, 2.3, 4));
  // Calm loops breathe, reactions laugh, wins laugh louder.
  const double calm = Rms(PlanClip("E1_BellyArea_Background_Calm", {}, {}), 0, 2, 2);
  const double reaction = Rms(PlanClip("E1_BellyArea_Background_Reaction", {}, {}), 0, 2, 2);
  const double win = Rms(PlanClip("E1_Tickle_Easy_2_0", {}, {}), 0, 2, 2);
  EXPECT_GT(calm, 0.0);
  EXPECT_GT(reaction, 2 * calm);
  EXPECT_GT(win, 1.2 * reaction);
  // A loop's sound meets itself too: its last sample leads into its first.
  const ClipArt loop = PlanClip("E1_FootsArea_Background_Reaction", {}, {});
  const std::size_t total = 2 * 16000;
  EXPECT_NEAR(ArtSample(loop, total - 1, total, 16000, 25), ArtSample(loop, 0, total, 16000, 25), 0.1);
}

TEST(ArtTest, EveryEpisodesGirlIsDrawnWhereHerCirclesAre) {
  const ContentTable table = RealTable();
  ASSERT_EQ(table.episodes.size(), std::size(tickle::girl_layout::kEpisodeAreaPoints));
  for (const auto& ep : table.episodes) {
    const auto& layout = tickle::girl_layout::kEpisodeAreaPoints[ep.episode - 1];
    const engine::Vector2 circles[] = {layout.armpitsGirlAreaPointPosition, layout.bellyGirlAreaPointPosition,
                                       layout.hipsGirlAreaPointPosition, layout.footsGirlAreaPointPosition};
    const auto drawn = DrawnAreaPoints(ep.girl);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(drawn[i].first, circles[i].x, 2) << "episode " << ep.episode << ", area " << i + 1;
      EXPECT_NEAR(drawn[i].second, circles[i].y, 2) << "episode " << ep.episode << ", area " << i + 1;
    }
  }
  // Each episode has its own girl.
  for (std::size_t i = 1; i < table.episodes.size(); ++i)
    EXPECT_NE(table.episodes[i].girl.name, table.episodes[0].girl.name);
}

TEST(ArtTest, TheCaptionAndBarCodeStaySmall) {
  DemoClip c = Clip("E1_FirstIdleVideo", 30);
  c.width = 640;
  c.height = 360;
  engine::Texture t;
  DrawDemoFrame(t, c, 23);
  EXPECT_EQ(ReadClipFrameNumber(t), 23);
  // The band of the caption and the bar code stands no higher than 3 % of the picture.
  const int top = BarcodeY(t.height) - 2, bottom = BarcodeY(t.height) + BarcodeCell(t.height) + 2;
  EXPECT_LE(bottom - top, 0.03 * t.height);
}

TEST(ArtTest, ItemAndGalleryPicturesAreDrawnNotLabelled) {
  // Every item has its own drawing on a transparent square.
  std::vector<std::vector<std::uint8_t>> items;
  for (int item = 0; item < 12; ++item) {
    std::vector<std::uint8_t> px(64 * 64 * 4);
    DrawItemPicture(px.data(), 64, item);
    EXPECT_EQ(px[3], 0) << "the corner is transparent";
    EXPECT_EQ(px[(32 * 64 + 32) * 4 + 3], 255) << "the middle is drawn";
    for (const auto& other : items) EXPECT_NE(px, other) << "item " << item;
    items.push_back(std::move(px));
  }
  // A locked preview is a veiled, darker copy of its photo.
  std::vector<std::uint8_t> open(96 * 96 * 4), locked(96 * 96 * 4);
  DrawPhotoPicture(open.data(), 96, {}, 1, false);
  DrawPhotoPicture(locked.data(), 96, {}, 1, true);
  auto brightness = [](const std::vector<std::uint8_t>& px) {
    double s = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) s += px[i] + px[i + 1] + px[i + 2];
    return s;
  };
  EXPECT_LT(brightness(locked), 0.6 * brightness(open));
}

}  // namespace
}  // namespace contentpack
