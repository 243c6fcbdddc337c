#pragma once
// What one random player's run (--monkey SEED) keeps from its start to its end, across the
// game's restarts on the same data folder: the seed's random source, the frames of the game's
// earlier runs, what it met and did (for the summary), its last actions and its findings.
//
// A finding is said at once on stdout, one line, with the frame to replay it:
//   "tickle: monkey finding in frame F: WHAT"
// and the summary names them all again at the end, with the command that replays the run to
// that frame (the same seed on a fresh data folder; `--frames F` stops there).

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Event.h"

namespace tickle::monkey {

struct Finding {
  long long frame = 0;
  std::string what;
};

// The games the player met, by the scenes they are played in.
struct Games {
  std::map<std::string, int> started;  // scene name -> games started there
  int won = 0, lost = 0;
  int skipped = 0;  // of the lost ones, those whose end window turned to a win (a bought skip)
};

class MonkeyRun {
 public:
  // A new run from `seed`. `replay`: the command line (but for --frames) that plays it again.
  // From here on every error line of the game's logger is watched, and a fatal signal (a crash,
  // or a sanitizer's abort) is said on stderr as a finding with its frame before the process dies.
  // `report` (--report): each action is said on stdout as it is taken.
  void Begin(std::uint64_t seed, std::string replay, bool report = false);
  bool active() const { return active_; }
  // The run is over: error lines are no longer watched.
  void End();
  // Keeps the frame a crash would be said in up to date (each frame).
  void NoteFrame() const;
  std::uint64_t seed() const { return seed_; }
  // A whole number in [0, n) (0 when n is 0) and a fraction in [0, 1), from the seed's source.
  std::uint64_t Below(std::uint64_t n);
  double Fraction();

  // The frame of the whole run now: the frames of the game's earlier runs and this one's.
  long long Frame() const;
  // Game (unscaled) seconds of the whole run now.
  double Seconds() const;
  // The game closes at the end of this frame and starts again (GameApp asks RestartDue()).
  void AskRestart() { restartDue_ = true; }
  bool RestartDue() const { return restartDue_; }
  // The game's run that ended had run `frames` frames of `seconds` game seconds; the game starts
  // again when a restart was due.
  void GameEnded(long long frames, double seconds);
  int restarts() const { return restarts_; }
  long long framesBefore() const { return framesBefore_; }
  double secondsBefore() const { return secondsBefore_; }

  // ---- what it did and met
  // One action of `kind` ("press", "tap", ...), described for the last actions.
  void Act(const std::string& kind, const std::string& description);
  // How often a target ("MenuScene/PlayButton") was pressed: the player goes for what it pressed
  // least, so that it gets beyond the first screens.
  int Pressed(const std::string& target) const;
  void NotePressed(const std::string& target) { ++pressed_[target]; }
  void MetScene(const std::string& scene) { scenes_.insert(scene); }
  void MetScreen(const std::string& screen) { screens_.insert(screen); }
  Games& games() { return games_; }
  const std::map<std::string, long long>& actions() const { return actions_; }
  const std::set<std::string>& scenes() const { return scenes_; }
  const std::set<std::string>& screens() const { return screens_; }
  // The last ten actions, the oldest first, separated by "; ".
  std::string LastActions() const;

  // ---- findings
  void Find(const std::string& what);
  const std::vector<Finding>& findings() const { return findings_; }
  // An error line: counted when it is on the short list of expected ones, else a finding.
  void ErrorLogged(const std::string& line);
  const std::map<std::string, int>& expectedErrors() const { return expectedErrors_; }

  // The closing lines: what it met, did and found; `books`: the books' verdict, one line each.
  std::string Summary(const std::vector<std::string>& books) const;
  // The command line that replays the run to `frame`.
  std::string Replay(long long frame) const;

 private:
  bool active_ = false;
  std::uint64_t seed_ = 0;
  std::mt19937_64 random_;
  std::string replay_;
  bool report_ = false;
  long long framesBefore_ = 0;
  double secondsBefore_ = 0;
  bool restartDue_ = false;
  int restarts_ = 0;
  std::map<std::string, long long> actions_;
  std::map<std::string, int> pressed_;
  std::set<std::string> scenes_, screens_;
  Games games_;
  std::deque<std::string> last_;
  std::vector<Finding> findings_;
  std::map<std::string, int> expectedErrors_;
  engine::Subscription errors_;
};

// The random player's run of this process.
MonkeyRun& TheRun();

// Error lines the game logs by design where a person pressing at will takes it, each with what
// it waits for or why it is right; a line is one of them when it holds the entry's text.
struct ExpectedError {
  const char* text;
  const char* why;
};
const std::vector<ExpectedError>& ExpectedErrors();
const ExpectedError* ExpectedErrorOf(const std::string& line);

}  // namespace tickle::monkey
