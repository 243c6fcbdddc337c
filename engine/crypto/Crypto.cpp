/*
 * Wraps OpenSSL for hex digests, HMAC, random bytes, key derivation and secret-based encryption.
 * EncryptWithSecret stretches the secret with a new salt and seals the data with AES-256-GCM into
 * one buffer: magic (4 bytes), salt (16), nonce (12), ciphertext, tag (16). DecryptWithSecret
 * reads the salt and nonce back from that buffer, derives the same key and returns the plaintext
 * only if the tag matches.
 */
#include "engine/crypto/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>
#include <random>

namespace engine::crypto {
namespace {

constexpr char kMagic[4] = {'T', 'K', 'C', '1'};
// Both directions compute their offsets from these sizes, so changing one makes existing sealed
// buffers unreadable.
constexpr std::size_t kSaltSize = 16, kNonceSize = 12, kTagSize = 16, kKeySize = 32;

// Lets the early error returns below free the context.
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Returns an empty string when OpenSSL fails, so callers can tell failure from a real digest,
// which is never empty.
std::string Digest(const EVP_MD* md, ByteView data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), out, &len, md, nullptr) != 1) return {};
  return ToHex(std::span<const std::uint8_t>(out, len));
}

}  // namespace

std::string ToHex(ByteView data) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (std::size_t i = 0; i < data.size(); ++i) {
    // High nibble first: 0x3f becomes "3f".
    out.push_back(digits[data.data()[i] >> 4]);
    out.push_back(digits[data.data()[i] & 15]);
  }
  return out;
}

std::string Md5Hex(ByteView data) { return Digest(EVP_md5(), data); }
std::string Sha256Hex(ByteView data) { return Digest(EVP_sha256(), data); }

Bytes HmacSha256(ByteView key, ByteView data) {
  Bytes out(32);
  unsigned int len = 0;
  // An empty key still needs a valid pointer.
  static const std::uint8_t zero = 0;
  if (!HMAC(EVP_sha256(), key.size() ? key.data() : &zero, static_cast<int>(key.size()), data.data(),
            data.size(), out.data(), &len))
    return {};
  out.resize(len);
  return out;
}

Result<Bytes> RandomBytes(std::size_t count) {
  Bytes out(count);
  if (count && RAND_bytes(out.data(), static_cast<int>(count)) != 1)
    return Error("the system's random generator failed");
  return out;
}

std::string NewGuid() {
  auto bytes = RandomBytes(16);
  Bytes b;
  if (bytes) {
    b = std::move(*bytes);
  } else {
    // Fallback when OpenSSL gives no bytes, so the function still returns an identifier.
    std::random_device rd;
    b.resize(16);
    for (auto& x : b) x = static_cast<std::uint8_t>(rd());
  }
  // Only the top four bits change: 0xab becomes 0x4b.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  std::string hex = ToHex(b);
  // Groups of 8, 4, 4, 4 and 12 digits, 36 characters with the hyphens.
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

// Deterministic: the same secret, salt, iteration count and length give the same key, which is
// what lets decryption rebuild it.
Result<Bytes> DeriveKey(std::string_view secret, ByteView salt, int iterations, std::size_t length) {
  if (iterations < 1) return Error("key derivation needs at least one iteration");
  Bytes key(length);
  if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(length),
                        key.data()) != 1)
    return Error("key derivation failed");
  return key;
}

Result<Bytes> EncryptWithSecret(ByteView plaintext, std::string_view secret) {
  auto salt = RandomBytes(kSaltSize);
  auto nonce = RandomBytes(kNonceSize);
  if (!salt || !nonce) return Error("encryption failed: no random bytes");
  // The salt is new on each call, so the same secret yields a different key for each buffer.
  auto key = DeriveKey(secret, *salt, kKeyIterations, kKeySize);
  if (!key) return Error(key.error());

  Bytes out;
  out.reserve(sizeof kMagic + kSaltSize + kNonceSize + plaintext.size() + kTagSize);
  out.insert(out.end(), kMagic, kMagic + sizeof kMagic);
  out.insert(out.end(), salt->begin(), salt->end());
  out.insert(out.end(), nonce->begin(), nonce->end());
  std::size_t headerSize = out.size();
  // Sized once, before any pointer into the buffer goes to OpenSSL. A 5-byte plaintext gives 32 +
  // 5 + 16 = 53 bytes.
  out.resize(headerSize + plaintext.size() + kTagSize);

  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int len = 0, total = 0;
  // The order matters: choose the cipher, set the nonce length, then supply key and nonce. The
  // update with a null output feeds the header in as authenticated data, before any plaintext.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key->data(), nonce->data()) != 1 ||
      // The header is authenticated too, so the salt and nonce cannot be swapped.
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, out.data(), static_cast<int>(headerSize)) != 1)
    return Error("encryption failed to start");
  if (plaintext.size() && EVP_EncryptUpdate(ctx.get(), out.data() + headerSize, &len, plaintext.data(),
                                            static_cast<int>(plaintext.size())) != 1)
    return Error("encryption failed");
  // With empty plaintext, len still holds the header's length from the update above, so it must
  // not be used as the ciphertext size.
  total = plaintext.size() ? len : 0;
  std::uint8_t scratch[16];
  if (EVP_EncryptFinal_ex(ctx.get(), scratch, &len) != 1) return Error("encryption failed");
  // The tag exists only after the final call, and goes directly behind the ciphertext.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                          out.data() + headerSize + total) != 1)
    return Error("encryption failed to make its tag");
  return out;
}

Result<Bytes> DecryptWithSecret(ByteView sealed, std::string_view secret) {
  const std::size_t headerSize = sizeof kMagic + kSaltSize + kNonceSize;
  // The size test comes first so that memcmp stays in bounds and bodySize cannot wrap below zero.
  // The shortest accepted buffer is 48 bytes, an empty plaintext.
  if (sealed.size() < headerSize + kTagSize || std::memcmp(sealed.data(), kMagic, sizeof kMagic) != 0)
    return Error("not an encrypted buffer, or a truncated one");
  const std::uint8_t* salt = sealed.data() + sizeof kMagic;
  const std::uint8_t* nonce = salt + kSaltSize;
  const std::uint8_t* body = sealed.data() + headerSize;
  std::size_t bodySize = sealed.size() - headerSize - kTagSize;
  const std::uint8_t* tag = body + bodySize;

  auto key = DeriveKey(secret, std::span<const std::uint8_t>(salt, kSaltSize), kKeyIterations, kKeySize);
  if (!key) return Error(key.error());

  Bytes out(bodySize);
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  // Repeats the encryption setup, header included; a changed header byte makes the tag check fail.
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key->data(), nonce) != 1 ||
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, sealed.data(), static_cast<int>(headerSize)) != 1)
    return Error("decryption failed to start");
  if (bodySize && EVP_DecryptUpdate(ctx.get(), out.data(), &len, body, static_cast<int>(bodySize)) != 1)
    return Error("decryption failed");
  // The expected tag must be set before the final call compares it. The cast is there because the
  // control call takes a non-const pointer.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                          const_cast<std::uint8_t*>(tag)) != 1)
    return Error("decryption failed");
  // GCM writes nothing at the end; a scratch block keeps the pointer valid for empty input.
  std::uint8_t scratch[16];
  int tail = 0;
  // The tag is checked here. Until this succeeds, the bytes in out are unverified, so they are
  // returned only afterwards.
  if (EVP_DecryptFinal_ex(ctx.get(), scratch, &tail) != 1)
    return Error("the encrypted buffer was altered or the secret is wrong");
  return out;
}

}  // namespace engine::crypto
