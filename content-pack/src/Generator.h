#pragma once
// Makes the demo content of a content table into a folder:
//   bundles/<bundle>_assets_all.bundle      every downloadable bundle (what the content server serves)
//   builtin/<header>_assets_all.bundle      the packages-header bundle, which ships with the game
//   resources/Sounds/...  resources/Sprites/...  resources/AssetsData/...   packaged resources
//   config/GameConfiguration.json           the game configuration document
//   catalog.json                            every bundle with its size and SHA-256, every package
//                                           and clip (with the digest of its description)
// Clips are encoded on up to `jobs` threads; a clip whose description has not changed since the
// last run is taken from the bundle that run wrote, and a file whose bytes have not changed is not
// rewritten. Files of an earlier run that this table no longer makes are removed. The same table
// always gives the same bytes.

#include <filesystem>
#include <functional>
#include <string>

#include "content-pack/src/ContentTable.h"
#include "engine/base/Result.h"

namespace contentpack {

struct GenerateReport {
  int clipsEncoded = 0;
  int clipsReused = 0;
  int filesWritten = 0;
  int filesUnchanged = 0;
  int filesRemoved = 0;
};

engine::Result<GenerateReport> Generate(const ContentTable& table, const std::filesystem::path& out, int jobs,
                                        const std::function<void(const std::string&)>& log = {});

// The tone frequency of a clip (from its name, so each clip sounds a little different).
double ClipToneHz(const std::string& clipName);

}  // namespace contentpack
