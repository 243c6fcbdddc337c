/*
 * Fills the scene's container with the backend client and its companions, then starts the client
 * in a second phase. InstallBindings first asks CheckDependencies whether the configurations are
 * usable, and binds nothing if they are not. It then registers the signals, the retry factory, the
 * services and PlayfabManager as container-owned bindings. PlayfabManagerInitializer is bound
 * last; the container injects the client and the factory into it, and its Initialize hands the
 * client a factory of its own. Injection has to come before Initialize, since the latter works
 * from the two stored pointers.
 */
#include "online/backend/PlayfabManagerInstaller.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/signals/CustomSignal.h"
#include "online/backend/PlayfabManager.h"
#include "online/backend/PlayfabUserLanguageSetterService.h"
#include "online/backend/UserAccountInfoStorage.h"
#include "online/services/PushNotificationsManager.h"
#include "online/signin/CanAccessGameOnMaintainHelper.h"
#include "online/signin/GameVersion.h"
#include "online/signin/LogOutService.h"
#include "online/signin/LoginTypeSelectHelper.h"

namespace tickle {

namespace {

constexpr Log kLog{"PlayfabManagerInstaller"};

// Runs PlayfabManager::Initialize with the bound factory once every injection is done.
class PlayfabManagerInitializer : public engine::IInjectable, public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override {
    manager = r.Resolve<PlayfabManager>();
    fabric = r.Resolve<AutoRepeaterFabric>();
  }
  void Initialize() override {
    // With either pointer still null the client is left uninitialised, and nothing is logged here.
    if (!manager || !fabric) return;
    // The retries of the client's calls are its own: they end with it.
    AutoRepeaterConfig config = fabric->DefaultConfig();
    // The owner is set on a local copy, so the configuration kept by the shared factory does not
    // get tied to this client.
    config.Owner = manager;
    manager->Initialize(AutoRepeaterFabric(config));
  }

 private:
  PlayfabManager* manager = nullptr;
  AutoRepeaterFabric* fabric = nullptr;
};

}  // namespace

bool PlayfabManagerInstaller::CheckDependencies() {
  if (kLog.Missing("CheckDependencies", {{"autoRepeaterConfig", autoRepeaterConfig}})) return false;
  // A configuration without a client id counts as missing, so the fallback replaces the whole
  // object and not just the id.
  if (!googleEmailLoginConfig || googleEmailLoginConfig->WebClientId.empty()) {
    fallbackGoogleConfig.WebClientId = GoogleSignInLoginConfig::DefaultWebClientId();
    // The pointer now refers to a member of this installer, so the bound instance is valid only as
    // long as the installer lives.
    googleEmailLoginConfig = &fallbackGoogleConfig;
    kLog.Warning("CheckDependencies failed, cuz 'googleEmailLoginConfig' is null!");
  }
  return true;
}

void PlayfabManagerInstaller::InstallBindings(engine::Container& c) {
  if (!CheckDependencies()) return;
  c.Bind<GoogleSignInLoginConfig>().FromInstance(googleEmailLoginConfig);

  using Ids = CommonDefinitions::CustomSignalIDs;
  // The id is what tells these bindings of the same type apart, so a receiver has to ask for
  // CustomSignal with the matching id.
  for (auto id : {Ids::EnergyBalanceRecieved, Ids::CurrenciesBalanceNeedsUpdate,
                  Ids::EnergyBalanceNeedsUpdate, Ids::StarsBalanceNeedsUpdate, Ids::CurrenciesBalanceRecieved,
                  Ids::StarsBalanceRecieved, Ids::UserAccountInfoUpdated})
    c.Bind<CustomSignal>().WithId(std::string(id)).AsCached();
  // What the client fires that the scene may have bound itself (the first binding is the one used).
  for (auto id : {Ids::OnPlayfabLoginCompleted, Ids::EpisodeSpecialItemLoaded})
    c.Bind<CustomSignal>().WithId(std::string(id)).AsCached().IfNotBound();

  // The condition keeps the raw configuration private to the factory; other classes get their
  // retry settings through AutoRepeaterFabric.
  c.Bind<AutoRepeaterConfig>().FromInstance(autoRepeaterConfig).WhenInjectedInto<AutoRepeaterFabric>();
  c.Bind<AutoRepeaterFabric>().AsSingle();

  c.Bind<CanAccessGameOnMaintainHelper>().AsSingle();
  c.Bind<LoginTypeSelectHelper>().AsSingle();
  c.Bind<LogOutService>().AsSingle();
  c.Bind<PushNotificationsManager>().AsSingle().NonLazy();
  c.Bind<GameVersionChecker>().AsSingle();
  // Also what the localisation service calls after every language change.
  c.Bind<PlayfabUserLanguageSetterService, IUserLanguageSetter>()
      .To<PlayfabUserLanguageSetterService>()
      .AsSingle();
  c.Bind<UserAccountInfoStorage>().AsSingle();

  c.Bind<PlayfabManager>().AsSingle();
  // Nothing here resolves the initialiser, so NonLazy is what gets it created.
  c.Bind<PlayfabManagerInitializer>().AsSingle().NonLazy();
}

}  // namespace tickle
