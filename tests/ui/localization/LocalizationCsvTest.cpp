/*
 * Checks how a translation table is cut into records and cells and how one language's column
 * becomes a dictionary. Splitting runs twice over the same records, through the loader and through
 * a regular expression that states the rule, so the two cannot drift apart unnoticed. Both paths
 * trim with the loader's TrimCell, so trimming is held by the expected lists alone.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ui/localization/LocalizationCSVLoader.h"

namespace tickle {
namespace {

std::vector<std::string> Cells(std::string_view record) {
  std::vector<std::string> out;
  for (auto c : LocalizationCSVLoader::SplitCells(record))
    out.emplace_back(LocalizationCSVLoader::TrimCell(c));
  return out;
}

// The splitting rule written as the regular expression of the table format.
std::vector<std::string> RegexCells(const std::string& record) {
  // A comma splits when an even number of quotes follows it up to the end of the record. In "One,
  // two","x" the comma after One has three quotes after it and stays in the cell; the comma
  // between the cells has two and splits.
  static const std::regex comma(R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))");
  std::vector<std::string> out;
  std::size_t start = 0;
  // position() counts from the start of the record for each match, not from the previous match, so
  // it can be used directly with start.
  for (std::sregex_iterator it(record.begin(), record.end(), comma), end; it != end; ++it) {
    out.push_back(record.substr(start, static_cast<std::size_t>(it->position()) - start));
    start = static_cast<std::size_t>(it->position()) + 1;
  }
  // What follows the last comma is a cell too, even when empty: a record ending in a comma gets a
  // final "", and one without commas gives a single cell.
  out.push_back(record.substr(start));
  for (auto& c : out) c = std::string(LocalizationCSVLoader::TrimCell(c));
  return out;
}

TEST(LocalizationCsvTest, SplitsCellsAtCommasOutsideQuotesAndTrimsThem) {
  struct Case {
    std::string record;
    std::vector<std::string> cells;
  };
  // Trimming takes the whole run of quotes at a cell's end: the cell with hi ends in three, all of
  // which go, while the doubled pair inside it stays.
  const std::vector<Case> cases = {
      {R"("key","Hello","Привет")", {"key", "Hello", "Привет"}},
      {R"("key","One, two, three","Раз, два")", {"key", "One, two, three", "Раз, два"}},
      {"\n\r\"key\",\" leading space\",\"x\"", {"key", "leading space", "x"}},
      {"\"key\",\"two\nlines\",\"x\"", {"key", "two\nlines", "x"}},
      {R"("key","say ""hi""","x")", {"key", R"(say ""hi)", "x"}},  // doubled quotes stay doubled
      {R"(plain,cells,here)", {"plain", "cells", "here"}},
      {R"("key","","x")", {"key", "", "x"}},
      {R"("key","end",)", {"key", "end", ""}},
      {"\n", {""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cells(c.record), c.cells) << c.record;
    EXPECT_EQ(RegexCells(c.record), c.cells) << c.record;
  }
}

TEST(LocalizationCsvTest, ReadsTheLanguageColumnAndTheHeaderToo) {
  // Records end at "~", not at the line break, so "multi" can hold a newline inside its cells. The
  // break after each "~" belongs to the next record and is trimmed off its first cell.
  const std::string table =
      "\"Key\",\"English\",\"Russian (check)\"~\n"
      "\"hello\",\"Hello, friend\",\"Привет, друг\"~\n"
      "\"multi\",\"two\nlines\",\"две\nстроки\"~\n"
      "\"hello\",\"second\",\"второй\"~\n"
      "\"short\"~\n";
  LocalizationDictionary en, ru;
  ASSERT_TRUE(LocalizationCSVLoader::ReadTable(table, Language::English, en));
  ASSERT_TRUE(LocalizationCSVLoader::ReadTable(table, Language::Russian, ru));
  EXPECT_EQ(en.at("Key"), "English");
  // The column is found although its header cell says more than the language's name.
  EXPECT_EQ(ru.at("Key"), "Russian (check)");
  EXPECT_EQ(en.at("hello"), "Hello, friend");  // the first occurrence wins
  EXPECT_EQ(ru.at("hello"), "Привет, друг");
  EXPECT_EQ(en.at("multi"), "two\nlines");
  EXPECT_FALSE(en.contains("short"));  // no cell in the language column
  // Five records leave three keys: Key, hello and multi. The second hello is a duplicate and short
  // has no value.
  EXPECT_EQ(en.size(), 3u);            // the text after the last "~" gives nothing

  LocalizationDictionary none;
  // With no Russian column in the header the read fails as a whole, and the dictionary is left
  // untouched.
  EXPECT_FALSE(LocalizationCSVLoader::ReadTable("\"Key\",\"English\"~\"a\",\"b\"~", Language::Russian, none));
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace tickle
