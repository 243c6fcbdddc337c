/*
 * Keeps the chosen quality level as a number in text form, in memory and in the preferences.
 * Constructing a manager loads the level and, if the crash mark is present, moves it one step
 * towards the lowest. The resolution table supplies that lowest level; its screen-based choice
 * plays no part in loading.
 */
#include "delivery/quality/AssetBundlesQualityManager.h"

#include <charconv>

#include "core/logging/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Screen.h"

namespace tickle {

namespace {
constexpr Log kLog{"AssetBundlesQualityManager"};

// The whole string must be a number: from_chars stops at the first character it can't use, so "1a"
// is refused by the end check, and an out-of-range value by the error code. "-1" passes.
std::optional<int> ParseInt(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}
}  // namespace

AssetBundlesQualityInitializer::AssetBundlesQualityInitializer()
    : qualityResolutions{{BundleQualityLevel::firstQualityLevel, {1920, 1080}},
                         {BundleQualityLevel::secondQualityLevel, {1280, 720}},
                         {BundleQualityLevel::thirdQualityLevel, {640, 360}}} {}

const std::string& AssetBundlesQualityInitializer::LowestQuality() {
  if (!_lowestQuality) _lowestQuality = qualityResolutions.back().first;
  return *_lowestQuality;
}

// The table runs from largest to smallest, so the first fit is the best one. A 1600x900 screen
// misses 1920x1080 but holds 1280x720, giving "1"; one below 640x360 in either direction keeps the
// preset "2".
std::string AssetBundlesQualityInitializer::GetAppropriateQuality() const {
  std::string level = qualityResolutions.back().first;
  for (const auto& [name, size] : qualityResolutions)
    if (engine::Screen::width() >= size.First() && engine::Screen::height() >= size.Second()) {
      level = name;
      break;
    }
  kLog.Message("Initialize with 'defaultQuality' {0}", level);
  return level;
}

AssetBundlesQualityManager::AssetBundlesQualityManager() { LoadBundlesQualityName(); }

void AssetBundlesQualityManager::LoadBundlesQualityName() {
  using engine::PlayerPrefs;
  if (!PlayerPrefs::HasKey(kQualityLevelKey))
    PlayerPrefs::SetString(kQualityLevelKey,
                           AssetBundlesQualityInitializer::BundleQualityLevel::secondQualityLevel);
  qualityLevel = PlayerPrefs::GetString(kQualityLevelKey);
  kLog.Message("LoadBundlesQualityName is {0}", qualityLevel);

  if (!PlayerPrefs::HasKey(kMemoryCrushKey)) return;
  // The mark is removed before the level is examined, so one crash costs at most one step, even
  // when the step can't be made.
  PlayerPrefs::DeleteKey(kMemoryCrushKey);
  int level = 0;
  if (qualityLevel == initializer.LowestQuality()) {
    kLog.Warning("LoadBundlesQualityName failed, cuz quality already LOWEST!");
  } else if (!GetCurrentQualityLevel(level)) {
    kLog.Error("LoadBundlesQualityName failed, cuz 'qualityLevel' {0} is WRONG!", qualityLevel);
  } else {
    // A higher number is a lower quality: "0" becomes "1", and "1" becomes "2".
    UpdateBundlesQualityLevel(level + 1);
    kLog.Warning(
        "LoadBundlesQualityName stopped and the quality was reduced due to a CRUSH in the previous session!");
  }
}

void AssetBundlesQualityManager::UpdateBundlesQualityLevel(int newQualityIndex) {
  qualityLevel = std::to_string(newQualityIndex);
  engine::PlayerPrefs::SetString(kQualityLevelKey, qualityLevel);
}

// On failure `quality` keeps the caller's value, so the result must be checked before it is used.
bool AssetBundlesQualityManager::GetCurrentQualityLevel(int& quality) {
  auto v = ParseInt(qualityLevel);
  if (!v) {
    kLog.Error("LoadBundlesQualityName failed, cuz 'qualityLevel' {0} is cant part to INT!", qualityLevel);
    return false;
  }
  quality = *v;
  return true;
}

}  // namespace tickle
