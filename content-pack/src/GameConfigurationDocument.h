#pragma once
// The game configuration document of the demo episodes, as the content server hands it out:
// one level setup for every (area, item) of every episode, each naming gesture-count, chance and
// attempt tables that the configuration holds (counts of 1 or more, chances adding up to 100).

#include <string>

#include "content-pack/src/ContentTable.h"

namespace contentpack {

// The configuration as JSON text (pretty-printed, keys in field order).
std::string MakeGameConfigurationDocument(const ContentTable& table);

}  // namespace contentpack
