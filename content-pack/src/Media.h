#pragma once
// Demo media: clips (H.264 with AAC sound in MP4, as a phone plays them, or all-intra MJPEG with
// PCM sound in AVI; a quiet tone on audio track 0), tones as WAV files, music loops as OGG Vorbis
// files and labelled sprites as PNG. Everything is made from its description alone: the same
// description gives the same bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "content-pack/src/Art.h"
#include "content-pack/src/Draw.h"
#include "engine/base/Result.h"
#include "engine/base/Texture.h"

namespace contentpack {

enum class ClipCodec {
  Mjpeg,  // MJPEG, every frame a key frame, PCM sound, in AVI
  H264,   // H.264 (key frame every `gop` frames, `bFrames` B-frames), AAC sound, in MP4
};

struct DemoClip {
  std::string name;  // drawn small into every frame
  int width = 640;
  int height = 360;
  int fps = 25;
  int frames = 50;
  double hue = 0;       // background colour
  double toneHz = 440;  // the tone on audio track 0
  double toneGain = 0.06;
  int audioRate = 16000;
  ClipCodec codec = ClipCodec::Mjpeg;
  int quality = 8;  // MJPEG: quantiser scale, 2 (best) to 31; H.264: constant rate factor, 0 to 51
  int gop = 50;     // H.264 only
  int bFrames = 2;  // H.264 only
  // What the clip shows and sounds like; the plain test picture and its tone by default.
  ClipArt art;
};

// Where the frame-number bar code sits in a frame of the clip (see DrawBarcode): small, in the
// bottom-left corner, under every layer the game puts over its clips.
inline int BarcodeCell(int height) { return height / 60 > 4 ? height / 60 : 4; }
inline int BarcodeX(int) { return 4; }
inline int BarcodeY(int height) { return height - BarcodeCell(height) - 4; }
inline std::int64_t ReadClipFrameNumber(const engine::Texture& t) {
  return ReadBarcode(t, BarcodeX(t.width), BarcodeY(t.height), BarcodeCell(t.height));
}

// Frame `frame` of the clip: what its art shows (the test picture: a moving disc over its
// colour), with the clip's name, the frame number and the bar code of n small in a corner.
void DrawDemoFrame(engine::Texture& t, const DemoClip& clip, int frame);
// The whole clip as a file of its codec's container.
engine::Result<std::string> EncodeDemoClip(const DemoClip& clip);
// "mjpeg" / "h264" and back (false for an unknown name).
const char* ClipCodecName(ClipCodec codec);
bool ParseClipCodec(std::string_view name, ClipCodec& codec);

// A mono 16-bit WAV of a tone with short fades at both ends.
std::string EncodeToneWav(double seconds, double hz, double gain, int rate = 22050);
// A stereo OGG Vorbis loop: a soft chord of `hz` and its fifth, whole cycles so it loops cleanly.
engine::Result<std::string> EncodeMusicOgg(double seconds, double hz, double gain = 0.12, int rate = 22050);
// A square picture of an item on a soft round badge (TickleItem value).
engine::Result<std::string> EncodeItemPng(int size, int item);
// A square gallery picture of her (`variant` picks the pose), or its locked preview.
engine::Result<std::string> EncodePhotoPng(int size, const GirlLook& look, int variant, bool locked);
// A square sprite: a coloured rounded panel with the label drawn in.
engine::Result<std::string> EncodeLabelledPng(int size, double hue, const std::string& label);

}  // namespace contentpack
