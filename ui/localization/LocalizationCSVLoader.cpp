/*
 * Loads a scene's text tables into memory and turns them into one key-to-text dictionary per
 * request. Setup picks the table names by the active scene and LoadingTexts appends their raw
 * texts; nothing is parsed until GetLocalizationDictionary runs ReadTable over each held text.
 * Tables are only ever added, so a dictionary built after a later LoadingTexts call covers the old
 * and the new ones.
 */
#include "ui/localization/LocalizationCSVLoader.h"

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "engine/assets/Resources.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

namespace {
constexpr Log kLog{"LocalizationService"};
}

void LocalizationCSVLoader::Setup(std::function<void()> onLoaded) {
  kLog.Message("Setup CSVLoader was started!");
  // Stored before loading because LoadingTexts runs it at its end; it is kept, so later direct
  // calls to LoadingTexts run it again.
  OnTextAssetsLoaded = std::move(onLoaded);
  const std::string sceneName = engine::Scenes().GetActiveScene().name();
  auto names = LocalizationScreenNames::ForScene(sceneName);
  if (!names) {
    kLog.Error("Can't load TextAssets, cuz 'sceneName' {0} is invalid!", sceneName);
    return;
  }
  LoadingTexts(*names);
}

void LocalizationCSVLoader::LoadingTexts(const std::vector<std::string>& paths) {
  loadingProgress = 0;
  const std::size_t count = paths.size();
  for (std::size_t i = 0; i < count; ++i) {
    auto text = engine::Res().LoadText(std::string(localizationFolder) + "/" + paths[i]);
    // A missing or empty table is logged with its position counted from 1 and passed over; the
    // remaining tables still load and the callback still runs.
    if (!text || !text.value() || text.value()->text.empty()) {
      kLog.Error("LoadingTextsCoroutine failed, cuz 'localizationFilePaths' with index {0} is wrong!", i + 1);
    } else {
      localizationAssets.Add(text.value()->text);
    }
    loadingProgress = static_cast<float>((i + 1) / count);
  }
  kLog.Message("LoadingTextsCoroutine was ended with localizationAssets count {0}",
               localizationAssets.Count());
  // Set before the callback so that code it runs sees the loading as finished; it also covers an
  // empty list of paths.
  loadingProgress = 1;
  if (OnTextAssetsLoaded) OnTextAssetsLoaded();
}

// The cells are views into the record, valid only as long as its text. For k,"a,b",c the scan from
// the end splits at offset 7 (no quotes after it), skips offset 4 (one quote after it) and splits
// at offset 1 (two quotes), giving k, "a,b" and c. An empty record gives one empty cell.
std::vector<std::string_view> LocalizationCSVLoader::SplitCells(std::string_view record) {
  // A comma splits when the rest of the record holds an even number of quotes: count them from
  // the end, once.
  std::vector<std::size_t> splits;
  int quotesAfter = 0;
  for (std::size_t i = record.size(); i-- > 0;) {
    if (record[i] == ',' && quotesAfter % 2 == 0) splits.push_back(i);
    if (record[i] == '"') ++quotesAfter;
  }
  std::vector<std::string_view> cells;
  cells.reserve(splits.size() + 1);
  std::size_t start = 0;
  // The splits were found from right to left, so they are walked backwards to give the cells in
  // reading order.
  for (auto it = splits.rbegin(); it != splits.rend(); ++it) {
    cells.push_back(record.substr(start, *it - start));
    start = *it + 1;
  }
  cells.push_back(record.substr(start));
  return cells;
}

// A cell made up only of quotes is used up by the first loop, which is why the second one tests
// for empty.
std::string_view LocalizationCSVLoader::TrimCell(std::string_view cell) {
  std::size_t b = 0;
  while (b < cell.size() && (cell[b] == '\n' || cell[b] == '\r' || cell[b] == ' ' || cell[b] == '"')) ++b;
  cell.remove_prefix(b);
  while (!cell.empty() && cell.back() == trimChar) cell.remove_suffix(1);
  return cell;
}

bool LocalizationCSVLoader::ReadTable(std::string_view table, Language language,
                                      LocalizationDictionary& into) {
  // Without a separator find gives npos, and the minimum makes the whole table the header.
  const std::size_t headerEnd = std::min(table.find(lineSeparator), table.size());
  const std::string_view header = table.substr(0, headerEnd);
  const std::string_view name = EnumName(language);
  int column = -1;
  {
    int index = 0;
    std::size_t start = 0;
    // The header "Key","English","Russian" splits into "Key then English then Russian", so Russian
    // is column 2. The index is later applied to cells split by SplitCells, so both ways of
    // splitting must number the columns alike.
    for (;;) {
      const std::size_t end = header.find(filedSeparator, start);
      const std::string_view cell = header.substr(start, end == std::string_view::npos ? end : end - start);
      if (cell.find(name) != std::string_view::npos) {
        column = index;
        break;
      }
      if (end == std::string_view::npos) break;
      start = end + filedSeparator.size();
      ++index;
    }
  }
  if (column < 0) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = table.find(lineSeparator, start);
    const std::string_view record = table.substr(start, end == std::string_view::npos ? end : end - start);
    auto cells = SplitCells(record);
    // Drops records too short for the column, such as the single empty cell left after a closing
    // separator when the column is 1 or more.
    if (static_cast<int>(cells.size()) > column) {
      std::string key(TrimCell(cells[0]));
      if (!into.contains(key))
        into.emplace(std::move(key), std::string(TrimCell(cells[static_cast<std::size_t>(column)])));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

LocalizationDictionary LocalizationCSVLoader::GetLocalizationDictionary(Language language) const {
  // One dictionary is passed through the tables in load order, which lets an earlier table's key
  // win over a later one's.
  LocalizationDictionary dictionary;
  for (int i = 0; i < localizationAssets.Count(); ++i) {
    if (!ReadTable(localizationAssets[i], language, dictionary))
      kLog.Error("GetLocalizationDictionary failed, cuz language {0} not present!", EnumName(language));
  }
  return dictionary;
}

}  // namespace tickle
