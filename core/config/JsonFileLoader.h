#pragma once
// Readers of packaged text files.

#include <string>

#include "core/loadable/ILoadable.h"
#include "engine/di/Container.h"

namespace tickle {

class IAssetDataFileLoader {
 public:
  virtual ~IAssetDataFileLoader() = default;
  // The text of the packaged file at `filePath` ("" when there is none; the error is logged).
  virtual std::string LoadAssetDataFile(const std::string& filePath) = 0;
};

class JsonFileLoader : public IAssetDataFileLoader, public ILoadable {
 public:
  // Reads the packaged text resource (by path, extension left out) with every carriage return
  // and line feed removed from both ends. Progress turns 1 at the first read, also when the
  // file was missing, so that a loading screen never waits for ever.
  std::string LoadAssetDataFile(const std::string& filePath) override;
  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "JsonFileLoader"; }

 private:
  float loadingProgress = 0;
};

class AssetDataLoader : public ILoadable, public engine::IInjectable {
 public:
  explicit AssetDataLoader(IAssetDataFileLoader* fileLoader = nullptr) : assetDataFileLoader(fileLoader) {}

  void Inject(const engine::Resolver& resolver) override {
    assetDataFileLoader = resolver.Resolve<IAssetDataFileLoader>();
  }

  std::string GetAssetRawData(const std::string& filePath);
  float GetLoadProgress() override;
  std::string GetModuleName() override { return "AssetDataLoader"; }

 private:
  IAssetDataFileLoader* assetDataFileLoader = nullptr;
};

}  // namespace tickle
