/*
 * Opens and closes games on the backend and keeps the id that ties the two ends together. Both
 * start methods run into `StartGame`, which writes a fresh id into the shared `PlayfabManager`
 * state and sends it; the end methods read that id back and send it with the outcome. Free play
 * has no start request here: its id is made on demand and remembered with its level. Starting or
 * ending a game clears that level, so the next free-play request gets a new id.
 */
#include "online/backend/GameControlModule.h"

#include "core/logging/Log.h"
#include "core/records/StartGameConfig.h"
#include "core/records/TesterIdSelector.h"

namespace tickle {

using engine::json::Json;

namespace {

constexpr Log kLog{"GameControlModule"};

// The current game id; null before the first start.
Json CurrentGameGuid() {
  // The "gameGuid" key is thus sent in either case, with JSON null when no id exists.
  const auto& guid = PlayfabManager::GameGUID();
  return guid ? Json(*guid) : Json();
}

// With no tester id the key is left out of the argument altogether, not sent as an empty string.
void AddTesterId(Json& argument) {
  if (!TesterIdSelector::TesterId.empty()) argument["testerId"] = TesterIdSelector::TesterId;
}

}  // namespace

void GameControlModule::StartTickleGame(const StartTickleGameConfig& config,
                                        Success<GameStartModel> onSuccess, ErrorCallback onError) {
  StartGame(config, config.TickleGameMode == TickleGameMode::Easy ? "E" : "H", std::move(onSuccess),
            std::move(onError));
}

void GameControlModule::StartExploreGame(const StartGameConfig& config, Success<GameStartModel> onSuccess,
                                         ErrorCallback onError) {
  StartGame(config, "", std::move(onSuccess), std::move(onError));
}

void GameControlModule::StartGame(const StartGameConfig& config, const std::string& gameLetter,
                                  Success<GameStartModel> onSuccess, ErrorCallback onError) {
  auto& state = PlayfabManager::State();
  state.gameGUID = engine::crypto::NewGuid();
  // Without this reset, `FreeplayGameGuid` could match an old level and return the id of the game
  // being started here.
  state.freeplayLevel.reset();
  Json argument = Json::object();
  argument["episodeNumber"] = config.EpisodeNumber;
  argument["areaNumber"] = config.GirlAreaNumber;
  argument["itemNumber"] = config.TickleItemIndex;
  argument["gameLetter"] = gameLetter;
  argument["gameGuid"] = *state.gameGUID;
  PlayfabManager::ExecuteCloudFunction<GameStartModel>(
      CloudFunctionCall{"startLevel", std::move(argument), std::nullopt}, std::move(onSuccess),
      std::move(onError), [](const PlayfabManager::LibraryError& error) {
        kLog.Error("StartGame unable to start game because of error: {0}", error.GenerateErrorReport());
      });
}

void GameControlModule::EndTickleGame(int rightActionsCount, int doubleRightActionsCount,
                                      Success<TickleEndGameModel> onSuccess, ErrorCallback onError) {
  Json argument = Json::object();
  argument["rightActionsCount"] = rightActionsCount;
  argument["doubleRightActionsCount"] = doubleRightActionsCount;
  argument["gameGuid"] = CurrentGameGuid();
  AddTesterId(argument);
  // The id itself stays current after the end; clearing the level alone is enough to make a replay
  // of the same free-play level count as a new game. The argument already holds its own copy of
  // the id.
  PlayfabManager::State().freeplayLevel.reset();
  PlayfabManager::ExecuteCloudFunction<TickleEndGameModel>(
      CloudFunctionCall{"tickleGameEndCalculations", std::move(argument), std::nullopt}, std::move(onSuccess),
      std::move(onError), [](const PlayfabManager::LibraryError& error) {
        kLog.Error("StartGame unable to end tickle game because of error: {0}", error.GenerateErrorReport());
      });
}

void GameControlModule::EndExploreGame(bool isExplored, Success<ExploreEndGameModel> onSuccess,
                                       ErrorCallback onError) {
  Json argument = Json::object();
  argument["isExplored"] = isExplored;
  argument["gameGuid"] = CurrentGameGuid();
  AddTesterId(argument);
  PlayfabManager::State().freeplayLevel.reset();
  PlayfabManager::ExecuteCloudFunction<ExploreEndGameModel>(
      CloudFunctionCall{"exploreGameEndCalculations", std::move(argument), std::nullopt},
      std::move(onSuccess), std::move(onError), [](const PlayfabManager::LibraryError& error) {
        kLog.Error("EndExploreGame unable to end explore game because of error: {0}",
                   error.GenerateErrorReport());
      });
}

std::string GameControlModule::FreeplayGameGuid(int episodeNumber, int areaNumber) {
  auto& state = PlayfabManager::State();
  std::pair<int, int> level{episodeNumber, areaNumber};
  // An empty `freeplayLevel` differs from every pair, so it also leads to a new id. For example,
  // two calls with (2, 3) return the same id, a following (2, 4) makes another, and going back to
  // (2, 3) makes a third, since one level is remembered at a time.
  if (!state.gameGUID || state.freeplayLevel != level) {
    state.gameGUID = engine::crypto::NewGuid();
    state.freeplayLevel = level;
  }
  return *state.gameGUID;
}

}  // namespace tickle
