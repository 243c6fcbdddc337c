#pragma once
// "VideoQualityTestScene": the video quality test on its own, for the command line's
// `--diagnostic quality`. It downloads the test package of the demo content, plays its clip with
// the engine's video player, steps the level down while frames drop, and records the outcome in
// `VideoQualityTestReport`; with `quitWhenDone` the run ends there.

#include <string>

#include "engine/scene/Scene.h"

namespace tickle {

inline constexpr const char* kVideoQualityTestSceneName = "VideoQualityTestScene";

struct VideoQualityTestReport {
  static bool finished;  // OnTestFinished ran
  static bool timedOut;  // the last pass's clip never started
  static int level;      // the stored level at the end
  static int passes;
  static bool quitWhenDone;
  static void Reset();
};

void BuildVideoQualityTestScene(engine::Scene& scene);

}  // namespace tickle
