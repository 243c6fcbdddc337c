/*
 * Keeps table entries in insertion order in a vector, with a hash map from name to position for
 * lookup.
 */
#include "core/config/DictionaryConfig.h"

namespace tickle {

void ConfigTable::Add(std::string name, std::string value) {
  if (auto it = index_.find(name); it != index_.end()) {
    entries_[it->second].second = std::move(value);
    return;
  }
  // The name is copied here, since the next line moves it away.
  index_.emplace(name, entries_.size());
  entries_.emplace_back(std::move(name), std::move(value));
}

const std::string* ConfigTable::Find(std::string_view name) const {
  auto it = index_.find(std::string(name));
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void DictionaryConfig::Init(std::string name) {
  name_ = std::move(name);
  configTitle.clear();
  // A new table, not a cleared one, because other configs may share the old one.
  targetDictionary = std::make_shared<ConfigTable>();
  loadingProgress = 0;
}

void DictionaryConfig::Init(const DictionaryConfig& parent) {
  name_ = parent.name_;
  configTitle = parent.configTitle;
  targetDictionary = parent.targetDictionary;
  loadingProgress = 0;
}

}  // namespace tickle
