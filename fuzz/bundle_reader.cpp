// libFuzzer target for the asset-bundle reader: any bytes go in as a bundle; every entry of
// whatever opens is loaded. Build with clang: -DCMAKE_CXX_COMPILER=clang++ -DTICKLE_BUILD_FUZZ=ON,
// build the target fuzz_bundle_reader and run build/fuzz/fuzz/fuzz_bundle_reader -max_total_time=60
// CORPUS (a folder with a bundle or two, e.g. <build>/demo-content/builtin).

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/AssetBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bundle =
      engine::AssetBundle::FromBytes("fuzz", std::string(reinterpret_cast<const char*>(data), size));
  if (!bundle) return 0;
  for (const auto& e : bundle.value()->entries()) (void)bundle.value()->LoadAsset(e.name);
  return 0;
}
