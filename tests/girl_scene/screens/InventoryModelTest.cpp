// The item circle's tables: where the circle starts by its item count, and the circle pictures.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "girl_scene/screens/GirlAreasCircleSprites.h"
#include "girl_scene/screens/InventoryScreen.h"

namespace tickle {
namespace {

TEST(InventoryModelTest, TheCircleStartsAtTheAngleOfItsItemCountAndHasPicturesForThreeToEight) {
  const std::vector<std::pair<int, float>> angles = {{3, 30}, {4, 45}, {5, 55}, {6, 60}, {7, 65}, {8, 23}};
  GirlAreasCircleSprites sprites;
  for (auto [count, angle] : angles) {
    bool found = false;
    EXPECT_FLOAT_EQ(InventoryModel::StartAngle(count, found), angle) << count;
    EXPECT_TRUE(found) << count;
    EXPECT_NE(sprites.GetGirlAreaCircleForegroundByDivisionsType(count), nullptr) << count;
    EXPECT_NE(sprites.GetGirlAreaCircleBackgroundByDivisionsType(count), nullptr) << count;
  }
  for (int count : {0, 2, 9}) {
    bool found = true;
    InventoryModel::StartAngle(count, found);
    EXPECT_FALSE(found) << count;
    EXPECT_EQ(sprites.GetGirlAreaCircleForegroundByDivisionsType(count), nullptr) << count;
  }
  // One picture per count, shared by every circle that asks, in this scene and the next ones.
  EXPECT_EQ(sprites.GetGirlAreaCircleForegroundByDivisionsType(5),
            sprites.GetGirlAreaCircleForegroundByDivisionsType(5));
  GirlAreasCircleSprites nextScene;
  EXPECT_EQ(nextScene.GetGirlAreaCircleForegroundByDivisionsType(5),
            sprites.GetGirlAreaCircleForegroundByDivisionsType(5));
  EXPECT_EQ(nextScene.WholeRing(), sprites.WholeRing());
  EXPECT_NE(sprites.GetGirlAreaCircleForegroundByDivisionsType(5),
            sprites.GetGirlAreaCircleForegroundByDivisionsType(6));
}

}  // namespace
}  // namespace tickle
