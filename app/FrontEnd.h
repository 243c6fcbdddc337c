#pragma once
// What the app loop needs of a window: poll its events before a frame and present the frame
// after it. Headless runs use the null front end; a window (and the offscreen screenshot) plug
// in here by returning their own front end from MakeFrontEnd.

#include <memory>

#include "app/Options.h"
#include "engine/base/Result.h"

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

// No window, no audio device.
class HeadlessFrontEnd final : public IFrontEnd {
 public:
  engine::Status Finish(const Options& options) override;
};

// The front end for this run: `headless` when asked for or when there is no display.
std::unique_ptr<IFrontEnd> MakeFrontEnd(const Options& options, bool headless);

}  // namespace tickle
