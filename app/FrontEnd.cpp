#include "app/FrontEnd.h"

#include <cstdio>

namespace tickle {

engine::Status HeadlessFrontEnd::Finish(const Options& options) {
  if (!options.screenshot.empty())
    std::fprintf(stderr, "tickle: --screenshot is not available in this build yet; ignored\n");
  return engine::Ok();
}

std::unique_ptr<IFrontEnd> MakeFrontEnd(const Options& options, bool headless) {
  (void)options;
  (void)headless;
  // Only the null front end exists so far; a window front end is chosen here when !headless.
  return std::make_unique<HeadlessFrontEnd>();
}

}  // namespace tickle
