#pragma once
// The home screen's data: one tile model per carousel tile, drawn from each episodes record, and
// the girl-screen configuration built when an episode is selected.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "online/backend/PlayfabResults.h"

namespace tickle {

class StarsController;
class VideoClipNames;
class EpisodesVideoClipNamesInstaller;
class LocalizedText;
struct GirlAvatarServiceData;

// The selected episode as the girl screen shows it: built here, completed by the girl screen.
struct GirlScreenConfig {
  int EpisodeNumber = 0;
  bool IsEpisodeOpened = false;
  LocalizedText* GirlNameLocalizedText = nullptr;
  LocalizedText* EpisodeNumberLocalizedText = nullptr;
  int CurrentEpisodeProgress = 0;
  int MaximumEpisodeProgress = 0;
  int feathersCount = 0;     // the player's total stars
  int feathersMaxCount = 0;  // stars needed to open the episode
  const GirlAvatarServiceData* GirlAvatarSprite = nullptr;
  int EpisodeGemsPrice = 0;
  bool IsAllEpisodeFilesDownloaded = false;
};

// One tile's state; each setter raises its event only when the value changes.
class EpisodeTileModel {
 public:
  explicit EpisodeTileModel(int episodeNumber) : episodeNumber(episodeNumber) {}
  int EpisodeNumber() const { return episodeNumber; }

  const std::string& InfoEpisodeProgressText() const { return infoEpisodeProgressText; }
  void SetInfoEpisodeProgressText(const std::string& v) {
    Set(infoEpisodeProgressText, v, OnChangeInfoEpisodeProgressText);
  }
  const std::string& TileEpisodeProgressText() const { return tileEpisodeProgressText; }
  void SetTileEpisodeProgressText(const std::string& v) {
    Set(tileEpisodeProgressText, v, OnChangeTileEpisodeProgressText);
  }
  float EpisodeProgressImagesFillAmount() const { return episodeProgressImageFillAmount; }
  void SetEpisodeProgressImagesFillAmount(float v) {
    Set(episodeProgressImageFillAmount, v, OnChangeEpisodeProgressImagesFillAmount);
  }
  bool EpisodeVisible() const { return infoEpisodeVisible; }
  void SetEpisodeVisible(bool v) { Set(infoEpisodeVisible, v, OnChangeEpisodeVisible); }

  LocalizedText* GirlName() const { return GetGirlName ? GetGirlName() : nullptr; }
  LocalizedText* EpisodeNumberText() const { return GetEpisodeNumberText ? GetEpisodeNumberText() : nullptr; }

  std::function<void(const std::string&)> OnChangeInfoEpisodeProgressText;
  std::function<void(const std::string&)> OnChangeTileEpisodeProgressText;
  std::function<void(float)> OnChangeEpisodeProgressImagesFillAmount;
  std::function<void(bool)> OnChangeEpisodeVisible;
  std::function<LocalizedText*()> GetGirlName;
  std::function<LocalizedText*()> GetEpisodeNumberText;

 private:
  template <class T, class E>
  static void Set(T& field, const T& value, const E& event) {
    if (field == value) return;
    field = value;
    if (event) event(value);
  }

  int episodeNumber;
  std::string infoEpisodeProgressText;
  std::string tileEpisodeProgressText;
  float episodeProgressImageFillAmount = -1;
  bool infoEpisodeVisible = true;
};

class HomeScreenModel : public engine::Object, public engine::IInjectable, public engine::IInitializable {
 public:
  explicit HomeScreenModel(std::vector<EpisodeTileModel*> episodeTileModels)
      : episodeTileModels(std::move(episodeTileModels)) {}
  void Inject(const engine::Resolver& r) override;
  // Subscribes to "EpisodesInfoRecieved"; the scene binds this model before the recovery, so
  // this handler runs first and the recovery's selection finds the record.
  void Initialize() override;

  // Loads the episode's clip-name tables into the scene's clip names (the girl scene gets them
  // from there), builds the episode's configuration and fires "UpdateGirlInfoView"; false (and
  // nothing loaded or fired) when the last record lacks the episode.
  bool EpisodeSelectedHandler(int selectedEpisodeNumber);
  // True when the last record holds the episode.
  bool HasEpisode(int episodeNumber) const;
  const std::optional<EpisodesInfoModels>& EpisodeInfoModels() const { return episodeInfoModels; }

  void EpisodesInfoRecieved(const SignalArgs& args);

 private:
  const EpisodeInfoModel* Find(int episodeNumber) const;

  std::vector<EpisodeTileModel*> episodeTileModels;
  std::optional<EpisodesInfoModels> episodeInfoModels;
  StarsController* starsController = nullptr;
  VideoClipNames* videoClipNames = nullptr;
  EpisodesVideoClipNamesInstaller* episodesVideoClipNames = nullptr;
  CustomSignal* updateGirlInfoView = nullptr;
  CustomSignal* episodesInfoRecieved = nullptr;
  engine::Subscription subscription_;
};

}  // namespace tickle
