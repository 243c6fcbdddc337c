// The game in a real window on a virtual X display: the X server itself sends a pointer click at
// the Accept button where the game drew it (read from the draw record the game writes), and the
// run reaches the menu. Skipped when Xvfb is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/ChildProcess.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using engine::testing::ReadFile;
using engine::testing::TempDir;
using Clock = std::chrono::steady_clock;

std::optional<std::string> Find(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    const auto end = std::min(dirs.find(':', at), dirs.size());
    const std::string candidate = dirs.substr(at, end - at) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return std::nullopt;
}

using Process = tickle::testing::ChildProcess;

// A windowed run loads the X client, D-Bus and GL driver libraries, which keep memory to the end
// of the process; in a sanitizer build their leaks are not this program's. The headless runs
// check the game's own for leaks.
const char* const kWindowedAsan = "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";

std::string TickleBinary() {
  const char* dir = std::getenv("TICKLE_BINARY_DIR");
  return dir ? std::string(dir) + "/app/tickle" : std::string("app/tickle");
}

// Runs a command to its end (at most `seconds`); its status.
int RunCommand(const std::vector<std::string>& args, const std::vector<std::string>& env,
               const std::filesystem::path& out, int seconds = 20) {
  Process p(args, env, out);
  if (!p.started()) return -1;
  return p.Wait(std::chrono::seconds(seconds)).value_or(-1);
}

// A virtual X display for one test: the server picks a free display number and writes it to a
// pipe; `display` stays empty when it did not start.
struct VirtualDisplay {
  VirtualDisplay(const std::string& xvfb, const TempDir& tmp) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    server.emplace(std::vector<std::string>{xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                            "1600x900x24", "-nolisten", "tcp"},
                   std::vector<std::string>{}, tmp / "xvfb.txt");
    ::close(fds[1]);
    char c = 0;
    while (server->started() && ::read(fds[0], &c, 1) == 1 && c != '\n') display += c;
    ::close(fds[0]);
  }
  std::optional<Process> server;
  std::string display;
};

TEST(TickleWindowTest, ARealClickOnTheDrawnAcceptButtonLeadsToTheMenu) {
  const auto xvfb = Find("Xvfb");
  if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
  const auto xdotool = Find("xdotool");
  ASSERT_TRUE(xdotool) << "xdotool is not installed (scripts/install-deps.sh installs it)";

  TempDir tmp;
  VirtualDisplay screen(*xvfb, tmp);
  ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start: " << ReadFile(tmp / "xvfb.txt");
  const std::string display = "DISPLAY=:" + screen.display;

  const auto data = tmp / "data";
  const auto record = tmp / "draw.json";
  Process game({TickleBinary(), "--until-scene", "MenuScene", "--seconds", "60", "--data-dir", data.string(),
                "--draw-record", record.string()},
               {display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", kWindowedAsan}, tmp / "tickle.txt");
  ASSERT_TRUE(game.started());

  // Where the game drew Accept: its record, updated while the window runs.
  std::optional<nlohmann::json> accept;
  int width = 0, height = 0;
  for (auto deadline = Clock::now() + std::chrono::seconds(30); !accept && Clock::now() < deadline;) {
    ASSERT_FALSE(game.Poll()) << "the game ended before Accept was drawn:\n" << ReadFile(tmp / "tickle.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto parsed = nlohmann::json::parse(ReadFile(record), nullptr, false);
    if (parsed.is_discarded() || !parsed.contains("buttons")) continue;
    // The scene's loading screen covers the window until the scene is ready: a click then is lost.
    bool covered = false;
    for (const auto& g : parsed.value("graphics", nlohmann::json::array()))
      if (g.value("drawn", false) && g.value("path", "").find("LoadingScreenCanvas") != std::string::npos)
        covered = true;
    if (covered) continue;
    for (const auto& b : parsed["buttons"])
      if (b.value("pressable", false) && b.value("path", "").ends_with("/AgreeButton")) accept = b;
    width = parsed.value("width", 0);
    height = parsed.value("height", 0);
  }
  ASSERT_TRUE(accept) << "Accept was never drawn where it can be pressed:\n" << ReadFile(tmp / "tickle.txt");
  const double x = (*accept)["centre"][0], y = (*accept)["centre"][1];
  ASSERT_TRUE(x > 0 && x < width && y > 0 && y < height) << accept->dump();

  // The X server sends the click: window pixels count from the top left.
  ASSERT_EQ(RunCommand({*xdotool, "search", "--sync", "--onlyvisible", "--name", "^tickle$"}, {display},
                       tmp / "search.txt"),
            0)
      << ReadFile(tmp / "search.txt");
  std::string window = ReadFile(tmp / "search.txt");
  window = window.substr(0, window.find('\n'));
  ASSERT_EQ(RunCommand({*xdotool, "mousemove", "--window", window, std::to_string(static_cast<int>(x)),
                        std::to_string(static_cast<int>(height - y)), "click", "1"},
                       {display}, tmp / "click.txt"),
            0)
      << ReadFile(tmp / "click.txt");

  const auto status = game.Wait(std::chrono::seconds(60));
  ASSERT_TRUE(status) << "the run did not end";
  EXPECT_EQ(*status, 0) << ReadFile(tmp / "tickle.txt");
  const std::string log = ReadFile(data / "LocalLogFile" / "TempLog.txt");
  std::size_t at = 0;
  for (const char* line : {"ShowPrivacyPolicyWindow", "AgreeClickHandler", "LoadMenu was started!"}) {
    const auto found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << log;
    at = found;
  }
}

// A window on a machine without a sound card: one plain line says so, and the sound library's
// own error lines never reach the console. Only where the machine has no sound card indeed.
TEST(TickleWindowTest, WithoutASoundCardTheRunSaysOnceThatItPlaysWithoutSound) {
  const auto xvfb = Find("Xvfb");
  if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  if (cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos)
    GTEST_SKIP() << "this machine has a sound card";
  TempDir tmp;
  VirtualDisplay screen(*xvfb, tmp);
  ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start: " << ReadFile(tmp / "xvfb.txt");
  // The media showcase plays music and a sound at once.
  Process game(
      {TickleBinary(), "--scene", "MediaShowcase", "--frames", "200", "--data-dir", (tmp / "data").string()},
      {"DISPLAY=:" + screen.display, "SDL_VIDEODRIVER=x11",
       "SDL_AUDIODRIVER=", "PULSE_SERVER=", "XDG_RUNTIME_DIR=" + tmp.path().string(), kWindowedAsan},
      tmp / "tickle.txt");
  ASSERT_TRUE(game.started());
  ASSERT_EQ(game.Wait(std::chrono::seconds(60)), 0) << ReadFile(tmp / "tickle.txt");
  EXPECT_EQ(ReadFile(tmp / "tickle.txt"), "tickle: no sound card found; playing without sound\n");
}

}  // namespace
