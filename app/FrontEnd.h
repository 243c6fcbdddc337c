#pragma once
// What the app loop needs of a window: poll its events before a frame and present the frame
// after it. Headless runs use the null front end, windowed runs the window front end; both
// write the --screenshot PNG when the run ends (drawn offscreen at the screen's size).

#include <memory>

#include "app/Options.h"
#include "engine/base/Result.h"

namespace engine {
class Window;
}

namespace tickle {

class IFrontEnd {
 public:
  virtual ~IFrontEnd() = default;
  // Once, after the engine and the first scene are set up and before the first frame. An
  // error stops the run (exit status 1) with the message as the reason.
  virtual engine::Status Start(const Options&) { return engine::Ok(); }
  // Before every frame: window events, input. False ends the run as asked (window closed).
  virtual bool PollEvents() { return true; }
  // After every frame: draw and show it.
  virtual void Present() {}
  // Once, after the last frame, while the scene still exists (the --screenshot PNG).
  virtual engine::Status Finish(const Options&) { return engine::Ok(); }
  // True when there is a window the player sees (OpenURL may then start a browser).
  virtual bool Windowed() const { return false; }
  // True when Present waits for the display (vsync), so the loop does not pace frames itself.
  virtual bool PacesFrames() const { return false; }
};

// The front ends write the --draw-record file: a headless run draws its last frame offscreen for
// it; a windowed run keeps it up to date as it runs (about six times a second), so that a tool
// can find where a button is drawn while the game runs.

// No window, no audio device. The screen keeps its configured size (1920 x 1080 by default).
class HeadlessFrontEnd final : public IFrontEnd {
 public:
  engine::Status Finish(const Options& options) override;
};

// A window of 1280 x 720 showing the game, with the mouse as finger 0.
// When no window can be opened (no usable display) the run goes on headless, with a warning in
// the engine log.
class WindowFrontEnd final : public IFrontEnd {
 public:
  WindowFrontEnd();
  ~WindowFrontEnd() override;
  engine::Status Start(const Options& options) override;
  bool PollEvents() override;
  void Present() override;
  engine::Status Finish(const Options& options) override;
  // True unless opening the window failed.
  bool Windowed() const override;
  // False: the app loop keeps paced at 60 frames a second; a vsync present only aligns the
  // frames (displays and drivers that do not really wait would otherwise spin the loop).
  bool PacesFrames() const override { return false; }

 private:
  std::unique_ptr<engine::Window> window_;
  bool failed_ = false;
  std::string drawRecord_;
  long long presented_ = 0;
};

// Writes the UI as it stands now to `file` (a PNG of the screen's size); an error value with
// the file's name when it cannot be written.
engine::Status WriteScreenshot(const std::string& file);
// Draws the UI as it stands now offscreen and writes its draw record to `file`.
engine::Status WriteDrawRecord(const std::string& file);

// The front end for this run: `headless` when asked for or when there is no display.
std::unique_ptr<IFrontEnd> MakeFrontEnd(const Options& options, bool headless);

}  // namespace tickle
