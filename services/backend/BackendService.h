#pragma once
// The backend itself: accounts, sessions, title data, player data, inventory and wallet ("SC",
// "HC", energy "EG") and the server functions with the rules of the rules file, kept in one
// SQLite file (WAL). Requests that only read run side by side on read-only connections, on the
// caller's thread. Requests that write go to the one writer thread, which runs the requests
// waiting for it in one transaction (group commit), each inside a savepoint of its own: a
// request that fails or is refused rolls back its savepoint only, and each keeps its own answer
// and its own stored reply. No answer of a batch is given before the batch has committed, so a
// crash changes nothing of a request that was not answered and keeps every one that was.
// Password hashing runs outside both, and failed password sign-ins are throttled per account
// and client address pair (and per address).
//
// Requests come from a transport (in process or HTTP) as `BackendRequest`s. The player is always
// the one of the session ticket, never a name that the request carries. Server functions are
// applied once per player and request id: a repeat with the same id gets the stored answer.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "engine/loop/Clock.h"
#include "services/backend/BackendProtocol.h"
#include "services/backend/Database.h"
#include "services/backend/Rules.h"
#include "services/signin/IdToken.h"

namespace services::backend {

// The file name of the backend's database in the game's data folder.
inline constexpr const char* kDefaultDatabaseFileName = "backend.sqlite3";
// The issuer of the id tokens that the backend accepts.
inline constexpr const char* kIdTokenIssuer = signin::kIdTokenIssuer;

struct BackendConfig {
  std::filesystem::path databasePath;
  Rules rules;
  std::string titleId;  // requests for another title are refused; empty accepts any title
  Database::Durability durability = Database::Durability::Normal;
  std::function<engine::WallTime()> now;  // empty: the system clock

  // Google sign-in: the key that the sign-in stand-in signs its id tokens with (only the two
  // share it) and the audience (web client id) the tokens must name. Without a key Google
  // sign-ins are refused.
  std::string idTokenKey;
  std::string idTokenAudience;

  int passwordHashIterations = 100000;  // PBKDF2-HMAC-SHA256
  // Failed password sign-ins: an account may fail this many times in a row from one client
  // address (and an address this many times over all accounts); then one more try comes back
  // every so many seconds, and tries beyond that answer 429 without the password being checked.
  // Guesses from one address never hold back the account's owner at another, and a successful
  // sign-in clears the account's counts at every address.
  int signInFailuresPerAccount = 5;
  double accountRetrySeconds = 12;
  int signInFailuresPerAddress = 20;
  double addressRetrySeconds = 3;
  std::optional<bool> maintenance;  // replaces the rules' maintenance flag
  std::vector<std::string>
      maintenanceAllowList;                // players let in during maintenance, besides the rules' list
  std::optional<std::string> gameVersion;  // replaces title data "gameVersion" ("|"-separated versions)

  // Tests only: a call of this server function stops for good inside its transaction, after its
  // changes and before the commit (to kill the process there).
  std::string stallInFunction;
};

struct NewPassword;

class BackendService {
 public:
  // Opens the database (creating its tables) with the rules; nothing, with the reason, when the
  // file is not a usable database.
  static std::unique_ptr<BackendService> Open(BackendConfig config, std::string* error);
  ~BackendService();

  // Handles one request. Any thread, many at once. Never throws: storage failures answer
  // ServiceUnavailable and leave the database as it was.
  BackendReply Handle(const BackendRequest& request);
  // The same without waiting: `done` gets the answer on this thread (reads, refusals) or on the
  // writer's thread once the request's batch has committed.
  void Handle(BackendRequest request, std::function<void(BackendReply)> done);
  // A read (Cost::Read) for a thread that handles many requests in a row: its reads share one
  // read transaction until a write has been answered since it began or the thread calls
  // EndSharedReads, which it must do before it waits for more work (an open transaction holds
  // the log back). Any other request is handled as Handle does.
  BackendReply HandleSharingReads(const BackendRequest& request);
  void EndSharedReads();
  // What a request costs the thread that hands it in: a read runs there, a write waits for the
  // writer, a password sign-in or registration hashes its password there first.
  enum class Cost { Read, Write, Hash };
  static Cost CostOf(const BackendRequest& request);

  // Maintenance: while on, server functions answer 501 "technicalWorks" to every player not in
  // the list, and "getIsUserAllowedToMaintain" answers false.
  void SetMaintenance(bool on, std::vector<std::string> allowList = {});
  // The versions (separated by "|") that server functions serve; also the title data
  // "gameVersion". Empty serves every version.
  void SetGameVersion(std::string versions);

  const Rules& GetRules() const { return config_.rules; }
  // The names of every server function this backend runs.
  static const std::vector<std::string>& FunctionNames();

 private:
  explicit BackendService(BackendConfig config, std::unique_ptr<Database> db);
  struct Impl;
  // Both Handles: `given` is the request itself when the caller gives it away, else nothing.
  // With `shareReads`, a read runs in the thread's shared transaction, and a request that is
  // not one gets no answer (the caller hands it in again).
  void Route(const BackendRequest& request, BackendRequest* given, std::function<void(BackendReply)> done,
             bool shareReads = false);
  void PasswordSignIn(const BackendRequest& request, std::int64_t nowMs, std::function<void(BackendReply)> done);
  // Runs the request in a read transaction on a reader; nothing when no reader can be opened.
  std::optional<BackendReply> Read(const BackendRequest& request, std::int64_t nowMs, bool share = false);
  void Write(BackendRequest request, std::int64_t nowMs, std::shared_ptr<const NewPassword> password,
             std::function<void(BackendReply)> done);
  void RunWriter();

  BackendConfig config_;
  std::shared_mutex configMutex_;  // shared by requests, taken alone to change the settings
  std::unique_ptr<Database> db_;   // the one writer
  std::mutex writeMutex_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace services::backend
