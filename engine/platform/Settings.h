#pragma once
// Named settings of the process: server addresses, access codes, ids, device facts.
//
// Where a value comes from, first match wins:
//   1. Set(name, value)                      (the app and tests)
//   2. the environment: TICKLE_SETTING_<NAME>, where NAME is the setting's name upper-cased
//      with '.' and '-' turned into '_' ("contentServer.baseUrl" is read from
//      TICKLE_SETTING_CONTENTSERVER_BASEURL); the value is text, converted by the getter
//   3. the settings file (LoadFile): a JSON object; nested objects name their members with
//      dots, so {"contentServer": {"baseUrl": "http://..."}} and
//      {"contentServer.baseUrl": "http://..."} are the same setting
//   4. the default registered by the code that owns the setting (Register)
//   5. the fallback passed to the getter.
//
// Secret settings (access codes, keys, passwords) are registered as such; Describe() shows
// them as "(hidden)" and the store never writes a value into a log message. Settings are
// process-wide and survive Engine::Reset(); tests call Settings::Reset().

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/base/Result.h"
#include "engine/json/Json.h"

namespace engine {

enum class SettingKind { Plain, Secret };

class Settings {
 public:
  static Settings& Get();
  // Forgets everything: file values, overrides, defaults and secrecy marks.
  static void Reset();

  // Reads a settings file; on error nothing changes. Values of an earlier file stay unless
  // this one names them again.
  Status LoadFile(const std::string& path);
  Status LoadText(std::string_view jsonText);

  // The owner's default; registering again replaces the default.
  void Register(const std::string& name, json::Json defaultValue, SettingKind kind = SettingKind::Plain);
  void MarkSecret(const std::string& name);
  bool IsSecret(const std::string& name) const;

  // An override above every other source (the app's command line, tests).
  void Set(const std::string& name, json::Json value);
  void ClearOverride(const std::string& name);

  bool Has(const std::string& name) const;
  // Strings as they are; numbers and booleans as their JSON text.
  std::string GetString(const std::string& name, std::string_view fallback = {}) const;
  // A value that is not of the asked type gives the fallback and a warning naming the setting.
  long long GetInt(const std::string& name, long long fallback = 0) const;
  double GetDouble(const std::string& name, double fallback = 0) const;
  // true/false, 1/0, yes/no, on/off (any case).
  bool GetBool(const std::string& name, bool fallback = false) const;

  // Text safe to log: the value, or "(hidden)" for a secret, or "(unset)".
  std::string Describe(const std::string& name) const;
  // The environment variable that overrides `name`.
  static std::string EnvironmentName(const std::string& name);

 private:
  // `where` names the source in errors ("settings file PATH").
  Status Load(std::string_view jsonText, const std::string& where);
  std::optional<json::Json> Lookup(const std::string& name) const;
  void Flatten(const std::string& prefix, const json::Json& value,
               std::map<std::string, json::Json>& out) const;

  mutable std::mutex mutex_;
  std::map<std::string, json::Json> overrides_, file_, defaults_;
  std::set<std::string> secrets_;
};

}  // namespace engine
