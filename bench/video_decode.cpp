// Decoding and seeking a 640 x 360 demo clip (MJPEG, all-intra, 25 fps), side by side with the
// ffmpeg command line on the same file.
//   BM_DecodeSideBySide   five alternating runs of `ffmpeg -i CLIP -f null -` (frames per second
//                         from its own -benchmark time) and of our decoder (every frame into an
//                         RGBA texture); the best run of each counts, so that load from other
//                         processes on the machine hurts neither side. Goals: vs_ffmpeg >= 0.9,
//                         x_realtime (our rate over the clip's 25 fps) >= 20.
//   BM_DecodeClip         our decoder alone, every frame into the texture
//   BM_SeekAnyFrame       a seek to a random frame, decoded into the texture (goal < 5 ms)

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>

#include "content-pack/src/Media.h"
#include "engine/media/VideoDecoder.h"

namespace {

constexpr int kFrames = 500;

const std::filesystem::path& Clip() {
  static const std::filesystem::path path = [] {
    auto p =
        std::filesystem::temp_directory_path() / ("tickle-bench-clip-" + std::to_string(::getpid()) + ".avi");
    contentpack::DemoClip c;
    c.name = "E1_BellyArea_Background_Reaction";
    c.frames = kFrames;
    auto bytes = contentpack::EncodeDemoClip(c);
    std::ofstream(p, std::ios::binary) << bytes.value();
    std::atexit([] { std::filesystem::remove(Clip()); });
    return p;
  }();
  return path;
}

// One run of the ffmpeg command line; its decoding time in seconds, or a negative value.
double FfmpegSeconds() {
  const std::string cmd = "ffmpeg -hide_banner -nostdin -nostats -loglevel info -benchmark -i '" +
                          Clip().string() + "' -f null - 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  ::pclose(p);
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("rtime=([0-9.]+)s"))) return -1;
  return std::stod(m[1]);
}

// One run of our decoder over the whole clip; seconds, or a negative value.
double OurSeconds() {
  auto clip = engine::VideoClip::FromFile("bench", Clip());
  auto decoder = engine::MakeFfmpegVideoDecoder();
  engine::Texture out;
  const auto start = std::chrono::steady_clock::now();
  if (!decoder->Open(*clip, out)) return -1;
  for (std::int64_t i = 1; i < kFrames; ++i) {
    std::int64_t skipped = 0;
    if (!decoder->DecodeTo(i, false, out, &skipped)) return -1;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DecodeSideBySide(benchmark::State& state) {
  double bestFfmpeg = 1e9, bestOurs = 1e9;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      double f = FfmpegSeconds(), o = OurSeconds();
      if (f <= 0 || o <= 0) {
        state.SkipWithError("a run failed (is ffmpeg installed?)");
        return;
      }
      bestFfmpeg = std::min(bestFfmpeg, f);
      bestOurs = std::min(bestOurs, o);
    }
  }
  state.counters["ffmpeg_fps"] = kFrames / bestFfmpeg;
  state.counters["our_fps"] = kFrames / bestOurs;
  state.counters["vs_ffmpeg"] = bestFfmpeg / bestOurs;
  state.counters["x_realtime"] = kFrames / bestOurs / 25;
}
BENCHMARK(BM_DecodeSideBySide)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DecodeClip(benchmark::State& state) {
  auto clip = engine::VideoClip::FromFile("bench", Clip());
  auto decoder = engine::MakeFfmpegVideoDecoder();
  engine::Texture out;
  if (!decoder->Open(*clip, out)) {
    state.SkipWithError("cannot open the clip");
    return;
  }
  double frames = 0, seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!decoder->DecodeTo(0, true, out, nullptr)) {
      state.SkipWithError("decoding failed");
      return;
    }
    for (std::int64_t i = 1; i < kFrames; ++i) {
      std::int64_t skipped = 0;
      if (!decoder->DecodeTo(i, false, out, &skipped)) {
        state.SkipWithError("decoding failed");
        return;
      }
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += kFrames;
  }
  const double fps = frames / seconds;
  state.counters["fps"] = fps;
  state.counters["x_realtime"] = fps / 25;
}
BENCHMARK(BM_DecodeClip)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SeekAnyFrame(benchmark::State& state) {
  auto clip = engine::VideoClip::FromFile("bench", Clip());
  auto decoder = engine::MakeFfmpegVideoDecoder();
  engine::Texture out;
  if (!decoder->Open(*clip, out)) {
    state.SkipWithError("cannot open the clip");
    return;
  }
  std::mt19937 rng(42);
  for (auto _ : state) {
    std::int64_t f = rng() % kFrames;
    auto shown = decoder->DecodeTo(f, true, out, nullptr);
    if (!shown || shown.value() != f) {
      state.SkipWithError("seek missed");
      return;
    }
  }
}
BENCHMARK(BM_SeekAnyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
