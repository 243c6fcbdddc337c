#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Window.h"
#include "engine/ui/ScrollRect.h"
#include "tests/ui/support/UiSceneFixture.h"
#include "engine/scene/SceneManager.h"
#include "ui/input/BackKeyPresser.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"
#include "ui/scene/UiFoundationScene.h"

namespace tickle {
namespace {

// The scene in a real window, driven by the mouse. Runs on whatever video driver SDL finds (a
// display, Xvfb, or the dummy driver of the test runs); skipped when there is none.
class UiFoundationWindowTest : public testing::UiSceneFixture {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    auto w = engine::Window::Open({"UiFoundation", 1280, 720, false, true});
    if (!w.ok()) GTEST_SKIP() << w.error();
    window = std::move(*w);
    LoadScene(BuildUiFoundationScene, kUiFoundationSceneName);
    Frames(3);
  }
  void TearDown() override {
    window.reset();
    UiSceneFixture::TearDown();
  }
  // Window pixels of a point of the 1920 x 1080 workspace (the window shows it at 2/3, y down).
  static SDL_Point At(float x, float y) {
    return {static_cast<int>(std::lround(x * 2 / 3)), static_cast<int>(std::lround(720 - y * 2 / 3))};
  }
  void Mouse(Uint32 type, SDL_Point p, bool held = true) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(window->sdlWindow());
      e.motion.state = held ? SDL_BUTTON_LMASK : 0;
      e.motion.x = p.x;
      e.motion.y = p.y;
    } else {
      e.button.windowID = SDL_GetWindowID(window->sdlWindow());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = p.x;
      e.button.y = p.y;
    }
    SDL_PushEvent(&e);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      window->PollEvents();
      Tick();
      window->Present();
    }
  }
  void Click(float x, float y) {
    Mouse(SDL_MOUSEBUTTONDOWN, At(x, y));
    Frames(2);
    Mouse(SDL_MOUSEBUTTONUP, At(x, y));
    Frames(2);
  }
  std::unique_ptr<engine::Window> window;
};

TEST_F(UiFoundationWindowTest, ButtonsOpenAndAnswerPopups) {
  auto* popups = Resolve<PopupManager>();
  Click(840, 145);  // "Buy"
  ASSERT_TRUE(popups->IsShown());
  EXPECT_EQ(popups->ShownKind(), PopupKind::Buy);
  Frames(20);        // the popup comes in, taking no press meanwhile
  Click(750, 345);  // the popup's own "Buy"
  EXPECT_FALSE(popups->IsShown());
  Click(320, 145);  // "Info"
  EXPECT_EQ(popups->ShownKind(), PopupKind::Info);
  Frames(20);
  Click(960, 345);  // OK
  EXPECT_FALSE(popups->IsShown());
}

// The keyboard's Escape reaches the game through the window as the back key: it closes the buy
// popup by its X, as a press there would (and cancels it).
TEST_F(UiFoundationWindowTest, TheWindowsEscapeClosesThePopupByItsCloseButton) {
  engine::CreateGameObject("BackKey").AddComponent<BackKeyPresser>();
  auto* popups = Resolve<PopupManager>();
  Click(840, 145);  // "Buy"
  ASSERT_EQ(popups->ShownKind(), PopupKind::Buy);
  Frames(20);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(window->sdlWindow());
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  SDL_PushEvent(&e);
  Frames(4);
  EXPECT_FALSE(popups->IsShown());
}

TEST_F(UiFoundationWindowTest, TheWaitCircleBlocksTheButtonsUntilItEnds) {
  auto* popups = Resolve<PopupManager>();
  auto* circle = Resolve<CircleWaitController>();
  Click(1360, 145);  // "Wait"
  EXPECT_EQ(circle->GlobalLock(), 1);
  Click(320, 145);  // "Info", under the overlap
  EXPECT_FALSE(popups->IsShown());
  TickSeconds(3.2);
  EXPECT_EQ(circle->GlobalLock(), 0);
  Click(320, 145);
  EXPECT_TRUE(popups->IsShown());
}

TEST_F(UiFoundationWindowTest, DraggingTheCarouselSnapsToATile) {
  auto* content =
      ActiveScene().Find("Canvas/Workspace/ItemsCarousel/Content")->GetComponent<engine::RectTransform>();
  ASSERT_NE(content, nullptr);
  EXPECT_NEAR(content->anchoredPosition().x, 0, 1);
  Mouse(SDL_MOUSEBUTTONDOWN, At(1200, 600));
  Frames(1);
  for (int i = 1; i <= 10; ++i) {
    Mouse(SDL_MOUSEMOTION, At(1200 - i * 70.f, 600));
    Frames(1);
  }
  Mouse(SDL_MOUSEBUTTONUP, At(500, 600));
  Frames(240);
  // Dragged 700 units to the left: the content rests on a tile, one or two along.
  const float x = content->anchoredPosition().x;
  const float step = 360 + 60;
  EXPECT_LT(x, -step / 2);
  EXPECT_NEAR(std::fmod(-x, step), 0, 1.5f) << x;
}

}  // namespace
}  // namespace tickle
