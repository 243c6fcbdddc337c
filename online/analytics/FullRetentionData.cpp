/*
 * Converts retention dates between clock instants and stored text, and refuses any JSON record
 * with an unreadable date.
 */
#include "online/analytics/FullRetentionData.h"

#include <chrono>

#include "engine/Engine.h"
#include "engine/text/DateTime.h"

namespace tickle {

std::string RetentionDateText(engine::WallTime t) {
  // Fractions of a second are dropped: 14:07:09.750 is stored as 14:07:09.
  return engine::FormatIso8601(std::chrono::floor<std::chrono::seconds>(t));
}

std::optional<engine::WallTime> ParseRetentionDate(const std::string& text) {
  if (text.empty()) return std::nullopt;
  if (auto iso = engine::ParseIso8601(text)) return *iso;
  if (auto local = engine::ParseDateTime(text, engine::kGeneralDateTimePattern))
    return engine::FromLocal(engine::Engine::Get().Clock(), *local);
  return std::nullopt;
}

std::string FullRetentionData::ToJsonText() const { return engine::json::Write(*this); }

std::optional<FullRetentionData> FullRetentionData::FromJsonText(const std::string& text) {
  auto record = engine::json::ParseAs<FullRetentionData>(text);
  // Callers dereference both dates of a returned record without checking, which this test makes
  // possible.
  if (!record || !record->Valid()) return std::nullopt;
  return *record;
}

}  // namespace tickle
