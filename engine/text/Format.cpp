/*
 * Formats values as text, alone or inside strings with "{index,alignment:format}" items, using
 * .NET-style specifiers. FormatList copies literal text and passes each item to FormatValue, which
 * returns text kinds at once and sends numbers through ParseSpec to FormatInteger or
 * FormatFloating. Those turn the number into a Decimal, which Fixed and General round and lay out;
 * hexadecimal output works on the raw bits instead. Failures travel up as Result errors, and
 * FormatList adds its whole format string to the message.
 */
#include "engine/text/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// Both limits are tested after each digit is added, so the int being built cannot overflow.
constexpr int kMaxPrecision = 99;
constexpr int kMaxAlignment = 100000;

// A decimal number as .NET keeps it while formatting: value = 0.d1 d2 d3 ... x 10^scale, with
// no leading or trailing zero digits; zero has no digits.
struct Decimal {
  std::string digits;
  int scale = 0;
  bool negative = false;
};

// The scale counts from the front of the digits, so dropping zeros at the back leaves the value
// unchanged. Zero gets scale 0 but keeps its sign flag.
void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.scale = 0;
}

Decimal FromUnsigned(std::uint64_t v, bool negative) {
  Decimal d;
  d.negative = negative;
  if (v == 0) return d;
  d.digits = std::to_string(v);
  // 1200 starts as "1200" with scale 4 and ends as "12" with scale 4, that is 0.12 x 10^4.
  d.scale = static_cast<int>(d.digits.size());
  StripTrailingZeros(d);
  return d;
}

Decimal FromSigned(std::int64_t v) {
  // Negating in unsigned arithmetic avoids overflow for the smallest int64, whose magnitude
  // 9223372036854775808 does not fit the signed type.
  std::uint64_t mag = v < 0 ? (~static_cast<std::uint64_t>(v) + 1) : static_cast<std::uint64_t>(v);
  return FromUnsigned(mag, v < 0);
}

// The finite value reduced to `precision` significant digits (correctly rounded).
Decimal FromFloating(double v, int precision) {
  Decimal d;
  d.negative = std::signbit(v);
  if (v == 0) return d;
  char buf[64];
  // "%e" prints one digit before the point, so precision - 1 decimals give `precision` digits.
  // 1234.5 at precision 5 prints "1.2345e+03", which becomes digits "12345" and scale 4.
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(v));
  // buf: "d.ddddde+XX"
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  int exp = *p == 'e' ? std::atoi(p + 1) : 0;
  d.scale = exp + 1;
  StripTrailingZeros(d);
  return d;
}

// Keeps the digits before index `pos`, rounding half away from zero on the first dropped digit.
void RoundAt(Decimal& d, int pos) {
  if (pos >= static_cast<int>(d.digits.size())) return;
  // A negative position means the value is below half a unit of the last kept place. 0.05 with no
  // decimals has scale -1, so pos is -1 and the result is zero.
  if (pos < 0) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  bool up = d.digits[static_cast<std::size_t>(pos)] >= '5';
  d.digits.resize(static_cast<std::size_t>(pos));
  if (up) {
    int i = pos - 1;
    for (; i >= 0; --i) {
      char& c = d.digits[static_cast<std::size_t>(i)];
      if (c == '9') {
        c = '0';
      } else {
        ++c;
        break;
      }
    }
    // The carry ran through all kept digits, or none were kept. 9.96 to one decimal keeps "99",
    // which turns to "00" and then "100" with scale 2, so the value is 10.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      d.scale += 1;
    }
  }
  StripTrailingZeros(d);
}

// Positions outside the stored digits read as zero. For 0.05 (digits "5", scale -1) the two
// decimals are at -1 and 0, giving "05".
char DigitAt(const Decimal& d, int i) {
  return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0';
}

// Fixed-point text: the integer part (grouped by three when asked) and `decimals` digits.
std::string Fixed(Decimal d, int decimals, bool group) {
  // scale + decimals is the index of the first digit to drop. Rounding comes before the layout
  // because a carry can raise the scale and add an integer digit.
  RoundAt(d, d.scale + decimals);
  std::string intPart;
  if (d.scale <= 0) {
    intPart = "0";
  } else {
    for (int i = 0; i < d.scale; ++i) intPart.push_back(DigitAt(d, i));
  }
  std::string out;
  // The sign is tested after rounding, so -0.001 with two decimals gives "0.00" without a minus.
  if (d.negative && !d.digits.empty()) out.push_back('-');
  if (group) {
    std::size_t n = intPart.size();
    for (std::size_t i = 0; i < n; ++i) {
      // A comma goes where the count of digits still to write is a multiple of three: 1234567 gets
      // them before "234" and "567".
      if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
      out.push_back(intPart[i]);
    }
  } else {
    out += intPart;
  }
  if (decimals > 0) {
    out.push_back('.');
    for (int i = 0; i < decimals; ++i) out.push_back(DigitAt(d, d.scale + i));
  }
  return out;
}

// General format: fixed notation while the exponent is in (-5, precision), else scientific.
std::string General(Decimal d, int precision, char expChar) {
  RoundAt(d, precision);
  if (d.digits.empty()) return "0";
  std::string out;
  if (d.negative) out.push_back('-');
  int exponent = d.scale - 1;
  int n = static_cast<int>(d.digits.size());
  // With precision 7, 1234567 has exponent 6 and stays fixed, while 12345678 has exponent 7 and
  // becomes "1.234568E+07". At the small end 0.0001 stays fixed and 0.00001 becomes "1E-05".
  if (exponent > -5 && exponent < precision) {
    if (d.scale <= 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-d.scale), '0');
      out += d.digits;
    } else {
      for (int i = 0; i < d.scale; ++i) out.push_back(DigitAt(d, i));
      if (n > d.scale) {
        out.push_back('.');
        out.append(d.digits, static_cast<std::size_t>(d.scale));
      }
    }
  } else {
    out.push_back(d.digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(d.digits, 1);
    }
    out.push_back(expChar);
    out.push_back(exponent < 0 ? '-' : '+');
    int e = exponent < 0 ? -exponent : exponent;
    if (e < 10) out.push_back('0');
    out += std::to_string(e);
  }
  return out;
}

std::string Hex(std::uint64_t bits, int width, int minDigits, bool upper) {
  // Cuts the sign extension of narrow negative values: -1 with width 32 gives "FFFFFFFF". Width 64
  // skips the mask because shifting by 64 is undefined.
  if (width < 64) bits &= (std::uint64_t{1} << width) - 1;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  // The body runs at least once, so zero gives "0".
  do {
    out.insert(out.begin(), set[bits & 15]);
    bits >>= 4;
  } while (bits);
  if (static_cast<int>(out.size()) < minDigits)
    out.insert(0, static_cast<std::size_t>(minDigits) - out.size(), '0');
  return out;
}

struct Spec {
  char letter = 0;     // upper-cased format letter, 0 for none
  bool lower = false;  // the letter was written in lower case
  int precision = -1;  // -1: not given
};

Result<Spec> ParseSpec(std::string_view f) {
  Spec s;
  if (f.empty()) return s;
  char c = f[0];
  // A format must begin with a letter, so digit pictures such as "0.00" are reported as
  // unsupported.
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
    return Error("Format specifier '" + std::string(f) + "' is not supported");
  s.lower = c >= 'a';
  s.letter = static_cast<char>(s.lower ? c - 'a' + 'A' : c);
  if (f.size() > 1) {
    int p = 0;
    for (char d : f.substr(1)) {
      if (d < '0' || d > '9') return Error("Format specifier '" + std::string(f) + "' is not supported");
      p = p * 10 + (d - '0');
      if (p > kMaxPrecision)
        return Error("Precision of format specifier '" + std::string(f) + "' is too large");
    }
    s.precision = p;
  }
  return s;
}

Result<std::string> FormatInteger(std::int64_t sv, std::uint64_t uv, bool isSigned, int bits, const Spec& s,
                                  std::string_view f) {
  Decimal d = isSigned ? FromSigned(sv) : FromUnsigned(uv, false);
  switch (s.letter) {
    case 0:
    case 'G': {
      // Without a precision an integer keeps all its digits.
      int precision = s.precision > 0 ? s.precision : std::max(d.scale, 1);
      return General(d, precision, s.lower ? 'e' : 'E');
    }
    case 'D': {
      std::string digits = d.digits.empty() ? "0" : d.digits;
      // Puts back the zeros that Decimal strips: 1200 is stored as "12" with scale 4. The sign is
      // added after padding, so -1200 as "D6" gives "-001200".
      if (!d.digits.empty()) digits.append(static_cast<std::size_t>(d.scale) - d.digits.size(), '0');
      if (s.precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<std::size_t>(s.precision) - digits.size(), '0');
      return (d.negative ? "-" : "") + digits;
    }
    case 'N':
      return Fixed(d, s.precision < 0 ? 2 : s.precision, true);
    case 'F':
      return Fixed(d, s.precision < 0 ? 2 : s.precision, false);
    case 'X':
      return Hex(isSigned ? static_cast<std::uint64_t>(sv) : uv, bits, s.precision < 0 ? 0 : s.precision,
                 !s.lower);
    default:
      return Error("Format specifier '" + std::string(f) + "' is not supported for integers");
  }
}

Result<std::string> FormatFloating(double v, bool isFloat, const Spec& s, std::string_view f) {
  // Rounding to 7 or 15 digits first hides binary noise. The double 1.005 lies slightly below that
  // value, but at 15 digits it reads 1.005, so "F2" gives "1.01".
  int typePrecision = isFloat ? 7 : 15;
  // NaN and infinities return before the letter is looked at, so any parsed specifier accepts
  // them. FromFloating needs a finite value.
  if (std::isnan(v)) return std::string("NaN");
  if (std::isinf(v)) return std::string(v < 0 ? "-Infinity" : "Infinity");
  switch (s.letter) {
    case 0:
    case 'G': {
      int precision = s.precision > 0 ? s.precision : typePrecision;
      // A precision above the type's own asks for more digits, up to 17. A lower one still starts
      // from the type's digits and lets General round again.
      int digits = precision > typePrecision ? std::min(precision, 17) : typePrecision;
      return General(FromFloating(v, digits), precision, s.lower ? 'e' : 'E');
    }
    case 'N':
      return Fixed(FromFloating(v, typePrecision), s.precision < 0 ? 2 : s.precision, true);
    case 'F':
      return Fixed(FromFloating(v, typePrecision), s.precision < 0 ? 2 : s.precision, false);
    default:
      return Error("Format specifier '" + std::string(f) + "' is not supported for floating-point numbers");
  }
}

}  // namespace

Result<std::string> FormatValue(const FormatArg& v, std::string_view format) {
  using K = FormatArg::Kind;
  switch (v.kind_) {
    // These kinds return before ParseSpec, so a format given with them is ignored, even a
    // malformed one.
    case K::Null:
      return std::string();
    case K::String:
    case K::Char:
      return v.s_;
    case K::Bool:
      return std::string(v.i_ ? "True" : "False");
    default:
      break;
  }
  auto spec = ParseSpec(format);
  if (!spec) return Error(spec.error());
  switch (v.kind_) {
    case K::Signed:
      return FormatInteger(v.i_, 0, true, v.bits_, *spec, format);
    case K::Unsigned:
      return FormatInteger(0, v.u_, false, v.bits_, *spec, format);
    case K::Float:
      return FormatFloating(v.d_, true, *spec, format);
    case K::Double:
      return FormatFloating(v.d_, false, *spec, format);
    case K::Enum:
      if (spec->letter == 0 || spec->letter == 'G') {
        // An enum value without a name falls back to its number.
        if (!v.s_.empty()) return v.s_;
        return std::to_string(v.i_);
      }
      if (spec->letter == 'D' || spec->letter == 'X')
        return FormatInteger(v.i_, 0, true, v.bits_, *spec, format);
      return Error("Format specifier '" + std::string(format) + "' is not supported for enums");
    default:
      return std::string();
  }
}

// Drops the error: a value that cannot be formatted gives an empty string.
std::string ToText(const FormatArg& value) {
  auto r = FormatValue(value);
  return r ? *r : std::string();
}

Result<std::string> FormatList(std::string_view f, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(f.size() + 16 * args.size());
  std::size_t i = 0, n = f.size();
  // Captures i by reference, so the reported position is the value of i when fail is called.
  auto fail = [&](const std::string& why) {
    return Error("Input string was not in a correct format: " + why + " at position " + std::to_string(i) +
                 " of \"" + std::string(f) + "\"");
  };
  while (i < n) {
    char c = f[i];
    if (c == '}') {
      if (i + 1 < n && f[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      return fail("unmatched '}'");
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < n && f[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    std::size_t itemStart = i;
    ++i;
    // index
    if (i >= n || f[i] < '0' || f[i] > '9') return fail("a format item needs an index");
    std::size_t index = 0;
    while (i < n && f[i] >= '0' && f[i] <= '9') {
      index = index * 10 + static_cast<std::size_t>(f[i] - '0');
      if (index > 1000000) return fail("format item index is too large");
      ++i;
    }
    while (i < n && f[i] == ' ') ++i;
    // alignment
    int alignment = 0;
    if (i < n && f[i] == ',') {
      ++i;
      while (i < n && f[i] == ' ') ++i;
      bool left = false;
      if (i < n && f[i] == '-') {
        left = true;
        ++i;
      }
      if (i >= n || f[i] < '0' || f[i] > '9') return fail("alignment needs a number");
      while (i < n && f[i] >= '0' && f[i] <= '9') {
        alignment = alignment * 10 + (f[i] - '0');
        if (alignment > kMaxAlignment) return fail("alignment is too large");
        ++i;
      }
      while (i < n && f[i] == ' ') ++i;
      // The sign is applied after the limit check, so both directions share the limit. Negative
      // means left-aligned.
      if (left) alignment = -alignment;
    }
    // format
    std::string_view itemFormat;
    if (i < n && f[i] == ':') {
      // The format runs up to the first '}', and its spaces are kept, so "{0: F2}" passes " F2" on
      // and a number rejects it.
      std::size_t start = ++i;
      while (i < n && f[i] != '}' && f[i] != '{') ++i;
      if (i < n && f[i] == '{') return fail("'{' inside a format item");
      itemFormat = f.substr(start, i - start);
    }
    if (i >= n || f[i] != '}') {
      // Moves back so the error points at the opening brace and not at the place where scanning
      // stopped.
      i = itemStart;
      return fail("format item is not closed");
    }
    ++i;
    if (index >= args.size()) {
      i = itemStart;
      return fail("argument " + std::to_string(index) + " is missing (" + std::to_string(args.size()) +
                  " given)");
    }
    // The result goes straight to the output and is not scanned again, so braces inside an
    // argument stay as they are.
    auto text = FormatValue(args[index], itemFormat);
    if (!text) return Error(text.error() + " in \"" + std::string(f) + "\"");
    std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
    // Padding goes in front for right alignment and behind for left: 2.5 with "{0,6:F1}" gets
    // three leading spaces. Text longer than the width is not cut.
    if (alignment > 0 && text->size() < width) out.append(width - text->size(), ' ');
    out += *text;
    if (alignment < 0 && text->size() < width) out.append(width - text->size(), ' ');
  }
  return out;
}

}  // namespace engine
