/*
 * Checks both front ends against a canvas whose one graphic is a green box of 400 by 400. The
 * fixture builds that canvas and ticks once, so the box is already in the scene when a front end
 * draws it. The tests then have Finish write a screenshot, load the file back and compare its size
 * and centre pixel.
 */
#include "app/FrontEnd.h"

#include <gtest/gtest.h>

#include "engine/render/TextureFiles.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "tests/support/EngineFixture.h"

namespace tickle {
namespace {

class FrontEndTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    auto& g = engine::CreateGameObject("Canvas");
    g.AddComponent<engine::RectTransform>();
    g.AddComponent<engine::CanvasScaler>();
    g.AddComponent<engine::Canvas>();
    auto& box = engine::CreateUIObject(g, "box");
    box.SetSizeDelta({400, 400});
    box.gameObject().AddComponent<engine::Image>().SetColor({0, 1, 0, 1});
    Tick();
  }
};

TEST_F(FrontEndTest, HeadlessRunsWriteTheScreenshotAtTheScreensSize) {
  HeadlessFrontEnd fe;
  Options o;
  EXPECT_TRUE(fe.Finish(o).ok());  // no screenshot asked
  o.screenshot = (dataDir() / "shot.png").string();
  ASSERT_TRUE(fe.Finish(o).ok());
  auto tex = engine::LoadTextureFile(o.screenshot);
  ASSERT_TRUE(tex.ok()) << tex.error();
  EXPECT_EQ((*tex)->width, 1920);
  EXPECT_EQ((*tex)->height, 1080);
  // Index 1 is the green channel: full green at the middle of 1920x1080 shows that the box was
  // drawn, not just an empty picture of the right size.
  EXPECT_EQ((*tex)->Pixel(960, 540)[1], 255);

  // The parent folders do not exist, so the write fails, and the error must name both the option
  // and the path.
  o.screenshot = (dataDir() / "no" / "such" / "dir" / "shot.png").string();
  auto failed = fe.Finish(o);
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(failed.error().find("--screenshot " + o.screenshot), std::string::npos) << failed.error();
}

TEST_F(FrontEndTest, TheWindowFrontEndOpensAWindowOrGoesOnHeadless) {
  WindowFrontEnd fe;
  Options o;
  o.screenshot = (dataDir() / "window.png").string();
  ASSERT_TRUE(fe.Start(o).ok());
  // Either outcome passes, as a machine running the tests may have no display.
  if (fe.Windowed()) {
    EXPECT_EQ(engine::Screen::width(), 1280);
    EXPECT_EQ(engine::Screen::height(), 720);
  } else {
    EXPECT_TRUE(ConsoleContains("running headless"));
  }
  EXPECT_TRUE(fe.PollEvents());
  Tick();
  fe.Present();
  ASSERT_TRUE(fe.Finish(o).ok());
  auto tex = engine::LoadTextureFile(o.screenshot);
  ASSERT_TRUE(tex.ok()) << tex.error();
  EXPECT_EQ((*tex)->width, engine::Screen::width());
  // The centre follows the picture's own size: (640, 360) when a 1280x720 window opened.
  const std::uint8_t* centre = (*tex)->Pixel((*tex)->width / 2, (*tex)->height / 2);
  EXPECT_EQ(centre[1], 255);
}

TEST(MakeFrontEndTest, HeadlessOrWindowed) {
  Options o;
  EXPECT_FALSE(MakeFrontEnd(o, true)->Windowed());
  EXPECT_NE(dynamic_cast<WindowFrontEnd*>(MakeFrontEnd(o, false).get()), nullptr);
}

}  // namespace
}  // namespace tickle
