/*
 * Places the four area points of the areas screen at the positions configured for the current
 * episode. The installer binds a service holding the four rectangles and, separately, the
 * configuration picked by episode number. The service takes that configuration in Inject and
 * applies it in Initialize, so the order is bind, inject, initialize.
 */
#include "hub/config/GirlAreasPoints.h"

#include <memory>

#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"

namespace tickle {

namespace {
constexpr Log kInstallerLog{"GirlAreasPointsLocationServiceInstaller"};
}  // namespace

GirlAreasPointsLocationService::GirlAreasPointsLocationService(
    engine::RectTransform* armpitsGirlAreaPointRect, engine::RectTransform* bellyGirlAreaPointRect,
    engine::RectTransform* hipsGirlAreaPointRect, engine::RectTransform* footsGirlAreaPointRect)
    : armpitsGirlAreaPointRect(armpitsGirlAreaPointRect),
      bellyGirlAreaPointRect(bellyGirlAreaPointRect),
      hipsGirlAreaPointRect(hipsGirlAreaPointRect),
      footsGirlAreaPointRect(footsGirlAreaPointRect) {}

// The configuration is optional here, because the installer binds none for an episode outside its
// list.
void GirlAreasPointsLocationService::Inject(const engine::Resolver& r) {
  config = r.TryResolve<GirlAreasPointsLocationConfig>();
}

void GirlAreasPointsLocationService::Initialize() {
  if (!config) return;
  const std::pair<engine::Ref<engine::RectTransform>*, engine::Vector2> points[] = {
      {&armpitsGirlAreaPointRect, config->armpitsGirlAreaPointPosition},
      {&bellyGirlAreaPointRect, config->bellyGirlAreaPointPosition},
      {&hipsGirlAreaPointRect, config->hipsGirlAreaPointPosition},
      {&footsGirlAreaPointRect, config->footsGirlAreaPointPosition},
  };
  for (auto [rect, position] : points)
    if (*rect) (*rect)->SetAnchoredPosition(position);
}

// Stops at the first missing setting, so one run reports one problem even when several references
// are unset.
bool GirlAreasPointsLocationServiceInstaller::CheckDependencies() {
  if (episodePointLocationConfigs.empty()) {
    kInstallerLog.Error("CheckDependencies 'episodePointLocationConfigs' is null or empty!");
    return false;
  }
  const std::pair<const engine::Ref<engine::RectTransform>*, const char*> rects[] = {
      {&armpitsGirlAreaPointRect, "armpitsGirlAreaPointRect"},
      {&bellyGirlAreaPointRect, "bellyGirlAreaPointRect"},
      {&hipsGirlAreaPointRect, "hipsGirlAreaPointRect"},
      {&footsGirlAreaPointRect, "footsGirlAreaPointRect"},
  };
  for (auto [rect, name] : rects)
    if (!*rect) {
      kInstallerLog.Error("CheckDependencies '{0}' is null!", name);
      return false;
    }
  return true;
}

// The rectangles are copied into locals so that the factory captures the pointers themselves and
// does not depend on the installer.
void GirlAreasPointsLocationServiceInstaller::InstallBindings(engine::Container& c) {
  engine::RectTransform* armpits = armpitsGirlAreaPointRect.Get();
  engine::RectTransform* belly = bellyGirlAreaPointRect.Get();
  engine::RectTransform* hips = hipsGirlAreaPointRect.Get();
  engine::RectTransform* foots = footsGirlAreaPointRect.Get();
  c.Bind<GirlAreasPointsLocationService>()
      .FromMethod([armpits, belly, hips, foots](const engine::Resolver&) {
        return std::make_unique<GirlAreasPointsLocationService>(armpits, belly, hips, foots);
      })
      .AsSingle()
      .NonLazy();
  // Episodes count from 1 and the list from 0: with three configurations, episode 3 gives index 2
  // and is accepted, while episode 4 gives index 3 and episode 0 gives -1, both refused. The
  // service is already bound by then and simply leaves the points alone.
  const int episodeIndex = SceneSignature::EpisodeNumber() - 1;
  if (episodeIndex < 0 || episodeIndex >= static_cast<int>(episodePointLocationConfigs.size())) {
    kInstallerLog.Error("BindGirlAreasPointsLocationConfig failed, cuz 'episodeIndex' {0} is wrong!",
                        episodeIndex);
    return;
  }
  // Binds a pointer into the vector, so the list must not grow or shrink while the configuration
  // is in use.
  c.Bind<GirlAreasPointsLocationConfig>().FromInstance(&episodePointLocationConfigs[episodeIndex]);
}

}  // namespace tickle
