#pragma once
// The full-retention streak as it is stored (preference and backend player data under
// "FULL_RETENTION_PLAYER_PREFS_KEY"): {"startFullRetentionDate": ..., "lastFullRetentionDate":
// ...}. Dates are written in ISO 8601 (UTC, "2024-03-05T14:07:09.000Z"); reading also accepts the
// older "MM/dd/yyyy HH:mm:ss" local form. A date that reads as neither is reported as absent.

#include <optional>
#include <string>
#include <tuple>

#include "engine/json/Json.h"
#include "engine/loop/Clock.h"

namespace tickle {

// ISO 8601 text of `t`, to the second.
std::string RetentionDateText(engine::WallTime t);
// The instant of an ISO 8601 or "MM/dd/yyyy HH:mm:ss" (local) text; none when it reads as neither.
std::optional<engine::WallTime> ParseRetentionDate(const std::string& text);

struct FullRetentionData {
  std::string startFullRetentionDate;
  std::string lastFullRetentionDate;

  std::optional<engine::WallTime> StartFullRetentionDate() const {
    return ParseRetentionDate(startFullRetentionDate);
  }
  void SetStartFullRetentionDate(engine::WallTime t) { startFullRetentionDate = RetentionDateText(t); }
  std::optional<engine::WallTime> LastFullRetentionDate() const {
    return ParseRetentionDate(lastFullRetentionDate);
  }
  void SetLastFullRetentionDate(engine::WallTime t) { lastFullRetentionDate = RetentionDateText(t); }

  // Both dates read back.
  bool Valid() const { return StartFullRetentionDate() && LastFullRetentionDate(); }

  // The stored JSON text; a record from text that is not such an object, or whose dates do not
  // read, is none.
  std::string ToJsonText() const;
  static std::optional<FullRetentionData> FromJsonText(const std::string& text);

  static auto JsonFields() {
    using engine::json::Field;
    return std::tuple{Field("startFullRetentionDate", &FullRetentionData::startFullRetentionDate),
                      Field("lastFullRetentionDate", &FullRetentionData::lastFullRetentionDate)};
  }
};

}  // namespace tickle
