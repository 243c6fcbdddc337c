// The super-item buttons over a scene of their own: lit by the backend's record (only the buttons
// not lit in a pass are hidden, so numbers with gaps light the right ones), one press at a time
// while the package loads, and a bundle name from the record that is no plain package name refused.
#include <gtest/gtest.h>

#include "core/config/DictionaryConfig.h"
#include "core/definitions/CommonDefinitions.h"
#include "core/records/SceneSignature.h"
#include "delivery/bundles/IAssetBundleManager.h"
#include "delivery/bundles/IBundlePackagesLoader.h"
#include "delivery/download/AssetBundleLoaderResult.h"
#include "engine/scene/SceneManager.h"
#include "girl_scene/superitems/SuperItems.h"
#include "tests/support/EngineFixture.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {
namespace {

// Package lists held until the test answers them.
struct HeldPackages : IBundlePackagesLoader {
  // Grows over all requests and is never cleared, so its size counts every package name asked for
  // in a test.
  std::vector<std::string> asked;
  std::function<void(const std::string&)> fail;
  // Neither callback is called here and the success one is dropped, so a load stays pending until
  // the test calls fail.
  void LoadPackages(const std::string&, const std::vector<std::string>& names, int,
                    std::function<void(const ListConfig&)>,
                    std::function<void(const std::string&)> failed) override {
    asked.insert(asked.end(), names.begin(), names.end());
    // A later request replaces the callback, so fail answers the latest one.
    fail = std::move(failed);
  }
  float GetLoadProgress() override { return 1; }
  std::string GetModuleName() override { return "BundlePackagesLoader"; }
};
// Fills the binding only: no request is answered and no callback is ever called.
struct NoBundles : IAssetBundleManager {
  void GetAssetBundle(std::shared_ptr<GetAssetBundleConfig>) override {}
  void GetAssetBundlesPackage(std::shared_ptr<GetAssetBundlesPackageConfig>) override {}
  void DeleteAssetBundle(const std::string&) override {}
  void IsAssetBundleExist(std::shared_ptr<GetAssetBundleConfig>, std::function<void(bool)>) override {}
  void IsAssetBundlePackageExist(std::shared_ptr<GetAssetBundlesPackageConfig>,
                                 std::function<void(bool)>) override {}
  void CancelLoading() override {}
  float GetLoadProgress() override { return 1; }
  std::string GetModuleName() override { return "AssetBundleManager"; }
  void ResetLoadingProgress() override {}
};

// The scene builder and the installer have no access to the fixture, so its fakes reach them
// through these pointers, which SetUp fills before the scene loads.
HeldPackages* gPackages = nullptr;
NoBundles* gBundles = nullptr;

class RigInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    // Record resolves the signal by this same id; a different id on either side would leave it
    // without a signal to invoke.
    c.Bind<CustomSignal>()
        .WithId(std::string(CommonDefinitions::CustomSignalIDs::EpisodeSpecialItemLoaded))
        .AsCached();
    c.Bind<IBundlePackagesLoader>().FromInstance(gPackages);
    c.Bind<IAssetBundleManager>().FromInstance(gBundles);
  }
};

class SuperItemsTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    gPackages = &packages;
    gBundles = &bundles;
    // The episode becomes part of the package name: item "superitem1" is requested as
    // "e1_superitem1".
    SceneSignature::SetEpisode(1);
    engine::Scenes().RegisterScene("GirlScene", [](engine::Scene& s) {
      SceneCanvasObjects canvas = BuildSceneCanvas(s);
      auto& installers = s.CreateObject("Installers");
      installers.AddComponent<RigInstaller>();
      BuildSuperItemButtons(canvas.workspace->gameObject(), installers, 3);
    });
    engine::Scenes().LoadScene("GirlScene");
    Tick();
  }
  void TearDown() override {
    SceneSignature::Reset();
    EngineFixture::TearDown();
  }
  // Plays the arrival of the backend's record by invoking the signal in the active scene's
  // container, so the buttons react through their own subscription.
  void Record(std::vector<SuperItemData> items) {
    engine::Scenes()
        .GetActiveScene()
        .Container()
        .TryResolve<CustomSignal>(std::string(CommonDefinitions::CustomSignalIDs::EpisodeSpecialItemLoaded))
        ->Invoke(SignalArgs{items});
  }
  // The search includes inactive objects, so a hidden button is found too. A number without a
  // button gives null.
  engine::GameObject* Button(int n) {
    for (auto* b : engine::FindObjectsOfType<engine::Button>(true))
      if (b->gameObject().name() == "SuperItemButton" + std::to_string(n)) return &b->gameObject();
    return nullptr;
  }
  // One digit per button in order, 1 only at full alpha: "101" means buttons 1 and 3 are lit. The
  // loop's limit matches the three buttons built in SetUp.
  std::string Lit() {
    std::string lit;
    for (int n = 1; n <= 3; ++n)
      lit += Button(n)->GetComponent<engine::CanvasGroup>()->alpha() == 1.f ? "1" : "0";
    return lit;
  }
  // Invokes the click event directly, so the handler runs even for a button that is not lit.
  void Press(int n) { Button(n)->GetComponent<engine::Button>()->onClick.Invoke(); }

  HeldPackages packages;
  NoBundles bundles;
};

TEST_F(SuperItemsTest, TheRecordLightsItsItemsButtonsAndHidesTheRest) {
  EXPECT_EQ(Lit(), "000");
  Record({{"1", "superitem1"}, {"2", "superitem2"}});
  EXPECT_EQ(Lit(), "110");
  Record({{"1", "superitem1"}});
  // Item 2 was lit by the record before; each record replaces the last one rather than adding to
  // it.
  EXPECT_EQ(Lit(), "100");
  // A gap in the numbers: items 1 and 3 light buttons 1 and 3.
  Record({{"1", "superitem1"}, {"3", "superitem3"}});
  EXPECT_EQ(Lit(), "101");
  // A number without a button lights nothing.
  Record({{"4", "superitem4"}});
  EXPECT_EQ(Lit(), "000");
  Record({});
  EXPECT_EQ(Lit(), "000");
}

TEST_F(SuperItemsTest, ASecondPressWhileThePackageLoadsIsIgnored) {
  Record({{"1", "superitem1"}, {"2", "superitem2"}});
  Press(1);
  Press(1);
  // Two presses but one name: the second came while the first request was still unanswered.
  ASSERT_EQ(packages.asked, std::vector<std::string>{"e1_superitem1"});
  // The load fails: the button is usable again.
  packages.fail("FailedToCheckAvailableSpace");
  Press(1);
  // The first request is still in the list, so two entries mean exactly one new request after the
  // failure.
  EXPECT_EQ(packages.asked.size(), 2u);
}

TEST_F(SuperItemsTest, ABundleNameThatIsNoPlainPackageNameIsRefused) {
  // The first name steps out of its folder, the second merely contains a dot; neither may reach
  // the loader.
  Record({{"1", "../e2_superitem1"}, {"2", "superitem2.bundle"}});
  Press(1);
  Press(2);
  EXPECT_TRUE(packages.asked.empty());
}

}  // namespace
}  // namespace tickle
