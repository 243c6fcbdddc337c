#pragma once
// Where the packaged resources are: $TICKLE_RESOURCES when set, else the resources/ folder of
// the source tree the binary was built from, else resources/ beside the executable's folder.

#include <filesystem>

namespace engine {

std::filesystem::path ResourcesDir();
// Overrides the folder (tests and tools); an empty path restores the default.
void SetResourcesDir(const std::filesystem::path& dir);

}  // namespace engine
