// What every scene of the game sounds like at its start, with the player's sound switches stored
// on and stored off: the game's own run (headless, fixed steps, the demo content and the backend
// stand-in), started in the scene, with the audio layer recording what the game asks it to play.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "core/records/SceneSignature.h"
#include "core/signals/CustomSignal.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/media/Audio.h"
#include "engine/media/VideoPlayer.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "media/audio/SoundControllers.h"
#include "media/audio/StoredSoundSwitches.h"
#include "media/subtitles/VideoSubtitles.h"
#include "media/video/VideoSound.h"
#include "online/backend/PlayfabManager.h"
#include "tests/app/FreshProcessFixture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScreenCheck.h"

namespace tickle {
namespace {

// What a scene let the player hear, read once it had settled.
struct Heard {
  bool settled = false;
  bool musicPlaying = false;
  bool clickHeard = false;
  // Video voices the scene started, and how long they were heard: playing, not paused, at a
  // volume above 0 (a voice muted in the frame it starts is not heard at all).
  int videoVoices = 0;
  double videoHeardSeconds = 0;
  std::optional<bool> videoSound;  // the switch
  std::optional<bool> subtitles, itemSounds;  // the switches, where the scene has them
};

struct SceneCase {
  const char* scene;
  // The scene the run starts in, and the button it presses there to reach `scene` (the tutorials
  // are opened from the tutorial launcher).
  const char* start;
  const char* button;
  // With the scripted player. (A game started alone starts its level itself, through its loader,
  // which loads the scene again with the level's clips.)
  bool autoplay;
  // Frames the scene runs after its modules have loaded (and, with `clips`, after one of its
  // layers has started a clip) before it is listened to: the girl scene plays its story and a
  // second loading screen first.
  int settleFrames;
  bool clips;
};

const SceneCase kScenes[] = {
    {"MenuScene", "MenuScene", nullptr, false, 120, false},
    {"GirlScene", "GirlScene", nullptr, false, 700, false},
    {"TickleGameScene", "TickleGameScene", nullptr, false, 120, true},
    {"ExploreGameScene", "ExploreGameScene", nullptr, false, 120, true},
    {"FreeplayGameScene", "FreeplayGameScene", nullptr, false, 120, true},
    {"TickleGameTutorialScene", "TutorialLauncherScene", "StartTickleTutorialButton", false, 120, true},
    {"ExploreGameTutorialScene", "TutorialLauncherScene", "StartExploreTutorialButton", false, 120, true},
};

void PrintTo(const SceneCase& c, std::ostream* out) { *out << c.scene; }

bool AClipPlays() {
  for (auto* player : engine::FindObjectsOfType<engine::VideoPlayer>())
    if (player->isPlaying() && player->clip()) return true;
  return false;
}

template <class T>
T* InScene(std::string_view id = {}) {
  return engine::Scenes().GetActiveScene().Container().TryResolve<T>(id);
}

// Stores every switch as `on` before the first scene starts, records the audio layer, reaches the
// scene and listens to it once it has settled.
class ListeningFrontEnd : public IFrontEnd {
 public:
  ListeningFrontEnd(SceneCase scene, bool on, Heard& heard) : case_(scene), on_(on), heard_(heard) {}

  engine::Status Start(const Options&) override {
    rec_ = &engine::Audio().Record();
    for (const char* key : {SoundSwitchKeys::Subtitles, SoundSwitchKeys::Music, SoundSwitchKeys::ItemsSound,
                            SoundSwitchKeys::VideoSound, SoundSwitchKeys::InterfaceSound})
      engine::PlayerPrefs::SetInt(key, on_ ? 1 : 0);
    return engine::Ok();
  }
  bool PollEvents() override { return !done_; }
  void Present() override {
    if (pressing_) {
      engine::Input::PointerUp(kFinger, pressAt_);
      pressing_ = false;
      return;
    }
    const std::string scene = engine::Scenes().GetActiveScene().name();
    if (case_.button && scene == case_.start && PlayfabManager::IsSignedIn()) return Press(case_.button);
    if (scene != case_.scene) return;
    auto* loaded = InScene<CustomSignal>("SceneModulesLoaded");
    if (!loaded || !loaded->WasCalledOnce()) return;
    if (settled_ == 0 && case_.clips && !AClipPlays()) return;
    ++settled_;
    if (settled_ == case_.settleFrames) {
      clicksBefore_ = rec_->PlayedBy("InterfaceAudioSource").size();
      if (auto* sound = InScene<CustomSignal>("PlaySound")) sound->Invoke({std::string("DefaultClickSound")});
    }
    if (settled_ == case_.settleFrames + 1) Listen();
  }

 private:
  static constexpr int kFinger = 4;

  void Press(const char* name) {
    engine::testing::ScreenCheck check;
    check.Render();
    const engine::DrawnButton* button = check.Button(name);
    if (!button || !button->pressable) return;
    pressAt_ = button->visible.center();
    engine::Input::PointerDown(kFinger, pressAt_);
    pressing_ = true;
  }

  void Listen() {
    done_ = true;
    heard_.settled = true;
    heard_.clickHeard = rec_->PlayedBy("InterfaceAudioSource").size() > clicksBefore_;
    if (auto* music = engine::Scenes().GetActiveScene().Find("Audio/MusicAudioSource"))
      heard_.musicPlaying = music->GetComponent<engine::AudioSource>()->isPlaying();
    std::set<std::string> videoSources;
    for (auto* player : engine::FindObjectsOfType<engine::VideoPlayer>(true))
      videoSources.insert(player->gameObject().name());
    struct Voice {
      float volume = 0;
      bool paused = false;
      double since = 0;
    };
    std::map<engine::VoiceId, Voice> voices;
    auto heardUntil = [&](const Voice& v, double t) {
      if (!v.paused && v.volume > 0) heard_.videoHeardSeconds += t - v.since;
    };
    using K = engine::AudioEvent::Kind;
    for (const auto& e : rec_->events()) {
      if (!videoSources.count(e.source)) continue;
      if (e.kind == K::Play) {
        ++heard_.videoVoices;
        voices[e.voice] = {e.volume, false, e.time};
        continue;
      }
      auto it = voices.find(e.voice);
      if (it == voices.end()) continue;
      heardUntil(it->second, e.time);
      it->second.since = e.time;
      if (e.kind == K::Stop) voices.erase(it);
      if (e.kind == K::Pause) it->second.paused = true;
      if (e.kind == K::Resume) it->second.paused = false;
      if (e.kind == K::Volume) it->second.volume = e.volume;
    }
    for (const auto& [id, voice] : voices) heardUntil(voice, engine::Time().unscaledTime);
    if (auto* video = InScene<VideoSoundController>()) heard_.videoSound = !video->GetMuteState();
    if (auto* subtitles = InScene<VideoSubtitlesController>()) heard_.subtitles = subtitles->IsSubtitlesEnabled();
    if (auto* items = InScene<ItemsSoundController>()) heard_.itemSounds = items->IsSoundEnabled();
  }

  SceneCase case_;
  bool on_;
  Heard& heard_;
  engine::RecordingAudioOutput* rec_ = nullptr;
  int settled_ = 0;
  std::size_t clicksBefore_ = 0;
  bool done_ = false, pressing_ = false;
  engine::Vector2 pressAt_{};
};

class SceneSoundTest : public testing::FreshProcessFixture,
                       public ::testing::WithParamInterface<std::tuple<SceneCase, bool>> {};

TEST_P(SceneSoundTest, TheStoredSwitchesAreHowTheSceneSoundsFromItsStart) {
  const auto& [scene, on] = GetParam();
  Heard heard;
  Options o;
  o.headless = true;
  o.fixedDt = true;
  o.scene = scene.start;
  o.autoplay = scene.autoplay;
  o.frames = 9000;  // far more than any start needs: a hang fails, it does not stall
  o.dataDir = dataDir().string();
  GameApp app(o);
  app.SetFrontEnd(std::make_unique<ListeningFrontEnd>(scene, on, heard));
  ASSERT_EQ(app.Run(), 0) << app.stopReason();
  ASSERT_TRUE(heard.settled) << scene.scene << " never settled in " << app.framesRun() << " frames";

  EXPECT_EQ(heard.musicPlaying, on) << "music";
  EXPECT_EQ(heard.clickHeard, on) << "interface sounds";
  ASSERT_TRUE(heard.videoSound.has_value());
  EXPECT_EQ(*heard.videoSound, on) << "video sound";
  if (heard.videoVoices > 0) EXPECT_EQ(heard.videoHeardSeconds > 0, on) << heard.videoHeardSeconds << " s heard";
  if (heard.subtitles) EXPECT_EQ(*heard.subtitles, on) << "subtitles";
  if (heard.itemSounds) EXPECT_EQ(*heard.itemSounds, on) << "item sounds";
  // The scenes whose clips speak show their lines; the menu's settings reach every switch.
  const std::string name = scene.scene;
  if (name == "MenuScene" || name == "GirlScene") EXPECT_TRUE(heard.subtitles.has_value());
  if (name == "MenuScene" || name.ends_with("GameScene")) EXPECT_TRUE(heard.itemSounds.has_value());
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<SceneCase, bool>>& info) {
  return std::string(std::get<0>(info.param).scene) + (std::get<1>(info.param) ? "StoredOn" : "StoredOff");
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneSoundTest,
                         ::testing::Combine(::testing::ValuesIn(kScenes), ::testing::Bool()), CaseName);

}  // namespace
}  // namespace tickle
