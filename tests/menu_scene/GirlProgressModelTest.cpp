// The girl screen's area bars from the levels info's stars: a video unlocked per easy and per hard
// star count above 0, over two videos per configured item.

#include "menu_scene/girl/GirlProgressModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "hub/config/GirlAreasConfig.h"

namespace tickle {
namespace {

TEST(GirlProgressModelTest, EachAreaCountsItsItemsUnlockedVideos) {
  GirlAreasConfig config;
  config.Init("Episode1GirlAreas");
  using T = TickleItem;
  config.girlAreasItemsConfig[GirlAreaName::ArmpitsArea] = {T::Hand, T::Feather};
  config.girlAreasItemsConfig[GirlAreaName::BellyArea] = {T::Finger, T::Toothbrush};
  config.girlAreasItemsConfig[GirlAreaName::HipsArea] = {T::Car};
  // Feet: no items configured.
  LevelsStarsInfo stars;
  stars[GirlAreaName::ArmpitsArea] = {{0, "3|0"}, {2, "1|0"}};  // every easy video, no hard one
  stars[GirlAreaName::BellyArea] = {{1, "2|1"}, {3, "1|3"}};    // all of them
  stars[GirlAreaName::HipsArea] = {{4, "x|"}};                  // unreadable counts as none
  stars[GirlAreaName::FootsArea] = {{5, "3|3"}};                // an item the area does not offer
  GirlProgressModel model(&config);
  std::vector<float> raised(4, -1);
  model.OnArmpitsProgressChanged = [&](float v) { raised[0] = v; };
  model.OnBellyProgressChanged = [&](float v) { raised[1] = v; };
  model.OnHiptsProgressChanged = [&](float v) { raised[2] = v; };
  model.OnFootsProgressChanged = [&](float v) { raised[3] = v; };
  model.ChangeGirlProgressByStars(stars);
  EXPECT_EQ(raised, (std::vector<float>{0.5f, 1.f, 0.f, 0.f}));
  // An item missing from the map counts as nothing unlocked.
  stars[GirlAreaName::BellyArea].erase(3);
  EXPECT_FLOAT_EQ(model.AreaProgress(GirlAreaName::BellyArea, stars), 0.5f);
}

}  // namespace
}  // namespace tickle
