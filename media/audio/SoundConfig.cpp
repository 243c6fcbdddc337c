/*
 * Keeps the clips loaded for a sound table and fills them from the table's key-to-path entries.
 * LoadSoundTable reads the table, requests one clip per entry, and the callbacks store what
 * arrives through AddAudioClip until the last one calls CompleteSoundLoading. After that
 * GetAudioClip serves lookups by key from the same map.
 */
#include "media/audio/SoundConfig.h"

#include "core/config/AssetDataManager.h"
#include "core/logging/CustomLogger.h"
#include "delivery/assets/Extractors.h"

namespace tickle {

void SoundConfig::Init(const DictionaryConfig& parent) {
  DictionaryConfig::Init(parent);
  // Clips belong to the keys of the former table, so a repeated Init drops them and progress
  // starts again at 0.
  audioClips.clear();
  loadingProgress = 0;
}

void SoundConfig::CompleteSoundLoading() {
  CustomLogger::LogMessage("SoundConfig", "CompleteSoundLoading with sounds count {0}", audioClips.size());
  loadingProgress = 1;
}

std::shared_ptr<engine::AudioClip> SoundConfig::GetAudioClip(const std::string& clipName) const {
  auto it = audioClips.find(clipName);
  // A key stored with a null clip counts as missing, just like an absent key.
  if (it == audioClips.end() || !it->second) {
    CustomLogger::LogError("SoundConfig", "GetAudioClip 'audioClips' does not contains {0} clip!", clipName);
    return nullptr;
  }
  return it->second;
}

void SoundConfig::AddAudioClip(const std::string& key, std::shared_ptr<engine::AudioClip> clip) {
  audioClips[key] = std::move(clip);
}

void LoadSoundTable(const std::shared_ptr<SoundConfig>& config, AssetDataLoader* assetDataLoader,
                    ISoundsExtractor* soundsExtractor, std::string_view title) {
  if (assetDataLoader)
    AssetDataManager::LoadSoundConfigFromFileRealtime(*config, *assetDataLoader, nullptr);
  else
    CustomLogger::LogError(title, "LoadSoundTable failed, cuz 'assetDataLoader' is null!");
  // A null loader does not end the call: whatever entries the table already holds are still
  // requested, and an empty one completes at once.
  const auto entries = config->TargetDictionary().Entries();
  if (entries.empty()) {
    config->CompleteSoundLoading();
    return;
  }
  if (!soundsExtractor) {
    CustomLogger::LogError(title, "LoadSoundTable failed, cuz 'soundsExtractor' is null!");
    config->CompleteSoundLoading();
    return;
  }
  // The callbacks share this counter, which must outlive the function because clips may arrive
  // after it returns. The empty case has returned above, so the total is at least 1 and can
  // divide.
  auto arrived = std::make_shared<std::size_t>(0);
  const std::size_t total = entries.size();
  std::weak_ptr<SoundConfig> table = config;
  for (const auto& [key, path] : entries) {
    soundsExtractor->ExtractSound(
        path, [table, key = key, arrived, total](std::shared_ptr<engine::AudioClip> clip) {
          auto config = table.lock();
          if (!config) return;
          // A null clip is not stored but is still counted below, so one missing sound cannot hold
          // up completion.
          if (clip) config->AddAudioClip(key, std::move(clip));
          // Integer division: 0 until the last clip has arrived, then 1.
          if (++*arrived / total == 1) config->CompleteSoundLoading();
        });
  }
}

}  // namespace tickle
