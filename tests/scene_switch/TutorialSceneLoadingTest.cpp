// The switches into the tutorial scenes against the scene-switch doubles: their steps (no
// configuration; no gate for the explore tutorial), the package of area 1, the carried
// selection, the signature, and the ways they fail.

#include "scene_switch/TutorialSceneLoading.h"

#include <gtest/gtest.h>

#include "core/records/SceneSignature.h"
#include "delivery/bundles/BundlesPackageNameBuidler.h"
#include "delivery/transfers/Transfers.h"
#include "tests/scene_switch/support/SceneSwitchFixture.h"

namespace tickle::testing {
namespace {

// Binds both tutorial managers and registers their target scenes with a single root object each,
// so that a switch can run through to a real scene change. Open starts a switch from a known state
// and Arrived ticks until the target scene is active. The hook writes to the same journal as the
// doubles, which fixes its place among the steps.
class TutorialSceneLoadingTest : public SceneSwitchFixture {
 protected:
  void SetUp() override {
    SceneSwitchFixture::SetUp();
    extraBindings = [](engine::Container& c) {
      c.Bind<TickleGameTutorialLoadingManager>().AsSingle();
      c.Bind<ExploreGameTutorialLoadingManager>().AsSingle();
    };
    for (const char* name : {"TickleGameTutorialScene", "ExploreGameTutorialScene"})
      engine::Scenes().RegisterScene(name, [](engine::Scene& s) { s.CreateObject("TutorialRoot"); });
  }
  // Starts the switch from a girl scene on area 2, item 5 of episode 2, for a selection of area 3,
  // item 5.
  void Open(GameMode mode) {
    Start();
    TickFrames(2);
    // The three areas differ on purpose: the signature starts on 2, the selection says 3 and the
    // tutorial is played on 1. A value taken from the wrong source therefore shows up in the
    // checks.
    SceneSignature::SetEpisode(2);
    SceneSignature::SetArea(2);
    SceneSignature::SetItem(5);
    SceneSignature::SetGameMode(GameMode::Tickle);
    const StartGameConfig selection{2, 3, 5};
    auto hook = [this] { journal.push_back("hook"); };
    if (mode == GameMode::Tickle)
      Get<TickleGameTutorialLoadingManager>()->LoadTickleGameTutorial(selection, hook);
    else
      Get<ExploreGameTutorialLoadingManager>()->LoadExploreGameTutorial(selection, hook);
  }
  // Gives false when the wait runs out, so callers assert on it before they look at the state of
  // the new scene.
  bool Arrived(const std::string& scene) {
    return TickUntil([&] { return ActiveScene() == scene; });
  }
};

TEST_F(TutorialSceneLoadingTest, BothSwitchesCarryTheSelectionAndStartOnTheGamePackageOfAreaOne) {
  // Episode 2 comes from the selection, but the area is 1 and not the selected 3.
  const std::string package = BundlesPackageNameBuidler::GetGamePackageName(2, 1);
  struct Case {
    GameMode mode;
    const char* scene;
    Journal steps;
  };
  // The lists are compared whole, so an extra step fails the test as much as a missing one. For
  // the tickle tutorial the gate is asked only once the screen is fully opaque, and the hook runs
  // after the gate has allowed the switch and before the packages are requested.
  const Case cases[] = {
      {GameMode::Tickle,
       "TickleGameTutorialScene",
       {"gate (screen alpha 100%)", "hook", "packages " + package, "bundles",
        "load TickleGameTutorialScene"}},
      // No maintenance gate on the explore tutorial's switch.
      {GameMode::Explore,
       "ExploreGameTutorialScene",
       {"hook", "packages " + package, "bundles", "load ExploreGameTutorialScene"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // The explore case runs with a gate that refuses, so reaching the scene is itself proof that
    // the switch does not depend on the gate's answer.
    gate.answer = c.mode == GameMode::Explore ? GateDouble::Answer::Refuse : GateDouble::Answer::Allow;
    Open(c.mode);
    ASSERT_TRUE(Arrived(c.scene));
    EXPECT_EQ(journal, c.steps) << "no configuration download";
    EXPECT_EQ(packages.lastEpisode, 2);
    // Open left area 2 and item 5 in the signature. The switch keeps episode 2, moves the area to
    // 1 and puts the item to -1.
    EXPECT_EQ(SceneSignature::ToString(), "E2Z1I-1");
    EXPECT_EQ(SceneSignature::GameMode(), GameMode::Tickle) << "the game mode is kept";
    auto models = engine::FindObjectsOfType<TutorialModelTransfer>(true);
    ASSERT_EQ(models.size(), 1u) << "a newer carrier replaces the older one";
    EXPECT_EQ(models[0]->tutorialModel->SelectedEpisodeNumber, 2);
    // The carrier keeps the player's own choice, area 3 and item 5, while the signature and the
    // package are those of area 1.
    EXPECT_EQ(models[0]->tutorialModel->SelectedGirlAreaNumber, 3);
    EXPECT_EQ(models[0]->tutorialModel->SelectedTickleItemIndex, 5);
    EXPECT_EQ(engine::FindObjectsOfType<VideoClipNamesTransfer>(true).size(), 1u);
  }
}

TEST_F(TutorialSceneLoadingTest, TheTickleSwitchRefusedAtTheGateOrWithoutItsPackageEndsInTheLoginScene) {
  AssetBundlePackageLoaderResult noSpace;
  noSpace.ErrorCode = AssetBundleLoaderErrorCode::NotEnoughDiskSpace;
  noSpace.ErrorKey = "NotEnoughSpaceOnDisk";
  struct Case {
    const char* name;
    bool refuse;
    std::optional<AssetBundlePackageLoaderResult> failure;
    std::string key;
    bool hookRan;
  };
  // A refusal comes before the hook, so the hook must not run. A missing package is found after
  // it, so the hook has run once by then. The expected key is the gate's in the first case and the
  // ErrorKey of the loader's result in the second.
  const Case cases[] = {{"gate refuses", true, std::nullopt, "technicalWorks", false},
                        {"the package cannot be had", false, noSpace, "NotEnoughSpaceOnDisk", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gate.answer = c.refuse ? GateDouble::Answer::Refuse : GateDouble::Answer::Allow;
    bundles.failure = c.failure;
    // The message is static and outlives a switch, so it is emptied to make sure that the key read
    // below was set in this case.
    LoginErrorMessage::LocalizedErrorMessage.clear();
    Open(GameMode::Tickle);
    ASSERT_TRUE(Arrived("LoginScene"));
    EXPECT_EQ(LoginErrorMessage::LocalizedErrorMessage, c.key);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "hook"), c.hookRan ? 1 : 0);
    // Arriving in the login scene is not enough: the tutorial scene must not have been loaded on
    // the way.
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "TickleGameTutorialScene"), 0);
  }
  EXPECT_EQ(Logged("TickleGameTutorialLoadingManager: LoadingGameModels failed after retrying with error: "),
            1);
}

}  // namespace
}  // namespace tickle::testing
