/*
 * Strips blanks from both ends of a JSON answer, so that ParseJson can judge it by its first and
 * last character.
 */
#include "core/config/CustomJsonParser.h"

namespace tickle {

std::string_view CustomJsonParser::Trim(std::string_view s) {
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace tickle
