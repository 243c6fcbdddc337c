#pragma once
// A thin SQLite layer for the backend: one connection, cached prepared statements, and
// transactions that roll back unless committed. Errors throw `DatabaseError`; the backend turns
// them into a ServiceUnavailable answer and keeps going.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace services::backend {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
  Statement& Bind(int index, double value);
  Statement& Bind(int index, std::string_view value);
  Statement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
  Statement& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }
  Statement& BindNull(int index);
  // Advances to the next row; false when there is none.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();
  std::int64_t Int(int column) const;
  double Real(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;
  // Clears bindings and the cursor; done before each use of a cached statement.
  void Reset();

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

class Database {
 public:
  // WAL either way; a committed transaction always survives a crash of the process.
  enum class Durability {
    Normal,  // the last commits may be lost when the machine itself loses power
    Full,    // every commit is synced to disk before it returns (survives power loss; slower)
  };

  // Opens (or creates) the file in WAL mode. A file that is not a database, or a database this
  // backend cannot use, is refused with a reason and left untouched.
  static std::unique_ptr<Database> Open(const std::filesystem::path& path, Durability durability,
                                        std::string* error);
  // A read-only connection to a database that Open has set up; in WAL mode it reads a consistent
  // snapshot while the one writer commits.
  static std::unique_ptr<Database> OpenReader(const std::filesystem::path& path, std::string* error);
  ~Database();

  // A cached statement, reset and ready to bind.
  Statement& Prepare(std::string_view sql);
  void Exec(std::string_view sql);
  std::int64_t Changes() const;
  // Resets every cached statement, so that none holds the database open.
  void ResetAll();
  // Commits no longer copy the log into the database themselves (0 turns that off) ...
  void SetAutoCheckpoint(int pages);
  // ... a checkpoint copies what it can without waiting for readers or the writer. The frames
  // in the log, -1 when it failed.
  int Checkpoint();
  // Copies the whole log, waiting for the writer and the readers, so that the next write starts
  // the log again from its beginning (a log that only grows makes every read slower). True when
  // it did.
  bool RestartLog();

  // BEGIN IMMEDIATE (or, to read, BEGIN) ... COMMIT; rolled back when it ends without Commit.
  class Transaction {
   public:
    enum class Kind { Write, Read };
    explicit Transaction(Database& db, Kind kind = Kind::Write);
    ~Transaction();
    void Commit();

   private:
    Database& db_;
    bool done_ = false;
  };

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  // Looked up by the text itself, without making a key string each time.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, std::unique_ptr<Statement>, TextHash, std::equal_to<>> cache_;
  std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> raw_;
};

}  // namespace services::backend
