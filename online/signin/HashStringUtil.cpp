/*
 * Hands the text to the engine's crypto functions and returns the digest as hex text.
 */
#include "online/signin/HashStringUtil.h"

#include "engine/crypto/Crypto.h"

namespace tickle {

std::string HashStringUtil::ComputeMd5Hash(std::string_view rawData) {
  return engine::crypto::Md5Hex(rawData);
}

std::string HashStringUtil::ComputeSha256Hash(std::string_view rawData) {
  return engine::crypto::Sha256Hex(rawData);
}

}  // namespace tickle
