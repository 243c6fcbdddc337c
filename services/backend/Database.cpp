/*
 * Wraps SQLite connections so that a failing call throws DatabaseError, while Open and OpenReader
 * report failure through a null result and a reason. A Database owns its connection and the
 * compiled statements; a Statement only borrows both. Prepare hands out one shared Statement per
 * SQL text, and Transaction runs its BEGIN, COMMIT and ROLLBACK through that same cache.
 * Connections are opened without SQLite's own mutex, so two threads must not use one at the same
 * time.
 */
#include "services/backend/Database.h"

#include <sqlite3.h>

#include <fstream>

namespace services::backend {

namespace {
// SQLite keeps only the latest error of a connection, so this must run before another call on it.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}
}  // namespace

// Parameters count from 1, whereas the columns read after a Step count from 0.
Statement& Statement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}
Statement& Statement::Bind(int index, double value) {
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}
Statement& Statement::Bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's text may be gone by the
  // time the statement is stepped.
  if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK)
    Fail(db_, "bind");
  return *this;
}
Statement& Statement::BindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}
// A lock that outlasts the busy timeout also ends in the throw.
bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db_, "step");
}
void Statement::Run() {
  while (Step()) {
  }
}
std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::Real(int column) const { return sqlite3_column_double(stmt_, column); }
std::string Statement::Text(int column) const {
  // The text must be fetched before its length, because fetching may convert the value and change
  // the byte count. NULL reads as an empty string; IsNull tells the two apart.
  const unsigned char* t = sqlite3_column_text(stmt_, column);
  int n = sqlite3_column_bytes(stmt_, column);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)) : std::string();
}
bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
void Statement::Reset() {
  sqlite3_reset(stmt_);
  // A reset alone keeps the old bindings, so a parameter left unbound would silently reuse the
  // previous call's value.
  sqlite3_clear_bindings(stmt_);
}

std::unique_ptr<Database> Database::Open(const std::filesystem::path& path, Durability durability,
                                         std::string* error) {
  auto setError = [&](const std::string& e) {
    if (error) *error = e;
  };
  std::error_code ec;
  // A failure here is not reported by itself; the open below then fails and gives the reason.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    setError("cannot open " + path.string() + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory"));
    // SQLite usually hands back a handle even when opening fails, and it has to be closed after
    // its message is read.
    if (raw) sqlite3_close(raw);
    return nullptr;
  }
  // From here the Database owns the handle, so every return below closes it.
  std::unique_ptr<Database> db(new Database(raw));
  try {
    sqlite3_busy_timeout(raw, 5000);
    // Reading the schema first makes a file that is not a database fail here, before any write.
    db->Exec("SELECT count(*) FROM sqlite_master");
    db->Exec("PRAGMA journal_mode=WAL");
    db->Exec(durability == Durability::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    // SQLite does not store this in the file; each connection has to ask for it.
    db->Exec("PRAGMA foreign_keys=ON");
    db->Exec("PRAGMA wal_autocheckpoint=8000");
    // Pages read through a mapping, not a read call each.
    db->Exec("PRAGMA mmap_size=268435456");
  } catch (const DatabaseError& e) {
    setError(path.string() + " is not a usable database: " + e.what());
    return nullptr;
  }
  return db;
}

// Without the create flag a missing file is an error. WAL mode is recorded in the file, so it is
// not set again here.
std::unique_ptr<Database> Database::OpenReader(const std::filesystem::path& path, std::string* error) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    if (error) *error = "cannot open " + path.string() + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory");
    if (raw) sqlite3_close(raw);
    return nullptr;
  }
  std::unique_ptr<Database> db(new Database(raw));
  sqlite3_busy_timeout(raw, 5000);
  try {
    db->Exec("PRAGMA mmap_size=268435456");
  } catch (const DatabaseError& e) {
    if (error) *error = path.string() + ": " + e.what();
    return nullptr;
  }
  return db;
}

Database::~Database() {
  // The connection closes last, since sqlite3_close refuses while statements are not finalized.
  // The wrappers in cache_ do not finalize anything; raw_ does.
  cache_.clear();
  for (auto& [sql, stmt] : raw_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

// The reference stays valid as the cache grows, but preparing the same text again resets it, so a
// loop over its rows must not prepare that text inside.
Statement& Database::Prepare(std::string_view sql) {
  auto it = cache_.find(sql);
  if (it != cache_.end()) {
    it->second->Reset();
    return *it->second;
  }
  std::string key(sql);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, key.c_str(), static_cast<int>(key.size()), &stmt, nullptr) != SQLITE_OK)
    Fail(db_, "prepare '" + key + "'");
  raw_[key] = stmt;
  auto& s = cache_[key] = std::make_unique<Statement>(db_, stmt);
  return *s;
}

void Database::Exec(std::string_view sql) {
  std::string s(sql);
  char* msg = nullptr;
  // sqlite3_exec needs a terminated string, which a string_view does not promise, hence the copy.
  if (sqlite3_exec(db_, s.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    std::string m = msg ? msg : sqlite3_errmsg(db_);
    sqlite3_free(msg);
    throw DatabaseError(m);
  }
}

std::int64_t Database::Changes() const { return sqlite3_changes64(db_); }

void Database::SetAutoCheckpoint(int pages) { sqlite3_wal_autocheckpoint(db_, pages); }

int Database::Checkpoint() {
  int logFrames = 0, copied = 0;
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) != SQLITE_OK)
    return -1;
  // This counts the frames in the log, not those copied, so it can stay high while a reader holds
  // the checkpoint back.
  return logFrames;
}

bool Database::RestartLog() {
  // Waiting is bounded by the connection's busy timeout; when that runs out the result is false.
  return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) == SQLITE_OK;
}

void Database::ResetAll() {
  for (auto& [sql, stmt] : raw_) sqlite3_reset(stmt);
}

Database::Transaction::Transaction(Database& db, Kind kind) : db_(db) {
  // IMMEDIATE takes the write lock now, so a competing writer is met here and not halfway through
  // the changes. A plain BEGIN fixes its snapshot only at the first read.
  db_.Prepare(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN").Run();
}

Database::Transaction::~Transaction() {
  if (!done_) {
    db_.ResetAll();
    // An exception leaving a destructor would end the process.
    try {
      db_.Prepare("ROLLBACK").Run();
    } catch (...) {
      // The transaction is gone already (for example after a failed commit).
    }
  }
}

void Database::Transaction::Commit() {
  // A cursor stopped partway through its rows would keep its read snapshot open past the COMMIT.
  // Rows must therefore be read out before this call.
  db_.ResetAll();
  db_.Prepare("COMMIT").Run();
  // Reached only when COMMIT succeeded; if it throws, the destructor still tries to roll back.
  done_ = true;
}

}  // namespace services::backend
