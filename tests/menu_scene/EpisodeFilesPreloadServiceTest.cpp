// All of an episode's files at once: the merged package, the check, the delete, the download
// behind the bar, and the failures that must release the wait and answer.

#include <gtest/gtest.h>

#include <map>

#include "core/definitions/CommonDefinitions.h"
#include "delivery/bundles/IAssetBundleManager.h"
#include "delivery/bundles/IBundlePackagesLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "hub/config/GirlAreasConfig.h"
#include "menu_scene/files/EpisodeFilesPreloadService.h"
#include "tests/core/support/LoggerFixture.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/overlap/LoadingBarController.h"

namespace tickle::testing {
namespace {

// Lists by package name; a name it lacks fails the whole request, as the real loader does.
class FakePackagesLoader : public IBundlePackagesLoader {
 public:
  // Tests erase an entry to make one package list unreadable.
  std::map<std::string, std::vector<std::string>> lists;
  std::vector<std::string> asked;
  float GetLoadProgress() override { return 1; }
  std::string GetModuleName() override { return "FakePackagesLoader"; }
  void LoadPackages(const std::string&, const std::vector<std::string>& names, int,
                    std::function<void(const ListConfig&)> ok,
                    std::function<void(const std::string&)> failed) override {
    // Answers before returning, through exactly one of the two callbacks. Names are tried in order
    // and the first unknown one ends the request, so nothing merged so far is delivered.
    ListConfig merged;
    for (const auto& n : names) {
      asked.push_back(n);
      auto it = lists.find(n);
      if (it == lists.end()) return failed(BundlePackagesErrorKeys::PackageListMissing);
      // Duplicates are kept on purpose: "shared" arrives twice when e1 and e1_win are asked for
      // together, which leaves removing the repeat to the service.
      merged.taregetList.insert(merged.taregetList.end(), it->second.begin(), it->second.end());
    }
    ok(merged);
  }
};

// A bundle manager with no work of its own. A package download is only stored, and the test plays
// the manager's part by setting progress and calling the stored config's callbacks.
class FakeBundles : public IAssetBundleManager {
 public:
  std::set<std::string> cached;
  std::vector<std::string> deleted;
  std::shared_ptr<GetAssetBundlesPackageConfig> lastPackage;
  bool failSizeCheck = false;
  float progress = 0;
  int cancels = 0;
  float GetLoadProgress() override { return progress; }
  std::string GetModuleName() override { return "FakeBundles"; }
  void ResetLoadingProgress() override { progress = 0; }
  void GetAssetBundle(std::shared_ptr<GetAssetBundleConfig>) override {}
  void GetAssetBundlesPackage(std::shared_ptr<GetAssetBundlesPackageConfig> config) override {
    lastPackage = config;
  }
  void DeleteAssetBundle(const std::string& name) override {
    deleted.push_back(name);
    cached.erase(name);
  }
  void IsAssetBundleExist(std::shared_ptr<GetAssetBundleConfig>, std::function<void(bool)>) override {}
  void IsAssetBundlePackageExist(std::shared_ptr<GetAssetBundlesPackageConfig> config,
                                 std::function<void(bool)> answer) override {
    lastPackage = config;
    // A failed size check is reported through the config's failure callback and never through
    // `answer`, so the service has to finish its check from either path.
    if (failSizeCheck) {
      AssetBundlePackageLoaderResult r;
      r.ErrorKey = "FailedToCheckAvailableSpace";
      return config->OnAssetBundlesRecieveFailure(r);
    }
    // Answers once per bundle, not once per package, so the service has to combine many answers
    // into one. With a single bundle missing, one false stands among many trues.
    for (const auto& name : config->Package->taregetList) answer(cached.count(name) > 0);
  }
  void CancelLoading() override { ++cancels; }
};

class EpisodeFilesPreloadServiceTest : public LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    areas.Init("E1");
    // Items 0 and 1 in this area give the item packages, such as e1z1i0e and e1z1i1h. They must be
    // set before PackageNames is called below, since it derives the names from this config.
    areas.girlAreasItemsConfig[GirlAreaName::ArmpitsArea] = {TickleItem(0), TickleItem(1)};
    // Every package of episode 1 lists its own bundle; two packages share "shared".
    for (const auto& name : EpisodeFilesPreloadService::PackageNames(1, areas))
      packages.lists[name] = {name + "_b"};
    packages.lists["e1"].push_back("shared");
    packages.lists["e1_win"].push_back("shared");
    auto& object = engine::CreateGameObject("Overlap");
    circle = &object.AddComponent<CircleWaitController>();
    bar = &object.AddComponent<LoadingBarController>();
    bar->Setup(nullptr, circle);
    // Everything the service depends on is bound before the container starts. The fakes and the
    // config are fixture members, so they are still alive when TearDown shuts the container down.
    container.Bind<IBundlePackagesLoader>().FromInstance(&packages);
    container.Bind<IAssetBundleManager>().FromInstance(&bundles);
    container.Bind<CircleWaitController>().FromInstance(circle);
    container.Bind<LoadingBarController>().FromInstance(bar);
    container.Bind<EpisodeFilesPreloadService>().AsSingle();
    container.Start();
    container.InitializeAll();
    service = container.Resolve<EpisodeFilesPreloadService>();
  }
  void TearDown() override {
    container.Shutdown();
    LoggerFixture::TearDown();
  }
  // Returns an empty optional when the service never answers, which the tests tell apart from
  // false. Reading the result straight after the call works because both fakes answer
  // synchronously. More than one answer fails the test.
  std::optional<bool> Check() {
    std::optional<bool> answer;
    int answers = 0;
    service->IsAllEpisodeFilesDownloaded(1, areas, [&](bool all) {
      answer = all;
      ++answers;
    });
    EXPECT_LE(answers, 1);
    return answer;
  }
  // Copies the lists as they are at the time of the call, so a list erased afterwards leaves its
  // bundles cached.
  void CacheEverything() {
    for (auto& [name, list] : packages.lists) bundles.cached.insert(list.begin(), list.end());
  }

  GirlAreasConfig areas;
  FakePackagesLoader packages;
  FakeBundles bundles;
  CircleWaitController* circle = nullptr;
  LoadingBarController* bar = nullptr;
  engine::Container container;
  EpisodeFilesPreloadService* service = nullptr;
};

TEST_F(EpisodeFilesPreloadServiceTest, EveryPackageTheScenesAskForIsCovered) {
  const auto names = EpisodeFilesPreloadService::PackageNames(1, areas);
  for (const char* name : {"e1", "e1_win", "e1_idle_1", "e1_idle_4", "e1_checkpoint_1", "e1_checkpoint_2",
                           "e1z1", "e1z4_freeplay", "e1z1i0e", "e1z1i1h"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST_F(EpisodeFilesPreloadServiceTest, CheckAnswersTrueOnlyWhenEveryBundleIsCachedAndReleasesTheWait) {
  // Nothing is cached yet, so every bundle answers false and the result is false.
  EXPECT_EQ(Check(), std::optional<bool>(false));
  EXPECT_EQ(circle->GlobalLock(), 0);
  // The merged package lists a shared bundle once.
  const auto& merged = bundles.lastPackage->Package->taregetList;
  EXPECT_EQ(std::count(merged.begin(), merged.end(), "shared"), 1);

  CacheEverything();
  EXPECT_EQ(Check(), std::optional<bool>(true));
  // One missing bundle among all the cached ones must be enough to turn the answer, wherever it
  // stands in the list.
  bundles.cached.erase("e1_idle_4_b");  // the last idle video alone is missing
  EXPECT_EQ(Check(), std::optional<bool>(false));
  EXPECT_EQ(circle->GlobalLock(), 0);
}

TEST_F(EpisodeFilesPreloadServiceTest, AFailedListOrSizeCheckReleasesTheWaitAndAnswersFalse) {
  // With every bundle cached, a false answer can only come from the failure itself.
  CacheEverything();
  bundles.failSizeCheck = true;
  EXPECT_EQ(Check(), std::optional<bool>(false));
  EXPECT_EQ(circle->GlobalLock(), 0);
  bundles.failSizeCheck = false;
  // The size check works again here, so this time the request fails earlier, while the package
  // lists are being read.
  packages.lists.erase("e1_checkpoint_2");
  EXPECT_EQ(Check(), std::optional<bool>(false));
  EXPECT_EQ(circle->GlobalLock(), 0);
}

TEST_F(EpisodeFilesPreloadServiceTest, DeleteAllRemovesEveryListedBundleThenTheCheckSaysMissing) {
  CacheEverything();
  packages.lists.erase("e1z3");  // one list missing: the others are still deleted
  int done = 0;
  // Completion is reported once for the whole episode, even though one package's list could not be
  // read.
  service->UploadAllEpisodeFiles(1, areas, [&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(circle->GlobalLock(), 0);
  EXPECT_NE(std::find(bundles.deleted.begin(), bundles.deleted.end(), "e1_idle_4_b"), bundles.deleted.end());
  // Two deletions show that the lists are handled package by package here, without the merging
  // that the check and the download do.
  EXPECT_EQ(std::count(bundles.deleted.begin(), bundles.deleted.end(), "shared"), 2);  // once per listing
  EXPECT_EQ(Check(), std::optional<bool>(false));
}

TEST_F(EpisodeFilesPreloadServiceTest, DownloadAllRunsOnePackageBehindTheBarAndRecordsTheDownload) {
  int loaded = 0;
  service->DownloadAllEpisodeFiles(1, areas, [&] { ++loaded; });
  // Read before any bundle has arrived: the download is recorded when it is requested, not when it
  // completes.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Episode1DownloadInfo", 0), 1);
  EXPECT_TRUE(bar->IsRunning());
  ASSERT_TRUE(bundles.lastPackage);
  const auto& merged = bundles.lastPackage->Package->taregetList;
  EXPECT_EQ(std::count(merged.begin(), merged.end(), "shared"), 1);
  EXPECT_NE(std::find(merged.begin(), merged.end(), "e1_checkpoint_2_b"), merged.end());
  // The bar follows the manager's progress and closes by itself at 1.
  bundles.progress = 0.5f;
  // Half progress must not close the bar, however long it runs.
  TickSeconds(0.5);
  EXPECT_TRUE(bar->IsRunning());
  bundles.progress = 1;
  // Two separate signals end the download: this callback leads to the completion count, while the
  // bar watches the progress value and needs the ticks below to notice the 1.
  bundles.lastPackage->OnAssetBundlesPackageRecieved();
  TickSeconds(0.5);
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(bar->IsRunning());
  // Cancelling from the bar withdraws the manager's work.
  bundles.progress = 0;
  // Progress was set back to 0 first, since a bar that still read 1 could finish by itself before
  // the cancel.
  service->DownloadAllEpisodeFiles(1, areas, [&] { ++loaded; });
  bar->CancelLoading();
  EXPECT_EQ(bundles.cancels, 1);
  // Still 1 from the first download, so a cancelled one does not report completion.
  EXPECT_EQ(loaded, 1);
}

TEST_F(EpisodeFilesPreloadServiceTest, AFailedDownloadClosesTheBarWithoutCompleting) {
  int loaded = 0;
  service->DownloadAllEpisodeFiles(1, areas, [&] { ++loaded; });
  AssetBundlePackageLoaderResult r;
  r.ErrorKey = "NotEnoughSpaceOnDisk";
  // The test delivers the failure itself, and the bar must be closed by the time the call returns,
  // without a tick.
  bundles.lastPackage->OnAssetBundlesRecieveFailure(r);
  EXPECT_FALSE(bar->IsRunning());
  EXPECT_EQ(loaded, 0);
  // A package list that cannot be read closes it as well.
  packages.lists.erase("e1");
  // The list fails inside this call, before any bundle is requested, so the bar must already be
  // closed again when it returns.
  service->DownloadAllEpisodeFiles(1, areas, [&] { ++loaded; });
  EXPECT_FALSE(bar->IsRunning());
}

}  // namespace
}  // namespace tickle::testing
