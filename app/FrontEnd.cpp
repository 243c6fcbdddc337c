#include "app/FrontEnd.h"

#include "engine/base/Debug.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Window.h"

namespace tickle {

engine::Status WriteScreenshot(const std::string& file) {
  if (auto s = engine::SaveScreenshot(file); !s)
    return engine::Error("--screenshot " + file + ": " + s.error());
  engine::Debug::Log("tickle: screenshot written to " + file);
  return engine::Ok();
}

engine::Status HeadlessFrontEnd::Finish(const Options& options) {
  if (options.screenshot.empty()) return engine::Ok();
  return WriteScreenshot(options.screenshot);
}

WindowFrontEnd::WindowFrontEnd() = default;
WindowFrontEnd::~WindowFrontEnd() = default;

engine::Status WindowFrontEnd::Start(const Options&) {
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
  if (window_) window_->Present();
}

engine::Status WindowFrontEnd::Finish(const Options& options) {
  engine::Status s = options.screenshot.empty() ? engine::Ok() : WriteScreenshot(options.screenshot);
  window_.reset();
  return s;
}

bool WindowFrontEnd::Windowed() const { return !failed_; }

std::unique_ptr<IFrontEnd> MakeFrontEnd(const Options&, bool headless) {
  if (headless) return std::make_unique<HeadlessFrontEnd>();
  return std::make_unique<WindowFrontEnd>();
}

}  // namespace tickle
