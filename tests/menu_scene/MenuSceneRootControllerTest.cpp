// The menu's screen switch and its recovery, with screens that finish showing when the test
// says so, the real home model and the episodes record as the signal carries it.

#include <gtest/gtest.h>

#include "core/definitions/CommonDefinitions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "menu_scene/MenuSceneDefinitions.h"
#include "menu_scene/home/HomeScreenModel.h"
#include "menu_scene/root/MenuSceneRootController.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle::testing {
namespace {

using Type = MenuSceneRootController::ControllerType;

// A screen that reports shown or hidden only when `Finish` is called.
class FakeScreen : public MenuSceneSubController {
 public:
  // Both fakes get the same `log`, so one list holds the order of calls across the two screens.
  // The pointer is borrowed and must outlive the screen.
  FakeScreen(MenuSceneRootController* root, std::string name, std::vector<std::string>* log)
      : MenuSceneSubController(root), name(std::move(name)), log(log) {}
  // Keeps the completion callback instead of calling it, which leaves the switch half done until
  // the test calls `Finish`. A second engage or disengage before that would overwrite the first
  // callback, and it would then be lost.
  MenuSceneSubController* EngageController(std::function<void()> done) override {
    log->push_back("engage " + name);
    pending = std::move(done);
    return this;
  }
  void DisengageController(std::function<void()> done) override {
    log->push_back("disengage " + name);
    pending = std::move(done);
  }
  void Finish() {
    // The callback is taken out before it runs, because it may start the next switch and store a
    // new `pending` on this same screen. Clearing afterwards would wipe that one. The explicit
    // null is needed since a moved-from std::function has no specified state. With nothing
    // pending, the call does nothing.
    auto f = std::move(pending);
    pending = nullptr;
    if (f) f();
  }
  std::string name;
  std::vector<std::string>* log;
  std::function<void()> pending;
};

// The home restorer over the real home model; the girl restorer shows at once and completes
// its data load when the test says so.
class Restorers : public IHomeScreenRestorer, public IGirlScreenRestorer, public ICollectionRestorer {
 public:
  HomeScreenModel* model = nullptr;
  MenuSceneSubController* girl = nullptr;
  // Held until a test calls them, so each stage of the recovery can be inspected before the next
  // begins.
  std::function<void()> girlLoaded, collectionDone;
  std::vector<std::string> calls;
  // Passes the choice on to the real home model and returns its verdict, so whether an episode can
  // be selected depends on the record that model has received. `model` must be set before a record
  // is sent.
  bool GirlScreenRecoveryProcess(int episodeNumber) override {
    calls.push_back("select " + std::to_string(episodeNumber));
    return model->EpisodeSelectedHandler(episodeNumber);
  }
  // Hands the girl screen back directly, without `EngageController`, which is why a restored
  // screen leaves no "engage girl" in `log`.
  MenuSceneSubController* GirlScreenRecoveryProcess(std::function<void()> end) override {
    calls.push_back("girl screen");
    girlLoaded = std::move(end);
    return girl;
  }
  // The area is written as its number: episode 2 with BellyArea gives "collection 2 2".
  void CollectionRecoveryProcess(int episodeNumber, GirlAreaName area, std::function<void()> end) override {
    calls.push_back("collection " + std::to_string(episodeNumber) + " " +
                    std::to_string(static_cast<int>(area)));
    collectionDone = std::move(end);
  }
};

// Episodes are numbered from 1 and the first `open` of them are opened. Record(4, 3) opens 1 to 3,
// leaves 4 closed, and gives progress 3, 6, 9 and 12 out of 12.
EpisodesInfoModels Record(int episodes, int open) {
  EpisodesInfoModels r;
  for (int n = 1; n <= episodes; ++n) {
    EpisodeInfoModel e;
    e.episodeNumber = n;
    e.isEpisodeOpened = n <= open;
    e.currentProgressValue = 3 * n;
    e.maximumProgressValue = 12;
    e.starsToOpenEpisode = 40;
    r.episodesModel.push_back(e);
  }
  return r;
}

class MenuSceneRootControllerTest : public LoggerFixture {
 protected:
  // Wires the root, the fakes and the recovery into one container and starts it. No transfer means
  // a plain start; with one, the recovery waits for the `Records` call that a test makes
  // afterwards.
  void Build(std::optional<MenuSceneRecoveryData> transfer) {
    auto& object = engine::CreateGameObject("MenuRoot");
    root = &object.AddComponent<MenuSceneRootController>();
    home = std::make_unique<FakeScreen>(root, "home", &log);
    girl = std::make_unique<FakeScreen>(root, "girl", &log);
    restorers.girl = girl.get();
    // Four tiles, numbered 1 to 4 like the episodes in the records the tests send.
    for (int n = 1; n <= 4; ++n) tiles.push_back(std::make_unique<EpisodeTileModel>(n));
    std::vector<EpisodeTileModel*> tilePointers;
    for (auto& t : tiles) tilePointers.push_back(t.get());
    using Ids = CommonDefinitions::CustomSignalIDs;
    for (auto id : {Ids::EpisodesInfoRecieved, Ids::StarsBalanceRecieved})
      c.Bind<CustomSignal>().WithId(std::string(id)).AsCached();
    c.Bind<CustomSignal>()
        .WithId(std::string(MenuSceneDefinitions::CustomSignalIDs::UpdateGirlInfoView))
        .AsCached();
    c.Bind<IAnalyticsLogger>().FromInstance(static_cast<IAnalyticsLogger*>(&analytics));
    c.Bind<MenuSceneRootController>().FromInstance(root);
    // The two screens are bound under the same type, so the id alone tells them apart.
    c.Bind<MenuSceneSubController>()
        .WithId(std::string(MenuSceneRootController::kHomeScreenControllerId))
        .FromInstance(home.get());
    c.Bind<MenuSceneSubController>()
        .WithId(std::string(MenuSceneRootController::kGirlScreenControllerId))
        .FromInstance(girl.get());
    // The home model first: its record handler must run before the recovery's.
    c.Bind<HomeScreenModel>()
        .FromMethod([tilePointers](const engine::Resolver&) {
          // The model gets raw pointers while `tiles` keeps ownership. The lambda holds its own
          // copy of the pointer list, because the local one is gone once `Build` returns.
          return std::make_unique<HomeScreenModel>(tilePointers);
        })
        .AsSingle()
        .NonLazy();
    c.Bind<IHomeScreenRestorer>().FromInstance(static_cast<IHomeScreenRestorer*>(&restorers));
    c.Bind<IGirlScreenRestorer>().FromInstance(static_cast<IGirlScreenRestorer*>(&restorers));
    c.Bind<ICollectionRestorer>().FromInstance(static_cast<ICollectionRestorer*>(&restorers));
    c.Bind<MenuSceneRootController::MenuSceneRootRecovery>()
        .FromMethod([transfer](const engine::Resolver&) {
          return std::make_unique<MenuSceneRootController::MenuSceneRootRecovery>(transfer);
        })
        .AsSingle()
        .NonLazy();
    // The root was made by AddComponent, outside the container, so it has to be queued to get its
    // dependencies, and that before the container starts.
    c.QueueForInject(*root);
    c.Start();
    c.InitializeAll();
    model = c.Resolve<HomeScreenModel>();
    // The model exists only once the container has built it, so the restorer is completed here,
    // ahead of any record.
    restorers.model = model;
    recovery = c.Resolve<MenuSceneRootController::MenuSceneRootRecovery>();
    // Notes the episode number of each selection that is sent out; an argument of another type is
    // skipped. The returned subscription is kept in `selections` so that listening lasts for the
    // whole test.
    selections = c.Resolve<CustomSignal>(MenuSceneDefinitions::CustomSignalIDs::UpdateGirlInfoView)
                     ->Subscribe(CustomDelegate([this](const SignalArgs& a) {
                       if (auto* config = a.Get<GirlScreenConfig>(0))
                         selected.push_back(config->EpisodeNumber);
                     }));
  }
  void TearDown() override {
    // The subscription is dropped first, while the container and the signal it belongs to are
    // still up.
    selections = {};
    c.Shutdown();
    LoggerFixture::TearDown();
  }
  void Records(const EpisodesInfoModels& r) {
    c.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::EpisodesInfoRecieved)->Invoke(SignalArgs{r});
  }

  // Declared first, so destroyed last, after the screens and tiles it was given pointers to.
  // TearDown shuts it down while those still exist.
  engine::Container c;
  MenuSceneRootController* root = nullptr;
  std::unique_ptr<FakeScreen> home, girl;
  std::vector<std::unique_ptr<EpisodeTileModel>> tiles;
  std::vector<std::string> log;
  Restorers restorers;
  ::testing::NiceMock<MockAnalyticsLogger> analytics;
  HomeScreenModel* model = nullptr;
  MenuSceneRootController::MenuSceneRootRecovery* recovery = nullptr;
  std::vector<int> selected;
  engine::Subscription selections;
};

TEST_F(MenuSceneRootControllerTest, WithoutATransferTheModuleIsDoneAndLoadingOpensTheHomeScreenOnce) {
  Build(std::nullopt);
  EXPECT_EQ(recovery->GetLoadProgress(), 1.f);
  // Set before the loading signal, since the call is expected during the steps that follow.
  EXPECT_CALL(analytics, LogMainMenu()).Times(1);
  root->SceneModulesLoadedSignal();
  EXPECT_EQ(log, std::vector<std::string>{"engage home"});
  EXPECT_TRUE(root->IsBusy());
  home->Finish();
  EXPECT_FALSE(root->IsBusy());
  EXPECT_EQ(root->CurrentControllerType(), Type::HomeScreen);
}

TEST_F(MenuSceneRootControllerTest, RequestsDuringASwitchAreDroppedAndLeavingStaysBusy) {
  Build(std::nullopt);
  root->SceneModulesLoadedSignal();
  home->Finish();
  // Two selections in quick succession open one girl screen.
  root->ChangeController(Type::GirlScreen);
  // Arrives while home is still hiding. Had it been accepted or queued, `log` would show more than
  // one "disengage home" or a second girl screen later.
  root->ChangeController(Type::GirlScreen);
  EXPECT_EQ(log, (std::vector<std::string>{"engage home", "disengage home"}));
  // The end of the hide is what starts the next screen's show, so the two do not overlap.
  home->Finish();
  EXPECT_EQ(log.back(), "engage girl");
  // Back during the girl screen's show does nothing.
  root->ChangeController(Type::HomeScreen);
  EXPECT_EQ(log.back(), "engage girl");
  girl->Finish();
  EXPECT_EQ(root->LastControllerType(), Type::HomeScreen);
  // Play: the girl screen hides and the root accepts nothing more.
  root->ChangeController(Type::None);
  // With None no screen follows, and the root stays busy even after the hide has completed. That
  // is what blocks the request below.
  girl->Finish();
  EXPECT_EQ(log.back(), "disengage girl");
  root->ChangeController(Type::HomeScreen);
  EXPECT_EQ(log.back(), "disengage girl");
  EXPECT_TRUE(root->IsBusy());
}

TEST_F(MenuSceneRootControllerTest, RecoveryRestoresTheGirlScreenFromTheRecordTheHomeModelKept) {
  // The fields are screen, area and episode: 2 is the girl screen, and area None means no
  // collection to reopen.
  Build(MenuSceneRecoveryData{2, GirlAreaName::None, 3});
  EXPECT_EQ(recovery->GetLoadProgress(), 0.f);
  Records(Record(4, 3));
  // The home model's handler ran first, so the selection found episode 3.
  EXPECT_EQ(restorers.calls, (std::vector<std::string>{"select 3", "girl screen"}));
  EXPECT_EQ(selected, std::vector<int>{3});
  EXPECT_EQ(root->CurrentControllerType(), Type::GirlScreen);
  // The girl screen was put in place without leaving another, so there is no previous screen.
  EXPECT_EQ(root->LastControllerType(), Type::None);
  EXPECT_EQ(recovery->GetLoadProgress(), 0.f);
  // Without an area the girl screen's data is the last thing awaited, and progress goes from 0 to
  // 1 here.
  restorers.girlLoaded();
  EXPECT_EQ(recovery->GetLoadProgress(), 1.f);
  // Loading done: no home screen over the restored girl screen; a later record restores nothing.
  root->SceneModulesLoadedSignal();
  Records(Record(4, 4));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(restorers.calls.size(), 2u);
  // Back engages the home screen for the first time.
  root->ChangeController(Type::HomeScreen);
  girl->Finish();
  EXPECT_EQ(log, (std::vector<std::string>{"disengage girl", "engage home"}));
}

TEST_F(MenuSceneRootControllerTest, RecoveryWithACollectionWaitsForTheRootThenForTheWindow) {
  Build(MenuSceneRecoveryData{2, GirlAreaName::BellyArea, 2});
  Records(Record(4, 2));
  // Made busy before the data load ends, so the collection step meets a busy root.
  root->SetBusy();
  restorers.girlLoaded();
  TickFrames(3);
  EXPECT_EQ(restorers.calls.size(), 2u);  // waits while the root is busy
  root->EndBusy();
  // The wait is checked as frames pass, so the collection opens after some ticks and not inside
  // `EndBusy`.
  TickFrames(2);
  EXPECT_EQ(restorers.calls.back(), "collection 2 2");
  // The recovery holds the root busy while the window opens, and progress stays 0 until
  // `collectionDone` releases both.
  EXPECT_TRUE(root->IsBusy());
  EXPECT_EQ(recovery->GetLoadProgress(), 0.f);
  restorers.collectionDone();
  EXPECT_FALSE(root->IsBusy());
  EXPECT_EQ(recovery->GetLoadProgress(), 1.f);
}

// A screen other than the girl screen, or an episode the record lacks: logged, the module
// completes and the home screen opens as after a plain start.
TEST_F(MenuSceneRootControllerTest, ARecoveryToAnotherScreenCompletesAndOpensTheHomeScreen) {
  // Screen 1 is the home screen, which the recovery refuses although episode 2 is open in the
  // record.
  Build(MenuSceneRecoveryData{1, GirlAreaName::None, 2});
  Records(Record(4, 4));
  EXPECT_EQ(recovery->GetLoadProgress(), 1.f);
  EXPECT_EQ(Logged("RestoreController can't restore to 'controllerType' HomeScreen"), 1);
  root->SceneModulesLoadedSignal();
  EXPECT_EQ(log, std::vector<std::string>{"engage home"});
}

TEST_F(MenuSceneRootControllerTest, ARecoveryOfAnEpisodeTheRecordLacksCompletesAndOpensTheHomeScreen) {
  // The record holds episodes 1 to 4, so 7 matches none. No selection is sent, and the area is of
  // no consequence.
  Build(MenuSceneRecoveryData{2, GirlAreaName::ArmpitsArea, 7});
  Records(Record(4, 4));
  EXPECT_EQ(recovery->GetLoadProgress(), 1.f);
  EXPECT_EQ(Logged("does not contains 'selectedEpisodeNumber' 7"), 1);
  EXPECT_TRUE(selected.empty());
  root->SceneModulesLoadedSignal();
  EXPECT_EQ(log, std::vector<std::string>{"engage home"});
}

}  // namespace
}  // namespace tickle::testing
