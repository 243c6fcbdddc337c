// The content-server client against the content server stand-in on loopback: size checks,
// streamed downloads with megabyte progress, and every way a download can fail leaving no file.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "delivery/cache/AssetBundleFileManager.h"
#include "delivery/connectivity/InternetConnectionChecker.h"
#include "delivery/download/AssetBundleLoadingManager.h"
#include "delivery/download/MegabytesLoadingProgressHandler.h"
#include "delivery/quality/AssetBundlesQualityManager.h"
#include "engine/platform/Settings.h"
#include "tests/delivery/support/ContentServerFixture.h"
#include "tests/support/LoopbackServer.h"

namespace tickle {
namespace {

namespace fs = std::filesystem;
using services::content::ContentEndpoint;
using services::content::ContentFaultKind;
using Code = AssetBundleLoaderErrorCode;

// Drives the download client through size checks, package checks and streamed downloads, and looks
// at the report, the progress text, the log and the cache folder after them. SetUp registers two
// bundles before starting the content server, because the catalog is written at start. The helpers
// SizeCheck, PackageCheck and Download issue a request, tick frames until its callback has filled
// an optional, and hand that back. Faults are queued on the server just before the request they
// should spoil. The last test covers the megabyte text by itself and through its installer.
struct TextRecorder : ILoadingTextProgress {
  std::vector<std::string> shown;
  int hidden = 0;
  void SetLoadingTextProgress(const std::string& p) override { shown.push_back(p); }
  void HideLoadingTextProgress() override { ++hidden; }
};

// Keeps one loader with its file manager, quality manager and progress handler for a test. Members
// are destroyed in reverse order, so the loader goes before the managers it was built with, and
// the progress handler before the text recorder it points to.
class AssetBundleLoadingManagerTest : public testing::ContentServerFixture {
 protected:
  void SetUp() override {
    ContentServerFixture::SetUp();
    e1 = AddBundle("e1_assets_all", 1 << 20);
    z1 = AddBundle("e1z1_assets_all", 70000);
    StartServer();
    // Built last, once the server is up and the settings hold its address; the loader needs the
    // file manager to exist first.
    files.emplace();
    loader.emplace(quality, *files);
  }
  // Returns an empty optional if no report arrives before the wait gives up, so callers test the
  // result before using it where that matters. The check inside it also pins down that a report
  // comes on a later frame and not from within the call.
  std::optional<AssetBundleLoaderResult> SizeCheck(const std::string& name) {
    std::optional<AssetBundleLoaderResult> out;
    loader->CheckAvailableSpaceForBundle(name, [&](const AssetBundleLoaderResult& r) { out = r; });
    EXPECT_FALSE(out) << "reported inside the call";
    RunUntil([&] { return out.has_value(); });
    return out;
  }
  std::optional<AssetBundlePackageLoaderResult> PackageCheck(const std::vector<std::string>& names) {
    std::optional<AssetBundlePackageLoaderResult> out;
    loader->CheckAvailableSpaceForPackage(names, [&](const AssetBundlePackageLoaderResult& r) { out = r; });
    RunUntil([&] { return out.has_value(); });
    return out;
  }
  // The expected size defaults to 0 for callers that have none to give. Fractions and handleSeen
  // are gathered in members, so they add up over several downloads in one test.
  std::optional<AssetBundleLoaderResult> Download(const std::string& dummy, const std::string& real,
                                                  std::uint64_t expected = 0) {
    std::optional<AssetBundleLoaderResult> out;
    loader->DownloadAndSaveAssetBundle(
        dummy, real, progress,
        [&](const AssetBundleLoaderResult& r) {
          out = r;
          // The handle is looked at while the report is being delivered, and the finding is kept
          // for the test to read afterwards.
          if (r.ErrorCode == Code::Ok) handleSeen = r.handle != nullptr;
        },
        [&](float f) { fractions.push_back(f); }, expected);
    RunUntil([&] { return out.has_value(); });
    return out;
  }
  // Lists whatever lies in the cache folder, under any name, so a partial file left under another
  // name than the final one would be noticed too.
  std::vector<fs::path> CacheFiles() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(data / "EncryptedData")) out.push_back(e.path().filename());
    return out;
  }
  fs::path Cached(const std::string& real) const { return data / "EncryptedData" / (real + ".bundle"); }

  std::string e1, z1;
  AssetBundlesQualityManager quality;
  std::optional<AssetBundleFileManager> files;
  std::optional<AssetBundleLoadingManager> loader;
  TextRecorder text;
  std::shared_ptr<MegabytesLoadingProgressHandler> progress =
      std::make_shared<MegabytesLoadingProgressHandler>(&text);
  std::vector<float> fractions;
  bool handleSeen = false;
};

TEST_F(AssetBundleLoadingManagerTest, ASizeCheckNamesTheBundleAndItsSize) {
  auto r = SizeCheck("e1_assets_all");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ErrorCode, Code::Ok);
  EXPECT_EQ(r->BundleName, "e1_assets_all.bundle");
  EXPECT_EQ(r->BundleBytesCount, e1.size());
  // The form names the bundle and the quality, never the access code.
  EXPECT_EQ(
      Logged("CreateWWWForm with arguments:\n'episodeParamName' e1_assets_all\n'bundleQualityParamName' 1"),
      1);
  EXPECT_EQ(Logged(testing::kAccessCode), 0);
}

TEST_F(AssetBundleLoadingManagerTest, SizeCheckFailuresCarryTheirKeys) {
  // The server answers an unknown name with a size of 0, as the logged argument shows. The loader
  // treats that as a wrong argument, although the request itself went through.
  auto unknown = SizeCheck("nothing_assets_all");
  EXPECT_EQ(unknown->ErrorCode, Code::ServerError);
  EXPECT_EQ(unknown->ErrorKey, "WrongArgumentFromServer");
  EXPECT_EQ(
      Logged("CheckAvailableSpaceForBundle error: Argument came from server is not valid.\nBundle name: "
             "nothing_assets_all\nArgument value: {\"bundleSize\":0"),
      1);

  // A refused access code surfaces under the same key as a failing server, and even the wrong code
  // must stay out of the log.
  engine::Settings::Get().Set("contentServer.accessCode", "WRONGWRONGWRONG0");
  auto refused = SizeCheck("e1_assets_all");
  EXPECT_EQ(refused->ErrorCode, Code::ServerError);
  EXPECT_EQ(refused->ErrorKey, "ServerError");
  EXPECT_EQ(Logged("WRONGWRONGWRONG0"), 0);
  // The right code goes back in, so that the next failure comes from the queued fault and not from
  // the refusal.
  engine::Settings::Get().Set("contentServer.accessCode", testing::kAccessCode);

  // With a count of 1 the fault is used up by the next size check and does not touch later ones.
  faults().Add({.target = ContentEndpoint::SizeCheck, .kind = ContentFaultKind::ServerError, .count = 1});
  EXPECT_EQ(SizeCheck("e1_assets_all")->ErrorKey, "ServerError");

  // No address at all fails at once, yet the report still comes on a later frame.
  engine::Settings::Get().Set("contentServer.baseUrl", "");
  EXPECT_EQ(SizeCheck("e1_assets_all")->ErrorKey, "ServerError");
  engine::Settings::Get().Set("contentServer.baseUrl", server->BaseUrl());
  // The refused code, the 500 and the missing address.
  EXPECT_EQ(Logged("CheckAvailableSpaceForBundle failed to download bundle e1_assets_all by error:\n"), 3);
}

// The size checks tell sizes only, whatever the disk holds (the cache decides what is missing);
// free space must then hold what is to be downloaded: the bytes asked about, what the batch has
// still to come, and the margin.
TEST_F(AssetBundleLoadingManagerTest, FreeSpaceMustHoldTheDownloadTheRestOfTheBatchAndTheMargin) {
  const std::uint64_t margin = AssetBundleLoadingManager::kFreeSpaceMarginBytes;
  std::uint64_t free = 0;
  loader->SetFreeSpaceSource([&] { return free; });
  // Free space reads as 0 here, yet both checks succeed, which shows that they do not consult the
  // disk.
  EXPECT_EQ(SizeCheck("e1_assets_all")->ErrorCode, Code::Ok);
  EXPECT_EQ(PackageCheck({"e1_assets_all", "e1z1_assets_all"})->ErrorCode, Code::Ok);

  // Exactly enough for 1048576 bytes plus the margin, so that size fits and one byte more does
  // not.
  free = margin + e1.size();
  EXPECT_TRUE(loader->HasSpaceFor(e1.size()));
  EXPECT_FALSE(loader->HasSpaceFor(e1.size() + 1));
  loader->InitiateNewDownload();
  // Another 70000 bytes are now owed to the batch. The same free space therefore holds at most
  // 1048576 - 70000 = 978576 new bytes, and that exact amount still passes.
  loader->IncreaseDesiredBytesCount(z1.size());  // queued in the running batch
  EXPECT_FALSE(loader->HasSpaceFor(e1.size()));
  EXPECT_TRUE(loader->HasSpaceFor(e1.size() - z1.size()));
  free = margin - 1;
  EXPECT_FALSE(loader->HasSpaceFor(0));
  // Starting a new download clears the 70000 bytes still owed. Without that, free space equal to
  // the margin could not hold even a request of 0 bytes.
  loader->InitiateNewDownload();
  free = margin;
  EXPECT_TRUE(loader->HasSpaceFor(0));
}

TEST_F(AssetBundleLoadingManagerTest, APackageCheckAnswersInRequestOrder) {
  // The names are asked for in the opposite order to that in which SetUp registered them, so an
  // answer in catalog order would fail.
  auto r = PackageCheck({"e1z1_assets_all", "e1_assets_all"});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ErrorCode, Code::Ok);
  EXPECT_EQ(r->BundleNames, (std::vector<std::string>{"e1z1_assets_all.bundle", "e1_assets_all.bundle"}));
  EXPECT_EQ(r->BundleBytesCount, (std::vector<std::uint64_t>{z1.size(), e1.size()}));
  // Entries with an error text pass here; their empty names are the front end's to refuse.
  auto partly = PackageCheck({"e1_assets_all", "nothing_assets_all"});
  EXPECT_EQ(partly->ErrorCode, Code::Ok);
  EXPECT_EQ(partly->BundleNames[1], "");

  std::optional<AssetBundlePackageLoaderResult> none;
  loader->CheckAvailableSpaceForPackage({}, [&](const AssetBundlePackageLoaderResult& p) { none = p; });
  // An empty list gets no report at all, just the log line, so the test ticks a few frames instead
  // of waiting for an outcome.
  TickFrames(5);
  EXPECT_FALSE(none);
  EXPECT_EQ(Logged("CheckAvailableSpaceForPackageCoroutine failed, cuz 'dummyBundleNames.Length' is empty!"),
            1);
}

// Answers a server might give that are not the records asked for.
TEST_F(AssetBundleLoadingManagerTest, AnswersThatAreNotTheRecordAreWrongArgumentsFromTheServer) {
  engine::testing::LoopbackServer odd;
  std::string answer;
  // Single and package checks both post to this path. The handler sends whatever the answer string
  // holds at that moment, so the loop sets it before issuing a check and waits for the report
  // before changing it.
  odd.http.Post("/1temp1/size.php", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(answer, "application/json");
  });
  ASSERT_TRUE(odd.Start());
  engine::Settings::Get().Set("contentServer.baseUrl", odd.Url(""));
  // One malformed answer, with the package flag choosing which kind of check receives it. The
  // package rows ask for two names, so a list with a single entry is too short. The oversized
  // value is 4294967296, one more than an unsigned 32-bit number can hold.
  struct Case {
    const char* what;
    std::string body;
    bool package;
  } cases[] = {
      {"no bundleSize", R"({"bundleNameFromServer": "e1_assets_all.bundle", "error": ""})", false},
      {"negative size", R"({"bundleSize": -5, "bundleNameFromServer": "e1_assets_all.bundle"})", false},
      {"error set", R"({"bundleSize": 5, "bundleNameFromServer": "x.bundle", "error": "no"})", false},
      {"empty body", "", false},
      {"not JSON", "<html>busy</html>", false},
      {"size too large for the record", R"({"bundleSize": 4294967296})", false},
      {"no bundleSizes", R"({"sizes": []})", true},
      {"empty bundleSizes", R"({"bundleSizes": []})", true},
      {"fewer entries than names", R"({"bundleSizes": [{"bundleSize": 1, "bundleNameFromServer": "a.b"}]})",
       true},
      {"an entry without a size",
       R"({"bundleSizes": [{"bundleSize": 1, "bundleNameFromServer": "a.b"}, {"bundleNameFromServer": "c.d"}]})",
       true},
  };
  for (const auto& c : cases) {
    answer = c.body;
    std::string key = c.package ? PackageCheck({"a_assets_all", "c_assets_all"})->ErrorKey
                                : SizeCheck("e1_assets_all")->ErrorKey;
    // The server did reply in these cases, so the key must blame the argument and not the
    // connection.
    EXPECT_EQ(key, "WrongArgumentFromServer") << c.what;
  }
}

TEST_F(AssetBundleLoadingManagerTest, ADownloadStreamsIntoTheCacheWithMegabyteProgress) {
  // The delay between chunks stretches the body over several frames; otherwise the download could
  // end before an intermediate progress text was shown.
  faults().Add({.target = ContentEndpoint::Download,
                .kind = ContentFaultKind::SlowBody,
                .count = 1,
                .slowChunkDelay = std::chrono::milliseconds(15)});
  // Start the batch first, then add its bytes: starting one resets the counts, so the opposite
  // order would lose the size just added.
  loader->InitiateNewDownload();
  loader->IncreaseDesiredBytesCount(e1.size());
  auto r = Download("e1_assets_all", "e1_assets_all", e1.size());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ErrorCode, Code::Ok);
  EXPECT_TRUE(handleSeen);
  EXPECT_EQ(engine::testing::ReadFile(Cached("e1_assets_all")), e1);
  EXPECT_EQ(loader->GetDownloadedBytesCount(), e1.size());
  // The text counts up towards "1.01 MB" (1 MiB: one decimal gets a hundredth more), then goes.
  ASSERT_GE(text.shown.size(), 3u);
  EXPECT_TRUE(text.shown.front().ends_with(" / 1.01 MB")) << text.shown.front();
  // Looks for at least one text between the two ends, neither the starting "0.01 / 1.01 MB" nor
  // one that has already reached 1.01.
  EXPECT_NE(
      std::find_if(text.shown.begin(), text.shown.end(),
                   [](const std::string& s) { return s != "0.01 / 1.01 MB" && s.rfind("1.01 /", 0) != 0; }),
      text.shown.end());
  // Progress may repeat a value but must not go backwards, and it has to finish at exactly 1.
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_FLOAT_EQ(fractions.back(), 1.f);
  EXPECT_EQ(text.hidden, 1);
  EXPECT_EQ(Logged("DownloadAndSaveAssetBundle was SUCCESS!\nBundle name: e1_assets_all"), 1);
}

TEST_F(AssetBundleLoadingManagerTest, AFailedDownloadLeavesNoFile) {
  // Pairs a server fault with the report it must cause. The last row succeeds as a transfer, and
  // is caught because the length differs from the expected size passed to Download.
  struct Case {
    const char* what;
    std::optional<ContentFaultKind> fault;
    Code code;
    const char* key;
  } cases[] = {
      {"dropped mid-body", ContentFaultKind::DropMidBody, Code::ServerError, "ServerError"},
      {"500", ContentFaultKind::ServerError, Code::ServerError, "ServerError"},
      {"shorter than the size check said", ContentFaultKind::WrongLength, Code::ServerError, "ServerError"},
  };
  for (const auto& c : cases) {
    // One fault per round, used up by that round's download, so the rows do not affect one
    // another.
    faults().Add({.target = ContentEndpoint::Download, .kind = *c.fault, .count = 1});
    auto r = Download("e1_assets_all", "e1_assets_all", e1.size());
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->ErrorCode, c.code) << c.what;
    EXPECT_EQ(r->ErrorKey, c.key) << c.what;
    EXPECT_TRUE(CacheFiles().empty()) << c.what;
  }
}

TEST_F(AssetBundleLoadingManagerTest, ADiskThatFillsDuringTheDownloadLeavesNoFile) {
  // Files may not grow beyond 256 KiB while this runs: the write fails as on a full disk.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  // By default this signal ends the process when a file outgrows the limit. Ignoring it lets the
  // write return an error, which the loader can then report.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // 262144 bytes is a quarter of the 1048576-byte bundle, so the failure falls in the middle of
  // the body. The hard limit is left alone because an unprivileged process could not raise it
  // again.
  small.rlim_cur = 256 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  auto r = Download("e1_assets_all", "e1_assets_all", e1.size());
  // The limit and the handler are restored before the first assertion: a failed ASSERT returns
  // from the test, and later tests in the process would then run under the small limit.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ErrorCode, Code::NotEnoughDiskSpace);
  EXPECT_EQ(r->ErrorKey, "NotEnoughSpaceOnDisk");
  EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(AssetBundleLoadingManagerTest, ANameThatIsNotPlainNeverBecomesAFile) {
  // A climb to a parent folder, an absolute path, a subfolder and an empty name; none of them is a
  // plain file name.
  for (std::string real : {"../../escape", "/tmp/tickle-escape", "sub/dir", ""}) {
    auto r = Download("e1_assets_all", real);
    ASSERT_TRUE(r) << real;
    EXPECT_EQ(r->ErrorKey, "WrongArgumentFromServer") << real;
  }
  // The names are refused before anything is sent, so the server sees no download request.
  EXPECT_EQ(Requests(ContentEndpoint::Download), 0);
  EXPECT_TRUE(CacheFiles().empty());
  EXPECT_FALSE(fs::exists(data / "escape.bundle"));
}

TEST_F(AssetBundleLoadingManagerTest, CancellingEndsTheDownloadWithoutAReportOrAFile) {
  // A slow body leaves time to cancel while bytes are still arriving.
  faults().Add({.target = ContentEndpoint::Download,
                .kind = ContentFaultKind::SlowBody,
                .count = 1,
                .slowChunkDelay = std::chrono::milliseconds(50)});
  loader->IncreaseDesiredBytesCount(e1.size());
  bool reported = false;
  loader->DownloadAndSaveAssetBundle(
      "e1_assets_all", "e1_assets_all", progress, [&](const AssetBundleLoaderResult&) { reported = true; },
      {}, e1.size());
  // Waits until the text has moved past its starting value, so the cancel hits a transfer that has
  // already received data.
  ASSERT_TRUE(RunUntil([&] { return !text.shown.empty() && text.shown.back().rfind("0.01 /", 0) != 0; }));
  loader->CancelLoading();
  // Extra frames give a late report the chance to show itself before the test claims there was
  // none.
  TickFrames(10);
  EXPECT_FALSE(reported);
  EXPECT_TRUE(CacheFiles().empty());
  // Cancelling also clears both byte counts, so nothing of this batch is carried into the next
  // one.
  EXPECT_EQ(loader->GetDownloadedBytesCount(), 0u);
  EXPECT_EQ(loader->GetDesiredDownloadedBytesCount(), 0u);
  EXPECT_EQ(Logged("CancelLoading"), 1);
}

TEST_F(AssetBundleLoadingManagerTest, ADroppedDownloadIsRepeatedAfterTheProbeAnswers) {
  faults().Add({.target = ContentEndpoint::Download, .kind = ContentFaultKind::DropMidBody, .count = 1});
  std::optional<AssetBundleLoaderResult> last;
  int attempts = 0;
  // The function refers to itself by reference, so it must outlive the downloads and probes it
  // starts. The first run is dropped, its report starts a probe, and the probe's success callback
  // runs it again. The limit of three attempts stops a persistent failure from looping until the
  // wait expires.
  std::function<void()> attempt = [&] {
    ++attempts;
    files->DeleteAssetBundle("e1_assets_all");  // before a repeat, as the front end does
    loader->DownloadAndSaveAssetBundle(
        "e1_assets_all", "e1_assets_all", progress,
        [&](const AssetBundleLoaderResult& r) {
          last = r;
          if (r.ErrorCode != Code::Ok && attempts < 3)
            InternetConnectionChecker::CheckInternetConnection(attempt, [] {});
        },
        {}, e1.size());
  };
  attempt();
  // Waits for a successful report and not merely a first one, since the first report here is the
  // failure.
  ASSERT_TRUE(RunUntil([&] { return last && last->ErrorCode == Code::Ok; }));
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(Requests(ContentEndpoint::Download), 2);
  EXPECT_EQ(engine::testing::ReadFile(Cached("e1_assets_all")), e1);
  EXPECT_EQ(Logged("CheckConnectionCoroutine process SUCCESS!"), 1);
}

// Needs engine frames and objects but no content server, so it builds on the plain engine fixture.
class MegabytesLoadingProgressHandlerTest : public engine::testing::EngineFixture {};

TEST_F(MegabytesLoadingProgressHandlerTest, ShowsTwoDecimalsOfMebibytes) {
  // Sizes are divided by 1048576 and shown with two decimals, and a result that would end in 0 is
  // shown a hundredth higher. So 1572864 bytes are 1.50 and read "1.51", while 1289748 bytes are
  // about 1.23 and stay "1.23". At the low end 5242 bytes round to 0.00 and 5243 to 0.01, and both
  // read "0.01"; 15729 bytes round up to "0.02".
  struct Case {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {{0, "0.01"},           {1572864, "1.51"},
               {10485760, "10.01"},   {1289748, "1.23"},
               {5242, "0.01"},        {5243, "0.01"},
               {15729, "0.02"},       {1048576 * 3 / 2 + 1, "1.51"},
               {104857600, "100.01"}, {1048576ull * 4096, "4096.01"}};
  for (const auto& c : cases)
    EXPECT_EQ(MegabytesLoadingProgressHandler::Megabytes(c.bytes), c.text) << c.bytes;
  TextRecorder text;
  MegabytesLoadingProgressHandler handler(&text);
  handler.UpdateProgress(1572864, 10485760);
  // A total of 0 hides the text instead of writing one, which is why a single entry is expected
  // along with one hide.
  handler.UpdateProgress(0, 0);
  EXPECT_EQ(text.shown, std::vector<std::string>{"1.51 / 10.01 MB"});
  EXPECT_EQ(text.hidden, 1);

  // The installer's single handler writes to the configured text.
  engine::Container container;
  auto& installer =
      engine::CreateGameObject("Installer").AddComponent<AssetBundleDownloadProgressControllerInstaller>();
  // The text is assigned before the bindings are installed and the container starts, so the
  // handler resolved afterwards writes to it.
  installer.progressText = &text;
  installer.InstallBindings(container);
  container.Start();
  auto* bound = container.Resolve<MegabytesLoadingProgressHandler>();
  ASSERT_NE(bound, nullptr);
  // Resolving twice gives the same object, so those who share the binding share one progress text.
  EXPECT_EQ(bound, container.Resolve<MegabytesLoadingProgressHandler>());
  bound->UpdateProgress(0, 1048576);
  EXPECT_EQ(text.shown.back(), "0.01 / 1.01 MB");
}

}  // namespace
}  // namespace tickle
