/*
 * Turns JSON text into dictionary tables and lists of items per area. The loading methods build a
 * path from a folder and a name, get the text from the loader, parse it and then run the callback.
 * Bad input is logged rather than thrown: an unusable table becomes an empty one, and a bad area
 * entry is skipped.
 */
#include "core/config/AssetDataManager.h"

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"

namespace tickle {

using engine::json::Json;

namespace {
constexpr Log kLog{"AssetDataManager"};
constexpr std::string_view kTitleMember = "SoundsTitle";
}  // namespace

std::optional<Json> AssetDataManager::ParseObject(const std::string& name, const std::string& text) {
  auto parsed = engine::json::Parse(text);
  if (!parsed) {
    kLog.Error("Deserialize '{0}' failed, cuz {1}", name, parsed.error());
    return std::nullopt;
  }
  // Valid JSON can still be an array or a bare value, which has no named members for the callers
  // to read.
  if (!parsed->is_object()) {
    kLog.Error("Deserialize '{0}' failed, cuz the table is not a JSON object!", name);
    return std::nullopt;
  }
  return std::move(*parsed);
}

DictionaryConfig AssetDataManager::GetDictionaryConfigFromJsonObject(const std::string& name,
                                                                     const Json& object) {
  DictionaryConfig config(name);
  bool titled = false;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const Json& value = it.value();
    // Values that are not strings are kept as their JSON text, so 5 becomes "5" and true becomes
    // "true".
    std::string text = value.is_string() ? value.get<std::string>() : engine::json::Dump(value);
    // The title is the member named so, wherever it stands; every other member is an entry.
    if (it.key() == kTitleMember) {
      config.SetConfigTitle(std::move(text));
      titled = true;
    } else {
      config.TargetDictionary().Add(it.key(), std::move(text));
    }
  }
  // A missing title only warns; the entries read so far are still returned.
  if (!titled) kLog.Warning("Deserialize '{0}': the table has no 'SoundsTitle' member!", name);
  return config;
}

GirlAreasItems AssetDataManager::ReadGirlAreas(const std::string& name, const Json& object) {
  GirlAreasItems areas;
  // Areas are walked from 1 until a number has no name, so the enumerators must follow on without
  // gaps: one missing at 4 would end the walk after 3.
  for (int a = 1;; ++a) {
    const auto area = static_cast<GirlAreaName>(a);
    const std::string_view areaName = EnumName(area);
    if (areaName.empty()) break;
    // Taking the entry before the lookup leaves an area with an empty list even when its array is
    // missing.
    auto& items = areas[area];
    auto it = object.find(std::string(areaName));
    if (it == object.end() || !it->is_array()) {
      kLog.Error("Deserialize '{0}' failed, cuz '{1}' is not an array!", name, areaName);
      continue;
    }
    for (const Json& item : *it) {
      // A fraction such as 3.5 or a quoted "7" is logged and skipped, while the rest of the array
      // is still read.
      if (!item.is_number_integer()) {
        kLog.Error("Deserialize '{0}': '{1}' holds {2}, not an item number!", name, areaName,
                   engine::json::Dump(item));
        continue;
      }
      items.push_back(static_cast<TickleItem>(item.get<int>()));
    }
  }
  return areas;
}

// Text that cannot be used gives an empty config that still bears the name, so callers need no
// failure case.
DictionaryConfig AssetDataManager::DeserializeDictionaryConfigFromFile(const std::string& name,
                                                                       const std::string& text) {
  auto object = ParseObject(name, text);
  return object ? GetDictionaryConfigFromJsonObject(name, *object) : DictionaryConfig(name);
}

DictionaryConfig AssetDataManager::DeserializeSoundConfigFromFile(const std::string& name,
                                                                  const std::string& text) {
  return DeserializeDictionaryConfigFromFile(name, text);
}

DictionaryConfig AssetDataManager::DeserializeItemsConfigFromFile(const std::string& name,
                                                                  const std::string& text) {
  return DeserializeDictionaryConfigFromFile(name, text);
}

// The config's own name picks the file. Init comes before the callback, so the callback sees the
// new content; it also runs when parsing failed, with the config then initialised from an empty
// table.
void AssetDataManager::LoadTable(DictionaryConfig& config, std::string_view folder, AssetDataLoader& loader,
                                 const std::function<void()>& callback) {
  const std::string name = config.name();
  std::string text = loader.GetAssetRawData(std::string(folder) + "/" + name);
  config.Init(DeserializeDictionaryConfigFromFile(name, text));
  if (callback) callback();
}

void AssetDataManager::LoadDictionaryConfigFromFileRealtime(DictionaryConfig& config, AssetDataLoader& loader,
                                                            const std::function<void()>& callback) {
  LoadTable(config, dictionaryConfigFilesFolder, loader, callback);
}

void AssetDataManager::LoadDictionaryConfigFromFileRealtime(
    const std::string& fileName, AssetDataLoader& loader,
    const std::function<void(DictionaryConfig&)>& callback) {
  std::string text = loader.GetAssetRawData(std::string(dictionaryConfigFilesFolder) + "/" + fileName);
  DictionaryConfig config = DeserializeDictionaryConfigFromFile(fileName, text);
  // The config is local to this call, so the callback must copy or move out what it wants to keep,
  // not store the reference.
  if (callback) callback(config);
}

void AssetDataManager::LoadSoundConfigFromFileRealtime(DictionaryConfig& config, AssetDataLoader& loader,
                                                       const std::function<void()>& callback) {
  LoadTable(config, soundConfigFilesFolder, loader, callback);
}

// Follows the same path as the sound tables; only the folder differs.
void AssetDataManager::LoadItemsConfigFromFileRealtime(DictionaryConfig& config, AssetDataLoader& loader,
                                                       const std::function<void()>& callback) {
  LoadTable(config, itemsConfigFilesFolder, loader, callback);
}

}  // namespace tickle
