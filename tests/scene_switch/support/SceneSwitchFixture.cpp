/*
 * Runs scene switches against doubles that write to one shared journal, so a test can check the
 * order of steps across the gate, the configuration, the packages, the bundles and the scene
 * loads. SetUp points the four journalling doubles at that journal and registers one build
 * function under seven scene names. Start then loads a scene and empties the records, so what a
 * test reads belongs to the switch it triggers. The doubles live in the fixture and are bound into
 * each scene as it is built, so their settings and recorded state carry over from one scene to the
 * next.
 */
#include "tests/scene_switch/support/SceneSwitchFixture.h"

#include <cmath>

#include "core/definitions/CommonDefinitions.h"
#include "core/records/SceneSignature.h"
#include "core/signals/CustomSignal.h"
#include "delivery/assets/AddressablesManager.h"
#include "delivery/config/ServerConfigurationResolver.h"
#include "media/clips/VideoClipNames.h"
#include "scene_switch/SceneStarters.h"
#include "scene_switch/loading/layout/LoadingScreenLayout.h"

namespace tickle::testing {

void GateDouble::GetCanAccessGame(std::function<void()> allowed,
                                  std::function<void(const MaintainGameAccessError&)> refused) {
  // The alpha is read at the moment of the call and rounded to whole percent: 0.5 is written as
  // 50%, and a missing screen, which reads as -1, as -100%.
  journal->push_back("gate (screen alpha " + std::to_string(std::lround(screenAlpha() * 100)) + "%)");
  if (answer == Answer::Allow) return allowed();
  MaintainGameAccessError error;
  // Refuse and Fail both end in `refused`; only Fail sets a reason, which is how the caller can
  // tell them apart.
  if (answer == Answer::Fail) error.SetReason("ServerResultErrorKey");
  refused(error);
}

void ConfigDouble::UpdateConfigData(std::function<void()> done,
                                    std::function<void(const std::string&)> failed) {
  journal->push_back("configuration");
  // A fail key wins over `hold`: with both set the call fails at once and nothing is kept.
  if (failKey) return failed(*failKey);
  if (hold) {
    // Only the completion is kept, so a held download can finish but not fail. A second held call
    // replaces the first.
    held = std::move(done);
    return;
  }
  done();
}

void PackagesDouble::LoadPackages(const std::string&, const std::vector<std::string>& names, int episode,
                                  std::function<void(const ListConfig&)> extracted,
                                  std::function<void(const std::string&)> failed) {
  std::string all;
  for (auto& n : names) all += (all.empty() ? "" : " ") + n;
  journal->push_back("packages " + all);
  // Recorded before the failure check, so a test can also see what a failed call asked for.
  lastNames = names;
  lastEpisode = episode;
  if (failKey) return failed(*failKey);
  ListConfig list;
  // One bundle per name, in the same order: "menu" becomes "menu_bundle", which a test can find
  // again in the bundle manager's `lastPackage`.
  for (auto& n : names) list.taregetList.push_back(n + "_bundle");
  extracted(list);
}

void BundleManagerDouble::GetAssetBundlesPackage(std::shared_ptr<GetAssetBundlesPackageConfig> config) {
  journal->push_back("bundles");
  lastPackage = config->Package ? config->Package->taregetList : std::vector<std::string>{};
  // The warnings come before the outcome, so a package that fails still reports its missing
  // bundles first.
  for (int i = 0; i < missing; ++i)
    if (config->OnAssetBundlesMissing) config->OnAssetBundlesMissing();
  if (failure) return config->OnAssetBundlesRecieveFailure(*failure);
  // Set before the callback, so code that reads the progress inside it sees a finished load. A
  // failure leaves the progress as it was.
  progress = 1;
  config->OnAssetBundlesPackageRecieved();
}

namespace {

// Binds the doubles into the scene.
class DoublesInstaller : public engine::MonoInstaller {
 public:
  SceneSwitchFixture* fixture = nullptr;
  GateDouble* gate = nullptr;
  ConfigDouble* config = nullptr;
  PackagesDouble* packages = nullptr;
  BundleManagerDouble* bundles = nullptr;
  Distributors* distributors = nullptr;
  std::optional<double> realConfigurationGiveUp;
  std::function<void(engine::Container&)> extra;
  void InstallBindings(engine::Container& c) override {
    if (extra) extra(c);
    using Ids = CommonDefinitions::CustomSignalIDs;
    // Both signals have the same type and are told apart by their id alone.
    for (auto id : {Ids::SceneModulesLoaded, Ids::CurrenciesBalanceNeedsUpdate})
      c.Bind<CustomSignal>().WithId(std::string(id)).AsCached();
    c.Bind<CanAccessGameOnMaintainHelper>().FromInstance(gate).AsSingle();
    if (realConfigurationGiveUp) {
      auto request = ServerConfigurationResolverInstaller::MakeRequestConfig();
      request.GiveUpAfterSeconds = *realConfigurationGiveUp;
      c.Bind<IServerConfigurationResolver>()
          .FromMethod([request](const engine::Resolver&) {
            return std::make_unique<ServerConfigurationResolver>(request);
          })
          .AsSingle();
    } else {
      c.Bind<IServerConfigurationResolver>().FromInstance(config).AsSingle();
    }
    c.Bind<IBundlePackagesLoader>().FromInstance(packages).AsSingle();
    c.Bind<IAssetBundleManager>().FromInstance(bundles).AsSingle();
    if (distributors) {
      // One object answers for three interfaces; a null pointer leaves all three unbound, which
      // gives a scene without distributors.
      c.Bind<IEpisodeIdleVideoDistributor>().FromInstance(distributors).AsSingle();
      c.Bind<ICheckpointVideosDistributor>().FromInstance(distributors).AsSingle();
      c.Bind<IWinEpisodeVideoDistributor>().FromInstance(distributors).AsSingle();
    }
    c.Bind<VideoClipNames>()
        .FromMethod([](const engine::Resolver&) {
          return std::make_unique<VideoClipNames>(
              VideoClipNamesContainer{std::make_shared<DictionaryConfig>("Episode1VideoClipNames")});
        })
        .AsSingle();
  }
};

}  // namespace

void SceneSwitchFixture::SetUp() {
  LoggerFixture::SetUp();
  // This state is static and would leak from one test into the next, so it is cleared here and
  // again in TearDown.
  SceneSignature::Reset();
  LoginErrorMessage::LocalizedErrorMessage.clear();
  for (auto* j : {&gate.journal, &config.journal, &packages.journal, &bundles.journal}) *j = &journal;
  gate.screenAlpha = [this] { return ScreenAlpha(); };
  // The settings are read each time a scene is built, so a change to `withDistributors`,
  // `extraBindings` or `realConfigurationGiveUp` takes effect at the next load, not in the scene
  // already running.
  auto build = [this](engine::Scene& scene) {
    SceneCanvasObjects canvas = BuildSceneCanvas(scene);
    engine::GameObject& installers = scene.CreateObject("Installers");
    auto& doubles = installers.AddComponent<DoublesInstaller>();
    doubles.gate = &gate;
    doubles.config = &config;
    doubles.packages = &packages;
    doubles.bundles = &bundles;
    doubles.distributors = withDistributors ? &distributors : nullptr;
    doubles.extra = extraBindings;
    doubles.realConfigurationGiveUp = realConfigurationGiveUp;
    AddLoadingScreen(scene, canvas, installers);
    installers.AddComponent<AddressablesManagerInstaller>();
    auto& managers = installers.AddComponent<SceneLoadingManagersInstaller>();
    managers.menuLoader = true;
    managers.girlSceneLoader = true;
    installers.AddComponent<SceneStarterInstaller>().Watch<IBundlePackagesLoader>();
  };
  for (const char* name : {"StartScene", "LoginScene", "MenuScene", "GirlScene", "TickleGameScene",
                           "ExploreGameScene", "FreeplayGameScene"})
    engine::Scenes().RegisterScene(name, build);
  loadsSub = engine::Scenes().sceneLoaded.Subscribe([this](engine::Scene& s) {
    loads.push_back(s.name());
    journal.push_back("load " + s.name());
  });
}

void SceneSwitchFixture::TearDown() {
  // Dropped first, so no scene load during the base teardown is recorded.
  loadsSub = {};
  LoginErrorMessage::LocalizedErrorMessage.clear();
  SceneSignature::Reset();
  LoggerFixture::TearDown();
}

void SceneSwitchFixture::Start(const std::string& name) {
  engine::Scenes().LoadScene(name);
  // Cleared after the load, so the starting scene's own entry is not counted; whatever its starter
  // does on later frames still is.
  loads.clear();
  journal.clear();
}

engine::CanvasGroup* SceneSwitchFixture::ScreenGroup() {
  for (auto* group : engine::FindObjectsOfType<engine::CanvasGroup>(true))
    if (group->gameObject().name() == "LoadingScreenCanvas") return group;
  return nullptr;
}

float SceneSwitchFixture::ScreenAlpha() {
  auto* group = ScreenGroup();
  // -1 lies outside the range of an alpha, so a missing screen is not mistaken for a transparent
  // one.
  return group ? group->alpha() : -1.f;
}

bool SceneSwitchFixture::TickUntil(const std::function<bool()>& done, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    Tick();
  }
  // Asks once more after the last tick, so a condition that comes true on the final frame counts:
  // with 3 frames there are three ticks and up to four checks.
  return done();
}

}  // namespace tickle::testing
