#pragma once
// A window showing the UI, with the mouse and touch screen as input.
//
// The screen (Screen::width x height) becomes the window's size when it opens and stays so for
// the window's life: when the player resizes the window, the picture is scaled to fit inside it
// with black bars (letterbox), and pointer positions are mapped back into screen pixels.
// Input: the left mouse button is finger 0 while it is held; touch-screen fingers are 1, 2, ...
// in the order they come down. Positions go to Input (engine/input/Input.h) and count from the
// next frame.

#include <map>
#include <memory>
#include <string>

#include "engine/base/Result.h"
#include "engine/render/UiRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class Window {
 public:
  struct Options {
    std::string title = "tickle";
    int width = 1280;
    int height = 720;
    bool vsync = true;  // present waits for the display (falls back to no vsync)
    bool hidden = false;
  };

  // Opens the window (SDL's video starts with the first one); an error value when there is no
  // display or SDL cannot make a window or a renderer.
  static Result<std::unique_ptr<Window>> Open(const Options& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Takes the pending window events (call once before every frame); false once the player
  // asked to close the window.
  bool PollEvents();
  // Handles one event as PollEvents does (tests push their own).
  void HandleEvent(const SDL_Event& event);
  // Draws the UI as it stands after the frame and shows it.
  void Present(Color background = Color::black());

  bool closeRequested() const { return closeRequested_; }
  bool vsync() const { return vsync_; }
  int width() const { return width_; }
  int height() const { return height_; }
  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* sdlRenderer() const { return renderer_; }
  UiRenderer& ui() { return *ui_; }

 private:
  Window() = default;
  Vector2 MouseToScreen(float x, float y) const;
  Vector2 FingerToScreen(float nx, float ny) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<UiRenderer> ui_;
  int width_ = 0, height_ = 0;
  bool vsync_ = false;
  bool mouseDown_ = false;
  bool closeRequested_ = false;
  std::map<long long, int> fingers_;  // SDL finger id -> our finger id
  bool videoStarted_ = false;
};

}  // namespace engine
