/*
 * Checks that a texture survives PNG encoding and decoding with its pixels unchanged, and that
 * input which is not one whole PNG comes back as an error result.
 */
#include "engine/media/Image.h"

#include <gtest/gtest.h>

#include "tests/engine/media/TestMedia.h"

namespace engine {
namespace {

TEST(PngImageTest, PngRoundTripKeepsEveryPixelAndEncodingIsDeterministic) {
  Texture t = testing::MakePattern(37, 21);
  t.Pixel(3, 4)[3] = 128;  // some transparency
  auto png = EncodePng(t);
  ASSERT_TRUE(png.ok()) << png.error();
  EXPECT_EQ(png.value(), EncodePng(t).value());
  auto back = DecodePng(png.value(), "p");
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value()->width, 37);
  EXPECT_EQ(back.value()->height, 21);
  EXPECT_EQ(back.value()->name, "p");
  EXPECT_EQ(back.value()->pixels, t.pixels);
}

TEST(PngImageTest, AnythingButAWholePngIsAnError) {
  std::string png = EncodePng(testing::MakePattern(16, 16)).value();
  // Eight bytes are exactly the PNG signature, so that case looks like a PNG and must fail on its
  // missing chunks; the WAV is a well-formed file of another format.
  const std::string cases[] = {"", "not a png at all", png.substr(0, 8), png.substr(0, png.size() / 2),
                               testing::MakeWav(0.01)};
  for (const auto& c : cases) EXPECT_FALSE(DecodePng(c).ok()) << c.size();
  std::string flipped = png;
  flipped[png.size() / 2] ^= 0x55;
  EXPECT_FALSE(DecodePng(flipped).ok()) << "PNG chunks carry a checksum";
  EXPECT_FALSE(EncodePng(Texture{}).ok());
}

}  // namespace
}  // namespace engine
