/*
 * Seals a file's bytes under one secret and opens them again in memory. The secret is read from
 * the settings once, at construction, so a later change of the setting does not reach an existing
 * object. Both directions run the same steps: test for a secret, read the whole file, call the
 * crypto layer, and turn a failure into a log line plus false or none.
 */
#include "core/utilities/ENCRYPTIONCLASSUU.h"

#include <string.h>

#include "core/logging/CustomLogger.h"
#include "engine/crypto/Crypto.h"
#include "engine/platform/Settings.h"
#include "engine/storage/Files.h"

namespace tickle {

ENCRYPTIONCLASSUU::ENCRYPTIONCLASSUU() {
  auto& settings = engine::Settings::Get();
  settings.MarkSecret(kSecretSetting);
  secretKey = settings.GetString(kSecretSetting);
}

bool ENCRYPTIONCLASSUU::FileEncrypt(const std::filesystem::path& path) {
  if (secretKey.empty()) {
    CustomLogger::LogError("ENCRYPTIONCLASSUU", "FileEncrypt failed, cuz no secret is set!");
    return false;
  }
  auto plain = engine::File::ReadAllBytes(path);
  if (!plain) {
    CustomLogger::LogError("ENCRYPTIONCLASSUU", "Error: {0}", plain.error());
    return false;
  }
  auto sealed = engine::crypto::EncryptWithSecret(*plain, secretKey);
  // Wiped before the result is tested, so this plain copy is gone on the failure path too.
  ZeroMemory(plain->data(), plain->size());
  if (!sealed) {
    CustomLogger::LogError("ENCRYPTIONCLASSUU", "CryptographicException error: {0}", sealed.error());
    return false;
  }
  // Appends to the name without a separator: "save/a.json" becomes "save/a.json.aes", beside the
  // source, which stays in place.
  std::filesystem::path out = path;
  out += ".aes";
  if (auto written = engine::File::WriteAllBytes(out, *sealed); !written) {
    CustomLogger::LogError("ENCRYPTIONCLASSUU", "Error: {0}", written.error());
    return false;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> ENCRYPTIONCLASSUU::FileDecrypt(
    const std::filesystem::path& inputPath) {
  if (secretKey.empty()) {
    CustomLogger::LogError("ENCRYPTIONCLASSUU", "FileDecrypt failed, cuz no secret is set!");
    return std::nullopt;
  }
  auto sealed = engine::File::ReadAllBytes(inputPath);
  if (!sealed) {
    CustomLogger::LogError("ENCRYPTIONCLASSUU", "Error: {0}", sealed.error());
    return std::nullopt;
  }
  auto plain = engine::crypto::DecryptWithSecret(*sealed, secretKey);
  if (!plain) {
    CustomLogger::LogError("ENCRYPTIONCLASSUU", "CryptographicException error: {0}", plain.error());
    return std::nullopt;
  }
  return std::move(*plain);
}

std::vector<std::uint8_t> ENCRYPTIONCLASSUU::GenerateRandomSalt() {
  auto salt = engine::crypto::RandomBytes(32);
  return salt ? std::move(*salt) : std::vector<std::uint8_t>{};
}

void ENCRYPTIONCLASSUU::ZeroMemory(void* destination, std::size_t length) {
  // A null pointer or a zero length is a no-op, so an empty vector's data() may be passed.
  if (destination && length) explicit_bzero(destination, length);
}

}  // namespace tickle
