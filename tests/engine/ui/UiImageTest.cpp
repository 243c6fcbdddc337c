/*
 * Checks how an Image derives its drawing rectangle, preferred size and fill amount from its
 * sprite and settings; the tests change one setting after another on the same image, so later
 * expectations rest on the earlier calls.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using testing::ExpectNear;

class UiImageTest : public testing::UiFixture {};

TEST_F(UiImageTest, PreserveAspectFitsTheSpriteByThePivot) {
  RectTransform& canvas = MakeCanvas();
  RectTransform& rt = Box(canvas, "img", {0, 0}, {400, 100});
  auto& img = rt.gameObject().AddComponent<Image>();
  img.SetSprite(Sprite::FromTexture(std::make_shared<Texture>(200, 200)));
  ExpectNear(img.DrawingRect(), {-200, -50, 400, 100});
  img.SetPreserveAspect(true);
  // The square sprite shrinks to the shorter side, 100, and the pivot splits the 300 units left
  // over: at 0.5 half goes to the left, -200 + 150 = -50.
  ExpectNear(img.DrawingRect(), {-50, -50, 100, 100});
  rt.SetPivot({0, 0.5f});
  ExpectNear(img.DrawingRect(), {0, -50, 100, 100});
  // Now width is the limit: 200 units of height are left over, and -150 + 100 = -50.
  rt.SetSizeDelta({100, 300});
  ExpectNear(img.DrawingRect(), {0, -50, 100, 100});
}

TEST_F(UiImageTest, SpriteGivesThePreferredAndNativeSize) {
  RectTransform& canvas = MakeCanvas();
  RectTransform& rt = Box(canvas, "img", {0, 0}, {10, 10});
  auto& img = rt.gameObject().AddComponent<Image>();
  EXPECT_FLOAT_EQ(img.preferredWidth(), 0);
  auto sprite = Sprite::FromTexture(std::make_shared<Texture>(120, 60));
  sprite->border = {10, 5, 20, 15};
  img.SetSprite(sprite);
  EXPECT_FLOAT_EQ(img.preferredWidth(), 120);
  EXPECT_FLOAT_EQ(img.preferredHeight(), 60);
  img.SetType(Image::Type::Sliced);
  // Sliced counts just the borders: 10 + 20 wide, 5 + 15 high.
  EXPECT_FLOAT_EQ(img.preferredWidth(), 30);
  EXPECT_FLOAT_EQ(img.preferredHeight(), 20);
  sprite->pixelsPerUnit = 200;  // a sprite authored at double density shows at half size
  img.SetType(Image::Type::Simple);
  img.SetNativeSize();
  ExpectNear(rt.rect().size(), {60, 30});
}

TEST_F(UiImageTest, FillAmountIsClamped) {
  RectTransform& canvas = MakeCanvas();
  auto& img = Box(canvas, "img", {0, 0}, {10, 10}).gameObject().AddComponent<Image>();
  img.SetFillAmount(1.5f);
  EXPECT_FLOAT_EQ(img.fillAmount(), 1);
  img.SetFillAmount(-0.5f);
  EXPECT_FLOAT_EQ(img.fillAmount(), 0);
}

}  // namespace
}  // namespace engine
