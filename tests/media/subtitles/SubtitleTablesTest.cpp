/*
 * Checks the packaged subtitle data by following its references: an episode's table maps clips to
 * localization tables, and each clip's name also leads to its own table of timed lines, whose
 * third value is the key of the text.
 */
#include <gtest/gtest.h>

#include "core/config/AssetDataManager.h"
#include "engine/assets/Resources.h"
#include "media/subtitles/VideoSubtitles.h"
#include "tests/core/support/LoggerFixture.h"
#include "ui/localization/LocalizationCSVLoader.h"

namespace tickle {
namespace {

// The packaged subtitle tables: every subtitled clip of every episode has a table of well-formed
// lines whose texts exist in English and in Russian.
class SubtitleTablesTest : public testing::LoggerFixture {
 protected:
  // Must stay above the loader, which is given its address when the fixture is constructed.
  JsonFileLoader files;
  AssetDataLoader loader{&files};
};

TEST_F(SubtitleTablesTest, EveryEpisodesSubtitledClipsHaveLinesInBothLanguages) {
  for (int episode = 1; episode <= 4; ++episode) {
    SCOPED_TRACE("episode " + std::to_string(episode));
    DictionaryConfig table("Episode" + std::to_string(episode) + "VideoSubtitles");
    AssetDataManager::LoadDictionaryConfigFromFileRealtime(table, loader, nullptr);
    // Keeps an empty or unloaded table from passing, since the loop below would then check
    // nothing.
    ASSERT_GE(table.TargetDictionary().Count(), 4u);
    for (const auto& [clip, localizationTable] : table.TargetDictionary().Entries()) {
      SCOPED_TRACE(clip);
      EXPECT_EQ(clip.rfind("E" + std::to_string(episode) + "_", 0), 0u) << "the episode's own clips";
      auto csv = engine::Res().LoadText("Localization/" + localizationTable);
      ASSERT_TRUE(csv.ok()) << csv.error();
      LocalizationDictionary english, russian;
      ASSERT_TRUE(LocalizationCSVLoader::ReadTable(csv.value()->text, Language::English, english));
      ASSERT_TRUE(LocalizationCSVLoader::ReadTable(csv.value()->text, Language::Russian, russian));

      DictionaryConfig clipTable(clip);
      AssetDataManager::LoadDictionaryConfigFromFileRealtime(clipTable, loader, nullptr);
      auto lines = VideoSubtitlesModel::ConvertVideoPlayerFramesToDictionary(clipTable);
      ASSERT_TRUE(lines);
      ASSERT_GE(lines->Count(), 1);
      // Starting at -1 lets the first line begin at frame 0. Ends are inclusive: after a line
      // ending at 40 the next may start at 41 at the earliest.
      std::int64_t previousEnd = -1;
      for (int i = 0; i < lines->Count(); ++i) {
        const auto& line = (*lines)[i];
        EXPECT_LE(line.First(), line.Second());
        EXPECT_GT(line.First(), previousEnd) << "lines follow each other";
        previousEnd = line.Second();
        // Checked before the lookups below, because operator[] would add an empty text for a
        // missing key.
        ASSERT_TRUE(english.count(line.Third())) << line.Third();
        ASSERT_TRUE(russian.count(line.Third())) << line.Third();
        EXPECT_FALSE(english[line.Third()].empty());
        // Equal texts would mean that a line was left untranslated.
        EXPECT_NE(english[line.Third()], russian[line.Third()]);
      }
    }
  }
  EXPECT_EQ(Logged("Err|"), 0);
}

}  // namespace
}  // namespace tickle
