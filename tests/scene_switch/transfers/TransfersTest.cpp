// Carriers cross exactly one scene load under the single-copy rule; recovery objects survive the
// load after their making and go at the next one.

#include "delivery/transfers/Transfers.h"

#include <gtest/gtest.h>

#include "scene_switch/SceneLoading.h"
#include "tests/scene_switch/support/SceneSwitchFixture.h"

namespace tickle::testing {
namespace {

// The tests make carriers directly through the creators, then step through cleaning and loading by
// hand. That lets them look at a carrier between two stages that a whole switch would run
// together.
class TransfersTest : public SceneSwitchFixture {
 protected:
  // The template is a name and a build function that adds the carrier component, which is the part
  // the creator looks for.
  engine::Prefab TickleTemplate() {
    return {"TickleGameDataModelTransfer",
            [](engine::GameObject& g) { g.AddComponent<TickleGameModelTransfer>(); }};
  }
  engine::Prefab ExploreTemplate(bool calledFromCollection = false) {
    // The flag is captured by value because the returned prefab outlives this call.
    return {"ExploreGameDataModelTransfer", [calledFromCollection](engine::GameObject& g) {
              g.AddComponent<ExploreGameModelTransfer>().CalledFromCollection = calledFromCollection;
            }};
  }
  // Goes straight to the engine, so no switch cleans beforehand; a test that needs the cleaning
  // calls SceneSelfCleaner itself.
  void LoadScene(const std::string& name) { engine::Scenes().LoadScene(name); }
  template <class T>
  std::size_t Live() {
    // Counting by type also shows surplus copies, which a Ref to one object could not.
    return engine::FindObjectsOfType<T>(true).size();
  }
};

// Follows one carrier through its stages: made with the mark, spared by the cleaning, carried over
// the load where it loses the mark, then removed by the next cleaning. The mark is what decides
// between the two cleanings.
TEST_F(TransfersTest, AGameModelCarrierLivesThroughExactlyOneScene) {
  Start();
  StartTickleGameConfig request;
  request.EpisodeNumber = 2;
  request.TickleGameMode = TickleGameMode::Hard;
  auto* carrier = TransfersCreator::CreateTickleGameModelTransfer(request, TickleTemplate(), nullptr);
  ASSERT_NE(carrier, nullptr);
  // The raw pointer would dangle once the carrier is destroyed; the Ref turns false instead, so
  // later checks go through it.
  engine::Ref<TickleGameModelTransfer> ref(carrier);
  EXPECT_TRUE(carrier->IsUndestroyedMark());
  // The switch that made it cleans before it: the marked carrier stays.
  Get<SceneSelfCleaner>()->StartSceneCleaning();
  // Destruction may wait for the frame, so the survival check means something only after a tick.
  Tick();
  ASSERT_TRUE(ref);

  LoadScene("GirlScene");
  ASSERT_TRUE(ref) << "it crosses the load";
  EXPECT_FALSE(ref->IsUndestroyedMark()) << "the finished load clears the mark";
  // The mode set in the request shows that the carrier's content crossed with it, not just the
  // object.
  EXPECT_EQ(ref->TickleGameConfig.TickleGameMode, TickleGameMode::Hard);

  // The next switch's cleaning ends it, before that switch makes its own.
  Get<SceneSelfCleaner>()->StartSceneCleaning();
  Tick();
  EXPECT_FALSE(ref);
}

TEST_F(TransfersTest, TheNewestCarrierOfATypeDestroysTheOthersAndCleaningLeavesClipNamesAndTutorials) {
  Start();
  StartTickleGameConfig request;
  engine::Ref<TickleGameModelTransfer> first(
      TransfersCreator::CreateTickleGameModelTransfer(request, TickleTemplate(), nullptr));
  engine::Ref<TickleGameModelTransfer> second(
      TransfersCreator::CreateTickleGameModelTransfer(request, TickleTemplate(), nullptr));
  // Exactly one such line: the first creation found no other carrier to destroy, the second found
  // one.
  EXPECT_EQ(Logged("DestroyOtherDontDestroyOnLoadObjects with type 'TickleGameModelTransfer' count: 1"), 1);
  // The last of the three values, 5, is the one that must arrive as the selected item index.
  StartGameConfig tutorial{1, 3, 5};
  auto* tutorialCarrier = TransfersCreator::CreateTutorialModelTransfer(tutorial);
  EXPECT_EQ(tutorialCarrier->tutorialModel->SelectedTickleItemIndex, 5);
  TransfersCreator::CreateVideoClipNamesTransfer({});
  // The template sets CalledFromCollection to true, so a creator that overwrote the flag with the
  // default would be caught after the load.
  TransfersCreator::CreateExploreGameModelTransfer(tutorial, ExploreTemplate(true), nullptr);
  Tick();
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);

  LoadScene("GirlScene");
  EXPECT_EQ(Live<TickleGameModelTransfer>(), 1u);
  ASSERT_EQ(Live<ExploreGameModelTransfer>(), 1u);
  EXPECT_TRUE(engine::FindObjectOfType<ExploreGameModelTransfer>(true)->CalledFromCollection)
      << "the template's value is kept";
  Get<SceneSelfCleaner>()->StartSceneCleaning();
  Tick();
  EXPECT_EQ(Live<TickleGameModelTransfer>(), 0u);
  EXPECT_EQ(Live<ExploreGameModelTransfer>(), 0u);
  EXPECT_EQ(Live<VideoClipNamesTransfer>(), 1u) << "a clip-name carrier lives until the next one";
  EXPECT_EQ(Live<TutorialModelTransfer>(), 1u);
  // Tutorial carriers are replaced by the next of their type, not by cleaning; with the old one
  // still alive the count below would be 2.
  TransfersCreator::CreateTutorialModelTransfer(tutorial);
  Tick();
  EXPECT_EQ(Live<TutorialModelTransfer>(), 1u);
}

TEST_F(TransfersTest, ATemplateWithoutItsCarrierIsLoggedAndTheSwitchGoesOnWithout) {
  Start();
  // A null build function gives an object with no components, so the creator finds no carrier on
  // it and returns null.
  engine::Prefab empty{"Empty", nullptr};
  EXPECT_EQ(TransfersCreator::CreateExploreGameModelTransfer({}, empty, nullptr), nullptr);
  EXPECT_EQ(
      Logged("Err|TransfersCreator: CreateExploreGameModelTransfer failed, cuz "
             "'exploreGameDataModelTransferPrefab' does not contains ExploreGameModelTransfer component!"),
      1);
  EXPECT_EQ(TransfersCreator::CreateTickleGameModelTransfer({}, empty, nullptr), nullptr);
  Tick();
  EXPECT_EQ(Live<ExploreGameModelTransfer>() + Live<TickleGameModelTransfer>(), 0u);
}

// Unlike the model carriers, these are not ended by a cleaning here: the loads alone decide. The
// first load keeps them and the second removes them.
TEST_F(TransfersTest, RecoveryObjectsSurviveTheNextLoadAndGoAtTheOneAfter) {
  Start();
  auto* girl = SceneRecoveryTransferCreator::CreateGirlSceneRecoveryTransfer(
      {GirlSceneControllerType::Inventory, GirlAreaName::HipsArea, TickleItem::None});
  auto* menu = SceneRecoveryTransferCreator::CreateMenuSceneRecoveryTransfer(
      {MenuSceneControllerType::GirlScreen, GirlAreaName::ArmpitsArea, 2});
  // The Refs are taken before the first load so that they can report when the objects go.
  engine::Ref<GirlSceneRecoveryTransfer> girlRef(girl);
  engine::Ref<MenuSceneRecoveryTransfer> menuRef(menu);
  EXPECT_EQ(girl->gameObject().name(), "GirlSceneRecoveryTransfer");

  LoadScene("GirlScene");
  ASSERT_TRUE(girlRef);
  ASSERT_TRUE(menuRef) << "two recovery objects made before one switch both arrive";
  EXPECT_EQ(girlRef->RecoveryControllerType(), GirlSceneControllerType::Inventory);
  EXPECT_EQ(girlRef->RecoveryGirlArea(), GirlAreaName::HipsArea);
  EXPECT_EQ(menuRef->EpisodeNumber(), 2);
  // A few frames pass inside the target scene, so an object removed shortly after arrival would be
  // noticed.
  TickFrames(3);
  EXPECT_TRUE(girlRef) << "readable throughout the target scene";

  LoadScene("MenuScene");
  // The removal is checked after a tick, since it may take effect only with the frame.
  Tick();
  EXPECT_FALSE(girlRef);
  EXPECT_FALSE(menuRef);
}

}  // namespace
}  // namespace tickle::testing
