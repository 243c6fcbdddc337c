#pragma once
// The girl-areas configuration of an episode: each body area's tickle items, in buying order
// (also the order of the item circle and of the backend's lists). Read from the packaged table
// "AssetsData/GirlAreasConfigFiles/" + the asset's name by AssetDataManager.

#include <map>
#include <string>
#include <vector>

#include "core/definitions/SharedEnums.h"

namespace tickle {

class GirlAreasConfig {
 public:
  // Names the asset and sets every named area (ArmpitsArea to FootsArea) to an empty list.
  void Init(std::string name);
  // Takes the name and the table of another config.
  void Init(const GirlAreasConfig& parent);

  const std::string& name() const { return name_; }
  // The area's items (the config's own list, not a copy); an area without one has none.
  const std::vector<TickleItem>& GetTickleItemsByGirlArea(GirlAreaName girlArea) const;

  std::map<GirlAreaName, std::vector<TickleItem>> girlAreasItemsConfig;

 private:
  std::string name_;
};

}  // namespace tickle
