/*
 * Keeps the player's star totals and passes changes of the total to a text. A refresh only asks
 * the backend; the values arrive separately through a signal, whose handler stores them, notifies
 * the view and marks loading as complete. The controller is the front for other code and answers
 * with fallback values when there is no model or no data.
 */
#include "hub/stars/StarsController.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "online/backend/PlayfabManager.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"StarsModel"};
constexpr Log kControllerLog{"StarsController"};
constexpr Log kUntitled{""};
}  // namespace

void StarsModel::Inject(const engine::Resolver& r) {
  r.Required(playfabManager);
  starsBalanceRecieved = r.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::StarsBalanceRecieved);
}

void StarsModel::Initialize() {
  // Must happen before the first refresh, or the record it triggers is missed and the progress
  // stays at 0.
  if (starsBalanceRecieved)
    subscription_ =
        starsBalanceRecieved->Subscribe(CustomDelegate::Of(this, &StarsModel::StarsBalanceRecieved));
}

void StarsModel::UpdateStars() {
  loadingProgress = 0;
  // The success callback only logs. Values and completion come from the signal handler, so a
  // successful answer alone does not finish loading.
  playfabManager->GetStarsInfo(Bind(this,
                                    [](const StarsData& data) {
                                      kModelLog.Message(
                                          "Stars recieved. Episode stars count: {0}. All stars count: {1}",
                                          data.episodesStars.size(), data.starsSum);
                                    }),
                               Bind(this, [](StarsModel* self, const PlayfabCommunicationError& error) {
                                 kModelLog.Error("UpdateStars error: " + error.ErrorMessageKey() +
                                                 " .Error code: " + std::string(EnumName(error.ErrorCode())));
                                 // The counter keeps what it showed; the scene goes on without fresh stars.
                                 self->loadingProgress = 1;
                               }));
}

void StarsModel::StarsBalanceRecieved(const SignalArgs& args) {
  kControllerLog.Message("UpdateStars was successfuly!");
  // The two arguments are read independently: one that is absent or of another type keeps its old
  // value, and loading completes either way.
  if (const auto* total = args.Get<std::int32_t>(0)) {
    starsCount = *total;
    // Runs before the episode list is replaced, so a listener that reads the episodes here still
    // sees the previous ones. It also fires when the total is unchanged.
    if (OnStarsCountChanged) OnStarsCountChanged(starsCount);
  }
  if (const auto* episodes = args.Get<std::vector<std::int32_t>>(1))
    episodesStars.assign(episodes->begin(), episodes->end());
  loadingProgress = 1;
}

void StarsView::OnStarsValueChanged(int newStarsCount) {
  if (auto* text = starsCountText.Get()) text->SetText(std::to_string(newStarsCount));
}

void StarsController::Inject(const engine::Resolver& r) {
  r.Required(model);
  // The view is optional: without it the counts are still kept and can be queried, but nothing is
  // displayed.
  r.Optional(view);
}

void StarsController::Initialize() {
  if (!model || !view) return;
  StarsView* v = view;
  // A single slot, so this replaces any handler set earlier. The view must live as long as the
  // model can report.
  model->OnStarsCountChanged = [v](int count) { v->OnStarsValueChanged(count); };
}

void StarsController::UpdateStars() {
  if (model) model->UpdateStars();
}

int StarsController::GetStarsCount() const { return model ? model->StarsCount() : -1; }

int StarsController::GetEpisodeStarsCount(int episodeNumber) const {
  if (episodeNumber < 1 || episodeNumber > CommonDefinitions::AvailableEpisodesCount) {
    kUntitled.Error("GetEpisodeStarsCount failed, cuz 'episodeNumber' {0} is wrong!", episodeNumber);
    return -1;
  }
  if (!model) return -1;
  const auto& stars = model->EpisodesStars();
  // Episode 4 reads index 3. A record with fewer episodes gives -1 for the ones it lacks, instead
  // of reading past the end.
  const auto index = static_cast<std::size_t>(episodeNumber - 1);
  return index < stars.size() ? stars[index] : -1;
}

// Without a model this stays at 0, which a waiting loader sees as not loaded.
float StarsController::GetLoadProgress() { return model ? model->GetLoadProgress() : 0.f; }

}  // namespace tickle
