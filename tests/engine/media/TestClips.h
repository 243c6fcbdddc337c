#pragma once
// Clips made by the ffmpeg command line at test time, the way clips from outside reach the game:
// a demo clip whose frames carry their number as a bar code goes through `ffmpeg` into another
// codec, container or timing. Also what ffmpeg itself makes of a clip, to compare with.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content-pack/src/Media.h"
#include "tests/support/TempDir.h"

namespace engine::testing {

// Runs `ffmpeg -hide_banner -loglevel error -nostdin -y ARGS`; true when it exits with 0.
inline bool Ffmpeg(const std::string& args) {
  const std::string cmd = "ffmpeg -hide_banner -loglevel error -nostdin -y " + args + " 2>/dev/null";
  return std::system(cmd.c_str()) == 0;
}

// What a shell command printed on its standard output.
inline std::string CommandOutput(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

inline std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// A 320 x 180 demo clip at 25 fps (MJPEG in AVI, with its tone), the source of the others.
inline std::filesystem::path DemoSource(const TempDir& dir, int frames,
                                        const std::string& name = "source.avi") {
  contentpack::DemoClip c;
  c.name = "E1_TestClip";
  c.width = 320;
  c.height = 180;
  c.frames = frames;
  auto bytes = contentpack::EncodeDemoClip(c);
  EXPECT_TRUE(bytes.ok()) << bytes.error();
  WriteFile(dir / name, bytes.ok() ? bytes.value() : std::string());
  return dir / name;
}

// ffmpeg's count of the video frames it decodes from a file.
inline long DecodedByFfmpeg(const std::filesystem::path& p) {
  std::string out = CommandOutput(
      "ffprobe -v quiet -count_frames -select_streams v:0 -show_entries "
      "stream=nb_read_frames -of csv=p=0 " +
      Quoted(p));
  return out.empty() ? -1 : std::strtol(out.c_str(), nullptr, 10);
}

// Frame `frame` of a file as ffmpeg converts it to RGBA (its default scaler).
inline std::string RgbaByFfmpeg(const std::filesystem::path& p, int frame) {
  return CommandOutput("ffmpeg -hide_banner -loglevel error -nostdin -i " + Quoted(p) +
                       " -vf 'select=eq(n\\," + std::to_string(frame) +
                       ")' -frames:v 1 -pix_fmt rgba -f rawvideo - 2>/dev/null");
}

}  // namespace engine::testing
