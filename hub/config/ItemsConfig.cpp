/*
 * Loads an episode's two configurations: the items of each girl area, and the picture of each
 * item. The installer binds the empty configurations and their loaders, and gives the loaders
 * their target names before Initialize starts the loading. The areas load finishes within the
 * call, while the items load reads its file and then waits for one answer per requested picture.
 * Each loader reports through loadingProgress, which reaches 1 at completion or at once when
 * start-up loading is off.
 */
#include "hub/config/ItemsConfig.h"

#include "core/config/AssetDataManager.h"
#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "delivery/assets/Extractors.h"

namespace tickle {

namespace {
constexpr Log kAreasLog{"GirlAreasConfigLoader"};
constexpr Log kItemsLog{"ItemsConfig"};
constexpr Log kItemsLoaderLog{"ItemsConfigLoader"};
constexpr Log kInstallerLog{"GirlAreasAndItemsConfigInstaller"};
}  // namespace

TickleItem TickleItemFromName(std::string_view name) {
  // Walks the enum values from Hand to Mask and compares names exactly, so a name in different
  // letter case gives None.
  for (int i = static_cast<int>(TickleItem::Hand); i <= static_cast<int>(TickleItem::Mask); ++i)
    if (EnumName(static_cast<TickleItem>(i)) == name) return static_cast<TickleItem>(i);
  return TickleItem::None;
}

// Returns a pointer into models, valid only while the list is unchanged; the loaders copy the name
// at once. A model of the right episode with an empty name is passed over in favour of a later
// one.
const std::string* FindEpisodeConfig(const std::vector<EpisodeConfigModel>& models, int episode) {
  for (const auto& model : models)
    if (model.Episode == episode && !model.Config.empty()) return &model.Config;
  return nullptr;
}

// ---- girl areas ----

void GirlAreasConfigLoader::Inject(const engine::Resolver& r) {
  r.Required(assetDataLoader, girlAreasConfig);
  girlAreasConfigLoaded = r.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::GirlAreasConfigLoaded);
}

void GirlAreasConfigLoader::Initialize() {
  if (dontLoadWhenInitialize) {
    // Nothing will be loaded, so progress is reported as finished; at 0 it would look like a load
    // still running.
    loadingProgress = 1;
    return;
  }
  loadingProgress = 0;
  LoadGirlAreasConfig(nullptr);
}

void GirlAreasConfigLoader::SetGirlAreasConfigByEpisodeNumber(int episodeNumber) {
  if (const std::string* name = FindEpisodeConfig(areasConfigModels.Configs, episodeNumber)) {
    targetGirlAreasName = *name;
    return;
  }
  kAreasLog.Error(
      "SetGirlAreasConfigByEpisodeNumber failed, cuz 'areasConfigModels.Configs' does not contains episode "
      "number {0}",
      episodeNumber);
}

void GirlAreasConfigLoader::LoadGirlAreasConfig(std::function<void()> OnLoadingComplete) {
  loadingProgress = 0;
  if (!girlAreasConfig) {
    kAreasLog.Error("LoadGirlAreasConfig failed, cuz 'girlAreasConfig' is null!");
    return;
  }
  // Emptying the areas first means that an area absent from the new file does not keep the items
  // of an earlier episode.
  girlAreasConfig->Init(targetGirlAreasName);
  if (assetDataLoader)
    AssetDataManager::LoadGirlAreasConfigFromFileRealtime(*girlAreasConfig, *assetDataLoader, nullptr);
  // Listeners of the signal run while progress is still 0; the completion callback afterwards sees
  // 1.
  if (girlAreasConfigLoaded) girlAreasConfigLoaded->Invoke();
  loadingProgress = 1;
  if (OnLoadingComplete) OnLoadingComplete();
}

// ---- items ----

void ItemsConfig::Init(const DictionaryConfig& parent) {
  DictionaryConfig::Init(parent);
  itemSprites.clear();
  loadingProgress = 0;
  kItemsLog.Message("Init 'loadingProgress' {0}", loadingProgress);
}

std::shared_ptr<engine::Sprite> ItemsConfig::GetItemSprite(TickleItem item) const {
  auto it = itemSprites.find(item);
  // An entry with a null picture counts as missing, which can occur between a failed answer and
  // CompleteItemsLoading.
  if (it == itemSprites.end() || !it->second) {
    kItemsLog.Error("GetItemSprite 'itemSprites' not contains {0} TickleItem!", ToString(item));
    return nullptr;
  }
  return it->second;
}

void ItemsConfig::CompleteItemsLoading() {
  // Failed pictures are stored as null until now. If 10 answered and 2 of them were null, 8
  // entries remain and 8 is logged.
  std::erase_if(itemSprites, [](const auto& entry) { return !entry.second; });
  kItemsLog.Message("LoadAllItemsSprites ended, 'itemSprites' count is {0}", itemSprites.size());
  loadingProgress = 1;
}

void ItemsConfigLoader::Inject(const engine::Resolver& r) {
  r.Required(assetDataLoader, imagesExtractor, itemsConfig);
}

void ItemsConfigLoader::Initialize() {
  if (dontLoadWhenInitialize) {
    loadingProgress = 1;
    return;
  }
  LoadItemsConfig(nullptr);
}

void ItemsConfigLoader::SetItemsConfigByEpisodeNumber(int episodeNumber) {
  if (const std::string* name = FindEpisodeConfig(episodesItemsConfigModels.configModels, episodeNumber)) {
    targetItemsConfigName = *name;
    return;
  }
  kItemsLoaderLog.Error(
      "SetItemsConfigByEpisodeNumber failed, cuz 'episodesItemsConfigModels.configModels' does not contains "
      "episode "
      "number {0}",
      episodeNumber);
}

void ItemsConfigLoader::Complete(const std::function<void()>& done) {
  // The configuration is finished before the callback runs, so the callback finds the null
  // pictures removed and both progress values at 1.
  if (itemsConfig) itemsConfig->CompleteItemsLoading();
  loadingProgress = 1;
  if (done) done();
}

void ItemsConfigLoader::LoadItemsConfig(std::function<void()> OnLoadingComplete) {
  loadingProgress = 0;
  if (!itemsConfig) {
    kItemsLoaderLog.Error("LoadItemsConfig failed, cuz 'itemsConfig' is null!");
    return;
  }
  // Each load takes a new number, and its picture answers carry it. If a second load starts when 2
  // of 5 pictures have answered, the other 3 carry the old number and are dropped, and the first
  // load's callback is not called.
  const int generation = ++loadGeneration_;
  itemsConfig->Init(targetItemsConfigName);
  // The Init taking a name is DictionaryConfig's, and itemSprites is not its member, so earlier
  // pictures are dropped explicitly.
  itemsConfig->itemSprites.clear();
  if (assetDataLoader)
    AssetDataManager::LoadItemsConfigFromFileRealtime(*itemsConfig, *assetDataLoader, nullptr);
  loadingProgress = 0.5f;
  kItemsLoaderLog.Message("LoadAllItemsSprites 'loadingProgress' {0}", loadingProgress);

  // The members that name an item; the others are skipped, so that the load still completes.
  std::vector<std::pair<TickleItem, std::string>> requests;
  for (const auto& [name, key] : itemsConfig->TargetDictionary().Entries()) {
    TickleItem item = TickleItemFromName(name);
    if (item == TickleItem::None) {
      kItemsLoaderLog.Error("LoadAllItemsSprites 'TickleItem' {0} is None!", name);
      continue;
    }
    requests.emplace_back(item, key);
  }
  // With no request there would be no answer to trigger Complete, so it is called directly.
  if (requests.empty() || !imagesExtractor) {
    if (requests.empty())
      kItemsLoaderLog.Error("LoadAllItemsSprites failed, cuz '{0}' names no item image!",
                            targetItemsConfigName);
    return Complete(OnLoadingComplete);
  }
  // The counter and the callback are shared by all answers and must outlive this call. The total
  // is fixed before the first request, so pictures that answer immediately cannot complete the
  // load early.
  auto answers = std::make_shared<std::size_t>(0);
  const std::size_t total = requests.size();
  auto done = std::make_shared<std::function<void()>>(std::move(OnLoadingComplete));
  for (const auto& [item, key] : requests)
    imagesExtractor->ExtractImage(key, Bind(this, [this, item, answers, total, done,
                                                   generation](std::shared_ptr<engine::Sprite> sprite) {
                                    if (generation != loadGeneration_) return;
                                    // A null picture is stored and counted too; otherwise one
                                    // failed image would hold progress at 0.5.
                                    itemsConfig->itemSprites[item] = std::move(sprite);
                                    if (++*answers < total) return;
                                    Complete(*done);
                                  }));
}

// ---- installer ----

bool GirlAreasAndItemsConfigInstaller::CheckDependencies() {
  if (areasConfigModels.Configs.empty()) {
    kInstallerLog.Error("CheckDependencies 'areasConfigModels' is null!");
    return false;
  }
  if (episodesItemsConfigModels.configModels.empty()) {
    kInstallerLog.Error("CheckDependencies 'episodesItemsConfigModels' is empty!");
    return false;
  }
  return true;
}

void GirlAreasAndItemsConfigInstaller::InstallBindings(engine::Container& c) {
  // Both configurations are members of the installer, bound by pointer, so the installer has to
  // outlive their users.
  c.Bind<GirlAreasConfig>().FromInstance(&girlAreasConfig_);
  c.Bind<ItemsConfig>().FromInstance(&itemsConfig_);
  auto areas = std::make_unique<GirlAreasConfigLoader>(areasConfigModels, dontLoadWhenInitialize);
  auto items = std::make_unique<ItemsConfigLoader>(episodesItemsConfigModels, dontLoadWhenInitialize);
  if (!dontLoadWhenInitialize) {
    areas->SetGirlAreasConfigByEpisodeNumber(SceneSignature::EpisodeNumber());
    items->SetItemsConfigByEpisodeNumber(SceneSignature::EpisodeNumber());
  }
  // Queued while the local pointers still own the loaders; the moves below hand over ownership
  // without moving the objects, so the queued references stay valid.
  c.QueueForInject(*areas);
  c.QueueForInject(*items);
  c.Bind<GirlAreasConfigLoader>().FromInstance(std::move(areas)).AsSingle();
  c.Bind<ItemsConfigLoader>().FromInstance(std::move(items)).AsSingle();
}

}  // namespace tickle
