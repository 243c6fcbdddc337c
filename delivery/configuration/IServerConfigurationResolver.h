#pragma once
// Downloads the game configuration anew for a scene switch and keeps the last parsed one.

#include <functional>
#include <string>

namespace tickle {

struct GameConfigurationData;

class IServerConfigurationResolver {
 public:
  virtual ~IServerConfigurationResolver() = default;
  // Downloads and parses the configuration; then `onLoadCompleted` runs, once, on a later frame.
  // When the download is given up, `onLoadFailed` runs instead with a message key.
  virtual void UpdateConfigData(std::function<void()> onLoadCompleted,
                                std::function<void(const std::string& errorKey)> onLoadFailed) = 0;
  // The last parsed configuration; null before the first success.
  virtual const GameConfigurationData* GetConfiguration() const { return nullptr; }
};

}  // namespace tickle
