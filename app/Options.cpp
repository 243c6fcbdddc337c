/*
 * Turns command-line words into an Options value and prints the help text, both from the one table
 * kFlags. Parsing looks each word up in the table, settles its value by the flag's kind, then
 * stores it in the matching field; a word that breaks a rule ends the parse with an error. Rules
 * that join two flags are tested after the loop, so the order of flags on the command line does
 * not matter to them.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tickle {
namespace {

using engine::Error;

// The kind of value a flag takes. None refuses a value and the others require one; the kind also
// chooses the placeholder shown in the help text.
enum class Arg { None, Text, Count, Seconds, Seed };

struct Flag {
  std::string_view name;
  Arg arg;
  std::string_view meaning;
};

// A new flag needs an entry here and a branch in ParseOptions: with the entry alone it would be
// accepted and then have no effect.
constexpr Flag kFlags[] = {
    {"--data-dir", Arg::Text, "the persistent data folder"},
    {"--settings", Arg::Text, "settings file (JSON)"},
    {"--headless", Arg::None, "no window and no audio device"},
    {"--frames", Arg::Count, "stop after N frames"},
    {"--seconds", Arg::Seconds, "stop after S seconds of game time"},
    {"--fixed-dt", Arg::None, "advance the clock by exactly 1/60 s a frame"},
    {"--until-scene", Arg::Text, "stop once the scene NAME has started"},
    {"--screenshot", Arg::Text, "write the last frame to a PNG"},
    {"--draw-record", Arg::Text, "write what the last frame drew (texts, buttons) as JSON"},
    {"--autoplay", Arg::None, "a scripted player plays the main road"},
    {"--monkey", Arg::Seed, "a random player presses what the screen shows, from the seed SEED"},
    {"--report", Arg::None,
     "print each scene reached (and its frame) and where the log, analytics and data are"},
    {"--road-screens", Arg::Text, "with --autoplay, write a picture of each screen the road meets into DIR"},
    {"--scene", Arg::Text, "start in the scene NAME"},
    {"--diagnostic", Arg::Text, "run the diagnostic NAME (backend, quality) instead of the game"},
    {"--help", Arg::None, "show this text"},
};

const Flag* FindFlag(std::string_view name) {
  for (const auto& f : kFlags)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace

engine::Result<Options> ParseOptions(std::span<const std::string_view> args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    // The length test also refuses a bare "--", which has no name to look up.
    if (a.size() < 3 || a.substr(0, 2) != "--") return Error("unexpected argument '" + std::string(a) + "'");
    std::string_view name = a;
    std::optional<std::string_view> inlineValue;
    // Only the first '=' splits the word, so "--data-dir=a=b" gives the value "a=b".
    if (auto eq = a.find('='); eq != std::string_view::npos) {
      name = a.substr(0, eq);
      inlineValue = a.substr(eq + 1);
    }
    const Flag* flag = FindFlag(name);
    if (!flag) return Error("unknown option '" + std::string(name) + "'");
    std::string_view value;
    if (flag->arg == Arg::None) {
      if (inlineValue) return Error("option " + std::string(name) + " takes no value");
    } else if (inlineValue) {
      value = *inlineValue;
    } else {
      if (i + 1 >= args.size()) return Error("option " + std::string(name) + " needs a value");
      // Advancing i here consumes the value, so the loop does not read it again as a flag.
      value = args[++i];
    }
    // Covers both "--scene=" and an empty next argument. An empty string in Options can therefore
    // mean that the flag was not given.
    if (flag->arg != Arg::None && value.empty())
      return Error("option " + std::string(name) + " needs a value");

    if (name == "--data-dir")
      o.dataDir = value;
    else if (name == "--settings")
      o.settingsFile = value;
    else if (name == "--headless")
      o.headless = true;
    else if (name == "--fixed-dt")
      o.fixedDt = true;
    else if (name == "--until-scene")
      o.untilScene = value;
    else if (name == "--screenshot")
      o.screenshot = value;
    else if (name == "--draw-record")
      o.drawRecord = value;
    else if (name == "--autoplay")
      o.autoplay = true;
    else if (name == "--report")
      o.report = true;
    else if (name == "--road-screens")
      o.roadScreens = value;
    else if (name == "--scene")
      o.scene = value;
    else if (name == "--diagnostic")
      o.diagnostic = value;
    else if (name == "--help")
      o.help = true;
    else if (name == "--frames") {
      long long n = 0;
      // from_chars stops at the first character it cannot use, so the end pointer must reach the
      // end of the value: "3x" is refused. A number too large for the type sets r.ec. Zero is
      // accepted.
      auto r = std::from_chars(value.data(), value.data() + value.size(), n);
      if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n < 0)
        return Error("--frames needs a whole number of frames, not '" + std::string(value) + "'");
      o.frames = n;
    } else if (name == "--monkey") {
      unsigned long long seed = 0;
      // Parsing into an unsigned type accepts no minus sign, so "-1" is refused here without a
      // range test.
      auto r = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (r.ec != std::errc() || r.ptr != value.data() + value.size())
        return Error("--monkey needs a seed, a whole number, not '" + std::string(value) + "'");
      o.monkey = seed;
    } else if (name == "--seconds") {
      // strtod needs a terminating null, which a string_view does not promise, hence the copy. The
      // finite test refuses "inf", "nan" and values that overflow, such as "1e999".
      std::string text(value);
      char* end = nullptr;
      double s = std::strtod(text.c_str(), &end);
      if (end != text.c_str() + text.size() || !std::isfinite(s) || s < 0)
        return Error("--seconds needs a number of seconds, not '" + text + "'");
      o.seconds = s;
    }
  }
  // o.monkey is an optional, so the test asks whether a seed was given: seed 0 counts too.
  if (o.monkey && o.autoplay)
    return Error("--monkey and --autoplay cannot play at once: choose the random or the scripted player");
  if (!o.roadScreens.empty() && !o.autoplay)
    return Error("--road-screens needs --autoplay: the road is the scripted player's");
  return o;
}

engine::Result<Options> ParseOptions(int argc, const char* const* argv) {
  std::vector<std::string_view> args;
  // Starts at 1 to skip the program name. The views point into argv, and the text options are
  // copied into strings, so the result does not depend on argv.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseOptions(args);
}

std::string UsageText() {
  std::string out = "Usage: tickle [options]\n\nOptions:\n";
  for (const auto& f : kFlags) {
    std::string left(f.name);
    if (f.arg == Arg::Text)
      left += f.name == "--data-dir" || f.name == "--road-screens"                                ? " DIR"
              : (f.name == "--settings" || f.name == "--screenshot" || f.name == "--draw-record") ? " FILE"
                                                                                                  : " NAME";
    if (f.arg == Arg::Count) left += " N";
    if (f.arg == Arg::Seconds) left += " S";
    if (f.arg == Arg::Seed) left += " SEED";
    // Pads the left part to 22 characters so that the meanings line up: "--frames N" has 10 and
    // gets 12 spaces. A left part of 22 or more still gets one space.
    out += "  " + left + std::string(left.size() < 22 ? 22 - left.size() : 1, ' ') + std::string(f.meaning) +
           "\n";
  }
  out +=
      "\nExit status 0 when the run ended as asked; 1 when it failed; 2 for a bad command line.\n"
      "Settings: --settings FILE, else settings.json in the data folder; TICKLE_SETTING_<NAME> overrides "
      "one.\n";
  return out;
}

}  // namespace tickle
