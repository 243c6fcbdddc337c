// The packaged text tables: every table the scenes load is there, every row reads in both
// languages with the same placeholders, no key is given twice in a table (the second would be
// dropped without a word), and the keys the code asks for exist.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "tests/support/EngineFixture.h"
#include "ui/localization/LocalizationCSVLoader.h"
#include "ui/localization/PluralRules.h"

namespace tickle {
namespace {

// The argument numbers a text formats ({0}, {1:D2}, ...); escaped braces do not count.
std::set<int> Placeholders(const std::string& text) {
  std::set<int> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    if (i + 1 < text.size() && text[i + 1] == '{') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    if (j > i + 1 && j < text.size() && (text[j] == '}' || text[j] == ':' || text[j] == ','))
      out.insert(std::stoi(text.substr(i + 1, j - i - 1)));
  }
  return out;
}

int Column(std::string_view header, std::string_view language) {
  int index = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = header.find(LocalizationCSVLoader::filedSeparator, start);
    if (header.substr(start, end == std::string_view::npos ? end : end - start).find(language) !=
        std::string_view::npos)
      return index;
    if (end == std::string_view::npos) return -1;
    start = end + LocalizationCSVLoader::filedSeparator.size();
    ++index;
  }
}

class PackagedTablesTest : public engine::testing::EngineFixture {
 protected:
  std::string Load(std::string_view table) {
    auto text = engine::Res().LoadText(std::string(LocalizationCSVLoader::localizationFolder) + "/" +
                                       std::string(table));
    if (!text || !text.value()) return {};
    return text.value()->text;
  }
};

TEST_F(PackagedTablesTest, EveryRowOfEveryTableReadsInBothLanguages) {
  for (std::string_view name : LocalizationScreenNames::All()) {
    SCOPED_TRACE(std::string(name));
    const std::string table = Load(name);
    ASSERT_FALSE(table.empty());
    const std::string_view all(table);
    const std::string_view header = all.substr(0, all.find(LocalizationCSVLoader::lineSeparator));
    const int english = Column(header, "English"), russian = Column(header, "Russian");
    ASSERT_GT(english, 0);
    ASSERT_GT(russian, 0);
    std::set<std::string> keys;
    std::size_t start = all.find(LocalizationCSVLoader::lineSeparator);
    while (start != std::string_view::npos) {
      ++start;
      const std::size_t end = all.find(LocalizationCSVLoader::lineSeparator, start);
      const std::string_view record = all.substr(start, end == std::string_view::npos ? end : end - start);
      start = end;
      if (record.find_first_not_of("\r\n ") == std::string_view::npos) continue;  // layout only
      const auto cells = LocalizationCSVLoader::SplitCells(record);
      ASSERT_GT(static_cast<int>(cells.size()), std::max(english, russian)) << record;
      const std::string key(LocalizationCSVLoader::TrimCell(cells[0]));
      const std::string en(LocalizationCSVLoader::TrimCell(cells[static_cast<std::size_t>(english)]));
      const std::string ru(LocalizationCSVLoader::TrimCell(cells[static_cast<std::size_t>(russian)]));
      EXPECT_FALSE(key.empty()) << record;
      EXPECT_TRUE(keys.insert(key).second) << "key given twice: " << key;
      EXPECT_FALSE(en.empty()) << key;
      EXPECT_FALSE(ru.empty()) << key;
      EXPECT_EQ(Placeholders(en), Placeholders(ru)) << key;
      // A count's word: the same counts in both, each with every form its language has.
      std::set<int> counted[2];
      for (int side = 0; side < 2; ++side) {
        const Language language = side ? Language::Russian : Language::English;
        for (const auto& item : PluralItems(side ? ru : en)) {
          counted[side].insert(item.argument);
          EXPECT_EQ(static_cast<int>(item.forms.size()), PluralFormsCount(language)) << key << " " << side;
        }
      }
      EXPECT_EQ(counted[0], counted[1]) << key;
    }
  }
}

TEST_F(PackagedTablesTest, TheKeysTheCodeAsksForAreThere) {
  LocalizationDictionary english, russian;
  for (std::string_view name : LocalizationScreenNames::All()) {
    const std::string table = Load(name);
    LocalizationCSVLoader::ReadTable(table, Language::English, english);
    LocalizationCSVLoader::ReadTable(table, Language::Russian, russian);
  }
  const char* keys[] = {"EmptyMessage",
                        "BuyItemMessageTemplate",
                        "BuyCurrencyMessageTemplate",
                        "SC",
                        "HC",
                        "EG",
                        "logOutPrompt",
                        "technicalWorks",
                        "versionNotMatch",
                        "g_authenticationCancelled",
                        "g_authenticationFailed",
                        "loginFailure",
                        "loginWithDeviceIdPrompt",
                        "enterAsGuest",
                        "enterViaGoogle",
                        "noInternetConnection",
                        "blockPurchaseItemDuePrevious",
                        "ServerResultErrorKey",
                        "ExecuteCloudScriptResultErrorKey",
                        "ItemsUpdateError",
                        "UpdateEpisodesInfoError",
                        "GetGirlEpisodeDataError",
                        "TooMuchActionsKey",
                        "PictureNotLoadedError"};
  for (const char* key : keys) {
    EXPECT_TRUE(english.contains(key)) << key;
    EXPECT_TRUE(russian.contains(key)) << key;
  }
  // The item names, by the items' enumeration names.
  for (const char* item : {"Hand", "Finger", "Feather", "Toothbrush", "Car", "ElectricToothbrush",
                           "ChinaBrush", "Massager", "PaintBrush", "Hairbrush", "Doll", "Mask"}) {
    EXPECT_TRUE(english.contains(item)) << item;
    EXPECT_TRUE(russian.contains(item)) << item;
  }
}

// The game scenes' own texts (the gesture verdicts, the skip button's caption, what a bought skip
// is called and says) come from the tables the scene loads; a key found only in another scene's
// table shows as the bare key.
TEST_F(PackagedTablesTest, TheGameScenesTextsAreInTheTablesTheirScenesLoad) {
  const struct {
    const char* scene;
    std::vector<const char*> keys;
  } scenes[] = {
      {"TickleGameScene", {"correct", "wrong", "skip", "SkipKey", "skipLevelSuccess", "BuyCurrencyMessageTemplate"}},
      {"ExploreGameScene", {"correct", "wrong", "skipExplore", "skipExploreSuccess", "BuyCurrencyMessageTemplate"}},
  };
  for (const auto& scene : scenes) {
    const auto tables = LocalizationScreenNames::ForScene(scene.scene);
    ASSERT_TRUE(tables.has_value()) << scene.scene;
    LocalizationDictionary english, russian;
    for (const std::string& name : *tables) {
      const std::string table = Load(name);
      LocalizationCSVLoader::ReadTable(table, Language::English, english);
      LocalizationCSVLoader::ReadTable(table, Language::Russian, russian);
    }
    for (const char* key : scene.keys) {
      SCOPED_TRACE(std::string(scene.scene) + " " + key);
      ASSERT_TRUE(english.contains(key));
      ASSERT_TRUE(russian.contains(key));
      EXPECT_NE(english.at(key), key);
      EXPECT_NE(russian.at(key), english.at(key));
    }
  }
}

// A body area has one name, wherever a table names it (the girl screen, the girl scene, the
// collection), in each language.
TEST_F(PackagedTablesTest, EachAreaHasOneNameInEveryTable) {
  for (const Language language : {Language::English, Language::Russian}) {
    for (const char* area : {"ArmpitsArea", "BellyArea", "HipsArea", "FootsArea"}) {
      std::set<std::string> names;
      for (std::string_view table : LocalizationScreenNames::All()) {
        LocalizationDictionary one;
        LocalizationCSVLoader::ReadTable(Load(table), language, one);
        if (one.contains(area)) names.insert(one.at(area));
      }
      EXPECT_EQ(names.size(), 1u) << area << " in " << EnumName(language);
    }
  }
}

}  // namespace
}  // namespace tickle
