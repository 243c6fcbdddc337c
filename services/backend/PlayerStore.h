#pragma once
// One player's records in the backend's database, read and changed inside the transaction of
// the request being handled. Internal to the backend.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/backend/Database.h"
#include "services/backend/Rules.h"

namespace services::backend {

// Creates the tables when they are missing.
void CreateSchema(Database& db);

struct EnergyState {
  int current = 0;
  int maximum = 0;
  std::int64_t updatedAt = 0;  // Unix seconds from which the next unit recharges
  int secondsToNext = 0;       // 0 when at or above the maximum
};

struct LevelState {
  int easyStars = 0;
  int hardStars = 0;
  bool explored = false;
};

struct GameRecord {
  std::string guid;
  std::string kind;  // "tickle", "explore", "freeplay"
  int episode = 0, area = 0, item = 0;
  std::string letter;  // "E", "H" or ""
  std::string state;   // "open", "won", "lost", "refused", "skipped", "abandoned"
  int coins = 0;       // coins the game paid out
  bool boostClaimed = false;
  std::int64_t startedAt = 0;
};

class PlayerStore {
 public:
  PlayerStore(Database& db, const Rules& rules, std::string playerId, std::int64_t nowMs)
      : db_(db), rules_(rules), playerId_(std::move(playerId)), nowMs_(nowMs) {}

  const std::string& PlayerId() const { return playerId_; }
  std::int64_t NowMs() const { return nowMs_; }
  std::int64_t Now() const { return nowMs_ / 1000; }
  const Rules& GetRules() const { return rules_; }

  // Sets up a new account's wallet and energy.
  void Initialize();

  int Balance(const std::string& currency);
  void Add(const std::string& currency, int amount);
  // False (and nothing spent) when the balance is short.
  bool Spend(const std::string& currency, int amount);

  // The energy at this moment, recharged up to the maximum.
  EnergyState Energy();
  void SaveEnergy(int current, int maximum);
  // False (and nothing spent) when the energy is short.
  bool SpendEnergy(int amount);

  bool HasItem(const std::string& itemId);  // bought or granted, as stored
  void Grant(const std::string& itemId);
  struct InventoryItem {
    std::string itemId, instanceId;
    std::int64_t grantedAt = 0;
  };
  std::vector<InventoryItem> StoredItems();

  bool EpisodeOpen(int episode);
  // Owned tickle item: bought, or the first of its area in an open episode.
  bool OwnsTickleItem(const ItemRef& ref);

  LevelState Level(const std::string& itemId);
  void SaveLevel(const std::string& itemId, int episode, const LevelState& level);
  int StarsSum();
  int EpisodeStars(int episode);
  int EpisodeProgress(int episode);  // items with at least one easy star

  std::optional<GameRecord> FindGame(const std::string& guid);  // of any player: check the owner
  std::string GameOwner(const std::string& guid);
  std::optional<GameRecord> LatestGame();
  void InsertGame(const GameRecord& game);
  void UpdateGame(const GameRecord& game);
  // Ends every open game of the player as "abandoned": one game runs at a time.
  void AbandonOpenGames();

  std::optional<std::int64_t> DailyAnchor();
  void SetDailyAnchor(std::int64_t day);
  bool DailyClaimed(std::int64_t day);
  void ClaimDaily(std::int64_t day);

  int AdRewardsToday(const std::string& placement);
  void CountAdReward(const std::string& placement);

  void AddStatistic(const std::string& name, int delta);

 private:
  Database& db_;
  const Rules& rules_;
  std::string playerId_;
  std::int64_t nowMs_;
  std::optional<int> starsSum_;
};

}  // namespace services::backend
