#pragma once
// Digests of text as lower-case hexadecimal: the UTF-8 bytes of the text, MD5 (32 digits) or
// SHA-256 (64 digits).

#include <string>
#include <string_view>

namespace tickle {

class HashStringUtil {
 public:
  static std::string ComputeMd5Hash(std::string_view rawData);
  static std::string ComputeSha256Hash(std::string_view rawData);
};

}  // namespace tickle
