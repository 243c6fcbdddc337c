/*
 * Picks the word form that fits a count inside texts such as "{0|coin|coins}". ResolvePlurals
 * copies the text, reads each item's argument as a number and inserts the form chosen for the
 * language, leaving plain placeholders like "{0}" untouched. PluralItems walks the text by the
 * same rules but only collects the items.
 */
#include "ui/localization/PluralRules.h"

#include <cmath>
#include <cstdlib>

namespace tickle {

namespace {

// A plural item starting at `text[at]` ("{" digits "|" ...): its end (one past "}") and parts.
std::optional<std::size_t> ParseItem(std::string_view text, std::size_t at, PluralItem& item) {
  std::size_t i = at + 1;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  // "{0}" fails here because no bar follows its digits. The limit of three digits keeps the index
  // well within int.
  if (i == digits || i - digits > 3 || i >= text.size() || text[i] != '|') return std::nullopt;
  const auto close = text.find('}', i);
  if (close == std::string_view::npos) return std::nullopt;
  item.argument = std::atoi(std::string(text.substr(digits, i - digits)).c_str());
  item.forms.clear();
  std::string_view forms = text.substr(i + 1, close - i - 1);
  // Adds a form before testing for the end, so an item has at least one form and ResolvePlurals
  // can take size() - 1.
  for (;;) {
    const auto bar = forms.find('|');
    item.forms.emplace_back(forms.substr(0, bar));
    if (bar == std::string_view::npos) break;
    forms.remove_prefix(bar + 1);
  }
  return close + 1;
}

}  // namespace

// Drops spaces and reads the first point or comma as the decimal mark: "1 234,5" gives 1234.5 and
// "1,234" gives 1.234. A second mark, a trailing one or any other character gives nullopt.
std::optional<double> ParseCount(std::string_view text) {
  std::string digits;
  bool point = false, any = false;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits += text[i++];
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      any = true;
    } else if ((c == '.' || c == ',') && !point && any) {
      digits += '.';
      point = true;
    } else if (c == ' ') {
      continue;
    } else if (text.substr(i, 2) == "\xC2\xA0") {  // no-break space
      ++i;
    } else if (text.substr(i, 3) == "\xE2\x80\xAF") {  // narrow no-break space
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  if (!any || digits.back() == '.') return std::nullopt;
  return std::strtod(digits.c_str(), nullptr);
}

int PluralFormsCount(Language language) { return language == Language::Russian ? 3 : 2; }

int PluralFormIndex(Language language, double count) {
  const double magnitude = std::fabs(count);
  // The upper bound keeps the cast to long long in range; larger counts are treated as not whole.
  const bool whole = magnitude == std::floor(magnitude) && magnitude < 1e15;
  if (language == Language::Russian) {
    if (!whole) return 1;
    const auto n = static_cast<long long>(magnitude);
    // For Russian, 1 and 21 give form 0, 2 and 24 give form 1, and 5, 11 and 12 give form 2. The
    // check on the last two digits is what sets 11 to 14 apart.
    const long long ten = n % 10, hundred = n % 100;
    if (ten == 1 && hundred != 11) return 0;
    if (ten >= 2 && ten <= 4 && (hundred < 12 || hundred > 14)) return 1;
    return 2;
  }
  return whole && magnitude == 1 ? 0 : 1;
}

std::vector<PluralItem> PluralItems(std::string_view text) {
  std::vector<PluralItem> items;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    if (i + 1 < text.size() && text[i + 1] == '{') {
      ++i;
      continue;
    }
    PluralItem item;
    if (auto end = ParseItem(text, i, item)) {
      items.push_back(std::move(item));
      // The loop's own increment then lands just past the closing brace.
      i = *end - 1;
    }
  }
  return items;
}

std::string ResolvePlurals(std::string_view text, const std::vector<std::string>& arguments, Language language,
                           std::string* problem) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '{') {
      // The pair stays doubled, so it still reads as an escaped brace in the result.
      out += "{{";
      ++i;
      continue;
    }
    PluralItem item;
    const auto end = ParseItem(text, i, item);
    if (!end) {
      out += text[i];
      continue;
    }
    std::optional<double> count;
    if (item.argument < static_cast<int>(arguments.size()))
      count = ParseCount(arguments[static_cast<std::size_t>(item.argument)]);
    // The last form stands in when the argument is missing or no number. The minimum below also
    // covers items with too few forms: Russian 5 asks for index 2, but with two forms gets index
    // 1.
    std::size_t form = item.forms.size() - 1;
    if (count) {
      form = std::min(form, static_cast<std::size_t>(PluralFormIndex(language, *count)));
    } else if (problem) {
      *problem = "argument " + std::to_string(item.argument) + " is no count";
    }
    out += item.forms[form];
    i = *end - 1;
  }
  return out;
}

}  // namespace tickle
