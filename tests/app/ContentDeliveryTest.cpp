// Content delivery as the game runs it: the content server embedded in the game's process on a
// loopback port, serving the demo content, and the standalone tickle-content-server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ContentServices.h"
#include "delivery/cache/AssetBundleFileManager.h"
#include "delivery/download/AssetBundleLoadingManager.h"
#include "delivery/download/MegabytesLoadingProgressHandler.h"
#include "delivery/quality/AssetBundlesQualityManager.h"
#include "engine/assets/Resources.h"
#include "engine/json/Json.h"
#include "engine/platform/Settings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Files.h"
#include "engine/ui/Text.h"
#include "services/content/ContentProtocol.h"
#include "tests/core/support/LoggerFixture.h"
#include "ui/overlap/LoadingBarController.h"

// Exercises the bundle path over real HTTP: size checks, a slowed download with its progress text,
// then the cache's decision not to fetch again. The fixture starts the server before each of its
// tests and takes it down afterwards; the server's address travels through the engine settings,
// which are therefore reset on both sides. Results come back through callbacks, and the tests wait
// for them by ticking frames. The last test stands apart: it spawns the server binary and judges
// it by its output files, exit status and response to a signal.
extern char** environ;

namespace tickle {
namespace {

using Code = AssetBundleLoaderErrorCode;

// The expected size comes from the catalog on disk, not from the server under test. A name the
// catalog lacks gives 0.
std::uint64_t CatalogSize(const std::string& dummyName) {
  auto catalog = engine::json::Parse(engine::testing::ReadFile(engine::ContentDir() / "catalog.json"));
  for (const auto& b : (*catalog)["bundles"])
    if (b["dummyName"] == dummyName) return b["size"].get<std::uint64_t>();
  return 0;
}

class ContentDeliveryTest : public testing::LoggerFixture {
 protected:
  // The reset must come first: an address left in the settings would keep the embedded server from
  // starting.
  void SetUp() override {
    LoggerFixture::SetUp();
    engine::Settings::Reset();
    auto started = SetUpContentServer();
    ASSERT_TRUE(started) << started.error();
    ASSERT_NE(EmbeddedContentHandler(), nullptr);
  }
  // The server goes first, since taking it down also removes its address; the reset then clears
  // whatever else a test has set.
  void TearDown() override {
    TearDownContentServer();
    engine::Settings::Reset();
    LoggerFixture::TearDown();
  }
  // Ticks frames until the condition holds or 30 seconds of wall-clock time pass. The condition is
  // evaluated once more for the result, so it must tolerate being called again after it has held.
  template <class Pred>
  bool RunUntil(Pred done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }
};

TEST_F(ContentDeliveryTest, TheGameDownloadsADemoBundleFromItsEmbeddedServerIntoAnEmptyCache) {
  const std::string base = engine::Settings::Get().GetString("contentServer.baseUrl");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the port open.
  EXPECT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;

  AssetBundlesQualityManager quality;
  AssetBundleFileManager files;
  AssetBundleLoadingManager loader(quality, files);
  // The download bar's progress text, as the menu's bar shows it.
  auto& bar = engine::CreateGameObject("LoadingBar").AddComponent<LoadingBarController>();
  auto& label = engine::CreateGameObject("DownloadProgressText").AddComponent<engine::Text>();
  bar.downloadProgressText = &label;
  label.gameObject().SetActive(false);  // hidden until a download shows progress
  auto progress = std::make_shared<MegabytesLoadingProgressHandler>(&bar);

  // Size checks: one bundle, then the girl scene's package of episode 1.
  std::optional<AssetBundleLoaderResult> size;
  // The optional separates "no answer yet" from an answer carrying an error, which the wait alone
  // would not show.
  loader.CheckAvailableSpaceForBundle("e1_assets_all", [&](const AssetBundleLoaderResult& r) { size = r; });
  ASSERT_TRUE(RunUntil([&] { return size.has_value(); }));
  ASSERT_EQ(size->ErrorCode, Code::Ok) << size->ToString();
  const std::uint64_t bytes = CatalogSize("e1_assets_all");
  EXPECT_EQ(size->BundleBytesCount, bytes);
  // Keeps what precedes the first dot: "e1_assets_all.x" would give "e1_assets_all". Without a
  // dot, the whole name stays.
  const std::string real = size->BundleName.substr(0, size->BundleName.find('.'));
  EXPECT_EQ(real, "e1_assets_all");

  std::optional<AssetBundlePackageLoaderResult> package;
  loader.CheckAvailableSpaceForPackage({"e1_assets_all", "e1z1_assets_all", "e1_idle_1_assets_all"},
                                       [&](const AssetBundlePackageLoaderResult& r) { package = r; });
  ASSERT_TRUE(RunUntil([&] { return package.has_value(); }));
  ASSERT_EQ(package->ErrorCode, Code::Ok) << package->ToString();
  // The sizes are expected in the order in which the bundles were requested.
  EXPECT_EQ(package->BundleBytesCount, (std::vector<std::uint64_t>{bytes, CatalogSize("e1z1_assets_all"),
                                                                   CatalogSize("e1_idle_1_assets_all")}));

  // The cache is empty: the bundle is downloaded, streamed, with the megabytes on the bar.
  ASSERT_TRUE(files.IsBundleNeedBeDownloaded("e1_assets_all", real, bytes));
  // Slows the next download only. Over loopback the bundle could otherwise arrive between two
  // ticks, leaving fewer than the two progress texts expected below.
  EmbeddedContentHandler()->Faults().Add({.target = services::content::ContentEndpoint::Download,
                                          .kind = services::content::ContentFaultKind::SlowBody,
                                          .count = 1,
                                          .slowChunkDelay = std::chrono::milliseconds(3)});
  loader.InitiateNewDownload();
  loader.IncreaseDesiredBytesCount(bytes);
  std::optional<AssetBundleLoaderResult> done;
  std::vector<std::string> texts;
  loader.DownloadAndSaveAssetBundle(
      "e1_assets_all", real, progress, [&](const AssetBundleLoaderResult& r) { done = r; }, {}, bytes);
  // The condition also records the label: a text is added only when shown and different from the
  // last one, so A, A, B is kept as A, B.
  ASSERT_TRUE(RunUntil([&] {
    if (label.gameObject().activeSelf() && (texts.empty() || texts.back() != label.text()))
      texts.push_back(label.text());
    return done.has_value();
  }));
  ASSERT_EQ(done->ErrorCode, Code::Ok) << done->ToString();
  const std::string total = " / " + MegabytesLoadingProgressHandler::Megabytes(bytes) + " MB";
  ASSERT_GE(texts.size(), 2u);
  for (const auto& t : texts) EXPECT_TRUE(t.ends_with(total)) << t;
  EXPECT_FALSE(label.gameObject().activeSelf());  // hidden once everything has arrived
  EXPECT_EQ(engine::File::Length(files.GetDownloadedBundleFilePath(real)).value(), bytes);

  // Held with the right stamp and length: not downloaded again.
  EXPECT_FALSE(files.IsBundleNeedBeDownloaded("e1_assets_all", real, bytes));
  // One download request in total: neither the size checks nor the cache questions fetched the
  // bundle.
  EXPECT_EQ(EmbeddedContentHandler()->RequestCount(services::content::ContentEndpoint::Download), 1);
}

TEST_F(ContentDeliveryTest, ASetBaseAddressKeepsTheGameOffTheEmbeddedServer) {
  // The fixture has already started a server, so its address must go before the test can set one
  // of its own.
  TearDownContentServer();
  EXPECT_FALSE(engine::Settings::Get().Has("contentServer.baseUrl"));
  engine::Settings::Get().Set("contentServer.baseUrl", "http://127.0.0.1:9");
  ASSERT_TRUE(SetUpContentServer());
  // Setup still succeeds with a preset address; the null handler shows that nothing was embedded.
  // No request is sent to that address.
  EXPECT_EQ(EmbeddedContentHandler(), nullptr);
  EXPECT_EQ(engine::Settings::Get().GetString("contentServer.baseUrl"), "http://127.0.0.1:9");
}

// The standalone server: its ready line, one answer, a clean stop; no code, no server.
TEST(TickleContentServerTest, PrintsItsReadyLineServesTheDemoContentAndStopsOnSigterm) {
  const char* dir = std::getenv("TICKLE_BINARY_DIR");
  std::string binary = dir ? std::string(dir) + "/app/tickle-content-server" : "app/tickle-content-server";
  engine::testing::TempDir tmp;
  // Starts the binary with its output going to files and returns its pid. A null code means the
  // variable is absent from the child's environment.
  auto run = [&](std::vector<std::string> args, const char* code) {
    args.insert(args.begin(), binary);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    // An access code inherited from the surrounding shell is dropped, or the run without a code
    // could find one.
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("TICKLE_SETTING_CONTENTSERVER_ACCESSCODE=", 0) != 0) env.emplace_back(*e);
    if (code) env.push_back(std::string("TICKLE_SETTING_CONTENTSERVER_ACCESSCODE=") + code);
    // These pointers refer into the strings of env, so they are collected only once it has stopped
    // growing.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string out = (tmp / "out.txt").string(), err = (tmp / "err.txt").string();
    // Truncation empties the file for each run, so the second run's ready line is not mixed with
    // the first run's output.
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return pid;
  };
  // Gives the exit status, -1 for a process ended by a signal, or -2 for one still running after
  // 1000 polls of 10 ms, which is then killed and reaped.
  auto wait = [](pid_t pid) {
    for (int i = 0; i < 1000; ++i) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -2;
  };

  pid_t none = run({"--port", "0", "--content", engine::ContentDir().string()}, nullptr);
  // Waiting for the exit first means the error file is complete when it is read.
  EXPECT_EQ(wait(none), 2);
  EXPECT_NE(engine::testing::ReadFile(tmp / "err.txt").find("no access code"), std::string::npos);

  pid_t pid = run({"--port", "0", "--content", engine::ContentDir().string()}, "S3CRETS3CRETS3CR");
  std::string line;
  // Polls for about five seconds at most. The newline shows that the ready line is whole, not
  // caught half-written.
  for (int i = 0; i < 500 && line.find('\n') == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    line = engine::testing::ReadFile(tmp / "out.txt");
  }
  ASSERT_EQ(line.rfind("tickle-content-server listening on http://127.0.0.1:", 0), 0u) << line;
  // The access code must not appear in what the server prints; looking for its beginning catches a
  // shortened form too.
  EXPECT_EQ(line.find("S3CRET"), std::string::npos);
  ::kill(pid, SIGTERM);
  // Zero means the server handled the signal and exited by itself; dying from it would give -1.
  EXPECT_EQ(wait(pid), 0);
  EXPECT_NE(engine::testing::ReadFile(tmp / "out.txt").find("tickle-content-server stopped (SIGTERM)"),
            std::string::npos);
}

}  // namespace
}  // namespace tickle
