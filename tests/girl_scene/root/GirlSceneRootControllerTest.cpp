// The girl scene root's screen switch and its restorer, with screens that finish showing or hiding
// when the test says so. The root sits on an inactive object: its start flow is the scene test's.

#include "girl_scene/root/GirlSceneRootController.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/definitions/CommonDefinitions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle::testing {
namespace {

using Type = GirlSceneRootController::ControllerType;
using Root = GirlSceneRootController;
using Journal = std::vector<std::string>;

// A screen that reports shown or hidden only when `Finish` is called (or at once when `instant`).
class FakeScreen : public GirlSceneSubController {
 public:
  // A null `root` makes this a screen that belongs to another root, which is how the wrong-root
  // test gets its screen.
  FakeScreen(Root* root, std::string name, Journal* journal)
      : GirlSceneSubController(root), name(std::move(name)), journal(journal) {}
  // The journal line is written before `Hold`, because an instant screen runs `done` inside `Hold`
  // and the root may then call the next screen. Written afterwards, the lines would come out in
  // the wrong order. The returned pointer is what the root later reports as its current
  // controller.
  GirlSceneSubController* EngageController(std::function<void()> done, bool show) override {
    journal->push_back("engage " + name + (show ? "" : " hidden"));
    Hold(std::move(done));
    return this;
  }
  void DisengageController(std::function<void()> done) override {
    journal->push_back("disengage " + name);
    Hold(std::move(done));
  }
  // The callback is taken out and the field cleared before the call, since the root may engage or
  // disengage this same screen from inside it and store a new callback, which clearing afterwards
  // would lose. A second `Finish` with nothing pending does nothing.
  void Finish() {
    auto f = std::move(pending);
    pending = nullptr;
    if (f) f();
  }
  void Hold(std::function<void()> done) {
    pending = std::move(done);
    if (instant) Finish();
  }
  std::string name;
  Journal* journal;
  std::function<void()> pending;
  bool instant = false;
};

class GirlSceneRootControllerTest : public LoggerFixture {
 protected:
  // Builds the root with its four screens and its restorer in a container made by hand. Without
  // `transfer` there is nothing to restore; `wrongRoot` names the one screen that gets a null
  // root, and the empty default matches none of them.
  void Build(std::optional<GirlSceneRecoveryConfig> transfer = std::nullopt, const char* wrongRoot = "") {
    auto& object = engine::CreateGameObject("GirlSceneRoot");
    rootObject = &object;
    // Switched off before the root is added, so adding it cannot set off the start flow. Only the
    // wrong-root test activates the object.
    object.SetActive(false);
    root = &object.AddComponent<Root>();
    canvas = &engine::CreateGameObject("GirlSceneInterface").AddComponent<engine::CanvasGroup>();
    const std::pair<std::string_view, const char*> ids[] = {{Root::kGirlAreasControllerId, "areas"},
                                                            {Root::kInventoryControllerId, "circle"},
                                                            {Root::kGameModesControllerId, "modes"},
                                                            {Root::kTickleModesControllerId, "tickle"}};
    for (auto [id, name] : ids) {
      screens[name] =
          std::make_unique<FakeScreen>(std::string(wrongRoot) == name ? nullptr : root, name, &journal);
      // The container gets a plain pointer while `screens` keeps the ownership, so the container
      // has to be shut down before the screens are destroyed.
      c->Bind<GirlSceneSubController>().WithId(std::string(id)).FromInstance(screens[name].get());
    }
    c->Bind<CustomSignal>()
        .WithId(std::string(CommonDefinitions::CustomSignalIDs::TickleItemSelected))
        .AsCached();
    c->Bind<engine::CanvasGroup>().FromInstance(canvas).WhenInjectedInto<Root>();
    c->Bind<Root>().FromInstance(root);
    // `NonLazy` has the restorer made with the container, without anybody asking for it, and
    // `AsSingle` makes the later `Resolve` return that same object.
    c->Bind<Root::GirlSceneRootRecovery>()
        .FromMethod([transfer](const engine::Resolver&) {
          return std::make_unique<Root::GirlSceneRootRecovery>(transfer);
        })
        .AsSingle()
        .NonLazy();
    // The root was created outside the container, so it has to be queued before `Start` to get its
    // screens, canvas and signals.
    c->QueueForInject(*root);
    c->Start();
    c->InitializeAll();
    recovery = c->Resolve<Root::GirlSceneRootRecovery>();
    selected = c->Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::TickleItemSelected)
                   ->Subscribe(CustomDelegate([this](const SignalArgs& a) {
                     if (auto* item = a.Get<TickleItem>(0)) items.push_back(*item);
                   }));
  }
  void TearDown() override {
    // The subscription goes first, while the signal it belongs to still exists in the container.
    selected = {};
    c->Shutdown();
    LoggerFixture::TearDown();
  }
  // A fresh container, screens and records for the next case of a table.
  void Reset() {
    // The same order as in `TearDown`, with the screens destroyed only after the container that
    // points to them. The tables call this before their first `Build` too, when the container is
    // still empty.
    selected = {};
    c->Shutdown();
    c = std::make_unique<engine::Container>();
    screens.clear();
    journal.clear();
    items.clear();
    // The cases expect exactly one log record each, so records of an earlier case must not be
    // counted.
    CustomLogger::Reset();
  }
  FakeScreen& S(const char* name) { return *screens.at(name); }
  // Switches and lets the screens finish at once.
  void Go(Type t) {
    // All screens are made instant because a switch waits for two of them, the one that hides and
    // the one that shows. Afterwards they wait for `Finish` again, so the switch under test can be
    // stopped halfway.
    for (auto& [n, s] : screens) s->instant = true;
    root->ChangeController(t);
    for (auto& [n, s] : screens) s->instant = false;
  }

  std::unique_ptr<engine::Container> c = std::make_unique<engine::Container>();
  Root* root = nullptr;
  engine::GameObject* rootObject = nullptr;
  engine::CanvasGroup* canvas = nullptr;
  std::map<std::string, std::unique_ptr<FakeScreen>> screens;
  Journal journal;
  Root::GirlSceneRootRecovery* recovery = nullptr;
  std::vector<TickleItem> items;
  engine::Subscription selected;
};

// Gives the names `Build` uses for the screens, so that expected journal lines can be put together
// from a type. The two lists must agree. `None` has no screen and gives an empty name.
const char* NameOf(Type t) {
  switch (t) {
    case Type::GirlAreas:
      return "areas";
    case Type::Inventory:
      return "circle";
    case Type::GameModes:
      return "modes";
    case Type::TickleModes:
      return "tickle";
    case Type::None:
      break;
  }
  return "";
}

// The switches the screens ask for, each reached along the way the player takes to it.
struct Switch {
  std::vector<Type> path;  // switches done (finished at once) before the one under test
  Type to;
};

TEST_F(GirlSceneRootControllerTest,
       EachSwitchHidesTheEngagedScreenThenShowsTheTargetAndIsBusyUntilItIsShown) {
  // For example, the fourth case goes to the areas and the circle at once, then asks for the
  // tickle modes: "disengage circle" is logged alone, and "engage tickle" follows only when the
  // circle has finished.
  const Switch cases[] = {
      {{}, Type::GirlAreas},                                                     // start
      {{Type::GirlAreas}, Type::Inventory},                                      // area picked
      {{Type::GirlAreas, Type::Inventory}, Type::GirlAreas},                     // back
      {{Type::GirlAreas, Type::Inventory}, Type::TickleModes},                   // bought item picked
      {{Type::GirlAreas, Type::Inventory, Type::TickleModes}, Type::GameModes},  // tickle-modes back
      {{Type::Inventory}, Type::GameModes},                                      // recovery only
      {{Type::Inventory, Type::GameModes}, Type::Inventory},                     // game-modes back
      {{Type::Inventory, Type::GameModes}, Type::TickleModes},                   // mode picked
      {{}, Type::Inventory},                                                     // recovery
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::PrintToString(static_cast<int>(k.to)) + " after " +
                 std::to_string(k.path.size()) + " switches");
    Reset();
    Build();
    for (Type t : k.path) Go(t);
    const Type from = root->CurrentControllerType();
    // Drops the lines written along the path, so the journal holds the tested switch only.
    journal.clear();
    root->ChangeController(k.to);
    EXPECT_TRUE(root->IsBusy());
    // The current type names the target from the moment of the request, while the old screen is
    // still hiding. `IsBusy` is what tells whether the target has arrived.
    EXPECT_EQ(root->CurrentControllerType(), k.to);
    EXPECT_EQ(root->LastControllerType(), from);
    // At the start no screen is engaged, so there is nothing to hide and the target is engaged
    // within the request itself.
    if (from != Type::None) {
      EXPECT_EQ(journal, Journal{std::string("disengage ") + NameOf(from)});
      S(NameOf(from)).Finish();
    }
    EXPECT_EQ(journal.back(), std::string("engage ") + NameOf(k.to));
    EXPECT_TRUE(root->IsBusy()) << "busy until the target has shown";
    S(NameOf(k.to)).Finish();
    EXPECT_FALSE(root->IsBusy());
    EXPECT_EQ(root->CurrentController(), &S(NameOf(k.to)));
  }
}

TEST_F(GirlSceneRootControllerTest, LeavingForAGameHidesTheScreenAndKeepsTheRootBusyForGood) {
  for (auto from : {Type::Inventory, Type::TickleModes}) {
    Reset();
    Build();
    Go(Type::GirlAreas);
    Go(from);
    journal.clear();
    // `None` is a switch without a target: the screen hides, nothing is engaged after it, and so
    // nothing ever reports the switch as finished.
    root->ChangeController(Type::None);
    S(NameOf(from)).Finish();
    EXPECT_EQ(journal, Journal{std::string("disengage ") + NameOf(from)});
    EXPECT_TRUE(root->IsBusy());
    root->ChangeController(Type::GirlAreas);
    EXPECT_EQ(journal.size(), 1u) << "no screen reacts after a game is on its way";
  }
}

TEST_F(GirlSceneRootControllerTest, RequestsDuringASwitchAreDroppedNotQueued) {
  Build();
  Go(Type::GirlAreas);
  journal.clear();
  root->SelectGirlArea(GirlAreaName::HipsArea);
  root->ChangeController(Type::Inventory);
  // A second tap while the areas screen hides, and a back while the circle shows.
  root->ChangeController(Type::Inventory);
  S("areas").Finish();
  root->ChangeController(Type::GirlAreas);
  // Four requests came in but only the first was carried out. Had the second been queued, the
  // circle would be hidden or engaged again here.
  EXPECT_EQ(journal, (Journal{"disengage areas", "engage circle"}));
  S("circle").Finish();
  EXPECT_EQ(root->CurrentGirlArea(), GirlAreaName::HipsArea);
  // Dropped requests leave the history alone: the last screen is still the one the circle was
  // opened from.
  EXPECT_EQ(root->LastControllerType(), Type::GirlAreas);
  // A bought item picked while the circle is still switching: it becomes the selected item
  // ("TickleItemSelected" fires), but no screen changes.
  root->ChangeController(Type::GirlAreas);
  journal.clear();
  // Picking an item does not depend on the switch being finished, unlike the change of screen on
  // the next line.
  root->SelectTickleItem(TickleItem::Feather);
  root->ChangeController(Type::TickleModes);
  EXPECT_EQ(items, std::vector<TickleItem>{TickleItem::Feather});
  EXPECT_EQ(root->CurrentSelectedItem(), TickleItem::Feather);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(root->CurrentControllerType(), Type::GirlAreas);
}

// A screen wired to another root stops the start flow at once: no intro, no screen, no interface.
TEST_F(GirlSceneRootControllerTest, AScreenOfAnotherRootStopsTheStartFlow) {
  Build(std::nullopt, "modes");
  // Starts from a hidden interface, so a start flow that went on to show it would be noticed.
  canvas->SetAlpha(0);
  rootObject->SetActive(true);
  TickFrames(5);
  EXPECT_EQ(Logged("Start 'gameModesController' has wrong root!"), 1);
  EXPECT_EQ(Logged("has wrong root!"), 1) << "the first wrong one only";
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(canvas->alpha(), 0.f);
}

TEST_F(GirlSceneRootControllerTest, TheCanvasShowsAndHides) {
  Build();
  // Hidden first, so that the show has something to change.
  root->HideGirlSceneCanvas();
  EXPECT_EQ(canvas->alpha(), 0.f);
  root->ShowGirlSceneCanvas();
  EXPECT_EQ(canvas->alpha(), 1.f);
}

TEST_F(GirlSceneRootControllerTest, WithoutARecoveryTheRestorerIsDoneAtOnce) {
  Build();
  EXPECT_FALSE(root->RecoveryMode());
  EXPECT_EQ(recovery->GetLoadProgress(), 1.f);
  EXPECT_EQ(recovery->GetModuleName(), "MenuSceneRootRestorer");
}

TEST_F(GirlSceneRootControllerTest, AnInventoryRecoveryOpensTheCircleOfItsAreaAndCompletesTwoSecondsLater) {
  Build(GirlSceneRecoveryConfig{Type::Inventory, GirlAreaName::HipsArea, TickleItem::Feather});
  EXPECT_TRUE(root->RecoveryMode());
  // Not done as soon as there is something to restore, even before the restoring begins; otherwise
  // a loading screen waiting for this module could go too early.
  EXPECT_EQ(recovery->GetLoadProgress(), 0.f);
  recovery->StartRestoreProcess();
  EXPECT_EQ(journal, Journal{"engage circle"});
  EXPECT_EQ(root->CurrentGirlArea(), GirlAreaName::HipsArea);
  EXPECT_EQ(root->RecoveryControllerType(), Type::Inventory);
  // The circle is opened directly. Going through the areas screen first would leave `GirlAreas`
  // here.
  EXPECT_EQ(root->LastControllerType(), Type::None);
  EXPECT_TRUE(items.empty()) << "an Inventory recovery picks no item";
  S("circle").Finish();
  // 1.9 seconds fall just short of the 2-second wait and the further 0.2 pass it, at 2.1. The
  // circle has already finished, so only the time is holding the module back.
  TickSeconds(1.9);
  EXPECT_EQ(recovery->GetLoadProgress(), 0.f) << "the loading screen stays up 2 seconds";
  TickSeconds(0.2);
  EXPECT_EQ(recovery->GetLoadProgress(), 1.f);
}

TEST_F(GirlSceneRootControllerTest, AGameModesRecoverySelectsTheItemAndOpensTheModesOverTheCircle) {
  Build(GirlSceneRecoveryConfig{Type::GameModes, GirlAreaName::BellyArea, TickleItem::Toothbrush});
  // The circle ends at once in this case (it is not shown), so the second switch goes through.
  S("circle").instant = true;
  recovery->StartRestoreProcess();
  // Two switches in a row: the circle is engaged and finishes at once, which frees the root for
  // the second one. With a circle still showing, the request for the modes would be dropped as
  // busy.
  EXPECT_EQ(journal, (Journal{"engage circle", "disengage circle", "engage modes"}));
  EXPECT_EQ(items, std::vector<TickleItem>{TickleItem::Toothbrush});
  EXPECT_EQ(root->CurrentGirlArea(), GirlAreaName::BellyArea);
  EXPECT_EQ(root->RecoveryControllerType(), Type::None) << "only an Inventory recovery sets it";
  EXPECT_EQ(root->CurrentControllerType(), Type::GameModes);
  EXPECT_EQ(root->LastControllerType(), Type::Inventory);
  TickSeconds(2.1);
  // The modes screen never reported itself shown in this test, so completion depends on the time
  // and not on the screen.
  EXPECT_EQ(recovery->GetLoadProgress(), 1.f);
}

// A screen the root cannot restore (or no body area): logged, the areas screen opens instead and
// the module completes, so the loading screen waiting for it goes.
TEST_F(GirlSceneRootControllerTest, ARecoveryItCannotRestoreFallsBackToTheAreasScreenAndCompletes) {
  // The first three name a screen that cannot be restored, with a good area. The last two name a
  // screen that can, but `None` and `Idle` are not areas of the body.
  const GirlSceneRecoveryConfig cases[] = {
      {Type::None, GirlAreaName::BellyArea, TickleItem::Hand},
      {Type::GirlAreas, GirlAreaName::BellyArea, TickleItem::Hand},
      {Type::TickleModes, GirlAreaName::BellyArea, TickleItem::Hand},
      {Type::Inventory, GirlAreaName::None, TickleItem::Hand},
      {Type::GameModes, GirlAreaName::Idle, TickleItem::Hand},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.RecoveryScreen));
    Reset();
    Build(k);
    recovery->StartRestoreProcess();
    EXPECT_EQ(Logged("RestoreController can't restore to 'controllerType' "), 1);
    EXPECT_EQ(journal, Journal{"engage areas"});
    // Each case names an item, yet none is selected: the recovery is turned down before its item
    // is used.
    EXPECT_TRUE(items.empty());
    S("areas").Finish();
    EXPECT_FALSE(root->IsBusy());
    TickSeconds(2.1);
    EXPECT_EQ(recovery->GetLoadProgress(), 1.f);
  }
}

}  // namespace
}  // namespace tickle::testing
