/*
 * Reports the free disk space as a signed byte count and can show it in a text component.
 */
#include "core/utilities/AndroidDiskSizeCheck.h"

#include <limits>
#include <string>

#include "core/logging/CustomLogger.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Files.h"
#include "engine/ui/Text.h"

namespace tickle {

std::int64_t AndroidDiskSizeCheck::GetAvailableDiskSizeInBytes() {
  auto free = engine::FreeSpaceBytes();
  if (!free) {
    CustomLogger::LogError("AndroidDiskSizeCheck", "GetAvailableDiskSizeInBytes failed, cuz {0}",
                           free.error());
    // Callers can't tell a failed query from a full disk, except by the log.
    return 0;
  }
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // Clamped before the cast, since 2^63 would otherwise turn negative.
  return static_cast<std::int64_t>(*free > kMax ? kMax : *free);
}

void DiskSizeCheckTests::Start() {
  if (auto* text = GetComponent<engine::Text>())
    text->SetText("Free amount on disk: " +
                  std::to_string(AndroidDiskSizeCheck::GetAvailableDiskSizeInBytes()) + "+ bytes");
}

}  // namespace tickle
