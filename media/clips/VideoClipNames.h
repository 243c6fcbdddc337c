#pragma once
// The scene's clip-name tables: logical clip key -> clip asset name, merged from an episode's
// ordered tables (packaged JSON files under "AssetsData/DictoinaryConfigFiles", first member the
// title). The first table that defines a key wins; a table listed twice is merged once.
//
// The tables travel to the next scene in a VideoClipNamesTransfer made by the scene loaders; the
// next scene's VideosClipNamesInstaller takes them from it, or its own tables when none came.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/config/JsonFileLoader.h"
#include "core/loadable/ILoadable.h"
#include "delivery/transfers/Transfers.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

class VideoClipNames : public ILoadable, public engine::IInjectable, public engine::IInitializable {
 public:
  explicit VideoClipNames(std::optional<VideoClipNamesContainer> startupVideoClipNames = std::nullopt)
      : videoClipNamesContainer(std::move(startupVideoClipNames)) {}

  // The AssetDataLoader that reads the packaged files.
  void Inject(const engine::Resolver& resolver) override;
  void SetAssetDataLoader(AssetDataLoader* loader) { assetDataLoader = loader; }
  // Loads the tables given at construction, when there are any.
  void Initialize() override;

  // Rebuilds the map from the tables (read synchronously); none keeps the current map (logged).
  void LoadClipNames(const std::optional<VideoClipNamesContainer>& videoClipsNames);
  // The clip asset name of a key; none (logged) for a key no table defines.
  std::optional<std::string> GetVideoClipName(const std::string& key) const;
  // The current tables, for the carrier to the next scene.
  const std::optional<VideoClipNamesContainer>& GetVideoClipsContainer() const {
    return videoClipNamesContainer;
  }

  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "VideoClipNamesServiceLoader"; }
  std::size_t Count() const { return sceneVideoClipNames.size(); }

 private:
  std::optional<VideoClipNamesContainer> videoClipNamesContainer;
  std::unordered_map<std::string, std::string> sceneVideoClipNames;
  std::vector<std::string> alreadyLoadedVideoClipNamesConfigs;
  float loadingProgress = 0;
  AssetDataLoader* assetDataLoader = nullptr;
};

// One episode's tables, in order.
struct EpisodeVideoClipNamesModel {
  VideoClipNamesContainer episodeVideoClipNames;
};

// The menu's per-episode tables, episode 1 first.
class EpisodesVideoClipNamesInstaller : public engine::MonoInstaller {
 public:
  std::vector<EpisodeVideoClipNamesModel> episodeVideoClipNamesModels;

  bool CheckDependencies() override;
  // Binds itself, so that the home screen can ask it for tables.
  void InstallBindings(engine::Container& container) override;
  // The tables of the 1-based episode; none (logged) for a number out of range.
  std::optional<VideoClipNamesContainer> GetEpisodeVideoClipNames(int episodeNumber) const;
};

// Binds the scene's VideoClipNames: the tables of the carrier from the last scene load when one
// came, else `startupVideoClipNames` (with a warning).
class VideosClipNamesInstaller : public engine::MonoInstaller {
 public:
  VideoClipNamesContainer startupVideoClipNames;

  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
