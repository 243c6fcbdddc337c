#pragma once
// The test double of IGameSceneLoading: records every replay (with its explored flag) and quit;
// a replay waits for the test to answer it through `success` or `failure`.

#include <functional>
#include <vector>

#include "games/common/GameSceneLoading.h"

namespace tickle::testing {

struct RecordingGameSceneLoading : IGameSceneLoading {
  std::vector<bool> replays;
  std::function<void()> success, failure;  // of the last replay
  int quits = 0;
  void ReplayLevel(bool explored, std::function<void()> ok, std::function<void()> failed) override {
    replays.push_back(explored);
    success = std::move(ok);
    failure = std::move(failed);
  }
  void QuitGame() override { ++quits; }
};

}  // namespace tickle::testing
