/*
 * Loads an episode's girl areas and item pictures through the installer's bindings, once at
 * start-up and once on demand. The scene's episode number selects the named configs, their JSON
 * files are read from the resource root, and the image extractor is asked for each known item's
 * picture. Files therefore have to be written before the load that reads them, which for the
 * start-up load means before Start. A load must complete even if names or pictures are absent,
 * because progress and completion are what callers wait for.
 */
#include "hub/config/ItemsConfig.h"

#include <gtest/gtest.h>

#include "core/records/SceneSignature.h"
#include "delivery/assets/Extractors.h"
#include "engine/assets/Resources.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

// Answers every picture at once except the ones listed as missing, which answer none.
class FakeImagesExtractor : public IImagesExtractor {
 public:
  void ExtractImage(const std::string& key, OnImageExtracted callback) override {
    // The key is recorded before the callback runs, and the callback runs inside the call, so a
    // whole load can finish without any frames being stepped.
    asked.push_back(key);
    callback(key == missing ? nullptr : std::make_shared<engine::Sprite>());
  }
  std::string missing;
  std::vector<std::string> asked;
};

class ItemsConfigTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    engine::Res().AddRoot(data / "res");
    SceneSignature::SetEpisode(2);
    // These pair a config name with its episode number. With episode 2 set above, the start-up
    // load picks Episode2GirlAreas and Episode2Items.
    installer.areasConfigModels.Configs = {{"Episode1GirlAreas", 1}, {"Episode2GirlAreas", 2}};
    installer.episodesItemsConfigModels.configModels = {{"Episode1Items", 1}, {"Episode2Items", 2}};
    engine::testing::WriteFile(data / "res" / "AssetsData" / "GirlAreasConfigFiles" / "Episode2GirlAreas.txt",
                               R"({"ArmpitsArea": [0, 1, 2], "BellyArea": [2, 3, 4], "HipsArea": [0, 8, 9],
                                   "FootsArea": [2, 3, 7]})");
    c.Bind<IAssetDataFileLoader>().To<JsonFileLoader>().AsSingle();
    c.Bind<AssetDataLoader>().AsSingle();
    c.Bind<IImagesExtractor>().FromInstance(static_cast<IImagesExtractor*>(&images));
    c.Bind<CustomSignal>().WithId("GirlAreasConfigLoaded").AsCached();
  }
  void TearDown() override {
    // The container is declared before the installer and the fake extractor and so would be
    // destroyed after them; shutting it down here happens while both still exist.
    c.Shutdown();
    SceneSignature::Reset();
    LoggerFixture::TearDown();
  }
  void WriteItems(const std::string& json, int episode = 2) {
    engine::testing::WriteFile(data / "res" / "AssetsData" / "ItemsConfigFiles" /
                                   ("Episode" + std::to_string(episode) + "Items.txt"),
                               json);
  }
  void Start() {
    // The installer's settings must be final by now, since they are used in the next two steps. A
    // fatal check ends only this method, so items and config would stay null.
    ASSERT_TRUE(installer.CheckDependencies());
    installer.InstallBindings(c);
    c.Start();
    c.InitializeAll();
    items = c.Resolve<ItemsConfigLoader>();
    config = c.Resolve<ItemsConfig>();
  }

  engine::Container c;
  GirlAreasAndItemsConfigInstaller installer;
  FakeImagesExtractor images;
  ItemsConfigLoader* items = nullptr;
  ItemsConfig* config = nullptr;
};

TEST_F(ItemsConfigTest, TheSceneLoadsItsEpisodesAreasAndPicturesAtStartUp) {
  WriteItems(
      R"({"SoundsTitle": "Episode2Items", "Hand": "Items/Hand", "Car": "Items/Car", "Doll": "Items/Doll"})");
  images.missing = "Items/Car";
  Start();
  auto* areas = c.Resolve<GirlAreasConfigLoader>();
  EXPECT_EQ(areas->GetLoadProgress(), 1.f);
  EXPECT_TRUE(c.Resolve<CustomSignal>("GirlAreasConfigLoaded")->WasCalledOnce());
  EXPECT_EQ(c.Resolve<GirlAreasConfig>()->GetTickleItemsByGirlArea(GirlAreaName::HipsArea),
            (std::vector<TickleItem>{TickleItem::Hand, TickleItem::PaintBrush, TickleItem::Hairbrush}));
  EXPECT_EQ(items->GetLoadProgress(), 1.f);
  // SoundsTitle is not an item and is not asked for. The three pictures are requested in file
  // order, and with Car answered by null two sprites remain.
  EXPECT_EQ(images.asked, (std::vector<std::string>{"Items/Hand", "Items/Car", "Items/Doll"}));
  EXPECT_TRUE(config->GetItemSprite(TickleItem::Hand));
  EXPECT_FALSE(config->GetItemSprite(TickleItem::Car));
  EXPECT_EQ(Logged("LoadAllItemsSprites ended, 'itemSprites' count is 2"), 1);
  // Asking for an item without a sprite logs its name. Hand was found and adds no such line.
  EXPECT_EQ(Logged("GetItemSprite 'itemSprites' not contains Car TickleItem!"), 1);
}

TEST_F(ItemsConfigTest, AnUnknownItemNameOrAFileWithoutPicturesStillCompletesTheLoad) {
  // In the first case Unicorn is no known item and is passed over, which leaves Hand and Mask, so
  // 2 pictures. In the second only the title is present, so there are 0 pictures and the failure
  // is logged.
  struct Case {
    int episode;
    std::string json;
    std::size_t pictures;
    const char* logged;
  } cases[] = {
      {2, R"({"SoundsTitle": "E2", "Hand": "Items/Hand", "Unicorn": "Items/Unicorn", "Mask": "Items/Mask"})",
       2, "LoadAllItemsSprites 'TickleItem' Unicorn is None!"},
      {1, R"({"SoundsTitle": "E1"})", 0,
       "LoadAllItemsSprites failed, cuz 'Episode1Items' names no item image!"},
  };
  for (const auto& k : cases) WriteItems(k.json, k.episode);
  installer.dontLoadWhenInitialize = true;  // the menu's way: loads on demand
  Start();
  // Nothing has been loaded yet, but progress must already read 1 so that start-up does not wait
  // for a load that will not come by itself.
  EXPECT_EQ(items->GetLoadProgress(), 1.f);
  for (const auto& k : cases) {
    // The episode has to be selected before the load, which takes its file from the config set
    // here.
    items->SetItemsConfigByEpisodeNumber(k.episode);
    int completions = 0;
    items->LoadItemsConfig([&] { ++completions; });
    EXPECT_EQ(completions, 1) << k.json;
    EXPECT_EQ(items->GetLoadProgress(), 1.f);
    // Going from 2 pictures to 0 also shows that the sprites of the previous episode do not stay
    // behind.
    EXPECT_EQ(config->itemSprites.size(), k.pictures);
    EXPECT_EQ(Logged(k.logged), 1);
  }
}

}  // namespace
}  // namespace tickle
