/*
 * Reads and writes one player's rows: wallet, energy, items, levels, games, daily claims, ad
 * rewards and statistics. Queries are bound to playerId_, except the one in GameOwner. Time comes
 * from the moment given to the constructor, so all steps of a request see the same clock. Several
 * methods read, decide and then write in separate statements, which holds together only inside the
 * request's transaction. The sum of stars is the one value cached between calls.
 */
#include "services/backend/PlayerStore.h"

#include <algorithm>

#include "services/common/Crypto.h"

namespace services::backend {

// Can run at each start, since existing tables and indexes are kept; for the same reason, a column
// added to this text does not reach a table that already exists. The unique indexes on
// lower(username) and lower(email) refuse names that differ only in ASCII case, while accounts
// without a name do not collide, because SQLite treats NULLs as distinct. The partial index
// games_open covers just the rows that AbandonOpenGames looks for.
void CreateSchema(Database& db) {
  db.Exec(R"sql(
CREATE TABLE IF NOT EXISTS accounts(
  player_id TEXT PRIMARY KEY,
  created_at INTEGER NOT NULL,
  last_login INTEGER NOT NULL DEFAULT 0,
  display_name TEXT NOT NULL DEFAULT '',
  username TEXT,
  email TEXT,
  password_salt TEXT,
  password_hash TEXT,
  password_iterations INTEGER,
  device_key TEXT UNIQUE,
  custom_key TEXT UNIQUE,
  google_key TEXT UNIQUE,
  device_model TEXT NOT NULL DEFAULT '',
  language TEXT NOT NULL DEFAULT '',
  push_token TEXT NOT NULL DEFAULT '',
  data_version INTEGER NOT NULL DEFAULT 0,
  energy INTEGER NOT NULL DEFAULT 0,
  energy_max INTEGER NOT NULL DEFAULT 0,
  energy_updated INTEGER NOT NULL DEFAULT 0,
  daily_anchor INTEGER);
CREATE UNIQUE INDEX IF NOT EXISTS accounts_username ON accounts(lower(username));
CREATE UNIQUE INDEX IF NOT EXISTS accounts_email ON accounts(lower(email));
CREATE TABLE IF NOT EXISTS sessions(
  ticket_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  expires_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS currencies(
  player_id TEXT NOT NULL, code TEXT NOT NULL, amount INTEGER NOT NULL,
  PRIMARY KEY(player_id, code)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS inventory(
  player_id TEXT NOT NULL, item_id TEXT NOT NULL, instance_id TEXT NOT NULL, granted_at INTEGER NOT NULL,
  PRIMARY KEY(player_id, item_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS levels(
  player_id TEXT NOT NULL, item_id TEXT NOT NULL, episode INTEGER NOT NULL,
  easy_stars INTEGER NOT NULL, hard_stars INTEGER NOT NULL, explored INTEGER NOT NULL,
  PRIMARY KEY(player_id, item_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS games(
  game_guid TEXT PRIMARY KEY, player_id TEXT NOT NULL, kind TEXT NOT NULL,
  episode INTEGER NOT NULL, area INTEGER NOT NULL, item INTEGER NOT NULL, letter TEXT NOT NULL,
  state TEXT NOT NULL, coins INTEGER NOT NULL DEFAULT 0, boost_claimed INTEGER NOT NULL DEFAULT 0,
  started_at INTEGER NOT NULL, seq INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS games_player ON games(player_id, seq);
CREATE INDEX IF NOT EXISTS games_open ON games(player_id) WHERE state = 'open';
CREATE TABLE IF NOT EXISTS user_data(
  player_id TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, updated_at INTEGER NOT NULL,
  PRIMARY KEY(player_id, key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS statistics(
  player_id TEXT NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,
  PRIMARY KEY(player_id, name)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS statistics_rank ON statistics(name, value);
CREATE TABLE IF NOT EXISTS daily_claims(
  player_id TEXT NOT NULL, day INTEGER NOT NULL, PRIMARY KEY(player_id, day)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS ad_rewards(
  player_id TEXT NOT NULL, day INTEGER NOT NULL, placement TEXT NOT NULL, count INTEGER NOT NULL,
  PRIMARY KEY(player_id, day, placement)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS analytics(
  id INTEGER PRIMARY KEY, player_id TEXT NOT NULL, name TEXT NOT NULL, data TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS replies(
  player_id TEXT NOT NULL, request_id TEXT NOT NULL, fingerprint TEXT NOT NULL, answer TEXT NOT NULL,
  created_at INTEGER NOT NULL, PRIMARY KEY(player_id, request_id)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS replies_age ON replies(created_at);
)sql");
}

// The account row must exist already, because SaveEnergy only updates it. Call this once per
// account: Add puts the amounts on top of what is there, so a second call would double the
// starting currencies.
void PlayerStore::Initialize() {
  Add("SC", rules_.newAccount.sc);
  Add("HC", rules_.newAccount.hc);
  SaveEnergy(rules_.newAccount.eg, rules_.newAccountMaximumEnergy);
}

int PlayerStore::Balance(const std::string& currency) {
  auto& s = db_.Prepare("SELECT amount FROM currencies WHERE player_id=?1 AND code=?2");
  s.Bind(1, playerId_).Bind(2, currency);
  // A currency the player never held has no row and counts as 0.
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// Creates the row with the amount, or adds to the one there. A negative amount subtracts, with no
// check against going below 0; Spend makes that check first.
void PlayerStore::Add(const std::string& currency, int amount) {
  db_.Prepare(
         "INSERT INTO currencies(player_id, code, amount) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(player_id, code) DO UPDATE SET amount = amount + ?3")
      .Bind(1, playerId_)
      .Bind(2, currency)
      .Bind(3, amount)
      .Run();
}

bool PlayerStore::Spend(const std::string& currency, int amount) {
  // Something free succeeds without a query, and a negative price cannot turn into a credit.
  if (amount <= 0) return true;
  if (Balance(currency) < amount) return false;
  Add(currency, -amount);
  return true;
}

// Computes the recharge from the stored values and writes nothing back. With 3 of 10 stored at
// second 1000, a period of 100 and the time now 1250, two units have come: the result is 5,
// updatedAt 1200 and 50 seconds to the next. Energy at or above the maximum is returned as stored.
EnergyState PlayerStore::Energy() {
  auto& s = db_.Prepare("SELECT energy, energy_max, energy_updated FROM accounts WHERE player_id=?1");
  s.Bind(1, playerId_);
  EnergyState e;
  if (!s.Step()) return e;
  e.current = static_cast<int>(s.Int(0));
  e.maximum = static_cast<int>(s.Int(1));
  e.updatedAt = s.Int(2);
  std::int64_t now = Now();
  // A period of 0 in the rules would otherwise divide by zero below.
  int period = std::max(1, rules_.rechargeSeconds);
  if (e.current < e.maximum) {
    // A clock that has stepped back counts as no time passed, so energy is not taken away.
    std::int64_t elapsed = std::max<std::int64_t>(0, now - e.updatedAt);
    std::int64_t units = elapsed / period;
    if (e.current + units >= e.maximum) {
      e.current = e.maximum;
      e.updatedAt = now;
    } else {
      e.current += static_cast<int>(units);
      // Moves on by whole units only, so the part of a period already waited is kept for the next
      // unit.
      e.updatedAt += units * period;
      e.secondsToNext = static_cast<int>(period - (now - e.updatedAt));
    }
  }
  return e;
}

void PlayerStore::SaveEnergy(int current, int maximum) {
  // The recharge clock keeps running while the energy is below the maximum; otherwise it starts
  // now, when the energy drops below it.
  EnergyState before = Energy();
  // Uses the updatedAt that Energy has moved forward, not the stored one; the units recharged so
  // far are already in the caller's number and would be counted twice. Spending 1 from the 5 of
  // the example in Energy saves 4 with 1200, and the 50 seconds waited still count.
  std::int64_t updated = (before.current < before.maximum && current < maximum) ? before.updatedAt : Now();
  db_.Prepare("UPDATE accounts SET energy=?2, energy_max=?3, energy_updated=?4 WHERE player_id=?1")
      .Bind(1, playerId_)
      .Bind(2, current)
      .Bind(3, maximum)
      .Bind(4, updated)
      .Run();
}

bool PlayerStore::SpendEnergy(int amount) {
  EnergyState e = Energy();
  if (e.current < amount) return false;
  SaveEnergy(e.current - amount, e.maximum);
  return true;
}

bool PlayerStore::HasItem(const std::string& itemId) {
  auto& s = db_.Prepare("SELECT 1 FROM inventory WHERE player_id=?1 AND item_id=?2");
  s.Bind(1, playerId_).Bind(2, itemId);
  return s.Step();
}

// The key on player and item makes a second grant do nothing: the first instance id and grant time
// stay.
void PlayerStore::Grant(const std::string& itemId) {
  db_.Prepare(
         "INSERT OR IGNORE INTO inventory(player_id, item_id, instance_id, granted_at) VALUES(?1, ?2, ?3, "
         "?4)")
      .Bind(1, playerId_)
      .Bind(2, itemId)
      .Bind(3, crypto::RandomHex(8))
      .Bind(4, Now())
      .Run();
}

std::vector<PlayerStore::InventoryItem> PlayerStore::StoredItems() {
  std::vector<InventoryItem> out;
  // Grant times are in whole seconds, so items granted together tie; item_id then keeps their
  // order stable.
  auto& s = db_.Prepare(
      "SELECT item_id, instance_id, granted_at FROM inventory WHERE player_id=?1 ORDER BY granted_at, "
      "item_id");
  s.Bind(1, playerId_);
  while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Int(2)});
  return out;
}

// Opens an episode in one of three ways: it has neither price nor star threshold, the player holds
// its "Episode<n>" item, or the stars of all levels reach the threshold. With a price and a
// threshold of 0, only the item opens it, however many stars there are. An episode the rules don't
// know is closed.
bool PlayerStore::EpisodeOpen(int episode) {
  const EpisodeRules* ep = rules_.Episode(episode);
  if (!ep) return false;
  if (ep->price == 0 && ep->starsToOpen == 0) return true;
  if (HasItem("Episode" + std::to_string(episode))) return true;
  return ep->starsToOpen > 0 && StarsSum() >= ep->starsToOpen;
}

bool PlayerStore::OwnsTickleItem(const ItemRef& ref) {
  // Checked first, so even a bought item does not count while its episode is closed.
  if (!EpisodeOpen(ref.episode)) return false;
  return ref.position == 0 || HasItem(ItemId(ref.episode, ref.area, ref.item));
}

LevelState PlayerStore::Level(const std::string& itemId) {
  auto& s =
      db_.Prepare("SELECT easy_stars, hard_stars, explored FROM levels WHERE player_id=?1 AND item_id=?2");
  s.Bind(1, playerId_).Bind(2, itemId);
  // A level never saved reads as no stars and not explored.
  LevelState l;
  if (s.Step()) {
    l.easyStars = static_cast<int>(s.Int(0));
    l.hardStars = static_cast<int>(s.Int(1));
    l.explored = s.Int(2) != 0;
  }
  return l;
}

// Replaces the stored stars even when the new ones are lower, so callers pass the full state to
// keep. The episode is written only with the first save of an item; later saves leave it alone.
void PlayerStore::SaveLevel(const std::string& itemId, int episode, const LevelState& level) {
  // Without this, StarsSum would go on returning the old total, and EpisodeOpen would decide by
  // it.
  starsSum_.reset();
  db_.Prepare(
         "INSERT INTO levels(player_id, item_id, episode, easy_stars, hard_stars, explored) "
         "VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(player_id, item_id) DO UPDATE SET "
         "easy_stars=?4, hard_stars=?5, explored=?6")
      .Bind(1, playerId_)
      .Bind(2, itemId)
      .Bind(3, episode)
      .Bind(4, level.easyStars)
      .Bind(5, level.hardStars)
      .Bind(6, level.explored ? 1 : 0)
      .Run();
}

int PlayerStore::StarsSum() {
  // Asked once per episode by an inventory; kept until a level changes.
  if (starsSum_) return *starsSum_;
  // SUM over no rows is NULL, which COALESCE turns into 0.
  auto& s = db_.Prepare("SELECT COALESCE(SUM(easy_stars + hard_stars), 0) FROM levels WHERE player_id=?1");
  s.Bind(1, playerId_);
  starsSum_ = s.Step() ? static_cast<int>(s.Int(0)) : 0;
  return *starsSum_;
}

int PlayerStore::EpisodeStars(int episode) {
  auto& s = db_.Prepare(
      "SELECT COALESCE(SUM(easy_stars + hard_stars), 0) FROM levels WHERE player_id=?1 AND episode=?2");
  s.Bind(1, playerId_).Bind(2, episode);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

int PlayerStore::EpisodeProgress(int episode) {
  auto& s = db_.Prepare("SELECT COUNT(*) FROM levels WHERE player_id=?1 AND episode=?2 AND easy_stars > 0");
  s.Bind(1, playerId_).Bind(2, episode);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

namespace {
// Reads by position, so the indexes must follow the order of kGameColumns; change both together.
GameRecord ReadGame(Statement& s) {
  GameRecord g;
  g.guid = s.Text(0);
  g.kind = s.Text(1);
  g.episode = static_cast<int>(s.Int(2));
  g.area = static_cast<int>(s.Int(3));
  g.item = static_cast<int>(s.Int(4));
  g.letter = s.Text(5);
  g.state = s.Text(6);
  g.coins = static_cast<int>(s.Int(7));
  g.boostClaimed = s.Int(8) != 0;
  g.startedAt = s.Int(9);
  return g;
}
constexpr const char* kGameColumns =
    "game_guid, kind, episode, area, item, letter, state, coins, boost_claimed, started_at";
}  // namespace

// A game of another player gives nothing, just like an unknown guid; GameOwner can tell the two
// apart.
std::optional<GameRecord> PlayerStore::FindGame(const std::string& guid) {
  auto& s =
      db_.Prepare(std::string("SELECT ") + kGameColumns + " FROM games WHERE game_guid=?1 AND player_id=?2");
  s.Bind(1, guid).Bind(2, playerId_);
  if (!s.Step()) return std::nullopt;
  return ReadGame(s);
}

// Searches across players; an empty string means that no such game exists.
std::string PlayerStore::GameOwner(const std::string& guid) {
  auto& s = db_.Prepare("SELECT player_id FROM games WHERE game_guid=?1");
  s.Bind(1, guid);
  return s.Step() ? s.Text(0) : std::string();
}

std::optional<GameRecord> PlayerStore::LatestGame() {
  // Ordered by seq, since started_at has whole seconds and two games may share one.
  auto& s = db_.Prepare(std::string("SELECT ") + kGameColumns +
                        " FROM games WHERE player_id=?1 ORDER BY seq DESC LIMIT 1");
  s.Bind(1, playerId_);
  if (!s.Step()) return std::nullopt;
  return ReadGame(s);
}

// Numbers the player's games 1, 2, 3 and so on by taking the highest seq plus one. The start time
// is the request's, and g.startedAt is ignored. An open game must be inserted after
// AbandonOpenGames, which would otherwise end it as well.
void PlayerStore::InsertGame(const GameRecord& g) {
  db_.Prepare(
         "INSERT INTO games(game_guid, player_id, kind, episode, area, item, letter, state, coins, "
         "boost_claimed, "
         "started_at, seq) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
         "(SELECT COALESCE(MAX(seq), 0) + 1 FROM games WHERE player_id=?2))")
      .Bind(1, g.guid)
      .Bind(2, playerId_)
      .Bind(3, g.kind)
      .Bind(4, g.episode)
      .Bind(5, g.area)
      .Bind(6, g.item)
      .Bind(7, g.letter)
      .Bind(8, g.state)
      .Bind(9, g.coins)
      .Bind(10, g.boostClaimed ? 1 : 0)
      .Bind(11, Now())
      .Run();
}

// Writes only what changes during a game; kind, place, letter and start time stay as inserted. A
// guid that isn't this player's matches no row.
void PlayerStore::UpdateGame(const GameRecord& g) {
  db_.Prepare("UPDATE games SET state=?3, coins=?4, boost_claimed=?5 WHERE game_guid=?1 AND player_id=?2")
      .Bind(1, g.guid)
      .Bind(2, playerId_)
      .Bind(3, g.state)
      .Bind(4, g.coins)
      .Bind(5, g.boostClaimed ? 1 : 0)
      .Run();
}

void PlayerStore::AbandonOpenGames() {
  db_.Prepare("UPDATE games SET state='abandoned' WHERE player_id=?1 AND state='open'")
      .Bind(1, playerId_)
      .Run();
}

std::optional<std::int64_t> PlayerStore::DailyAnchor() {
  auto& s = db_.Prepare("SELECT daily_anchor FROM accounts WHERE player_id=?1");
  s.Bind(1, playerId_);
  // An anchor never set is NULL and must stay distinct from day 0.
  if (!s.Step() || s.IsNull(0)) return std::nullopt;
  return s.Int(0);
}

void PlayerStore::SetDailyAnchor(std::int64_t day) {
  db_.Prepare("UPDATE accounts SET daily_anchor=?2 WHERE player_id=?1").Bind(1, playerId_).Bind(2, day).Run();
}

bool PlayerStore::DailyClaimed(std::int64_t day) {
  auto& s = db_.Prepare("SELECT 1 FROM daily_claims WHERE player_id=?1 AND day=?2");
  s.Bind(1, playerId_).Bind(2, day);
  return s.Step();
}

// Claiming the same day again changes nothing and reports nothing, so ask DailyClaimed before
// giving a reward.
void PlayerStore::ClaimDaily(std::int64_t day) {
  db_.Prepare("INSERT OR IGNORE INTO daily_claims(player_id, day) VALUES(?1, ?2)")
      .Bind(1, playerId_)
      .Bind(2, day)
      .Run();
}

int PlayerStore::AdRewardsToday(const std::string& placement) {
  auto& s = db_.Prepare("SELECT count FROM ad_rewards WHERE player_id=?1 AND day=?2 AND placement=?3");
  // Whole days since the Unix epoch, so the count starts again at midnight UTC, when no row for
  // the new day exists yet. CountAdReward must compute the day in the same way.
  s.Bind(1, playerId_).Bind(2, NowMs() / 86400000).Bind(3, placement);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

void PlayerStore::CountAdReward(const std::string& placement) {
  db_.Prepare(
         "INSERT INTO ad_rewards(player_id, day, placement, count) VALUES(?1, ?2, ?3, 1) "
         "ON CONFLICT(player_id, day, placement) DO UPDATE SET count = count + 1")
      .Bind(1, playerId_)
      .Bind(2, NowMs() / 86400000)
      .Bind(3, placement)
      .Run();
}

// Adds delta to the running value, or starts from it when the player has no such statistic.
void PlayerStore::AddStatistic(const std::string& name, int delta) {
  db_.Prepare(
         "INSERT INTO statistics(player_id, name, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(player_id, name) DO UPDATE SET value = value + ?3")
      .Bind(1, playerId_)
      .Bind(2, name)
      .Bind(3, delta)
      .Run();
}

}  // namespace services::backend
