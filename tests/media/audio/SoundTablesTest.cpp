#include <gtest/gtest.h>

#include <set>

#include "core/config/AssetDataManager.h"
#include "delivery/assets/Extractors.h"
#include "engine/assets/AssetStore.h"
#include "media/audio/AudioDefinitions.h"
#include "media/audio/SoundConfig.h"
#include "media/audio/SoundControllers.h"
#include "tests/media/support/MediaFixture.h"

namespace tickle {
namespace {

// The packaged sound tables and music against the demo content: every key the game fires has an
// entry, and every entry and every scene's track loads a real clip.
class SoundTablesTest : public testing::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    engine::UseContent();
  }
  // Loads `path` through the packaged sounds; null when it does not arrive within a few frames.
  std::shared_ptr<engine::AudioClip> Load(const std::string& path) {
    std::shared_ptr<engine::AudioClip> clip;
    bool arrived = false;
    extractor.ExtractSound(path, [&](std::shared_ptr<engine::AudioClip> c) {
      clip = std::move(c);
      arrived = true;
    });
    EXPECT_TRUE(StepUntil([&] { return arrived; }, 10)) << path;
    return clip;
  }

  ResourcesSoundsExtractor extractor;
  JsonFileLoader files;
  AssetDataLoader loader{&files};
};

TEST_F(SoundTablesTest, TheInterfaceAndGameTablesNameEveryKeyAndEveryPathLoadsAClip) {
  struct Table {
    const char* name;
    std::set<std::string> keys;
  };
  std::set<std::string> interfaceKeys(AudioDefinitions::InterfaceSounds::All.begin(),
                                      AudioDefinitions::InterfaceSounds::All.end());
  const Table tables[] = {
      {"InterfaceSounds", interfaceKeys},
      {"GameSounds",
       {std::string(AudioDefinitions::GameSounds::CorrectSound),
        std::string(AudioDefinitions::GameSounds::WrongSound)}},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    SoundConfig table(t.name);
    AssetDataManager::LoadSoundConfigFromFileRealtime(table, loader, nullptr);
    EXPECT_EQ(table.ConfigTitle(), t.name);
    std::set<std::string> keys;
    for (const auto& [key, path] : table.TargetDictionary().Entries()) {
      keys.insert(key);
      auto clip = Load(path);
      ASSERT_TRUE(clip) << key << " -> " << path;
      EXPECT_GT(clip->length(), 0.05) << key;
    }
    EXPECT_EQ(keys, t.keys);
  }
}

TEST_F(SoundTablesTest, EveryScenesTrackIsThereAndLongerThanAClick) {
  for (int episode = 0; episode <= 4; ++episode)
    for (int area : {0, 1}) {
      if (episode == 0 && area == 1) continue;  // the menu has no games
      const std::string path = MusicController(episode, area).MusicPath();
      auto clip = Load(path);
      ASSERT_TRUE(clip) << path;
      EXPECT_GT(clip->length(), 1.0) << path;
    }
}

}  // namespace
}  // namespace tickle
