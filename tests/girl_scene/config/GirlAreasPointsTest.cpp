// The area points: the installer binds the configuration of the scene's episode (index
// episode - 1) and the service places the four point rectangles from it when the scene starts.

#include "hub/config/GirlAreasPoints.h"

#include <gtest/gtest.h>

#include "core/records/SceneSignature.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "girl_scene/layout/GirlSceneLayout.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle::testing {
namespace {

// Runs the installer by hand against a bare container and checks where the four rectangles end up.
// SetUp hands it the layout's episode list and one rectangle per point. Install sets the episode,
// asks CheckDependencies and, only if that passes, binds, starts and initializes the container,
// after which the points have been placed. TearDown shuts the container down before the base
// fixture goes and resets the episode, which is global.
class GirlAreasPointsTest : public LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    auto& object = engine::CreateGameObject("Installers");
    installer = &object.AddComponent<GirlAreasPointsLocationServiceInstaller>();
    installer->episodePointLocationConfigs.assign(std::begin(girl_layout::kEpisodeAreaPoints),
                                                  std::end(girl_layout::kEpisodeAreaPoints));
    // Walks over the addresses of the four members, so each gets a rectangle of its own before the
    // installer copies the pointers.
    for (auto** rect : {&armpits, &belly, &hips, &foots})
      *rect = &engine::CreateGameObject("Point").AddComponent<engine::RectTransform>();
    installer->armpitsGirlAreaPointRect = armpits;
    installer->bellyGirlAreaPointRect = belly;
    installer->hipsGirlAreaPointRect = hips;
    installer->footsGirlAreaPointRect = foots;
  }
  void TearDown() override {
    c.Shutdown();
    SceneSignature::Reset();
    LoggerFixture::TearDown();
  }
  bool Install(int episode) {
    SceneSignature::SetEpisode(episode);
    // A refused setup returns before the container is touched, so false means that nothing was
    // bound.
    if (!installer->CheckDependencies()) return false;
    installer->InstallBindings(c);
    c.Start();
    c.InitializeAll();
    return true;
  }

  engine::Container c;
  GirlAreasPointsLocationServiceInstaller* installer = nullptr;
  engine::RectTransform *armpits = nullptr, *belly = nullptr, *hips = nullptr, *foots = nullptr;
};

TEST_F(GirlAreasPointsTest, EpisodeThreePlacesThePointsOfTheThirdConfiguration) {
  ASSERT_TRUE(Install(3));
  // Episode 3 reads index 2, as the list counts from zero.
  const auto& expected = girl_layout::kEpisodeAreaPoints[2];
  EXPECT_EQ(armpits->anchoredPosition(), expected.armpitsGirlAreaPointPosition);
  EXPECT_EQ(belly->anchoredPosition(), expected.bellyGirlAreaPointPosition);
  EXPECT_EQ(hips->anchoredPosition(), expected.hipsGirlAreaPointPosition);
  EXPECT_EQ(foots->anchoredPosition(), expected.footsGirlAreaPointPosition);
}

TEST_F(GirlAreasPointsTest, AnEpisodeOutsideTheListBindsNoConfigurationAndThePointsStay) {
  // A recognisable position to compare with later: episode 7 gives index 6, past the end of the
  // list, and the service still resolves but has nothing to place the points from.
  armpits->SetAnchoredPosition({5, 6});
  ASSERT_TRUE(Install(7));
  EXPECT_EQ(Logged("BindGirlAreasPointsLocationConfig failed, cuz 'episodeIndex' 6 is wrong!"), 1);
  EXPECT_EQ(c.TryResolve<GirlAreasPointsLocationConfig>(), nullptr);
  EXPECT_NE(c.TryResolve<GirlAreasPointsLocationService>(), nullptr);
  EXPECT_EQ(armpits->anchoredPosition(), engine::Vector2(5, 6));
}

TEST_F(GirlAreasPointsTest, AMissingSettingBindsNothing) {
  installer->hipsGirlAreaPointRect = nullptr;
  EXPECT_FALSE(Install(1));
  EXPECT_EQ(Logged("CheckDependencies 'hipsGirlAreaPointRect' is null!"), 1);
  // Put back so that the second check gets past the rectangles and fails on the empty list alone.
  installer->hipsGirlAreaPointRect = hips;
  installer->episodePointLocationConfigs.clear();
  EXPECT_FALSE(Install(1));
  EXPECT_EQ(Logged("CheckDependencies 'episodePointLocationConfigs' is null or empty!"), 1);
}

}  // namespace
}  // namespace tickle::testing
