/*
 * Resets the logger on both sides of a test, inside the life of the engine fixture, and copies out
 * its cached lines for the checks.
 */
#include "tests/core/support/LoggerFixture.h"

#include "core/logging/LoggerEnvironment.h"

namespace tickle::testing {

void LoggerFixture::SetUp() {
  EngineFixture::SetUp();
  logger_env::SetPersistentDataFolder(data.path());
  CustomLogger::Reset();
}

void LoggerFixture::TearDown() {
  CustomLogger::Reset();
  EngineFixture::TearDown();
}

std::vector<std::string> LoggerFixture::CachedLines() const {
  std::vector<std::string> out;
  const auto& cache = CustomLogger::GetFileLogger().MessagesCache();
  for (int i = 0; i < cache.Count(); ++i) out.push_back(cache[i]);
  return out;
}

int LoggerFixture::Logged(const std::string& fragment) const {
  int n = 0;
  // A line counts once, however often it holds the fragment.
  for (const auto& line : CachedLines())
    if (line.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace tickle::testing
