#pragma once
// The outside services of a game run, set up once before the first scene: the backend's client
// library (over the embedded backend on the data folder, or the transport the settings choose),
// the Google sign-in, the ad service and the attribution, social, crash-reporting and push
// services (which record what they are asked in the data folder's analytics log).

#include <filesystem>

#include "engine/base/Result.h"

namespace tickle {

engine::Result<void> SetUpOnlineServices(const std::filesystem::path& dataDir);
// Forgets every service, as at process start.
void TearDownOnlineServices();

}  // namespace tickle
