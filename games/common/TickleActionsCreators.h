#pragma once
// Where a mini-game's gesture sequence comes from. The games draw theirs from the level's percent
// chances (RandomTickleActionsCreator); the tutorials hand out a fixed list.

#include <vector>

#include "core/definitions/SharedEnums.h"
#include "delivery/config/GameConfigurationData.h"
#include "engine/loop/Random.h"

namespace tickle {

class ITickleActionsCreator {
 public:
  virtual ~ITickleActionsCreator() = default;
  // A sequence of gestures; see each creator for whether it is new at every call.
  virtual std::vector<TickleAction> GetTickleActions() = 0;
};

// Each gesture is drawn with its current chance; a gesture drawn again becomes ever less likely
// (0.8, then 0.4 of its configured chance, then 0), so none comes four times in a row. The other
// two share what is left equally. A change of gesture restores the configured chances first.
class RandomTickleActionsCreator : public ITickleActionsCreator {
 public:
  // `random` is not owned (the engine's seeded source by default).
  RandomTickleActionsCreator(int tickleActionCount, TickleActionsChance tickleActionsChance,
                             engine::Random* random = nullptr);

  // A new, independent sequence of `tickleActionCount` gestures (empty for 0 or less).
  std::vector<TickleAction> GetTickleActions() override;

  float FinalChance(TickleAction action) const;

 private:
  void ResetChances();
  void DecreaseChance(TickleAction action);
  float& ChanceOf(TickleAction action);

  TickleActionsChance tickleActionsChance;
  TickleAction lastTickleAction = TickleAction::Unknown;
  float finalTapChance = 0, finalSwipeChance = 0, finalRubChance = 0;
  int tickleActionRepeatCount = 0;
  int tickleActionCount = 0;
  engine::Random* random_;
};

class TutorialTickleActionsCreator : public ITickleActionsCreator {
 public:
  // An empty list is refused (logged); the creator then hands out an empty sequence.
  explicit TutorialTickleActionsCreator(std::vector<TickleAction> tickleActions);
  // The stored list, the same at every call.
  std::vector<TickleAction> GetTickleActions() override { return tickleActions; }

 private:
  std::vector<TickleAction> tickleActions;
};

// The range of the gap between neighbouring conveyor icons, canvas units, both ends possible.
struct ActionsDistance {
  float minActionsDistanceDelta = 50;
  float maxActionsDistanceDelta = 500;
};

}  // namespace tickle
