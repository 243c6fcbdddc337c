/*
 * Runs Generate on a table and reads the result back through the engine's own stores, so the
 * written files are judged by what a reader gets from them. Tests edit the JSON from SmallTable,
 * pass it through Parsed and generate into a temporary folder that each test gets anew. The asset,
 * resource and audio services are global, so SetUp resets them before each test adds the folders
 * it needs. The last test generates nothing and compares content already built with its catalog.
 */
#include "content-pack/src/Generator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content-pack/src/Media.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Resources.h"
#include "engine/media/Audio.h"
#include "engine/media/AudioClip.h"
#include "engine/media/Image.h"
#include "engine/media/VideoPlayer.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace contentpack {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// A small table: one episode, two clips in one bundle, a picture in another.
Json SmallTable() {
  // E1_StoryVideo takes the default length, 2 s at 25 fps or 50 frames, while E1_FirstIdleVideo
  // overrides it with 3 s. Tests rely on these numbers and on there being two clips in all.
  return Json::parse(R"({
    "format": 1,
    "clipDefaults": {"width": 320, "height": 180, "fps": 25, "seconds": 2, "quality": 28},
    "packagesHeader": "3b3137d73f1e95dd7dfe7bfa47ae3ee3903ab597e8f6b7292a5a41103bfd701b",
    "packageKey": "Assets/BundlePackages/Episode{0}/{1}.asset",
    "scenePackages": {},
    "sounds": {"Interface/DefaultClickSound": {"seconds": 0.25, "hz": 660}},
    "soundTables": {"InterfaceSounds": {"DefaultClickSound": "Interface/DefaultClickSound"}},
    "music": {"Music/E1/I": {"seconds": 1, "hz": 220}},
    "sprites": {"Items/Hand": {"label": "Hand", "hue": 0.1}},
    "clipNameTables": {"Episode1VideoClipNames": {"SoundsTitle": "Episode1VideoClipNames",
                                                   "StoryVideo": "E1_StoryVideo", "FirstIdleVideo": "E1_FirstIdleVideo"}},
    "episodes": [{"episode": 1,
                  "areas": {"ArmpitsArea": ["Hand"], "BellyArea": ["Feather"], "HipsArea": ["Car"], "FootsArea": ["Mask"]},
                  "superItems": [], "media": [], "clipNameTables": ["Episode1VideoClipNames"],
                  "packages": {"e1": ["e1"], "e1_mediabundle_previews": ["e1_mediabundle_previews"]}}],
    "bundles": {"e1": {"clips": {"E1_StoryVideo": {"hue": 0.02}, "E1_FirstIdleVideo": {"hue": 0.5, "seconds": 3}}},
                "e1_mediabundle_previews": {"sprites": {"E1M1.png": {"label": "E1M1", "hue": 0.3, "size": 64}}}}
  })");
}

// Going through text makes every edited table pass the same parser as a real one. The JSON must be
// valid, as value() is taken without a check.
ContentTable Parsed(const Json& j) { return ContentTable::Parse(j.dump()).value(); }

class GeneratorTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Audio().SetOutput(std::make_unique<engine::SilentAudioOutput>());
    // Folders and roots left by an earlier test could otherwise answer a lookup that should fail
    // here.
    engine::Assets().ClearSearchFolders();
    engine::Res().ResetRoots();
  }
  engine::testing::TempDir out;
};

TEST_F(GeneratorTest, MakesBundlesThatThePlayerAndTheStoresRead) {
  auto report = Generate(Parsed(SmallTable()), out.path(), 2);
  ASSERT_TRUE(report.ok()) << report.error();
  EXPECT_EQ(report.value().clipsEncoded, 2);

  // The header lists the package; its bundle holds the clips by their names.
  engine::Assets().AddSearchFolder(out / "builtin");
  engine::Assets().AddSearchFolder(out / "bundles");
  // The table's packageKey pattern with episode 1 and package e1 gives this key.
  auto list = engine::Assets().LoadAsset("Assets/BundlePackages/Episode1/e1.asset", engine::AssetType::Text);
  ASSERT_TRUE(list.ok()) << list.error();
  // Comparing parsed values keeps whitespace out of it. The member is spelled taregetList in the
  // output, and readers have to use that spelling.
  EXPECT_EQ(Json::parse(engine::AssetAs<engine::TextAsset>(list.value())->text),
            Json::parse(R"({"taregetList":["e1"]})"));
  auto preview = engine::Assets().LoadAsset("E1M1.png", engine::AssetType::Sprite);
  ASSERT_TRUE(preview.ok()) << preview.error();
  EXPECT_EQ(engine::AssetAs<engine::Sprite>(preview.value())->texture->width, 64);

  auto clip = engine::AssetAs<engine::VideoClip>(engine::Assets().LoadAsset("E1_FirstIdleVideo").value());
  ASSERT_TRUE(clip);
  // 3 seconds at 25 frames a second.
  EXPECT_EQ(clip->frameCount(), 75);
  auto facts = clip->Probe();
  ASSERT_TRUE(facts.ok()) << facts.error();
  EXPECT_FALSE(facts->allIntra) << "H.264 with a key frame every 50 frames";
  EXPECT_EQ(facts->audioTracks, 1);
  auto& player = engine::CreateGameObject("Idle").AddComponent<engine::VideoPlayer>();
  player.SetClip(clip);
  player.Play();
  TickFrames(1 + 60, 1.0 / 60);  // one frame to prepare, then a second of play
  EXPECT_EQ(player.frame(), 25);
  // One second of play at 25 fps lands on frame 25. Reading the number out of the picture as well
  // catches a player whose counter moves on while its texture does not.
  EXPECT_EQ(ReadClipFrameNumber(*player.texture()), 25);

  // Packaged resources, found through the content root.
  engine::Res().AddRoot(out / "resources");
  auto click = engine::Res().LoadAudioClip("Sounds/Interface/DefaultClickSound");
  ASSERT_TRUE(click.ok()) << click.error();
  EXPECT_NEAR(click.value()->length(), 0.25, 0.01);
  auto music = engine::Res().LoadAudioClip("Sounds/Music/E1/I");
  ASSERT_TRUE(music.ok()) << music.error();
  EXPECT_NEAR(music.value()->length(), 1.0, 0.01) << "an OGG Vorbis loop";
  EXPECT_TRUE(engine::Res().LoadSprite("Sprites/Items/Hand").ok());
  auto table = engine::Res().LoadText("AssetsData/DictoinaryConfigFiles/Episode1VideoClipNames");
  ASSERT_TRUE(table.ok());
  // begin() is the first member in file order only because Json is an ordered_json; the plain json
  // type would sort the keys.
  EXPECT_EQ(Json::parse(table.value()->text).begin().key(), "SoundsTitle");
  auto areas =
      Json::parse(engine::Res().LoadText("AssetsData/GirlAreasConfigFiles/Episode1GirlAreas").value()->text);
  // The table names the item Feather, but the generated file holds its number, 2.
  EXPECT_EQ(areas["BellyArea"], Json::array({2}));
  auto sounds =
      Json::parse(engine::Res().LoadText("AssetsData/SoundConfigFiles/InterfaceSounds").value()->text);
  EXPECT_EQ(sounds["DefaultClickSound"], "Interface/DefaultClickSound");

  auto catalog = Json::parse(engine::testing::ReadFile(out / "catalog.json"));
  // Two bundles come from the table and the third is the built-in one, which stands last.
  ASSERT_EQ(catalog["bundles"].size(), 3u);
  for (auto& b : catalog["bundles"]) {
    EXPECT_EQ(fs::file_size(out / b["file"].get<std::string>()), b["size"].get<std::uint64_t>());
    // For e1 this is e1_assets_all, which is also the stem of its bundle file.
    EXPECT_EQ(b["dummyName"], b["name"].get<std::string>() + "_assets_all");
  }
  EXPECT_TRUE(catalog["bundles"][2]["builtIn"].get<bool>());
}

TEST_F(GeneratorTest, TheSameTableGivesTheSameBytes) {
  engine::testing::TempDir other;
  ASSERT_TRUE(Generate(Parsed(SmallTable()), out.path(), 1).ok());
  // The two runs differ in the folder and in the last argument, 1 against 3, and neither may show
  // in the output.
  ASSERT_TRUE(Generate(Parsed(SmallTable()), other.path(), 3).ok());
  std::size_t compared = 0;
  for (auto& f : fs::recursive_directory_iterator(out.path())) {
    if (!f.is_regular_file()) continue;
    auto rel = fs::relative(f.path(), out.path());
    // The relative path finds the twin of each file in the other folder.
    EXPECT_EQ(engine::testing::ReadFile(f.path()), engine::testing::ReadFile(other / rel.string())) << rel;
    ++compared;
  }
  // Without a minimum count the loop would pass on an empty folder.
  EXPECT_GE(compared, 10u);
}

TEST_F(GeneratorTest, ARerunReusesUnchangedClipsAndRemovesWhatTheTableDropped) {
  ASSERT_TRUE(Generate(Parsed(SmallTable()), out.path(), 2).ok());
  // All runs in this test write to the same folder, because reuse depends on what the run before
  // left there.
  auto again = Generate(Parsed(SmallTable()), out.path(), 2);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().clipsEncoded, 0);
  EXPECT_EQ(again.value().clipsReused, 2);
  EXPECT_EQ(again.value().filesWritten, 0);

  Json changed = SmallTable();
  changed["bundles"]["e1"]["clips"]["E1_StoryVideo"]["hue"] = 0.7;
  changed["bundles"].erase("e1_mediabundle_previews");
  // The package that lists the bundle goes with it, so the changed table does not name a bundle it
  // lacks.
  changed["episodes"][0]["packages"].erase("e1_mediabundle_previews");
  auto third = Generate(Parsed(changed), out.path(), 2);
  ASSERT_TRUE(third.ok());
  // Both clips live in one bundle file, yet only the one with the new hue is encoded again: reuse
  // is decided per clip.
  EXPECT_EQ(third.value().clipsEncoded, 1);
  EXPECT_EQ(third.value().clipsReused, 1);
  EXPECT_FALSE(fs::exists(out / "bundles/e1_mediabundle_previews_assets_all.bundle"));
  EXPECT_GE(third.value().filesRemoved, 1);

  // A damaged bundle from an earlier run is not trusted: its clips are made again.
  std::string b = engine::testing::ReadFile(out / "bundles/e1_assets_all.bundle");
  // Flips one bit near the end and leaves the file size as it was, so only a look at the content
  // can reveal the damage.
  b[b.size() - 100] ^= 1;
  engine::testing::WriteFile(out / "bundles/e1_assets_all.bundle", b);
  auto fourth = Generate(Parsed(changed), out.path(), 2);
  ASSERT_TRUE(fourth.ok());
  // The table is the same as in the third run, so any clip encoded now is due to the damage.
  EXPECT_GE(fourth.value().clipsEncoded, 1);
  // Reading an entry back shows that the damaged file was replaced by one that can be read.
  EXPECT_TRUE(engine::AssetBundle::Open(out / "bundles/e1_assets_all.bundle")
                  .value()
                  ->ReadEntry(*engine::AssetBundle::Open(out / "bundles/e1_assets_all.bundle")
                                   .value()
                                   ->Find("E1_FirstIdleVideo"))
                  .ok());
}

// The content the build made from content-pack/content.json (skipped when it has not been made).
TEST_F(GeneratorTest, TheBuiltContentMatchesItsCatalog) {
  const fs::path dir = TICKLE_BUILT_CONTENT;
  if (!fs::exists(dir / ".stamp")) GTEST_SKIP() << "no built content in " << dir;
  auto catalog = Json::parse(engine::testing::ReadFile(dir / "catalog.json"));
  auto table = ContentTable::Parse(engine::testing::ReadFile(TICKLE_CONTENT_TABLE)).value();
  // The extra one is the built-in bundle, which the table does not list.
  EXPECT_EQ(catalog["bundles"].size(), table.bundles.size() + 1);
  for (auto& b : catalog["bundles"]) {
    auto opened = engine::AssetBundle::Open(dir / b["file"].get<std::string>());
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(fs::file_size(dir / b["file"].get<std::string>()), b["size"].get<std::uint64_t>());
  }
  engine::UseContent(dir);
  engine::Assets().AddSearchFolder(dir / "bundles");  // as the bundle cache would be
  // Each package the catalog names must load under its key, as the game would ask for it.
  for (auto& p : catalog["packages"])
    EXPECT_TRUE(engine::Assets().LoadAsset(p["key"].get<std::string>(), engine::AssetType::Text).ok())
        << p["key"];
  // The name ends in the mode, area and item of a tickle clip: hard, area 4, item 10.
  auto clip = engine::AssetAs<engine::VideoClip>(engine::Assets().LoadAsset("E4_Tickle_Hard_4_10").value());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->width(), 640);
  EXPECT_EQ(clip->height(), 360);
  EXPECT_DOUBLE_EQ(clip->frameRate(), 25);
  auto menuMusic = engine::Res().LoadAudioClip("Sounds/Music/M/M");
  ASSERT_TRUE(menuMusic.ok()) << menuMusic.error();
  EXPECT_NEAR(menuMusic.value()->length(), 8, 0.1);
}

}  // namespace
}  // namespace contentpack
