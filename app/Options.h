#pragma once
// The game's command line.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/Result.h"

namespace tickle {

struct Options {
  std::string dataDir;              // --data-dir DIR (empty: the default data folder)
  std::string settingsFile;         // --settings FILE
  bool headless = false;            // --headless
  std::optional<long long> frames;  // --frames N: stop after N frames
  std::optional<double> seconds;    // --seconds S: stop after S seconds of game time
  bool fixedDt = false;             // --fixed-dt: every frame lasts exactly 1/60 s
  std::string untilScene;           // --until-scene NAME: stop once that scene has started
  std::string screenshot;           // --screenshot FILE: the last frame as a PNG
  std::string drawRecord;           // --draw-record FILE: what the last frame drew, as JSON
  bool autoplay = false;            // --autoplay: a scripted player plays the main road
  // --monkey SEED: a random player presses what the screen draws (app/monkey/Monkey.h)
  std::optional<unsigned long long> monkey;
  bool report = false;              // --report: a line per scene reached, and where the run's files are
  std::string roadScreens;  // --road-screens DIR: with --autoplay, a picture of each screen the road meets
  std::string scene;        // --scene NAME: start in this scene
  std::string
      diagnostic;     // --diagnostic NAME: run that diagnostic ("backend", "quality") instead of the game
  bool help = false;  // --help
};

// Reads the arguments after the program name. Flags take their value as the next argument or
// after '=' ("--frames 3", "--frames=3"). An unknown flag, a missing or bad value, or a stray
// argument is an error whose message is one line.
engine::Result<Options> ParseOptions(std::span<const std::string_view> args);
engine::Result<Options> ParseOptions(int argc, const char* const* argv);

// The --help text.
std::string UsageText();

}  // namespace tickle
