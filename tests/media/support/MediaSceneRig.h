#pragma once
// What media scenes get from the installers of other subsystems, for scenes built by hand in
// tests: the packaged-file loaders, the scene signals, assets by key with the clip extractor, the
// sounds extractor on an owner, and the video-sound switch.

#include <string>
#include <vector>

#include "core/config/JsonFileLoader.h"
#include "core/signals/CustomSignal.h"
#include "delivery/assets/AddressablesManager.h"
#include "delivery/assets/Extractors.h"
#include "engine/scene/SceneManager.h"
#include "media/clips/VideoClipsExtractor.h"
#include "media/video/VideoSound.h"

namespace tickle::testing {

// The loaders of packaged JSON and the scene's signals.
class BasicsInstaller : public engine::MonoInstaller {
 public:
  std::vector<std::string> signals = {"SceneModulesLoaded", "LocalizationLoaded"};
  void InstallBindings(engine::Container& c) override {
    c.Bind<IAssetDataFileLoader>().To<JsonFileLoader>().AsSingle();
    c.Bind<AssetDataLoader>().AsSingle();
    for (auto& id : signals) c.Bind<CustomSignal>().WithId(id).AsCached();
  }
};

}  // namespace tickle::testing
