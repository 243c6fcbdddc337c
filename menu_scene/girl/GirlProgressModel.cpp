/*
 * Turns the levels' star record into a fill share for each of four areas and shows it on the
 * view's bars. The controller's Initialize connects the model's four events to the fill tweens and
 * then subscribes to the stars signal. Each record received goes through the model, which works
 * out the shares and fires the events.
 */
#include "menu_scene/girl/GirlProgressModel.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "hub/config/GirlAreasConfig.h"

namespace tickle {

namespace {
constexpr Log kControllerLog{"GirlProgressController"};

// A leading decimal number above 0; malformed text counts as none.
bool Positive(std::string_view text) {
  // Returns at the first non-zero digit, so the value stays below 10 and a long number cannot
  // overflow. "07" is true, while "00", "x5" and an empty text are false.
  int value = 0;
  bool digits = false;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    digits = true;
    value = value * 10 + (c - '0');
    if (value > 0) return true;
  }
  return digits && value > 0;
}
}  // namespace

// The share of won halves, two per item. Three items with "2|0", "1|3" and no entry give 1 + 2 + 0
// = 3 of 6, so 0.5. The number of stars in a half makes no difference beyond being above 0.
float GirlProgressModel::AreaProgress(GirlAreaName area, const LevelsStarsInfo& levelsStarsInfo) const {
  if (!girlAreasConfig) return 0;
  const auto& items = girlAreasConfig->GetTickleItemsByGirlArea(area);
  // Also keeps the division at the end from dividing by zero.
  if (items.empty()) return 0;
  int unlocked = 0;
  auto areaStars = levelsStarsInfo.find(area);
  for (TickleItem item : items) {
    if (areaStars == levelsStarsInfo.end()) break;
    auto entry = areaStars->second.find(static_cast<int>(item));
    if (entry == areaStars->second.end()) continue;
    const std::string& stars = entry->second;
    // Without a bar, find gives npos: the first substr then takes the whole text and the second
    // half is not counted.
    const auto bar = stars.find('|');
    if (Positive(stars.substr(0, bar))) ++unlocked;
    if (bar != std::string::npos && Positive(stars.substr(bar + 1))) ++unlocked;
  }
  return static_cast<float>(unlocked) / static_cast<float>(2 * items.size());
}

void GirlProgressModel::ChangeGirlProgressByStars(const LevelsStarsInfo& levelsStarsInfo) {
  // Holds pointers to the events, so nothing is copied and the handlers set at this moment are the
  // ones called.
  const std::pair<GirlAreaName, std::function<void(float)>*> areas[] = {
      {GirlAreaName::ArmpitsArea, &OnArmpitsProgressChanged},
      {GirlAreaName::BellyArea, &OnBellyProgressChanged},
      {GirlAreaName::HipsArea, &OnHiptsProgressChanged},
      {GirlAreaName::FootsArea, &OnFootsProgressChanged}};
  for (auto [area, event] : areas)
    if (*event) (*event)(AreaProgress(area, levelsStarsInfo));
}

void GirlProgressController::Inject(const engine::Resolver& r) {
  r.Required(view, model);
  levelsStarsInfoReceived =
      r.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::LevelsStarsInfoRecieved);
}

void GirlProgressController::Initialize() {
  if (!view || !model) return;
  // The order must match view->fills, as event i drives bar i.
  std::function<void(float)>* events[] = {&model->OnArmpitsProgressChanged, &model->OnBellyProgressChanged,
                                          &model->OnHiptsProgressChanged, &model->OnFootsProgressChanged};
  for (std::size_t i = 0; i < 4; ++i)
    *events[i] = [fill = view->fills[i]](float v) {
      if (!fill) return;
      // A new end puts a tween back at its start; one that had already filled its bar (a restored
      // screen is shown before its record comes) fills it again, to the new end.
      const bool filled = fill->GetTweener().IsComplete();
      fill->ChangeEndValue(v);
      if (filled) fill->GetTweener().Restart();
    };
  // Subscribed last, so the first record already finds the events connected.
  if (levelsStarsInfoReceived)
    subscription_ = levelsStarsInfoReceived->Subscribe(
        CustomDelegate::Of(this, &GirlProgressController::LevelsStarsInfoReceived));
}

void GirlProgressController::LevelsStarsInfoReceived(const SignalArgs& args) {
  const auto* stars = args.Get<LevelsStarsInfo>(0);
  // A signal without the record leaves the bars as they are.
  if (!stars) {
    kControllerLog.Error("Initialize 'levelsStarsInfo' is null!");
    return;
  }
  model->ChangeGirlProgressByStars(*stars);
}

}  // namespace tickle
