#pragma once
// Reads a downloaded JSON answer into a record (fields by exact name, see engine/json). Never
// throws: every failure is logged (title "CustomJsonParser") and returns false with `value`
// empty.

#include <optional>
#include <string>
#include <string_view>

#include "core/logging/CustomLogger.h"
#include "engine/json/Json.h"

namespace tickle {

class CustomJsonParser {
 public:
  template <class T>
  static bool ParseJson(std::string_view json, std::optional<T>& value) {
    value.reset();
    std::string_view text = Trim(json);
    if (text.empty()) return false;
    if (!((text.front() == '{' && text.back() == '}') || (text.front() == '[' && text.back() == ']'))) {
      CustomLogger::LogMessage("CustomJsonParser", "ParseJson not valid json. Json to parse is: {0}",
                               text.substr(0, kShownCharacters));
      return false;
    }
    auto parsed = engine::json::Parse(text);
    if (!parsed) {
      CustomLogger::LogMessage("CustomJsonParser", "ParseJson jsonreader exception: {0}", parsed.error());
      return false;
    }
    T out{};
    if (auto read = engine::json::Read(*parsed, out); !read) {
      CustomLogger::LogMessage("CustomJsonParser", "ParseJson unknown exception: {0}", read.error());
      return false;
    }
    value = std::move(out);
    return true;
  }

 private:
  static constexpr std::size_t kShownCharacters = 5000;
  static std::string_view Trim(std::string_view s);
};

}  // namespace tickle
