#pragma once
// Hashes, random identifiers and authenticated encryption, over OpenSSL 3.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Result.h"

namespace engine::crypto {

using Bytes = std::vector<std::uint8_t>;

// A read-only view of bytes, made from text or from a byte buffer.
class ByteView {
 public:
  ByteView(std::string_view s) : data_(reinterpret_cast<const std::uint8_t*>(s.data())), size_(s.size()) {}
  ByteView(const std::string& s) : ByteView(std::string_view(s)) {}
  ByteView(const char* s) : ByteView(std::string_view(s)) {}
  ByteView(const Bytes& b) : data_(b.data()), size_(b.size()) {}
  ByteView(std::span<const std::uint8_t> s) : data_(s.data()), size_(s.size()) {}
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// Lower-case hexadecimal digests.
std::string Md5Hex(ByteView data);
std::string Sha256Hex(ByteView data);
// HMAC-SHA-256 of `data` under `key`: 32 bytes.
Bytes HmacSha256(ByteView key, ByteView data);
std::string ToHex(ByteView data);

// Bytes from the operating system's cryptographically secure generator.
Result<Bytes> RandomBytes(std::size_t count);
// A random (version 4) UUID: 36 characters, lower case, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
std::string NewGuid();

// PBKDF2-HMAC-SHA-256: `length` bytes of key from a secret and a salt.
Result<Bytes> DeriveKey(std::string_view secret, ByteView salt, int iterations, std::size_t length = 32);

// AES-256-GCM under a key derived from `secret`. The sealed form is self-contained:
//   "TKC1" | salt (16) | nonce (12) | ciphertext | tag (16)
// with a fresh random salt and nonce per call and PBKDF2 at kKeyIterations. Decrypt refuses
// (as an error) a buffer that is truncated, altered or sealed under another secret.
inline constexpr int kKeyIterations = 50000;
Result<Bytes> EncryptWithSecret(ByteView plaintext, std::string_view secret);
Result<Bytes> DecryptWithSecret(ByteView sealed, std::string_view secret);

}  // namespace engine::crypto
