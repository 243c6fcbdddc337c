#pragma once
// Loaders of the packaged JSON tables under "AssetsData". Each reads its file synchronously
// and calls the callback before returning, also when the file was missing or broken (the
// config is then left empty and the reason logged with the title "AssetDataManager").
//
// Dictionary tables: one JSON object; the member "SoundsTitle" is the title and every other
// member, in file order, is an entry (name -> value; a value that is not text is kept as its
// JSON text). Girl-areas tables: the members "ArmpitsArea", "BellyArea", "HipsArea" and
// "FootsArea", each an array of item numbers; other members are ignored.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/DictionaryConfig.h"
#include "core/config/JsonFileLoader.h"
#include "core/definitions/SharedEnums.h"
#include "engine/json/Json.h"

namespace tickle {

using GirlAreasItems = std::map<GirlAreaName, std::vector<TickleItem>>;

class AssetDataManager {
 public:
  static constexpr std::string_view textAssetFormat = ".txt";
  static constexpr std::string_view resourcesFolder = "/Resources/";
  static constexpr std::string_view girlAreasConfigFilesFolder = "AssetsData/GirlAreasConfigFiles";
  static constexpr std::string_view soundConfigFilesFolder = "AssetsData/SoundConfigFiles";
  static constexpr std::string_view dictionaryConfigFilesFolder = "AssetsData/DictoinaryConfigFiles";
  static constexpr std::string_view itemsConfigFilesFolder = "AssetsData/ItemsConfigFiles";

  static void LoadDictionaryConfigFromFileRealtime(DictionaryConfig& config, AssetDataLoader& assetDataLoader,
                                                   const std::function<void()>& callback);
  static void LoadDictionaryConfigFromFileRealtime(const std::string& fileName,
                                                   AssetDataLoader& assetDataLoader,
                                                   const std::function<void(DictionaryConfig&)>& callback);
  // The sound and item configs derive from DictionaryConfig and take the table in Init(parent).
  static void LoadSoundConfigFromFileRealtime(DictionaryConfig& config, AssetDataLoader& assetDataLoader,
                                              const std::function<void()>& callback);
  static void LoadItemsConfigFromFileRealtime(DictionaryConfig& config, AssetDataLoader& assetDataLoader,
                                              const std::function<void()>& callback);

  // Girl-areas configs (a type of the girl scene) need `name()`, `Init(name)`, `Init(parent)` and
  // a `girlAreasItemsConfig` map from GirlAreaName to the area's items.
  template <class GirlAreasConfig>
  static void LoadGirlAreasConfigFromFileRealtime(GirlAreasConfig& config, AssetDataLoader& assetDataLoader,
                                                  const std::function<void()>& callback) {
    std::string text =
        assetDataLoader.GetAssetRawData(std::string(girlAreasConfigFilesFolder) + "/" + config.name());
    config.Init(DeserializeGirlAreasConfigFromFile<GirlAreasConfig>(config.name(), text));
    if (callback) callback();
  }

  static DictionaryConfig DeserializeDictionaryConfigFromFile(const std::string& name,
                                                              const std::string& text);
  static DictionaryConfig DeserializeSoundConfigFromFile(const std::string& name, const std::string& text);
  static DictionaryConfig DeserializeItemsConfigFromFile(const std::string& name, const std::string& text);
  template <class GirlAreasConfig>
  static GirlAreasConfig DeserializeGirlAreasConfigFromFile(const std::string& name,
                                                            const std::string& text) {
    GirlAreasConfig config;
    config.Init(name);
    if (auto object = ParseObject(name, text)) config.girlAreasItemsConfig = ReadGirlAreas(name, *object);
    return config;
  }

  static DictionaryConfig GetDictionaryConfigFromJsonObject(const std::string& name,
                                                            const engine::json::Json& object);
  // Exactly the four areas ArmpitsArea to FootsArea, each with its items in file order.
  static GirlAreasItems ReadGirlAreas(const std::string& name, const engine::json::Json& object);

 private:
  // The object of a table file, or none (the reason is logged).
  static std::optional<engine::json::Json> ParseObject(const std::string& name, const std::string& text);
  static void LoadTable(DictionaryConfig& config, std::string_view folder, AssetDataLoader& loader,
                        const std::function<void()>& callback);
};

}  // namespace tickle
