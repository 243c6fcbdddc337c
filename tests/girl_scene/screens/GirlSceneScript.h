#pragma once
// Plays the girl scene as a player would, through the whole game (GameApp headless, fixed frame
// time, the in-process backend and the content server): a script of steps, each tried once per
// frame until it reports done. Presses go through the real input at the centre of where the
// renderer drew the object; an object that is not drawn is not pressed. A run ends after its
// last step, or fails at the frame limit naming the step it waited in.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/GameApp.h"
#include "app/autoplay/GirlScenePlayer.h"
#include "app/autoplay/ShopSteps.h"
#include "core/records/SceneSignature.h"
#include "engine/input/Input.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "girl_scene/root/GirlSceneRootController.h"
#include "hub/dailyreward/DailyReward.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/PlayfabManager.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendService.h"
#include "services/backend/BackendSettings.h"
#include "services/backend/InProcessTransport.h"
#include "services/backend/Rules.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScreenCheck.h"
#include "tests/support/TempDir.h"

namespace tickle::testing {

// The backend's requests as they pass, with the server functions a test names failing as a
// dropped connection.
class ScriptTransport : public services::backend::ITransport {
 public:
  explicit ScriptTransport(std::shared_ptr<services::backend::ITransport> inner) : inner_(std::move(inner)) {}
  void Send(services::backend::BackendRequest request,
            std::function<void(services::backend::BackendReply)> onReply) override {
    namespace b = services::backend;
    if (request.operation != b::op::kExecuteFunction)
      return inner_->Send(std::move(request), std::move(onReply));
    const auto name = request.body.find("FunctionName");
    const std::string function =
        name != request.body.end() && name->is_string() ? name->get<std::string>() : "";
    const auto args = request.body.find("FunctionParameter");
    calls.push_back({function, args != request.body.end() ? *args : b::Json()});
    if (failing.count(function)) {
      inner_->Send(std::move(request), [onReply](b::BackendReply) {
        onReply(b::BackendReply::Failure(b::ErrorCode::ConnectionError, "dropped by the test"));
      });
      return;
    }
    inner_->Send(std::move(request),
                 [replies = lastReplies_, function, onReply](services::backend::BackendReply reply) {
                   (*replies)[function] = reply.data;
                   onReply(std::move(reply));
                 });
  }
  std::vector<services::backend::Json> Arguments(const std::string& function) const {
    std::vector<services::backend::Json> out;
    for (const auto& [name, args] : calls)
      if (name == function) out.push_back(args);
    return out;
  }
  std::set<std::string> failing;
  std::vector<std::pair<std::string, services::backend::Json>> calls;
  // The last answer of `function`, as it came back (null before any).
  services::backend::Json LastReply(const std::string& function) const {
    const auto it = lastReplies_->find(function);
    return it != lastReplies_->end() ? it->second : services::backend::Json();
  }

 private:
  std::shared_ptr<services::backend::ITransport> inner_;
  std::shared_ptr<std::map<std::string, services::backend::Json>> lastReplies_ =
      std::make_shared<std::map<std::string, services::backend::Json>>();
};

class GirlSceneScript : public IFrontEnd {
 public:
  // The backend the run plays against: the packaged rules, tuned by the test.
  std::function<void(services::backend::Rules&)> tuneRules;
  std::shared_ptr<ScriptTransport> transport;

  engine::Status Start(const Options&) override {
    namespace b = services::backend;
    std::string error;
    auto rules = b::Rules::Load(engine::testing::ResourcesDir() / "Backend" / "rules.json", &error);
    if (!rules) return engine::Error("rules: " + error);
    if (tuneRules) tuneRules(*rules);
    auto config = b::BackendConfigFromSettings(backendDir_.path());
    if (!config) return engine::Error(config.error());
    config->rules = *rules;
    config->gameVersion =
        std::to_string(engine::SystemInfo::versionCode()) + " (" + engine::SystemInfo::versionName() + ")";
    std::shared_ptr<b::BackendService> service(b::BackendService::Open(std::move(*config), &error));
    if (!service) return engine::Error("backend: " + error);
    auto recording = std::make_shared<ScriptTransport>(std::make_shared<b::InProcessTransport>(service));
    recording->failing = failing;
    transport = recording;
    // The app's own client stays alive until the run ends: it runs on the frame loop.
    appClient_ = PlayfabClientLibrary::Get();
    PlayfabClientLibrary::Set(std::make_shared<b::BackendClient>(recording, b::ClientConfigFromSettings()));
    return engine::Ok();
  }
  std::set<std::string> failing;

  using Type = GirlSceneRootController::ControllerType;
  struct Step {
    std::string name;
    std::function<bool(GirlSceneScript&)> run;
  };

  std::vector<Step> steps;
  // Where the screenshots go, for a person to look at.
  std::filesystem::path shots = engine::testing::PictureDir("girl_scene") / "girl-screens";

  void Add(std::string name, std::function<bool(GirlSceneScript&)> run) {
    steps.push_back({std::move(name), std::move(run)});
  }
  // A step that runs once.
  void Do(std::string name, std::function<void(GirlSceneScript&)> run) {
    steps.push_back({std::move(name), [run](GirlSceneScript& s) {
                       run(s);
                       return true;
                     }});
  }
  // Waits until the root has engaged `type` and no switch runs (then a few frames more, so that
  // late measurements of touch areas are done).
  void WaitFor(Type type) {
    auto settled = std::make_shared<int>(0);
    Add("wait for " + std::string(EnumName(type)), [type, settled](GirlSceneScript& s) {
      auto* root = s.Root();
      const bool there = root && root->CurrentControllerType() == type && !root->IsBusy();
      *settled = there ? *settled + 1 : 0;
      return *settled > 10;
    });
  }
  // Presses the drawn object whose path ends with `name` (retried until it is drawn).
  void Press(std::string name) {
    Add("press " + name, [name](GirlSceneScript& s) { return s.PressDrawn(name); });
  }
  void Wait(int frames) {
    auto left = std::make_shared<int>(frames);
    Add("wait " + std::to_string(frames) + " frames", [left](GirlSceneScript&) { return --*left <= 0; });
  }

  // ---- what the steps use ----

  GirlSceneRootController* Root() const { return engine::FindObjectOfType<GirlSceneRootController>(); }
  engine::GameObject* Find(const std::string& path) const {
    return engine::Scenes().GetActiveScene().Find(path);
  }
  template <class T>
  T* Resolve(std::string_view id = {}) const {
    return engine::Scenes().GetActiveScene().Container().TryResolve<T>(id);
  }
  // The screen as it stands now.
  engine::testing::ScreenCheck& Look() {
    engine::Canvas::ForceUpdateCanvases();
    screen_.Render();
    return screen_;
  }
  // The drawn graphic whose path ends with "/" + name, topmost first; null when none is drawn.
  const engine::DrawnGraphic* Drawn(const std::string& name) {
    const auto& record = Look().record();
    const engine::DrawnGraphic* found = nullptr;
    for (const auto& g : record.graphics)
      if (g.drawn && (g.path == name || g.path.ends_with("/" + name)) && (!found || g.order > found->order))
        found = &g;
    return found;
  }
  // Presses it once it takes presses, when it is a button (a popup coming in takes none).
  bool PressDrawn(const std::string& name) {
    const engine::DrawnGraphic* g = Drawn(name);
    if (!g) return false;
    for (const auto& b : screen_.record().buttons)
      if (b.path == g->path && !b.pressable) return false;
    pressAt_ = g->visible.center();
    engine::Input::PointerDown(kFinger, pressAt_);
    pressing_ = true;
    return true;
  }
  // Saves the screen now as `name`.png under `shots`.
  void Shot(const std::string& name) {
    std::filesystem::create_directories(shots);
    engine::Canvas::ForceUpdateCanvases();
    engine::OffscreenRenderer r(960, 540);
    if (r.ok()) {
      r.Render();
      r.SavePng(shots / (name + ".png"));
    }
  }

  // ---- the front end ----

  bool PollEvents() override { return !finished_; }
  void Present() override {
    ++frames_;
    if (pressing_) {
      engine::Input::PointerUp(kFinger, pressAt_);
      pressing_ = false;
      return;
    }
    if (index_ >= steps.size()) {
      finished_ = true;
      return;
    }
    // The player claims the day's reward when the calendar opens over the scene.
    if (auto* reward = Resolve<DailyRewardController>(); reward && reward->IsPanelShown()) {
      for (const auto& button : Look().record().buttons)
        if (button.pressable && button.path.ends_with("/RewardDayActionButton_Button")) {
          pressAt_ = button.visible.center();
          engine::Input::PointerDown(kFinger, pressAt_);
          pressing_ = true;
          return;
        }
    }
    if (steps[index_].run(*this)) ++index_;
  }

  bool Completed() const { return index_ >= steps.size(); }
  std::string Waiting() const { return index_ < steps.size() ? steps[index_].name : ""; }
  long long Frames() const { return frames_; }

 private:
  static constexpr int kFinger = 3;
  engine::testing::ScreenCheck screen_;
  engine::testing::TempDir backendDir_;
  std::shared_ptr<void> appClient_;
  engine::Vector2 pressAt_{};
  bool pressing_ = false;
  bool finished_ = false;
  std::size_t index_ = 0;
  long long frames_ = 0;
};

// Runs `script` in the girl scene of `episode` on a fresh data folder, at most `frames` frames,
// with the scripted player of --autoplay when asked. Returns the app's exit status.
inline int RunGirlScene(GirlSceneScript* script, std::unique_ptr<GirlSceneScript> owned,
                        long long frames = 20000, bool autoplay = false, int episode = 1) {
  engine::testing::TempDir data;
  // Each run starts as a fresh process would: not signed in, the scripted player's road not begun.
  PlayfabManager::ResetProcessState();
  autoplay::ResetGirlRoad();
  autoplay::ShopSteps::Reset();
  SceneSignature::SetEpisode(episode);
  Options o;
  o.dataDir = data.path().string();
  o.headless = true;
  o.fixedDt = true;
  o.frames = frames;
  o.scene = "GirlScene";
  o.autoplay = autoplay;
  GameApp app(o);
  app.SetFrontEnd(std::move(owned));
  const int status = app.Run();
  SceneSignature::Reset();
  PlayfabManager::ResetProcessState();
  EXPECT_TRUE(script->Completed()) << "waited in '" << script->Waiting() << "' until frame "
                                   << app.framesRun();
  return status;
}

}  // namespace tickle::testing
