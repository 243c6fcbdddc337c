/*
 * Checks that music, interface, item and video sound and the subtitles start in the state stored
 * in PlayerPrefs, or in the installer's fallback when nothing was stored. A test writes its values
 * first, then Build loads a scene with the switches' installer, and the controllers are resolved
 * from the container and asked for their state. That order matters, because the switches are
 * applied as the scene starts.
 */
#include "media/audio/StoredSoundSwitches.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/storage/PlayerPrefs.h"
#include "media/audio/SoundControllers.h"
#include "media/subtitles/VideoSubtitles.h"
#include "media/video/VideoSound.h"
#include "tests/media/support/MediaFixture.h"
#include "tests/media/support/MediaSceneRig.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationServiceInstaller.h"

namespace tickle {
namespace {

// The parameterised test uses this list both to store the values and to check afterwards that no
// key was added. A new key here also needs its own controller check there.
const char* const kKeys[] = {SoundSwitchKeys::Subtitles, SoundSwitchKeys::Music, SoundSwitchKeys::ItemsSound,
                             SoundSwitchKeys::VideoSound, SoundSwitchKeys::InterfaceSound};

// A stored value wins over `missing`, which counts only when `stored` is empty. Stored 0 with
// missing On is therefore off, while never stored with missing On is on.
struct StoredCase {
  std::optional<int> stored;  // none: never stored
  MissingSoundSwitch missing;
  bool on;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoredCase. The case with 7 prints as "stored 7, missing counts on".
void PrintTo(const StoredCase& c, std::ostream* out) {
  *out << (c.stored ? "stored " + std::to_string(*c.stored) : std::string("never stored")) << ", missing counts "
       << (c.missing == MissingSoundSwitch::On ? "on" : "off");
}

// A scene with every sound controller and the stored switches' installer; every switch is
// stored as the case says before the scene loads.
class StoredSoundSwitchesTest : public testing::MediaFixture, public ::testing::WithParamInterface<StoredCase> {
 protected:
  // With `everyController` false the scene gets no item sounds, video sound or subtitles. The
  // lambda copies both arguments, so the registered builder does not depend on this call's locals.
  void Build(MissingSoundSwitch missing, bool everyController = true) {
    engine::Scenes().RegisterScene("GirlScene", [=, this](engine::Scene& s) {
      auto& installers = s.CreateObject("Installers");
      installers.AddComponent<testing::BasicsInstaller>();
      auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
      localization.languageBasicFonts = &basic;
      localization.languageAdvancedFonts = &advanced;
      auto& canvasRoot = engine::CreateUIObject(s.CreateObject("Canvas"), "Videos");
      layer = MakeLayerParts("IdleVideoPlayer", &canvasRoot.gameObject(), 1);
      AddSceneAudio(s, installers, everyController);
      if (everyController) {
        auto& sources = canvasRoot.gameObject().AddComponent<VideoAudioSources>();
        sources.videoAudioSources = {layer.player};
        installers.AddComponent<VideoSoundInstaller>().videoAudioSources = &sources;
        AddVideoSubtitles(canvasRoot.gameObject(), {0, 0, 100, 100}, installers, &configs);
      }
      installers.AddComponent<StoredSoundSwitchesInstaller>().missingSwitch = missing;
    });
    engine::Scenes().LoadScene("GirlScene");
    Tick();
  }
  template <class T>
  T* Resolve() {
    // Gives null for a controller the scene does not have, which the reduced scene's test relies
    // on.
    return engine::Scenes().GetActiveScene().Container().TryResolve<T>();
  }

  VideoSubtitlesConfigsModel configs;
  LanguagesFontsConfig basic = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advanced = LanguagesFontsConfig::Advanced();
  testing::LayerParts layer;
};

TEST_P(StoredSoundSwitchesTest, EachControllerStartsInItsStoredState) {
  const StoredCase& c = GetParam();
  // An empty case writes nothing, so the keys are truly absent rather than 0.
  for (const char* key : kKeys)
    if (c.stored) engine::PlayerPrefs::SetInt(key, *c.stored);
  Build(c.missing);
  ASSERT_TRUE(Resolve<MusicController>() && Resolve<InterfaceSoundController>() &&
              Resolve<ItemsSoundController>() && Resolve<VideoSoundController>() &&
              Resolve<VideoSubtitlesController>());
  EXPECT_EQ(Resolve<MusicController>()->IsMusicEnabled(), c.on);
  EXPECT_EQ(Resolve<InterfaceSoundController>()->IsSoundEnabled(), c.on);
  EXPECT_EQ(Resolve<ItemsSoundController>()->IsSoundEnabled(), c.on);
  // Mute is the inverse of the switch. The player's track 0 is checked as well, to show that the
  // state reached the player and not just the controller.
  EXPECT_EQ(Resolve<VideoSoundController>()->GetMuteState(), !c.on);
  EXPECT_EQ(layer.player->GetDirectAudioMute(0), !c.on);
  EXPECT_EQ(Resolve<VideoSubtitlesController>()->IsSubtitlesEnabled(), c.on);
  // Reading the switches writes none.
  for (const char* key : kKeys) EXPECT_EQ(engine::PlayerPrefs::HasKey(key), c.stored.has_value()) << key;
}

INSTANTIATE_TEST_SUITE_P(
    StoredValues, StoredSoundSwitchesTest,
    ::testing::Values(StoredCase{1, MissingSoundSwitch::Off, true}, StoredCase{0, MissingSoundSwitch::On, false},
                      // Only 1 is on, as the settings panel and the pause window read it.
                      StoredCase{7, MissingSoundSwitch::On, false},
                      StoredCase{std::nullopt, MissingSoundSwitch::On, true},
                      StoredCase{std::nullopt, MissingSoundSwitch::Off, false}));

// A scene with only music and interface sounds switches those and asks for nothing else.
TEST_F(StoredSoundSwitchesTest, AScenesMissingControllersAreLeftOut) {
  // Nothing is stored here, so the fallback On decides. This is a plain TEST_F that runs once
  // without a parameter, so GetParam cannot be used in it.
  Build(MissingSoundSwitch::On, false);
  EXPECT_TRUE(Resolve<MusicController>()->IsMusicEnabled());
  EXPECT_TRUE(Resolve<InterfaceSoundController>()->IsSoundEnabled());
  EXPECT_EQ(Resolve<ItemsSoundController>(), nullptr);
  EXPECT_EQ(Resolve<VideoSubtitlesController>(), nullptr);
  EXPECT_FALSE(layer.player->GetDirectAudioMute(0));
}

}  // namespace
}  // namespace tickle
