/*
 * Resets, copies and looks up the item lists kept per body area; a reset leaves an empty entry for
 * each area of the enum range.
 */
#include "hub/config/GirlAreasConfig.h"

namespace tickle {

void GirlAreasConfig::Init(const std::string& name) {
  name_ = name;
  girlAreasItemsConfig.clear();
  for (int a = static_cast<int>(GirlAreaName::ArmpitsArea); a <= static_cast<int>(GirlAreaName::FootsArea);
       ++a)
    girlAreasItemsConfig[static_cast<GirlAreaName>(a)] = {};
}

void GirlAreasConfig::Init(const GirlAreasConfig& parent) {
  name_ = parent.name_;
  girlAreasItemsConfig = parent.girlAreasItemsConfig;
}

const std::vector<TickleItem>& GirlAreasConfig::GetTickleItemsByGirlArea(GirlAreaName girlArea) const {
  // Static, so that the reference returned for an unknown area stays valid after the call.
  static const std::vector<TickleItem> none;
  auto it = girlAreasItemsConfig.find(girlArea);
  return it == girlAreasItemsConfig.end() ? none : it->second;
}

}  // namespace tickle
