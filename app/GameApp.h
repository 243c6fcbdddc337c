#pragma once
// The game's run: data folder, settings, preferences and platform; the scenes; the frame loop.
//
// Frame time: exactly 1/60 s with --fixed-dt, else the measured wall time of the last frame,
// capped at 0.1 s. The loop paces itself to 60 frames a second, except in a headless run with
// --fixed-dt (as fast as it can) and with a front end that paces itself.
// The run stops, as asked (exit 0), after --frames frames, after --seconds of game (unscaled)
// time, once the --until-scene scene has run its first frame, when the scripted player's road
// has ended (autoplay::EndRoad), on Application::Quit(), when
// the front end says so (window closed), or on SIGINT / SIGTERM.
// With --diagnostic NAME the run only sets up the data folder, the settings and the logger and
// runs that diagnostic headless ("backend": signs in, reads balances, plays one tickle game and
// prints the records it got); its status is the diagnostic's. "quality" instead runs the game's
// set-up with only the video quality test's scene, and prints the level it settled.
// With --monkey SEED the random player (app/monkey/Monkey.h) plays; when it closes the game to
// start it again, the game is torn down and set up again on the same data folder, its frames and
// its time of day going on from where they were (--frames and --seconds count the whole run). At
// the end the books are read and the player's summary printed; its findings fail the run (1).

#include <memory>
#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/Options.h"
#include "engine/base/Event.h"

namespace tickle {

class GameApp {
 public:
  explicit GameApp(Options options);
  ~GameApp();

  // Replaces the front end MakeFrontEnd would choose (tests, tools).
  void SetFrontEnd(std::unique_ptr<IFrontEnd> frontEnd) { frontEnd_ = std::move(frontEnd); }

  // Runs until a stop condition; returns the exit status: 0 as asked, 1 a failure, 2 a bad
  // command line or settings file. Reasons go to stderr as one line. Leaves the engine reset.
  int Run();

  // Frames run by the last Run.
  long long framesRun() const { return framesRun_; }
  // Why the last Run stopped ("frames", "seconds", "until-scene", "road-end", "quit",
  // "front end", "signal"), or the failure.
  const std::string& stopReason() const { return stopReason_; }

 private:
  int Fail(int status, const std::string& reason);
  // The data folder and the settings.
  int SetupData();
  int Setup();
  // --diagnostic: runs it on the data folder and settings instead of the game.
  int RunDiagnostic();
  // --diagnostic quality: the test's outcome, printed; 0 when it settled a level.
  int ReportVideoQuality();
  // One run of the game: set-up, the frames, the end and the tear-down.
  int RunGame();
  // --monkey: the game's runs while the random player starts it again, then its books and summary.
  int RunMonkey();
  // The books of the random player's run, as the summary's lines; a mismatch is also a finding.
  std::vector<std::string> MonkeyBooks();
  std::string MonkeyReplay() const;
  void Loop();

  // --report: the closing lines (how the run ended, where its files are).
  void Report() const;

  Options options_;
  engine::Subscription sceneReport_;
  std::unique_ptr<IFrontEnd> frontEnd_;
  bool headless_ = true;
  long long framesRun_ = 0;
  // With --monkey: the frames and game seconds of the game's earlier runs; this run's seconds.
  long long framesBefore_ = 0;
  double secondsBefore_ = 0, secondsRun_ = 0;
  std::string stopReason_;
};

}  // namespace tickle
