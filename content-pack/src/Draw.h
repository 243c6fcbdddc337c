#pragma once
// Drawing for the demo content: filled rectangles and circles, text in a built-in 5 x 7 bitmap
// font (upper-case letters, digits and a few signs; lower case is drawn upper case), and a
// frame-number bar code that tests can read back from a decoded picture.

#include <cstdint>
#include <string_view>

#include "engine/base/Texture.h"

namespace contentpack {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

void FillRect(engine::Texture& t, int x, int y, int w, int h, Rgb c);
void FillCircle(engine::Texture& t, int cx, int cy, int radius, Rgb c);
// Text with its top-left corner at (x, y); each font pixel is `scale` x `scale` pixels.
void DrawText(engine::Texture& t, int x, int y, int scale, std::string_view text, Rgb c);
int TextWidth(std::string_view text, int scale);
int TextHeight(int scale);
// Text shrunk (never below scale 1) to fit `maxWidth`, centred on `cx`.
void DrawTextCentred(engine::Texture& t, int cx, int y, int scale, int maxWidth, std::string_view text,
                     Rgb c);

// The bar code: 16 cells of `cell` x `cell` pixels in a row from (x, y), cell i white when bit
// i of `value` is set, black otherwise, framed by a two-pixel grey border.
void DrawBarcode(engine::Texture& t, int x, int y, int cell, std::uint32_t value);
// Reads a bar code drawn by DrawBarcode (from the centres of its cells); -1 when the picture is
// too small.
std::int64_t ReadBarcode(const engine::Texture& t, int x, int y, int cell);

// A colour from a hue in [0, 1) with fixed saturation and brightness.
Rgb Hue(double h, double saturation = 0.55, double value = 0.85);

}  // namespace contentpack
