/*
 * Builds the list of gestures for a level, either at random with falling odds for repeats or from
 * a fixed tutorial list. For the random list, each draw is followed by an update of the three
 * chances, which then weigh the next draw. The chances and the repeat count are shared state,
 * reset at the start of each non-empty list.
 */
#include "games/common/TickleActionsCreators.h"

#include "core/logging/Log.h"
#include "engine/Engine.h"

namespace tickle {
namespace {
constexpr Log kTutorialLog{"TutorialTickleActionsCreator"};
}

RandomTickleActionsCreator::RandomTickleActionsCreator(int tickleActionCount,
                                                       TickleActionsChance tickleActionsChance,
                                                       engine::Random* random)
    : tickleActionsChance(std::move(tickleActionsChance)),
      tickleActionCount(tickleActionCount),
      random_(random ? random : &engine::Engine::Get().Random()) {}

float& RandomTickleActionsCreator::ChanceOf(TickleAction action) {
  switch (action) {
    case TickleAction::Tap:
      return finalTapChance;
    case TickleAction::Swipe:
      return finalSwipeChance;
    // Any value other than Tap or Swipe shares the Rub chance.
    default:
      return finalRubChance;
  }
}

float RandomTickleActionsCreator::FinalChance(TickleAction action) const {
  return const_cast<RandomTickleActionsCreator*>(this)->ChanceOf(action);
}

void RandomTickleActionsCreator::ResetChances() {
  tickleActionRepeatCount = 0;
  finalTapChance = static_cast<float>(tickleActionsChance.TapChance);
  finalSwipeChance = static_cast<float>(tickleActionsChance.SwipeChance);
  finalRubChance = static_cast<float>(tickleActionsChance.RubChance);
}

// Lowers the chance of the gesture just drawn and splits the rest evenly, so the three add up to
// 100. Tap at 40 falls to 32 with 34 for each other, then after a second Tap to 16 and 42, and
// after a third to 0 and 50.
void RandomTickleActionsCreator::DecreaseChance(TickleAction action) {
  const int before = tickleActionRepeatCount++;
  const float factor = before == 0 ? 0.8f : before == 1 ? 0.5f : 0.f;
  float& chance = ChanceOf(action);
  chance *= factor;
  const float others = (100.f - chance) / 2.f;
  for (TickleAction a : {TickleAction::Tap, TickleAction::Swipe, TickleAction::Rub})
    if (a != action) ChanceOf(a) = others;
}

std::vector<TickleAction> RandomTickleActionsCreator::GetTickleActions() {
  std::vector<TickleAction> actions;
  if (tickleActionCount <= 0) return actions;
  actions.reserve(static_cast<std::size_t>(tickleActionCount));
  ResetChances();
  for (int i = 0; i < tickleActionCount; ++i) {
    const int r = random_->Range(0, 100);
    // With chances 40, 30 and 30, r below 40 gives Tap, 40 to 69 Swipe and the rest Rub.
    TickleAction action = r < finalTapChance                      ? TickleAction::Tap
                          : r < finalTapChance + finalSwipeChance ? TickleAction::Swipe
                                                                  : TickleAction::Rub;
    // A change of gesture ends the run, so the configured chances return before the new gesture is
    // lowered. The first draw is excluded because lastTickleAction may stem from an earlier list.
    if (i > 0 && action != lastTickleAction) ResetChances();
    DecreaseChance(action);
    lastTickleAction = action;
    actions.push_back(action);
  }
  return actions;
}

TutorialTickleActionsCreator::TutorialTickleActionsCreator(std::vector<TickleAction> actions) {
  if (actions.empty()) {
    kTutorialLog.Error("TutorialTickleActionsCreator failed, cuz 'tickleActions' is null or empty!");
    return;
  }
  tickleActions = std::move(actions);
}

}  // namespace tickle
