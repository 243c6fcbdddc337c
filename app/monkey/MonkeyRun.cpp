#include "app/monkey/MonkeyRun.h"

#include <cstdio>
#include <cstring>

#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/platform/FatalSignals.h"

namespace tickle::monkey {

namespace {
constexpr std::size_t kLastActions = 10;

// ---- a fatal signal, said with its frame on stderr. The handler only reads memory and writes (see
// engine/platform/FatalSignals.h); what it says is kept ready in a plain array.
namespace crash {

char replay[2048];
volatile long long frame = 0;

void Write(const char* text) { engine::WriteAllOnSignal(2, text, std::strlen(text)); }

void WriteNumber(long long n) {
  char digits[24];
  int i = sizeof digits;
  if (n <= 0) digits[--i] = '0';
  for (; n > 0; n /= 10) digits[--i] = static_cast<char>('0' + n % 10);
  engine::WriteAllOnSignal(2, digits + i, sizeof digits - static_cast<std::size_t>(i));
}

void OnFatalSignal(int sig) {
  const long long at = frame;
  Write("tickle: monkey finding in frame ");
  WriteNumber(at);
  Write(": the game died of signal ");
  WriteNumber(sig);
  Write(" (a crash or a sanitizer's report)\ntickle: monkey replay the first: ");
  Write(replay);
  Write(" --frames ");
  WriteNumber(at);
  Write("\n");
}

void Install(const std::string& command) {
  std::snprintf(replay, sizeof replay, "%s", command.c_str());
  engine::AtFatalSignal(OnFatalSignal);
}

}  // namespace crash

std::string Joined(const std::set<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}
}  // namespace

MonkeyRun& TheRun() {
  static MonkeyRun run;
  return run;
}

void MonkeyRun::Begin(std::uint64_t seed, std::string replay, bool report) {
  *this = MonkeyRun{};
  active_ = true;
  report_ = report;
  seed_ = seed;
  random_.seed(seed);
  replay_ = std::move(replay);
  crash::Install(replay_);
  crash::frame = 0;
  errors_ = CustomLogger::errorLogged().Subscribe([this](const std::string& line) { ErrorLogged(line); });
}

void MonkeyRun::End() {
  active_ = false;
  errors_.Disconnect();
}

void MonkeyRun::NoteFrame() const { crash::frame = Frame(); }

std::uint64_t MonkeyRun::Below(std::uint64_t n) {
  if (n == 0) return 0;
  return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(random_);
}

double MonkeyRun::Fraction() { return std::uniform_real_distribution<double>(0, 1)(random_); }

long long MonkeyRun::Frame() const {
  return framesBefore_ + static_cast<long long>(engine::Engine::Get().Time().frameCount);
}

double MonkeyRun::Seconds() const { return secondsBefore_ + engine::Engine::Get().Time().unscaledTime; }

void MonkeyRun::GameEnded(long long frames, double seconds) {
  framesBefore_ += frames;
  secondsBefore_ += seconds;
  if (restartDue_) ++restarts_;
  restartDue_ = false;
}

int MonkeyRun::Pressed(const std::string& target) const {
  const auto it = pressed_.find(target);
  return it == pressed_.end() ? 0 : it->second;
}

void MonkeyRun::Act(const std::string& kind, const std::string& description) {
  ++actions_[kind];
  last_.push_back("frame " + std::to_string(Frame()) + ": " + description);
  if (report_) {
    std::printf("tickle: monkey %s\n", last_.back().c_str());
    std::fflush(stdout);
  }
  if (last_.size() > kLastActions) last_.pop_front();
}

std::string MonkeyRun::LastActions() const {
  std::string out;
  for (const auto& a : last_) out += (out.empty() ? "" : "; ") + a;
  return out.empty() ? "none" : out;
}

void MonkeyRun::Find(const std::string& what) {
  const long long frame = Frame();
  findings_.push_back({frame, what});
  std::printf("tickle: monkey finding in frame %lld: %s\n", frame, what.c_str());
  std::fflush(stdout);
}

void MonkeyRun::ErrorLogged(const std::string& line) {
  if (const auto* expected = ExpectedErrorOf(line)) {
    ++expectedErrors_[expected->text];
    return;
  }
  Find("an error was logged: " + line);
}

std::string MonkeyRun::Replay(long long frame) const {
  return replay_ + " --frames " + std::to_string(frame);
}

std::string MonkeyRun::Summary(const std::vector<std::string>& books) const {
  const long long frames = framesBefore_;
  std::string out;
  auto line = [&](const std::string& text) { out += "tickle: monkey " + text + "\n"; };
  char head[160];
  std::snprintf(head, sizeof head, "seed %llu: %lld frames (%.1f minutes of game time), %d restart%s",
                static_cast<unsigned long long>(seed_), frames, secondsBefore_ / 60, restarts_,
                restarts_ == 1 ? "" : "s");
  line(head);
  line("scenes: " + Joined(scenes_));
  line("screens: " + Joined(screens_));
  long long total = 0;
  std::string kinds;
  for (const auto& [kind, n] : actions_) {
    total += n;
    kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(n);
  }
  line("actions: " + std::to_string(total) + (kinds.empty() ? "" : " (" + kinds + ")"));
  int started = 0;
  std::string where;
  for (const auto& [scene, n] : games_.started) {
    started += n;
    where += (where.empty() ? "" : ", ") + scene + " " + std::to_string(n);
  }
  line("games: " + std::to_string(started) + " started" + (where.empty() ? "" : " (" + where + ")") + ", " +
       std::to_string(games_.won) + " won, " + std::to_string(games_.lost) + " lost" +
       (games_.skipped ? " (" + std::to_string(games_.skipped) + " of them skipped to a win)" : ""));
  for (const auto& b : books) line(b);
  std::string expected;
  for (const auto& [text, n] : expectedErrors_) {
    const auto* e = ExpectedErrorOf(text);
    expected += (expected.empty() ? "" : ", ") + std::to_string(n) + " x \"" + text + "\"" +
                (e ? std::string(" (") + e->why + ")" : "");
  }
  if (!expected.empty()) line("expected error lines: " + expected);
  if (findings_.empty()) {
    line("findings: none");
  } else {
    line("findings: " + std::to_string(findings_.size()));
    for (const auto& f : findings_) line("finding in frame " + std::to_string(f.frame) + ": " + f.what);
    line("replay the first: " + Replay(findings_.front().frame));
  }
  return out;
}

// Each line here is a fault another piece of work is to mend, found by this player; what it
// waits for is its `why`. Once mended, its line goes.
const std::vector<ExpectedError>& ExpectedErrors() {
  static const std::vector<ExpectedError> expected = {
      // The backend pays an ad's reward at most its daily count of times and refuses the next with
      // this key; the user panel still offers the free-crystals ad past the count, and the refusal
      // is asked again four times by the retry runner, each time with this line.
      {"Error message key: AdRewardLimitReached",
       "the free-crystals ad offered past the backend's daily count, the refusal retried"},
      // After the episode's download the girl scene finds no first idle clip: its screens stand on
      // white.
      {"LoadIdleVideo failed, cuz the clip of FirstIdleVideo is missing", "issue 45, the white areas screen"},
      // A localised text updated in the frame its scene is left no longer finds its scene's fonts.
      {"UpdateFont failed, cuz 'fontStyle' Medium is not present", "a text updated as its scene ends"},
  };
  return expected;
}

const ExpectedError* ExpectedErrorOf(const std::string& line) {
  for (const auto& e : ExpectedErrors())
    if (line.find(e.text) != std::string::npos) return &e;
  return nullptr;
}

}  // namespace tickle::monkey
