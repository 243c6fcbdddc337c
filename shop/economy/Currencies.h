#pragma once
// The currencies of the economy and their codes: the codes travel to the backend and into popups.

#include <string_view>

namespace tickle {

enum class Currencies : int { Hard = 0, Soft = 1, Energy = 2 };

struct CurrencyCodes {
  static constexpr std::string_view Soft = "SC";    // coins
  static constexpr std::string_view Hard = "HC";    // crystals
  static constexpr std::string_view Energy = "EG";  // energy
  static constexpr std::string_view RealMoney = "RM";
};

}  // namespace tickle
