#pragma once
// A new player meets the day's reward over the menu first: the menu tests claim it, which closes
// it, before they go on.

#include <gtest/gtest.h>

#include <functional>

#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "hub/dailyreward/DailyReward.h"

namespace tickle::testing {

// `run(done, seconds)`: the test's frames until `done`, at most `seconds`; false when it never held.
inline void ClaimTheDaysReward(engine::Container& scene,
                               const std::function<bool(const std::function<bool()>&, double)>& run) {
  auto* reward = scene.TryResolve<DailyRewardController>();
  ASSERT_TRUE(reward);
  ASSERT_TRUE(run([&] { return reward->IsPanelShown(); }, 10)) << "the daily reward never showed";
  for (auto* button : engine::FindObjectsOfType<engine::Button>())
    if (button->gameObject().name() == "RewardDayActionButton_Button" && button->interactable()) {
      button->onClick.Invoke();
      break;
    }
  ASSERT_TRUE(run([&] { return !reward->IsPanelShown(); }, 10)) << "the daily reward stayed up";
}

}  // namespace tickle::testing
