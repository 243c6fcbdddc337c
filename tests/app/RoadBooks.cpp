/*
 * Finds the whole road's rules file beside the resources folder and loads it for the tests.
 */
#include "tests/app/RoadBooks.h"

#include <stdexcept>

#include "tests/support/TempDir.h"

namespace tickle::testing {

std::filesystem::path WholeRoadRulesFile() {
  return engine::testing::ResourcesDir().parent_path() / "services" / "backend" / "rules" /
         "whole-road-start.json";
}

const services::backend::Rules& WholeRoadRules() {
  // Loaded on the first call; a throw leaves it unset, so the next call tries again.
  static const services::backend::Rules rules = [] {
    std::string error;
    auto loaded = services::backend::Rules::Load(WholeRoadRulesFile(), &error);
    if (!loaded) throw std::runtime_error("the whole road's rules: " + error);
    return *loaded;
  }();
  return rules;
}

}  // namespace tickle::testing
