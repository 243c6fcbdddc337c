/*
 * Turns byte strings into hashes, keys, random tokens and base64url text, passing and returning
 * everything as standard strings. Most of the work is handed to engine::crypto; only the SHA-256
 * path, the comparison and the base64url pair are done here. Random bytes and key derivation throw
 * when the engine reports an error, while malformed base64url gives an empty optional. The
 * functions need no order of calls, and the only state kept between them is the digest and context
 * inside the SHA-256 path.
 */
#include "services/common/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "engine/crypto/Crypto.h"

namespace services::crypto {

namespace {
std::string AsText(const engine::crypto::Bytes& b) { return std::string(b.begin(), b.end()); }
}  // namespace

std::string ToHex(std::string_view bytes) { return engine::crypto::ToHex(bytes); }

std::string RandomHex(std::size_t count) {
  auto bytes = engine::crypto::RandomBytes(count);
  if (!bytes) throw std::runtime_error(bytes.error());
  return engine::crypto::ToHex(*bytes);
}

std::string RandomUuid() { return engine::crypto::NewGuid(); }

std::string Sha256Hex(std::string_view data) {
  // The servers hash a ticket on every call: the digest is looked up once and each thread keeps
  // its context, which cost more than the hash itself when made for each call.
  struct ContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
  };
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  // A context holds the running hash, so threads cannot share one; the init call below resets it,
  // even after an earlier call failed halfway.
  thread_local std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // If any OpenSSL step fails, the engine's hash starts over from the whole input, so the caller
  // still gets a digest.
  if (!sha256 || !context || EVP_DigestInit_ex2(context.get(), sha256, nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), data.data(), data.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
    return engine::crypto::Sha256Hex(data);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(length * 2, '0');
  for (unsigned int i = 0; i < length; ++i) {
    out[2 * i] = kDigits[digest[i] >> 4];
    out[2 * i + 1] = kDigits[digest[i] & 15];
  }
  return out;
}

std::string HmacSha256(std::string_view key, std::string_view data) {
  return AsText(engine::crypto::HmacSha256(key, data));
}

std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations,
                         std::size_t length) {
  auto key = engine::crypto::DeriveKey(password, salt, iterations, length);
  if (!key) throw std::runtime_error(key.error());
  return AsText(*key);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // An empty view may hold a null pointer, so it never reaches the memory compare. Unequal lengths
  // return early, so timing can reveal the length.
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace {
const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Inverse of kAlphabet; the two must change together. Padding '=' gives -1, which makes the
// decoder refuse the text.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}
}  // namespace

std::string Base64UrlEncode(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < data.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(data[i]) << 16) |
                 (static_cast<unsigned char>(data[i + 1]) << 8) | static_cast<unsigned char>(data[i + 2]);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  // One byte left gives two characters and no padding: 0xFF becomes sextets 63 and 48, "_w".
  if (i + 1 == data.size()) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
  } else if (i + 2 == data.size()) {
    unsigned v = (static_cast<unsigned char>(data[i]) << 16) | (static_cast<unsigned char>(data[i + 1]) << 8);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
  }
  return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
  // A single leftover character carries 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned acc = 0;
  int bits = 0;
  for (char c : text) {
    int s = Sextet(c);
    if (s < 0) return std::nullopt;
    // Old high bits may shift out of acc harmlessly, since at most 12 low bits are pending. For
    // "_w", acc is 0xFF0 with 12 bits: 0xFF is emitted and four zero bits remain; "_x" would leave
    // a 1 and be refused.
    acc = (acc << 6) | static_cast<unsigned>(s);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xff));
    }
  }
  // Leftover bits must be zero, or two encodings would decode alike.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

}  // namespace services::crypto
