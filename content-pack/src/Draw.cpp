/*
 * Paints opaque shapes, bitmap text and a 16-cell bar code straight into the RGBA pixels of a
 * texture. Text and bar code are built from FillRect, and circles from Put; both clip to the
 * texture, so callers may pass coordinates that lie partly or wholly outside it. The two text
 * measures share the glyph constants with DrawText, so layout and drawing must change together.
 * ReadBarcode undoes DrawBarcode when it is given the same position and cell size.
 */
#include "content-pack/src/Draw.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

namespace contentpack {
namespace {

// The advance is the glyph width plus one blank column between characters.
constexpr int kGlyphW = 5, kGlyphH = 7, kAdvance = 6;

struct Glyph {
  char c;
  const char* rows[kGlyphH];
};

// Our own 5 x 7 glyphs, one string per row, '#' lit.
constexpr Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},
};

// Looks a character up by linear search after raising it to upper case. The cast to unsigned char
// is needed because toupper is undefined for negative values. Characters without a glyph, the
// space among them, give null.
const Glyph* Find(char c) {
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

void Put(engine::Texture& t, int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= t.width || y >= t.height) return;
  auto* p = t.Pixel(x, y);
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = 255;
}

}  // namespace

// Intersects the rectangle with the texture first, so the loops need no test per pixel. With x =
// -3 and w = 10 the columns 0 to 6 are painted.
void FillRect(engine::Texture& t, int x, int y, int w, int h, Rgb c) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(t.width, x + w), y1 = std::min(t.height, y + h);
  // Also catches a zero or negative width or height.
  if (x0 >= x1 || y0 >= y1) return;
  const std::uint8_t px[4] = {c.r, c.g, c.b, 255};
  for (int yy = y0; yy < y1; ++yy) {
    std::uint8_t* p = t.Pixel(x0, yy);
    for (int xx = x0; xx < x1; ++xx, p += 4) std::memcpy(p, px, 4);
  }
}

// Tests each pixel of the bounding square against the squared radius, edge included, so the disc
// is 2 * radius + 1 pixels wide and radius 0 gives one pixel.
void FillCircle(engine::Texture& t, int cx, int cy, int radius, Rgb c) {
  for (int y = -radius; y <= radius; ++y)
    for (int x = -radius; x <= radius; ++x)
      if (x * x + y * y <= radius * radius) Put(t, cx + x, cy + y, c);
}

int TextWidth(std::string_view text, int scale) {
  // The gap after the last character is not counted: two characters at scale 2 take (2 * 6 - 1) *
  // 2 = 22 pixels.
  return text.empty() ? 0 : (static_cast<int>(text.size()) * kAdvance - 1) * scale;
}

int TextHeight(int scale) { return kGlyphH * scale; }

void DrawText(engine::Texture& t, int x, int y, int scale, std::string_view text, Rgb c) {
  int pen = x;
  for (char ch : text) {
    if (const Glyph* g = Find(ch))
      for (int row = 0; row < kGlyphH; ++row)
        for (int col = 0; col < kGlyphW; ++col)
          if (g->rows[row][col] == '#') FillRect(t, pen + col * scale, y + row * scale, scale, scale, c);
    // The pen moves on even when there is no glyph, which leaves a blank and keeps the drawn width
    // equal to TextWidth.
    pen += kAdvance * scale;
  }
}

void DrawTextCentred(engine::Texture& t, int cx, int y, int scale, int maxWidth, std::string_view text,
                     Rgb c) {
  while (scale > 1 && TextWidth(text, scale) > maxWidth) --scale;
  // At scale 1 text that is still too wide is drawn whole and runs past maxWidth on both sides.
  DrawText(t, cx - TextWidth(text, scale) / 2, y, scale, text, c);
}

// Only the low 16 bits are drawn, lowest bit leftmost: value 5 lights cells 0 and 2.
void DrawBarcode(engine::Texture& t, int x, int y, int cell, std::uint32_t value) {
  // The grey goes down first as one block; the cells then cover its middle and leave the border.
  FillRect(t, x - 2, y - 2, 16 * cell + 4, cell + 4, Rgb{128, 128, 128});
  for (int i = 0; i < 16; ++i) {
    const bool on = (value >> i) & 1u;
    FillRect(t, x + i * cell, y, cell, cell, on ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
  }
}

// The wide signed result keeps -1 apart from every readable value, 0 to 65535.
std::int64_t ReadBarcode(const engine::Texture& t, int x, int y, int cell) {
  if (x + 16 * cell > t.width || y + cell > t.height) return -1;
  std::int64_t v = 0;
  for (int i = 0; i < 16; ++i) {
    // The centre of a cell is farthest from its neighbours, whose colours bleed over the edges in
    // lossy pictures.
    const auto* p = t.Pixel(x + i * cell + cell / 2, y + cell / 2);
    // Averaging the channels against a middle threshold tolerates the colour errors of
    // compression.
    if ((p[0] + p[1] + p[2]) / 3 > 128) v |= 1ll << i;
  }
  return v;
}

Rgb Hue(double h, double s, double v) {
  // Wraps any hue into one turn, so callers can add an offset freely: 1.25 becomes 0.25 and -0.25
  // becomes 0.75.
  h = h - std::floor(h);
  const double hh = h * 6;
  // The remainder matters when a tiny negative hue rounds up to exactly 1 above; sector 6 then
  // becomes sector 0.
  const int i = static_cast<int>(hh) % 6;
  const double f = hh - std::floor(hh);
  // In each sixth of the circle one channel stays at v, one at the low value p, and the third
  // falls (q) or rises (u). Hue 0.5 at the default saturation and value is sector 3 with f = 0,
  // giving 98, 217, 217.
  const double p = v * (1 - s), q = v * (1 - s * f), u = v * (1 - s * (1 - f));
  double r = v, g = u, b = p;
  switch (i) {
    case 0:
      r = v, g = u, b = p;
      break;
    case 1:
      r = q, g = v, b = p;
      break;
    case 2:
      r = p, g = v, b = u;
      break;
    case 3:
      r = p, g = q, b = v;
      break;
    case 4:
      r = u, g = p, b = v;
      break;
    case 5:
      r = v, g = p, b = q;
      break;
  }
  // Adding 0.5 rounds to nearest; after the clamp the largest value is 255.5, which still
  // truncates to 255.
  auto to8 = [](double x) { return static_cast<std::uint8_t>(std::clamp(x, 0.0, 1.0) * 255 + 0.5); };
  return Rgb{to8(r), to8(g), to8(b)};
}

}  // namespace contentpack
