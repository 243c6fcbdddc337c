/*
 * Merges an ordered list of clip-name tables into one map from logical key to clip asset name and
 * answers lookups from it. The scene installer picks the list, builds the service around it and
 * queues it for injection, which supplies the file loader. Initialize then runs LoadClipNames, so
 * injection has to come first for the tables to be read from their files. The episode installer
 * works apart from this and hands out a list by episode number.
 */
#include "media/clips/VideoClipNames.h"

#include <algorithm>

#include "core/config/AssetDataManager.h"
#include "core/logging/CustomLogger.h"

namespace tickle {

void VideoClipNames::Inject(const engine::Resolver& resolver) {
  assetDataLoader = resolver.Resolve<AssetDataLoader>();
}

void VideoClipNames::Initialize() {
  if (videoClipNamesContainer) LoadClipNames(videoClipNamesContainer);
}

void VideoClipNames::LoadClipNames(const std::optional<VideoClipNamesContainer>& videoClipsNames) {
  if (!videoClipsNames) {
    CustomLogger::LogError("VideoClipNames", "LoadClipNames failed, cuz 'videoClipsNames' is null!");
    return;
  }
  // A copy first: the argument may be the current array itself.
  VideoClipNamesContainer tables = *videoClipsNames;
  // Both must be emptied: an old name left in the loaded list would make the loop skip that table,
  // and an old key left in the map would block its new value.
  alreadyLoadedVideoClipNamesConfigs.clear();
  sceneVideoClipNames.clear();
  videoClipNamesContainer = tables;
  loadingProgress = 0;
  // An even share for each entry of the list: with four tables, each merged one adds 0.25.
  const float step = tables.empty() ? 0.f : 1.f / static_cast<float>(tables.size());
  for (const auto& table : tables) {
    if (!table) continue;
    if (std::find(alreadyLoadedVideoClipNamesConfigs.begin(), alreadyLoadedVideoClipNamesConfigs.end(),
                  table->name()) != alreadyLoadedVideoClipNamesConfigs.end())
      continue;
    if (assetDataLoader)
      AssetDataManager::LoadDictionaryConfigFromFileRealtime(*table, *assetDataLoader, nullptr);
    else
      CustomLogger::LogError("VideoClipNames",
                             "LoadClipNames failed to read {0}, cuz 'assetDataLoader' is null!",
                             table->name());
    alreadyLoadedVideoClipNamesConfigs.push_back(table->name());
    // emplace leaves an existing key alone, so if table 1 maps a key to clip A and table 2 maps it
    // to clip B, lookups give A.
    for (const auto& [key, clipName] : table->TargetDictionary().Entries())
      sceneVideoClipNames.emplace(key, clipName);
    loadingProgress += step;
  }
}

std::optional<std::string> VideoClipNames::GetVideoClipName(const std::string& key) const {
  auto it = sceneVideoClipNames.find(key);
  if (it == sceneVideoClipNames.end()) {
    CustomLogger::LogError("VideoClipNames",
                           "GetVideoClipName failed, cuz 'sceneVideoClipNames' does not contains key {0}",
                           key);
    return std::nullopt;
  }
  return it->second;
}

bool EpisodesVideoClipNamesInstaller::CheckDependencies() {
  if (episodeVideoClipNamesModels.empty()) {
    CustomLogger::LogError("EpisodesVideoClipNamesInstaller",
                           "CheckDependencies failed, cuz 'episodeVideoClipNamesModel' is null or empty!");
    return false;
  }
  return true;
}

void EpisodesVideoClipNamesInstaller::InstallBindings(engine::Container& container) {
  container.Bind<EpisodesVideoClipNamesInstaller>().FromInstance(this).AsSingle();
}

std::optional<VideoClipNamesContainer> EpisodesVideoClipNamesInstaller::GetEpisodeVideoClipNames(
    int episodeNumber) const {
  // With three models, 1 to 3 pass and 3 reads index 2, while 0 and 4 are refused.
  if (episodeNumber < 1 || episodeNumber > static_cast<int>(episodeVideoClipNamesModels.size())) {
    CustomLogger::LogError("EpisodesVideoClipNamesManager",
                           "GetEpisodeVideoClipNames failed, cuz 'episodeNumber' {0} is wrong!",
                           episodeNumber);
    return std::nullopt;
  }
  return episodeVideoClipNamesModels[static_cast<std::size_t>(episodeNumber - 1)].episodeVideoClipNames;
}

void VideosClipNamesInstaller::InstallBindings(engine::Container& container) {
  VideoClipNamesContainer tables;
  if (auto* transfer = engine::FindObjectOfType<VideoClipNamesTransfer>(true)) {
    tables = transfer->videoClipNamesConteiner;
  } else {
    CustomLogger::LogWarning("VideosClipNamesInstaller",
                             "LoadTransferedClipNames can't find 'VideoClipNamesTransfer', so it takes local "
                             "'episodeVideoClipNames'!");
    tables = startupVideoClipNames;
  }
  auto names = std::make_unique<VideoClipNames>(std::move(tables));
  // Taken before the move, which leaves `names` null; the object keeps its address, so the
  // reference still serves for queuing.
  VideoClipNames& service = *names;
  container.Bind<VideoClipNames>().FromInstance(std::move(names)).AsSingle();
  container.QueueForInject(service);
}

}  // namespace tickle
