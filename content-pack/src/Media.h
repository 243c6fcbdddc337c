#pragma once
// Demo media: all-intra clips (MJPEG video with a quiet PCM tone on audio track 0, in AVI), tones
// as WAV files, music loops as OGG Vorbis files and labelled sprites as PNG. Everything is made
// from its description alone: the same description gives the same bytes.

#include <cstdint>
#include <string>

#include "content-pack/src/Draw.h"
#include "engine/base/Result.h"
#include "engine/base/Texture.h"

namespace contentpack {

struct DemoClip {
  std::string name;  // drawn into every frame
  int width = 640;
  int height = 360;
  int fps = 25;
  int frames = 50;
  double hue = 0;       // background colour
  double toneHz = 440;  // the tone on audio track 0
  double toneGain = 0.06;
  int audioRate = 16000;
  int quality = 8;  // MJPEG quantiser scale, 2 (best) to 31
};

// Where the frame-number bar code sits in a frame of the clip (see DrawBarcode).
inline constexpr int kBarcodeCell = 16;
inline int BarcodeX(int width) { return (width - 16 * kBarcodeCell) / 2; }
inline int BarcodeY(int height) { return height - kBarcodeCell - 14; }
inline std::int64_t ReadClipFrameNumber(const engine::Texture& t) {
  return ReadBarcode(t, BarcodeX(t.width), BarcodeY(t.height), kBarcodeCell);
}

// Frame `frame` of the clip: its colour, a moving disc, the clip's name, "FRAME n" and the bar
// code of n.
void DrawDemoFrame(engine::Texture& t, const DemoClip& clip, int frame);
// The whole clip as an AVI file.
engine::Result<std::string> EncodeDemoClip(const DemoClip& clip);

// A mono 16-bit WAV of a tone with short fades at both ends.
std::string EncodeToneWav(double seconds, double hz, double gain, int rate = 22050);
// A stereo OGG Vorbis loop: a soft chord of `hz` and its fifth, whole cycles so it loops cleanly.
engine::Result<std::string> EncodeMusicOgg(double seconds, double hz, double gain = 0.12, int rate = 22050);
// A square sprite: a coloured rounded panel with the label drawn in.
engine::Result<std::string> EncodeLabelledPng(int size, double hue, const std::string& label);

}  // namespace contentpack
