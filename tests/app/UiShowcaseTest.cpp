/*
 * Builds the UI showcase scene in the engine fixture and checks it from outside, through simulated
 * pointer input, component state and rendered pixels. The fixture loads the scene before each
 * test, and its helpers turn object paths into screen points and taps, so the tests do not
 * hard-code where a button stands. Input takes effect over ticks, so each pointer change is
 * followed by one before a result is read.
 */
#include "app/UiShowcase.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace tickle {
namespace {

using engine::Vector2;

class UiShowcaseTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The scene is loaded by name, so its builder has to be registered under that name first.
    engine::Scenes().RegisterScene(kUiShowcaseSceneName, BuildUiShowcase);
    engine::Scenes().LoadScene(kUiShowcaseSceneName);
    TickFrames(3);
  }
  engine::GameObject* Find(const char* path) { return engine::Scenes().GetActiveScene().Find(path); }
  // The screen point of an object's centre.
  Vector2 Centre(const char* path) {
    // The path must name an existing object that has a RectTransform; the result is used
    // unchecked.
    auto* rt = Find(path)->GetComponent<engine::RectTransform>();
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre.
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  void Tap(Vector2 p) {
    engine::Input::PointerDown(0, p);
    // Press and release fall in separate frames, so the UI sees the pointer held for one frame.
    Tick();
    engine::Input::PointerUp(0, p);
    Tick();
  }
  std::string Status() { return Find("Canvas/Status")->GetComponent<engine::Text>()->text(); }
};

TEST_F(UiShowcaseTest, ButtonsReportClicksAndTheLockedOneStaysSilent) {
  EXPECT_EQ(Status(), "Tap a button");
  Tap(Centre("Canvas/Buttons/ShopButton"));
  EXPECT_EQ(Status(), "Clicked Shop (1)");
  Tap(Centre("Canvas/Buttons/ShopButton"));
  EXPECT_EQ(Status(), "Clicked Shop (2)");
  Tap(Centre("Canvas/Buttons/LockedButton"));
  EXPECT_EQ(Status(), "Clicked Shop (2)");
  Tap(Centre("Canvas/Buttons/PlayButton"));
  // Each button keeps its own count: Play starts at 1 although Shop has reached 2.
  EXPECT_EQ(Status(), "Clicked Play (1)");
}

TEST_F(UiShowcaseTest, TheListScrollsInsideItsMask) {
  auto* content = Find("Canvas/ListPanel/Viewport/Content")->GetComponent<engine::RectTransform>();
  EXPECT_GT(content->rect().height, 24 * 84);  // sized by its layout
  float y0 = content->anchoredPosition().y;
  Vector2 p = Centre("Canvas/ListPanel/Viewport");
  engine::Input::PointerDown(0, p);
  Tick();
  // Ten moves of 15 drag the pointer up by 150 in all; the check below asks for more than 100,
  // which leaves room for some loss.
  for (int i = 0; i < 10; ++i) {
    p.y += 15;
    engine::Input::PointerMove(0, p);
    Tick();
  }
  engine::Input::PointerUp(0, p);
  Tick();
  EXPECT_GT(content->anchoredPosition().y, y0 + 100);
}

TEST_F(UiShowcaseTest, TheAnimationKeepsRunning) {
  auto* spinner = Find("Canvas/Gallery/Spinner")->GetComponent<engine::RectTransform>();
  float a = spinner->localEulerAngles().z;
  TickFrames(30);
  EXPECT_NE(spinner->localEulerAngles().z, a);
  auto* percent = Find("Canvas/Gallery/Ring/Percent")->GetComponent<engine::Text>();
  std::string before = percent->text();
  TickFrames(30);
  EXPECT_NE(percent->text(), before);
}

TEST_F(UiShowcaseTest, TheFullHdPictureShowsThePanelsWhereTheyAre) {
  engine::Canvas::ForceUpdateCanvases();
  engine::OffscreenRenderer r;
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r.width(), 1920);
  r.Render();
  auto px = r.ReadPixels();
  auto at = [&](Vector2 screen) {
    // Screen y counts from the bottom and picture rows from the top, so y is flipped for a height
    // of 1080: y = 1029 reads row 50.
    const std::uint8_t* p = px->Pixel(static_cast<int>(screen.x), 1079 - static_cast<int>(screen.y));
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The Shop button's orange, beside its label.
  Vector2 shop = Centre("Canvas/Buttons/ShopButton");
  auto orange = at({shop.x - 90, shop.y - 50});
  EXPECT_NEAR(orange[0], 242, 4);
  EXPECT_NEAR(orange[1], 140, 4);
  EXPECT_NEAR(orange[2], 51, 4);
  // The locked button is drawn at half alpha over the dark background: dimmer than its grey.
  Vector2 locked = Centre("Canvas/Buttons/LockedButton");
  EXPECT_LT(at({locked.x - 90, locked.y - 50})[0], 100);
  // The title is white text near the top-left corner.
  int white = 0;
  for (int y = 950; y < 1030; ++y)
    for (int x = 80; x < 700; ++x) {
      auto c = at({static_cast<float>(x), static_cast<float>(y)});
      if (c[0] > 240 && c[1] > 240 && c[2] > 240) ++white;
    }
  // The scanned box holds 620 x 80 = 49600 pixels, so about a tenth of it must be nearly white.
  EXPECT_GT(white, 5000);
}

}  // namespace
}  // namespace tickle
