/*
 * Gives each test a freshly reset engine and puts the process-wide state back afterwards:
 * settings, data folder and console sink.
 */
#include "tests/support/EngineFixture.h"

#include "engine/platform/Settings.h"
#include "engine/storage/Files.h"

namespace engine::testing {

void EngineFixture::SetUp() {
  Engine::Reset();
  Settings::Reset();
  dataDir_ = std::make_unique<TempDir>();
  SetPersistentDataPath(dataDir_->path());
  auto clock = std::make_unique<FakeClock>();
  // The engine takes ownership of the clock; this pointer is borrowed.
  clock_ = clock.get();
  Engine::Get().SetClock(std::move(clock));
  Engine::Get().Random().Seed(12345);
  console_.clear();
  Debug::SetConsoleSink([this](LogType t, std::string_view m) { console_.push_back({t, std::string(m)}); });
}

void EngineFixture::TearDown() {
  Engine::Reset();
  Settings::Reset();
  SetPersistentDataPath({});
  dataDir_.reset();
  Debug::ResetConsoleSink();
  clock_ = nullptr;
}

void EngineFixture::TickSeconds(double seconds, double dt) {
  double done = 0;
  // The small margin absorbs rounding: ten steps of 0.1 add up to slightly under 1, and without it
  // an eleventh frame would run.
  while (done + 1e-9 < seconds) {
    Tick(dt);
    done += dt;
  }
}

bool EngineFixture::ConsoleContains(const std::string& fragment) const {
  for (auto& l : console_)
    if (l.message.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine::testing
