/*
 * Plays interface, game, item and music sounds through a loaded scene and checks what the recorder
 * `rec` heard from each audio source. SetUp writes short WAV files and two JSON sound tables.
 * Build then loads the scene and takes the controllers and signals from its container, and
 * LoadModules waits for clips before raising the modules-loaded signal. Episode and area are
 * shared static state that picks the music track, so they have to be set before Build. Sounds are
 * expected only once a controller is both loaded and switched on, so most tests differ in the
 * order of those two steps.
 */
#include "media/audio/SoundControllers.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/records/SceneSignature.h"
#include "engine/storage/PlayerPrefs.h"
#include "media/audio/AudioDefinitions.h"
#include "tests/media/support/MediaFixture.h"
#include "tests/media/support/MediaSceneRig.h"
#include "tests/media/support/TestMedia.h"
#include "ui/widgets/Toggle.h"

namespace tickle {
namespace {

// A game scene of episode 2 with interface, game and item sounds and music, the packaged sounds
// of the test under "Sounds".
class SoundControllersTest : public testing::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    for (const char* sound :
         {"Interface/DefaultClickSound", "Interface/CardFlip1Sound", "Interface/CardFlip2Sound",
          "Interface/ToggleSound", "Game/CorrectSound", "Game/WrongSound"})
      WriteResource(std::string("Sounds/") + sound + ".wav", testing::MakeWav(0.2));
    WriteResource("Sounds/Music/E2/G.wav", testing::MakeWav(3));
    WriteResource("Sounds/Music/E2/I.wav", testing::MakeWav(3));
    // The table has five keys but only four of them have a WAV file: "MissingSound" points at a
    // path that is not written. Tests rely on that gap, expecting 5 entries and 4 clips.
    WriteResource(
        "AssetsData/SoundConfigFiles/TestInterfaceSounds.json",
        R"({"SoundsTitle": "TestInterfaceSounds", "DefaultClickSound": "Interface/DefaultClickSound",
                      "CardFlip1Sound": "Interface/CardFlip1Sound", "CardFlip2Sound": "Interface/CardFlip2Sound",
                      "ToggleSound": "Interface/ToggleSound", "MissingSound": "Interface/NoSuchFile"})");
    WriteResource(
        "AssetsData/SoundConfigFiles/TestGameSounds.json",
        R"({"SoundsTitle": "TestGameSounds", "CorrectSound": "Game/CorrectSound", "WrongSound": "Game/WrongSound"})");
    // Episode 2 with area 3 selects "Music/E2/G", one of the two tracks written above. Both values
    // have to be in place before Build creates the music controller.
    SceneSignature::SetEpisode(2);
    SceneSignature::SetArea(3);
  }
  void TearDown() override {
    // The signature is static, so without this reset the next test would start with this one's
    // episode and area.
    SceneSignature::Reset();
    MediaFixture::TearDown();
  }

  // Registers the scene builder, loads the scene and refreshes the fixture's pointers. It may be
  // called twice in one test: the second call replaces all six pointers, and those from the first
  // scene should no longer be used.
  void Build() {
    engine::Scenes().RegisterScene("TickleGameScene", [this](engine::Scene& s) {
      auto& installers = s.CreateObject("Installers");
      installers.AddComponent<testing::BasicsInstaller>();
      installers.AddComponent<SoundsExtractorInstaller>();
      auto& audio = s.CreateObject("Audio");
      auto& interfaceSource = audio.AddChild("InterfaceAudioSource").AddComponent<engine::AudioSource>();
      auto& musicSource = audio.AddChild("MusicAudioSource").AddComponent<engine::AudioSource>();
      auto& gameSource = audio.AddChild("GameAudioSource").AddComponent<engine::AudioSource>();
      auto& itemsSource = audio.AddChild("ItemsAudioSource").AddComponent<engine::AudioSource>();
      // Inside this lambda `interfaceSounds`, `music` and `items` are local references to
      // installers and hide the fixture's controller pointers of the same names. Those pointers
      // are filled only after the scene has loaded.
      auto& interfaceSounds = installers.AddComponent<InterfaceSoundInstaller>();
      interfaceSounds.controller = &audio.AddComponent<InterfaceSoundController>();
      interfaceSounds.interfaceAudioSource = &interfaceSource;
      interfaceSounds.soundsConfig = interfaceTable;
      auto& music = installers.AddComponent<MusicControllerInstaller>();
      music.musicAudioSource = &musicSource;
      auto& game = installers.AddComponent<GameSoundInstaller>();
      game.gameAudioSource = &gameSource;
      game.soundsConfig = gameTable;
      auto& items = installers.AddComponent<ItemsSoundInstaller>();
      items.itemsAudioSource = &itemsSource;
    });
    engine::Scenes().LoadScene("TickleGameScene");
    auto& c = engine::Scenes().GetActiveScene().Container();
    interfaceSounds = c.TryResolve<InterfaceSoundController>();
    music = c.TryResolve<MusicController>();
    gameSounds = c.TryResolve<GameSoundController>();
    items = c.TryResolve<ItemsSoundController>();
    playSound = c.TryResolve<CustomSignal>("PlaySound");
    modulesLoaded = c.TryResolve<CustomSignal>("SceneModulesLoaded");
    ASSERT_TRUE(interfaceSounds && music && gameSounds && items && playSound && modulesLoaded);
  }
  // Waits for the interface table and the music track only. Tests that need game sounds wait for
  // them separately, and item sounds cannot be waited for because their progress stays at 0. The
  // signal goes last, so that clips are ready when the controllers hear it.
  void LoadModules() {
    ASSERT_TRUE(StepUntil(
        [&] { return interfaceSounds->GetLoadProgress() == 1.f && music->GetLoadProgress() == 1.f; }, 10));
    modulesLoaded->Invoke();
  }
  // Counts the plays recorded for one source. An empty `clip` counts them all, otherwise the
  // recorded name only has to contain it, so "CardFlip1Sound" matches with or without its folder.
  std::size_t Played(const std::string& source, const std::string& clip = {}) const {
    std::size_t n = 0;
    for (const auto& e : rec->PlayedBy(source))
      if (clip.empty() || e.clip.find(clip) != std::string::npos) ++n;
    return n;
  }

  // The title given here is also the name of the JSON file written by SetUp, so the two have to
  // change together.
  std::shared_ptr<SoundConfig> interfaceTable = std::make_shared<SoundConfig>("TestInterfaceSounds");
  std::shared_ptr<SoundConfig> gameTable = std::make_shared<SoundConfig>("TestGameSounds");
  InterfaceSoundController* interfaceSounds = nullptr;
  MusicController* music = nullptr;
  GameSoundController* gameSounds = nullptr;
  ItemsSoundController* items = nullptr;
  CustomSignal* playSound = nullptr;
  CustomSignal* modulesLoaded = nullptr;
};

TEST_F(SoundControllersTest, AnInterfaceSoundPlaysOnceOnlyAfterTheModulesLoadedAndWhileSwitchedOn) {
  Build();
  interfaceSounds->ChangeInterfaceSoundState(true);
  Step();
  playSound->Invoke({std::string("DefaultClickSound")});
  EXPECT_EQ(Played("InterfaceAudioSource"), 0u) << "dropped before the scene's modules loaded";
  LoadModules();
  // Taken after loading, so that errors logged while the clips load are not blamed on the calls
  // below.
  const int errorsBefore = Logged("Err|");
  playSound->Invoke({std::string("DefaultClickSound")});
  EXPECT_EQ(Played("InterfaceAudioSource", "DefaultClickSound"), 1u);
  interfaceSounds->ChangeInterfaceSoundState(false);
  playSound->Invoke({std::string("DefaultClickSound")});
  playSound->Invoke(SignalArgs{});  // ignored silently while off, even a bad payload
  // The count is still the single play from before the switch went off, so neither later signal
  // added one.
  EXPECT_EQ(Played("InterfaceAudioSource"), 1u);
  EXPECT_EQ(Logged("Err|"), errorsBefore);
}

TEST_F(SoundControllersTest, TheInterfaceToggleSwitchesTheSoundsAndKeepsItsState) {
  Build();
  LoadModules();
  ToggleModel toggle("InterfaceSoundToggle");
  auto connection =
      toggle.OnToggleChanged.Subscribe([this](bool on) { interfaceSounds->ChangeInterfaceSoundState(on); });
  // Setting the start state notifies the subscriber, which switches the controller on. Without
  // that the first signal would play nothing and the count below would be 0.
  toggle.SetToggleStartState(true);
  playSound->Invoke({std::string("ToggleSound")});
  toggle.SetIsEnabled(false);
  playSound->Invoke({std::string("ToggleSound")});
  EXPECT_EQ(Played("InterfaceAudioSource"), 1u);
  // The default of -1 tells a stored 0 apart from a key that was never written.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("InterfaceSoundToggle", -1), 0);
}

// Each kind's toggle drives its switch: off at the start, on with the stored state, off again.
TEST_F(SoundControllersTest, TheGameSoundAndMusicTogglesSwitchTheirSounds) {
  Build();
  LoadModules();
  // LoadModules does not cover the game table, and a correct sound asked for before its clips
  // arrive could not be counted.
  ASSERT_TRUE(StepUntil([&] { return gameSounds->GetLoadProgress() == 1.f; }, 10));
  engine::PlayerPrefs::SetInt("GameSoundToggle", 1);
  engine::PlayerPrefs::SetInt("MusicToggle", 1);
  struct Case {
    const char* toggle;
    const char* source;
    std::function<void(bool)> change;
    std::function<void()> sound;  // what the scene asks of the kind while it runs
  };
  // Each row pairs a stored key with the source to count on, the switch to drive and the call that
  // asks for sound. The lambdas capture `this`, so they read the controller pointers when they are
  // called.
  const Case cases[] = {
      {"GameSoundToggle", "GameAudioSource", [this](bool on) { gameSounds->ChangeGameSoundState(on); },
       [this] { gameSounds->PlayCorrectSound(); }},
      {"MusicToggle", "MusicAudioSource", [this](bool on) { music->ChangeMusicState(on); },
       [this] { music->PlayBackgroundMusic(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toggle);
    ToggleModel toggle(c.toggle);
    auto connection = toggle.OnToggleChanged.Subscribe(c.change);
    c.sound();
    EXPECT_EQ(Played(c.source), 0u) << "silent until the toggle speaks";
    toggle.SetToggleStartState(engine::PlayerPrefs::GetInt(c.toggle, 0) == 1);
    // Both kinds reach a count of 1 by different routes. The game sound plays because of this
    // call, while the music already started when the toggle switched it on, and asking again does
    // not start it twice.
    c.sound();
    EXPECT_EQ(Played(c.source), 1u);
    toggle.SetIsEnabled(false);
    c.sound();
    EXPECT_EQ(Played(c.source), 1u);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(c.toggle, -1), 0);
  }
  // The scene has several audio sources, so the music one is picked by its object's name.
  for (auto* source : engine::FindObjectsOfType<engine::AudioSource>())
    if (source->gameObject().name() == "MusicAudioSource")
      EXPECT_TRUE(source->isPaused()) << "music off pauses it";
}

TEST_F(SoundControllersTest, TwoKeysPlayOneOfThemAtRandom) {
  Build();
  interfaceSounds->ChangeInterfaceSoundState(true);
  LoadModules();
  // Each signal should play exactly one of the two clips, so the counts add up to 200. With an
  // even choice each expects 100 with a standard deviation of about 7, so the bound of 70 lies
  // more than four deviations away and a chance failure is very rare.
  for (int i = 0; i < 200; ++i)
    playSound->Invoke({std::string("CardFlip1Sound"), std::string("CardFlip2Sound")});
  const auto first = Played("InterfaceAudioSource", "CardFlip1Sound");
  const auto second = Played("InterfaceAudioSource", "CardFlip2Sound");
  EXPECT_EQ(first + second, 200u);
  EXPECT_GT(first, 70u);
  EXPECT_GT(second, 70u);
}

TEST_F(SoundControllersTest, BadlyShapedPayloadsAndUnknownKeysAreLoggedAndPlayNothing) {
  Build();
  // The switch must be on and the modules loaded, because otherwise the signal is dropped before
  // its payload is looked at and no error would appear.
  interfaceSounds->ChangeInterfaceSoundState(true);
  LoadModules();
  struct Case {
    SignalArgs args;
    const char* error;
  };
  // The rows cover an empty payload, a wrong type in either place, an empty string (reported like
  // a non-string), too many keys, a key absent from the table, and a key whose clip never loaded.
  const Case cases[] = {
      {SignalArgs{}, "HandlePlaySoundEvent 'args' is empty!"},
      {SignalArgs{7}, "HandlePlaySoundEvent 'args[0]' is not a string!"},
      {SignalArgs{std::string()}, "HandlePlaySoundEvent 'args[0]' is not a string!"},
      {SignalArgs{std::string("DefaultClickSound"), 2}, "HandlePlaySoundEvent 'args[1]' is not a string!"},
      {SignalArgs{std::string("a"), std::string("b"), std::string("c")},
       "HandlePlaySoundEvent failed, cuz Random from three sounds not supported yet!"},
      {SignalArgs{std::string("GirlAreasFillingSound")},
       "PlaySound failed, 'sound' GirlAreasFillingSound not found in 'SoundsConfig' TestInterfaceSounds!"},
      {SignalArgs{std::string("MissingSound")}, "PlaySound failed, 'sound' MissingSound not found"},
  };
  for (const auto& c : cases) {
    // Counted per row because messages repeat: the payloads 7 and the empty string share one text,
    // so its count goes from 0 to 1 and then from 1 to 2.
    const int before = Logged(c.error);
    playSound->Invoke(c.args);
    EXPECT_EQ(Logged(c.error), before + 1) << c.error;
  }
  EXPECT_EQ(Played("InterfaceAudioSource"), 0u);
  // An unknown key leaves two messages, the controller's checked in the loop and this one from the
  // table lookup.
  EXPECT_EQ(Logged("GetAudioClip 'audioClips' does not contains GirlAreasFillingSound clip!"), 1);
}

TEST_F(SoundControllersTest, ASoundTableCompletesOnlyOnceEveryClipHasArrived) {
  auto table = std::make_shared<SoundConfig>("TestInterfaceSounds");
  ResourcesSoundsExtractor extractor;
  JsonFileLoader files;
  AssetDataLoader loader(&files);
  LoadSoundTable(table, &loader, &extractor, "Test");
  EXPECT_EQ(table->TargetDictionary().Count(), 5u);
  // The entries are there as soon as the call returns, but the clips come with a later step, so
  // progress is still 0.
  EXPECT_FLOAT_EQ(table->GetLoadProgress(), 0.f);
  Step();
  EXPECT_FLOAT_EQ(table->GetLoadProgress(), 1.f) << "the missing clip arrives as nothing and still counts";
  EXPECT_EQ(table->ClipCount(), 4u);
  EXPECT_TRUE(table->GetAudioClip("CardFlip2Sound"));
  EXPECT_EQ(Logged("CompleteSoundLoading with sounds count 4"), 1);

  // Keeps the callbacks instead of answering them, which lets the test decide when each clip
  // arrives.
  struct Counting : ISoundsExtractor {
    std::vector<OnSoundExtracted> pending;
    void ExtractSound(const std::string&, OnSoundExtracted cb) override { pending.push_back(std::move(cb)); }
  } slow;
  auto three = std::make_shared<SoundConfig>("TestGameSounds");
  // Replaces the two-key file from SetUp with three keys. It has to be written before
  // LoadSoundTable reads it.
  WriteResource("AssetsData/SoundConfigFiles/TestGameSounds.json",
                R"({"SoundsTitle": "TestGameSounds", "A": "a", "B": "b", "C": "c"})");
  LoadSoundTable(three, &loader, &slow, "Test");
  ASSERT_EQ(slow.pending.size(), 3u);
  std::vector<float> progress;
  // Progress is sampled before each of the three arrivals and once after the last, giving 0, 0, 0,
  // 1. It does not pass through thirds, so a value of 1 means the whole table is ready.
  for (auto& cb : slow.pending) {
    progress.push_back(three->GetLoadProgress());
    cb(engine::AudioClip::Silence("x", 0.1));
  }
  progress.push_back(three->GetLoadProgress());
  EXPECT_EQ(progress, (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(SoundControllersTest, MusicIsChosenByTheScenesEpisodeAndArea) {
  struct Case {
    int episode, area;
    const char* path;
  };
  // Episode 0 uses the menu track. In the other rows area 0 gives "I" and a non-zero area gives
  // "G", so 2 with 3 yields "Music/E2/G". Only the path is built, which is why episode 4 needs no
  // sound file.
  for (const Case& c : {Case{0, 0, "Music/M/M"}, Case{2, 0, "Music/E2/I"}, Case{2, 3, "Music/E2/G"},
                        Case{4, 1, "Music/E4/G"}})
    EXPECT_EQ(MusicController(c.episode, c.area).MusicPath(), c.path);
}

TEST_F(SoundControllersTest, MusicStartsOnceBothTheTrackAndTheModulesAreThereAndLoops) {
  Build();
  // Switched on before the track and modules are there, so the start has to wait for LoadModules
  // and still happen exactly once.
  music->ChangeMusicState(true);
  LoadModules();
  EXPECT_EQ(Played("MusicAudioSource", "G"), 1u);
  ASSERT_FALSE(rec->PlayedBy("MusicAudioSource").empty());
  EXPECT_TRUE(rec->PlayedBy("MusicAudioSource").back().loop);
  music->ChangeMusicState(true);
  EXPECT_EQ(Played("MusicAudioSource"), 1u) << "already on";
  auto* source = engine::FindObjectOfType<engine::AudioSource>();
  ASSERT_TRUE(source);

  // Off and on again leaves the count at 1, since resuming a paused source is not recorded as a
  // new play. The stop and play below add none either.
  music->ChangeMusicState(false);
  Step(10);
  music->ChangeMusicState(true);
  EXPECT_EQ(Played("MusicAudioSource"), 1u) << "resumed where it paused, not started again";
  music->StopBackgroundMusic();
  music->PlayBackgroundMusic();
  EXPECT_EQ(Played("MusicAudioSource"), 1u);
}

TEST_F(SoundControllersTest, MusicSwitchedOnLaterStartsThenAndAMissingTrackLetsLoadingFinish) {
  Build();
  LoadModules();
  EXPECT_EQ(Played("MusicAudioSource"), 0u) << "off until the settings say otherwise";
  music->ChangeMusicState(true);
  EXPECT_EQ(Played("MusicAudioSource"), 1u);

  // Area 3 is kept from SetUp, so the new scene looks for "Music/E3/G". Build also points `music`
  // at the new controller, so the progress below is not the finished one of the first scene.
  // Reaching 1 without a track keeps a loading wait from hanging.
  SceneSignature::SetEpisode(3);  // no track for episode 3 in this test's sounds
  Build();
  ASSERT_TRUE(StepUntil([&] { return music->GetLoadProgress() == 1.f; }, 10));
  EXPECT_EQ(Logged("LoadBackgroundMusic failed, cuz Music/E3/G was not found!"), 1);
}

TEST_F(SoundControllersTest, GameAndItemSoundsFollowTheirSwitches) {
  Build();
  LoadModules();
  ASSERT_TRUE(StepUntil([&] { return gameSounds->GetLoadProgress() == 1.f; }, 10));
  gameSounds->PlayCorrectSound();
  EXPECT_EQ(Played("GameAudioSource"), 0u);
  gameSounds->ChangeGameSoundState(true);
  gameSounds->PlayCorrectSound();
  gameSounds->PlayWrongSound();
  EXPECT_EQ(Played("GameAudioSource", "CorrectSound"), 1u);
  EXPECT_EQ(Played("GameAudioSource", "WrongSound"), 1u);

  // Item sounds stay silent even when switched on, and their progress remains 0. A wait for full
  // progress on this controller would not end.
  items->ChangeItemsSoundState(true);
  items->PlayItemSound();
  EXPECT_EQ(Played("ItemsAudioSource"), 0u) << "no clip is ever given to item sounds";
  EXPECT_FLOAT_EQ(items->GetLoadProgress(), 0.f);
}

// Each installer is added with no fields set, so its dependency check has to return false and log
// the absent field.
TEST_F(SoundControllersTest, InstallersMissingAPartBindNothing) {
  InterfaceSoundInstaller& interfaceInstaller = canvas->AddComponent<InterfaceSoundInstaller>();
  EXPECT_FALSE(interfaceInstaller.CheckDependencies());
  EXPECT_EQ(Logged("Err|InterfaceSoundInstaller: CheckDependencies 'controller' is null!"), 1);
  MusicControllerInstaller& musicInstaller = canvas->AddComponent<MusicControllerInstaller>();
  EXPECT_FALSE(musicInstaller.CheckDependencies());
  // The log text carries the name AudioManagerInstaller rather than the class name, so a search of
  // the log for MusicControllerInstaller would not find it.
  EXPECT_EQ(Logged("Err|AudioManagerInstaller: CheckDependencies 'musicAudioSource' is null!"), 1);
  GameSoundInstaller& gameInstaller = canvas->AddComponent<GameSoundInstaller>();
  EXPECT_FALSE(gameInstaller.CheckDependencies());
  EXPECT_EQ(Logged("Err|GameSoundInstaller: CheckDependencies 'gameAudioSource' is null!"), 1);
  ItemsSoundInstaller& itemsInstaller = canvas->AddComponent<ItemsSoundInstaller>();
  EXPECT_FALSE(itemsInstaller.CheckDependencies());
  EXPECT_EQ(Logged("Err|ItemsSoundInstaller: CheckDependencies 'itemsAudioSource' is null!"), 1);
}

}  // namespace
}  // namespace tickle
