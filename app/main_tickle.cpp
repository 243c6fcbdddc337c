// The game.
#include <cstdio>

#include "app/GameApp.h"
#include "app/Options.h"

// Turns the command line into options and hands them to the app, whose Run result becomes the exit
// code; options that do not parse exit with 2 before an app exists.
int main(int argc, char** argv) {
  auto options = tickle::ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr, "tickle: %s (see --help)\n", options.error().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(tickle::UsageText().c_str(), stdout);
    return 0;
  }
  tickle::GameApp app(std::move(*options));
  return app.Run();
}
