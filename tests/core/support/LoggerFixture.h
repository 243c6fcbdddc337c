#pragma once
// A fresh engine and a fresh logger per test, with the persistent data folder in a temporary
// folder. Lines logged while the logger has no owner wait in its memory cache; `Logged` looks
// there.

#include <string>
#include <vector>

#include "core/logging/CustomLogger.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace tickle::testing {

class LoggerFixture : public engine::testing::EngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Cached lines that contain `fragment`.
  int Logged(const std::string& fragment) const;
  std::vector<std::string> CachedLines() const;

  engine::testing::TempDir data;
};

}  // namespace tickle::testing
