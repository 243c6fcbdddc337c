// The girl scene's sequences as the animations installer builds them over the screens' layout.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/signals/CustomSignal.h"
#include "engine/scene/SceneManager.h"
#include "girl_scene/animations/GirlSceneAnimationIds.h"
#include "girl_scene/animations/GirlSceneAnimationsInstaller.h"
#include "girl_scene/screens/GirlScreensBuilder.h"
#include "girl_scene/screens/GirlScreensServices.h"
#include "girl_scene/screens/InventoryScreen.h"
#include "tests/core/support/LoggerFixture.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {
namespace {

using Ids = GirlSceneAnimationIds;

// Binds the two signals by id into the scene's container, where the stars test later resolves
// PlaySound to count what the sequence sends.
class SignalsInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    for (const char* id : {"PlaySound", "GameModesShowMagnifier"})
      c.Bind<CustomSignal>().WithId(id).AsCached();
  }
};

// Each test calls Load first. The helpers look everything up in the active scene, so a pointer
// taken from them belongs to the scene loaded last and must be fetched again after another Load.
class GirlSceneAnimationsTest : public testing::LoggerFixture {
 protected:
  // Loads a scene of the four screens; `change` runs on the items' content before installation.
  void Load(std::function<void(engine::GameObject& itemsContent)> change = {}) {
    // The callback is captured by copy because the registered builder must not refer to Load's
    // parameter. The first test loads three times under this one scene name and relies on the
    // newest builder being the one that runs.
    engine::Scenes().RegisterScene("AnimationsTest", [change](engine::Scene& scene) {
      SceneCanvasObjects canvas = BuildSceneCanvas(scene);
      engine::GameObject& ws = canvas.workspace->gameObject();
      engine::GameObject& installers = scene.CreateObject("Installers");
      installers.AddComponent<SignalsInstaller>();
      GirlScreensObjects built =
          BuildGirlScreens(CreateStretched(ws, "GirlSceneInterface").gameObject(), installers);
      // The default argument is an empty std::function, and calling that would throw.
      if (change) change(*built.animations->itemsContent);
    });
    engine::Scenes().LoadScene("AnimationsTest");
    TickFrames(3);
  }
  engine::Container& C() { return engine::Scenes().GetActiveScene().Container(); }
  // Gives null for an id that was not bound, which is how the first test sees that installation
  // stopped.
  AnimationTweenSequence* Sequence(const char* id) { return C().TryResolve<AnimationTweenSequence>(id); }
  engine::GameObject* Items() {
    return engine::Scenes().GetActiveScene().Find(
        "Canvas/Workspace/GirlSceneInterface/InventoryScreen/CirclesParent/ItemsContent");
  }
};

TEST_F(GirlSceneAnimationsTest, AnIncompleteCircleOfItemButtonsBindsNothingAndNamesTheFault) {
  struct Case {
    const char* name;
    std::function<void(engine::GameObject&)> change;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"eleven buttons",
       [](engine::GameObject& items) { engine::Scenes().DestroyImmediate(items.GetChild(11)); },
       "CheckDependencies failed, cuz 'itemsContent.childCount' 11 not equals to TickleItemsName count!"},
      {"thirteen buttons",
       [](engine::GameObject& items) {
         // The extra child has an Image but no ItemButton either, yet the message expected is the
         // one about the count.
         CreateStretched(items, "Extra").gameObject().AddComponent<engine::Image>();
       },
       "CheckDependencies failed, cuz 'itemsContent.childCount' 13 not equals to TickleItemsName count!"},
      {"a child without its button",
       [](engine::GameObject& items) {
         // The message names the faulty child, so the rename shows which one was reported.
         items.GetChild(5)->SetName("Plain");
         engine::Scenes().DestroyImmediate(items.GetChild(5)->GetComponent<ItemButton>());
       },
       "CheckDependencies Plain has no ItemButton component!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the log of the previous case, so the count of one below belongs to this case alone.
    CustomLogger::Reset();
    Load(c.change);
    EXPECT_EQ(Logged(c.message), 1);
    EXPECT_EQ(Sequence(Ids::ShowInventoryCircleAnimation), nullptr);
    // A fault in the item circle leaves the areas screen's sequence unbound too, not just the
    // circle's own.
    EXPECT_EQ(Sequence(Ids::ShowGirlAreasAnimation), nullptr);
  }
  // The children met before a missing button already stand for their items.
  auto* first = Items()->GetChild(0);
  // The scene still loaded is the last case's, with its button missing at index 5, so child 0 was
  // handled before the fault.
  EXPECT_EQ(first->name(), "HandItem_Image");
  EXPECT_EQ(first->GetComponent<ItemButton>()->targetItem, TickleItem::Hand);
}

TEST_F(GirlSceneAnimationsTest, TheCircleShowsItsActiveItemsOneAfterTheOtherAndSkipsTheOthers) {
  Load();
  auto* show = Sequence(Ids::ShowInventoryCircleAnimation);
  auto* items = C().TryResolve<GraphicAlphaModels>(Ids::ShowInventoryItemsAlpha);
  ASSERT_TRUE(show && items);
  // The grow of the circle, the ring with the first item, then one group per further item.
  EXPECT_EQ(show->GroupCount(), 13);
  // Four of the twelve items take part. If the other eight still waited their 0.3 s each, the end
  // would come 2.4 s later than expected below.
  for (int i = 0; i < 4; ++i) Items()->GetChild(i)->SetActive(true);
  // -1 means not happened yet: the loop runs while the end is negative, and an item that never
  // starts fails its timing check.
  double t = 0, ended = -1;
  std::vector<double> started(4, -1);
  std::vector<engine::Subscription> subs;
  for (int i = 0; i < 4; ++i)
    subs.push_back((*items)[i]->OnTweenModelStarted().Subscribe([&, i] { started[i] = t; }));
  show->OnAnimationEnd = [&] { ended = t; };
  show->Play(false);
  for (int frame = 0; frame < 300 && ended < 0; ++frame) {
    // The clock moves after the tick, so an event in the first tick is stamped 0 and one in the
    // 43rd 42/60 = 0.7. The tolerance of a frame and a half, 0.025 s, absorbs this rounding to
    // frames.
    Tick(1.0 / 60);
    t += 1.0 / 60;
  }
  // Each item waits for the one before (0.3 s); the circle's grow takes the first 0.7 s.
  const double frame = 1.5 / 60;
  // The expected starts are 0.7, 1.0, 1.3 and 1.6 s, with the end at 1.9 s.
  EXPECT_NEAR(started[0], 0.7, frame);
  EXPECT_NEAR(started[1], 1.0, frame);
  EXPECT_NEAR(started[3], started[1] + 0.6, frame);
  EXPECT_NEAR(ended, started[3] + 0.3, frame);
}

TEST_F(GirlSceneAnimationsTest, OnlyEarnedStarsSoundAndTheAreasShowEndsRightAfterItsRingsStart) {
  Load();
  auto* easy = C().TryResolve<GraphicAlphaModels>(Ids::TickleModesEasyStarsAlphaChannels);
  auto* hard = C().TryResolve<GraphicAlphaModels>(Ids::TickleModesHardStarsAlphaChannels);
  ASSERT_TRUE(easy && hard);
  ASSERT_EQ(easy->size(), 3u);
  // Two easy stars and one hard star earned.
  (*easy)[2]->ChangeEndValue(0.5f);
  (*hard)[1]->ChangeEndValue(0.5f);
  (*hard)[2]->ChangeEndValue(0.5f);
  int starSounds = 0;
  // The signal carries the sound's key as its first argument, and other keys may pass through it,
  // so only the star's key is counted.
  auto sub = C().TryResolve<CustomSignal>("PlaySound")->Subscribe(CustomDelegate([&](const SignalArgs& a) {
    if (const auto* key = a.Get<std::string>(0); key && *key == "ShowStarSound") ++starSounds;
  }));
  bool ended = false;
  auto* tickle = Sequence(Ids::ShowTickleModesAnimation);
  tickle->OnAnimationEnd = [&] { ended = true; };
  tickle->Play(false);
  // The cap of 600 frames, 10 s, turns a sequence that never ends into a failed check instead of a
  // hang.
  for (int frame = 0; frame < 600 && !ended; ++frame) Tick(1.0 / 60);
  EXPECT_TRUE(ended);
  EXPECT_EQ(starSounds, 3);

  auto* areas = Sequence(Ids::ShowGirlAreasAnimation);
  double t = 0, areasEnded = -1;
  areas->OnAnimationEnd = [&] { areasEnded = t; };
  areas->Play(false);
  for (int frame = 0; frame < 120 && areasEnded < 0; ++frame) {
    Tick(1.0 / 60);
    t += 1.0 / 60;
  }
  EXPECT_NEAR(areasEnded, 0.31, 1.5 / 60);
}

TEST_F(GirlSceneAnimationsTest, AScreenWhoseSequenceIsNotFilledYetEndsItsShowOneFrameLater) {
  Load();
  auto owner = std::make_unique<engine::Object>();
  AnimationTweenSequence empty;
  int ended = 0;
  PlaySequenceThen(*owner, &empty, [&] { ++ended; });
  // Not inside the call: the caller sets up what follows first.
  EXPECT_EQ(ended, 0);
  Tick(1.0 / 60);
  Tick(1.0 / 60);
  EXPECT_EQ(ended, 1);
  // A null sequence is treated like an empty one: the count stays at 1 inside the call and rises
  // on a later frame.
  PlaySequenceThen(*owner, nullptr, [&] { ++ended; });
  EXPECT_EQ(ended, 1);
  TickFrames(2);
  EXPECT_EQ(ended, 2);
  // An owner gone before the next frame takes its end with it.
  PlaySequenceThen(*owner, nullptr, [&] { ++ended; });
  owner.reset();
  TickFrames(2);
  EXPECT_EQ(ended, 2);
}

TEST_F(GirlSceneAnimationsTest, ASequenceThatOutlivesItsPlayerEndsWithoutCallingIt) {
  Load();
  auto* areas = Sequence(Ids::ShowGirlAreasAnimation);
  // An empty sequence would take the deferred path of the test before, and this one would then
  // prove nothing about a sequence that is really playing.
  ASSERT_GT(areas->GroupCount(), 0);
  auto owner = std::make_unique<engine::Object>();
  int ended = 0;
  PlaySequenceThen(*owner, areas, [&] { ++ended; });
  // The owner goes while the sequence is still playing. The sequence belongs to the scene and runs
  // on to its end, where the callback must be dropped.
  owner.reset();
  TickFrames(60);
  EXPECT_EQ(ended, 0);
  // The slot is free again for the next player.
  EXPECT_FALSE(areas->OnAnimationEnd);
  // A handler left over from the first owner would keep this second play from reporting its end,
  // so exactly one call is expected.
  auto next = std::make_unique<engine::Object>();
  PlaySequenceThen(*next, areas, [&] { ++ended; });
  TickFrames(60);
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace tickle
