/*
 * Carries out client requests against one SQL database. Route checks the title and sorts the
 * requests: reads run at once on pooled read-only connections, while the others become jobs for a
 * single writer thread. That thread runs the waiting jobs in one transaction, a savepoint for
 * each, and calls their callbacks after the commit. RequestHandler does the work of one request
 * inside such a transaction and reports refusals by throwing, which its callers turn into replies.
 * Passwords are hashed before a job is queued. Settings are read under a shared lock that the
 * setters take exclusively, and a count of commits tells shared reads when their snapshot is out
 * of date.
 */
#include "services/backend/BackendService.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "services/backend/PlayerStore.h"
#include "services/backend/ResultCodes.h"
#include "services/backend/ServerFunctions.h"
#include "services/common/Crypto.h"
#include "services/signin/IdToken.h"

namespace services::backend {

namespace {

// The revision reported when a call names none. Execute checks the range of a requested revision
// and echoes it, but it does not select a different function.
constexpr int kCurrentRevision = 1;
// The writer deletes old stored answers and expired sessions after this many requests, so most
// calls do not pay for the clean-up.
constexpr int kPruneEvery = 500;

// A request the backend refuses as a library error.
struct LibraryError {
  ErrorCode code;
  std::string message;
};

// Being noreturn, it can end a function that must return a value, as at the end of SignIn.
// Throwing also leaves the request's work unfinished, and on the writer the savepoint is then
// rolled back.
[[noreturn]] void Reject(ErrorCode code, std::string message) {
  throw LibraryError{code, std::move(message)};
}

// A server function that refused the call: its answer is stored after the rollback.
struct RefusedCall {
  // Who called, under which id and with what: what StoreReply needs to file the answer once the
  // rollback has wiped out everything else of the call.
  std::string player, requestId, fingerprint;
  Json data;
};
// A server function that failed: rolled back, answered with its script error, not stored.
struct FailedCall {
  Json data;
};

// Keeps the answer of a call so that a retry with the same id gets it back instead of running
// again. It must run in the same savepoint as the function's changes, so that both are committed
// or neither is. A row that conflicts with one already there is ignored, so the first answer
// stands.
void StoreReply(Database& db, const std::string& player, const std::string& requestId,
                const std::string& fingerprint, const Json& data, std::int64_t now) {
  db.Prepare(
        "INSERT OR IGNORE INTO replies(player_id, request_id, fingerprint, answer, created_at) "
        "VALUES(?1, ?2, ?3, ?4, ?5)")
      .Bind(1, player)
      .Bind(2, requestId)
      .Bind(3, fingerprint)
      .Bind(4, CompactText(data))
      .Bind(5, now)
      .Run();
}

// Reads request fields; wrong types and lengths are InvalidParams.
struct Body {
  // A reference to the request's own JSON, so a Body must not outlive the request it reads.
  const Json& j;

  // A JSON null counts as missing, and a value that is no object has no fields at all, so callers
  // need to tell only "absent" from "present".
  const Json* Find(const char* key) const {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
  }
  // Lengths are counted in bytes, not characters. A `minLength` of 0 makes the field optional:
  // missing then reads as an empty text. `code` replaces InvalidParams where the client expects a
  // more exact error, such as InvalidEmailAddress.
  std::string Text(const char* key, std::size_t minLength, std::size_t maxLength,
                   ErrorCode code = ErrorCode::InvalidParams) const {
    const Json* v = Find(key);
    if (!v) {
      if (minLength == 0) return {};
      Reject(code, std::string(key) + " is missing");
    }
    if (!v->is_string()) Reject(code, std::string(key) + " must be a text");
    std::string s = v->get<std::string>();
    if (s.size() < minLength || s.size() > maxLength) Reject(code, std::string(key) + " has a wrong length");
    return s;
  }
  bool Bool(const char* key, bool fallback) const {
    const Json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) Reject(ErrorCode::InvalidParams, std::string(key) + " must be true or false");
    return v->get<bool>();
  }
  int Int(const char* key, int fallback, int min, int max) const {
    const Json* v = Find(key);
    if (!v) return fallback;
    // The range is checked on the 64-bit value before it is narrowed to int, so a large number is
    // refused and not cut down to one that happens to fit. A number with a fraction, even 5.0, is
    // no integer and is refused too.
    if (!v->is_number_integer() || v->get<std::int64_t>() < min || v->get<std::int64_t>() > max)
      Reject(ErrorCode::InvalidParams, std::string(key) + " is out of range");
    return v->get<int>();
  }
  // A missing list gives an empty one, which TitleData and GetUserData take as "all keys" and
  // UpdateUserData as "nothing to remove". A list has at most 100 keys of 1 to 64 bytes, and one
  // bad key refuses the whole request.
  std::vector<std::string> Keys(const char* key) const {
    std::vector<std::string> out;
    const Json* v = Find(key);
    if (!v) return out;
    if (!v->is_array() || v->size() > 100)
      Reject(ErrorCode::InvalidParams, std::string(key) + " must be a list");
    for (auto& k : *v) {
      if (!k.is_string() || k.get<std::string>().empty() || k.get<std::string>().size() > 64)
        Reject(ErrorCode::InvalidParams, std::string(key) + " holds a bad key");
      out.push_back(k.get<std::string>());
    }
    return out;
  }
  bool WantsTitleData() const {
    const Json* info = Find("InfoRequestParameters");
    if (!info) return false;
    // The nested value gets a Body of its own, so one that is no object simply reads as false.
    return Body{*info}.Bool("GetTitleData", false);
  }
};

// Counts the bytes that start a code point by leaving out UTF-8 continuation bytes (10xxxxxx). "é"
// is the two bytes C3 A9 and counts as 1. A letter built from a base and a combining mark counts
// as 2.
std::size_t CodePoints(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first `n` code points of a UTF-8 text.
std::string CutCodePoints(const std::string& s, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Byte `i` starts code point n + 1, so cutting here does not split a character. With n = 2,
      // "aéb" has starts at bytes 0, 1 and 3; at byte 3 the count is already 2 and the first 3
      // bytes, "aé", are returned.
      if (count == n) return s.substr(0, i);
      ++count;
    }
  }
  return s;
}

// The lambda takes unsigned char because std::isalnum is undefined for negative values, which
// bytes above 0x7F can be as plain char.
bool ValidUsername(const std::string& u) {
  return u.size() >= 3 && u.size() <= 20 &&
         std::all_of(u.begin(), u.end(), [](unsigned char c) { return std::isalnum(c); });
}

bool ValidEmail(const std::string& e) {
  auto at = e.find('@');
  return e.size() <= 254 && at != std::string::npos && at > 0 && e.find('@', at + 1) == std::string::npos &&
         e.find('.', at) != std::string::npos && e.back() != '.' &&
         std::none_of(e.begin(), e.end(), [](unsigned char c) { return c <= ' '; });
}

// Letters, digits, '-' and '_', at most 128 of them. The id becomes part of the key under which
// answers are stored.
bool ValidRequestId(const std::string& id) {
  return !id.empty() && id.size() <= 128 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_';
  });
}

// Splits a '|' list, trims blanks and tabs and drops empty parts: "1.2 | 1.3||" gives "1.2" and
// "1.3". A list with nothing but blanks gives no versions, which Execute takes as no restriction.
std::vector<std::string> SplitVersions(const std::string& list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // `start` may equal the size after a trailing '|': substr then gives an empty part, find gives
  // npos and the loop ends.
  while (start <= list.size()) {
    std::size_t bar = list.find('|', start);
    std::string v = list.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    auto b = v.find_first_not_of(" \t");
    auto e = v.find_last_not_of(" \t");
    if (b != std::string::npos) out.push_back(v.substr(b, e - b + 1));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

// Sessions already looked up, by the hash of their ticket: the player and the expiry, so that a
// call does not read the sessions table again. A session ends only by expiring, which the kept
// expiry tells.
class SessionCache {
 public:
  struct Entry {
    std::string player;
    std::int64_t expiresAt = 0;
  };
  // Returns a copy, so the entry stays usable after the lock is released, even when Put empties
  // the map meanwhile.
  std::optional<Entry> Find(const std::string& ticketHash) const {
    std::shared_lock lock(mutex_);
    auto it = entries_.find(ticketHash);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  void Put(const std::string& ticketHash, Entry entry) {
    std::unique_lock lock(mutex_);
    // Entries are not removed one by one when they expire; a full map is emptied instead. Losing
    // entries costs only a read of the sessions table for each session used again.
    if (entries_.size() >= 100000) entries_.clear();
    entries_[ticketHash] = std::move(entry);
  }

 private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace

// A password hashed before the request takes the writer.
struct NewPassword {
  std::string salt, hash;
  int iterations = 0;
};

// The state behind the service that its threads share: the write queue, the checkpoint thread, the
// pool of readers and the sign-in throttle. Each of these has a mutex of its own, so a sign-in
// being counted does not hold up a job being queued.
struct BackendService::Impl {
  int handled = 0;  // on the writer
  SessionCache sessions;
  // Services come and go at the same addresses; a thread's shared read names its own by this.
  static inline std::atomic<std::uint64_t> lastId{0};
  const std::uint64_t id = ++lastId;
  // Batches committed, counted before their answers are given: a read transaction begun at the
  // same count has seen every write answered so far.
  std::atomic<std::uint64_t> commits{0};

  // Requests waiting for the writer. `run` runs inside the request's savepoint and throws what a
  // request handler throws; `done` gets the answer once the batch has committed.
  struct WriteJob {
    std::int64_t nowMs = 0;
    std::function<BackendReply(Database&)> run;
    std::function<void(BackendReply)> done;
  };
  std::mutex writeQueueMutex;
  std::condition_variable writeWake;
  std::vector<WriteJob> writeQueue;
  bool writerStop = false;
  std::thread writer;
  // The writer is woken after the lock is released, so it does not wake only to wait for the
  // mutex.
  void Enqueue(WriteJob job) {
    {
      std::lock_guard lock(writeQueueMutex);
      writeQueue.push_back(std::move(job));
    }
    writeWake.notify_one();
  }
  void StopWriter() {
    {
      std::lock_guard lock(writeQueueMutex);
      // Set under the queue's mutex, so the writer cannot miss it between testing its condition
      // and going to sleep. The writer leaves its loop once the queue is empty, so the join waits
      // for the jobs still queued.
      writerStop = true;
    }
    writeWake.notify_all();
    if (writer.joinable()) writer.join();
  }

  // Copying the log into the database (with its sync) runs on a thread of its own, so no
  // request waits for it while holding the writer.
  std::unique_ptr<Database> checkpointDb;
  std::mutex checkpointMutex;
  std::condition_variable checkpointWake;
  bool checkpointStop = false;
  std::thread checkpointer;
  // The parameter `writer` is the writing connection and hides the thread member of the same name
  // here. Automatic checkpoints are switched off on it only once the second connection is open;
  // otherwise nobody would copy the log.
  void StartCheckpoints(const BackendConfig& config, Database& writer) {
    std::string error;
    checkpointDb = Database::Open(config.databasePath, config.durability, &error);
    if (!checkpointDb) return;  // the writer keeps checkpointing itself
    writer.SetAutoCheckpoint(0);
    checkpointer = std::thread([this] {
      pthread_setname_np(pthread_self(), "backend-ckpt");
      std::unique_lock lock(checkpointMutex);
      // Once the log is long, and just after the rest of it was copied (so that little is left
      // for the moment the writer waits), the log is started again.
      constexpr int kRestartFrames = 4096;
      // `wait_for` gives false when 200 ms pass without a stop, and each such timeout runs one
      // checkpoint. The mutex stays locked during the checkpoint, so the destructor waits for a
      // running one to finish before it can set the stop flag.
      while (!checkpointWake.wait_for(lock, std::chrono::milliseconds(200), [&] { return checkpointStop; }))
        if (checkpointDb->Checkpoint() > kRestartFrames) checkpointDb->RestartLog();
    });
  }
  ~Impl() {
    {
      std::lock_guard lock(checkpointMutex);
      checkpointStop = true;
    }
    checkpointWake.notify_all();
    // The thread is not joinable when the second connection could not be opened, and destroying a
    // joinable std::thread would end the program.
    if (checkpointer.joinable()) checkpointer.join();
  }
  // The configured clock, when there is one, replaces the system clock for session expiry,
  // throttling and stored times alike.
  std::int64_t NowMs(const BackendConfig& c) {
    auto t = c.now ? c.now() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  }

  // Read-only connections, opened when first needed and kept for the next read.
  std::mutex readersMutex;
  std::vector<std::unique_ptr<Database>> readers;
  // Hands out a kept connection or opens a new one, outside the lock so that a slow open does not
  // block the other readers. Gives null when the open fails; callers then fall back on the
  // writer's connection. The taker owns the connection until GiveBack.
  std::unique_ptr<Database> TakeReader(const std::filesystem::path& path) {
    {
      std::lock_guard lock(readersMutex);
      if (!readers.empty()) {
        auto db = std::move(readers.back());
        readers.pop_back();
        return db;
      }
    }
    std::string error;
    return Database::OpenReader(path, &error);
  }
  void GiveBack(std::unique_ptr<Database> db) {
    std::lock_guard lock(readersMutex);
    // A connection beyond the 64 kept is closed when `db` goes out of scope, so a burst of reads
    // does not leave its connections open for good.
    if (readers.size() < 64) readers.push_back(std::move(db));
  }

  // Failed sign-ins per key: a bucket of tries that refills one try per `retrySeconds`.
  struct Bucket {
    double tries = 0;
    std::int64_t atMs = 0;
  };
  std::mutex throttleMutex;
  std::unordered_map<std::string, Bucket> buckets;
  // Brings the bucket up to `nowMs` and gives its tries; the caller holds `throttleMutex`. A new
  // bucket (`atMs` 0) starts full. With capacity 5 and 60 seconds a try, a bucket at 2 has 2 + 90
  // / 60 = 3.5 tries after 90 seconds. The lower bound of 0.001 keeps a retry time of 0 from
  // dividing by zero.
  double Tries(Bucket& b, int capacity, double retrySeconds, std::int64_t nowMs) {
    if (b.atMs == 0) {
      b.tries = capacity;
    } else if (nowMs > b.atMs) {
      b.tries =
          std::min<double>(capacity, b.tries + (nowMs - b.atMs) / 1000.0 / std::max(0.001, retrySeconds));
    }
    b.atMs = nowMs;
    return b.tries;
  }
  // Takes one try from the key's bucket before the password is checked, so guesses sent at
  // once cannot pass the limit together; false (and nothing taken) when none is left.
  bool TakeTry(const std::string& key, int capacity, double retrySeconds, std::int64_t nowMs) {
    std::lock_guard lock(throttleMutex);
    if (buckets.size() > 100000) {
      // Keys that are whole again need no memory.
      for (auto it = buckets.begin(); it != buckets.end();)
        it = Tries(it->second, capacity, retrySeconds, nowMs) >= capacity ? buckets.erase(it) : std::next(it);
    }
    Bucket& b = buckets[key];
    // Parts of a try do not count: at 0.9 the key is still refused, and it keeps that 0.9 to
    // refill from.
    if (Tries(b, capacity, retrySeconds, nowMs) < 1) return false;
    b.tries -= 1;
    return true;
  }
  // Gives back the one try that TakeTry took, up to the capacity. A key without a bucket is left
  // alone, as a new bucket starts full anyway.
  void Refund(const std::string& key, int capacity) {
    std::lock_guard lock(throttleMutex);
    auto it = buckets.find(key);
    if (it != buckets.end()) it->second.tries = std::min<double>(capacity, it->second.tries + 1);
  }
  void Succeeded(const std::string& key) {
    std::lock_guard lock(throttleMutex);
    // Erasing the bucket makes the key whole again, because the next TakeTry creates a full one.
    buckets.erase(key);
  }
  // Clears every key that starts with `prefix`.
  void SucceededAll(const std::string& prefix) {
    std::lock_guard lock(throttleMutex);
    for (auto it = buckets.begin(); it != buckets.end();)
      it = it->first.starts_with(prefix) ? buckets.erase(it) : std::next(it);
  }
};

const std::vector<std::string>& BackendService::FunctionNames() {
  // Built at the first call; C++ makes the set-up of a local static safe when several threads
  // arrive at once. Callers may keep the reference.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (auto& [name, fn] : ServerFunctions()) n.push_back(name);
    return n;
  }();
  return names;
}

// Opens the database, sets up the tables in one transaction and merges the settings into the rules
// before the service, and with it the threads, exists. Gives null and fills `error` when opening
// or the set-up fails.
std::unique_ptr<BackendService> BackendService::Open(BackendConfig config, std::string* error) {
  auto db = Database::Open(config.databasePath, config.durability, error);
  if (!db) return nullptr;
  try {
    Database::Transaction tx(*db);
    CreateSchema(*db);
    tx.Commit();
  } catch (const DatabaseError& e) {
    if (error) *error = config.databasePath.string() + ": cannot set up the tables: " + e.what();
    return nullptr;
  }
  // The optional settings override the rules, while the allow list is added to the one the rules
  // already hold.
  if (config.maintenance) config.rules.maintenance = *config.maintenance;
  for (auto& p : config.maintenanceAllowList) config.rules.maintenanceAllowList.push_back(p);
  // Three cases: unset keeps the version list of the rules, an empty text removes it so that every
  // client version is served, and any other text replaces it.
  if (config.gameVersion) {
    if (config.gameVersion->empty())
      config.rules.titleData.erase("gameVersion");
    else
      config.rules.titleData["gameVersion"] = *config.gameVersion;
  }
  return std::unique_ptr<BackendService>(new BackendService(std::move(config), std::move(db)));
}

BackendService::BackendService(BackendConfig config, std::unique_ptr<Database> db)
    : config_(std::move(config)), db_(std::move(db)), impl_(std::make_unique<Impl>()) {
  // Comes before the writer thread starts, because it changes a setting on the connection which
  // that thread then uses.
  impl_->StartCheckpoints(config_, *db_);
  impl_->writer = std::thread([this] {
    pthread_setname_np(pthread_self(), "backend-writer");
    RunWriter();
  });
}

// The requests still waiting are written and answered first.
BackendService::~BackendService() { impl_->StopWriter(); }

// The exclusive lock waits for running requests and the current batch, which hold it shared, so no
// request sees the new flag with the old list. The list given replaces the earlier one entirely.
void BackendService::SetMaintenance(bool on, std::vector<std::string> allowList) {
  std::unique_lock lock(configMutex_);
  config_.rules.maintenance = on;
  config_.rules.maintenanceAllowList = std::move(allowList);
}

// Takes the '|' list that SplitVersions reads. Jobs already queued are judged by the new list,
// because the writer reads the settings when it runs them.
void BackendService::SetGameVersion(std::string versions) {
  std::unique_lock lock(configMutex_);
  if (versions.empty())
    config_.rules.titleData.erase("gameVersion");
  else
    config_.rules.titleData["gameVersion"] = std::move(versions);
}

namespace {

// Everything one request needs, inside its transaction.
class RequestHandler {
 public:
  // Keeps references and plain pointers, so all of them must outlive the handler; it is made for
  // one request and then dropped. `password` is needed only by a registration. Without `sessions`,
  // tickets are looked up in the table alone.
  RequestHandler(Database& db, const BackendConfig& config, std::int64_t nowMs,
                 const NewPassword* password = nullptr, SessionCache* sessions = nullptr)
      : db_(db), config_(config), rules_(config.rules), nowMs_(nowMs), password_(password), sessions_(sessions) {}

  BackendReply SignIn(const BackendRequest& r);
  BackendReply Player(const BackendRequest& r);
  // On a reader: server functions that change nothing keep no stored answer.
  void SetReadOnly() { readOnly_ = true; }

  struct StoredPassword {
    std::string player, salt, hash;
    int iterations = 0;
  };
  // The stored password of the account with this user name (any case); nothing when none.
  std::optional<StoredPassword> FindPassword(const std::string& username);
  // Signs in a player whose password was checked against `hash`; refused when it has changed since.
  BackendReply PasswordSignIn(const std::string& player, const std::string& hash, bool wantsTitleData);

 private:
  // Times in the database are whole seconds, while the request's clock runs in milliseconds.
  std::int64_t Now() const { return nowMs_ / 1000; }
  std::string CreateAccount(const std::string& column, const std::string& value,
                            const std::string& displayName);
  std::string FindAccount(const char* column, const std::string& value);
  Json LoginAnswer(const std::string& playerId, bool created, bool wantsTitleData);
  std::string NewSession(const std::string& playerId);
  std::string ResolveSession(const std::string& ticket);
  Json TitleData(const std::vector<std::string>& keys);
  BackendReply Execute(const std::string& playerId, const BackendRequest& r);

  // One operation of a signed-in player: who, the request's body, the player's rules store.
  struct PlayerCall {
    // References to locals of Player, valid for that one call; an operation must not keep them.
    const std::string& player;
    Body body;
    PlayerStore& store;
  };
  using PlayerOperation = BackendReply (RequestHandler::*)(PlayerCall&);
  // The player operations by name (every one but the server functions, which `Execute` runs).
  static const std::map<std::string_view, PlayerOperation>& PlayerOperations();
  BackendReply UpdateUserTitleDisplayName(PlayerCall& c);
  BackendReply GetTitleData(PlayerCall& c);
  BackendReply GetUserData(PlayerCall& c);
  BackendReply UpdateUserData(PlayerCall& c);
  BackendReply GetUserInventory(PlayerCall& c);
  BackendReply GetAccountInfo(PlayerCall& c);
  BackendReply GetLeaderboardAroundPlayer(PlayerCall& c);
  BackendReply SetProfileLanguage(PlayerCall& c);
  BackendReply RegisterForAndroidPush(PlayerCall& c);

  Database& db_;
  const BackendConfig& config_;
  const Rules& rules_;
  std::int64_t nowMs_;
  const NewPassword* password_;
  SessionCache* sessions_;
  bool readOnly_ = false;
};

// The column name becomes part of the SQL text, so it has to be a constant from this code and not
// something a client sent; the value is bound. Gives an empty text when no account matches.
std::string RequestHandler::FindAccount(const char* column, const std::string& value) {
  auto& s = db_.Prepare(std::string("SELECT player_id FROM accounts WHERE ") + column + "=?1");
  s.Bind(1, value);
  return s.Step() ? s.Text(0) : std::string();
}

std::string RequestHandler::CreateAccount(const std::string& column, const std::string& value,
                                          const std::string& displayName) {
  std::string id;
  // Draws ids until one is free. Accounts are created on the one writer, so no other account can
  // take the id between this check and the insert.
  for (;;) {
    id = crypto::RandomHex(8);
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
    auto& s = db_.Prepare("SELECT 1 FROM accounts WHERE player_id=?1");
    s.Bind(1, id);
    if (!s.Step()) break;
  }
  db_.Prepare("INSERT INTO accounts(player_id, created_at, display_name) VALUES(?1, ?2, ?3)")
      .Bind(1, id)
      .Bind(2, Now())
      .Bind(3, displayName)
      .Run();
  // Registration passes no column, because it fills in its several columns itself. The column name
  // goes into the SQL text, as in FindAccount.
  if (!column.empty())
    db_.Prepare("UPDATE accounts SET " + column + "=?2 WHERE player_id=?1").Bind(1, id).Bind(2, value).Run();
  // Runs in the same transaction as the account's row: if it throws, the savepoint is rolled back
  // and no account without its game state remains.
  PlayerStore(db_, rules_, id, nowMs_).Initialize();
  return id;
}

std::string RequestHandler::NewSession(const std::string& playerId) {
  std::string ticket = crypto::RandomHex(32);
  // Only a hash of the ticket is kept, so the database does not hand out sessions.
  db_.Prepare("INSERT INTO sessions(ticket_hash, player_id, expires_at) VALUES(?1, ?2, ?3)")
      .Bind(1, crypto::Sha256Hex(ticket))
      .Bind(2, playerId)
      .Bind(3, Now() + rules_.sessionLifetimeSeconds)
      .Run();
  // The plain ticket exists only in this return value and the answer. The session is not put into
  // the cache here, since its row may still be rolled back; the first call that uses the ticket
  // loads it.
  return ticket;
}

// Turns a ticket into its player, first from the cache and then from the table, both by hash. Long
// tickets are refused before they are hashed.
std::string RequestHandler::ResolveSession(const std::string& ticket) {
  if (ticket.empty() || ticket.size() > 256) Reject(ErrorCode::NotAuthenticated, "No session ticket");
  std::string hash = crypto::Sha256Hex(ticket);
  std::optional<SessionCache::Entry> known = sessions_ ? sessions_->Find(hash) : std::nullopt;
  if (!known) {
    auto& s = db_.Prepare("SELECT player_id, expires_at FROM sessions WHERE ticket_hash=?1");
    s.Bind(1, hash);
    if (!s.Step()) Reject(ErrorCode::NotAuthenticated, "Unknown session ticket");
    known = SessionCache::Entry{s.Text(0), s.Int(1)};
    if (sessions_) sessions_->Put(hash, *known);
  }
  // Tested for cached and freshly read sessions alike, because an expired entry can stay in the
  // cache. A session still counts during the second in which it expires, which matches the `<` of
  // the deletes.
  if (known->expiresAt < Now()) Reject(ErrorCode::NotAuthenticated, "The session has expired");
  return known->player;
}

// An empty list asks for everything. A key that does not exist is left out of the answer and is no
// error.
Json RequestHandler::TitleData(const std::vector<std::string>& keys) {
  Json data = Json::object();
  for (auto& [k, v] : rules_.titleData)
    if (keys.empty() || std::find(keys.begin(), keys.end(), k) != keys.end()) data[k] = v;
  return data;
}

Json RequestHandler::LoginAnswer(const std::string& playerId, bool created, bool wantsTitleData) {
  // Read before the update below, so LastLoginTime tells when the player signed in before this
  // time.
  auto& s = db_.Prepare("SELECT last_login FROM accounts WHERE player_id=?1");
  s.Bind(1, playerId);
  std::int64_t last = s.Step() ? s.Int(0) : 0;
  db_.Prepare("UPDATE accounts SET last_login=?2 WHERE player_id=?1").Bind(1, playerId).Bind(2, Now()).Run();
  Json data = Json::object();
  data["PlayerId"] = playerId;
  data["SessionTicket"] = NewSession(playerId);
  data["NewlyCreated"] = created;
  data["LastLoginTime"] = last;
  if (wantsTitleData) {
    Json info = Json::object();
    info["TitleData"] = TitleData({});
    data["InfoResultPayload"] = std::move(info);
  }
  return data;
}

// Runs on the writer and serves the device, custom id and Google sign-ins and the registration.
// Sign-in by user name does not come through here: its password is checked first, and then
// RequestHandler::PasswordSignIn finishes it.
BackendReply RequestHandler::SignIn(const BackendRequest& r) {
  Body b{r.body};
  if (!r.body.is_object()) Reject(ErrorCode::InvalidParams, "The request body must be an object");
  const std::string& op = r.operation;
  db_.Prepare("DELETE FROM sessions WHERE expires_at < ?1").Bind(1, Now()).Run();

  if (op == op::kLoginWithAndroidDeviceId || op == op::kLoginWithCustomId) {
    bool device = op == op::kLoginWithAndroidDeviceId;
    std::string id = b.Text(device ? "AndroidDeviceId" : "CustomId", 1, 256);
    // Device and custom ids are credentials: only their hashes are stored.
    std::string column = device ? "device_key" : "custom_key";
    // The prefix keeps the kinds apart: the same text used as a device id and as a custom id gives
    // two different hashes. Changing a prefix would cut existing players off from their accounts.
    std::string key = crypto::Sha256Hex((device ? "device:" : "custom:") + id);
    std::string player = FindAccount(column.c_str(), key);
    bool created = false;
    if (player.empty()) {
      // An account is made only when the client asks for it; by default an unknown id is an error.
      if (!b.Bool("CreateAccount", false)) Reject(ErrorCode::AccountNotFound, "No account for this id");
      player = CreateAccount(column, key, "");
      created = true;
    }
    // Written on each device sign-in, so the account shows the latest model. A request without one
    // stores an empty text.
    if (device) {
      std::string model = b.Text("AndroidDevice", 0, 128);
      db_.Prepare("UPDATE accounts SET device_model=?2 WHERE player_id=?1")
          .Bind(1, player)
          .Bind(2, model)
          .Run();
    }
    return BackendReply::Success(LoginAnswer(player, created, b.WantsTitleData()));
  }

  if (op == op::kLoginWithGoogleIdToken) {
    std::string token = b.Text("IdToken", 1, 8192, ErrorCode::InvalidIdToken);
    std::string why;
    auto claims = signin::VerifyIdToken(token, config_.idTokenKey, kIdTokenIssuer, config_.idTokenAudience,
                                        Now(), &why);
    if (!claims) Reject(ErrorCode::InvalidIdToken, "The id token was refused: " + why);
    // The account hangs on the token's subject, so a changed name at Google still leads to the
    // same account.
    std::string key = crypto::Sha256Hex("google:" + claims->subject);
    std::string player = FindAccount("google_key", key);
    bool created = false;
    if (player.empty()) {
      if (!b.Bool("CreateAccount", false))
        Reject(ErrorCode::AccountNotFound, "No account for this Google account");
      // The name is cut to the 25 code points that display names may have, and is used only when
      // the account is created.
      player = CreateAccount("google_key", key, CutCodePoints(claims->name, 25));
      created = true;
    }
    return BackendReply::Success(LoginAnswer(player, created, b.WantsTitleData()));
  }

  if (op == op::kRegisterUser) {
    // Text first bounds the raw lengths, then the checks below apply the narrower rules with their
    // own messages. The first rule broken decides the error, and no query runs before the fields
    // have passed.
    std::string username = b.Text("Username", 1, 64, ErrorCode::InvalidUsername);
    std::string email = b.Text("Email", 1, 254, ErrorCode::InvalidEmailAddress);
    std::string password = b.Text("Password", 1, 200, ErrorCode::InvalidPassword);
    std::string displayName = b.Text("DisplayName", 0, 200, ErrorCode::InvalidDisplayName);
    if (!ValidUsername(username))
      Reject(ErrorCode::InvalidUsername, "User names have 3 to 20 letters and digits");
    if (!ValidEmail(email)) Reject(ErrorCode::InvalidEmailAddress, "Not an e-mail address");
    // HashNewPassword has the same limits. The two must change together, or a password accepted
    // here arrives without a hash and is refused further down.
    if (password.size() < 6 || password.size() > 100)
      Reject(ErrorCode::InvalidPassword, "Passwords have 6 to 100 characters");
    if (!displayName.empty() && (CodePoints(displayName) < 3 || CodePoints(displayName) > 25))
      Reject(ErrorCode::InvalidDisplayName, "Display names have 3 to 25 characters");
    {
      // Compared without case, so "Anna" is taken once "anna" exists. FindPassword compares the
      // same way and relies on there being one match.
      auto& s = db_.Prepare("SELECT 1 FROM accounts WHERE lower(username)=lower(?1)");
      s.Bind(1, username);
      if (s.Step()) Reject(ErrorCode::UsernameNotAvailable, "The user name is taken");
    }
    {
      auto& s = db_.Prepare("SELECT 1 FROM accounts WHERE lower(email)=lower(?1)");
      s.Bind(1, email);
      if (s.Step()) Reject(ErrorCode::EmailAddressNotAvailable, "The e-mail address is taken");
    }
    if (!password_) Reject(ErrorCode::InvalidPassword, "The password was not prepared");
    std::string player = CreateAccount("", "", displayName);
    db_.Prepare(
           "UPDATE accounts SET username=?2, email=?3, password_salt=?4, password_hash=?5, "
           "password_iterations=?6 "
           "WHERE player_id=?1")
        .Bind(1, player)
        .Bind(2, username)
        .Bind(3, email)
        .Bind(4, password_->salt)
        .Bind(5, password_->hash)
        .Bind(6, password_->iterations)
        .Run();
    // Used for the session and the login time it writes; only its ticket goes into the
    // registration's answer.
    Json login = LoginAnswer(player, true, false);
    Json data = Json::object();
    data["PlayerId"] = player;
    data["SessionTicket"] = login["SessionTicket"];
    data["Username"] = username;
    return BackendReply::Success(std::move(data));
  }
  Reject(ErrorCode::UnknownOperation, "Unknown operation " + op);
}

std::optional<RequestHandler::StoredPassword> RequestHandler::FindPassword(const std::string& username) {
  auto& s = db_.Prepare(
      "SELECT player_id, password_salt, password_hash, password_iterations FROM accounts "
      "WHERE lower(username)=lower(?1)");
  s.Bind(1, username);
  if (!s.Step()) return std::nullopt;
  return StoredPassword{s.Text(0), s.Text(1), s.Text(2), static_cast<int>(s.Int(3))};
}

BackendReply RequestHandler::PasswordSignIn(const std::string& player, const std::string& hash,
                                            bool wantsTitleData) {
  auto& s = db_.Prepare("SELECT password_hash FROM accounts WHERE player_id=?1");
  s.Bind(1, player);
  // The password was checked outside this transaction, so the account may have changed since. A
  // missing account and a changed hash get the same message as a wrong password.
  if (!s.Step() || s.Text(0) != hash)
    Reject(ErrorCode::InvalidUsernameOrPassword, "Invalid user name or password");
  db_.Prepare("DELETE FROM sessions WHERE expires_at < ?1").Bind(1, Now()).Run();
  return BackendReply::Success(LoginAnswer(player, false, wantsTitleData));
}

// The session is resolved before anything else, so a caller without one gets NotAuthenticated even
// for an operation that does not exist. Runs on a reader or on the writer, whichever Route chose.
BackendReply RequestHandler::Player(const BackendRequest& r) {
  std::string player = ResolveSession(r.sessionTicket);
  if (!r.body.is_object()) Reject(ErrorCode::InvalidParams, "The request body must be an object");
  if (r.operation == op::kExecuteFunction) return Execute(player, r);
  const auto& operations = PlayerOperations();
  auto found = operations.find(r.operation);
  if (found == operations.end()) Reject(ErrorCode::UnknownOperation, "Unknown operation " + r.operation);
  PlayerStore store(db_, rules_, player, nowMs_);
  PlayerCall call{player, Body{r.body}, store};
  return (this->*found->second)(call);
}

// The keys are views of the `op` constants, which live as long as the program. A new operation
// needs an entry here, and also one in IsReadOperation if it changes nothing; otherwise it runs on
// the writer.
const std::map<std::string_view, RequestHandler::PlayerOperation>& RequestHandler::PlayerOperations() {
  static const std::map<std::string_view, PlayerOperation> table = {
      {op::kUpdateUserTitleDisplayName, &RequestHandler::UpdateUserTitleDisplayName},
      {op::kGetTitleData, &RequestHandler::GetTitleData},
      {op::kGetUserData, &RequestHandler::GetUserData},
      {op::kUpdateUserData, &RequestHandler::UpdateUserData},
      {op::kGetUserInventory, &RequestHandler::GetUserInventory},
      {op::kGetAccountInfo, &RequestHandler::GetAccountInfo},
      {op::kGetLeaderboardAroundPlayer, &RequestHandler::GetLeaderboardAroundPlayer},
      {op::kSetProfileLanguage, &RequestHandler::SetProfileLanguage},
      {op::kRegisterForAndroidPush, &RequestHandler::RegisterForAndroidPush},
  };
  return table;
}

BackendReply RequestHandler::UpdateUserTitleDisplayName(PlayerCall& c) {
  const std::string& player = c.player;
  Body& b = c.body;
  std::string name = b.Text("DisplayName", 1, 200, ErrorCode::InvalidDisplayName);
  // The limit of 200 bytes in Text does not get in the way: 25 code points of 4 bytes each are 100
  // bytes.
  if (CodePoints(name) < 3 || CodePoints(name) > 25)
    Reject(ErrorCode::InvalidDisplayName, "Display names have 3 to 25 characters");
  db_.Prepare("UPDATE accounts SET display_name=?2 WHERE player_id=?1").Bind(1, player).Bind(2, name).Run();
  Json data = Json::object();
  data["DisplayName"] = name;
  return BackendReply::Success(std::move(data));
}

BackendReply RequestHandler::GetTitleData(PlayerCall& c) {
  Body& b = c.body;
  Json data = Json::object();
  // Comes from the rules in memory and not from the database, so it shows the settings as they
  // stand for this request.
  data["Data"] = TitleData(b.Keys("Keys"));
  return BackendReply::Success(std::move(data));
}

BackendReply RequestHandler::GetUserData(PlayerCall& c) {
  const std::string& player = c.player;
  Body& b = c.body;
  auto keys = b.Keys("Keys");
  Json records = Json::object();
  auto& s = db_.Prepare("SELECT key, value, updated_at FROM user_data WHERE player_id=?1 ORDER BY key");
  s.Bind(1, player);
  while (s.Step()) {
    std::string k = s.Text(0);
    // All of the player's records are read and the unwanted ones skipped here. Keys that are not
    // stored are simply absent from the answer.
    if (!keys.empty() && std::find(keys.begin(), keys.end(), k) == keys.end()) continue;
    Json rec = Json::object();
    rec["Value"] = s.Text(1);
    rec["LastUpdated"] = s.Int(2);
    records[k] = std::move(rec);
  }
  auto& v = db_.Prepare("SELECT data_version FROM accounts WHERE player_id=?1");
  v.Bind(1, player);
  Json data = Json::object();
  data["Data"] = std::move(records);
  data["DataVersion"] = v.Step() ? v.Int(0) : 0;
  return BackendReply::Success(std::move(data));
}

BackendReply RequestHandler::UpdateUserData(PlayerCall& c) {
  const std::string& player = c.player;
  Body& b = c.body;
  const Json* d = b.Find("Data");
  if (d && !d->is_object()) Reject(ErrorCode::InvalidParams, "Data must be an object");
  auto remove = b.Keys("KeysToRemove");
  // Writes and removals count together: 6 values and 5 keys to remove make 11 and are refused.
  if ((d ? d->size() : 0) + remove.size() > 10) Reject(ErrorCode::InvalidParams, "At most 10 keys a request");
  if (d) {
    // The whole object is checked before the first write. Key and value lengths are in bytes.
    for (auto& [k, v] : d->items()) {
      if (k.empty() || k.size() > 64) Reject(ErrorCode::InvalidParams, "Keys have 1 to 64 characters");
      if (!v.is_string() || v.get<std::string>().size() > 10000)
        Reject(ErrorCode::InvalidParams, "Values are texts of at most 10000 characters");
    }
    for (auto& [k, v] : d->items())
      db_.Prepare(
             "INSERT INTO user_data(player_id, key, value, updated_at) VALUES(?1, ?2, ?3, ?4) "
             "ON CONFLICT(player_id, key) DO UPDATE SET value=?3, updated_at=?4")
          .Bind(1, player)
          .Bind(2, k)
          .Bind(3, v.get<std::string>())
          .Bind(4, Now())
          .Run();
  }
  // Runs after the writes, so a key named in both lists ends up removed.
  for (auto& k : remove)
    db_.Prepare("DELETE FROM user_data WHERE player_id=?1 AND key=?2").Bind(1, player).Bind(2, k).Run();
  // Goes up by one for each accepted request, however many keys it touches and even when it names
  // none, so a client can tell from the number that its copy is old.
  db_.Prepare("UPDATE accounts SET data_version = data_version + 1 WHERE player_id=?1").Bind(1, player).Run();
  auto& v = db_.Prepare("SELECT data_version FROM accounts WHERE player_id=?1");
  v.Bind(1, player);
  Json data = Json::object();
  data["DataVersion"] = v.Step() ? v.Int(0) : 0;
  return BackendReply::Success(std::move(data));
}

BackendReply RequestHandler::GetUserInventory(PlayerCall& c) {
  PlayerStore& store = c.store;
  // Read first, so that the episodes' checks below find their purchases among them.
  const auto& stored = store.StoredItems();
  Json inventory = Json::array();
  // What the player owns from the start: the first item of every area of an open episode.
  for (auto& ep : rules_.episodes) {
    if (!store.EpisodeOpen(ep.number)) continue;
    for (int area = 1; area <= kAreaCount; ++area) {
      // Areas are numbered from 1 and the array starts at 0, so area 1 is `areas[0]`. `front()`
      // needs a list with at least one item for each area.
      std::string id = ItemId(ep.number, area, ep.areas[static_cast<std::size_t>(area - 1)].front());
      Json item = ObjectWithRoom(3);
      item["ItemId"] = id;
      // Starter items are not stored, so their instance id is built from the item id and is the
      // same on every call.
      item["ItemInstanceId"] = "starter-" + id;
      item["PurchaseDate"] = 0;
      inventory.push_back(std::move(item));
    }
  }
  for (auto& it : stored) {
    Json item = ObjectWithRoom(3);
    item["ItemId"] = it.itemId;
    item["ItemInstanceId"] = it.instanceId;
    item["PurchaseDate"] = it.grantedAt;
    inventory.push_back(std::move(item));
  }
  // Read once, so the current energy and the recharge time in the answer belong to the same
  // moment.
  EnergyState e = store.Energy();
  Json currency = ObjectWithRoom(3);
  currency["SC"] = store.Balance("SC");
  currency["HC"] = store.Balance("HC");
  currency["EG"] = e.current;
  Json recharge = ObjectWithRoom(1);
  Json eg = ObjectWithRoom(2);
  eg["SecondsToRecharge"] = e.secondsToNext;
  eg["RechargeMax"] = e.maximum;
  recharge["EG"] = std::move(eg);
  Json data = ObjectWithRoom(3);
  data["Inventory"] = std::move(inventory);
  data["VirtualCurrency"] = std::move(currency);
  data["VirtualCurrencyRechargeTimes"] = std::move(recharge);
  return BackendReply::Success(std::move(data));
}

BackendReply RequestHandler::GetAccountInfo(PlayerCall& c) {
  const std::string& player = c.player;
  // The linked ids are turned into yes or no in the query, so their hashes do not leave the
  // database.
  auto& s = db_.Prepare(
      "SELECT created_at, COALESCE(username, ''), display_name, custom_key IS NOT NULL, google_key IS NOT "
      "NULL "
      "FROM accounts WHERE player_id=?1");
  s.Bind(1, player);
  if (!s.Step()) Reject(ErrorCode::AccountNotFound, "No such account");
  Json info = Json::object();
  info["PlayerId"] = player;
  info["Created"] = s.Int(0);
  info["Username"] = s.Text(1);
  info["TitleDisplayName"] = s.Text(2);
  info["CustomIdLinked"] = s.Int(3) != 0;
  info["GoogleLinked"] = s.Int(4) != 0;
  Json data = Json::object();
  data["AccountInfo"] = std::move(info);
  return BackendReply::Success(std::move(data));
}

BackendReply RequestHandler::GetLeaderboardAroundPlayer(PlayerCall& c) {
  const std::string& player = c.player;
  Body& b = c.body;
  std::string name = b.Text("StatisticName", 1, 64);
  int max = b.Int("MaxResultsCount", 1, 1, 100);
  struct Entry {
    std::string id, displayName;
    std::int64_t value;
  };
  std::vector<Entry> rows;
  // Ties are ordered by player id, which keeps positions the same from one call to the next. All
  // rows of the statistic are read, because a position is the row's index in this order.
  auto& s = db_.Prepare(
      "SELECT s.player_id, a.display_name, s.value FROM statistics s JOIN accounts a ON a.player_id = "
      "s.player_id "
      "WHERE s.name=?1 ORDER BY s.value DESC, s.player_id");
  s.Bind(1, name);
  while (s.Step()) rows.push_back({s.Text(0), s.Text(1), s.Int(2)});
  auto self = std::find_if(rows.begin(), rows.end(), [&](const Entry& e) { return e.id == player; });
  // A player without this statistic is put last with the value 0, so the answer holds the caller
  // in any case.
  if (self == rows.end()) {
    auto& a = db_.Prepare("SELECT display_name FROM accounts WHERE player_id=?1");
    a.Bind(1, player);
    rows.push_back({player, a.Step() ? a.Text(0) : std::string(), 0});
    self = rows.end() - 1;
  }
  int pos = static_cast<int>(self - rows.begin());
  // Centres the window on the player and then keeps it inside the list. With 10 rows and max 5,
  // position 7 gives min(7 - 2, 10 - 5) = 5, so rows 5 to 9; position 9 gives min(7, 5) = 5 as
  // well; position 1 gives -1, raised to 0. With fewer rows than max the start is 0.
  int first = std::max(0, std::min(pos - (max - 1) / 2, static_cast<int>(rows.size()) - max));
  Json board = Json::array();
  for (int i = first; i < static_cast<int>(rows.size()) && i < first + max; ++i) {
    Json e = Json::object();
    e["PlayerId"] = rows[static_cast<std::size_t>(i)].id;
    e["DisplayName"] = rows[static_cast<std::size_t>(i)].displayName;
    // Positions count from 0, so the leader has position 0.
    e["Position"] = i;
    e["StatValue"] = rows[static_cast<std::size_t>(i)].value;
    board.push_back(std::move(e));
  }
  Json data = Json::object();
  data["Leaderboard"] = std::move(board);
  return BackendReply::Success(std::move(data));
}

BackendReply RequestHandler::SetProfileLanguage(PlayerCall& c) {
  const std::string& player = c.player;
  Body& b = c.body;
  std::string language = b.Text("Language", 2, 16);
  // Letters and hyphens, as in "pt-BR". Whether such a language exists is not checked.
  if (!std::all_of(language.begin(), language.end(),
                   [](unsigned char c) { return std::isalpha(c) || c == '-'; }))
    Reject(ErrorCode::InvalidParams, "Not a language code");
  db_.Prepare("UPDATE accounts SET language=?2 WHERE player_id=?1").Bind(1, player).Bind(2, language).Run();
  return BackendReply::Success(Json::object());
}

BackendReply RequestHandler::RegisterForAndroidPush(PlayerCall& c) {
  const std::string& player = c.player;
  Body& b = c.body;
  std::string token = b.Text("DeviceToken", 1, 4096);
  // An account has one push token; a later device replaces the earlier one.
  db_.Prepare("UPDATE accounts SET push_token=?2 WHERE player_id=?1").Bind(1, player).Bind(2, token).Run();
  return BackendReply::Success(Json::object());
}

// Runs one server function at most once per request id. The stored answer is looked for first,
// then maintenance and the client version are checked, and only then does the function run.
// Refusals by game rules are successful replies with a code inside FunctionResult; library errors
// are left for malformed calls.
BackendReply RequestHandler::Execute(const std::string& player, const BackendRequest& r) {
  Body b{r.body};
  std::string name = b.Text("FunctionName", 1, 128);
  const auto& functions = ServerFunctions();
  auto fn = functions.find(name);
  if (fn == functions.end()) Reject(ErrorCode::FunctionNotFound, "No server function " + name);
  if (r.requestId.empty()) Reject(ErrorCode::MissingRequestId, "Server functions need a request id");
  if (!ValidRequestId(r.requestId)) Reject(ErrorCode::InvalidParams, "Malformed request id");
  int revision = b.Int("SpecificRevision", kCurrentRevision, 0, 1000000);
  const Json* args = b.Find("FunctionParameter");
  // Checked before anything walks the argument recursively.
  if (args && NestedDeeperThan(*args, kMaxRequestDepth)) {
    Json data = Json::object();
    data["FunctionName"] = name;
    data["Revision"] = revision;
    data["FunctionResult"] =
        ResultHeader(code::kArgsOutOfRange, key::kArgsOutOfRange, "the argument nests too deep");
    // This answer is not stored, and neither are the maintenance and version refusals below. The
    // same request id can therefore still be used for a call that goes through.
    return BackendReply::Success(std::move(data));
  }
  // The separator keeps name and argument apart, so "ab" with "c" does not hash like "a" with
  // "bc", and the second mark stands for no argument. Members keep their order, so a retry must
  // send them in the same order to match. A null argument counts as none.
  std::string fingerprint = crypto::Sha256Hex(name + "\x1f" + (args ? CompactText(*args) : std::string("\x1e")));
  {
    // Looked up before the maintenance check, so a call that was carried out before maintenance
    // began still gets its real answer on a retry.
    auto& s = db_.Prepare("SELECT fingerprint, answer FROM replies WHERE player_id=?1 AND request_id=?2");
    s.Bind(1, player).Bind(2, r.requestId);
    if (s.Step()) {
      // The same id with another function or argument is an error: handing back the stored answer
      // would tell the client that something happened which did not.
      if (s.Text(0) != fingerprint)
        Reject(ErrorCode::RequestIdConflict, "The request id belongs to another call");
      return BackendReply::Success(Json::parse(s.Text(1)));
    }
  }

  Json data = ObjectWithRoom(3);
  data["FunctionName"] = name;
  data["Revision"] = revision;

  // Maintenance and the client version, enforced here as well as in the client.
  bool allowed = !rules_.maintenance ||
                 std::find(rules_.maintenanceAllowList.begin(), rules_.maintenanceAllowList.end(), player) !=
                     rules_.maintenanceAllowList.end();
  // This function tells a client whether it may play during maintenance, so it has to answer in
  // maintenance and to outdated clients too. It receives the outcome through `allowed`.
  if (name != "getIsUserAllowedToMaintain") {
    if (!allowed) {
      data["FunctionResult"] =
          ResultHeader(code::kTechnicalWorks, key::kTechnicalWorks, "maintenance in progress");
      return BackendReply::Success(std::move(data));
    }
    auto versions = rules_.titleData.find("gameVersion");
    if (versions != rules_.titleData.end()) {
      auto list = SplitVersions(versions->second);
      // Compared as exact text: "1.2" in the list does not admit a client that reports "1.2.0".
      if (!list.empty() && std::find(list.begin(), list.end(), r.clientVersion) == list.end()) {
        data["FunctionResult"] =
            ResultHeader(code::kTechnicalWorks, key::kVersionNotMatch, "this client version is not served");
        return BackendReply::Success(std::move(data));
      }
    }
  }

  PlayerStore store(db_, rules_, player, nowMs_);
  FunctionContext ctx{db_, store, args, allowed};
  try {
    data["FunctionResult"] = fn->second(ctx);
  } catch (const Refusal& refusal) {
    // Nothing the refused call changed may stay: the whole transaction is rolled back and the
    // refusal is stored in a transaction of its own.
    data["FunctionResult"] = ResultHeader(refusal.code, refusal.key, refusal.detail);
    // Thrown and not returned, because only an exception makes the writer roll the savepoint back.
    // The writer then stores this answer, so a retry gets the same refusal.
    throw RefusedCall{player, r.requestId, fingerprint, std::move(data)};
  } catch (const DatabaseError&) {
    // A storage failure is passed on and not dressed up as a script error, so the client gets
    // ServiceUnavailable and can try again.
    throw;
  } catch (const std::exception& e) {
    // A fault inside the function: nothing of it is kept, and the answer says so.
    data.erase("FunctionResult");
    Json err = Json::object();
    err["Error"] = "ScriptError";
    err["Message"] = std::string("The function failed: ") + e.what();
    err["StackTrace"] = "";
    data["Error"] = std::move(err);
    // This answer is not stored, so a retry with the same id runs the function again.
    throw FailedCall{std::move(data)};
  }

  // When the configuration names this function, the call hangs here for good: its changes are
  // made, but the answer is not yet stored and nothing is committed. On the writer this holds up
  // all later writes.
  if (!config_.stallInFunction.empty() && config_.stallInFunction == name) {
    std::fprintf(stderr, "tickle-backend: stalled in %s\n", name.c_str());
    std::fflush(stderr);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }

  // In the same savepoint as the function's changes. If it were stored separately, a failure
  // between the two could apply a call whose retry would then apply it again.
  if (!readOnly_) StoreReply(db_, player, r.requestId, fingerprint, data, Now());
  return BackendReply::Success(std::move(data));
}

}  // namespace

namespace {

// Server functions that only read: nothing of theirs needs applying once, so they run on readers
// and keep no stored answer (a retry reads again).
bool IsReadOnlyFunction(std::string_view name) {
  // A function that writes must not be listed here: it would run on a read connection, and without
  // a stored answer its retries would not be recognised.
  return name == "getEnergyInfo" || name == "getStarsInfo" || name == "getMainMenuEpisodesInfo" ||
         name == "getGirlSceneEpisodeInfo" || name == "getCatalogItems" || name == "getShopDataModel" ||
         name == "getIsUserAllowedToMaintain";
}

// Requests that change nothing; they run on readers, side by side.
bool IsReadOperation(const BackendRequest& r) {
  const std::string& op = r.operation;
  if (op == op::kExecuteFunction) {
    // A malformed function call counts as a write. It fails on the writer with the proper error,
    // so its shape need not be judged here.
    if (!r.body.is_object()) return false;
    auto name = r.body.find("FunctionName");
    return name != r.body.end() && name->is_string() && IsReadOnlyFunction(name->get_ref<const std::string&>());
  }
  return op == op::kGetTitleData || op == op::kGetUserData || op == op::kGetUserInventory ||
         op == op::kGetAccountInfo || op == op::kGetLeaderboardAroundPlayer;
}

// Used for the throttle's keys, so "Anna" and "anna" share one bucket just as they name one
// account.
std::string Lowercase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Keeps the error code of a wrong password, which clients already handle, and changes only the
// status to 429.
BackendReply Throttled() {
  BackendReply reply = BackendReply::Failure(ErrorCode::InvalidUsernameOrPassword,
                                             "Too many failed sign-ins; try again later");
  reply.code = 429;
  reply.status = "TooManyRequests";
  return reply;
}

// The registration's password, hashed before the writer is taken; nothing when it is malformed
// (the registration then refuses it with its own message).
std::optional<NewPassword> HashNewPassword(const BackendRequest& r, int iterations) {
  if (!r.body.is_object()) return std::nullopt;
  auto it = r.body.find("Password");
  if (it == r.body.end() || !it->is_string()) return std::nullopt;
  const std::string& password = it->get_ref<const std::string&>();
  if (password.size() < 6 || password.size() > 100) return std::nullopt;
  NewPassword p;
  p.salt = crypto::RandomHex(16);
  // The count is stored with the account and used again at sign-in, so changing the setting leaves
  // older passwords valid. At least one round is needed to get a hash.
  p.iterations = std::max(1, iterations);
  // The salt goes in as its hex text, and sign-in has to pass it the same way. The 32 bytes become
  // 64 hex digits.
  p.hash = crypto::ToHex(crypto::Pbkdf2Sha256(password, p.salt, p.iterations, 32));
  return p;
}

}  // namespace

// Tells a caller beforehand what a request needs: a password hash, a reader or the writer. Unknown
// operations count as writes.
BackendService::Cost BackendService::CostOf(const BackendRequest& request) {
  const std::string& op = request.operation;
  if (op == op::kLoginWithUsername || op == op::kRegisterUser) return Cost::Hash;
  return IsReadOperation(request) ? Cost::Read : Cost::Write;
}

// The blocking form. The callback may run on this thread inside Route or later on the writer, so
// the reply is passed through a mutex and a condition that suit both.
BackendReply BackendService::Handle(const BackendRequest& request) {
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<BackendReply> reply;
  // The request is copied only when it has to wait for the writer.
  Route(request, nullptr, [&](BackendReply r) {
    std::lock_guard lock(mutex);
    reply = std::move(r);
    // Notified while the mutex is held: the waiting thread cannot return and destroy the condition
    // variable before this call is over.
    answered.notify_one();
  });
  // Locked only after Route has returned. Locked earlier, a callback run inside Route on this same
  // thread would wait for it for ever.
  std::unique_lock lock(mutex);
  answered.wait(lock, [&] { return reply.has_value(); });
  return std::move(*reply);
}

void BackendService::Handle(BackendRequest request, std::function<void(BackendReply)> done) {
  // The request is passed twice, to be read and to be moved from, so it reaches the writer without
  // a copy. `done` may be called after this function has returned.
  Route(request, &request, std::move(done));
}

// Answers a request through `done`, at once or from the writer. `given` is the same request when
// it may be moved from, or null when it must be copied. With `shareReads`, a request that no
// reader could serve returns without an answer.
void BackendService::Route(const BackendRequest& request, BackendRequest* given,
                           std::function<void(BackendReply)> done, bool shareReads) {
  // Leaves `request` emptied when it was given, so it must be the last use of it.
  auto take = [&] { return given ? std::move(*given) : request; };
  // Held until Route returns, also while `done` is called from here. Such a callback must not
  // change the settings, since the setters would wait for this very lock.
  std::shared_lock settings(configMutex_);
  // Taken on arrival: a write that waits in the queue is still judged and stored with this time.
  std::int64_t nowMs = impl_->NowMs(config_);
  try {
    if (!config_.titleId.empty()) {
      std::string title = request.titleId;
      // The title id from the request itself comes first; the body's field is used only when that
      // one is empty.
      if (title.empty() && request.body.is_object() && request.body.contains("TitleId") &&
          request.body["TitleId"].is_string())
        title = request.body["TitleId"].get<std::string>();
      if (title != config_.titleId) return done(BackendReply::Failure(ErrorCode::InvalidTitleId, "Unknown title"));
    }
    const std::string& op = request.operation;
    if (op == op::kLoginWithUsername) return PasswordSignIn(request, nowMs, std::move(done));
    if (op == op::kRegisterUser) {
      // Hashed on the calling thread, because on the writer this slow work would hold up all other
      // writes.
      auto password = HashNewPassword(request, config_.passwordHashIterations);
      // A shared pointer, because std::function needs a callable that can be copied and a unique
      // pointer in its captures would prevent that.
      std::shared_ptr<const NewPassword> hashed;
      if (password) hashed = std::make_shared<const NewPassword>(std::move(*password));
      return Write(take(), nowMs, std::move(hashed), std::move(done));
    }
    // Read gives nothing when no read connection could be had, and the request then goes to the
    // writer like a write.
    if (IsReadOperation(request))
      if (auto reply = Read(request, nowMs, shareReads)) return done(std::move(*reply));
    if (shareReads) return;  // the caller hands it in again to wait for the writer
    return Write(take(), nowMs, nullptr, std::move(done));
  } catch (const LibraryError& e) {
    return done(BackendReply::Failure(e.code, e.message));
  } catch (const DatabaseError& e) {
    std::fprintf(stderr, "tickle-backend: storage failed: %s\n", e.what());
    return done(BackendReply::Failure(ErrorCode::ServiceUnavailable, "The backend cannot reach its storage"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tickle-backend: request failed: %s\n", e.what());
    return done(BackendReply::Failure(ErrorCode::Unknown, "The backend failed to handle the request"));
  }
}

namespace {
// The read transaction that one thread's reads share (HandleSharingReads), until a write is
// answered or the thread ends its reads.
struct SharedRead {
  std::uint64_t owner = 0;  // the service's id
  std::unique_ptr<Database> db;
  std::optional<Database::Transaction> tx;  // after `db`, so that it ends first
  std::uint64_t commits = 0;                // the service's count when it began
};
// One per thread, so it needs no lock. It also means that a thread's shared transaction can be
// ended only by that same thread.
thread_local SharedRead tSharedRead;

// Ends the shared transaction; true when it ended cleanly and its reader may serve again.
bool EndSharedTransaction(SharedRead& s) {
  if (!s.tx) return true;
  bool clean = true;
  try {
    // Nothing was written, so the commit only ends the snapshot. If it fails, the caller closes
    // the connection and does not put it back into the pool.
    s.tx->Commit();
  } catch (const DatabaseError&) {
    clean = false;
  }
  s.tx.reset();
  return clean;
}
}  // namespace

BackendReply BackendService::HandleSharingReads(const BackendRequest& request) {
  if (CostOf(request) != Cost::Read) return Handle(request);
  // No lock is needed: in this mode Route calls the callback on this thread before it returns, or
  // not at all.
  std::optional<BackendReply> reply;
  Route(request, nullptr, [&](BackendReply r) { reply = std::move(r); }, true);
  if (reply) return std::move(*reply);
  // Not a read after all: it went to the writer, so wait for it as Handle does.
  return Handle(request);
}

void BackendService::EndSharedReads() {
  SharedRead& s = tSharedRead;
  // The thread's transaction may belong to another service, which has to end it itself.
  if (s.owner != impl_->id) return;
  bool clean = EndSharedTransaction(s);
  if (s.db && clean) impl_->GiveBack(std::move(s.db));
  s.db.reset();
}

// Runs a read inside a read transaction, its own or the thread's shared one. Refusals become
// replies here; other failures are thrown on to Route. Nothing is stored or rolled back, as a read
// leaves nothing behind.
std::optional<BackendReply> BackendService::Read(const BackendRequest& request, std::int64_t nowMs, bool share) {
  auto run = [&](Database& db) {
    RequestHandler handler(db, config_, nowMs, nullptr, &impl_->sessions);
    handler.SetReadOnly();
    try {
      return handler.Player(request);
    } catch (const LibraryError& e) {
      return BackendReply::Failure(e.code, e.message);
    } catch (RefusedCall& r) {
      return BackendReply::Success(std::move(r.data));
    } catch (const FailedCall& f) {
      return BackendReply::Success(f.data);
    }
  };
  if (share) {
    SharedRead& s = tSharedRead;
    std::uint64_t commits = impl_->commits.load(std::memory_order_acquire);
    // The open snapshot is used again only if it is this service's and no batch has finished
    // since. Otherwise a client that has just been told of its write could read the state from
    // before it.
    if (s.owner != impl_->id || !s.tx || s.commits != commits) {
      bool clean = EndSharedTransaction(s);
      // A connection of another service points at another database, and one whose transaction
      // failed is not trusted with more reads.
      if (s.owner != impl_->id || !clean) s.db.reset();
      s.owner = impl_->id;
      if (!s.db) s.db = impl_->TakeReader(config_.databasePath);
      if (!s.db) return std::nullopt;
      // Counted before the transaction reads anything: it sees at least those commits.
      s.commits = commits;
      s.tx.emplace(*s.db, Database::Transaction::Kind::Read);
    }
    try {
      return run(*s.db);
    } catch (...) {
      // A reader that failed serves no further read.
      s.tx.reset();
      s.db.reset();
      throw;
    }
  }
  auto reader = impl_->TakeReader(config_.databasePath);
  if (!reader) return std::nullopt;
  BackendReply reply;
  {
    Database::Transaction tx(*reader, Database::Transaction::Kind::Read);
    reply = run(*reader);
    tx.Commit();
  }
  // Reached only when the read went through. An exception skips it, and the connection is then
  // closed and does not return to the pool.
  impl_->GiveBack(std::move(reader));
  return reply;
}

// Takes a try from the throttle, looks up the stored hash, computes the hash of the given
// password, and queues the rest for the writer. All slow work is done by then, so the writer only
// compares and makes the session.
void BackendService::PasswordSignIn(const BackendRequest& request, std::int64_t nowMs,
                                    std::function<void(BackendReply)> done) {
  if (!request.body.is_object()) Reject(ErrorCode::InvalidParams, "The request body must be an object");
  Body b{request.body};
  std::string username = b.Text("Username", 1, 64);
  std::string password = b.Text("Password", 1, 200);
  bool wantsTitleData = b.WantsTitleData();
  const BackendConfig& c = config_;
  // Guesses are counted per account and address pair: a flood of them from elsewhere leaves
  // the owner's own tries alone. The address's own count bounds one address guessing many
  // accounts.
  std::string account = Lowercase(username);
  // The separator ends the account name, so clearing "pair:anna" with it does not touch
  // "pair:annabel".
  std::string pairKey = "pair:" + account + "\x1f" + request.clientAddress;
  std::string addressKey = request.clientAddress.empty() ? std::string() : "address:" + request.clientAddress;
  // Refused before the hash is computed, so guessing costs the server nothing once throttled.
  if (!addressKey.empty() &&
      !impl_->TakeTry(addressKey, c.signInFailuresPerAddress, c.addressRetrySeconds, nowMs))
    return done(Throttled());
  if (!impl_->TakeTry(pairKey, c.signInFailuresPerAccount, c.accountRetrySeconds, nowMs)) return done(Throttled());

  // Filled by `find` in a short transaction of its own, which is over before hashing starts, so no
  // connection is held during it.
  std::optional<RequestHandler::StoredPassword> stored;
  auto find = [&](Database& db) {
    Database::Transaction tx(db, Database::Transaction::Kind::Read);
    stored = RequestHandler(db, config_, nowMs).FindPassword(username);
    tx.Commit();
  };
  if (auto reader = impl_->TakeReader(config_.databasePath)) {
    find(*reader);
    impl_->GiveBack(std::move(reader));
  } else {
    // Without a reader the writer's connection is borrowed, and the mutex keeps it from being used
    // during a batch. The settings lock is already held, which is the same order of locks as in
    // RunWriter.
    std::lock_guard lock(writeMutex_);
    find(*db_);
  }
  if (!stored) {
    impl_->Succeeded(pairKey);  // no account to protect; the address keeps its count
    return done(BackendReply::Failure(ErrorCode::AccountNotFound, "User not found"));
  }
  // The costly part, outside every lock.
  std::string computed =
      crypto::ToHex(crypto::Pbkdf2Sha256(password, stored->salt, std::max(1, stored->iterations), 32));
  // Returning here keeps the tries taken above, and that is how failures are counted. The
  // comparison takes the same time wherever the texts differ, so its duration does not tell how
  // much of the hash was right.
  if (!crypto::ConstantTimeEquals(computed, stored->hash))
    return done(BackendReply::Failure(ErrorCode::InvalidUsernameOrPassword, "Invalid user name or password"));
  // The owner is in: the account's counts at every address start again.
  impl_->SucceededAll("pair:" + account + "\x1f");
  // The address gets back just this one try. A full reset would let someone sign in to an account
  // of their own to clear the count of guesses at others.
  if (!addressKey.empty()) impl_->Refund(addressKey, c.signInFailuresPerAddress);

  Impl::WriteJob job;
  job.nowMs = nowMs;
  // Captures copies, because the request may be gone by the time the writer runs this. The hash
  // goes along so that a password changed meanwhile is noticed.
  job.run = [this, nowMs, player = stored->player, hash = stored->hash, wantsTitleData](Database& db) {
    return RequestHandler(db, config_, nowMs).PasswordSignIn(player, hash, wantsTitleData);
  };
  job.done = std::move(done);
  impl_->Enqueue(std::move(job));
}

void BackendService::Write(BackendRequest request, std::int64_t nowMs, std::shared_ptr<const NewPassword> password,
                           std::function<void(BackendReply)> done) {
  Impl::WriteJob job;
  job.nowMs = nowMs;
  // The job owns the request and the hashed password, since the caller does not wait. `config_` is
  // read when the job runs, under the lock that the writer holds then.
  job.run = [this, nowMs, request = std::move(request), password = std::move(password)](Database& db) {
    RequestHandler handler(db, config_, nowMs, password.get(), &impl_->sessions);
    return IsSignInOperation(request.operation) ? handler.SignIn(request) : handler.Player(request);
  };
  job.done = std::move(done);
  impl_->Enqueue(std::move(job));
}

// The one writer: takes every request that waits, runs them in one transaction with a savepoint
// each, commits, and only then answers them.
void BackendService::RunWriter() {
  // Limits how much one transaction holds, and so how long the first request of a batch waits for
  // its answer.
  constexpr std::size_t kMaxBatch = 1024;
  auto runInSavepoint = [this](Impl::WriteJob& job) {
    Database& db = *db_;
    // Gives each request its own undo point inside the shared transaction, so one that fails is
    // removed without losing the others in the batch.
    db.Prepare("SAVEPOINT call").Run();
    auto rollBack = [&] {
      // An exception can leave a query half read; the statements are reset first so that none is
      // still open when the savepoint is undone.
      db.ResetAll();
      db.Prepare("ROLLBACK TO call").Run();
    };
    BackendReply reply;
    try {
      reply = job.run(db);
    } catch (const LibraryError& e) {
      // Nothing a refused request did is kept.
      rollBack();
      reply = BackendReply::Failure(e.code, e.message);
    } catch (const FailedCall& f) {
      rollBack();
      reply = BackendReply::Success(f.data);
    } catch (RefusedCall& r) {
      // Nothing the refused call changed stays; its answer is kept for its retries.
      rollBack();
      // Comes after the rollback, which would otherwise remove it too, and before the release
      // below, which makes it part of the batch.
      StoreReply(db, r.player, r.requestId, r.fingerprint, r.data, job.nowMs / 1000);
      reply = BackendReply::Success(std::move(r.data));
    } catch (const DatabaseError& e) {
      // The request's own statements failed (a constraint, say): it alone is dropped. When even
      // the rollback fails, the batch fails with it.
      std::fprintf(stderr, "tickle-backend: storage failed: %s\n", e.what());
      rollBack();
      reply = BackendReply::Failure(ErrorCode::ServiceUnavailable, "The backend cannot reach its storage");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tickle-backend: request failed: %s\n", e.what());
      rollBack();
      reply = BackendReply::Failure(ErrorCode::Unknown, "The backend failed to handle the request");
    }
    // Needed on both paths: ROLLBACK TO undoes the changes but leaves the savepoint itself open.
    db.Prepare("RELEASE call").Run();
    // Runs at requests 500, 1000 and so on, after the savepoint is released. An answer is deleted
    // once it is older than the retention time; from then on a retry with its id would run as a
    // new call.
    if (++impl_->handled % kPruneEvery == 0) {
      db.Prepare("DELETE FROM replies WHERE created_at < ?1")
          .Bind(1, job.nowMs / 1000 - config_.rules.replayRetentionSeconds)
          .Run();
      db.Prepare("DELETE FROM sessions WHERE expires_at < ?1").Bind(1, job.nowMs / 1000).Run();
    }
    return reply;
  };

  std::vector<Impl::WriteJob> batch;
  std::vector<BackendReply> replies;
  for (;;) {
    {
      std::unique_lock lock(impl_->writeQueueMutex);
      impl_->writeWake.wait(lock, [&] { return impl_->writerStop || !impl_->writeQueue.empty(); });
      // The queue can be empty here only on a stop. While jobs wait, a stop does not end the loop,
      // so they are still written and answered.
      if (impl_->writeQueue.empty()) return;
      // A short queue is taken whole by a swap. From a longer one the oldest 1024 are moved out
      // and the rest keep their order: 2500 waiting jobs make batches of 1024, 1024 and 452.
      if (impl_->writeQueue.size() <= kMaxBatch) {
        batch.swap(impl_->writeQueue);
      } else {
        auto end = impl_->writeQueue.begin() + static_cast<std::ptrdiff_t>(kMaxBatch);
        batch.assign(std::make_move_iterator(impl_->writeQueue.begin()), std::make_move_iterator(end));
        impl_->writeQueue.erase(impl_->writeQueue.begin(), end);
      }
    }
    replies.assign(batch.size(), BackendReply());
    {
      // Held for the whole batch, so all of its requests see the same settings. It is taken before
      // the write mutex, in the same order as in the password sign-in.
      std::shared_lock settings(configMutex_);
      std::lock_guard lock(writeMutex_);
      try {
        Database::Transaction tx(*db_);
        // The replies are only collected here; none may go out before the commit, which can still
        // fail.
        for (std::size_t i = 0; i < batch.size(); ++i) replies[i] = runInSavepoint(batch[i]);
        tx.Commit();
      } catch (const DatabaseError& e) {
        // Nothing of the batch was kept: none of it is answered as done.
        std::fprintf(stderr, "tickle-backend: storage failed: %s\n", e.what());
        for (auto& r : replies)
          r = BackendReply::Failure(ErrorCode::ServiceUnavailable, "The backend cannot reach its storage");
      }
    }
    // Must come before the callbacks: a client that has its answer may read at once, and the
    // higher count makes that read begin a new snapshot. A failed batch is counted too, which only
    // makes shared reads start afresh.
    impl_->commits.fetch_add(1, std::memory_order_acq_rel);
    for (std::size_t i = 0; i < batch.size(); ++i) {
      // A callback that throws must not keep the others from their answers or end the writer
      // thread.
      try {
        batch[i].done(std::move(replies[i]));
      } catch (...) {
      }
    }
    // Besides freeing the requests, this is needed by the swap above, which gives this vector to
    // the queue: jobs left in it would run a second time.
    batch.clear();
  }
}

}  // namespace services::backend
