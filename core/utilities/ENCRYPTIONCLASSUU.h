#pragma once
// A file cipher under a secret from the settings ("crypto.fileCipherSecret", kept secret).
//
// Authenticated encryption (AES-256-GCM with a key derived from the secret and a fresh random
// salt, see engine/crypto): a file that was altered, cut short or sealed under another secret
// is refused, and decryption happens in memory, with no plain text written anywhere. Without a
// secret set nothing is encrypted or decrypted. Nothing in the game uses it yet.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tickle {

class ENCRYPTIONCLASSUU {
 public:
  static constexpr const char* kSecretSetting = "crypto.fileCipherSecret";

  ENCRYPTIONCLASSUU();

  // Writes `path` + ".aes": the sealed content of the file. False (with an error in the log)
  // when there is no secret or a file cannot be read or written.
  bool FileEncrypt(const std::filesystem::path& path);
  // The plain content of a sealed file, or none (with "CryptographicException error: " or
  // "Error: " and the reason in the log).
  std::optional<std::vector<std::uint8_t>> FileDecrypt(const std::filesystem::path& inputPath);

  // 32 bytes from the system's cryptographic random source (empty when it fails).
  static std::vector<std::uint8_t> GenerateRandomSalt();
  // Clears memory in a way the compiler does not drop.
  static void ZeroMemory(void* destination, std::size_t length);

 private:
  std::string secretKey;
};

}  // namespace tickle
