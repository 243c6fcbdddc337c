/*
 * Paints the icons into textures with `VectorPainter` and keeps the resulting sprites in one
 * shared set. `Icon` prepares a centred, scaled painter, hands it to a shape function and wraps
 * the texture in a sprite; `CounterBox` does the same in plain pixels because its border is given
 * in pixels. `GetGameIcons` fills the set on its first call and returns the same one until
 * `ResetGameIcons` drops it. In the shapes y grows downwards, and later strokes and fills lie over
 * earlier ones.
 */
#include "ui/scene/GameIcons.h"

#include <cmath>

#include "engine/media/VectorPainter.h"

namespace tickle {

namespace {

using engine::Color;
using engine::VectorPainter;

constexpr float kPi = engine::Mathf::PI;

// Colour channels run from 0 to 255, while alpha runs from 0 to 1.
Color Rgb(int r, int g, int b, float a = 1) { return Color(r / 255.f, g / 255.f, b / 255.f, a); }

// Each icon is drawn on a 128-pixel square in a 100-unit box centred on the middle.
template <class Draw>
std::shared_ptr<engine::Sprite> Icon(const char* name, Draw draw, int size = 128) {
  auto t = std::make_shared<engine::Texture>(size, size, name);
  {
    VectorPainter p(*t);
    p.Translate(size / 2.f, size / 2.f);
    // Dividing by 110 rather than 100 leaves a margin: at 128 pixels the 100-unit box spans about
    // 116, with nearly 6 pixels on each side for outlines that reach past it.
    p.Scale(size / 110.f, size / 110.f);
    draw(p);
  }
  return engine::Sprite::FromTexture(t, name);
}

void StarShape(VectorPainter& p) {
  p.Star(0, 3, 48, 21);
  // `FillKeep` leaves the path in place so that the following `Stroke` can outline the same shape.
  p.FillKeep(Rgb(0xFF, 0xC8, 0x3A));
  p.Stroke(Rgb(0xC9, 0x82, 0x10), 4);
  // A shine on the upper left arm.
  p.MoveTo(-16, -6);
  p.LineTo(-4, -8);
  p.LineTo(0, -30);
  p.Stroke(Rgb(0xFF, 0xEE, 0xB0), 4);
}

void HeartShape(VectorPainter& p, Color fill, Color line) {
  p.MoveTo(0, 40);
  p.CurveTo(-60, 4, -40, -46, 0, -20);
  p.CurveTo(40, -46, 60, 4, 0, 40);
  p.Close();
  p.FillKeep(fill);
  p.Stroke(line, 4);
}

void Feather(VectorPainter& p) {
  // The tilt applies between `Save` and `Restore`, so the feather itself can be laid out upright.
  p.Save();
  p.Rotate(0.6f);
  p.MoveTo(0, 48);
  p.CurveTo(-26, 20, -22, -30, 0, -50);
  p.CurveTo(22, -30, 26, 20, 0, 48);
  p.Close();
  p.FillKeep(Rgb(0xF7, 0xA8, 0xC8));
  p.Stroke(Rgb(0xB8, 0x4D, 0x7E), 3.5f);
  p.MoveTo(0, 54);
  p.LineTo(0, -44);
  p.Stroke(Rgb(0xB8, 0x4D, 0x7E), 3.5f);
  // Adds five pairs of barbs at y 30, 14, -2, -18 and -34 to one path, which a single stroke after
  // the loop draws.
  for (int i = 0; i < 5; ++i) {
    const float y = 30 - i * 16.f;
    p.MoveTo(0, y);
    p.LineTo(-14, y - 10);
    p.MoveTo(0, y);
    p.LineTo(14, y - 10);
  }
  p.Stroke(Rgb(0xD9, 0x7A, 0xA4), 2.5f);
  p.Restore();
}

void Coin(VectorPainter& p) {
  p.Circle(0, 0, 46);
  p.FillKeep(Rgb(0xF2, 0xA6, 0x2C));
  p.Stroke(Rgb(0xB8, 0x6A, 0x12), 4);
  p.Circle(0, 0, 34);
  p.Stroke(Rgb(0xFF, 0xD8, 0x7A), 4);
  p.RoundedRect(-6, -20, 12, 40, 5);
  p.Fill(Rgb(0xFF, 0xE2, 0x98));
}

void Crystal(VectorPainter& p) {
  p.MoveTo(-42, -12);
  p.LineTo(-24, -36);
  p.LineTo(24, -36);
  p.LineTo(42, -12);
  p.LineTo(0, 44);
  p.Close();
  p.FillKeep(Rgb(0x2F, 0xA8, 0xE8));
  p.Stroke(Rgb(0x13, 0x5E, 0x9E), 4);
  p.MoveTo(-42, -12);
  p.LineTo(42, -12);
  p.MoveTo(-14, -36);
  p.LineTo(-18, -12);
  p.LineTo(0, 44);
  p.LineTo(18, -12);
  p.LineTo(14, -36);
  p.Stroke(Rgb(0x9F, 0xE0, 0xFF), 3);
}

void Bolt(VectorPainter& p) {
  p.Circle(0, 0, 46);
  p.FillKeep(Rgb(0xE4, 0x3B, 0x3B));
  p.Stroke(Rgb(0x9E, 0x1C, 0x1C), 4);
  p.MoveTo(8, -38);
  p.LineTo(-22, 6);
  p.LineTo(-2, 6);
  p.LineTo(-10, 38);
  p.LineTo(24, -8);
  p.LineTo(4, -8);
  p.Close();
  p.FillKeep(Rgb(0xFF, 0xE0, 0x5A));
  p.Stroke(Rgb(0xC9, 0x82, 0x10), 2.5f);
}

void Badge(VectorPainter& p) {
  p.Star(0, 0, 50, 40, 14);
  p.FillKeep(Rgb(0xEE, 0x4D, 0x7C));
  p.Stroke(Rgb(0xA8, 0x24, 0x52), 3);
  p.Circle(0, 0, 34);
  p.Stroke(Rgb(0xFF, 0xB8, 0xCE), 3);
}

// The gestures, in white: a fingertip pressing into a ripple, a finger sweeping along an arrow,
// a fingertip circling.
void Fingertip(VectorPainter& p, float x, float y, float angle) {
  const Color white(1, 1, 1, 1);
  p.Save();
  // Moving before rotating makes the finger turn about (x, y), a point near its rounded tip: the
  // body runs from 14 units above it to 44 below. The corner radius of 11 is half the width, which
  // makes the ends round.
  p.Translate(x, y);
  p.Rotate(angle);
  p.RoundedRect(-11, -14, 22, 58, 11);
  p.Fill(white);
  p.Restore();
}

void Tap(VectorPainter& p) {
  const Color white(1, 1, 1, 1);
  // Angles start at the right and grow clockwise on the picture, so this arc covers 270 degrees
  // and leaves its gap at the bottom, where the finger goes.
  p.Arc(0, -14, 26, 0.75f * kPi, 2.25f * kPi);
  p.Stroke(white, 6);
  p.Arc(0, -14, 40, 0.8f * kPi, 2.2f * kPi);
  p.Stroke(Color(1, 1, 1, 0.6f), 5);
  Fingertip(p, 0, -8, 0);
}

void Swipe(VectorPainter& p) {
  const Color white(1, 1, 1, 1);
  p.MoveTo(-44, -26);
  p.LineTo(30, -26);
  p.Stroke(white, 7);
  p.MoveTo(20, -40);
  p.LineTo(44, -26);
  p.LineTo(20, -12);
  p.Stroke(white, 7);
  // Three short trailing lines, each 14 units long and shifted 10 right and 8 down from the one
  // before.
  for (int i = 0; i < 3; ++i) {
    p.MoveTo(-44 + i * 10.f, -8 + i * 8.f);
    p.LineTo(-30 + i * 10.f, -8 + i * 8.f);
  }
  p.Stroke(Color(1, 1, 1, 0.6f), 5);
  Fingertip(p, 6, 0, 0.35f);
}

void Rub(VectorPainter& p) {
  const Color white(1, 1, 1, 1);
  p.Arc(0, -12, 32, 0.15f * kPi, 1.75f * kPi);
  p.Stroke(white, 6);
  // The arrow head at the end of the circle.
  const float a = 1.75f * kPi;
  // The end point of the arc above, about (22.6, -34.6). The radius 32, the centre y -12 and the
  // end angle are repeated from that call and must change together with it.
  const float ex = 32 * std::cos(a), ey = -12 + 32 * std::sin(a);
  p.MoveTo(ex - 14, ey - 4);
  p.LineTo(ex + 2, ey + 2);
  p.LineTo(ex - 4, ey + 16);
  p.Stroke(white, 6);
  Fingertip(p, 0, -6, 0);
}

void Hidden(VectorPainter& p) {
  const Color white(1, 1, 1, 1);
  p.Circle(0, 0, 44);
  p.Stroke(white, 7);
  p.MoveTo(-14, -14);
  p.CurveTo(-14, -34, 16, -34, 16, -16);
  p.CurveTo(16, -4, 2, -2, 2, 12);
  p.Stroke(white, 8);
  p.Circle(2, 27, 5);
  p.Fill(white);
}

std::shared_ptr<engine::Sprite> CounterBox() {
  const int size = 64;
  auto t = std::make_shared<engine::Texture>(size, size, "CounterBox");
  {
    VectorPainter p(*t);
    p.RoundedRect(2, 2, size - 4, size - 4, 22);
    p.FillKeep(Rgb(0x24, 0x16, 0x2E, 0.78f));
    p.Stroke(Rgb(0xFF, 0xFF, 0xFF, 0.35f), 2.5f);
  }
  auto s = engine::Sprite::FromTexture(t, "CounterBox");
  // The corners end 24 pixels in (an inset of 2 plus a radius of 22), so a border of 26 keeps them
  // out of the stretched part; the middle 12 of the 64 pixels stretch.
  s->border = engine::Vector4(26, 26, 26, 26);
  return s;
}

std::unique_ptr<GameIcons>& Holder() {
  static std::unique_ptr<GameIcons> icons;
  return icons;
}

}  // namespace

const GameIcons& GetGameIcons() {
  auto& icons = Holder();
  if (!icons) {
    icons = std::make_unique<GameIcons>();
    icons->star = Icon("Star", StarShape);
    icons->starSlot = Icon("StarSlot", [](VectorPainter& p) {
      // The same outline as `StarShape`, so a won star covers its slot exactly.
      p.Star(0, 3, 48, 21);
      p.FillKeep(Rgb(0x3A, 0x2A, 0x44, 0.55f));
      p.Stroke(Rgb(0xFF, 0xFF, 0xFF, 0.45f), 3);
    });
    icons->heart = Icon("Heart", [](VectorPainter& p) {
      HeartShape(p, Rgb(0xEE, 0x3E, 0x5E), Rgb(0x9E, 0x1C, 0x38));
      p.Ellipse(-18, -10, 8, 5);
      p.Fill(Rgb(0xFF, 0xB0, 0xC0));
    });
    icons->feather = Icon("Feather", Feather);
    icons->coin = Icon("Coin", Coin);
    icons->crystal = Icon("Crystal", Crystal);
    icons->bolt = Icon("Bolt", Bolt);
    icons->badge = Icon("Badge", Badge);
    icons->tap = Icon("GestureTap", Tap);
    icons->swipe = Icon("GestureSwipe", Swipe);
    icons->rub = Icon("GestureRub", Rub);
    icons->hidden = Icon("GestureHidden", Hidden);
    icons->counterBox = CounterBox();
  }
  return *icons;
}

// References obtained from `GetGameIcons` dangle after this, while sprites held through their own
// `shared_ptr` live on. The next `GetGameIcons` draws a new set.
void ResetGameIcons() { Holder().reset(); }

}  // namespace tickle
