// The FFmpeg decoder on clips that the ffmpeg command line makes at test time: containers whose
// index is missing or short, damaged packets, odd picture sizes, long GOPs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "content-pack/src/Media.h"
#include "engine/media/VideoDecoder.h"
#include "tests/engine/media/TestClips.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using testing::DecodedByFfmpeg;
using testing::Ffmpeg;
using testing::Quoted;

class FfmpegVideoDecoderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new testing::TempDir();
    source = new std::filesystem::path(testing::DemoSource(*dir, 50));
  }
  static void TearDownTestSuite() {
    delete source;
    delete dir;
  }
  std::filesystem::path Make(const std::string& name, const std::string& args) {
    const auto out = *dir / name;
    EXPECT_TRUE(Ffmpeg("-i " + Quoted(*source) + " " + args + " " + Quoted(out))) << args;
    return out;
  }
  std::int64_t Shown() const { return contentpack::ReadClipFrameNumber(out); }

  static testing::TempDir* dir;
  static std::filesystem::path* source;
  Texture out;
};
testing::TempDir* FfmpegVideoDecoderTest::dir = nullptr;
std::filesystem::path* FfmpegVideoDecoderTest::source = nullptr;

// An all-intra clip whose container index is missing (an AVI written to a pipe), cut short (any
// cut of it) or holds no sizes (Matroska cues) has as many frames as ffmpeg decodes from it, and
// every whole frame is reached exactly, in order and by seeking.
TEST_F(FfmpegVideoDecoderTest, IntraOnlyClipsWithoutAWholeIndexAreReadByDecoding) {
  const auto piped = *dir / "piped.avi";
  ASSERT_TRUE(Ffmpeg("-i " + Quoted(*source) + " -c copy -f avi pipe:1 > " + Quoted(piped)));
  const std::string pipedBytes = testing::ReadFile(piped);
  const std::string indexed = testing::ReadFile(Make("indexed.avi", "-c copy"));
  struct Case {
    const char* name;
    std::filesystem::path file;
  };
  std::vector<Case> cases = {
      {"indexed AVI", *dir / "indexed.avi"},
      {"AVI without index", piped},
      {"MJPEG in Matroska", Make("mjpeg.mkv", "-c:v copy -an")},
  };
  for (double cut : {0.3, 0.55, 0.8}) {
    const auto name = "cut" + std::to_string(static_cast<int>(cut * 100));
    testing::WriteFile(*dir / (name + "-piped.avi"), pipedBytes.substr(0, pipedBytes.size() * cut));
    testing::WriteFile(*dir / (name + "-indexed.avi"), indexed.substr(0, indexed.size() * cut));
    cases.push_back({"cut AVI without index", *dir / (name + "-piped.avi")});
    cases.push_back({"cut indexed AVI", *dir / (name + "-indexed.avi")});
  }
  auto check = [&](const Case& c) {
    SCOPED_TRACE(std::string(c.name) + " " + c.file.filename().string());
    const long expected = DecodedByFfmpeg(c.file);
    ASSERT_GT(expected, 1);
    auto clip = VideoClip::FromFile("clip", c.file);
    auto decoder = MakeFfmpegVideoDecoder();
    auto info = decoder->Open(*clip, out);
    ASSERT_TRUE(info.ok()) << info.error();
    EXPECT_EQ(info->frameCount, expected);
    EXPECT_EQ(clip->frameCount(), expected);
    EXPECT_EQ(Shown(), 0);
    // The last frame of a cut file may be partial (its bar code lost): it decodes, unchecked.
    const std::int64_t whole = info->frameCount - (c.file.filename().string().starts_with("cut") ? 1 : 0);
    for (std::int64_t f = 1; f < info->frameCount; ++f) {
      auto shown = decoder->DecodeTo(f, false, out, nullptr);
      ASSERT_TRUE(shown.ok()) << "frame " << f << ": " << shown.error();
      EXPECT_EQ(shown.value(), f);
      if (f < whole) {
        EXPECT_EQ(Shown(), f);
      }
    }
    std::mt19937 rng(3);
    for (int i = 0; i < 8; ++i) {
      const std::int64_t f =
          static_cast<std::int64_t>(rng() % static_cast<unsigned>(std::max<std::int64_t>(whole, 1)));
      auto shown = decoder->DecodeTo(f, true, out, nullptr);
      ASSERT_TRUE(shown.ok()) << shown.error();
      EXPECT_EQ(shown.value(), f);
      EXPECT_EQ(Shown(), f);
    }
  };
  for (const auto& c : cases) check(c);
}

// Blanks the headers and the start of the JPEG picture of frame `frame` of an AVI file, found
// by walking the chunks of its "movi" list.
std::string DamageJpegFrame(std::string bytes, int frame) {
  auto le32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = v << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
  };
  std::size_t at = bytes.find("movi");
  if (at == std::string::npos) return {};
  at += 4;
  for (int seen = 0; at + 8 <= bytes.size();) {
    const std::uint32_t size = le32(at + 4);
    if (bytes.compare(at, 4, "00dc") == 0 && seen++ == frame) {
      for (std::size_t i = at + 8 + 2; i < at + 8 + std::min<std::uint32_t>(size, 1000); ++i) bytes[i] = 0;
      return bytes;
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

// A frame whose packet cannot be decoded is passed over: the frames after it decode as before,
// in order and by seeking, and a seek to the damaged frame shows the next good one.
TEST_F(FfmpegVideoDecoderTest, ADamagedPacketIsSkippedAndDecodingGoesOn) {
  const std::string damaged = DamageJpegFrame(testing::ReadFile(*source), 10);
  ASSERT_FALSE(damaged.empty());
  testing::WriteFile(*dir / "damaged.avi", damaged);
  ASSERT_EQ(DecodedByFfmpeg(*dir / "damaged.avi"), 49) << "ffmpeg skips the one damaged frame";
  auto clip = VideoClip::FromFile("damaged", *dir / "damaged.avi");
  auto decoder = MakeFfmpegVideoDecoder();
  auto info = decoder->Open(*clip, out);
  ASSERT_TRUE(info.ok()) << info.error();
  EXPECT_EQ(info->frameCount, 50) << "the damaged frame keeps its place in time";
  for (std::int64_t f = 1; f < 50; ++f) {
    std::int64_t skipped = 0;
    auto shown = decoder->DecodeTo(f, false, out, &skipped);
    ASSERT_TRUE(shown.ok()) << "frame " << f << ": " << shown.error();
    const std::int64_t expected = f == 10 ? 11 : f;
    EXPECT_EQ(shown.value(), expected);
    EXPECT_EQ(Shown(), expected);
    if (f == 10) {
      EXPECT_EQ(skipped, 1);
      ++f;
    }
  }
  for (std::int64_t f : {30, 10, 9, 40, 11}) {
    auto shown = decoder->DecodeTo(f, true, out, nullptr);
    ASSERT_TRUE(shown.ok()) << shown.error();
    EXPECT_EQ(shown.value(), f == 10 ? 11 : f);
    EXPECT_EQ(Shown(), shown.value());
  }
}

// Odd-sized 4:2:0 pictures cannot take the converter's even-size fast path; they come out as
// ffmpeg's own default scaler makes them, and even-sized ones too.
TEST_F(FfmpegVideoDecoderTest, PicturesConvertToRgbaAsFfmpegConvertsThem) {
  struct Case {
    const char* name;
    std::string args;
    int width, height;
  };
  const Case cases[] = {
      {"odd.avi", "-vf scale=321:181 -c:v mjpeg -q:v 3 -pix_fmt yuvj420p -an", 321, 181},
      {"odd.mkv", "-vf scale=319:179 -c:v libvpx-vp9 -b:v 800k -pix_fmt yuv420p -an", 319, 179},
      {"even.mp4", "-c:v libx264 -crf 20 -pix_fmt yuv420p -an", 320, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = Make(c.name, c.args);
    auto clip = VideoClip::FromFile(c.name, file);
    auto decoder = MakeFfmpegVideoDecoder();
    ASSERT_TRUE(decoder->Open(*clip, out).ok());
    ASSERT_TRUE(decoder->DecodeTo(7, true, out, nullptr).ok());
    ASSERT_EQ(out.width, c.width);
    ASSERT_EQ(out.height, c.height);
    const std::string theirs = testing::RgbaByFfmpeg(file, 7);
    ASSERT_EQ(theirs.size(), out.pixels.size());
    int worst = 0;
    long long total = 0;
    for (std::size_t i = 0; i < theirs.size(); ++i) {
      const int d = std::abs(static_cast<int>(static_cast<std::uint8_t>(theirs[i])) - out.pixels[i]);
      worst = std::max(worst, d);
      total += d;
    }
    EXPECT_LE(worst, 3) << "largest difference in one channel";
    EXPECT_LT(static_cast<double>(total) / theirs.size(), 0.5) << "mean difference";
  }
}

// H.264 with one key frame for the whole clip and B-frames, as phones and editors write it. The
// last frames are still inside the codec when the file ends: they come out by draining it, not
// by a seek that decodes the clip again from its key frame; a seek back to the start decodes one
// frame.
TEST_F(FfmpegVideoDecoderTest, ALongGopClipPlaysToItsEndAndLoopsWithoutDecodingFramesTwice) {
  const auto source60 = testing::DemoSource(*dir, 60, "source60.avi");
  const auto file = *dir / "longgop.mp4";
  ASSERT_TRUE(
      Ffmpeg("-i " + Quoted(source60) +
             " -c:v libx264 -preset veryfast -crf 20 -g 250 -bf 3 -sc_threshold 0 -pix_fmt yuv420p -an " +
             Quoted(file)));
  auto clip = VideoClip::FromFile("longgop", file);
  auto decoder = MakeFfmpegVideoDecoder();
  auto info = decoder->Open(*clip, out);
  ASSERT_TRUE(info.ok()) << info.error();
  ASSERT_EQ(info->frameCount, 60);
  EXPECT_FALSE(info->allIntra);
  const VideoDecodeCounts opened = decoder->Counts();
  for (std::int64_t f = 1; f < 60; ++f) {
    auto shown = decoder->DecodeTo(f, false, out, nullptr);
    ASSERT_TRUE(shown.ok()) << "frame " << f << ": " << shown.error();
    ASSERT_EQ(shown.value(), f);
    EXPECT_EQ(Shown(), f);
  }
  EXPECT_EQ(decoder->Counts().seeks, opened.seeks) << "playing to the end needs no seek";
  EXPECT_EQ(decoder->Counts().pictures, 60) << "each frame decoded once";

  // The loop point.
  auto shown = decoder->DecodeTo(0, true, out, nullptr);
  ASSERT_TRUE(shown.ok()) << shown.error();
  EXPECT_EQ(Shown(), 0);
  for (std::int64_t f = 1; f <= 10; ++f) ASSERT_EQ(decoder->DecodeTo(f, false, out, nullptr).value(), f);
  EXPECT_EQ(Shown(), 10);
  EXPECT_EQ(decoder->Counts().seeks, opened.seeks + 1);
  EXPECT_EQ(decoder->Counts().pictures, 60 + 11);

  // Seeks far from the key frame land exactly, and a seek to the frame just decoded decodes none.
  for (std::int64_t f : {57, 31, 59, 2}) {
    ASSERT_EQ(decoder->DecodeTo(f, true, out, nullptr).value(), f);
    EXPECT_EQ(Shown(), f);
  }
  const auto before = decoder->Counts();
  ASSERT_EQ(decoder->DecodeTo(2, true, out, nullptr).value(), 2);
  EXPECT_EQ(Shown(), 2);
  EXPECT_EQ(decoder->Counts().pictures, before.pictures);
}

// A clip of variable frame rate: the first second at 25 fps, then 25 frames at 12.5 fps, the
// last lasting what its packet says (40 ms). Time, length and the frame at a time come from the
// timestamps.
TEST_F(FfmpegVideoDecoderTest, FrameTimesComeFromTheTimestamps) {
  const auto file = Make("vfr.mkv",
                         "-vf \"setpts='if(lt(N,25),N,2*N-25)/(25*TB)'\" -fps_mode vfr -c:v libx264 "
                         "-preset veryfast -crf 20 -g 250 -pix_fmt yuv420p -an");
  auto clip = VideoClip::FromFile("vfr", file);
  auto decoder = MakeFfmpegVideoDecoder();
  auto info = decoder->Open(*clip, out);
  ASSERT_TRUE(info.ok()) << info.error();
  ASSERT_EQ(info->frameCount, 50);
  EXPECT_NEAR(info->length, 2.96, 1e-9);
  EXPECT_NEAR(clip->length(), 2.96, 1e-9);
  EXPECT_NEAR(info->frameRate, 50 / 2.96, 1e-9);
  struct At {
    double seconds;
    std::int64_t frame;
  };
  for (At at : {At{0, 0}, {0.5, 12}, {0.999, 24}, {1.0, 25}, {1.5, 31}, {2.9, 48}, {2.92, 49}, {10, 49}}) {
    EXPECT_EQ(info->FrameAt(at.seconds), at.frame) << at.seconds << " s";
    ASSERT_EQ(decoder->DecodeTo(at.frame, true, out, nullptr).value(), at.frame);
    EXPECT_EQ(Shown(), at.frame);
  }
  EXPECT_NEAR(info->TimeOf(31), 1.48, 1e-9);
}

}  // namespace
}  // namespace engine
