#pragma once
// Test doubles around the explore end window: the scene-loading service that records every
// tickle start, replay and quit (a start or replay waits for the test to answer it), and the
// items' pictures with one picture for every item.

#include <functional>
#include <utility>
#include <vector>

#include "games/explore/ExploreEndGameWindow.h"
#include "ui/scene/UiArt.h"

namespace tickle::testing {

struct RecordingExploreSceneLoading : IExploreGameSceneLoading {
  std::vector<std::pair<TickleGameMode, bool>> tickleStarts;  // with the explored flag
  std::vector<bool> replays;
  int quits = 0;
  std::function<void()> success, failure;  // of the last start or replay
  int Requests() const { return static_cast<int>(tickleStarts.size() + replays.size()) + quits; }
  void StartTickleGame(TickleGameMode mode, bool explored, std::function<void()> ok,
                       std::function<void()> failed) override {
    tickleStarts.emplace_back(mode, explored);
    success = std::move(ok);
    failure = std::move(failed);
  }
  void ReplayLevel(bool explored, std::function<void()> ok, std::function<void()> failed) override {
    replays.push_back(explored);
    success = std::move(ok);
    failure = std::move(failed);
  }
  void QuitGame() override { ++quits; }
};

struct FixedItemSprites : IItemSpriteSource {
  std::shared_ptr<engine::Sprite> feather = GetUiArt().circle;
  mutable std::vector<TickleItem> asked;
  std::shared_ptr<engine::Sprite> GetItemSprite(TickleItem item) const override {
    asked.push_back(item);
    return feather;
  }
};

}  // namespace tickle::testing
