#pragma once
// What the demo content (content-pack/) says about an episode, read from its packaged tables.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/definitions/SharedEnums.h"
#include "engine/base/Paths.h"
#include "engine/json/Json.h"

namespace tickle::testing {

// The episode's girl areas and their items, from its girl-areas table.
inline std::map<GirlAreaName, std::vector<TickleItem>> DemoGirlAreas(int episode) {
  std::ifstream in(engine::ContentDir() / "resources" / "AssetsData" / "GirlAreasConfigFiles" /
                   ("Episode" + std::to_string(episode) + "GirlAreas.json"));
  auto json = engine::json::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
  EXPECT_TRUE(json) << "the demo content is made by the content_pack target";
  std::map<GirlAreaName, std::vector<TickleItem>> areas;
  const std::map<std::string, GirlAreaName> byName = {{"ArmpitsArea", GirlAreaName::ArmpitsArea},
                                                      {"BellyArea", GirlAreaName::BellyArea},
                                                      {"HipsArea", GirlAreaName::HipsArea},
                                                      {"FootsArea", GirlAreaName::FootsArea}};
  if (json)
    for (const auto& [name, items] : json.value().items())
      for (const auto& item : items)
        areas[byName.at(name)].push_back(static_cast<TickleItem>(item.get<int>()));
  return areas;
}

}  // namespace tickle::testing
