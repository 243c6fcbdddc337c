/*
 * Fills the header's name templates with episode, area and item values through one local helper,
 * and lists the names of a whole episode by calling the same single-name functions. Nothing here
 * keeps state, checks a range or asks whether a package exists: a wrong number still gives a
 * well-formed name, which fails only when its list is looked up. Because the episode list is built
 * from the single-name functions, a changed template reaches both together.
 */
#include "delivery/bundles/BundlesPackageNameBuidler.h"

#include "engine/text/Format.h"

namespace tickle {

namespace {
// When formatting fails, the raw template comes back instead of an error, so the caller gets a
// name such as "e{0}_win" with its placeholder still in it. Nothing is logged here.
template <class... Args>
std::string Name(std::string_view tpl, const Args&... args) {
  auto text = engine::Format(tpl, args...);
  return text ? std::move(text).value() : std::string(tpl);
}
}  // namespace

std::string BundlesPackageNameBuidler::GetVideoQualityTestPackageName() {
  return std::string(VideoQualityTestBundleNameTemplate);
}
std::string BundlesPackageNameBuidler::GetMediaPreviewPackageName(int episodeNumber) {
  return Name(MediaPreviewsBundlePackageTemplate, episodeNumber);
}
// The id goes in as it stands: (2, "abc") gives "e2_abc". An id from outside must pass
// IsSafePackageNamePart before it gets here.
std::string BundlesPackageNameBuidler::GetMediaFullPackageName(int episodeNumber, std::string_view itemId) {
  return Name(MediaBundlePackageTemplate, episodeNumber, itemId);
}
std::string BundlesPackageNameBuidler::GetEpisodePackageName(int episodeNumber) {
  return Name(EpisodeBundlesPackageTemplate, episodeNumber);
}
std::string BundlesPackageNameBuidler::GetEpisodeIdlePackageName(int episodeNumber, int idleNumber) {
  return Name(EpisodeIdleBundlesPackageTemplate, episodeNumber, idleNumber);
}
std::string BundlesPackageNameBuidler::GetEpisodeCheckpointPackageName(int episodeNumber,
                                                                       int checkpointNumber) {
  return Name(EpisodeCheckpointBundlePackageTemplate, episodeNumber, checkpointNumber);
}
std::string BundlesPackageNameBuidler::GetEpisodeWinPackageName(int episodeNumber) {
  return Name(EpisodeWinBundlesPackageTemplate, episodeNumber);
}
// Has the same shape as the full media name, so a super item and a media piece with equal ids in
// one episode share one package name.
std::string BundlesPackageNameBuidler::GetEpisodeSuperItemName(int episodeNumber,
                                                               std::string_view superItemID) {
  return Name(EpisodeSuperItemBundlesPackageTemplate, episodeNumber, superItemID);
}
std::string BundlesPackageNameBuidler::GetGamePackageName(int episodeNumber, int areaNumber) {
  return Name(GameBundlePackageTemplate, episodeNumber, areaNumber);
}
std::string BundlesPackageNameBuidler::GetTickleGamePackageName(int episodeNumber, int areaNumber, int itemId,
                                                                bool isEpisodeHard) {
  return Name(TickleGameWinBundlePackageTemplate, episodeNumber, areaNumber, itemId,
              isEpisodeHard ? "h" : "e");
}
std::string BundlesPackageNameBuidler::GetFreeplayPackageName(int episodeNumber, int areaNumber) {
  return Name(FreeplayBundlePackageTemplate, episodeNumber, areaNumber);
}

// The fixed part is 16 names: 1 episode, 1 win, 4 idle, 2 checkpoint, and 2 for each of the 4
// areas. Each item in the map adds 2 more, so a map with 5 items in all gives 26 names and an
// empty map gives 16.
FastList<std::string> BundlesPackageNameBuidler::GetAllEpisodePackagesNames(
    int episodeNumber, const std::map<GirlAreaName, std::vector<TickleItem>>& girlAreasItemsConfig) {
  FastList<std::string> names;
  names.Add(GetEpisodePackageName(episodeNumber));
  names.Add(GetEpisodeWinPackageName(episodeNumber));
  for (int idle = 1; idle <= IdleVideosCount; ++idle)
    names.Add(GetEpisodeIdlePackageName(episodeNumber, idle));
  for (int checkpoint = 1; checkpoint <= CheckpointVideosCount; ++checkpoint)
    names.Add(GetEpisodeCheckpointPackageName(episodeNumber, checkpoint));
  // Walks the enum by its integer values, so the areas must stay consecutive, with these two as
  // first and last. An area gets its game and freeplay names even when the map has no entry for
  // it.
  for (int area = static_cast<int>(GirlAreaName::ArmpitsArea);
       area <= static_cast<int>(GirlAreaName::FootsArea); ++area) {
    names.Add(GetGamePackageName(episodeNumber, area));
    names.Add(GetFreeplayPackageName(episodeNumber, area));
  }
  for (const auto& [area, items] : girlAreasItemsConfig)
    for (TickleItem item : items) {
      names.Add(
          GetTickleGamePackageName(episodeNumber, static_cast<int>(area), static_cast<int>(item), false));
      names.Add(
          GetTickleGamePackageName(episodeNumber, static_cast<int>(area), static_cast<int>(item), true));
    }
  return names;
}

}  // namespace tickle
