/*
 * Builds a tickle game scene without a window and plays it by handing touches to the engine one
 * frame at a time. A test starts a level, builds the scene and then fires the modules signal. The
 * start step fills `startConfig`, which the build step completes and hands to the installer
 * together with the level model. Game time passes only through Frame(), so gestures, waits and
 * whole playthroughs come down to counted frames of 1/60 s. The fixture owns the model, the video
 * repository and its controller, while the scene's components get plain pointers to them, so these
 * must outlive the scene's use of them.
 */
#include "tests/games/support/TickleSceneFixture.h"

#include <algorithm>
#include <cmath>

#include "media/video/VideoState.h"
#include "scene_switch/SceneLoading.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle::testing {
namespace {

// Binds what the other installers of a game scene would: the backend client, analytics, the end
// window, the background video controller.
class GameServicesStandIn : public engine::MonoInstaller {
 public:
  // Plain pointers the installer does not own. The scene builder sets them right after adding the
  // component, and they have to be set by the time InstallBindings passes them to the container.
  PlayfabManager* manager = nullptr;
  IAnalyticsLogger* analytics = nullptr;
  ITickleEndGameWindow* endWindow = nullptr;
  GameVideoStateController* video = nullptr;
  void InstallBindings(engine::Container& c) override {
    // Each signal is bound under its own id, the same id by which SceneSignal() finds it;
    // ModulesLoaded() depends on the first one.
    for (const char* id : {"SceneModulesLoaded", "LocalizationLoaded", "PlaySound", "OnGameStarted",
                           "OnGameEnded", "OnSequenceEnded", "OnGamePause"})
      c.Bind<CustomSignal>().WithId(id).AsCached();
    c.Bind<PlayfabManager>().FromInstance(manager);
    c.Bind<IAnalyticsLogger>().FromInstance(analytics);
    c.Bind<ITickleEndGameWindow>().FromInstance(endWindow);
    c.Bind<GameVideoStateController>().FromInstance(video);
    c.Bind<LoginSceneLoadingManager>().AsSingle();
  }
};

// Has no behaviour of its own: it gives the videos a component that lives in the loaded scene as
// their owner.
class VideoOwner : public engine::Component {};

}  // namespace

void TickleSceneFixture::SetUp() {
  OnlineFixture::SetUp();
  // BuildScene loads a new scene, which would destroy the owner's object along with the old one if
  // it were not kept.
  engine::DontDestroyOnLoad(owner->gameObject());
  engine::Videos().UseSimulation();
  engine::Scenes().RegisterScene("LoginScene", [](engine::Scene& s) { s.CreateObject("LoginSceneRoot"); });
  SignIn();
}

// The controller holds a plain pointer to the repository, so it goes first. The repository owns
// the videos, so the pointers in `videos` are stale after its reset and are dropped too. The base
// class comes last, the reverse of SetUp.
void TickleSceneFixture::TearDown() {
  gameController.reset();
  gameRepository.reset();
  videos.clear();
  OnlineFixture::TearDown();
}

// Easy and hard get the same counts, chances and attempts, so a tuning works alike in both modes;
// speeds and zone widths stay separate. The names in the level must equal the table names letter
// for letter, because the model looks its entries up by name. With `count` 20, both "EasyLength"
// and "HardLength" give 20.
GameConfigurationData TickleSceneFixture::Configuration(const LevelTuning& t) const {
  GameConfigurationData d;
  d.TickleActionCounts = {{"EasyLength", t.count}, {"HardLength", t.count}};
  d.ActionsChances = {{"EasyChance", t.tap, t.swipe, t.rub}, {"HardChance", t.tap, t.swipe, t.rub}};
  d.AttemptCounts = {{"EasyAttempts", t.attempts}, {"HardAttempts", t.attempts}};
  LevelSetup level;
  level.Area = 1;
  level.EasySpeed = t.easySpeed;
  level.Hard1Speed = t.hard1Speed;
  level.Hard2Speed = t.hard2Speed;
  level.ConveyorWidthEasy = t.zoneEasy;
  level.ConveyorWidthHard = t.zoneHard;
  level.TickleEasyActionsLengthSequenceName = "EasyLength";
  level.TickleHardActionsLengthSequenceName = "HardLength";
  level.TickleEasyActionsChanceName = "EasyChance";
  level.TickleHardActionsChanceName = "HardChance";
  level.TickleEasyAttemptsCountName = "EasyAttempts";
  level.TickleHardAttemptsCountName = "HardAttempts";
  d.episodes = {Episode{1, {level}}};
  return d;
}

void TickleSceneFixture::StartLevel(TickleGameMode mode, int item) {
  startConfig = {};
  startConfig.EpisodeNumber = 1;
  startConfig.GirlAreaNumber = 1;
  startConfig.TickleItemIndex = item;
  startConfig.TickleGameMode = mode;
  auto start =
      Succeeded<GameStartModel>([&](auto ok, auto fail) { manager->StartTickleGame(startConfig, ok, fail); });
  // A failed assertion leaves only this method, so the scene signature below keeps its former
  // values and the calling test runs on unless it checks for the failure.
  ASSERT_TRUE(start.wasGameStarted);
  SceneSignature::SetEpisode(1);
  SceneSignature::SetArea(1);
  SceneSignature::SetItem(item);
  SceneSignature::SetGameMode(GameMode::Tickle);
  SceneSignature::SetTickleGameMode(mode);
}

void TickleSceneFixture::BuildScene(TickleGameMode mode, const LevelTuning& tuning, bool explored) {
  startConfig.TickleGameMode = mode;
  startConfig.IsLevelExplored = explored;
  const GameConfigurationData data = Configuration(tuning);
  model = std::make_unique<TickleGameModel>(data, data.episodes[0].LevelSetup[0], mode);
  // The builder runs when the scene is loaded below, not here, so the model and `startConfig` must
  // be ready before LoadScene.
  engine::Scenes().RegisterScene("TickleGameScene", [this](engine::Scene& s) {
    SceneCanvasObjects canvas = BuildSceneCanvas(s);
    // The girl's video fills the workspace behind the game's UI.
    videoOwner = &s.CreateObject("Videos").AddComponent<VideoOwner>();
    videos.clear();
    VideoLayers<GameVideoState> layers;
    int height = 0;
    // The layers are stacked in this order: Calm gets height 0, Reaction 1 and WinGame 2, both as
    // sibling index and as the height of the video state. The game screen is created after them
    // and so comes later among the workspace's children.
    for (GameVideoState state : {GameVideoState::Calm, GameVideoState::Reaction, GameVideoState::WinGame}) {
      auto& rt = CreateStretched(canvas.workspace->gameObject(), "GameVideo" + std::string(EnumName(state)));
      rt.gameObject().SetSiblingIndex(height);
      auto* image = &rt.gameObject().AddComponent<engine::RawImage>();
      auto* group = &rt.gameObject().AddComponent<engine::CanvasGroup>();
      group->SetAlpha(0);
      auto* player = &rt.gameObject().AddComponent<engine::VideoPlayer>();
      auto video =
          std::make_unique<Video>(videoOwner, std::make_unique<VideoVisibilityController>(), player, image,
                                  &rt, group, std::make_unique<VideoPlayerLooper>("GameVideoController"));
      video->Setup(nullptr, nullptr, &preparer);
      // The plain pointer has to be taken before the next line moves the video into its layer.
      videos.push_back(video.get());
      layers.emplace_back(state, std::make_unique<VideoExtendedState>(std::move(video), height++));
    }
    gameRepository = std::make_unique<GameVideoStateRepository>(std::move(layers));
    gameController = std::make_unique<GameVideoStateController>(gameRepository.get());
    screen = BuildTickleGameScreen(*canvas.workspace, startConfig.TickleGameMode);
    popups = BuildPopupCanvas(s, canvas);

    auto& installers = s.CreateObject("Installers");
    auto& services = installers.AddComponent<GameServicesStandIn>();
    services.manager = manager;
    services.analytics = &analyticsLogger;
    services.endWindow = &endWindow;
    services.video = gameController.get();
    installers.AddComponent<InputSystemInstaller>();
    auto& tickle = installers.AddComponent<TickleGameInstaller>();
    tickle.model = model.get();
    tickle.startConfig = startConfig;
    tickle.screen = screen;
    // Notes which clip was asked for and answers within the same call, so a test need not wait for
    // it. The clip lasts 50 / 25 = 2 seconds.
    tickle.winClipSource = [this](const std::string& key,
                                  std::function<void(std::shared_ptr<engine::VideoClip>)> cb) {
      winClipKeys.push_back(key);
      engine::SimulatedClipScript script;
      script.frameCount = 50;
      script.frameRate = 25;
      cb(engine::VideoClip::Simulated(key, script));
    };
  });
  engine::Scenes().LoadScene("TickleGameScene");
  Frame();  // initialise and start
  Frame();  // the zones settle
  Frame();
}

// Only the first two layers, Calm and Reaction, get a clip here; the win clip comes through
// `winClipSource`. Each clip lasts 100 / 25 = 4 seconds. The signal is not fired if a layer fails
// to get ready within 5 seconds.
void TickleSceneFixture::ModulesLoaded() {
  // The background layers get ready behind the loading screen before the starter fires this.
  for (std::size_t i = 0; i < 2 && i < videos.size(); ++i) {
    bool done = false;
    engine::SimulatedClipScript script;
    script.frameCount = 100;
    script.frameRate = 25;
    videos[i]->ChangeVideo(
        engine::VideoClip::Simulated("E1_ArmpitsArea_Background_" + std::to_string(i), script),
        [&done] { done = true; });
    ASSERT_TRUE(FramesUntil([&] { return done; }, 5));
  }
  SceneSignal("SceneModulesLoaded")->Invoke();
}

// The touches count for this one frame. A finger that is missing from the next call has been
// lifted, which is how Gesture() ends.
void TickleSceneFixture::Frame(std::vector<engine::Touch> touches) {
  engine::Input::SetNextFrameTouches(std::move(touches));
  Tick(1.0 / 60.0);
}

// Asks before each frame and once more after the last, so a condition that already holds costs no
// time and one met by the final frame still counts. 5 seconds allow 300 frames.
bool TickleSceneFixture::FramesUntil(const std::function<bool()>& done, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    if (done()) return true;
    Frame();
  }
  return done();
}

// Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre. World coordinates are
// used as screen pixels without conversion.
engine::Vector2 TickleSceneFixture::ScreenCentre(const engine::RectTransform& rect) {
  engine::Vector3 corners[4];
  rect.GetWorldCorners(corners);
  return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

void TickleSceneFixture::Gesture(TickleAction action, engine::Vector2 at) {
  // Finger ids run from 3 to 7 and start over: the first gesture uses 3, the fifth 7, the sixth 3
  // again. Two gestures in a row thus never share a finger.
  const int finger = 3 + gestures % 5;
  auto touch = [finger](engine::Vector2 p) {
    engine::Touch t;
    t.fingerId = finger;
    t.position = p;
    t.phase = engine::TouchPhase::Moved;
    return t;
  };
  ++gestures;
  switch (action) {
    case TickleAction::Tap:
      Frame({touch(at)});
      break;
    case TickleAction::Swipe:
      // Four frames at 0, 30, 60 and 90 pixels above the start. With the release frame a swipe
      // takes five frames, a tap two and a rub four, and the icons keep moving meanwhile.
      for (int i = 0; i < 4; ++i) Frame({touch(at + engine::Vector2{0, 30.f * i})});
      break;
    default:
      // Back and forth in steps of 120: the second step turns round, which makes a rub.
      Frame({touch(at)});
      Frame({touch(at + engine::Vector2{120, 0})});
      Frame({touch(at)});
      break;
  }
  Frame();  // the finger lifts: a tap or a swipe is reported at the end of this frame
}

const TickleActionModel* TickleSceneFixture::IconInZone(TickleActionConveyorController& conveyor) {
  auto& m = conveyor.Model();
  for (const auto& icon : m.Icons()) {
    if (icon->IsActionCompleted()) continue;
    // The position tested is the icon's centre. With margins at 0 and 300, a 100 wide icon at 100
    // has its centre at 150 and is taken, while one at 30 has it at 80 and is passed over.
    const float centre = m.ZoneCoordinate(*icon) + icon->TickleActionWidth() / 2;
    // Inside the zone with room for the frames a gesture takes.
    if (centre < m.ActiveAreaRightMargin() - 10 && centre > m.ActiveAreaLeftMargin() + 140) return icon.get();
  }
  return nullptr;
}

// An icon's number is its place in `seen`, the order in which icons were first met on either
// conveyor. `skip` is asked again with the same number on every turn the icon is still in the
// zone, so it must keep giving the same answer for a number. An icon that a gesture failed to
// complete stays pending and is tried again.
void TickleSceneFixture::PlayAllIcons(double seconds, std::function<bool(int)> skip) {
  int met = 0;
  std::vector<const TickleActionModel*> seen;
  const int limit = static_cast<int>(seconds * 60);
  // Compared with the count at the start, so a window shown by an earlier playthrough does not end
  // this one at once.
  const std::size_t windowsBefore = endWindow.shown.size();
  for (int frame = 0; frame < limit && endWindow.shown.size() == windowsBefore; ++frame) {
    const TickleActionModel* target = nullptr;
    // The second conveyor is looked at only when the first offers nothing to touch; a conveyor
    // that is not bound resolves to null and is passed over.
    for (int i = 0; i < 2 && !target; ++i)
      if (auto* c = Conveyor(i))
        if (auto* icon = IconInZone(*c)) {
          if (std::find(seen.begin(), seen.end(), icon) == seen.end()) {
            seen.push_back(icon);
            if (skip && skip(met++)) continue;
            target = icon;
          } else if (!(skip &&
                       skip(static_cast<int>(std::find(seen.begin(), seen.end(), icon) - seen.begin())))) {
            target = icon;
          }
        }
    if (!target) {
      Frame();
      continue;
    }
    Gesture(target->TickleActionType, ScreenCentre(*target->View().Rect()));
    if (target->IsActionCompleted()) ++hits;
  }
}

}  // namespace tickle::testing
