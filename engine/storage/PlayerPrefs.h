#pragma once
// The key-value preference store.
//
// `PlayerPrefs` is what the game calls: int, float and string values by key, kept in
// "PlayerPrefs.sqlite" in the persistent data folder (opened on first use, closed with the
// engine). Each value keeps its type: GetInt of a key that holds a string gives the default.
//
// Durability: every Set / Delete is one committed SQLite transaction (write-ahead log). A call
// that returned has reached the operating system, so it survives the process being killed at
// any moment; a write torn by a kill is rolled back when the store is next opened, never
// half-applied. (Power loss may drop the last writes, not corrupt the store.) Save() is
// therefore a no-op.
//
// A store that is damaged (corrupt, not a database) is moved aside to
// "PlayerPrefs.sqlite.corrupt" and recreated empty, with an error in the engine console. When
// the store cannot be opened otherwise (the folder is not writable, another process holds the
// store) it keeps values for this session only: an error goes to the console and every Set
// reports false.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "engine/base/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One preference database file. Not thread-safe: use it from one thread.
class PreferenceStore {
 public:
  explicit PreferenceStore(std::filesystem::path file);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // Setters and deletes return true once the change is committed to the file. On a failed
  // write (full disk, say) they log an error, return false and leave the previous value. A
  // store without a file (see persistent()) applies the change for this session and returns
  // false.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  // True when values reach the file (false: this session only).
  bool persistent() const { return db_ != nullptr; }
  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;
  Status Open();
  // Marks the store damaged when the last SQLite error says the file is corrupt or not a
  // database (not for a busy or unreadable file); returns `failure`.
  Status Damage(Status failure);
  void Close();
  bool Store(std::string_view key, const Value& value);
  const Value* Find(std::string_view key) const;

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  bool damaged_ = false;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  std::unordered_map<std::string, Value, Hash, std::equal_to<>> values_;
};

// The engine's preference store in the persistent data folder. An engine module.
class PlayerPrefsModule {
 public:
  PlayerPrefsModule();
  PreferenceStore& store() { return store_; }

 private:
  PreferenceStore store_;
};

class PlayerPrefs {
 public:
  static bool SetInt(std::string_view key, int value) { return Store().SetInt(key, value); }
  static bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
  static bool SetString(std::string_view key, std::string_view value) {
    return Store().SetString(key, value);
  }
  static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static float GetFloat(std::string_view key, float defaultValue = 0.f) {
    return Store().GetFloat(key, defaultValue);
  }
  static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
    return Store().GetString(key, defaultValue);
  }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
  static bool DeleteAll() { return Store().DeleteAll(); }
  // Every write is already committed; kept for callers that flush.
  static void Save() {}

  static PreferenceStore& Store();
};

// File name of the engine's store inside the persistent data folder.
inline constexpr const char* kPlayerPrefsFileName = "PlayerPrefs.sqlite";

}  // namespace engine
