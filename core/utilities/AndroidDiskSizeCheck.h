#pragma once
// Free space of the device's data storage.

#include <cstdint>

#include "engine/scene/Component.h"

namespace tickle {

class AndroidDiskSizeCheck {
 public:
  // The bytes available on the data folder's file system; 0 (with an error in the log) when it
  // cannot be read, so that a caller never counts on space it may not have.
  static std::int64_t GetAvailableDiskSizeInBytes();
};

// A test component: when it starts, writes "Free amount on disk: " + the free bytes + "+ bytes"
// into the text on its own object.
class DiskSizeCheckTests : public engine::Component {
 public:
  void Start() override;
};

}  // namespace tickle
