/*
 * Fills the table of areas and their items, either with an empty list for each area of a fixed
 * range or by copying another config.
 */
#include "girl_scene/config/GirlAreasConfig.h"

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

}  // namespace tickle
