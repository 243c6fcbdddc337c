#pragma once
// Cryptographic helpers of the stand-ins on top of engine/crypto: texts in and out, base64url
// and comparison in constant time. Failures of the secure random source throw.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace services::crypto {

// `count` bytes from the operating system's secure random source, as lower-case hex.
std::string RandomHex(std::size_t count);
// A random UUID (version 4) in its 36-character text form, lower case.
std::string RandomUuid();
// SHA-256 of `data` as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view data);
// HMAC-SHA256 of `data` under `key`, raw 32 bytes.
std::string HmacSha256(std::string_view key, std::string_view data);
// PBKDF2-HMAC-SHA256, `length` raw bytes.
std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations,
                         std::size_t length);
// Compares in time independent of where the texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

std::string Base64UrlEncode(std::string_view data);
// Nothing when the text is not unpadded base64url.
std::optional<std::string> Base64UrlDecode(std::string_view text);

std::string ToHex(std::string_view bytes);

}  // namespace services::crypto
