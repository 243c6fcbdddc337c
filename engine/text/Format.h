#pragma once
// Composite formatting, invariant culture.
//
//   Format("{0} of {1:D2}", "Round", 7)            -> "Round of 07"
//   Format("{0,-6}|{1,5:N2}", "ab", 1234.5)        -> "ab    |1,234.50"
//   Format("{{literal}} {0}", true)                -> "{literal} True"
//
// A format item is {index[,alignment][:format]}: a positive alignment pads on the left, a
// negative one on the right; "{{" and "}}" write single braces. A malformed format string, a
// missing argument or a format the value cannot take is an error value, never an exception.
//
// Values and their formats:
//   integers   D[n] (at least n digits), N[n] (thousands separators, n decimals, default 2),
//              F[n] (n decimals, default 2), G[n] (general), X[n] / x[n] (hexadecimal, two's
//              complement of the integer's own width); no format = decimal digits.
//   float      G[n] general, 7 significant digits unless n says otherwise; N[n], F[n].
//   double     the same with 15 significant digits. Floats are first reduced to that many
//              significant digits, then rounded half away from zero to what the format asks
//              (2.345f with F2 gives "2.35"). NaN, "Infinity", "-Infinity".
//   bool       "True" / "False".
//   strings    as they are (a format is ignored).
//   enums      their name when `EnumName(value)` (found by argument-dependent lookup, returning
//              something convertible to std::string_view) gives a non-empty name, else their
//              number; "D" gives the number, "X" its hexadecimal form.
//   FormatArg{} (null) writes nothing.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/Result.h"

namespace engine {

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { EnumName(e) } -> std::convertible_to<std::string_view>;
};

// One argument of a composite format: a copy of the value with what formatting needs to know.
class FormatArg {
 public:
  enum class Kind { Null, Bool, Signed, Unsigned, Float, Double, Char, String, Enum };

  FormatArg() = default;
  FormatArg(bool v) : kind_(Kind::Bool), i_(v) {}
  FormatArg(char c) : kind_(Kind::Char), s_(1, c) {}
  template <std::integral I>
  requires(!std::same_as<I, bool> && !std::same_as<I, char>) FormatArg(I v)
      : bits_(static_cast<int>(sizeof(I) * 8)) {
    if constexpr (std::is_signed_v<I>) {
      kind_ = Kind::Signed;
      i_ = v;
    } else {
      kind_ = Kind::Unsigned;
      u_ = v;
    }
  }
  FormatArg(float v) : kind_(Kind::Float), d_(v) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(const char* s) : kind_(s ? Kind::String : Kind::Null), s_(s ? s : "") {}
  FormatArg(std::string_view s) : kind_(Kind::String), s_(s) {}
  FormatArg(const std::string& s) : kind_(Kind::String), s_(s) {}
  FormatArg(std::string&& s) : kind_(Kind::String), s_(std::move(s)) {}
  template <class E>
  requires std::is_enum_v<E> FormatArg(E e) : kind_(Kind::Enum), bits_(static_cast<int>(sizeof(E) * 8)) {
    i_ = static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(e));
    if constexpr (NamedEnum<E>) s_ = std::string(std::string_view(EnumName(e)));
  }

  Kind kind() const { return kind_; }

 private:
  friend Result<std::string> FormatValue(const FormatArg& value, std::string_view format);
  Kind kind_ = Kind::Null;
  std::int64_t i_ = 0;
  std::uint64_t u_ = 0;
  double d_ = 0;
  int bits_ = 64;
  std::string s_;  // strings, chars and enum names
};

// One value with a format string such as "D2", "N0", "X8" or "" (the value's default text).
Result<std::string> FormatValue(const FormatArg& value, std::string_view format = {});

// Composite formatting over a ready list of arguments.
Result<std::string> FormatList(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
Result<std::string> Format(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatList(format, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatList(format, std::span<const FormatArg>(list, sizeof...(Args)));
  }
}

// Invariant text of a value, as string concatenation would write it ("True", "7", "0.1").
std::string ToText(const FormatArg& value);

}  // namespace engine
