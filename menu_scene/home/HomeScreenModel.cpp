/*
 * Keeps the latest episodes record and feeds it to two consumers. When the record signal arrives,
 * the handler stores a copy and updates each tile model, whose events carry changes to the
 * listeners. When an episode is selected, the same stored record supplies the configuration sent
 * by signal. Both paths look episodes up by number through Find, so the record's order does not
 * matter, and before the first record every lookup fails.
 */
#include "menu_scene/home/HomeScreenModel.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "hub/stars/StarsController.h"
#include "media/clips/VideoClipNames.h"
#include "menu_scene/MenuSceneDefinitions.h"
#include "menu_scene/MenuSceneEpisodeFormatter.h"

namespace tickle {

namespace {
constexpr Log kLog{"HomeScreenModel"};
constexpr Log kInstallerLog{"MenuSceneInstaller"};
}  // namespace

void HomeScreenModel::Inject(const engine::Resolver& r) {
  r.Optional(starsController, videoClipNames, episodesVideoClipNames);
  updateGirlInfoView = r.Resolve<CustomSignal>(MenuSceneDefinitions::CustomSignalIDs::UpdateGirlInfoView);
  episodesInfoRecieved = r.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::EpisodesInfoRecieved);
}

void HomeScreenModel::Initialize() {
  if (episodesInfoRecieved)
    subscription_ =
        episodesInfoRecieved->Subscribe(CustomDelegate::Of(this, &HomeScreenModel::EpisodesInfoRecieved));
}

void HomeScreenModel::EpisodesInfoRecieved(const SignalArgs& args) {
  const auto* record = args.Get<EpisodesInfoModels>(0);
  if (!record) {
    kInstallerLog.Error("BindHomeScreenMVC 'args[0]' cannot convert to MenuSceneEpisodesInfoModels!");
    return;
  }
  // Stored before the checks below, so selection uses this record even when the tiles reject it.
  episodeInfoModels = *record;
  const auto& episodes = record->EpisodesInfoModel();
  // Extra episodes without a tile are accepted; only a record shorter than the tile list is
  // refused.
  if (episodes.size() < episodeTileModels.size()) {
    kLog.Error(
        "EpisodesDataRecieved failed, cuz 'episodeInfoModels.EpisodesInfoModel.Length' {0} not equals with "
        "'episodeTileModels.Length' {1}!",
        episodes.size(), episodeTileModels.size());
    return;
  }
  for (EpisodeTileModel* tile : episodeTileModels) {
    const EpisodeInfoModel* entry = Find(tile->EpisodeNumber());
    if (!entry) {
      kLog.Error("EpisodesDataRecieved 'models.EpisodesInfoModel' does not contain episode number " +
                 std::to_string(tile->EpisodeNumber()));
      // Stops at the first missing number: tiles before it are already updated, later ones keep
      // their old state.
      return;
    }
    const bool open =
        entry->isEpisodeOpened && tile->EpisodeNumber() <= CommonDefinitions::AvailableEpisodesCount;
    tile->SetEpisodeVisible(open);
    // A closed tile keeps its former texts and fill.
    if (!open) continue;
    const int current = entry->currentProgressValue, maximum = entry->maximumProgressValue;
    tile->SetInfoEpisodeProgressText(
        MenuSceneEpisodeFormatter::GetFormattedEpisodeInfoText(current, maximum));
    tile->SetTileEpisodeProgressText(
        MenuSceneEpisodeFormatter::GetFormattedEpisodeTileText(current, maximum));
    // Progress 3 of 12 gives 0.25; a maximum of 0 gives 0 instead of a division by zero.
    tile->SetEpisodeProgressImagesFillAmount(maximum > 0 ? static_cast<float>(current) / maximum : 0.f);
  }
}

// The result points into the stored record, so it must not be kept past the next one.
const EpisodeInfoModel* HomeScreenModel::Find(int episodeNumber) const {
  if (!episodeInfoModels) return nullptr;
  for (const auto& e : episodeInfoModels->EpisodesInfoModel())
    if (e.episodeNumber == episodeNumber) return &e;
  return nullptr;
}

bool HomeScreenModel::HasEpisode(int episodeNumber) const { return Find(episodeNumber) != nullptr; }

bool HomeScreenModel::EpisodeSelectedHandler(int n) {
  const EpisodeInfoModel* entry = Find(n);
  if (!entry) {
    kLog.Error(
        "EpisodeSelectedHandler failed, cuz 'episodeInfoModels.EpisodesInfoModel' does not contains "
        "'selectedEpisodeNumber' " +
        std::to_string(n));
    return false;
  }
  // Clip names are loaded before the signal goes out, so its listeners find them in place.
  if (videoClipNames && episodesVideoClipNames)
    videoClipNames->LoadClipNames(episodesVideoClipNames->GetEpisodeVideoClipNames(n));
  GirlScreenConfig config;
  config.EpisodeNumber = n;
  config.IsEpisodeOpened = entry->isEpisodeOpened;
  // With no tile for this number, both text pointers stay null.
  for (EpisodeTileModel* tile : episodeTileModels)
    if (tile->EpisodeNumber() == n) {
      config.GirlNameLocalizedText = tile->GirlName();
      config.EpisodeNumberLocalizedText = tile->EpisodeNumberText();
    }
  config.CurrentEpisodeProgress = entry->currentProgressValue;
  config.MaximumEpisodeProgress = entry->maximumProgressValue;
  config.feathersMaxCount = entry->starsToOpenEpisode;
  // Here -1 means no stars controller is bound, which keeps it apart from a real count of 0.
  config.feathersCount = starsController ? starsController->GetStarsCount() : -1;
  if (updateGirlInfoView) updateGirlInfoView->Invoke(SignalArgs{config});
  return true;
}

}  // namespace tickle
