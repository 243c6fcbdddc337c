/*
 * Opens an SDL window with a renderer, turns SDL events into pointer and key calls on Input, and
 * shows the UI each frame. Open fixes the logical size that rendering, Screen and both pointer
 * conversions share, so they stay in one coordinate system after a resize. PollEvents drains the
 * queue through HandleEvent, which tracks the held mouse button and live fingers between events.
 * Present then draws and shows the result.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include "engine/base/Debug.h"
#include "engine/input/Input.h"
#include "engine/ui/Screen.h"

namespace engine {

Result<std::unique_ptr<Window>> Window::Open(const Options& options) {
  // Each early error return after this destroys `w`, whose destructor releases just what was made
  // so far.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return Error(std::string("no display for a window: ") + SDL_GetError());
  std::unique_ptr<Window> w(new Window());
  w->videoStarted_ = true;
  w->width_ = options.width > 0 ? options.width : 1280;
  w->height_ = options.height > 0 ? options.height : 720;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                w->width_, w->height_, flags);
  if (!w->window_) return Error(std::string("cannot open a window: ") + SDL_GetError());
  // SDL reads this hint when a texture is created, so it has to be set before the first upload;
  // "1" asks for linear filtering.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // A failed vsync attempt leaves the renderer null and vsync_ false, so the plainer attempts
  // below take over.
  if (options.vsync) {
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    w->vsync_ = w->renderer_ != nullptr;
  }
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  // Some drivers (the dummy one) offer only the software renderer, and that without vsync.
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) return Error(std::string("cannot make a renderer for the window: ") + SDL_GetError());
  // With a logical size set, SDL also converts mouse event coordinates to it, which is why
  // MouseToScreen does no scaling.
  SDL_RenderSetLogicalSize(w->renderer_, w->width_, w->height_);
  w->ui_ = std::make_unique<UiRenderer>(w->renderer_);
  Screen::SetSize(w->width_, w->height_);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(w->renderer_, &info);
  Debug::Log("Window: " + std::to_string(w->width_) + "x" + std::to_string(w->height_) + " on " +
             SDL_GetCurrentVideoDriver() + ", renderer " + (info.name ? info.name : "?") +
             (w->vsync_ ? ", vsync" : ""));
  return w;
}

Window::~Window() {
  // UiRenderer doesn't own the renderer and needs it alive, so it goes first; the window follows
  // its renderer.
  ui_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// At height 720, row 0 becomes y 719.5 and row 719 becomes 0.5.
Vector2 Window::MouseToScreen(float x, float y) const {
  // Mouse positions arrive in screen pixels (rows from the top); we take pixel centres.
  return {x + 0.5f, static_cast<float>(height_) - y - 0.5f};
}

// At 1280x720, (0.25, 0.25) becomes (320, 540).
Vector2 Window::FingerToScreen(float nx, float ny) const {
  // Finger positions arrive as fractions of the screen (SDL maps them through the letterboxed
  // viewport already).
  return {nx * static_cast<float>(width_), (1 - ny) * static_cast<float>(height_)};
}

void Window::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
      // The release may never arrive once focus is gone, so the press is cancelled; clearing
      // mouseDown_ makes later motion and release events ignored.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
        Input::PointerCancel(0);
        mouseDown_ = false;
      }
      break;
    case SDL_KEYDOWN:
      // Escape, and a phone's back key where SDL reports one, are the back key.
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
        Input::KeyPressed(Key::Escape);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL can synthesise mouse events from touches; skipping them keeps one touch from counting
      // as two pointers.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = true;
      Input::PointerDown(0, MouseToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      Input::PointerMove(0, MouseToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      Input::PointerUp(0, MouseToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_FINGERDOWN: {
      // The reverse case: touches synthesised from the mouse are already handled as finger 0.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // Takes the lowest free number from 1: with 1 and 2 down, lifting 1 lets the next finger be
      // 1 again.
      int id = 1;
      while (true) {
        bool used = false;
        for (auto& [k, v] : fingers_) used = used || v == id;
        if (!used) break;
        ++id;
      }
      fingers_[static_cast<long long>(e.tfinger.fingerId)] = id;
      Input::PointerDown(id, FingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      auto it = fingers_.find(static_cast<long long>(e.tfinger.fingerId));
      // A finger whose press wasn't recorded is ignored.
      if (it == fingers_.end()) break;
      Vector2 p = FingerToScreen(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERMOTION) {
        Input::PointerMove(it->second, p);
      } else {
        Input::PointerUp(it->second, p);
        // Erased only after PointerUp has used the number, which is then free for reuse.
        fingers_.erase(it);
      }
      break;
    }
    default:
      break;
  }
}

bool Window::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  // Nothing here resets closeRequested_, so the result stays false after the first close request.
  return !closeRequested_;
}

void Window::Present(Color background) {
  ui_->Render(background);
  SDL_RenderPresent(renderer_);
}

}  // namespace engine
