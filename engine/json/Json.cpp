/*
 * Wraps the JSON library so that failures come back as readable errors instead of exceptions.
 * Parse hands a syntax error to PlainParseError, which works out line and column and rewords the
 * library's message. The helpers in detail serve the templates that map records: they build field
 * paths, word type mismatches and prepare floats for writing.
 */
#include "engine/json/Json.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace engine::json {

namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that contains the searched words
  // is not replaced again. An empty `from` would match for ever.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// "line L, column C: what was found; what was expected", from the reader's own report, without
// its internal names.
std::string PlainParseError(std::string_view text, const Json::parse_error& e) {
  const std::size_t end = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  std::string what = e.what();
  if (auto dash = what.find(" - "); dash != std::string::npos)
    what = what.substr(dash + 3);
  else if (auto colon = what.rfind(": "); colon != std::string::npos)
    what = what.substr(colon + 2);
  // The longer phrases go first: replacing "string literal" before this one would leave
  // "unexpected a string".
  ReplaceAll(what, "unexpected string literal", "unexpected string");
  ReplaceAll(what, "unexpected number literal", "unexpected number");
  ReplaceAll(what, "string literal", "a string");
  ReplaceAll(what, "number literal", "a number");
  ReplaceAll(what, "or a literal", "or a value");
  ReplaceAll(what, "unexpected end of input", "the text ends too early");
  ReplaceAll(what, "end of input", "the end of the text");
  ReplaceAll(what, "invalid literal", "not a value");
  ReplaceAll(what, "; last read: ", " near ");
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

}  // namespace

Result<Json> Parse(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    return Error("malformed JSON at " + PlainParseError(text, e));
  } catch (const Json::exception& e) {
    return Error(std::string("malformed JSON: ") + e.what());
  }
}

std::string Dump(const Json& value, int indent) {
  // With the library's default handler, invalid UTF-8 would throw here.
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

const char* TypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object:
      return "object";
    case Json::value_t::array:
      return "array";
    case Json::value_t::string:
      return "string";
    case Json::value_t::boolean:
      return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "number";
    case Json::value_t::null:
      return "null";
    default:
      return "other";
  }
}

namespace detail {

Error TypeError(const std::string& path, const char* expected, const Json& got) {
  return Error((path.empty() ? std::string("(root)") : path) + ": expected " + expected + ", got " +
               TypeName(got));
}

std::string Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

double FloatAsDouble(float f) {
  if (!std::isfinite(f)) return f;
  // to_chars writes no terminator, which strtod needs. Widening 0.1f directly would print as
  // 0.10000000149011612; going through its shortest text "0.1" gives the double that prints as
  // 0.1.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  *r.ptr = 0;
  return std::strtod(buf, nullptr);
}

}  // namespace detail
}  // namespace engine::json
