#pragma once
// A fresh engine and a fresh logger per test, over the test's temporary persistent data folder.
// Lines logged while the logger has no owner wait in its memory cache; `Logged` looks there.
// Header-only, so that the suites of other layers can use it too.

#include <filesystem>
#include <string>
#include <vector>

#include "core/logging/CustomLogger.h"
#include "tests/support/EngineFixture.h"

namespace tickle::testing {

class LoggerFixture : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    data = dataDir();
    CustomLogger::Reset();
  }
  void TearDown() override {
    CustomLogger::Reset();
    EngineFixture::TearDown();
  }

  std::vector<std::string> CachedLines() const {
    std::vector<std::string> out;
    const auto& cache = CustomLogger::GetFileLogger().MessagesCache();
    for (int i = 0; i < cache.Count(); ++i) out.push_back(cache[i]);
    return out;
  }
  // Cached lines that contain `fragment`.
  int Logged(const std::string& fragment) const {
    int n = 0;
    for (const auto& line : CachedLines())
      if (line.find(fragment) != std::string::npos) ++n;
    return n;
  }

  // The persistent data folder of the test.
  std::filesystem::path data;
};

}  // namespace tickle::testing
