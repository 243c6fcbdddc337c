#pragma once
// Facts about the device and the app, as the game asks the phone for them. Each is a setting
// (see Settings.h) with a Linux default, so a settings file or the environment can stand in
// for any device.
//
//   setting                              default on Linux
//   device.model                         the machine's product name (DMI), else "Linux <arch>"
//   device.uniqueId                      32 hex digits made once at random and kept in the data
//                                        folder's "DeviceUniqueId.txt"
//   device.sdkLevel                      33
//   system.language                      from LC_ALL, LC_MESSAGES, LANG: "Russian" for ru*,
//                                        "English" for en*, C, POSIX or nothing; else "Unknown"
//   app.packageName                      "org.tickle.game"
//   app.versionCode                      1
//   app.versionName                      "1.0.0"
//   permissions.externalStorageRead      true
//   permissions.externalStorageWrite     true

#include <string>
#include <string_view>

namespace engine {

namespace setting {
inline constexpr const char* kDeviceModel = "device.model";
inline constexpr const char* kDeviceUniqueId = "device.uniqueId";
inline constexpr const char* kSdkLevel = "device.sdkLevel";
inline constexpr const char* kSystemLanguage = "system.language";
inline constexpr const char* kPackageName = "app.packageName";
inline constexpr const char* kVersionCode = "app.versionCode";
inline constexpr const char* kVersionName = "app.versionName";
inline constexpr const char* kExternalStorageRead = "permissions.externalStorageRead";
inline constexpr const char* kExternalStorageWrite = "permissions.externalStorageWrite";
}  // namespace setting

inline constexpr const char* kDeviceIdFileName = "DeviceUniqueId.txt";

enum class StorageAccess { Read, Write };

class SystemInfo {
 public:
  static std::string deviceModel();
  // Stable across runs: read from the data folder, made there on first use. When the file
  // cannot be written the id lasts for this process only (an error is logged).
  static std::string deviceUniqueIdentifier();
  static int sdkLevel();
  static std::string systemLanguage();
  static std::string packageName();
  static int versionCode();
  static std::string versionName();
  static bool HasStoragePermission(StorageAccess access);

  // The language name for a locale text such as "ru_RU.UTF-8".
  static std::string LanguageFromLocale(std::string_view locale);
};

}  // namespace engine
