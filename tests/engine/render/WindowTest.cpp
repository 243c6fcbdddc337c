#include "engine/render/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

// Runs on whatever video driver SDL finds: a real display, Xvfb, or the dummy driver of the
// test runs. Skipped when there is none.
class WindowTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    auto w = Window::Open({"window test", 640, 360, false, true});
    if (!w.ok()) GTEST_SKIP() << w.error();
    window = std::move(*w);
    CreateGameObject("EventSystem").AddComponent<EventSystem>();
    RectTransform& canvas = MakeCanvas();
    RectTransform& rt = Box(canvas, "button", {0, 0}, {900, 600});  // 300 x 200 pixels (scale 1/3)
    rt.gameObject().AddComponent<Image>();
    rt.gameObject().AddComponent<Button>().onClick.AddListener([this] { ++clicks; });
  }
  void TearDown() override {
    window.reset();
    UiFixture::TearDown();
  }
  void Push(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window->sdlWindow());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  void Frame() {
    window->PollEvents();
    Tick();
    window->Present();
  }
  std::unique_ptr<Window> window;
  int clicks = 0;
};

TEST_F(WindowTest, TheScreenIsTheWindowAndTheMouseIsFingerZero) {
  EXPECT_EQ(Screen::width(), 640);
  EXPECT_EQ(Screen::height(), 360);
  Push(SDL_MOUSEBUTTONDOWN, 320, 100);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(320.5f, 259.5f));  // y counts from the bottom
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = SDL_GetWindowID(window->sdlWindow());
  move.motion.state = SDL_BUTTON_LMASK;
  move.motion.x = 330;
  move.motion.y = 100;
  SDL_PushEvent(&move);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  Push(SDL_MOUSEBUTTONUP, 330, 100);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(clicks, 1);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(WindowTest, ALetterboxedWindowMapsPointersBackToTheScreen) {
  SDL_SetWindowSize(window->sdlWindow(), 1280, 360);  // bars of 320 on both sides
  Frame();
  EXPECT_EQ(Screen::width(), 640);
  Push(SDL_MOUSEBUTTONDOWN, 320 + 320, 180);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(320.5f, 179.5f));
  Push(SDL_MOUSEBUTTONUP, 320 + 320, 180);
  Frame();
  EXPECT_EQ(clicks, 1);
  // A press in a bar lies off the screen and hits nothing.
  Push(SDL_MOUSEBUTTONDOWN, 100, 180);
  Frame();
  EXPECT_LT(Input::GetTouch(0).position.x, 0);
  Push(SDL_MOUSEBUTTONUP, 100, 180);
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(WindowTest, TouchFingersGetTheirOwnIds) {
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.touchId = 5;
  f.tfinger.fingerId = 77;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  f.tfinger.windowID = SDL_GetWindowID(window->sdlWindow());
  SDL_PushEvent(&f);
  Frame();
  bool found = false;
  for (auto& t : Input::touches())
    if (t.fingerId == 1) {
      found = true;
      EXPECT_EQ(t.position, Vector2(320, 270));
    }
  EXPECT_TRUE(found);
  f.type = SDL_FINGERUP;
  SDL_PushEvent(&f);
  Frame();
  Frame();
  EXPECT_EQ(clicks, 1);
}

// Escape (a phone's back button) is a key press of the next frame; a key held down and repeated
// by the keyboard is one press, and other keys are not taken.
TEST_F(WindowTest, EscapeIsAKeyPressOfTheNextFrame) {
  struct Case {
    SDL_Keycode key;
    Uint8 repeat;
    bool down;
  };
  for (const Case c : {Case{SDLK_ESCAPE, 0, true}, Case{SDLK_ESCAPE, 1, false}, Case{SDLK_a, 0, false}}) {
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = c.key;
    k.key.repeat = c.repeat;
    k.key.windowID = SDL_GetWindowID(window->sdlWindow());
    SDL_PushEvent(&k);
    Frame();
    EXPECT_EQ(Input::GetKeyDown(Key::Escape), c.down) << c.key << " repeat " << int(c.repeat);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  }
}

TEST_F(WindowTest, ClosingTheWindowEndsPolling) {
  EXPECT_TRUE(window->PollEvents());
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  EXPECT_FALSE(window->PollEvents());
  EXPECT_TRUE(window->closeRequested());
}

}  // namespace
}  // namespace engine
