#pragma once
// The road's tests read the books of a played road (app/RoadBooks.h) on the rules of the whole
// road.

#include <filesystem>

#include "app/RoadBooks.h"
#include "services/backend/Rules.h"

namespace tickle::testing {

using tickle::KeptFileProblems;
using tickle::RoadBooks;

// The rules of the whole road (services/backend/rules/whole-road-start.json), read once.
const services::backend::Rules& WholeRoadRules();
std::filesystem::path WholeRoadRulesFile();

}  // namespace tickle::testing
