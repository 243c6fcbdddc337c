/*
 * Tests bundle loading at two levels. The first group runs the real manager, loading manager and
 * cache against a content server on loopback. It ticks the engine until callbacks arrive, then
 * compares callback counts, log lines, the server's request counts and the cached files. The
 * second group puts the real manager and queue between a scripted loader and an empty cache, so
 * answers the demo server does not give can be fed in and are heard within the call itself. In
 * both groups the stack is wired in SetUp before a request is made, and the engine is reset in
 * TearDown so that no scene state reaches the next test.
 */
#include "delivery/bundles/AssetBundleManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/config/JsonFileLoader.h"
#include "core/definitions/WebRequestsGeneral.h"
#include "delivery/assets/Extractors.h"
#include "delivery/bundles/BundlePackagesLoader.h"
#include "delivery/bundles/BundlesPackageNameBuidler.h"
#include "delivery/connectivity/InternetConnectionChecker.h"
#include "engine/assets/AssetStore.h"
#include "engine/media/AudioClip.h"
#include "engine/media/VideoClip.h"
#include "engine/platform/Settings.h"
#include "engine/scene/GameObject.h"
#include "media/clips/VideoClipNames.h"
#include "media/clips/VideoClipsExtractor.h"
#include "services/content/ContentHttpServer.h"
#include "tests/core/support/LoggerFixture.h"
#include "tests/delivery/bundles/DemoContent.h"

namespace tickle {
namespace {

namespace fs = std::filesystem;
using services::content::ContentEndpoint;
using services::content::ContentFault;
using services::content::ContentFaultKind;
using Names = std::vector<std::string>;

// The bundle stack of a scene, as BasicLoadersInstaller binds it, against the content server
// stand-in on loopback serving the demo content, over an empty bundle cache.
class AssetBundleManagerTest : public testing::LoggerFixture {
 protected:
  // The order matters: the content must be in use before its directory is read, the server must
  // run before its base URL is taken, and both settings are written before the bindings are
  // installed and resolved. The ASSERT lines leave SetUp early on failure, so later members may
  // still be null when TearDown runs.
  void SetUp() override {
    LoggerFixture::SetUp();
    engine::UseContent();
    services::content::ContentServerConfig config;
    config.contentDir = engine::ContentDir();
    config.accessCode = "k3y0f16charsAbCd";
    auto handler = services::content::ContentHandler::Create(config);
    ASSERT_TRUE(handler) << handler.error() << " (the demo content is made by the content_pack target)";
    // The handler is shared with the server, so a test can add faults and read request counts on
    // the very object that answers the HTTP requests.
    handler_ = std::shared_ptr<services::content::ContentHandler>(std::move(*handler));
    server_ = std::make_unique<services::content::ContentHttpServer>(handler_,
                                                                     services::content::ContentHttpConfig{});
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    auto& settings = engine::Settings::Get();
    settings.Set(WebRequestsGeneral::kBaseUrlSetting, server_->BaseUrl());
    // The client gets the same code the server was configured with; the two must stay equal for
    // its requests to match the server's configuration.
    settings.Set(WebRequestsGeneral::kAccessCodeSetting, config.accessCode);

    installer_ = &engine::CreateGameObject("SceneContext").AddComponent<BasicLoadersInstaller>();
    installer_->InstallBindings(container_);
    manager_ = container_.Resolve<IAssetBundleManager>();
    ASSERT_TRUE(manager_);
    // Tests replace the free-space source, which is a call on the concrete class, so the interface
    // pointer is cast down. A binding to another implementation would give null and stop the test
    // here.
    loading_ = dynamic_cast<AssetBundleLoadingManager*>(container_.Resolve<IAssetBundleLoadingManager>());
    ASSERT_TRUE(loading_);
  }
  // Runs even when SetUp failed, hence the check on the server pointer. Both overrides are cleared
  // so that a later test does not inherit the address of a server that has stopped.
  void TearDown() override {
    if (server_) server_->Stop();
    InternetConnectionChecker::Cleanup();
    engine::Settings::Get().ClearOverride(WebRequestsGeneral::kBaseUrlSetting);
    engine::Settings::Get().ClearOverride(WebRequestsGeneral::kAccessCodeSetting);
    engine::Engine::Reset();
    LoggerFixture::TearDown();
  }

  // Ticks in real time (HTTP answers come from the server's threads) until `done`, at most
  // `seconds`; `each` runs after every frame.
  bool TickUntil(const std::function<bool()>& done, double seconds = 30,
                 const std::function<void()>& each = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      // The real pause gives the server's threads time to answer. The step passed to Tick is fixed
      // and independent of how long the frame really took, while the deadline above counts real
      // time.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Tick(0.005);
      if (each) each();
    }
    // Asked once more after the loop, so a condition met by the last frame before the deadline
    // still counts. The predicate therefore runs more often than the frames do and should have no
    // side effects.
    return done();
  }
  // The condition is never true, so the full period passes. Used to show that something does not
  // happen, such as a late callback or a withdrawn download.
  void TickFor(double seconds) {
    TickUntil([] { return false; }, seconds);
  }

  // What one package request heard.
  struct PackageOutcome {
    // `missing` counts calls, and the manager makes one for each bundle it is about to download,
    // so three missing bundles give 3.
    int received = 0, failed = 0, missing = 0;
    std::string errorKey;
    // Only success or failure ends a request; a missing bundle is merely announced on the way. A
    // cancelled request therefore stays not done.
    bool done() const { return received + failed > 0; }
  };
  // The callbacks hold `out` by reference, so it must outlive every request made with the returned
  // config. Passing one outcome to two configs adds their counts together.
  std::shared_ptr<GetAssetBundlesPackageConfig> Package(Names bundles, PackageOutcome& out) {
    auto config = std::make_shared<GetAssetBundlesPackageConfig>();
    config->Package = std::make_shared<ListConfig>();
    config->Package->taregetList = std::move(bundles);
    config->OnAssetBundlesPackageRecieved = [&out] { ++out.received; };
    config->OnAssetBundlesRecieveFailure = [&out](const AssetBundlePackageLoaderResult& r) {
      ++out.failed;
      out.errorKey = r.ErrorKey;
    };
    config->OnAssetBundlesMissing = [&out] { ++out.missing; };
    return config;
  }
  // Maps a short bundle name to its file in the cache: "e1_win" becomes "e1_win_assets_all.bundle"
  // under "EncryptedData". This holds because the demo server stores bundles under their own
  // names.
  fs::path CacheFile(const std::string& bundle) const {
    return data / "EncryptedData" / (bundle + "_assets_all.bundle");
  }
  // The lines logged so far that contain `fragment`, in order.
  Names LinesWith(const std::string& fragment) const {
    Names out;
    for (auto& line : CachedLines())
      if (line.find(fragment) != std::string::npos) out.push_back(line);
    return out;
  }

  std::shared_ptr<services::content::ContentHandler> handler_;
  std::unique_ptr<services::content::ContentHttpServer> server_;
  BasicLoadersInstaller* installer_ = nullptr;
  engine::Container container_;
  IAssetBundleManager* manager_ = nullptr;
  AssetBundleLoadingManager* loading_ = nullptr;
};

TEST_F(AssetBundleManagerTest, TheWholeFirstEpisodeDownloadsAndItsClipsPicturesAndPackagedMediaOpen) {
  // The package lists come from the built-in header bundle, which is never downloaded.
  container_.Bind<IAddressableCacheManager, IAddressablesCleaner, IAddressablesLoader>()
      .To<AddressablesManager>()
      .AsSingle();
  // AsSingle makes one object serve all three interfaces, so this pointer can be handed to the
  // package loader and the extractors in both of their addressables roles.
  auto* addressables = dynamic_cast<AddressablesManager*>(container_.Resolve<IAddressablesLoader>());
  BundlePackagesLoader packages;
  packages.Setup(manager_, addressables, addressables, nullptr);
  packages.Initialize();
  ASSERT_TRUE(TickUntil([&] { return packages.GetLoadProgress() == 1.f; }));
  EXPECT_EQ(Logged("DownloadAndSaveAssetBundle prepare"), 0) << "the header ships with the game";

  JsonFileLoader files;
  AssetDataLoader dataLoader(&files);
  const auto areas = testing::DemoGirlAreas(1);
  ASSERT_EQ(areas.size(), 4u);
  using B = BundlesPackageNameBuidler;
  Names names = [&] {
    auto list = B::GetAllEpisodePackagesNames(1, areas);
    Names out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
  }();
  names.push_back(B::GetMediaPreviewPackageName(1));
  for (const char* piece : {"E1M1", "E1M2", "E1M3"}) names.push_back(B::GetMediaFullPackageName(1, piece));
  for (const char* super : {"superitem1", "superitem2"})
    names.push_back(B::GetEpisodeSuperItemName(1, super));
  names.push_back(B::GetVideoQualityTestPackageName());

  std::shared_ptr<ListConfig> merged;
  packages.LoadPackages(
      "Test", names, 1, [&](const ListConfig& list) { merged = std::make_shared<ListConfig>(list); },
      [](const std::string& key) { ADD_FAILURE() << key; });
  ASSERT_TRUE(TickUntil([&] { return merged != nullptr; }));
  // The loader replaces each package name by the bundles it lists and merges them, so the merged
  // list must be longer than the list of names asked for.
  ASSERT_GT(merged->taregetList.size(), names.size());

  // One request carries the whole merged list, so success is expected exactly once, however many
  // bundles it holds.
  PackageOutcome out;
  auto config = Package(merged->taregetList, out);
  std::vector<float> progress;
  manager_->GetAssetBundlesPackage(config);
  // Progress is sampled after each frame until the package ends, which gives the series that is
  // checked for being sorted below.
  ASSERT_TRUE(
      TickUntil([&] { return out.done(); }, 120, [&] { progress.push_back(manager_->GetLoadProgress()); }));
  ASSERT_EQ(out.received, 1);
  EXPECT_EQ(out.failed, 0);
  EXPECT_GE(out.missing, 40) << "every distinct bundle of the episode was missing at first";
  EXPECT_EQ(manager_->GetLoadProgress(), 1.f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "progress only rises within a batch";
  EXPECT_EQ(handler_->RequestCount(ContentEndpoint::SizeCheck), 2) << "the header, then one package check";

  // One download at a time: every start is followed by its end before the next start.
  int running = 0, most = 0;
  for (auto& line : CachedLines()) {
    if (line.find("DownloadAndSaveAssetBundle prepare") != std::string::npos)
      most = std::max(most, ++running);
    // A start, an end and another start take the count through 1, 0, 1 and leave the peak at 1.
    // Two starts in a row would raise it to 2.
    if (line.find("DownloadAndSaveAssetBundle was SUCCESS!") != std::string::npos) --running;
  }
  EXPECT_EQ(most, 1);

  // Asked again: everything is cached, nothing is downloaded.
  PackageOutcome again;
  // Counts on the handler cover the whole test, so the repeat is measured against this value. The
  // size check still goes to the server; only the downloads are spared.
  const int downloads = handler_->RequestCount(ContentEndpoint::Download);
  manager_->GetAssetBundlesPackage(Package(merged->taregetList, again));
  ASSERT_TRUE(TickUntil([&] { return again.done(); }));
  EXPECT_EQ(again.received, 1);
  EXPECT_EQ(again.missing, 0);
  EXPECT_EQ(handler_->RequestCount(ContentEndpoint::Download), downloads);
  EXPECT_EQ(handler_->RequestCount(ContentEndpoint::SizeCheck), 3) << "one more package check";
  EXPECT_EQ(manager_->GetLoadProgress(), 1.f);

  // A clip, a picture of the downloaded content, a packaged sprite and a packaged sound.
  VideoClipNames clipNames(
      VideoClipNamesContainer{std::make_shared<DictionaryConfig>("Episode1VideoClipNames")});
  clipNames.SetAssetDataLoader(&dataLoader);
  clipNames.Initialize();
  VideoClipsExtractor clips;
  clips.Setup(&clipNames, addressables, addressables);
  clips.Initialize();
  AddressableImagesExtractor pictures;
  pictures.Setup(addressables, addressables);
  pictures.Initialize();
  ResourcesImagesExtractor sprites;
  ResourcesSoundsExtractor sounds;

  std::shared_ptr<engine::VideoClip> clip;
  std::shared_ptr<engine::Sprite> picture, sprite;
  std::shared_ptr<engine::AudioClip> sound;
  // Each callback counts its answer even when it delivers null, so the wait ends as soon as all
  // four have answered and a null result is caught by the checks that follow, not by a timeout.
  int answers = 0;
  clips.ExtractVideoClip("StoryVideo", [&](std::shared_ptr<engine::VideoClip> c) { clip = c, ++answers; });
  pictures.ExtractImage("E1M1_Photo.png", [&](std::shared_ptr<engine::Sprite> s) { picture = s, ++answers; });
  sprites.ExtractImage("Items/Hand", [&](std::shared_ptr<engine::Sprite> s) { sprite = s, ++answers; });
  sounds.ExtractSound("Interface/DefaultClickSound",
                      [&](std::shared_ptr<engine::AudioClip> s) { sound = s, ++answers; });
  ASSERT_TRUE(TickUntil([&] { return answers == 4; }, 10));
  ASSERT_TRUE(clip);
  // The clip was asked for as "StoryVideo" and comes back as "E1_StoryVideo", which shows that the
  // name went through the episode's clip name dictionary.
  EXPECT_EQ(clip->name(), "E1_StoryVideo");
  EXPECT_EQ(clip->width(), 640) << "the clip's stream is read from the downloaded bundle";
  EXPECT_GT(clip->frameCount(), 0);
  ASSERT_TRUE(picture);
  EXPECT_TRUE(picture->texture);
  EXPECT_TRUE(sprite);
  EXPECT_TRUE(sound);

  // Existence and delete: the deleted bundle's file is gone and it reads as missing.
  std::vector<bool> exist;
  // The existence question calls back once per bundle, in list order, so position 1 of the answers
  // always belongs to "e1_win".
  auto question = Package({"e1", "e1_win", "e1z1"}, out);
  manager_->IsAssetBundlePackageExist(question, [&](bool cached) { exist.push_back(cached); });
  ASSERT_TRUE(TickUntil([&] { return exist.size() == 3; }));
  EXPECT_EQ(exist, (std::vector<bool>{true, true, true}));
  ASSERT_TRUE(fs::exists(CacheFile("e1_win")));
  manager_->DeleteAssetBundle("e1_win");
  // No frame is ticked between the delete and this check: the file must be gone when the call
  // returns.
  EXPECT_FALSE(fs::exists(CacheFile("e1_win")));
  exist.clear();
  manager_->IsAssetBundlePackageExist(question, [&](bool cached) { exist.push_back(cached); });
  ASSERT_TRUE(TickUntil([&] { return exist.size() == 3; }));
  EXPECT_EQ(exist, (std::vector<bool>{true, false, true}));
}

// Three overlapping requests are followed through the log: one line marks each download start,
// another marks each bundle put in the queue. Comparing the two lists shows whether the queue kept
// its order.
TEST_F(AssetBundleManagerTest, PackagesQueueFirstInFirstOutAndEachHearsAfterItsOwnLastBundle) {
  PackageOutcome a, b, c;
  std::vector<char> order;
  auto first = Package({"e1_idle_1", "e1_idle_2", "e1_idle_3"}, a);
  auto second = Package({"e1_win", "e1_idle_2"}, b);  // shares a bundle with the first: asked twice
  auto third = Package({"e1_checkpoint_1"}, c);
  first->OnAssetBundlesPackageRecieved = [&] { ++a.received, order.push_back('a'); };
  second->OnAssetBundlesPackageRecieved = [&] { ++b.received, order.push_back('b'); };
  third->OnAssetBundlesPackageRecieved = [&] { ++c.received, order.push_back('c'); };
  std::vector<float> progress;
  manager_->GetAssetBundlesPackage(first);
  manager_->GetAssetBundlesPackage(second);
  // Waits for the first bytes, so that the third package arrives while a batch is really under way
  // and would show up as a drop to 0 if it reset the progress.
  ASSERT_TRUE(TickUntil([&] { return manager_->GetLoadProgress() > 0.f; }));
  manager_->GetAssetBundlesPackage(third);  // joins the running batch: nothing is reset
  ASSERT_TRUE(TickUntil([&] { return a.done() && b.done() && c.done(); }, 30,
                        [&] { progress.push_back(manager_->GetLoadProgress()); }));
  // The third package's bytes join the wanted total, so the ratio may dip, but never restarts.
  EXPECT_TRUE(std::all_of(progress.begin(), progress.end(), [](float p) { return p > 0.f; }));
  // The counts are 3, 2 and 1, which add up to the 6 download starts expected below. The shared
  // bundle is in the sum twice, because it was not yet cached when either request looked for it.
  EXPECT_EQ(a.missing, 3);
  EXPECT_EQ(b.missing, 2);
  EXPECT_EQ(c.missing, 1);
  EXPECT_EQ((std::vector<int>{a.received, b.received, c.received}), (std::vector<int>{1, 1, 1}));
  // Size checks answer in any order; downloads then follow the order in which the bundles were
  // found missing (the queue's order), across requests, each package's bundles in list order.
  Names started, queued;
  for (auto& line : LinesWith("DownloadAndSaveAssetBundle prepare ")) {
    // "prepare " is 8 characters long, so the name starts right after it: "prepare
    // e1_win_assets_all to download" yields "e1_win".
    const auto from = line.find("prepare ") + 8;
    started.push_back(line.substr(from, line.find("_assets_all to download") - from));
  }
  for (auto& line : LinesWith("GetAssetBundle 'isBusy', so bundle ")) {
    // "so bundle " is 10 characters long, and the name ends before " will be". Queue lines carry
    // the short name, so both lists can be compared directly.
    const auto from = line.find("so bundle ") + 10;
    queued.push_back(line.substr(from, line.find(" will be") - from));
  }
  ASSERT_EQ(started.size(), 6u);
  // The first bundle found missing starts at once because nothing is running, so it never enters
  // the queue. The other 5 starts must repeat the 5 queue lines in order.
  EXPECT_EQ(Names(started.begin() + 1, started.end()), queued);
  auto at = [&](const std::string& bundle) { return std::find(started.begin(), started.end(), bundle); };
  EXPECT_LT(at("e1_idle_1"), at("e1_idle_2"));
  EXPECT_LT(at("e1_idle_2"), at("e1_idle_3"));
  EXPECT_EQ(handler_->RequestCount(ContentEndpoint::SizeCheck), 3) << "the size checks are never queued";
  EXPECT_EQ(manager_->GetLoadProgress(), 1.f);
  // Logged once for each of the two requests that hold this bundle; the queue does not merge
  // duplicates.
  EXPECT_EQ(Logged("GetAssetBundle 'isBusy', so bundle e1_idle_2 will be to added in Queue!"), 2);
}

TEST_F(AssetBundleManagerTest, ASingleBundleAndAnEmptyPackage) {
  int received = 0;
  auto bundle = std::make_shared<GetAssetBundleConfig>();
  bundle->AssetBundleName = "e1_win";
  bundle->OnAssetBundleRecieved = [&] { ++received; };
  manager_->GetAssetBundle(bundle);
  ASSERT_TRUE(TickUntil([&] { return received == 1; }));
  // The manager fills in the request object it was given, which is why the test keeps its own
  // pointer to it. The recorded size must equal the size of the file that ends up in the cache.
  EXPECT_EQ(bundle->DummyBundleName, "e1_win_assets_all");
  EXPECT_EQ(bundle->RealBundleName, "e1_win_assets_all");
  EXPECT_EQ(bundle->BundleBytesCount, fs::file_size(CacheFile("e1_win")));

  PackageOutcome empty;
  manager_->GetAssetBundlesPackage(Package({}, empty));
  // Checked without ticking a frame: an empty package is reported as received inside the call,
  // although the log line speaks of a failure.
  EXPECT_EQ(empty.received, 1) << "at once";
  EXPECT_EQ(Logged("GetAssetBundlesPackage failed, cuz cannot download empty package!"), 1);

  PackageOutcome unknown;
  manager_->GetAssetBundlesPackage(Package({"e1_win", "nosuchbundle"}, unknown));
  ASSERT_TRUE(TickUntil([&] { return unknown.done(); }, 60));
  // One unknown name fails the whole package, even though the other bundle is already in the
  // cache.
  EXPECT_EQ(unknown.failed, 1);
  EXPECT_EQ(unknown.errorKey, "FailedToCheckAvailableSpace") << "an entry without a name is no answer";
}

TEST_F(AssetBundleManagerTest, APackageTooBigForTheDiskFailsAtOnceWithoutDownloading) {
  // With no free bytes at all, a package of one bundle and a package of two must both be turned
  // down.
  loading_->SetFreeSpaceSource([] { return std::uint64_t{0}; });
  PackageOutcome single, several;
  manager_->GetAssetBundlesPackage(Package({"e1_idle_1"}, single));
  manager_->GetAssetBundlesPackage(Package({"e1_idle_1", "e1_idle_2"}, several));
  ASSERT_TRUE(TickUntil([&] { return single.done() && several.done(); }));
  EXPECT_EQ(single.failed, 1);
  EXPECT_EQ(single.errorKey, "NotEnoughSpaceOnDisk");
  EXPECT_EQ(several.failed, 1);
  EXPECT_EQ(several.errorKey, "NotEnoughSpaceOnDisk");
  // The space check comes before bundles are announced as missing, so a refused package never
  // hears that a download is coming.
  EXPECT_EQ(single.missing + several.missing, 0);
  EXPECT_EQ(handler_->RequestCount(ContentEndpoint::SizeCheck), 2) << "a full disk is not asked about again";
  EXPECT_EQ(handler_->RequestCount(ContentEndpoint::Download), 0);
}

// Free space is asked about what the cache lacks only: cached bundles and the built-in header
// never count, so a nearly full disk still opens what it holds.
TEST_F(AssetBundleManagerTest, OnlyWhatIsToBeDownloadedNeedsRoomOnTheDisk) {
  PackageOutcome first;
  manager_->GetAssetBundlesPackage(Package({"e1_idle_1", "e1_idle_2", "e1_idle_3"}, first));
  ASSERT_TRUE(TickUntil([&] { return first.done(); }));
  ASSERT_EQ(first.received, 1);
  // The size has to be read before the delete below, since the file is gone afterwards. It serves
  // as the exact number of bytes the later download needs.
  const std::uint64_t third = fs::file_size(CacheFile("e1_idle_3"));
  manager_->DeleteAssetBundle("e1_idle_3");
  const std::uint64_t margin = AssetBundleLoadingManager::kFreeSpaceMarginBytes;
  // Free space equal to the margin leaves no room for even one byte of download, so whatever
  // succeeds in the next part did so without needing space.
  std::uint64_t free = margin;
  // The source reads the local variable by reference, so changing `free` later is enough to change
  // what the manager sees. The variable must live as long as the source is used.
  loading_->SetFreeSpaceSource([&] { return free; });
  const int downloads = handler_->RequestCount(ContentEndpoint::Download);

  PackageOutcome cached;
  manager_->GetAssetBundlesPackage(Package({"e1_idle_1", "e1_idle_2"}, cached));
  int headerHeard = 0;
  auto header = std::make_shared<GetAssetBundleConfig>();
  header->AssetBundleName = std::string(BundlePackagesLoader::PACKAGES_HEADER);
  header->OnAssetBundleRecieved = [&] { ++headerHeard; };
  header->OnAssetBundleRecieveFailure = [&](const AssetBundleLoaderResult& r) {
    ADD_FAILURE() << r.ToString();
  };
  manager_->GetAssetBundle(header);
  std::vector<bool> exist;
  manager_->IsAssetBundlePackageExist(Package({"e1_idle_1", "e1_idle_3"}, cached),
                                      [&](bool c) { exist.push_back(c); });
  // All three answers must arrive on the full disk: the cached package, the built-in header, and
  // the existence question, which reports a missing bundle as false and does not fail for lack of
  // room.
  ASSERT_TRUE(TickUntil([&] { return cached.done() && headerHeard == 1 && exist.size() == 2; }));
  EXPECT_EQ(cached.received, 1);
  EXPECT_EQ(cached.failed, 0);
  EXPECT_EQ(exist, (std::vector<bool>{true, false}));

  // One cached and one missing bundle: the missing one alone must fit, with the margin.
  free = margin + third - 1;
  // Free space is now one byte short. If the bundle had 1000 bytes, margin + 1000 would be needed
  // and margin + 999 is there.
  PackageOutcome tight;
  manager_->GetAssetBundlesPackage(Package({"e1_idle_1", "e1_idle_3"}, tight));
  ASSERT_TRUE(TickUntil([&] { return tight.done(); }));
  EXPECT_EQ(tight.failed, 1);
  EXPECT_EQ(tight.errorKey, "NotEnoughSpaceOnDisk");
  EXPECT_EQ(tight.missing, 0) << "nothing is announced as downloading";
  // The message names the missing bundle and its size alone, although the cached "e1_idle_1" comes
  // first in the list. This shows that cached bundles are taken out before the sizes are summed.
  EXPECT_EQ(
      Logged("CheckAvailableSpaceForPackageCoroutine failed, cuz NOT ENOUGH DISK SPACE!\nBundle first name: "
             "e1_idle_3_assets_all\nBytes count: " +
             std::to_string(third)),
      1);
  // Exactly the margin plus the bundle's size is enough, so the comparison includes the boundary
  // value.
  free = margin + third;
  PackageOutcome fits;
  manager_->GetAssetBundlesPackage(Package({"e1_idle_1", "e1_idle_3"}, fits));
  ASSERT_TRUE(TickUntil([&] { return fits.done(); }));
  EXPECT_EQ(fits.received, 1);
  EXPECT_EQ(fits.missing, 1);
  // Since the count was taken, only this one bundle was fetched; the cached package, the header
  // and the refused package added nothing.
  EXPECT_EQ(handler_->RequestCount(ContentEndpoint::Download), downloads + 1);
}

TEST_F(AssetBundleManagerTest, FailedDownloadsAreRepeatedAfterTheProbeAndAFinalFailureLeavesTheQueueMoving) {
  // Two broken downloads, then the server recovers.
  handler_->Faults().Add(ContentFault{ContentEndpoint::Download, ContentFaultKind::ServerError, 2});
  // The last number of a fault is how many requests it spoils. With 2, the first try and the
  // repeat with index 0 fail, and the repeat with index 1 succeeds, so the server sees 3
  // downloads.
  PackageOutcome recovered;
  manager_->GetAssetBundlesPackage(Package({"e1_idle_4"}, recovered));
  ASSERT_TRUE(TickUntil([&] { return recovered.done(); }));
  EXPECT_EQ(recovered.received, 1);
  EXPECT_EQ(Logged("Retry index 0 with 'currentBundleName' e1_idle_4"), 1);
  EXPECT_EQ(Logged("Retry index 1 with 'currentBundleName' e1_idle_4"), 1);
  EXPECT_EQ(handler_->RequestCount(ContentEndpoint::Download), 3);

  // A package's size check is repeated on the package record.
  handler_->Faults().Add(ContentFault{ContentEndpoint::SizeCheck, ContentFaultKind::ServerError, 1});
  PackageOutcome checkedAgain;
  manager_->GetAssetBundlesPackage(Package({"e1z2_freeplay", "e1z3_freeplay"}, checkedAgain));
  ASSERT_TRUE(TickUntil([&] { return checkedAgain.done(); }));
  EXPECT_EQ(checkedAgain.received, 1);
  EXPECT_EQ(Logged("Retry index 0 with bundle Package with first bundle name e1z2_freeplay"), 1);

  // Every try of the first bundle fails: 12 in all, then its package fails once; its other
  // bundle leaves the queue and the next package downloads.
  handler_->Faults().Add(ContentFault{ContentEndpoint::Download, ContentFaultKind::ServerError, 12});
  // Twelve tries are the first one plus the repeats with index 0 to 10. Index 10 must therefore be
  // in the log and index 11 must not.
  PackageOutcome broken, next;
  manager_->GetAssetBundlesPackage(Package({"e1_checkpoint_1", "e1_checkpoint_2"}, broken));
  // Asked once the broken download runs, so that it waits in the queue behind it.
  ASSERT_TRUE(TickUntil([&] { return Logged("DownloadAndSaveAssetBundle prepare e1_checkpoint_1") > 0; }));
  manager_->GetAssetBundlesPackage(Package({"e1z1_freeplay"}, next));
  ASSERT_TRUE(TickUntil([&] { return broken.done() && next.done(); }, 60));
  EXPECT_EQ(broken.failed, 1);
  EXPECT_EQ(broken.received, 0);
  EXPECT_EQ(broken.errorKey, "ServerError");
  EXPECT_EQ(next.received, 1) << "the queue goes on after a final failure";
  EXPECT_EQ(Logged("Retry index 10 with 'currentBundleName' e1_checkpoint_1"), 1);
  EXPECT_EQ(Logged("Retry index 11 with"), 0);
  EXPECT_EQ(Logged("DownloadAndSaveAssetBundle prepare e1_checkpoint_2"), 0) << "dropped with its package";
  // Counted over the whole test: 3 for the recovered bundle, 2 for the package whose size check
  // was repeated, 12 for the broken bundle and 1 for the package queued behind it.
  // "e1_checkpoint_2" adds nothing.
  EXPECT_EQ(handler_->RequestCount(ContentEndpoint::Download), 3 + 2 + 12 + 1);
  EXPECT_FALSE(fs::exists(CacheFile("e1_checkpoint_1")));
  // Keeps ticking after the failure so that a second report, if one were still on its way, would
  // be counted before the check.
  TickFor(0.2);
  EXPECT_EQ(broken.failed, 1) << "reported once";

  // Idle again: a later request starts at once.
  PackageOutcome later;
  manager_->GetAssetBundlesPackage(Package({"e1_checkpoint_2"}, later));
  ASSERT_TRUE(TickUntil([&] { return later.done(); }));
  EXPECT_EQ(later.received, 1);
}

TEST_F(AssetBundleManagerTest, CancelDropsTheDownloadTheQueueAndARepeatWaitingOnTheProbe) {
  // A slow body keeps the first download open long enough for the cancel to land in the middle of
  // it.
  handler_->Faults().Add(ContentFault{ContentEndpoint::Download, ContentFaultKind::SlowBody, 1});
  PackageOutcome cancelled;
  manager_->GetAssetBundlesPackage(Package({"e1", "e1z1", "e1z2"}, cancelled));
  ASSERT_TRUE(TickUntil([&] { return manager_->GetLoadProgress() > 0.f; }));
  manager_->CancelLoading();
  // Progress falls to 0 within the cancel call itself, before another frame runs.
  EXPECT_EQ(manager_->GetLoadProgress(), 0.f);
  TickFor(0.5);
  // A cancelled request hears nothing at all, neither success nor failure, so callers must not
  // wait for a callback after cancelling.
  EXPECT_FALSE(cancelled.done());
  EXPECT_EQ(handler_->RequestCount(ContentEndpoint::Download), 1) << "the queued bundles never start";
  EXPECT_FALSE(fs::exists(CacheFile("e1"))) << "no partial file";

  // A download fails and its repeat waits on the probe when the cancel comes.
  handler_->Faults().Add(ContentFault{ContentEndpoint::Download, ContentFaultKind::ServerError, 1});
  PackageOutcome withdrawn;
  manager_->GetAssetBundlesPackage(Package({"e1z3"}, withdrawn));
  // A running probe is the sign that the download has failed and its repeat has not been sent yet,
  // which is the moment the cancel has to hit.
  ASSERT_TRUE(TickUntil([] { return InternetConnectionChecker::IsChecking(); }));
  manager_->CancelLoading();
  TickFor(1.0);
  EXPECT_FALSE(withdrawn.done());
  EXPECT_EQ(Logged("Retry index 0 with 'currentBundleName' e1z3"), 0) << "the repeat is withdrawn";
  // One slow download and one failed one. A repeat that survived the cancel would make it 3.
  EXPECT_EQ(handler_->RequestCount(ContentEndpoint::Download), 2);

  // The next request starts a new batch.
  PackageOutcome fresh;
  // Asks for the same bundle whose repeat was withdrawn: the cancel must leave neither a busy flag
  // nor a remembered failure that would block it.
  manager_->GetAssetBundlesPackage(Package({"e1z3"}, fresh));
  ASSERT_TRUE(TickUntil([&] { return fresh.done(); }));
  EXPECT_EQ(fresh.received, 1);
  EXPECT_EQ(manager_->GetLoadProgress(), 1.f);
}

}  // namespace
}  // namespace tickle

namespace tickle {
namespace {

// A content-server client that answers as the test says, and a disk cache that holds nothing.
class ScriptedLoading : public IAssetBundleLoadingManager {
 public:
  // Both answers are set by the test before it makes a request, and each is handed out unchanged
  // whatever bundle names were asked about.
  AssetBundleLoaderResult bundleAnswer;
  AssetBundlePackageLoaderResult packageAnswer;
  std::vector<std::string> downloads;
  void InitiateNewDownload() override {}
  void IncreaseDesiredBytesCount(std::uint64_t) override {}
  void CheckAvailableSpaceForBundle(const std::string&,
                                    std::function<void(const AssetBundleLoaderResult&)> onFinish) override {
    // Answers before returning, so the manager has dealt with the result by the time the request
    // call comes back and these tests need no ticking.
    onFinish(bundleAnswer);
  }
  void CheckAvailableSpaceForPackage(
      const std::vector<std::string>&,
      std::function<void(const AssetBundlePackageLoaderResult&)> onFinish) override {
    onFinish(packageAnswer);
  }
  void DownloadAndSaveAssetBundle(const std::string& dummyBundleName, const std::string&,
                                  std::shared_ptr<ILoadingProgressHandler>,
                                  std::function<void(const AssetBundleLoaderResult&)>,
                                  std::function<void(float)>, std::uint64_t) override {
    // Only the name is noted. The finish callback is never called, so a started download stays
    // open for the rest of the test.
    downloads.push_back(dummyBundleName);
  }
  void CancelLoading() override {}
  // There is always room, so a refusal in these tests comes from the content of the answer and not
  // from the disk.
  bool HasSpaceFor(std::uint64_t) override { return true; }
};

class EmptyCache : public IAssetBundleFileManager {
 public:
  std::vector<std::string> deleted;
  void SaveAssetBundle(const std::vector<std::uint8_t>&, const std::string&) override {}
  void DeleteAssetBundle(const std::string& bundleName) override { deleted.push_back(bundleName); }
  bool IsBundleNeedBeDownloaded(const std::string&, const std::string&, std::uint64_t) override {
    // Every bundle counts as missing, so an accepted answer leads to a download and a refused one
    // can be told by its absence.
    return true;
  }
  std::string GetDownloadedBundleFilePath(const std::string& bundleName) override { return bundleName; }
};

class AssetBundleManagerAnswersTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    manager_ = std::make_unique<AssetBundleManager>();
    manager_->Setup(&cache_, &loading_, &queue_);
    // The manager is given the queue and the queue is given the manager, so this second half of
    // the link can only be made once the manager exists.
    queue_.SetQueueReleaser(manager_.get());
  }
  void TearDown() override {
    // The manager goes first, while the cache, loader and queue whose pointers it was given still
    // exist.
    manager_.reset();
    engine::Engine::Reset();
    LoggerFixture::TearDown();
  }
  static AssetBundleLoaderResult Entry(std::string name, std::uint64_t size) {
    AssetBundleLoaderResult r;
    r.ErrorCode = AssetBundleLoaderErrorCode::Ok;
    r.BundleName = std::move(name);
    r.BundleBytesCount = size;
    return r;
  }

  ScriptedLoading loading_;
  EmptyCache cache_;
  AssetBundlesQueueController queue_;
  std::unique_ptr<AssetBundleManager> manager_;
};

// The request is for two bundles, "a" and "b". A usable answer has exactly two names and two
// sizes, each name being a plain file name with something before its dot, and each size above 0.
// Each case breaks one of these rules, or shortens both lists together.
TEST_F(AssetBundleManagerAnswersTest, APackageAnswerThatDoesNotMatchItsListIsRefused) {
  struct Case {
    const char* what;
    Names names;
    std::vector<std::uint64_t> sizes;
  };
  const std::vector<Case> cases = {
      {"shorter", {"a.bundle"}, {10}},
      {"longer", {"a.bundle", "b.bundle", "c.bundle"}, {10, 10, 10}},
      {"sizes shorter", {"a.bundle", "b.bundle"}, {10}},
      {"a name without a dot", {"a.bundle", "b"}, {10, 10}},
      {"an empty name", {"a.bundle", ".bundle"}, {10, 10}},
      {"a size of 0", {"a.bundle", "b.bundle"}, {10, 0}},
      {"a path for a name", {"a.bundle", "../../etc/x.bundle"}, {10, 10}},
      {"a folder for a name", {"a.bundle", "sub/x.bundle"}, {10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from an empty answer so that nothing from the case before is carried over. The code
    // is then set to Ok, which leaves the lists as the only ground for refusal.
    loading_.packageAnswer = {};
    loading_.packageAnswer.ErrorCode = AssetBundleLoaderErrorCode::Ok;
    loading_.packageAnswer.BundleNames = c.names;
    loading_.packageAnswer.BundleBytesCount = c.sizes;
    auto config = std::make_shared<GetAssetBundlesPackageConfig>();
    config->Package = std::make_shared<ListConfig>(ListConfig{"", {"a", "b"}});
    // Declared anew for each case; a key left over from the case before would let a missing
    // callback pass unnoticed.
    std::string key;
    config->OnAssetBundlesRecieveFailure = [&](const AssetBundlePackageLoaderResult& r) { key = r.ErrorKey; };
    manager_->GetAssetBundlesPackage(config);
    EXPECT_EQ(key, "FailedToCheckAvailableSpace");
    // The list is not cleared between cases, so a download started by one case would also show up
    // in those after it.
    EXPECT_TRUE(loading_.downloads.empty());
  }
}

TEST_F(AssetBundleManagerAnswersTest, ABundleIsDeletedUnderTheNameTheServerStoredItUnder) {
  loading_.bundleAnswer = Entry("9f2c.bundle", 10);
  auto config = std::make_shared<GetAssetBundleConfig>();
  config->AssetBundleName = "e1_win";
  manager_->GetAssetBundle(config);
  ASSERT_EQ(loading_.downloads, (Names{"e1_win_assets_all"}));
  // The extension is cut from the server's name, so "9f2c.bundle" is kept as "9f2c". The download
  // above was still asked for under the name derived from the request.
  EXPECT_EQ(config->RealBundleName, "9f2c");

  // A later scene's manager deletes the file the download was stored under.
  AssetBundleManager later;
  later.Setup(&cache_, &loading_, &queue_);
  // This manager never requested "e1_win", yet it must find "9f2c", so the link between the two
  // names has to outlive a single manager. The scripted download never finishes, so the link is
  // already kept before completion. A bundle with no such link falls back to its own name plus
  // "_assets_all".
  later.DeleteAssetBundle("e1_win");
  later.DeleteAssetBundle("e1_never_seen");
  EXPECT_EQ(cache_.deleted, (Names{"9f2c", "e1_never_seen_assets_all"}));
}

}  // namespace
}  // namespace tickle
