#pragma once
// Numbers in the tables' texts: the word after a number takes the form the language asks for it
// ("1 монета", "2 монеты", "5 монет"; "1 coin", "2 coins").
//
// A text writes the choice as a plural item "{N|form|form|...}": N is the number of the message's
// argument that holds the count, the forms follow in the language's order:
//   English  one | other            (1; everything else)
//   Russian  one | few | many       (1, 21, 101; 2-4, 22-24; 0, 5-20, 25-30, 111-114)
// Counts that are not whole numbers take Russian "few" and English "other". A text that gives
// fewer forms than its language has uses its last one for the rest.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/localization/LocalizationTypes.h"

namespace tickle {

// The count written in `text`: digits with an optional sign, a decimal point or comma, and group
// separators (spaces, no-break spaces); none when it is no number.
std::optional<double> ParseCount(std::string_view text);

// Which form (0-based, in the order above) the language takes for `count`.
int PluralFormIndex(Language language, double count);
// How many forms a plural item of the language lists.
int PluralFormsCount(Language language);

// `text` with every plural item replaced by the form its argument's count takes; an item whose
// argument is missing or no number takes its last form, and `problem` (when given) says so.
std::string ResolvePlurals(std::string_view text, const std::vector<std::string>& arguments, Language language,
                           std::string* problem = nullptr);

// The forms of every plural item in `text`, by argument number, in order of appearance.
struct PluralItem {
  int argument = 0;
  std::vector<std::string> forms;
};
std::vector<PluralItem> PluralItems(std::string_view text);

}  // namespace tickle
