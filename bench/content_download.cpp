// A 100 MB bundle from the content server stand-in on loopback: the game's download (size
// check, then the streamed download into the bundle cache through its 64 KiB buffer, frames
// ticked back to back) beside the curl command line posting the same form to the same server,
// in the same run. Also reports how much the process's peak memory grew during the game's
// download: it must not grow with the bundle.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "bench/CurlCommandLine.h"
#include "delivery/cache/AssetBundleFileManager.h"
#include "delivery/download/AssetBundleLoadingManager.h"
#include "delivery/quality/AssetBundlesQualityManager.h"
#include "engine/Engine.h"
#include "engine/platform/Settings.h"
#include "engine/storage/Files.h"
#include "services/common/Crypto.h"
#include "services/content/ContentHttpServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kSize = 100ull * 1024 * 1024;
constexpr const char* kBundle = "bench_100mb_assets_all";

// Peak resident memory of the process so far, in kB.
long PeakRssKb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  long value = 0;
  while (in >> key) {
    if (key == "VmHWM:") {
      in >> value;
      return value;
    }
    in.ignore(1 << 10, '\n');
  }
  return 0;
}

struct Fixture {
  fs::path dir = fs::temp_directory_path() / ("tickle-bench-content-" + std::to_string(::getpid()));
  std::string code = services::crypto::RandomHex(8);
  std::unique_ptr<services::content::ContentHttpServer> server;

  Fixture() {
    fs::create_directories(dir / "content" / "bundles");
    {
      std::ofstream out(dir / "content" / "bundles" / (std::string(kBundle) + ".bundle"), std::ios::binary);
      std::string block(1 << 20, '\0');
      std::mt19937 gen(7);
      for (std::uint64_t i = 0; i < kSize / block.size(); ++i) {
        for (std::size_t j = 0; j < block.size(); j += 4096) block[j] = static_cast<char>(gen());
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
      }
    }
    std::ofstream(dir / "content" / "catalog.json")
        << R"({"bundles": [{"dummyName": ")" << kBundle << R"(", "file": "bundles/)" << kBundle
        << R"(.bundle", "size": )" << kSize << "}]}";
    // The form for curl lives in a file, so the code never shows on a command line.
    std::ofstream(dir / "form.txt") << "PassForLog=" << code << "&bundleName=" << kBundle
                                    << "&bundleQuality=1";
    services::content::ContentServerConfig config{dir / "content", code, {}};
    auto handler = services::content::ContentHandler::Create(config);
    if (!handler) std::abort();
    server = std::make_unique<services::content::ContentHttpServer>(
        std::shared_ptr<services::content::ContentHandler>(std::move(*handler)),
        services::content::ContentHttpConfig{});
    std::string error;
    if (!server->Start(&error)) std::abort();
    engine::SetPersistentDataPath(dir / "data");
    engine::Settings::Get().Set("contentServer.baseUrl", server->BaseUrl());
    engine::Settings::Get().Set("contentServer.accessCode", code);
  }
  ~Fixture() {
    server->Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

double CurlOnce(benchmark::State& state) {
  auto& f = Shared();
  return bench::TimeCurl(
      state, f.dir / "curl.bin",
      {"--data-binary", "@" + (f.dir / "form.txt").string(), f.server->BaseUrl() + "/1temp1/main.php"},
      kSize);
}

// The game's way: the size check, then the download, frames ticked back to back (a headless
// --fixed-dt run). Seconds of the download alone; `rssGrowthKb` the peak memory it added.
double GameOnce(benchmark::State& state, long* rssGrowthKb) {
  Shared();
  tickle::AssetBundlesQualityManager quality;
  tickle::AssetBundleFileManager files;
  tickle::AssetBundleLoadingManager loader(quality, files);
  auto tick = [] { engine::Engine::Get().Tick(1.0 / 60); };
  auto deadline = Clock::now() + std::chrono::seconds(120);

  std::optional<tickle::AssetBundleLoaderResult> size, done;
  loader.CheckAvailableSpaceForBundle(kBundle, [&](const tickle::AssetBundleLoaderResult& r) { size = r; });
  while (!size && Clock::now() < deadline) tick();
  if (!size || size->ErrorCode != tickle::AssetBundleLoaderErrorCode::Ok) {
    state.SkipWithError("size check failed");
    return 0;
  }
  files.DeleteAssetBundle(kBundle);
  loader.InitiateNewDownload();
  loader.IncreaseDesiredBytesCount(size->BundleBytesCount);
  const long rssBefore = PeakRssKb();
  auto start = Clock::now();
  loader.DownloadAndSaveAssetBundle(
      kBundle, kBundle, nullptr, [&](const tickle::AssetBundleLoaderResult& r) { done = r; }, {},
      size->BundleBytesCount);
  while (!done && Clock::now() < deadline) tick();
  double s = std::chrono::duration<double>(Clock::now() - start).count();
  if (rssGrowthKb) *rssGrowthKb = std::max(*rssGrowthKb, PeakRssKb() - rssBefore);
  if (!done || done->ErrorCode != tickle::AssetBundleLoaderErrorCode::Ok ||
      engine::File::Length(files.GetDownloadedBundleFilePath(kBundle)).value_or(0) != kSize)
    state.SkipWithError("the game's download failed");
  return s;
}

double MBps(double seconds) { return seconds > 0 ? kSize / 1e6 / seconds : 0; }

void BM_ContentServer100MB_GameDownload(benchmark::State& state) {
  long growth = 0;
  for (auto _ : state) state.SetIterationTime(GameOnce(state, &growth));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
  state.counters["peak_rss_growth_MB"] = growth / 1024.0;
}
BENCHMARK(BM_ContentServer100MB_GameDownload)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The two alternate, so both see the same machine; the game's share of curl's rate should be at
// least 0.8, and the peak memory growth a few megabytes whatever the bundle's size.
void BM_ContentServer100MB_SideBySide(benchmark::State& state) {
  double curl = 0, game = 0;
  long growth = 0;
  for (auto _ : state) {
    curl += CurlOnce(state);
    game += GameOnce(state, &growth);
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["curl_MBps"] = MBps(curl / n);
  state.counters["game_MBps"] = MBps(game / n);
  state.counters["game_vs_curl"] = curl / game;
  state.counters["peak_rss_growth_MB"] = growth / 1024.0;
}
BENCHMARK(BM_ContentServer100MB_SideBySide)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
