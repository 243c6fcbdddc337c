// A game scene's video layer before its player has a picture: it shows nothing (a RawImage
// without a texture draws white over the whole screen), and shows the picture once there is one.

#include "games/common/GameSceneBase.h"

#include <gtest/gtest.h>

#include "engine/base/Texture.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace tickle {
namespace {

class VideoLayerPictureTest : public engine::testing::EngineFixture {};

TEST_F(VideoLayerPictureTest, ALayerShowsOnlyThePictureItsPlayerGave) {
  engine::Scenes().RegisterScene("Layer", [](engine::Scene&) {});
  engine::Scenes().LoadScene("Layer");
  auto& layer = engine::CreateGameObject("GameVideoIdle");
  auto& image = layer.AddComponent<engine::RawImage>();
  layer.AddComponent<VideoLayerPicture>().image = &image;
  Tick();
  EXPECT_FALSE(image.enabled()) << "no clip yet: nothing drawn";
  image.SetTexture(std::make_shared<engine::Texture>(4, 4));
  Tick();
  EXPECT_TRUE(image.enabled());
  image.SetTexture(nullptr);
  Tick();
  EXPECT_FALSE(image.enabled());
}

}  // namespace
}  // namespace tickle
