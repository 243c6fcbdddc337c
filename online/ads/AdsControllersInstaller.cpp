/*
 * Registers the ads manager and its two format controllers; the scene hook forwards to the static
 * Install, so both routes give the same bindings.
 */
#include "online/ads/AdsControllersInstaller.h"

#include "online/ads/AdsManager.h"

namespace tickle {

void AdsControllersInstaller::InstallBindings(engine::Container& container) { Install(container); }

void AdsControllersInstaller::Install(engine::Container& container) {
  container.Bind<RewardedAdController>().AsCached().WhenInjectedInto<AdsManager>();
  container.Bind<InterstitialAdController>().AsCached().WhenInjectedInto<AdsManager>();
  container.Bind<AdsManager>().AsSingle().NonLazy();
}

}  // namespace tickle
