#pragma once
// The names of bundle packages. Callers never spell bundle names: they build a package name from
// episode, area, item and mode here and ask BundlePackagesLoader for its list. Numbers are decimal
// without leading zeros; the area is the GirlAreaName value (1-4), the item the TickleItem value.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/collections/FastList.h"
#include "core/definitions/SharedEnums.h"

namespace tickle {

class BundlesPackageNameBuidler {
 public:
  static constexpr std::string_view VideoQualityTestBundleNameTemplate = "qualitytest";
  static constexpr std::string_view MediaPreviewsBundlePackageTemplate = "e{0}_mediabundle_previews";
  static constexpr std::string_view MediaBundlePackageTemplate = "e{0}_{1}";
  static constexpr std::string_view EpisodeBundlesPackageTemplate = "e{0}";
  static constexpr std::string_view EpisodeIdleBundlesPackageTemplate = "e{0}_idle_{1}";
  static constexpr std::string_view EpisodeCheckpointBundlePackageTemplate = "e{0}_checkpoint_{1}";
  static constexpr std::string_view EpisodeWinBundlesPackageTemplate = "e{0}_win";
  static constexpr std::string_view EpisodeSuperItemBundlesPackageTemplate = "e{0}_{1}";
  static constexpr std::string_view GameBundlePackageTemplate = "e{0}z{1}";
  static constexpr std::string_view TickleGameWinBundlePackageTemplate = "e{0}z{1}i{2}{3}";
  static constexpr std::string_view FreeplayBundlePackageTemplate = "e{0}z{1}_freeplay";

  // The idle and checkpoint videos an episode has (the girl scene asks for any of them).
  static constexpr int IdleVideosCount = 4;
  static constexpr int CheckpointVideosCount = 2;

  static std::string GetVideoQualityTestPackageName();
  static std::string GetMediaPreviewPackageName(int episodeNumber);
  static std::string GetMediaFullPackageName(int episodeNumber, std::string_view itemId);
  static std::string GetEpisodePackageName(int episodeNumber);
  static std::string GetEpisodeIdlePackageName(int episodeNumber, int idleNumber);
  static std::string GetEpisodeCheckpointPackageName(int episodeNumber, int checkpointNumber);
  static std::string GetEpisodeWinPackageName(int episodeNumber);
  static std::string GetEpisodeSuperItemName(int episodeNumber, std::string_view superItemID);
  static std::string GetGamePackageName(int episodeNumber, int areaNumber);
  // The letter "h" for a hard episode, "e" otherwise: e1z2i3h, e1z2i3e.
  static std::string GetTickleGamePackageName(int episodeNumber, int areaNumber, int itemId,
                                              bool isEpisodeHard);
  static std::string GetFreeplayPackageName(int episodeNumber, int areaNumber);

  // Every package of an episode, for its download, delete and completeness question: e{n},
  // e{n}_win, the idle packages 1-4, the checkpoint packages 1-2, e{n}z{a} and e{n}z{a}_freeplay
  // for areas 1-4, then for each area of the map in map order and each item in array order the
  // easy and the hard tickle package. Media, special-item and quality-test packages are not in it.
  static FastList<std::string> GetAllEpisodePackagesNames(
      int episodeNumber, const std::map<GirlAreaName, std::vector<TickleItem>>& girlAreasItemsConfig);
  // The same for a girl-areas configuration (anything with `girlAreasItemsConfig`).
  template <class GirlAreasConfig>
  requires requires(const GirlAreasConfig& c) { c.girlAreasItemsConfig; }
  static FastList<std::string> GetAllEpisodePackagesNames(int episodeNumber, const GirlAreasConfig& config) {
    return GetAllEpisodePackagesNames(episodeNumber, config.girlAreasItemsConfig);
  }
};

}  // namespace tickle
