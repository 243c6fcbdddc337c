#pragma once
// Where a suite's tests put the pictures (and draw records) they take for a person to look at:
// tests/<suite>/pictures under the build folder, made on first use, so that neither the build's
// root nor the working directory fills with them. TICKLE_SCREENSHOT_DIR, when set, takes them all.

#include <filesystem>
#include <string_view>

namespace engine::testing {

// `suite` is the tests' folder name ("shop", "girl_scene", ...).
std::filesystem::path PictureDir(std::string_view suite);

}  // namespace engine::testing
