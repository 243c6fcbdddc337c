#pragma once
// The configuration asset of the girl areas: which items (in order) each body area offers. It is
// filled from a packaged girl-areas table by AssetDataManager::LoadGirlAreasConfigFromFileRealtime.

#include <map>
#include <string>
#include <vector>

#include "core/definitions/SharedEnums.h"

namespace tickle {

class GirlAreasConfig {
 public:
  // The asset's name (also the name of its table file).
  const std::string& name() const { return name_; }
  // Sets the name and an empty item list for each area from ArmpitsArea to FootsArea.
  void Init(const std::string& name);
  // Takes over the name and the areas of `parent`.
  void Init(const GirlAreasConfig& parent);

  // The area's items (the config's own list, not a copy); an area without one has none.
  const std::vector<TickleItem>& GetTickleItemsByGirlArea(GirlAreaName girlArea) const;

  std::map<GirlAreaName, std::vector<TickleItem>> girlAreasItemsConfig;

 private:
  std::string name_;
};

}  // namespace tickle
