#pragma once
// A sound table: sound key -> sound path (read from "AssetsData/SoundConfigFiles/" + its name),
// and the clips loaded for its keys. Its progress turns 1 once every clip has arrived.

#include <map>
#include <memory>
#include <string>

#include "core/config/DictionaryConfig.h"
#include "engine/media/AudioClip.h"

namespace tickle {

class ISoundsExtractor;
class AssetDataLoader;

class SoundConfig : public DictionaryConfig {
 public:
  SoundConfig() = default;
  explicit SoundConfig(std::string name) : DictionaryConfig(std::move(name)) {}

  // Takes name, title and table of the parsed table; no clips yet, progress 0.
  void Init(const DictionaryConfig& parent) override;
  using DictionaryConfig::Init;

  void CompleteSoundLoading();
  // The clip of a key; null (logged) for a key without one.
  std::shared_ptr<engine::AudioClip> GetAudioClip(const std::string& clipName) const;
  void AddAudioClip(const std::string& key, std::shared_ptr<engine::AudioClip> clip);
  std::size_t ClipCount() const { return audioClips.size(); }
  std::string GetModuleName() override { return "SoundConfig " + name(); }

 private:
  std::map<std::string, std::shared_ptr<engine::AudioClip>> audioClips;
};

// What the interface and game sound installers do with their table: read its file, then ask the
// extractor for every path in table order; each arrival (a missing clip arrives as null) is added
// under its key, and once the last has arrived the table completes. A table without entries
// completes at once. Clips that arrive after the table has gone are dropped.
void LoadSoundTable(const std::shared_ptr<SoundConfig>& config, AssetDataLoader* assetDataLoader,
                    ISoundsExtractor* soundsExtractor, std::string_view title);

}  // namespace tickle
