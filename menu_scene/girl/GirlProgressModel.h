#pragma once
// The girl screen's four area bars: per area, how many of its items' easy and hard videos the
// player has unlocked, from the levels-info stars map.

#include <functional>
#include <map>
#include <string>

#include "core/definitions/SharedEnums.h"

namespace tickle {

class GirlAreasConfig;

class GirlProgressModel {
 public:
  // Item name to "easy|hard" stars, per girl area (the levels info's stars map).
  using LevelsStarsInfo = std::map<GirlAreaName, std::map<std::string, std::string>>;

  explicit GirlProgressModel(const GirlAreasConfig* girlAreasConfig) : girlAreasConfig(girlAreasConfig) {}

  // Raises the four events, ArmpitsArea to FootsArea, each with unlocked / (2 x items); an area
  // without items gives 0.
  void ChangeGirlProgressByStars(const LevelsStarsInfo& levelsStarsInfo);

  std::function<void(float)> OnArmpitsProgressChanged;
  std::function<void(float)> OnBellyProgressChanged;
  std::function<void(float)> OnHiptsProgressChanged;
  std::function<void(float)> OnFootsProgressChanged;

  // The unlocked fraction of one area.
  float AreaProgress(GirlAreaName area, const LevelsStarsInfo& levelsStarsInfo) const;

 private:
  const GirlAreasConfig* girlAreasConfig;
};

}  // namespace tickle
