/*
 * Keeps the process's settings in three maps of JSON values, one for each of overrides, file
 * values and defaults, plus a set of secret names, all guarded by one mutex. Loading parses a JSON
 * object and flattens it to dotted names before merging it into the file map. The typed getters go
 * through Lookup, which picks the winning source and returns a copy, so conversion and warnings
 * happen with the lock released.
 */
#include "engine/platform/Settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/base/Debug.h"
#include "engine/storage/Files.h"

namespace engine {
namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char above 127 may have.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

Settings& Settings::Get() {
  static Settings settings;
  return settings;
}

void Settings::Reset() {
  Settings& s = Get();
  std::lock_guard<std::mutex> lock(s.mutex_);
  s.overrides_.clear();
  s.file_.clear();
  s.defaults_.clear();
  s.secrets_.clear();
}

std::string Settings::EnvironmentName(const std::string& name) {
  std::string out = "TICKLE_SETTING_";
  for (char c : name) {
    if (c == '.' || c == '-')
      out.push_back('_');
    else
      out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

// Walks nested objects and stores each leaf under its dotted path: {"a": {"b": 1, "c": [2, 3]}}
// becomes a.b = 1 and a.c = [2, 3]. Arrays count as leaves and stay whole. The top call passes an
// empty prefix, so first-level names get no leading dot.
void Settings::Flatten(const std::string& prefix, const json::Json& value,
                       std::map<std::string, json::Json>& out) const {
  if (value.is_object() && !prefix.empty() && value.empty()) return;
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it)
      Flatten(prefix.empty() ? it.key() : prefix + "." + it.key(), it.value(), out);
    return;
  }
  out[prefix] = value;
}

Status Settings::LoadText(std::string_view text) { return Load(text, "settings"); }

Status Settings::Load(std::string_view text, const std::string& where) {
  auto parsed = json::Parse(text);
  if (!parsed) return Error(where + ": " + parsed.error());
  if (!parsed->is_object()) return Error(where + ": the file must hold a JSON object");
  // Flattened into a local map first, so parsing errors return before file_ is touched and the
  // lock is held only for the merge.
  std::map<std::string, json::Json> flat;
  Flatten("", *parsed, flat);
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [k, v] : flat) file_[k] = std::move(v);
  return Ok();
}

Status Settings::LoadFile(const std::string& path) {
  auto text = File::ReadAllText(path);
  if (!text) return Error("settings: " + text.error());
  return Load(*text, "settings file " + path);
}

void Settings::Register(const std::string& name, json::Json defaultValue, SettingKind kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  defaults_[name] = std::move(defaultValue);
  // Only ever adds the mark: registering the same name again as Plain leaves it secret.
  if (kind == SettingKind::Secret) secrets_.insert(name);
}

void Settings::MarkSecret(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  secrets_.insert(name);
}

bool Settings::IsSecret(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return secrets_.count(name) != 0;
}

void Settings::Set(const std::string& name, json::Json value) {
  std::lock_guard<std::mutex> lock(mutex_);
  overrides_[name] = std::move(value);
}

void Settings::ClearOverride(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  overrides_.erase(name);
}

// A null in any of the maps counts as absent, so the search goes on to the next source; a null
// override therefore does not hide the file's value. An environment variable that is set but empty
// does count and comes back as an empty string. The mutex is not recursive, so callers must not
// hold it.
std::optional<json::Json> Settings::Lookup(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto it = overrides_.find(name); it != overrides_.end() && !it->second.is_null()) return it->second;
  if (const char* env = std::getenv(EnvironmentName(name).c_str())) return json::Json(std::string(env));
  if (auto it = file_.find(name); it != file_.end() && !it->second.is_null()) return it->second;
  if (auto it = defaults_.find(name); it != defaults_.end() && !it->second.is_null()) return it->second;
  return std::nullopt;
}

bool Settings::Has(const std::string& name) const { return Lookup(name).has_value(); }

std::string Settings::GetString(const std::string& name, std::string_view fallback) const {
  auto v = Lookup(name);
  if (!v) return std::string(fallback);
  if (v->is_string()) return v->get<std::string>();
  return json::Dump(*v);
}

long long Settings::GetInt(const std::string& name, long long fallback) const {
  auto v = Lookup(name);
  if (!v) return fallback;
  if (v->is_number_integer()) return v->get<long long>();
  if (v->is_number_float()) {
    double d = v->get<double>();
    // Whole floats are accepted, so 33.0 gives 33 while 33.5 falls through to the warning. The
    // 9e18 bound stays below the long long limit of about 9.22e18, beyond which the cast would be
    // undefined.
    if (std::trunc(d) == d && std::fabs(d) < 9e18) return static_cast<long long>(d);
  }
  if (v->is_string()) {
    std::string s = Trim(v->get<std::string>());
    long long out = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole trimmed text must be used up: " 42 " gives 42, but "42px" stops early and is
    // refused, as is a number too large for long long. std::from_chars takes no leading plus sign,
    // so "+5" is refused too.
    if (r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty()) return out;
  }
  Debug::LogWarning("Settings: '" + name + "' is not an integer; using the default");
  return fallback;
}

double Settings::GetDouble(const std::string& name, double fallback) const {
  auto v = Lookup(name);
  if (!v) return fallback;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) {
    std::string s = Trim(v->get<std::string>());
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // For an empty text strtod leaves end at the start, which is also the end, so emptiness needs
    // its own test. The isfinite test turns away "inf", "nan" and overflow such as "1e999".
    if (!s.empty() && end == s.c_str() + s.size() && std::isfinite(d)) return d;
  }
  Debug::LogWarning("Settings: '" + name + "' is not a number; using the default");
  return fallback;
}

bool Settings::GetBool(const std::string& name, bool fallback) const {
  auto v = Lookup(name);
  if (!v) return fallback;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number_integer()) {
    auto i = v->get<long long>();
    // Other integers, such as 2, are not taken as true; they end in the warning and the fallback.
    if (i == 0 || i == 1) return i == 1;
  }
  if (v->is_string()) {
    std::string s = Lower(Trim(v->get<std::string>()));
    if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
    if (s == "false" || s == "0" || s == "no" || s == "off") return false;
  }
  Debug::LogWarning("Settings: '" + name + "' is not true or false; using the default");
  return fallback;
}

std::string Settings::Describe(const std::string& name) const {
  auto v = Lookup(name);
  if (!v) return "(unset)";
  // IsSecret takes the mutex itself, which works because Lookup has released it by now. A secret
  // without a value has already been shown as "(unset)".
  if (IsSecret(name)) return "(hidden)";
  return v->is_string() ? v->get<std::string>() : json::Dump(*v);
}

}  // namespace engine
