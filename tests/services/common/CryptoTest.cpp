#include "services/common/Crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace services::crypto {
namespace {

struct Vector {
  std::string data, digest;
};
std::vector<Vector> KnownDigests() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
      {bytes, "40aff2e9d2d8922e47afd4648e6967497158785fbd1da870e7110266bf944880"},
  };
}

// The digest keeps a context per thread: each of several threads hashing at once, one after the
// other on the same context, must get every digest right.
TEST(ServiceCryptoTest, Sha256HexGivesKnownDigestsOnEveryThreadAtOnce) {
  const auto vectors = KnownDigests();
  for (auto& v : vectors) EXPECT_EQ(Sha256Hex(v.data), v.digest) << v.data.size() << " bytes";
  std::vector<int> wrong(8, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < wrong.size(); ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round)
        for (auto& v : vectors)
          if (Sha256Hex(v.data) != v.digest) ++wrong[t];
    });
  for (auto& t : threads) t.join();
  for (std::size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace services::crypto
