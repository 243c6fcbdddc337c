/*
 * Registers hand-made modules with a watcher and checks the mean progress it reports, the lines it
 * logs and when its list empties. The progress query has side effects: it logs a module when it
 * first finds it ended, and it clears the list once all modules are done, so the order of queries
 * and registrations matters. Registering through the auto-loadable type resets a new module, while
 * registering through an ILoadable pointer leaves it alone.
 */
#include "core/loadable/LoadingModulesWatcher.h"

#include <gtest/gtest.h>

#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

struct Module : IAutoLoadable {
  Module(std::string name, float progress) : name(std::move(name)), progress(progress) {}
  float GetLoadProgress() override { return progress; }
  std::string GetModuleName() override { return name; }
  void ResetLoadingProgress() override {
    progress = 0;
    ++resets;
  }
  std::string name;
  float progress;
  int resets = 0;
};

class LoadingModulesWatcherTest : public testing::LoggerFixture {
 protected:
  LoadingModulesWatcher watcher;
};

TEST_F(LoadingModulesWatcherTest, TheMeanOfTheModulesAndEachEndedModuleLoggedOnce) {
  Module a("VideoRepository", 0.5f), b("MusicController", 1);
  // The cast picks the plain overload. The auto-loadable one would reset both modules to 0, and
  // the mean would not be (0.5 + 1) / 2 = 0.75.
  watcher.RegisterModule(static_cast<ILoadable*>(&a));
  watcher.RegisterModule(static_cast<ILoadable*>(&b));
  EXPECT_FLOAT_EQ(watcher.GetAllModulesLoadProgress("LoadingScreen"), 0.75f);
  // The second query returns the same mean but must add no line, since MusicController has already
  // been reported.
  EXPECT_FLOAT_EQ(watcher.GetAllModulesLoadProgress("LoadingScreen"), 0.75f);
  auto lines = CachedLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Log|LoadingScreen: GetAllModulesLoadProgress module MusicController was ended.\n"
                          "Progress: 1/2\nModules left to load:\nVideoRepository\n."),
            std::string::npos)
      << lines[0];
  a.progress = 1;
  EXPECT_FLOAT_EQ(watcher.GetAllModulesLoadProgress("LoadingScreen"), 1);
  EXPECT_NE(CachedLines().back().find("module VideoRepository was ended.\nProgress: 2/2\n."),
            std::string::npos);
  EXPECT_EQ(watcher.GetRegistredModulesCount(), 0);  // emptied once all are done
}

TEST_F(LoadingModulesWatcherTest, AlmostOneCountsAsDoneAndAnEmptyListAsOne) {
  // A value this close to 1 ends the module, so the first query empties the list and the second
  // one meets an empty list.
  Module only("CSVLoader", 0.9999995f);
  watcher.RegisterModule(static_cast<ILoadable*>(&only));
  EXPECT_NEAR(watcher.GetAllModulesLoadProgress("LoadingScreen"), 1, 1e-6);
  EXPECT_EQ(watcher.GetRegistredModulesCount(), 0);
  EXPECT_EQ(watcher.GetAllModulesLoadProgress("LoadingScreen"), 1.f);
  EXPECT_EQ(Logged("Warn|LoadingScreen: GetAllModulesLoadProgress failed, cuz 'modulesList' is empty!."), 1);
}

TEST_F(LoadingModulesWatcherTest, AModuleIsListedOnceAndOnlyANewAutoLoadableIsReset) {
  Module auto1("BundleManager", 1);
  watcher.RegisterModule(&auto1);
  EXPECT_EQ(auto1.resets, 1);
  // Progress moves off zero so that an unwanted second reset would show in the value as well as in
  // the counter.
  auto1.progress = 0.5f;
  watcher.RegisterModule(&auto1);
  watcher.RegisterModule(static_cast<ILoadable*>(&auto1));
  EXPECT_EQ(auto1.resets, 1);
  EXPECT_FLOAT_EQ(auto1.progress, 0.5f);
  EXPECT_EQ(watcher.GetRegistredModulesCount(), 1);
  EXPECT_EQ(
      Logged(
          "Warn|LoadingModulesWatcher: RegisterModule failed, cuz module BundleManager is already exist in "
          "'modulesList'!."),
      2);

  Module other("FontsLoader", 0);
  LoadingModulesWatcher scene;
  scene.RegisterModule(&other);
  scene.RegisterModule(static_cast<ILoadable*>(&auto1));
  watcher.RegistersModulesFromWatcher(scene);  // plain registration: nothing is reset
  EXPECT_EQ(other.resets, 1);
  EXPECT_EQ(watcher.GetRegistredModulesCount(), 2);
  EXPECT_EQ(watcher.GetRegistredModulesNames(), "BundleManager\nFontsLoader\n");
}

}  // namespace
}  // namespace tickle
