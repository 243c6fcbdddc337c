#pragma once
// The catalogue of the girl scene from packaged files: the girl-areas configuration (which items
// each area offers, in buying order) and the items configuration (each item's picture), each with
// the loader that fills the scene's one instance for an episode.
//
// Neither loader leaves the loading screen up: an items file member that names no TickleItem is
// skipped with an error, and a file without picture members completes at once.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/config/DictionaryConfig.h"
#include "core/config/JsonFileLoader.h"
#include "core/definitions/SharedEnums.h"
#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/base/Texture.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "hub/config/GirlAreasConfig.h"

namespace tickle {

class IImagesExtractor;

// The TickleItem of a name ("Feather"); None for a name that is no item.
TickleItem TickleItemFromName(std::string_view name);

// One episode's configuration file, for either configuration.
struct EpisodeConfigModel {
  std::string Config;  // the asset's (and its file's) name
  int Episode = 0;
};
using GirlAreasConfigModel = EpisodeConfigModel;
using ItemsConfigModel = EpisodeConfigModel;

// The name of the first model of `episode` that names a file; null when there is none.
const std::string* FindEpisodeConfig(const std::vector<EpisodeConfigModel>& models, int episode);

struct GirlAreasConfigModels {
  std::vector<GirlAreasConfigModel> Configs;
};

class GirlAreasConfigLoader : public ILoadable, public engine::IInjectable, public engine::IInitializable {
 public:
  GirlAreasConfigLoader(GirlAreasConfigModels models, bool dontLoadWhenInitialize)
      : areasConfigModels(std::move(models)), dontLoadWhenInitialize(dontLoadWhenInitialize) {}
  void Inject(const engine::Resolver& r) override;
  // Loads at once unless start-up loading is switched off.
  void Initialize() override;
  // The first model of the episode; none keeps the previous target (logged).
  void SetGirlAreasConfigByEpisodeNumber(int episodeNumber);
  // Reads the target file into the scene's instance (in the call), fires "GirlAreasConfigLoaded",
  // then `OnLoadingComplete`.
  void LoadGirlAreasConfig(std::function<void()> OnLoadingComplete);

  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "GirlAreasConfigServiceLoader"; }

 private:
  GirlAreasConfigModels areasConfigModels;
  std::string targetGirlAreasName;
  float loadingProgress = 0;
  bool dontLoadWhenInitialize = false;
  AssetDataLoader* assetDataLoader = nullptr;
  GirlAreasConfig* girlAreasConfig = nullptr;
  CustomSignal* girlAreasConfigLoaded = nullptr;
};

class ItemsConfig : public DictionaryConfig {
 public:
  using DictionaryConfig::Init;
  void Init(const DictionaryConfig& parent) override;
  // The item's picture; none (logged) for an item without one.
  std::shared_ptr<engine::Sprite> GetItemSprite(TickleItem item) const;
  // Drops the items whose picture did not load; progress 1.
  void CompleteItemsLoading();
  std::string GetModuleName() override { return "ItemsConfig " + name(); }

  std::map<TickleItem, std::shared_ptr<engine::Sprite>> itemSprites;
};

struct EpisodesItemsConfigModels {
  std::vector<ItemsConfigModel> configModels;
};

class ItemsConfigLoader : public engine::Object,
                          public ILoadable,
                          public engine::IInjectable,
                          public engine::IInitializable {
 public:
  ItemsConfigLoader(EpisodesItemsConfigModels models, bool dontLoadWhenInitialize)
      : episodesItemsConfigModels(std::move(models)), dontLoadWhenInitialize(dontLoadWhenInitialize) {}
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  void SetItemsConfigByEpisodeNumber(int episodeNumber);
  // Reads the file, then every item's picture; progress 0.5 after the file and 1 once every
  // picture answered. `OnLoadingComplete` runs once, at 1.
  void LoadItemsConfig(std::function<void()> OnLoadingComplete);

  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "ItemsConfigServiceLoader"; }

 private:
  void Complete(const std::function<void()>& done);

  EpisodesItemsConfigModels episodesItemsConfigModels;
  std::string targetItemsConfigName;
  float loadingProgress = 0;
  bool dontLoadWhenInitialize = false;
  AssetDataLoader* assetDataLoader = nullptr;
  IImagesExtractor* imagesExtractor = nullptr;
  ItemsConfig* itemsConfig = nullptr;
  // Counts loads, so that the answers of an earlier load do not complete a later one.
  int loadGeneration_ = 0;
};

// Binds the scene's empty GirlAreasConfig and ItemsConfig and their loaders; with start-up loading
// on, the loaders target SceneSignature's episode.
class GirlAreasAndItemsConfigInstaller : public engine::MonoInstaller {
 public:
  GirlAreasConfigModels areasConfigModels;
  EpisodesItemsConfigModels episodesItemsConfigModels;
  bool dontLoadWhenInitialize = false;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;

 private:
  GirlAreasConfig girlAreasConfig_;
  ItemsConfig itemsConfig_;
};

}  // namespace tickle
