#pragma once
// The device's bundle quality level ("0" best .. "2" lowest), kept in the preference
// "QualityLevelKey" and lowered one step, the next time a manager is made, after a video error
// set "MemoryCrush". Log title "AssetBundlesQualityManager".

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/retry/CustomPair.h"

namespace tickle {

// Names a level in logs.
enum class BundleQuality : unsigned { Original = 0, High = 1, Middle = 2 };

class AssetBundlesQualityInitializer {
 public:
  struct BundleQualityLevel {
    static constexpr const char* firstQualityLevel = "0";
    static constexpr const char* secondQualityLevel = "1";
    static constexpr const char* thirdQualityLevel = "2";
  };

  AssetBundlesQualityInitializer();
  // The last level of the table ("2").
  const std::string& LowestQuality();
  // The first level whose resolution fits the screen, else the lowest. Not used to choose the
  // stored level.
  std::string GetAppropriateQuality() const;

 private:
  // Level -> (width, height), in table order.
  std::vector<std::pair<std::string, CustomPair<int, int>>> qualityResolutions;
  std::optional<std::string> _lowestQuality;
};

class IBundlesQualityManager {
 public:
  virtual ~IBundlesQualityManager() = default;
  virtual void UpdateBundlesQualityLevel(int newQualityIndex) = 0;
  virtual std::string GetCurrentQualityLevel() = 0;
  virtual std::string GetLowestQuality() = 0;
  // False (with an error in the log) when the level is not an integer.
  virtual bool GetCurrentQualityLevel(int& quality) = 0;
};

class AssetBundlesQualityManager : public IBundlesQualityManager {
 public:
  static constexpr const char* kQualityLevelKey = "QualityLevelKey";
  static constexpr const char* kMemoryCrushKey = "MemoryCrush";

  // Reads the level (storing "1" on a first run) and applies the memory-error step-down.
  AssetBundlesQualityManager();

  void UpdateBundlesQualityLevel(int newQualityIndex) override;
  std::string GetCurrentQualityLevel() override { return qualityLevel; }
  std::string GetLowestQuality() override { return initializer.LowestQuality(); }
  bool GetCurrentQualityLevel(int& quality) override;

 private:
  void LoadBundlesQualityName();

  AssetBundlesQualityInitializer initializer;
  std::string qualityLevel;
};

}  // namespace tickle
