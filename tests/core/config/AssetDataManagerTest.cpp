/*
 * Covers the reading of JSON config tables and the parsing of JSON text into records. A table
 * starts as a text file under a temporary resource root, is fetched by the file loader on behalf
 * of the data loader, and is turned by AssetDataManager into a config before the callback runs.
 * Bad input does not throw: it leaves an empty or partial result and usually a log line, so many
 * tests check the log beside the value. The parser tests at the end follow the same pattern with
 * an optional that is empty after a failure.
 */
#include "core/config/AssetDataManager.h"

#include <gtest/gtest.h>

#include "core/config/CustomJsonParser.h"
#include "engine/assets/Resources.h"
#include "engine/di/Container.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

using engine::testing::WriteFile;
using Entries = std::vector<std::pair<std::string, std::string>>;

// The girl scene's config, as far as the reader needs it.
struct GirlAreasConfig {
  std::string assetName;
  GirlAreasItems girlAreasItemsConfig;
  const std::string& name() const { return assetName; }
  // All four areas get an empty list up front, so a table that leaves one out still yields an
  // entry for it.
  void Init(const std::string& n) {
    assetName = n;
    girlAreasItemsConfig.clear();
    for (int a = 1; a <= 4; ++a) girlAreasItemsConfig[static_cast<GirlAreaName>(a)] = {};
  }
  // The areas are copied here, whereas Init of a DictionaryConfig shares its table with the
  // parent.
  void Init(const GirlAreasConfig& parent) {
    assetName = parent.assetName;
    girlAreasItemsConfig = parent.girlAreasItemsConfig;
  }
};

class AssetDataManagerTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    engine::Res().AddRoot(data / "res");
  }
  // The file gets a .txt ending, but loads ask for the path without it.
  void Packaged(const std::string& path, const std::string& text) {
    WriteFile(data / "res" / (path + ".txt"), text);
  }

  // loader keeps a pointer to fileLoader, so fileLoader must be declared first: it is then built
  // earlier and destroyed later.
  JsonFileLoader fileLoader;
  AssetDataLoader loader{&fileLoader};
};

TEST_F(AssetDataManagerTest, DictionaryTablesKeepTheirEntriesInFileOrder) {
  // The text holds a line break between members, mixed line ends after the object and a number
  // among the strings; none of these may upset the load.
  Packaged("AssetsData/SoundConfigFiles/InterfaceSounds",
           "{\"SoundsTitle\": \"Interface\", \"ToggleSound\": \"UI/Toggle\", \"DefaultClickSound\": "
           "\"UI/Click\",\n"
           " \"Volume\": 3, \"AlertSound\": \"UI/Alert\"}\r\n\r\n\n");
  DictionaryConfig config("InterfaceSounds");
  bool called = false;
  AssetDataManager::LoadSoundConfigFromFileRealtime(config, loader, [&] {
    called = true;
    EXPECT_EQ(config.TargetDictionary().Count(), 4u);  // filled before the callback
  });
  EXPECT_TRUE(called);
  EXPECT_EQ(config.ConfigTitle(), "Interface");
  // Five members give four entries, since the title is taken out. The number 3 arrives as the text
  // "3".
  EXPECT_EQ(config.TargetDictionary().Entries(), (Entries{{"ToggleSound", "UI/Toggle"},
                                                          {"DefaultClickSound", "UI/Click"},
                                                          {"Volume", "3"},
                                                          {"AlertSound", "UI/Alert"}}));
  EXPECT_EQ(*config.TargetDictionary().Find("DefaultClickSound"), "UI/Click");
  EXPECT_EQ(config.GetModuleName(), "DictionaryConfig InterfaceSounds");
  EXPECT_EQ(fileLoader.GetLoadProgress(), 1.f);
}

TEST_F(AssetDataManagerTest, TheTitleIsTheMemberNamedSoWhereverItStands) {
  auto config = AssetDataManager::DeserializeDictionaryConfigFromFile(
      "Clips", R"({"E1_Idle": "clip_a", "SoundsTitle": "Clips", "E1_Tap": "clip_b"})");
  // The title stood in the middle; removing it must leave the order of the others as it was.
  EXPECT_EQ(config.ConfigTitle(), "Clips");
  EXPECT_EQ(config.TargetDictionary().Entries(), (Entries{{"E1_Idle", "clip_a"}, {"E1_Tap", "clip_b"}}));

  auto onlyTitle = AssetDataManager::DeserializeDictionaryConfigFromFile("T", R"({"SoundsTitle": "Only"})");
  EXPECT_EQ(onlyTitle.ConfigTitle(), "Only");
  EXPECT_EQ(onlyTitle.TargetDictionary().Count(), 0u);

  auto untitled = AssetDataManager::DeserializeDictionaryConfigFromFile("U", R"({"a": "1"})");
  // A table without a title is still used, and the lack is only a warning.
  EXPECT_EQ(untitled.TargetDictionary().Count(), 1u);
  EXPECT_EQ(Logged("Warn|AssetDataManager: Deserialize 'U': the table has no 'SoundsTitle' member!"), 1);
}

TEST_F(AssetDataManagerTest, MissingOrBrokenTablesLeaveAnEmptyConfigAndStillCallBack) {
  Packaged("AssetsData/DictoinaryConfigFiles/Broken", "{\"SoundsTitle\": ");
  for (const char* name : {"Missing", "Broken"}) {
    DictionaryConfig config(name);
    int calls = 0;
    AssetDataManager::LoadDictionaryConfigFromFileRealtime(config, loader, [&] { ++calls; });
    // The callback has to run exactly once even on failure, or a caller waiting for it would never
    // go on.
    EXPECT_EQ(calls, 1) << name;
    EXPECT_EQ(config.TargetDictionary().Count(), 0u);
  }
  // The two names fail at different stages: Missing in the file loader, Broken, whose text is
  // found but cut off, in the deserializer. Each stage logs its own error once.
  EXPECT_EQ(Logged("Err|JsonFileLoader: LoadAssetDataFile failed, cuz "), 1);
  EXPECT_EQ(Logged("Err|AssetDataManager: Deserialize 'Broken' failed, cuz "), 1);
}

TEST_F(AssetDataManagerTest, ALoadByNameMakesANewConfigAndInitSharesTheTable) {
  Packaged("AssetsData/DictoinaryConfigFiles/Fonts_Regular_Basic",
           R"({"SoundsTitle": "Fonts", "English": "Roboto-Regular", "Russian": "PTSans-Regular"})");
  DictionaryConfig loaded;
  AssetDataManager::LoadDictionaryConfigFromFileRealtime("Fonts_Regular_Basic", loader,
                                                         [&](DictionaryConfig& c) { loaded.Init(c); });
  EXPECT_EQ(loaded.name(), "Fonts_Regular_Basic");
  EXPECT_EQ(*loaded.TargetDictionary().Find("Russian"), "PTSans-Regular");

  DictionaryConfig child;
  child.Init(loaded);
  // Adding through one config must show in the other, which a copied table would not do.
  loaded.TargetDictionary().Add("Extra", "x");  // the same table object
  EXPECT_TRUE(child.TargetDictionary().Contains("Extra"));
  // child itself was never loaded, and Init leaves its progress at 0.
  EXPECT_EQ(child.GetLoadProgress(), 0.f);
}

TEST_F(AssetDataManagerTest, GirlAreasTables) {
  Packaged(
      "AssetsData/GirlAreasConfigFiles/Episode1",
      R"({"Comment": "ignored", "ArmpitsArea": [0, 2, 1], "BellyArea": [], "HipsArea": [5], "FootsArea": [9, 11]})");
  GirlAreasConfig config;
  config.Init(std::string("Episode1"));
  bool called = false;
  AssetDataManager::LoadGirlAreasConfigFromFileRealtime(config, loader, [&] { called = true; });
  EXPECT_TRUE(called);
  ASSERT_EQ(config.girlAreasItemsConfig.size(), 4u);
  using enum TickleItem;
  // The numbers 0, 2, 1 become Hand, Feather, Finger in file order, without sorting. The Comment
  // member is not an area and is passed over.
  EXPECT_EQ(config.girlAreasItemsConfig[GirlAreaName::ArmpitsArea],
            (std::vector<TickleItem>{Hand, Feather, Finger}));
  EXPECT_TRUE(config.girlAreasItemsConfig[GirlAreaName::BellyArea].empty());
  EXPECT_EQ(config.girlAreasItemsConfig[GirlAreaName::FootsArea], (std::vector<TickleItem>{Hairbrush, Mask}));

  auto partial = AssetDataManager::DeserializeGirlAreasConfigFromFile<GirlAreasConfig>(
      "Partial", R"({"ArmpitsArea": [1, "two"], "BellyArea": [3]})");
  EXPECT_EQ(partial.girlAreasItemsConfig.size(), 4u);
  // The entry "two" is reported and left out, while the 1 beside it is kept as Finger.
  EXPECT_EQ(partial.girlAreasItemsConfig[GirlAreaName::ArmpitsArea], std::vector<TickleItem>{Finger});
  EXPECT_EQ(Logged("'HipsArea' is not an array!"), 1);
  EXPECT_EQ(Logged("'ArmpitsArea' holds \"two\", not an item number!"), 1);
}

TEST_F(AssetDataManagerTest, TheDataLoaderIsInjectedWithTheFileLoader) {
  engine::Container c;
  c.Bind<IAssetDataFileLoader, ILoadable>().To<JsonFileLoader>().AsSingle();
  c.Bind<AssetDataLoader>()
      .FromMethod([](const engine::Resolver&) { return std::make_unique<AssetDataLoader>(); })
      .AsSingle();
  auto* dataLoader = c.Resolve<AssetDataLoader>();
  ASSERT_NE(dataLoader, nullptr);
  EXPECT_EQ(dataLoader->GetLoadProgress(), 0.f);
  Packaged("AssetsData/ItemsConfigFiles/Items", "\n{\"SoundsTitle\": \"Items\"}\n");
  // Line breaks around the text are trimmed before it is returned.
  EXPECT_EQ(dataLoader->GetAssetRawData("AssetsData/ItemsConfigFiles/Items"), "{\"SoundsTitle\": \"Items\"}");
  // Progress goes from 0 before the read to 1 after it.
  EXPECT_EQ(dataLoader->GetLoadProgress(), 1.f);
  EXPECT_EQ(dataLoader->GetModuleName(), "AssetDataLoader");
}

struct Answer {
  int code = -1;
  std::string message = "default";
  // Ties each JSON key to the member it fills. The initial values above are chosen to be
  // recognisable when a key is absent.
  static auto JsonFields() {
    using engine::json::Field;
    return std::tuple{Field("code", &Answer::code), Field("message", &Answer::message)};
  }
};

class CustomJsonParserTest : public testing::LoggerFixture {};

TEST_F(CustomJsonParserTest, ParsesRecordsAndReportsEveryFailure) {
  std::optional<Answer> value;
  EXPECT_TRUE(CustomJsonParser::ParseJson<Answer>("  {}  ", value));
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->code, -1);  // absent keys keep their defaults
  EXPECT_TRUE(CustomJsonParser::ParseJson<Answer>(R"({"code": 7, "extra": true})", value));
  // The unknown key extra is ignored and does not fail the parse.
  EXPECT_EQ(value->code, 7);

  EXPECT_FALSE(CustomJsonParser::ParseJson<Answer>(" \n ", value));
  // A failed parse must empty the optional, so the 7 from the call before cannot be mistaken for a
  // new result.
  EXPECT_FALSE(value.has_value());
  EXPECT_TRUE(CachedLines().empty());  // blank text fails silently

  // Text that does not even look like JSON is refused before any reading, and is itself quoted in
  // the log.
  EXPECT_FALSE(CustomJsonParser::ParseJson<Answer>("abc", value));
  EXPECT_EQ(Logged("Log|CustomJsonParser: ParseJson not valid json. Json to parse is: abc."), 1);

  std::string big(6000, 'x');
  EXPECT_FALSE(CustomJsonParser::ParseJson<Answer>(big, value));
  // The quoted text is cut to 5000 of its 6000 characters; the full stop right after them proves
  // the cut.
  EXPECT_EQ(Logged("Json to parse is: " + std::string(5000, 'x') + ".\n"), 1);

  // The braces get this text past the first test, so the failure comes from the reader and has a
  // different message.
  EXPECT_FALSE(CustomJsonParser::ParseJson<Answer>("{\"code\": }", value));
  EXPECT_EQ(Logged("Log|CustomJsonParser: ParseJson jsonreader exception: "), 1);
  // Well-formed JSON with a value of the wrong type fails last, when the field is filled, and the
  // message names the key.
  EXPECT_FALSE(CustomJsonParser::ParseJson<Answer>(R"({"code": "seven"})", value));
  EXPECT_EQ(Logged("Log|CustomJsonParser: ParseJson unknown exception: code"), 1);
  EXPECT_FALSE(value.has_value());
}

}  // namespace
}  // namespace tickle
