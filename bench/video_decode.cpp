// Video decoding, beside the ffmpeg command line, and the frame loop while a clip plays and loops.
// The clips are made by the ffmpeg command line at start: H.264 of 10 s at 25 fps with one key
// frame every 250 frames and B-frames, AAC sound, in MP4 (720p and 1080p, from its moving test
// pattern).
//   BM_DecodeSideBySide/H/T   H-line clip into RGBA with T codec threads: three alternating runs of
//                             `ffmpeg -threads T -i CLIP -pix_fmt rgba -f null -` (rate from its own
//                             -benchmark time, which leaves out opening the input) and of our
//                             decoder (every frame after the open into a texture); the best run of
//                             each counts, so that load from other processes hurts neither side.
//                             Goal: vs_ffmpeg >= 0.9.
//   BM_FrameLoopWhileLooping/0|1   a 60 Hz frame loop on the wall clock while the 1080p clip plays
//                             as the game plays it: half way through each loop a seek to frame 200
//                             (200 frames after the key frame), and at 95 % the rewind to the
//                             start. Time per frame of the loop, with the player decoding on its
//                             own thread (1), beside the same frames decoded inside the loop (0:
//                             what the player did before). Goals for 1: p99 < 2 ms, no frame over
//                             16.7 ms, at the loop point and the seeks too. The frame's CPU time
//                             and its context switches tell the loop's own work from a busy
//                             machine taking the processor away.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/media/Audio.h"
#include "engine/media/VideoDecoder.h"
#include "engine/media/VideoPlayer.h"
#include "engine/scene/SceneManager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 250;
constexpr double kRate = 25;

std::string Run(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  ::pclose(p);
  return out;
}

// The clip of `height` lines (16:9), made once per run; empty when ffmpeg fails.
std::filesystem::path Clip(int height) {
  static std::vector<std::pair<int, std::filesystem::path>> made;
  for (auto& [h, p] : made)
    if (h == height) return p;
  auto p = std::filesystem::temp_directory_path() /
           ("tickle-bench-" + std::to_string(height) + "p-" + std::to_string(::getpid()) + ".mp4");
  const std::string size = std::to_string(height * 16 / 9) + "x" + std::to_string(height);
  const std::string cmd =
      "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=size=" + size +
      ":rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 -t 10 -c:v libx264 "
      "-preset veryfast -crf 20 -g 250 -bf 3 -sc_threshold 0 -pix_fmt yuv420p -c:a aac '" +
      p.string() + "' 2>&1";
  Run(cmd);
  if (!std::filesystem::exists(p)) return {};
  made.emplace_back(height, p);
  static bool once = [] {
    std::atexit([] {
      for (auto& [h, file] : made) std::filesystem::remove(file);
    });
    return true;
  }();
  (void)once;
  return p;
}

// One run of the ffmpeg command line; its decoding time in seconds, or a negative value.
double FfmpegSeconds(const std::filesystem::path& clip, int threads) {
  const std::string out =
      Run("ffmpeg -hide_banner -nostdin -nostats -loglevel info -benchmark -threads " +
          std::to_string(threads) + " -i '" + clip.string() + "' -an -pix_fmt rgba -f null - 2>&1");
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("rtime=([0-9.]+)s"))) return -1;
  return std::stod(m[1]);
}

// One run of our decoder over the clip: seconds per frame after the open, or a negative value.
// (ffmpeg's own time, too, leaves out opening its input.)
double OurSecondsPerFrame(const std::filesystem::path& file, int threads) {
  auto clip = engine::VideoClip::FromFile("bench", file);
  auto decoder = engine::MakeFfmpegVideoDecoder(threads);
  engine::Texture out;
  auto info = decoder->Open(*clip, out);
  if (!info || info->frameCount != kFrames) return -1;
  const auto start = Clock::now();
  for (std::int64_t i = 1; i < kFrames; ++i) {
    std::int64_t skipped = 0;
    auto shown = decoder->DecodeTo(i, false, out, &skipped);
    if (!shown || shown.value() != i) return -1;
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / (kFrames - 1);
}

void BM_DecodeSideBySide(benchmark::State& state) {
  const int height = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  const auto clip = Clip(height);
  if (clip.empty()) {
    state.SkipWithError("cannot make the clip (is ffmpeg installed?)");
    return;
  }
  double bestFfmpeg = 1e9, bestOurs = 1e9;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      const double f = FfmpegSeconds(clip, threads) / kFrames, o = OurSecondsPerFrame(clip, threads);
      if (f <= 0 || o <= 0) {
        state.SkipWithError("a run failed");
        return;
      }
      bestFfmpeg = std::min(bestFfmpeg, f);
      bestOurs = std::min(bestOurs, o);
    }
  }
  state.counters["ffmpeg_fps"] = 1 / bestFfmpeg;
  state.counters["our_fps"] = 1 / bestOurs;
  state.counters["vs_ffmpeg"] = bestFfmpeg / bestOurs;
}
BENCHMARK(BM_DecodeSideBySide)
    ->ArgsProduct({{720, 1080}, {1, 4}})
    ->ArgNames({"lines", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Where the clip is in the game's loop, as the looper and a seeking game drive it: a seek is asked
// once and awaited (the frame shown reports where it landed).
struct LoopScript {
  static constexpr std::int64_t kSeekAt = 120, kSeekTo = 200;
  static constexpr std::int64_t kLoopAt = kFrames * 95 / 100;
  enum class Wait { None, Loop, Seek } wait = Wait::None;
  bool seeked = false;
  // The seek to make on seeing `frame` (-1 for none; 0 is the loop point).
  std::int64_t Next(std::int64_t frame) {
    if (wait == Wait::Loop && frame < kSeekAt) wait = Wait::None;
    if (wait == Wait::Seek && frame >= kSeekTo) wait = Wait::None;
    if (wait != Wait::None) return -1;
    if (frame >= kLoopAt) {
      seeked = false;
      wait = Wait::Loop;
      return 0;
    }
    if (!seeked && frame >= kSeekAt && frame < kSeekTo) {
      seeked = true;
      wait = Wait::Seek;
      return kSeekTo;
    }
    return -1;
  }
};

// CPU time of the calling thread, in milliseconds: with the wall time it tells work from waiting
// for a processor on a busy machine.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Context switches of the calling thread so far: (waits on something, taken off the processor).
std::pair<long, long> ThreadSwitches() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return {u.ru_nvcsw, u.ru_nivcsw};
}

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

void BM_FrameLoopWhileLooping(benchmark::State& state) {
  const bool offLoop = state.range(0) == 1;
  const auto file = Clip(1080);
  if (file.empty()) {
    state.SkipWithError("cannot make the clip (is ffmpeg installed?)");
    return;
  }
  constexpr double kDt = 1.0 / 60;
  constexpr int kLoopFrames = 60 * 14;  // two loops and more
  std::vector<double> ms, cpu;
  double loopPointMax = 0, seekMax = 0;
  int loops = 0, seeks = 0, dropped = 0;
  int slow = 0, slowWaited = 0, slowPreempted = 0;  // frames over 2 ms, and why
  for (auto _ : state) {
    engine::Engine::Reset();
    engine::AudioSystem::SetHeadless(true);
    engine::Videos().SetRealTime(true);
    auto clip = engine::VideoClip::FromFile("bench", file);
    engine::VideoPlayer* player = nullptr;
    std::unique_ptr<engine::IVideoDecoder> decoder;
    engine::Texture out;
    double time = 0;
    std::int64_t shown = 0;
    if (offLoop) {
      player = &engine::CreateGameObject("BenchVideoPlayer").AddComponent<engine::VideoPlayer>();
      player->frameDropped.AddListener([&](engine::VideoPlayer&) { ++dropped; });
      player->SetClip(clip);
      player->Play();
      for (int i = 0; i < 2000 && !player->isPrepared(); ++i) {
        engine::Engine::Get().Tick(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (!player->isPrepared()) {
        state.SkipWithError("the clip was not prepared");
        return;
      }
    } else {
      decoder = engine::MakeFfmpegVideoDecoder();
      if (!decoder->Open(*clip, out)) {
        state.SkipWithError("cannot open the clip");
        return;
      }
    }
    LoopScript script;
    int since = 1 << 20;  // frames since the last seek
    bool lastWasLoop = false;
    auto next = Clock::now();
    for (int f = 0; f < kLoopFrames; ++f) {
      const auto start = Clock::now();
      const double cpuStart = ThreadCpuMs();
      const auto switchesBefore = ThreadSwitches();
      std::int64_t seek = -1;
      if (offLoop) {
        engine::Engine::Get().Tick(kDt);
        seek = script.Next(player->frame());
        if (seek >= 0) player->SetFrame(seek);
      } else {
        time += kDt;
        const auto due = std::min<std::int64_t>(static_cast<std::int64_t>(time * kRate + 1e-6), kFrames - 1);
        if (due > shown) shown = decoder->DecodeTo(due, false, out, nullptr).value();
        seek = script.Next(shown);
        if (seek >= 0) {
          shown = decoder->DecodeTo(seek, true, out, nullptr).value();
          time = static_cast<double>(shown) / kRate;
        }
      }
      const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      ms.push_back(took);
      cpu.push_back(ThreadCpuMs() - cpuStart);
      if (took > 2) {
        const auto switchesAfter = ThreadSwitches();
        ++slow;
        slowWaited += switchesAfter.first > switchesBefore.first;
        slowPreempted += switchesAfter.second > switchesBefore.second;
      }
      if (seek >= 0) {
        since = 0;
        lastWasLoop = seek == 0;
        (lastWasLoop ? loops : seeks)++;
      }
      // A seek lands a few frames later on the player's thread: those frames count for it too.
      if (since <= 10) {
        double& worst = lastWasLoop ? loopPointMax : seekMax;
        worst = std::max(worst, took);
      }
      ++since;
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kDt));
      std::this_thread::sleep_until(next);
    }
    engine::Engine::Reset();
  }
  state.counters["median_ms"] = Quantile(ms, 0.5);
  state.counters["p99_ms"] = Quantile(ms, 0.99);
  state.counters["max_ms"] = Quantile(ms, 1);
  state.counters["p99_cpu_ms"] = Quantile(cpu, 0.99);
  state.counters["max_cpu_ms"] = Quantile(cpu, 1);
  // Of the frames over 2 ms: how many blocked (on a lock, a codec thread) and how many lost the
  // processor to another thread of the machine.
  state.counters["over_2ms"] = slow;
  state.counters["over_2ms_blocked"] = slowWaited;
  state.counters["over_2ms_preempted"] = slowPreempted;
  state.counters["loop_point_max_ms"] = loopPointMax;
  state.counters["seek_max_ms"] = seekMax;
  state.counters["loops"] = loops;
  state.counters["seeks"] = seeks;
  if (offLoop) state.counters["dropped"] = dropped;
}
BENCHMARK(BM_FrameLoopWhileLooping)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("off_loop")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
