/*
 * Compares the clip keys generated from areas, items, states, modes and numbers with their exact
 * expected text. The generators are called directly, with no scene or fixture, and one loop checks
 * the whole table.
 */
#include "media/clips/VideoClipKeys.h"

#include <gtest/gtest.h>

namespace tickle {
namespace {

using K = VideoClipKeys;

// These strings are looked up in the clip name tables, so a changed separator or word order would
// make a lookup fail rather than stop the build.
TEST(VideoClipKeysTest, GeneratedKeysFollowTheirTemplates) {
  struct Case {
    std::string key, expected;
  };
  // Number placement differs between templates: a checkpoint puts an underscore before its number,
  // a face reaction appends it directly as in "Reaction1", and a tickle game puts the mode first,
  // so 2, 3 and Hard give "Tickle_Hard_2_3".
  const Case cases[] = {
      {K::GirlScene::GenerateAreaVideoClipKey(GirlAreasVideoState::FootsArea), "FootsArea_Background_Calm"},
      {K::GirlScene::GenerateAreaTransitionVideoClipKey(GirlAreaName::HipsArea), "HipsArea_Transition"},
      {K::GirlScene::GenerateItemReactionVideoClipKey(TickleItem::Feather), "FeatherItem_Reaction"},
      {K::GirlScene::GenerateItemReactionVideoClipKey(TickleItem::ElectricToothbrush),
       "ElectricToothbrushItem_Reaction"},
      {K::GirlScene::GenerateCheckpointVideoClipKey(2), "CheckpointVideo_2"},
      {K::GirlScene::GenerateSuperItemVideoClipKey("7{0}"),
       "SuperItemVideo_7{0}"},  // the backend's name, unchanged
      {K::Game::GenerateGameVideoClipKey(GirlAreaName::BellyArea, GameVideoState::Reaction),
       "BellyArea_Background_Reaction"},
      {K::Game::GenerateFreeplayVideoClipKey(GirlAreaName::ArmpitsArea, GameVideoState::Calm),
       "Freeplay_ArmpitsArea_Calm"},
      {K::Game::GenerateGameFaceCalmVideoClipKey(GirlAreaName::BellyArea), "BellyArea_Face_Calm"},
      {K::Game::GenerateGameFaceReactionVideoClipKey(GirlAreaName::BellyArea, 1), "BellyArea_Face_Reaction1"},
      {K::Game::GenerateTickleGameVideoClipKey(2, 3, TickleGameMode::Hard), "Tickle_Hard_2_3"},
      {K::Game::GenerateTickleGameVideoClipKey(2, 3, TickleGameMode::Easy), "Tickle_Easy_2_3"},
      // Values outside an enum are written as their numbers.
      {K::Game::GenerateGameVideoClipKey(static_cast<GirlAreaName>(7), GameVideoState::Calm),
       "7_Background_Calm"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.key, c.expected);
}

}  // namespace
}  // namespace tickle
