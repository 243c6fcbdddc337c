/*
 * Keeps typed key and value preferences in an SQLite file, with a full copy in memory that answers
 * every read. Opening loads all rows into that copy; each change then goes to the file first and
 * to the copy only if that worked. When the file cannot be opened, db_ stays null and the copy
 * alone serves the session, with setters and deletes returning false. A store found damaged is
 * moved aside and opening is tried once more.
 */
#include "engine/storage/PlayerPrefs.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/Engine.h"
#include "engine/base/Debug.h"
#include "engine/storage/Files.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// These numbers are written into the file's kind column, so changing one would make existing
// stores load with the wrong types.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

// SQLite allocates the message, so it is copied before being freed; freeing a null pointer does
// nothing.
Status Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    return Error(msg);
  }
  return Ok();
}

// The single text answer of a pragma, or an error.
Result<std::string> PragmaText(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return Error(sqlite3_errmsg(db));
  int rc = sqlite3_step(st);
  std::string out;
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    out = t ? reinterpret_cast<const char*>(t) : "";
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Error(sqlite3_errmsg(db));
  return out;
}

}  // namespace

// Never fails outward: the object ends up with an open file or in session-only mode. Only damage
// leads to the move and second attempt; a store locked by another process, for instance, stays
// where it is.
PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {
  auto first = Open();
  if (first) return;
  Close();
  std::error_code ec;
  if (damaged_ && fs::exists(file_, ec)) {
    fs::path aside = file_;
    aside += ".corrupt";
    fs::rename(file_, aside, ec);
    // The log and shared-memory files must follow the database, or the new store would meet the
    // old log. "p.db-wal" becomes "p.db.corrupt-wal". Either may be absent, so rename errors are
    // ignored.
    for (const char* suffix : {"-wal", "-shm"}) {
      fs::path extra = file_, extraAside = aside;
      extra += suffix;
      extraAside += suffix;
      fs::rename(extra, extraAside, ec);
    }
    Debug::LogError("PlayerPrefs: the preference store '" + file_.string() + "' could not be read (" +
                    first.error() + "); it was moved to '" + aside.string() +
                    "' and a new, empty store was made");
    auto second = Open();
    if (second) return;
    Close();
    // The final message then gives the reason of the second attempt.
    first = second;
  }
  // A failed load may have read some rows already; the session starts from nothing instead of from
  // a part.
  values_.clear();
  Debug::LogError("PlayerPrefs: the preference store '" + file_.string() + "' cannot be opened (" +
                  first.error() + "); preferences are kept for this session only");
}

PreferenceStore::~PreferenceStore() { Close(); }

// Statements go first, because sqlite3_close refuses a connection that still has some. The
// pointers are nulled so that closing twice is harmless and db_ shows that there is no file.
void PreferenceStore::Close() {
  if (upsert_) sqlite3_finalize(upsert_);
  if (delete_) sqlite3_finalize(delete_);
  upsert_ = delete_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Passes the failure through unchanged and notes whether it means a damaged file. The mask reduces
// extended codes to their primary one: 267 & 0xff is 11, SQLITE_CORRUPT. Call it before any other
// SQLite call on db_ replaces the error code.
Status PreferenceStore::Damage(Status failure) {
  int code = db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_OK;
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) damaged_ = true;
  return failure;
}

// On failure the connection and statements may be left open, so the caller must call Close before
// trying again or giving up.
Status PreferenceStore::Open() {
  values_.clear();
  damaged_ = false;
  if (file_.has_parent_path()) {
    if (auto s = Directory::CreateDirectory(file_.parent_path()); !s) return s;
  }
  // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use this
  // store at the same time.
  int rc = sqlite3_open_v2(file_.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite normally hands out a handle even when opening fails, and it holds the message; it is
  // null when memory ran out.
  if (rc != SQLITE_OK) return Error(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  // One process owns the store: the exclusive lock is taken once and kept, which spares two
  // file locks per write. Another process on the same folder waits a little, then gets a store
  // for its session only.
  sqlite3_busy_timeout(db_, 1000);
  if (auto s = Exec(db_, "PRAGMA locking_mode=EXCLUSIVE"); !s) return s;
  // Small pages: a write appends one page to the log, and 1 KiB costs half as much as 4 KiB.
  // (Takes effect when the file is made.)
  if (auto s = Exec(db_, "PRAGMA page_size=1024"); !s) return Damage(s);
  auto mode = PragmaText(db_, "PRAGMA journal_mode=WAL");
  if (!mode) return Damage(Error(mode.error()));
  if (*mode != "wal") return Error("the store cannot use a write-ahead log (journal mode " + *mode + ")");
  // NORMAL: a commit is written to the log before it returns (safe against a killed process)
  // without waiting for the disk on every write.
  if (auto s = Exec(db_, "PRAGMA synchronous=NORMAL"); !s) return s;
  auto check = PragmaText(db_, "PRAGMA quick_check");
  if (!check) return Damage(Error(check.error()));
  // quick_check describes problems in its rows without failing, so there is no error code for
  // Damage to read and the flag is set directly.
  if (*check != "ok") {
    damaged_ = true;
    return Error("integrity check: " + *check);
  }
  if (auto s = Exec(
          db_,
          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
          "WITHOUT ROWID");
      !s)
    return Damage(s);

  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &all, nullptr) != SQLITE_OK)
    return Damage(Error(sqlite3_errmsg(db_)));
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    // Building the key from its byte count keeps any zero bytes inside it.
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(all, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(all, 0)));
    switch (sqlite3_column_int(all, 1)) {
      case kInt:
        values_[key] = static_cast<int>(sqlite3_column_int64(all, 2));
        break;
      case kFloat:
        values_[key] = static_cast<float>(sqlite3_column_double(all, 2));
        break;
      case kString: {
        const unsigned char* t = sqlite3_column_text(all, 2);
        values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(all, 2)));
        break;
      }
      default:
        break;  // a kind this build does not know: left alone
    }
  }
  // The loop also stops on an error, and then the copy is incomplete. Damage has to read the code
  // before the statement is finalized.
  if (rc != SQLITE_DONE) {
    Status failed = Damage(Error(sqlite3_errmsg(db_)));
    sqlite3_finalize(all);
    return failed;
  }
  sqlite3_finalize(all);

  // Prepared once and reused for every later change. A key that exists has its kind and value
  // replaced, so it can change type.
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                         -1, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &delete_, nullptr) != SQLITE_OK)
    return Error(sqlite3_errmsg(db_));
  return Ok();
}

// With a file, a false result means that both file and copy keep the old value. Without one, the
// copy takes the new value and the result is still false.
bool PreferenceStore::Store(std::string_view key, const Value& value) {
  if (!db_) {
    // No file: keep the value for this session and say it was not stored.
    values_[std::string(key)] = value;
    return false;
  }
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (auto* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(upsert_, 2, kInt);
    sqlite3_bind_int64(upsert_, 3, *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_int(upsert_, 2, kFloat);
    // Every float fits a double exactly, so the cast back when loading returns the same value.
    sqlite3_bind_double(upsert_, 3, *f);
  } else {
    const auto& s = std::get<std::string>(value);
    sqlite3_bind_int(upsert_, 2, kString);
    // SQLITE_STATIC avoids a copy and requires the string to outlive the step, which it does;
    // clearing the bindings afterwards drops the pointer.
    sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (rc != SQLITE_DONE) {
    Debug::LogError("PlayerPrefs: storing '" + std::string(key) + "' failed: " + sqlite3_errmsg(db_));
    return false;
  }
  // Looking up first means that a string for the key is built only when the entry is new.
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
  return true;
}

// The pointer leads into values_ and must not be kept across a change; the getters copy from it at
// once.
const PreferenceStore::Value* PreferenceStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

bool PreferenceStore::SetInt(std::string_view key, int value) { return Store(key, Value(value)); }
bool PreferenceStore::SetFloat(std::string_view key, float value) { return Store(key, Value(value)); }
bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  return Store(key, Value(std::string(value)));
}

// A value of another type counts as missing: after SetFloat("x", 1.5f), GetInt("x", 7) gives 7.
// The other getters behave alike.
int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const Value* v = Find(key);
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const Value* v = Find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Value* v = Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

// Deleting a key that is not there returns true when a file is open, since a DELETE matching no
// row still succeeds.
bool PreferenceStore::DeleteKey(std::string_view key) {
  if (!db_) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return false;
  }
  sqlite3_reset(delete_);
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(delete_);
  sqlite3_reset(delete_);
  sqlite3_clear_bindings(delete_);
  if (rc != SQLITE_DONE) {
    Debug::LogError("PlayerPrefs: deleting '" + std::string(key) + "' failed: " + sqlite3_errmsg(db_));
    return false;
  }
  // Erased only after the file has changed, so a failed delete leaves the key readable.
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
  return true;
}

// Follows the same order as DeleteKey: if the statement fails, the copy stays whole.
bool PreferenceStore::DeleteAll() {
  if (!db_) {
    values_.clear();
    return false;
  }
  if (auto s = Exec(db_, "DELETE FROM prefs"); !s) {
    Debug::LogError("PlayerPrefs: deleting every preference failed: " + s.error());
    return false;
  }
  values_.clear();
  return true;
}

// The folder is read once, here, so SetPersistentDataPath must be called before this module is
// created; later calls do not move an open store.
PlayerPrefsModule::PlayerPrefsModule() : store_(PersistentDataPath() / kPlayerPrefsFileName) {}

PreferenceStore& PlayerPrefs::Store() { return Engine::Get().Module<PlayerPrefsModule>().store(); }

}  // namespace engine
