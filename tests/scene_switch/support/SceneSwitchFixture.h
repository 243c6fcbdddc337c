#pragma once
// A scene of the game's shape for the scene-switch tests: its canvas, the loading screen, the
// scene-loading managers and the starter, with doubles of the maintenance gate, the configuration
// download, the package lists and the bundle manager. Every target scene ("LoginScene",
// "MenuScene", "GirlScene" and the three game scenes) is the same scene under another name, so
// each arrival runs a starter and shows its loading screen again.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "delivery/bundles/IAssetBundleManager.h"
#include "delivery/bundles/IBundlePackagesLoader.h"
#include "delivery/configuration/IServerConfigurationResolver.h"
#include "online/signin/CanAccessGameOnMaintainHelper.h"
#include "scene_switch/SceneLoading.h"
#include "scene_switch/loading/LoadingScreen.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle::testing {

using Journal = std::vector<std::string>;

// Answers the gate inside the call, as told.
class GateDouble : public CanAccessGameOnMaintainHelper {
 public:
  enum class Answer { Allow, Refuse, Fail };
  Answer answer = Answer::Allow;
  Journal* journal = nullptr;
  std::function<float()> screenAlpha;
  void GetCanAccessGame(std::function<void()> allowed,
                        std::function<void(const MaintainGameAccessError&)> refused) override;
};

class ConfigDouble : public IServerConfigurationResolver {
 public:
  Journal* journal = nullptr;
  // None: the download completes inside the call; a key: it is given up with that key.
  std::optional<std::string> failKey;
  bool hold = false;  // keeps the completion until Release()
  std::function<void()> held;
  // What the download parsed (none: nothing).
  const GameConfigurationData* data = nullptr;
  void UpdateConfigData(std::function<void()> done, std::function<void(const std::string&)> failed) override;
  const GameConfigurationData* GetConfiguration() const override { return data; }
};

class PackagesDouble : public IBundlePackagesLoader {
 public:
  Journal* journal = nullptr;
  std::optional<std::string> failKey;
  std::vector<std::string> lastNames;
  int lastEpisode = 0;
  void LoadPackages(const std::string& caller, const std::vector<std::string>& names, int episode,
                    std::function<void(const ListConfig&)> extracted,
                    std::function<void(const std::string&)> failed) override;
  float progress = 1;  // the packages header confirmed
  bool headerFailed = false;
  bool IsPackagesHeaderFailed() override { return headerFailed; }
  float GetLoadProgress() override { return progress; }
  std::string GetModuleName() override { return "BundlePackagesLoader"; }
};

class BundleManagerDouble : public IAssetBundleManager {
 public:
  Journal* journal = nullptr;
  float progress = 0;
  int resets = 0;
  // Bundles of the package that "must be downloaded" (each warns once).
  int missing = 0;
  std::optional<AssetBundlePackageLoaderResult> failure;
  std::vector<std::string> lastPackage;
  void GetAssetBundlesPackage(std::shared_ptr<GetAssetBundlesPackageConfig> config) override;
  void CancelLoading() override {}
  void GetAssetBundle(std::shared_ptr<GetAssetBundleConfig>) override {}
  void DeleteAssetBundle(const std::string&) override {}
  void IsAssetBundleExist(std::shared_ptr<GetAssetBundleConfig>, std::function<void(bool)>) override {}
  void IsAssetBundlePackageExist(std::shared_ptr<GetAssetBundlesPackageConfig>,
                                 std::function<void(bool)>) override {}
  void ResetLoadingProgress() override {
    ++resets;
    progress = 0;
  }
  float GetLoadProgress() override { return progress; }
  std::string GetModuleName() override { return "AssetBundleLoader"; }
};

struct Distributors : IEpisodeIdleVideoDistributor,
                      ICheckpointVideosDistributor,
                      IWinEpisodeVideoDistributor {
  int idle = 2;
  int checkpoint = 0;
  bool end = false;
  int GetEpisodeIdleNumber(int) override { return idle; }
  int GetCheckpointNumber() override { return checkpoint; }
  bool IsReachedEpisodeEnd() override { return end; }
};

class SceneSwitchFixture : public LoggerFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the test scene under `name` (outside a frame: at once).
  void Start(const std::string& name = "StartScene");
  engine::Container& Container() { return engine::Scenes().GetActiveScene().Container(); }
  template <class T>
  T* Get() {
    return Container().TryResolve<T>();
  }
  LoadingScreenController* Screen() { return Get<LoadingScreenController>(); }
  engine::CanvasGroup* ScreenGroup();
  float ScreenAlpha();
  std::string ActiveScene() { return engine::Scenes().GetActiveScene().name(); }
  // Ticks until `done` or the frame limit; false when it never came.
  bool TickUntil(const std::function<bool()>& done, int frames = 600);

 public:  // the doubles, for the tests' tables of cases
  Journal journal;
  GateDouble gate;
  ConfigDouble config;
  PackagesDouble packages;
  BundleManagerDouble bundles;
  Distributors distributors;
  bool withDistributors = true;
  // Bound as the starter's refreshers when set.
  std::function<void(engine::Container&)> extraBindings;
  // When set, the scenes download the configuration for real (from the settings' content
  // server), giving up after this many seconds, instead of asking the double.
  std::optional<double> realConfigurationGiveUp;
  // Scenes loaded, in order, after Start.
  std::vector<std::string> loads;
  engine::Subscription loadsSub;
};

}  // namespace tickle::testing
