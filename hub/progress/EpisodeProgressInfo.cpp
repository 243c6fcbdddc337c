/*
 * Turns the server's table of stars per area and item into a completion percentage for the
 * episode. One signal brings the table; its handler runs the calculation and then fires a second
 * signal, after which listeners can read the results through the getters. The configuration
 * decides which items count, so table entries it does not list are ignored.
 */
#include "hub/progress/EpisodeProgressInfo.h"

#include <charconv>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "hub/config/GirlAreasConfig.h"

namespace tickle {

namespace {
constexpr Log kLog{"EpisodeProgressInfo"};
using Ids = CommonDefinitions::CustomSignalIDs;
}  // namespace

void EpisodeProgressInfo::Inject(const engine::Resolver& r) {
  r.Required(girlAreasConfig);
  levelsStarsInfoReceived = r.Resolve<CustomSignal>(Ids::LevelsStarsInfoRecieved);
  levelsStarsInfoCalculated = r.Resolve<CustomSignal>(Ids::EpisodeProgressInfoReceived);
}

void EpisodeProgressInfo::Initialize() {
  if (levelsStarsInfoReceived)
    subscription_ = levelsStarsInfoReceived->Subscribe(
        CustomDelegate::Of(this, &EpisodeProgressInfo::OnLevelsStarsInfoReceived));
}

void EpisodeProgressInfo::OnLevelsStarsInfoReceived(const SignalArgs& args) {
  if (const auto* table = args.Get<LevelsStarsInfo>(0))
    CalculateEpisodeProgress(*table);
  else
    kLog.Error("OnLevelsStarsInfoReceived failed, cuz 'levelsStarsInfo' is missing!");
  // Fired even when no table came; the getters then still give the values of the last run.
  if (levelsStarsInfoCalculated) levelsStarsInfoCalculated->Invoke();
}

void EpisodeProgressInfo::CalculateEpisodeProgress(const LevelsStarsInfo& levelsStarsInfo) {
  // The counts restart before the configuration check but the percentage does not, so an early
  // return leaves them beside an older percentage.
  levelsCount = 0;
  completedLevelsCount = 0;
  if (kLog.Missing("CalculateEpisodeProgress", {{"girlAreasConfig", girlAreasConfig}})) return;
  // Walks the enum by number, so an area whose value lies outside these two is not counted.
  for (int a = static_cast<int>(GirlAreaName::ArmpitsArea); a <= static_cast<int>(GirlAreaName::FootsArea);
       ++a) {
    auto area = static_cast<GirlAreaName>(a);
    auto areaStars = levelsStarsInfo.find(area);
    for (TickleItem item : girlAreasConfig->GetTickleItemsByGirlArea(area)) {
      const std::string* entry = nullptr;
      if (areaStars != levelsStarsInfo.end()) {
        auto it = areaStars->second.find(static_cast<int>(item));
        if (it != areaStars->second.end()) entry = &it->second;
      }
      if (!entry) {
        kLog.Error(
            "CalculateEpisodeProgress failed, cuz 'levelsStarsInfo' from server with area {0} does not "
            "contains {1} "
            "item!",
            ToString(area), ToString(item));
        return;
      }
      // Only the part before the first '|' is read: "2|0|1" gives 2, and an entry without '|' is
      // taken whole. Text that does not parse leaves 0, so the item counts as not completed.
      int easy = 0;
      std::string_view text(*entry);
      text = text.substr(0, text.find('|'));
      std::from_chars(text.data(), text.data() + text.size(), easy);
      ++levelsCount;
      // With 3 of 12 items completed the result below is 25 percent.
      if (easy > 0) ++completedLevelsCount;
    }
  }
  // No configured items: nothing to complete, so no progress (rather than 0 / 0).
  episodeProgress = levelsCount == 0
                        ? 0.f
                        : static_cast<float>(completedLevelsCount) / static_cast<float>(levelsCount) * 100.f;
}

}  // namespace tickle
