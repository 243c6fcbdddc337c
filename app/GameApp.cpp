#include "app/GameApp.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/Autoplay.h"
#include "app/ContentServices.h"
#include "app/OnlineServices.h"
#include "app/RoadBooks.h"
#include "app/Scenes.h"
#include "app/autoplay/ScenePlayer.h"
#include "app/monkey/Monkey.h"
#include "app/monkey/MonkeyRun.h"
#include "core/logging/CustomLogger.h"
#include "core/logging/CustomLoggerInstaller.h"
#include "core/pause/PauseChecker.h"
#include "delivery/cache/AssetBundleFileManager.h"
#include "engine/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Resources.h"
#include "engine/base/Debug.h"
#include "engine/media/Audio.h"
#include "engine/media/VideoPlayer.h"
#include "engine/net/Http.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "online/diagnostics/BackendDiagnostic.h"
#include "scene_switch/quality/VideoQualityTestScene.h"
#include "services/backend/BackendSettings.h"
#include "ui/input/BackKeyPresser.h"

namespace tickle {
namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal) { g_stopSignal = signal; }

// Installs the SIGINT / SIGTERM handlers for one run and puts the old ones back after it.
class StopSignals {
 public:
  StopSignals() {
    g_stopSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldInt_);
    sigaction(SIGTERM, &sa, &oldTerm_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }

 private:
  struct sigaction oldInt_ {
  }, oldTerm_{};
};

constexpr double kFrameSeconds = 1.0 / 60.0;
// Noon of a fixed day (seconds since 1970): the random player's time of day when "clock.start" is
// unset, as the road's tests set it.
constexpr long long kMonkeyClockStart = 1780315200;
constexpr double kMaxFrameSeconds = 0.1;

}  // namespace

GameApp::GameApp(Options options) : options_(std::move(options)) {}
GameApp::~GameApp() = default;

int GameApp::Fail(int status, const std::string& reason) {
  stopReason_ = reason;
  std::fprintf(stderr, "tickle: %s\n", reason.c_str());
  return status;
}

int GameApp::SetupData() {
  using namespace engine;
  if (!options_.dataDir.empty()) SetPersistentDataPath(options_.dataDir);
  if (auto made = Directory::CreateDirectory(PersistentDataPath()); !made) return Fail(1, made.error());

  if (!options_.settingsFile.empty()) {
    if (auto s = Settings::Get().LoadFile(options_.settingsFile); !s) return Fail(2, s.error());
  } else if (auto local = PersistentDataPath() / "settings.json"; File::Exists(local)) {
    // A damaged file in the data folder is reported and the defaults are used.
    if (auto s = Settings::Get().LoadFile(local.string()); !s)
      Debug::LogError(s.error() + "; playing with the default settings");
  }
  return 0;
}

int GameApp::RunDiagnostic() {
  if (options_.diagnostic != "backend") return Fail(2, "unknown diagnostic '" + options_.diagnostic + "'");
  if (int status = SetupData(); status != 0) return status;
  CustomLoggerInstaller::CreateAndRun();
  BackendDiagnosticOptions diagnostic;
  diagnostic.dataDir = engine::PersistentDataPath();
  int status = RunBackendDiagnostic(diagnostic, std::cout, std::cerr);
  stopReason_ = status == 0 ? "diagnostic" : "diagnostic failed";
  return status;
}

int GameApp::ReportVideoQuality() {
  const auto& r = VideoQualityTestReport::finished;
  if (!r) return Fail(1, "the video quality test did not finish (" + stopReason_ + ")");
  std::printf("tickle: video quality level %d after %d pass%s%s\n", VideoQualityTestReport::level,
              VideoQualityTestReport::passes, VideoQualityTestReport::passes == 1 ? "" : "es",
              VideoQualityTestReport::timedOut ? " (the clip did not start; not settled)" : "");
  std::fflush(stdout);
  stopReason_ = "diagnostic";
  return VideoQualityTestReport::timedOut ? 1 : 0;
}

int GameApp::Setup() {
  using namespace engine;
  if (int status = SetupData(); status != 0) return status;

  // A fixed-step run keeps its own time of day: it starts at "clock.start" (seconds since 1970;
  // now when unset) and moves with the frames, so the backend's energy and daily rewards turn over
  // in game time.
  if (options_.fixedDt) {
    long long startSetting = Settings::Get().GetInt("clock.start", 0);
    // The random player's replays need the same time of day: unset, it is the road's noon.
    if (startSetting <= 0 && options_.monkey) startSetting = kMonkeyClockStart;
    // A game started again by the random player goes on from its earlier runs' time.
    const auto start =
        (startSetting > 0 ? WallTime{std::chrono::seconds(startSetting)} : std::chrono::system_clock::now()) +
        std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(secondsBefore_));
    Engine::Get().SetClock(std::make_unique<ElapsedClock>(start, [] { return engine::Time().unscaledTime; }));
  }

  headless_ = options_.headless || (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"));
  if (!frontEnd_) frontEnd_ = MakeFrontEnd(options_, headless_);
  Application::SetDesktopRun(frontEnd_->Windowed());
  // A headless run has no audio device either; the demo content's resources and built-in
  // bundles are found from here on.
  AudioSystem::SetHeadless(headless_);
  // A run on the wall clock never waits for video decoding; a fixed-step headless run waits for
  // every frame, so it shows the same pictures each time.
  Videos().SetRealTime(!(options_.fixedDt && headless_));
  if (!headless_ && !SoundDevicePresent()) {
    // Said once, instead of the sound library's lines on every attempt to open the device.
    std::fprintf(stderr, "tickle: no sound card found; playing without sound\n");
    Debug::Log("tickle: no sound card found; playing without sound");
    AudioSystem::SetHeadless(true);
  }
  UseContent();

  // Open the store now, so that a damaged one is reported at start.
  PlayerPrefs::Store();
  // A run killed while a bundle downloaded left its partial file behind.
  AssetBundleFileManager::RemoveInterruptedDownloads(PersistentDataPath());
  Debug::Log("tickle: data folder " + PersistentDataPath().string() + ", " + Application::platform() + ", " +
             SystemInfo::deviceModel() + ", version " + SystemInfo::versionName() + " (" +
             std::to_string(SystemInfo::versionCode()) + "), " + SystemInfo::systemLanguage() +
             (headless_ ? ", headless" : ""));

  // The logger and the pause checker live across every scene load, from before the first scene.
  CustomLoggerInstaller::CreateAndRun();
  CreateGameObject("PauseChecker").AddComponent<PauseChecker>();
  // Escape, the desktop's back key, presses the close or back button of the topmost window.
  engine::GameObject& backKey = CreateGameObject("BackKey");
  backKey.AddComponent<BackKeyPresser>();
  engine::DontDestroyOnLoad(backKey);

  // Without content to serve the game still runs; every download then fails and says why.
  if (auto content = SetUpContentServer(); !content) Debug::LogError("tickle: " + content.error());
  if (auto online = SetUpOnlineServices(PersistentDataPath()); !online) return Fail(1, online.error());
  // The scripted player lives across every scene load.
  if (options_.autoplay) {
    if (!options_.roadScreens.empty())
      if (auto made = Directory::CreateDirectory(options_.roadScreens); !made)
        return Fail(1, "--road-screens: " + made.error());
    auto& autoplay = CreateGameObject("Autoplay").AddComponent<Autoplay>();
    autoplay.report = options_.report;
    autoplay.roadScreens = options_.roadScreens;
  }
  if (options_.monkey) {
    // A random player opens no browser on the machine it runs on.
    Settings::Get().Set(kOpenUrlInBrowserSetting, false);
    CreateGameObject("Monkey").AddComponent<monkey::Monkey>();
  }

  auto& scenes = Scenes();
  // Our scenes are built in the frame that activates them: frames of waiting before would only
  // keep the loading screen up longer.
  scenes.SetLoadFrames(1);
  RegisterScenes(scenes);
  std::string first = options_.scene.empty() ? kFirstSceneName : options_.scene;
  auto unknown = [&](const std::string& name) {
    std::string known;
    for (const auto& scene : scenes.SceneNames()) known += (known.empty() ? "" : ", ") + scene;
    return Fail(2, "unknown scene '" + name + "' (the scenes are " + known + ")");
  };
  if (!scenes.HasScene(first)) return unknown(first);
  if (!options_.untilScene.empty() && !scenes.HasScene(options_.untilScene))
    return unknown(options_.untilScene);
  if (options_.report)
    sceneReport_ = scenes.sceneLoaded.Subscribe([this](engine::Scene& scene) {
      // A scene loaded outside a frame starts in the next one; inside a frame, in the one after.
      const long long at = framesBefore_ + framesRun_ + (engine::Engine::Get().Loop().InFrame() ? 2 : 1);
      std::printf("tickle: scene %s at frame %lld\n", scene.name().c_str(), at);
      std::fflush(stdout);
    });
  scenes.LoadScene(first);
  return 0;
}

void GameApp::Loop() {
  using Clock = std::chrono::steady_clock;
  using engine::Engine;

  // --until-scene: the frame after the one in which the scene was loaded runs its Start.
  long long untilAt = -1;
  auto loaded = engine::Scenes().sceneLoaded.Subscribe([&](engine::Scene& scene) {
    if (untilAt < 0 && !options_.untilScene.empty() && scene.name() == options_.untilScene)
      untilAt = framesRun_ + (Engine::Get().Loop().InFrame() ? 1 : 0);
  });
  if (!options_.untilScene.empty() && engine::Scenes().GetActiveScene().name() == options_.untilScene)
    untilAt = 0;

  const bool pace = !(options_.fixedDt && headless_) && !frontEnd_->PacesFrames();
  auto last = Clock::now();
  auto next = last;
  for (;;) {
    if (g_stopSignal) {
      stopReason_ = "signal";
      break;
    }
    if (untilAt >= 0 && framesRun_ > untilAt) {
      stopReason_ = "until-scene";
      break;
    }
    if (options_.autoplay && autoplay::RoadEnded()) {
      stopReason_ = "road-end";
      break;
    }
    if (options_.monkey && monkey::TheRun().RestartDue()) {
      stopReason_ = "monkey-restart";
      break;
    }
    if (engine::Application::QuitRequested()) {
      stopReason_ = "quit";
      break;
    }
    if (options_.frames && framesBefore_ + framesRun_ >= *options_.frames) {
      stopReason_ = "frames";
      break;
    }
    if (options_.seconds && secondsBefore_ + engine::Time().unscaledTime + 1e-9 >= *options_.seconds) {
      stopReason_ = "seconds";
      break;
    }
    if (!frontEnd_->PollEvents()) {
      stopReason_ = "front end";
      break;
    }
    auto now = Clock::now();
    double dt = kFrameSeconds;
    if (!options_.fixedDt && framesRun_ > 0)
      dt = std::min(std::chrono::duration<double>(now - last).count(), kMaxFrameSeconds);
    last = now;
    Engine::Get().Tick(dt);
    ++framesRun_;
    frontEnd_->Present();
    if (!pace && options_.monkey && engine::Net().ActiveCount() > 0) {
      // The random player's run repeats frame for frame: what is under way on the network ends in
      // the next frame, however fast the embedded servers answer.
      engine::Net().Settle(std::chrono::seconds(30));
    } else if (!pace && engine::Net().ActiveCount() > 0) {
      // An unpaced fixed-step run would spend a whole minute of game time on a download of a few
      // milliseconds: while transfers are under way its frames give the network a moment.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else if (pace) {
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
      auto after = Clock::now();
      if (next > after)
        std::this_thread::sleep_until(next);
      else
        next = after;  // late: do not try to catch up
    }
  }
  secondsRun_ = engine::Time().unscaledTime;
}

void GameApp::Report() const {
  const auto data = engine::PersistentDataPath();
  std::printf("tickle: the run ended after %lld frames (%s)\n", framesRun_, stopReason_.c_str());
  std::printf("tickle: log          %s\n", (data / "LocalLogFile" / "TempLog.txt").string().c_str());
  std::printf("tickle: analytics    %s\n", (data / "AnalyticsEvents.jsonl").string().c_str());
  std::printf("tickle: data folder  %s\n", data.string().c_str());
  std::fflush(stdout);
}

int GameApp::Run() {
  framesRun_ = 0;
  framesBefore_ = 0;
  secondsBefore_ = 0;
  stopReason_.clear();
  // The video quality test runs in the game's own set-up (content server, scenes), alone.
  const bool quality = options_.diagnostic == "quality";
  if (!options_.diagnostic.empty() && !quality) {
    int status = RunDiagnostic();
    engine::Engine::Reset();
    return status;
  }
  if (quality) {
    options_.scene = kVideoQualityTestSceneName;
    options_.untilScene.clear();
    if (!options_.seconds && !options_.frames) options_.seconds = 300;
    VideoQualityTestReport::Reset();
    VideoQualityTestReport::quitWhenDone = true;
  }
  StopSignals signals;
  if (options_.monkey) return RunMonkey();
  return RunGame();
}

int GameApp::RunGame() {
  const bool quality = options_.diagnostic == "quality";
  framesRun_ = 0;
  secondsRun_ = 0;
  int status = Setup();
  bool again = false;
  if (status == 0) {
    if (auto s = frontEnd_->Start(options_); !s) {
      status = Fail(1, s.error());
    } else {
      Loop();
      again = stopReason_ == "monkey-restart";
      if (stopReason_ == "road-end" && autoplay::RoadStuck())
        status = Fail(1, "the road cannot go on: " + autoplay::RoadSummary());
      else if (!options_.untilScene.empty() && stopReason_ != "until-scene" && !again)
        status = Fail(1, "the run stopped (" + stopReason_ + ") before the scene '" + options_.untilScene +
                             "' started");
      // The pictures of the last frame are of the last run only.
      Options finish = options_;
      if (again) finish.screenshot.clear(), finish.drawRecord.clear();
      if (auto f = frontEnd_->Finish(finish); !f) status = Fail(1, f.error());
      if (quality && status == 0) status = ReportVideoQuality();
    }
  }
  sceneReport_ = {};
  if (options_.report && !stopReason_.empty() && !again) Report();
  TearDownOnlineServices();
  engine::Engine::Reset();
  TearDownContentServer();
  // The logger's files belong to this run's data folder; a later run starts it afresh.
  CustomLogger::Reset();
  return status;
}

std::string GameApp::MonkeyReplay() const {
  std::string replay;
  // The settings a replay needs the same, as this run had them from the environment.
  for (const char* name : {"TICKLE_SETTING_BACKEND_RULES", "TICKLE_SETTING_CLOCK_START"})
    if (const char* value = std::getenv(name)) replay += std::string(name) + "=" + value + " ";
  replay += "tickle --headless --fixed-dt --monkey " + std::to_string(*options_.monkey);
  if (!options_.settingsFile.empty()) replay += " --settings " + options_.settingsFile;
  if (!options_.scene.empty()) replay += " --scene " + options_.scene;
  return replay + " --data-dir A_FRESH_FOLDER";
}

int GameApp::RunMonkey() {
  auto& run = monkey::TheRun();
  run.Begin(*options_.monkey, MonkeyReplay(), options_.report);
  int status = 0;
  for (;;) {
    status = RunGame();
    run.GameEnded(framesRun_, secondsRun_);
    framesBefore_ = run.framesBefore();
    secondsBefore_ = run.secondsBefore();
    if (status != 0 || stopReason_ != "monkey-restart") break;
  }
  framesRun_ = framesBefore_;
  const auto books = MonkeyBooks();
  std::fputs(run.Summary(books).c_str(), stdout);
  std::fflush(stdout);
  run.End();
  if (status == 0 && !run.findings().empty())
    status = Fail(1, "the random player made " + std::to_string(run.findings().size()) + " finding" +
                         (run.findings().size() == 1 ? "" : "s") + "; the first in frame " +
                         std::to_string(run.findings().front().frame));
  return status;
}

std::vector<std::string> GameApp::MonkeyBooks() {
  auto& settings = engine::Settings::Get();
  if (settings.GetString("backend.transport", "inprocess") != "inprocess")
    return {"books: not read (the backend keeps them elsewhere)"};
  const auto data = engine::PersistentDataPath();
  auto config = services::backend::BackendConfigFromSettings(data);
  if (!config) return {"books: not read (" + config.error() + ")"};
  auto& run = monkey::TheRun();
  RoadBooks books;
  if (auto error = RoadBooks::Read(books, config->databasePath, data / "AnalyticsEvents.jsonl", "", config->rules);
      !error.empty()) {
    // No database: the run never signed in.
    if (!std::filesystem::exists(config->databasePath)) return {"books: none (the run never reached the backend)"};
    run.Find("the books cannot be read: " + error);
    return {"books: unreadable"};
  }
  std::string bought;
  for (const auto& item : books.purchases) bought += (bought.empty() ? "" : ", ") + item;
  std::vector<std::string> lines = {"purchases: " + std::to_string(books.purchases.size()) +
                                    (bought.empty() ? "" : " (" + bought + ")")};
  auto mismatches = books.Mismatches(config->rules, RoadBooks::Played::AtRandom);
  for (const auto& problem : KeptFileProblems(data, engine::ContentDir() / "catalog.json"))
    mismatches.push_back(problem);
  for (const auto& m : mismatches) run.Find("the books do not balance: " + m);
  lines.push_back("books: " + std::string(mismatches.empty() ? "balanced" : "do not balance") + " (coins " +
                  std::to_string(books.coins) + ", crystals " + std::to_string(books.crystals) + ", " +
                  std::to_string(books.gamesStarted) + " games started on the backend)");
  return lines;
}

}  // namespace tickle
