#pragma once
// A fresh engine per test: fake wall clock, fixed seed, engine console captured instead of
// printed, an empty temporary persistent data folder and no settings. Drive time by hand with
// Tick / TickFrames / TickSeconds.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Debug.h"
#include "engine/loop/Clock.h"
#include "tests/support/TempDir.h"

namespace engine::testing {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Engine& engine() { return Engine::Get(); }
  FakeClock& clock() { return *clock_; }
  // The test's persistent data folder (removed after the test).
  const std::filesystem::path& dataDir() const { return dataDir_->path(); }
  void Tick(double dt = 1.0 / 60.0) { Engine::Get().Tick(dt); }
  void TickFrames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) Tick(dt);
  }
  // Ticks frames of `dt` until at least `seconds` have passed.
  void TickSeconds(double seconds, double dt = 1.0 / 60.0);

  struct ConsoleLine {
    LogType type;
    std::string message;
  };
  // Everything the engine's console got during the test.
  const std::vector<ConsoleLine>& console() const { return console_; }
  bool ConsoleContains(const std::string& fragment) const;

 private:
  FakeClock* clock_ = nullptr;
  std::unique_ptr<TempDir> dataDir_;
  std::vector<ConsoleLine> console_;
};

}  // namespace engine::testing
