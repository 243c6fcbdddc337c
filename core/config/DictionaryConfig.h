#pragma once
// Configuration assets filled from packaged JSON tables.
//
// DictionaryConfig: a titled text-to-text table (sound tables, item tables and the dictionary
// tables derive from it). Its entries keep the order of the file. `Init(parent)` takes over the
// parent's table object itself (shared), not a copy.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/loadable/ILoadable.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

// Text-to-text entries in the order they were added, with lookup by name.
class ConfigTable {
 public:
  // Adds an entry; a name already present keeps its place and takes the new value.
  void Add(std::string name, std::string value);
  // The value, or null.
  const std::string* Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  std::size_t Count() const { return entries_.size(); }
  const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

class DictionaryConfig : public ILoadable {
 public:
  DictionaryConfig() = default;
  explicit DictionaryConfig(std::string name) { Init(std::move(name)); }
  ~DictionaryConfig() override = default;

  float GetLoadProgress() override { return loadingProgress; }
  // Takes the parent's name, title and table (the same table object); progress 0.
  virtual void Init(const DictionaryConfig& parent);
  std::string GetModuleName() override { return "DictionaryConfig " + name_; }

  // Sets the name, a new empty table, progress 0.
  void Init(std::string name);

  // The asset's name, which is also the name of its file.
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& ConfigTitle() const { return configTitle; }
  void SetConfigTitle(std::string title) { configTitle = std::move(title); }
  const ConfigTable& TargetDictionary() const { return *targetDictionary; }
  ConfigTable& TargetDictionary() { return *targetDictionary; }

 protected:
  float loadingProgress = 0;
  std::string configTitle;
  std::shared_ptr<ConfigTable> targetDictionary = std::make_shared<ConfigTable>();

 private:
  std::string name_;
};

// A list of texts set in the editor (the bundle-package lists of content delivery).
struct ListConfig {
  std::string name;
  std::vector<std::string> taregetList;
};

// The templates of the explore-game and tickle-game carrier objects.
struct TransferPrefabsConfig {
  engine::Prefab ExploreGameDataModelTransferPrefab;
  engine::Prefab TickleGameDataModelTransferPrefab;
};

}  // namespace tickle
