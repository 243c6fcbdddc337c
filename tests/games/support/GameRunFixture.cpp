/*
 * Runs the whole game headless with a fixed time step and lets a test act after each frame. Play
 * hands a function or a list of steps to a front end, which calls it on every present and ends the
 * run when it returns false. The steps use the helpers for presses, gestures and waits, which
 * spread one action over several frames and keep their progress in shared members. The step runner
 * clears that progress between steps, so a step should hold one such action and finish when it
 * returns true.
 */
#include "tests/games/support/GameRunFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/records/SceneSignature.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/render/Offscreen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "games/common/GameVideoPlayer.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/PlayfabManager.h"
#include "services/backend/BackendClient.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScreenCheck.h"

namespace tickle::testing {

namespace {

// Runs `each` after every frame of the game's run; it returns false to end the run.
class WatchingFrontEnd : public IFrontEnd {
 public:
  // The function runs in Present, and its answer is kept for the next PollEvents, so the frame in
  // which it returns false is still completed.
  explicit WatchingFrontEnd(std::function<bool()> each) : each_(std::move(each)) {}
  bool PollEvents() override { return going_; }
  void Present() override { going_ = each_(); }
  // The last frame as a picture, as the headless run writes it.
  engine::Status Finish(const Options& options) override {
    return options.screenshot.empty() ? engine::Ok() : engine::SaveScreenshot(options.screenshot);
  }

 private:
  std::function<bool()> each_;
  bool going_ = true;
};

}  // namespace

void GameRunFixture::SetUp() {
  EngineFixture::SetUp();
  // Each run is a fresh process of the game: nobody is signed in at its start.
  PlayfabManager::ResetProcessState();
  SceneSignature::Reset();
}

// The signed-in state, the signature and the settings are held per process, so they are reset for
// the next test too.
void GameRunFixture::TearDown() {
  PlayfabManager::ResetProcessState();
  SceneSignature::Reset();
  engine::Settings::Reset();
  EngineFixture::TearDown();
}

Options GameRunFixture::RunOptions(const char* scene, long long frames, bool autoplay) const {
  Options o;
  o.headless = true;
  o.fixedDt = true;
  o.autoplay = autoplay;
  o.scene = scene;
  o.frames = frames;
  o.dataDir = dataDir().string();
  return o;
}

// The run ends when the function returns false or when the app stops by itself, for instance at
// the frame limit in the options.
int GameRunFixture::Play(Options options, std::function<bool()> each) {
  GameApp app(std::move(options));
  app.SetFrontEnd(std::make_unique<WatchingFrontEnd>(std::move(each)));
  return app.Run();
}

// Returns how many steps were finished, which equals the size of the list on success. An empty
// list ends the run after one frame.
std::size_t GameRunFixture::Play(Options options, std::vector<Step> steps) {
  std::size_t at = 0;
  GameApp app(std::move(options));
  app.SetFrontEnd(std::make_unique<WatchingFrontEnd>([&] {
    const std::string scene = Scene();
    // Only a change of scene is noted, so a scene that stays for many frames appears once, and one
    // that is visited again appears again.
    if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
    if (at >= steps.size()) return false;
    if (!steps[at].done()) return true;
    ++at;
    // A press, a wait or a gesture of the finished step must not carry over: a point left in
    // pressing_ would make the next press lift at the old place.
    pressing_.reset();
    waited_ = -1;
    gestureFrame_ = -1;
    return at < steps.size();
  }));
  app.Run();
  if (at < steps.size()) {
    const std::string log = Log();
    // The log is cut to its last 4000 characters, and a shorter one is printed whole.
    ADD_FAILURE() << "the run stopped at the step '" << steps[at].what << "' (" << app.stopReason()
                  << "), scenes: " << ::testing::PrintToString(scenes) << "; the log ends:\n"
                  << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
  }
  return at;
}

// A graphic counts only if the renderer really drew it, so an object that is hidden or outside the
// picture gives no result. The point is the middle of its visible part.
std::optional<engine::Vector2> GameRunFixture::Drawn(std::string_view name) {
  engine::Canvas::ForceUpdateCanvases();
  engine::OffscreenRenderer renderer(engine::Screen::width() / 2, engine::Screen::height() / 2);
  if (!renderer.ok()) return std::nullopt;
  renderer.Render();
  for (const auto& g : renderer.ui().record().graphics) {
    const auto slash = g.path.rfind('/');
    // The name is compared with the last part of the path, so "Window/Frame" is found as "Frame".
    // A path without a slash is compared whole.
    if (g.drawn && g.path.substr(slash == std::string::npos ? 0 : slash + 1) == name)
      return g.visible.center();
  }
  return std::nullopt;
}

// Takes two frames. The first call that finds the graphic puts the finger down and returns false,
// and the next lifts it at the remembered point, even if the graphic has moved or gone by then.
// Until it is found, each call searches again.
bool GameRunFixture::Press(std::string_view name) {
  if (!pressing_) {
    if (auto at = Drawn(name)) return PressAt(*at);
    return false;
  }
  return PressAt(*pressing_);
}

bool GameRunFixture::PressAt(engine::Vector2 at) {
  // Each press with a finger of its own, as one finger after another would.
  if (!pressing_) {
    pressing_ = at;
    engine::Input::PointerDown(++finger_, at);
    return false;
  }
  engine::Input::PointerUp(finger_, *pressing_);
  return true;
}

// Unlike Press, this waits until the screen check reports the button as pressable, so one that is
// drawn but blocked is not touched.
bool GameRunFixture::PressButton(std::string_view name) {
  if (!pressing_) {
    engine::testing::ScreenCheck screen;
    screen.Render();
    const auto* button = screen.Button(name);
    if (!button || !button->pressable) return false;
    return PressAt(button->visible.center());
  }
  return PressAt(*pressing_);
}

// A result of -1 means that no group has this name, which no real alpha can be mistaken for.
float GameRunFixture::Alpha(std::string_view name) {
  for (auto* g : engine::FindObjectsOfType<engine::CanvasGroup>(true))
    if (g->gameObject().name() == name) return g->alpha();
  return -1.f;
}

std::string GameRunFixture::TextOf(std::string_view name) {
  for (auto* t : engine::FindObjectsOfType<engine::Text>(true))
    if (t->gameObject().name() == name) return t->text();
  return {};
}

// Called once per frame until it returns true. The first call puts the finger down, the next ones
// move it along the path, and one more lifts it. A tap takes 2 calls, a swipe 5 and a rub 4.
bool GameRunFixture::Gesture(TickleAction action, engine::Vector2 at) {
  const int frame = ++gestureFrame_;
  // Distances are given for a screen 1080 high and scaled to the real one: at a height of 540 the
  // unit is 0.5, so the swipe covers 45 pixels instead of 90.
  const float unit = static_cast<float>(engine::Screen::height()) / 1080.f;
  // Tap: down, up. Swipe: down, three steps of 30 units up, up. Rub: down, 120 units right, back.
  const std::vector<engine::Vector2> path =
      action == TickleAction::Tap ? std::vector<engine::Vector2>{at}
      : action == TickleAction::Swipe
          ? std::vector<engine::Vector2>{at, at + engine::Vector2{0, 30 * unit},
                                         at + engine::Vector2{0, 60 * unit},
                                         at + engine::Vector2{0, 90 * unit}}
          : std::vector<engine::Vector2>{at, at + engine::Vector2{120 * unit, 0}, at};
  if (frame == 0) {
    engine::Input::PointerDown(++finger_, path[0]);
    return false;
  }
  if (frame < static_cast<int>(path.size())) {
    engine::Input::PointerMove(finger_, path[static_cast<std::size_t>(frame)]);
    return false;
  }
  engine::Input::PointerUp(finger_, path.back());
  return true;
}

// The answer arrives through a callback, so balances_ may still be empty when this returns. It is
// cleared first so that old amounts are not taken for new ones, and an error leaves it empty.
void GameRunFixture::AskBalances() {
  balances_.clear();
  auto client = PlayfabClientLibrary::Get();
  if (!client) return;
  client->GetUserInventory(
      [this](const services::backend::GetUserInventoryResult& r) { balances_ = r.virtualCurrency; },
      [](const services::backend::BackendError&) {});
}

// Joins both log files in this order. One that cannot be opened adds nothing.
std::string GameRunFixture::Log() const {
  std::string all;
  for (const char* name : {"Log.txt", "TempLog.txt"}) {
    std::ifstream in(dataDir() / "LocalLogFile" / name);
    std::stringstream s;
    s << in.rdbuf();
    all += s.str();
  }
  return all;
}

int GameRunFixture::LogLines(std::string_view fragment) const {
  const std::string log = Log();
  int n = 0;
  // The search moves on by one character, so overlapping matches count: "aa" is found twice in
  // "aaa".
  for (std::size_t at = log.find(fragment); at != std::string::npos; at = log.find(fragment, at + 1)) ++n;
  return n;
}

// Counts its own calls, one per frame, so Waited(20) is true on the 20th. The count goes on until
// the step runner resets it.
bool GameRunFixture::Waited(int frames) {
  if (waited_ < 0) waited_ = 0;
  return ++waited_ >= frames;
}

void GameRunFixture::SavePicture(const char* name) {
  engine::Canvas::ForceUpdateCanvases();
  engine::OffscreenRenderer renderer(engine::Screen::width() / 2, engine::Screen::height() / 2);
  if (!renderer.ok()) return;
  renderer.Render();
  (void)renderer.SavePng(engine::testing::PictureDir("games") / name);
}

// The steps run after this function has returned, so they hold copies of the names and of
// faceStopped. Each check step returns true right after its checks, which keeps them from being
// repeated in every frame.
std::vector<GameRunFixture::Step> GameRunFixture::FaceWindowClosedAndOpenedAgain(std::string scene) {
  auto faceStopped = [] {
    auto* player = InScene<GameVideoPlayer>();
    // A scene without a player counts as stopped, so the checks that expect a running face also
    // demand that the player exists.
    return !player || player->IsFacePlayerStoped();
  };
  const std::string shown = scene + "_face_window.png", closed = scene + "_face_window_closed.png";
  return {{"as drawn",
           [=, this] {
             SavePicture(shown.c_str());
             EXPECT_FALSE(faceStopped());
             EXPECT_TRUE(Drawn("CloseFaceWindowButton"));
             EXPECT_FALSE(Drawn("OpenFaceWindowButton"));
             return true;
           }},
          {"close it", [this] { return Press("CloseFaceWindowButton"); }},
          {"closed",
           [=, this] {
             // The press ended in the step before, and 20 frames give the window time to react
             // before the checks are made once.
             if (!Waited(20)) return false;
             EXPECT_TRUE(faceStopped()) << "the face layer is off";
             EXPECT_FALSE(Drawn("FaceVideoCalm") || Drawn("FaceVideoReaction") || Drawn("FaceWindowFrame"));
             EXPECT_FALSE(Drawn("CloseFaceWindowButton"));
             EXPECT_TRUE(Drawn("OpenFaceWindowButton"));
             SavePicture(closed.c_str());
             return true;
           }},
          {"open it again", [this] { return Press("OpenFaceWindowButton"); }},
          {"open", [=, this] {
             if (!Waited(20)) return false;
             EXPECT_FALSE(faceStopped()) << "the face video resumes";
             EXPECT_TRUE(Drawn("FaceWindowFrame"));
             EXPECT_TRUE(Drawn("CloseFaceWindowButton"));
             EXPECT_FALSE(Drawn("OpenFaceWindowButton"));
             return true;
           }}};
}

}  // namespace tickle::testing
