/*
 * Answers questions about the device and the app from Settings, with a Linux default for each.
 * Most answers are read afresh on every call, so a changed setting shows at once. The device id is
 * the exception: without a setting it comes from a file in the data folder, is made there when
 * needed, and is then remembered for each folder under a lock.
 */
#include "engine/platform/SystemInfo.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

#include "engine/base/Debug.h"
#include "engine/crypto/Crypto.h"
#include "engine/platform/Settings.h"
#include "engine/storage/Files.h"

namespace engine {
namespace {

std::string Trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

// Tries the DMI product name first. A missing or blank one falls back to uname, giving for example
// "Linux x86_64".
std::string DefaultModel() {
  if (auto name = File::ReadAllText("/sys/class/dmi/id/product_name")) {
    std::string n = Trim(*name);
    if (!n.empty()) return n;
  }
  utsname u{};
  if (::uname(&u) == 0) return std::string("Linux ") + u.machine;
  return "Linux";
}

// Accepts 1 to 128 letters, digits and dashes, so the 32 hex digits from MakeId pass, and so does
// an id written with dashes.
bool ValidId(const std::string& id) {
  if (id.empty() || id.size() > 128) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

std::string MakeId() { return crypto::ToHex(crypto::RandomBytes(16).value_or(crypto::Bytes(16, 0))); }

}  // namespace

std::string SystemInfo::LanguageFromLocale(std::string_view locale) {
  std::string l(locale);
  for (auto& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // rfind with position 0 tests for a prefix only, so "C.UTF-8" counts as English just like plain
  // "C".
  if (l.empty() || l == "c" || l.rfind("c.", 0) == 0 || l == "posix") return "English";
  // Cuts at the first separator: "ru_RU.UTF-8" becomes "ru" and "en-GB" becomes "en". Without any
  // separator the whole text is kept.
  std::string lang = l.substr(0, l.find_first_of("_.@-"));
  if (lang == "ru") return "Russian";
  if (lang == "en") return "English";
  return "Unknown";
}

std::string SystemInfo::deviceModel() {
  return Settings::Get().GetString(setting::kDeviceModel, DefaultModel());
}

std::string SystemInfo::deviceUniqueIdentifier() {
  if (Settings::Get().Has(setting::kDeviceUniqueId))
    return Settings::Get().GetString(setting::kDeviceUniqueId);
  static std::mutex mutex;
  static std::map<std::string, std::string> known;  // data folder -> id
  // Held through reading and writing the file, so two threads asking at first use get the same id
  // instead of making one each.
  std::lock_guard<std::mutex> lock(mutex);
  auto folder = PersistentDataPath();
  if (auto it = known.find(folder.string()); it != known.end()) return it->second;

  auto file = folder / kDeviceIdFileName;
  std::string id;
  if (File::Exists(file)) {
    auto text = File::ReadAllText(file);
    // Text that was read but is not a valid id leaves id empty, so the step below makes a new one
    // and overwrites the file.
    if (text && ValidId(Trim(*text))) {
      id = Trim(*text);
    } else if (!text) {
      // Unreadable: keep the file (it may hold the player's id) and use one for this run.
      id = MakeId();
      Debug::LogError("SystemInfo: the device id cannot be read (" + text.error() +
                      "); using one for this run");
    }
  }
  // Reached with an empty id when the file is absent or its content was refused, not when it could
  // not be read.
  if (id.empty()) {
    id = MakeId();
    auto made = Directory::CreateDirectory(folder);
    if (made) made = File::WriteAllText(file, id + "\n");
    if (!made)
      Debug::LogError("SystemInfo: the device id cannot be kept (" + made.error() +
                      "); using one for this run");
  }
  // Remembered even when saving failed, so the id does not change between calls within this
  // process.
  known[folder.string()] = id;
  return id;
}

int SystemInfo::sdkLevel() { return static_cast<int>(Settings::Get().GetInt(setting::kSdkLevel, 33)); }

std::string SystemInfo::systemLanguage() {
  if (Settings::Get().Has(setting::kSystemLanguage))
    return Settings::Get().GetString(setting::kSystemLanguage);
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // A variable that is set but empty is passed over like an unset one, and the next in the list
    // is tried.
    if (v && *v) return LanguageFromLocale(v);
  }
  return "English";
}

std::string SystemInfo::packageName() {
  return Settings::Get().GetString(setting::kPackageName, "org.tickle.game");
}
int SystemInfo::versionCode() { return static_cast<int>(Settings::Get().GetInt(setting::kVersionCode, 1)); }
std::string SystemInfo::versionName() { return Settings::Get().GetString(setting::kVersionName, "1.0.0"); }

bool SystemInfo::HasStoragePermission(StorageAccess access) {
  return Settings::Get().GetBool(
      access == StorageAccess::Read ? setting::kExternalStorageRead : setting::kExternalStorageWrite, true);
}

}  // namespace engine
