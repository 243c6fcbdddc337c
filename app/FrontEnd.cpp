/*
 * Connects a run to its display and writes its picture files. The windowed front end opens a
 * window in Start, presents each frame, and lets go of the window in Finish after the last files
 * are written. If opening fails, its methods carry on without a window and Finish draws the record
 * offscreen, as the headless one does.
 */
#include "app/FrontEnd.h"

#include "engine/base/Debug.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"

#include <algorithm>

namespace tickle {

engine::Status WriteScreenshot(const std::string& file) {
  if (auto s = engine::SaveScreenshot(file); !s)
    return engine::Error("--screenshot " + file + ": " + s.error());
  engine::Debug::Log("tickle: screenshot written to " + file);
  return engine::Ok();
}

engine::Status WriteDrawRecord(const std::string& file) {
  engine::Canvas::ForceUpdateCanvases();
  // Half the screen's size, at least one pixel a side: 1920 x 1080 gives 960 x 540, and a width of
  // 1 gives 1 rather than 0.
  engine::OffscreenRenderer renderer(std::max(1, engine::Screen::width() / 2),
                                     std::max(1, engine::Screen::height() / 2));
  if (!renderer.ok()) return engine::Error("--draw-record " + file + ": " + renderer.error());
  renderer.Render();
  if (auto s = renderer.ui().record().Save(file); !s) return engine::Error("--draw-record: " + s.error());
  return engine::Ok();
}

engine::Status HeadlessFrontEnd::Finish(const Options& options) {
  if (!options.drawRecord.empty())
    if (auto s = WriteDrawRecord(options.drawRecord); !s) return s;
  if (options.screenshot.empty()) return engine::Ok();
  return WriteScreenshot(options.screenshot);
}

WindowFrontEnd::WindowFrontEnd() = default;
// Defined here because destroying the unique_ptr needs the complete Window type, which the header
// only declares.
WindowFrontEnd::~WindowFrontEnd() = default;

engine::Status WindowFrontEnd::Start(const Options& options) {
  // Kept because Present is given no options.
  drawRecord_ = options.drawRecord;
  engine::Window::Options o;
  o.title = "tickle";
  auto w = engine::Window::Open(o);
  if (!w) {
    failed_ = true;
    engine::Debug::LogWarning("tickle: " + w.error() + "; running headless");
    return engine::Ok();
  }
  window_ = std::move(*w);
  return engine::Ok();
}

bool WindowFrontEnd::PollEvents() { return !window_ || window_->PollEvents(); }

void WindowFrontEnd::Present() {
  if (!window_) return;
  window_->Present();
  // Saves on presents 1, 11, 21 and so on. A failed save only warns, so the game goes on.
  if (!drawRecord_.empty() && ++presented_ % 10 == 1)
    if (auto s = window_->ui().record().Save(drawRecord_); !s)
      engine::Debug::LogWarning("tickle: " + s.error());
}

engine::Status WindowFrontEnd::Finish(const Options& options) {
  if (!options.drawRecord.empty()) {
    auto s = window_ ? window_->ui().record().Save(options.drawRecord) : WriteDrawRecord(options.drawRecord);
    if (!s) return engine::Error("--draw-record: " + s.error());
  }
  // The result is held so that the window is released even when the screenshot fails.
  engine::Status s = options.screenshot.empty() ? engine::Ok() : WriteScreenshot(options.screenshot);
  window_.reset();
  return s;
}

// Tests the failure flag rather than the window, because GameApp's set-up asks before Start has
// opened one.
bool WindowFrontEnd::Windowed() const { return !failed_; }

std::unique_ptr<IFrontEnd> MakeFrontEnd(const Options&, bool headless) {
  if (headless) return std::make_unique<HeadlessFrontEnd>();
  return std::make_unique<WindowFrontEnd>();
}

}  // namespace tickle
