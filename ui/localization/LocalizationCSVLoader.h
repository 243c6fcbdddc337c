#pragma once
// Reads a scene's packaged text tables ("Localization/<workbook>.xlsx - <sheet>") and builds the
// key-to-text dictionary of a language from every table held.
//
// Table format: the whole file is one text; records are separated by "~" (a text may span
// lines). Record 0 is the header, whose cells are separated by the three characters `","`; the
// key column is column 0 and the language column is the first header cell containing the
// language's name ("English", "Russian"). Every record (the header too) is split into cells at
// each comma followed by an even number of double quotes up to the record's end (so commas inside
// quoted cells do not split); each cell loses its leading newlines, carriage returns, spaces and
// double quotes and its trailing double quotes. A record gives an entry when it has a cell in the
// language column; the first occurrence of a key wins, across tables in load order.
//
// A table without the language's column is skipped with an error; the others still count.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/collections/FastList.h"
#include "core/loadable/ILoadable.h"
#include "ui/localization/LocalizationTypes.h"

namespace tickle {

using LocalizationDictionary = std::unordered_map<std::string, std::string>;

class LocalizationCSVLoader : public ILoadable {
 public:
  static constexpr std::string_view filedSeparator = "\",\"";
  static constexpr char lineSeparator = '~';
  static constexpr char trimChar = '"';
  static constexpr std::string_view localizationFolder = "Localization";

  // Loads the active scene's tables and runs `OnTextAssetsLoaded` at the end; a scene without a
  // table list loads nothing and never runs it.
  void Setup(std::function<void()> OnTextAssetsLoaded);
  // Loads tables by name and appends their texts, then runs the callback of Setup.
  void LoadingTexts(const std::vector<std::string>& localizationFilePaths);
  // The language's dictionary from every held table.
  LocalizationDictionary GetLocalizationDictionary(Language languageName) const;

  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "CSVLoader"; }
  int HeldTablesCount() const { return localizationAssets.Count(); }

  // The cells of one record, untrimmed (as the comma rule above splits them).
  static std::vector<std::string_view> SplitCells(std::string_view record);
  static std::string_view TrimCell(std::string_view cell);
  // Adds the table's entries for the language column; false when the table has none.
  static bool ReadTable(std::string_view table, Language language, LocalizationDictionary& into);

 private:
  FastList<std::string> localizationAssets;
  float loadingProgress = 0;
  std::function<void()> OnTextAssetsLoaded;
};

}  // namespace tickle
