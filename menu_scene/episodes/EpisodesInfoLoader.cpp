/*
 * Fetches the episodes record on request and publishes it as a signal. A request comes from a
 * direct UpdateEpisodesInfo call or from the update signal once Initialize has subscribed, and
 * Inject must run before either. Success ends in OnReceived, an error in a return to the login
 * scene.
 */
#include "menu_scene/episodes/EpisodesInfoLoader.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "online/backend/PlayfabManager.h"
#include "scene_switch/SceneLoading.h"

namespace tickle {

namespace {
constexpr Log kLog{"EpisodesInfoServiceLoader"};
}  // namespace

void EpisodesInfoLoader::Inject(const engine::Resolver& r) {
  using Ids = CommonDefinitions::CustomSignalIDs;
  r.Required(playfabManager, loginSceneLoadingManager);
  episodesInfoNeedsUpdate = r.Resolve<CustomSignal>(Ids::EpisodesInfoNeedsUpdate);
  episodesInfoRecieved = r.Resolve<CustomSignal>(Ids::EpisodesInfoRecieved);
}

void EpisodesInfoLoader::Initialize() {
  if (episodesInfoNeedsUpdate)
    subscription_ = episodesInfoNeedsUpdate->Subscribe(
        CustomDelegate::Owned(*this, [this](const SignalArgs&) { UpdateEpisodesInfo(); }));
}

void EpisodesInfoLoader::UpdateEpisodesInfo() {
  // Without the manager there is no request, and so neither a signal nor a scene change.
  if (!playfabManager) return;
  playfabManager->GetMenuSceneEpisodesModel(
      Bind(this, &EpisodesInfoLoader::OnReceived),
      Bind(this, [](EpisodesInfoLoader* self, const PlayfabCommunicationError&) {
        kLog.Warning("UpdateEpisodesInfo cannot update episodes info");
        if (self->loginSceneLoadingManager)
          self->loginSceneLoadingManager->LoadLoginScene(LocalizedMessage("UpdateEpisodesInfoError"));
      }));
}

void EpisodesInfoLoader::OnReceived(const EpisodesInfoModels& record) {
  // Set before the signal, so a listener that reads the progress already sees 1. Later requests do
  // not lower it, so a refresh does not make the module look unloaded.
  loadingProgress = 1;
  if (episodesInfoRecieved) episodesInfoRecieved->Invoke(SignalArgs{record});
}

void EpisodesInfoServiceLoaderInstaller::BindEpisodesDataServiceLoader(engine::Container& c) {
  c.Bind<EpisodesInfoLoader, IEpisodesInfoUpdater>().To<EpisodesInfoLoader>().AsSingle();
}

}  // namespace tickle
