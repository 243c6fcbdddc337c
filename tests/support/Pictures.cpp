#include "tests/support/Pictures.h"

#include <cstdlib>
#include <system_error>

namespace engine::testing {

std::filesystem::path PictureDir(std::string_view suite) {
  const char* chosen = std::getenv("TICKLE_SCREENSHOT_DIR");
  const std::filesystem::path dir = chosen && *chosen
                                        ? std::filesystem::path(chosen)
                                        : std::filesystem::path(TICKLE_TESTS_BINARY_DIR) / suite / "pictures";
  // A folder that cannot be made shows as the picture's own failure to save.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace engine::testing
