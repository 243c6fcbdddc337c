/*
 * Turns a clip name and a look into a drawing plan, and computes the pixels of a frame or the
 * value of a sound sample from that plan alone. PlanClip reads the name into a ClipArt.
 * DrawArtFrame then makes a Motion from the frame number, PlanFrame turns it into a pose and a
 * view, DrawFrame paints the scene back to front with cairo on a 640 x 360 canvas, and ToRgba
 * copies out the bytes. ArtSample makes the matching sound one sample at a time. The functions
 * keep no changing state between calls, so frames and samples can be made in any order and come
 * out the same.
 */
#include "content-pack/src/Art.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace contentpack {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2 * kPi;
// Every picture is drawn on a canvas of this size and scaled to the clip's own.
constexpr double kW = 640, kH = 360;

struct P {
  double x = 0, y = 0;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, double s) { return {a.x * s, a.y * s}; }
P Lerp(P a, P b, double t) { return a + (b - a) * t; }
double Len(P a) { return std::hypot(a.x, a.y); }
// A zero vector stays zero instead of being divided by its length. Limb relies on this when its
// two ends coincide: the angle becomes atan2(0, 0) = 0 and it still draws a round blob.
P Norm(P a) {
  const double l = Len(a);
  return l > 0 ? a * (1 / l) : P{0, 0};
}
// A quarter turn: (1, 0) becomes (0, 1), which points down because y grows downwards on the
// canvas.
P Perp(P a) { return {-a.y, a.x}; }

// Eases from 0 to 1 with no speed at either end, so a camera move starts and stops softly. Input
// outside 0..1 is held at the ends; 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 gives 0.5.
double Smooth(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A value in [0, 1) from a number, for deterministic variety.
double Hash01(std::uint64_t v) {
  // The shifts and odd multipliers spread a change in one input bit over the whole word, so
  // neighbouring seeds give unrelated values. Zero is the exception that stays zero.
  v ^= v >> 33;
  v *= 0xff51afd7ed558ccdull;
  v ^= v >> 33;
  v *= 0xc4ceb9fe1a85ec53ull;
  v ^= v >> 33;
  // Keeps the top 53 bits, as many as a double holds exactly, so the quotient never rounds up to
  // 1. Callers that multiply the result by a count and truncate depend on this.
  return static_cast<double>(v >> 11) / static_cast<double>(1ull << 53);
}
// Folds the text in byte by byte, and the product wraps modulo 2^64. Reading the bytes as unsigned
// keeps characters above 127 from being sign-extended, so the value is the same on platforms where
// char is signed.
std::uint64_t HashText(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A factor below 1 darkens towards black. The components are not clamped here.
ArtColour Shade(ArtColour c, double f) { return {c.r * f, c.g * f, c.b * f}; }
ArtColour Mix(ArtColour a, ArtColour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Moves each component the given share of the way to white: 0.4 lightened by 0.5 becomes 0.7.
ArtColour Lighten(ArtColour c, double t) { return Mix(c, {1, 1, 1}, t); }

void Set(cairo_t* cr, ArtColour c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Fills the current path, then strokes its outline in a darker shade.
void FillLined(cairo_t* cr, ArtColour c, double line = 1.1, double a = 1) {
  // The fill keeps the path so that the stroke can use it, and the stroke then clears it, leaving
  // the next shape an empty path. The line width is in the units of the current transform, so
  // outlines thicken with the zoom.
  Set(cr, c, a);
  cairo_fill_preserve(cr);
  Set(cr, Shade(c, 0.62), a);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
}

// Only adds to the path; the caller fills or strokes. The transform is restored before that, so an
// outline keeps an even width although the circle was stretched. The new sub-path avoids a line
// from the previous point, which lets several ellipses share one fill. Both radii must be nonzero,
// because cairo rejects a scale of 0 and then stops drawing on that context.
void Ellipse(cairo_t* cr, P c, double rx, double ry, double angle = 0) {
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, kTau);
  cairo_restore(cr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side so that the corner arcs cannot overlap. A 10 x 70
  // box with radius 5 becomes a bar with fully round ends. The arcs go clockwise from the top
  // right, and cairo joins them with the straight edges.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

// A closed smooth curve through the points (Catmull-Rom turned into Bezier pieces).
void SmoothClosed(cairo_t* cr, const std::vector<P>& p) {
  const std::size_t n = p.size();
  // Fewer than three points enclose nothing, so the path is left as it was and a following fill
  // paints only what was already in it.
  if (n < 3) return;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, p[0].x, p[0].y);
  for (std::size_t i = 0; i < n; ++i) {
    // The indices wrap round so that the curve closes without a corner. Adding n before
    // subtracting 1 keeps the unsigned index from going below zero when i is 0.
    const P p0 = p[(i + n - 1) % n], p1 = p[i], p2 = p[(i + 1) % n], p3 = p[(i + 2) % n];
    // The tangent at a point is half the step between its two neighbours, and a Bezier control
    // point lies a third of the tangent away, hence 1/6. The curve passes through the given points
    // themselves, so moving one moves the outline there.
    const P c1 = p1 + (p2 - p0) * (1.0 / 6), c2 = p2 - (p3 - p1) * (1.0 / 6);
    cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p2.x, p2.y);
  }
  cairo_close_path(cr);
}

// A limb: a capsule from `a` (width `wa`) to `b` (width `wb`).
void Limb(cairo_t* cr, P a, P b, double wa, double wb) {
  // The two half circles face away from each other along the limb, and cairo adds the straight
  // sides between them. Unequal widths give a taper.
  const P d = Norm(b - a);
  const double ang = std::atan2(d.y, d.x);
  cairo_new_sub_path(cr);
  cairo_arc(cr, b.x, b.y, wb / 2, ang - kPi / 2, ang + kPi / 2);
  cairo_arc(cr, a.x, a.y, wa / 2, ang + kPi / 2, ang + 1.5 * kPi);
  cairo_close_path(cr);
}

// ---------------------------------------------------------------------------------------------
// What she does in a frame.

struct Face {
  double eyeOpen = 1;    // 0 closed (a resting lid), 1 open
  double laughEyes = 0;  // 1: eyes squeezed into arcs
  double mouthOpen = 0;  // 0 closed smile .. 1 wide open
  // Sets how deep the closed mouth curves; DrawMouth ignores it once the mouth is drawn open.
  double smile = 0.6;
  double blush = 0.25;
  double brows = 0;      // raised by this many pixels
  double gazeX = 0;      // pupils shifted sideways
  // Both the switch and the opacity of the drops: 0 skips them.
  double tears = 0;
  // Closes only the eye drawn at x = +9 in the head's own coordinates, and wins over laughEyes for
  // that eye.
  bool wink = false;
};

// The defaults are the resting body in canvas coordinates, with y growing downwards. The motions
// mostly add small offsets to them, while the torso is drawn from fixed points in TorsoOutline, so
// moving a hip or shoulder here needs matching changes there. Angles are in radians, and a
// positive one turns clockwise on the screen.
struct Pose {
  double headTilt = -0.52;  // the head leans back on the pillow
  P head{92, 104};
  P shoulder{138, 140}, elbow{146, 62}, hand{98, 92};
  P farShoulder{128, 128}, farElbow{52, 70}, farHand{84, 98};
  P hip{360, 188}, knee{452, 168}, ankle{552, 204};
  P farHip{352, 178}, farKnee{446, 154}, farAnkle{545, 186};
  // Added to the direction of the shin, so 0 keeps the foot in line with the leg wherever the knee
  // and ankle move.
  double footTurn = 0, farFootTurn = 0;
  double breath = 0;  // chest and belly rise, 0..1
  P shake{0, 0};      // the whole body's offset
  double squirm = 0;  // the whole body's turn about the hips, radians
  Face face;
};

// Her head is drawn a little large, as this style has it.
constexpr double kHeadScale = 1.18;

// The drawn area points of the whole view, on the canvas: armpits, belly, hips, feet.
constexpr P kArmpit{152, 132}, kBelly{255, 170}, kHips{356, 196}, kFeet{578, 205};

// Everything DrawFrame needs besides the clip's look. Positions are in the scene's own
// coordinates, before the fit to an episode is applied.
struct Frame {
  Pose pose;
  // The view: the canvas point shown at the picture's centre, the zoom and the turn.
  P look{kW / 2, kH / 2};
  double zoom = 1;
  double turn = 0;
  int marksArea = 0;  // 1..4: motion marks at that area
  double marks = 0;   // their strength
  double phase = 0;   // 0..1 over the clip, for the marks' motion
  // A drawing number for ItemPath; a negative value draws no item, and a number without a drawing
  // of its own gives the star.
  int item = -1;
  P itemAt{0, 0};
  double itemAngle = 0;
  double itemSize = 44;
  bool sparkles = false;
  bool hearts = false;
};

// Areas count from 1. A clip without an area has 0 and gets the middle of the canvas.
P AreaPoint(int area) {
  switch (area) {
    case 1: return kArmpit;
    case 2: return kBelly;
    case 3: return kHips;
    case 4: return kFeet;
    default: return {kW / 2, kH / 2};
  }
}

// ---------------------------------------------------------------------------------------------
// The room and the sofa.

void DrawRoom(cairo_t* cr, const GirlLook& look) {
  // Wall, well past the canvas so that every view is covered.
  Set(cr, look.wall);
  // Covers x from -400 to 1040 and y from -400 to 290, where the floor begins. A turned view or a
  // fit that moves the scene can show places outside the canvas, which would otherwise stay bare.
  cairo_rectangle(cr, -400, -400, kW + 800, 690);
  cairo_fill(cr);
  // A soft stripe pattern on the wall.
  Set(cr, Shade(look.wall, 0.96));
  for (int i = -12; i < 30; ++i) {
    cairo_rectangle(cr, i * 40.0, -400, 14, 690);
  }
  cairo_fill(cr);
  // Window with curtains.
  cairo_save(cr);
  RoundedRect(cr, 402, 14, 150, 86, 6);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 14, 0, 100);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.55, 0.78, 0.97);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.85, 0.93, 1.0);
  cairo_set_source(cr, sky);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the source pattern, so the pattern can be released as
  // soon as it is set.
  cairo_pattern_destroy(sky);
  Set(cr, {0.98, 0.98, 0.98});
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  cairo_move_to(cr, 477, 14);
  cairo_line_to(cr, 477, 100);
  cairo_move_to(cr, 402, 57);
  cairo_line_to(cr, 552, 57);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Clouds.
  Set(cr, {1, 1, 1}, 0.9);
  Ellipse(cr, {430, 36}, 14, 7);
  Ellipse(cr, {444, 32}, 11, 8);
  Ellipse(cr, {515, 78}, 13, 6);
  cairo_fill(cr);
  const ArtColour curtain = Lighten(look.sofa, 0.45);
  // One path serves both curtains: the test on x picks the outer edge, to the left for the one at
  // 390 and to the right for the one at 540.
  for (double x : {390.0, 540.0}) {
    cairo_move_to(cr, x, 6);
    cairo_curve_to(cr, x + 28, 40, x - 6, 80, x + 16, 112);
    cairo_line_to(cr, x + (x < 450 ? -8 : 28), 112);
    cairo_curve_to(cr, x + (x < 450 ? -14 : 32), 70, x + (x < 450 ? -6 : 30), 30, x + (x < 450 ? -6 : 30), 6);
    cairo_close_path(cr);
    FillLined(cr, curtain, 1);
  }
  Set(cr, Shade(curtain, 0.7));
  cairo_rectangle(cr, 380, 4, 200, 5);
  cairo_fill(cr);
  // A framed picture.
  RoundedRect(cr, 196, 14, 70, 48, 3);
  FillLined(cr, {0.93, 0.86, 0.62}, 3);
  Set(cr, {0.62, 0.82, 0.66});
  cairo_move_to(cr, 202, 56);
  cairo_line_to(cr, 222, 32);
  cairo_line_to(cr, 236, 46);
  cairo_line_to(cr, 246, 36);
  cairo_line_to(cr, 260, 56);
  cairo_close_path(cr);
  cairo_fill(cr);
  Set(cr, {0.98, 0.80, 0.35});
  Ellipse(cr, {248, 26}, 5, 5);
  cairo_fill(cr);
  cairo_restore(cr);
  // Floor and skirting.
  Set(cr, {0.78, 0.62, 0.46});
  cairo_rectangle(cr, -400, 290, kW + 800, 600);
  cairo_fill(cr);
  Set(cr, {0.72, 0.56, 0.41});
  for (int i = -10; i < 26; ++i) {
    cairo_move_to(cr, i * 48.0, 290);
    cairo_line_to(cr, i * 48.0 - 30, 700);
  }
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  Set(cr, {0.97, 0.95, 0.92});
  // Spans y 284 to 291 and so hides the seam between wall and floor at 290.
  cairo_rectangle(cr, -400, 284, kW + 800, 7);
  cairo_fill(cr);
  // Rug.
  Set(cr, Lighten(look.top, 0.35), 0.9);
  Ellipse(cr, {330, 326}, 230, 22);
  cairo_fill(cr);
  // A plant in the corner.
  Set(cr, {0.85, 0.52, 0.38});
  cairo_move_to(cr, 606, 248);
  cairo_line_to(cr, 640, 248);
  cairo_line_to(cr, 634, 292);
  cairo_line_to(cr, 612, 292);
  cairo_close_path(cr);
  FillLined(cr, {0.85, 0.52, 0.38});
  for (int i = 0; i < 6; ++i) {
    // Spreads the six leaves evenly about the upright, from -0.8 to +0.8 radians.
    const double a = -kPi / 2 + (i - 2.5) * 0.32;
    const P base{623, 248}, tip = base + P{std::cos(a), std::sin(a)} * 46;
    cairo_move_to(cr, base.x, base.y);
    cairo_curve_to(cr, base.x - 10, (base.y + tip.y) / 2, tip.x - 8, tip.y + 6, tip.x, tip.y);
    cairo_curve_to(cr, tip.x + 8, tip.y + 6, base.x + 10, (base.y + tip.y) / 2, base.x, base.y);
    FillLined(cr, {0.36, 0.62, 0.40}, 0.8);
  }
}

// Painted before the seat, which then covers the lower edge of the back and the tops of the legs.
// The legs start at 282, two units above the seat's bottom edge at 284, so no gap shows.
void DrawSofaBack(cairo_t* cr, const GirlLook& look) {
  const ArtColour s = look.sofa;
  RoundedRect(cr, 30, 92, 600, 140, 18);
  FillLined(cr, Shade(s, 0.88), 1.4);
  // Back cushions.
  for (int i = 0; i < 3; ++i) {
    RoundedRect(cr, 70 + i * 185.0, 102, 178, 110, 16);
    FillLined(cr, Shade(s, 0.95), 1.1);
  }
  // Legs.
  Set(cr, {0.40, 0.28, 0.20});
  for (double x : {48.0, 600.0}) {
    cairo_rectangle(cr, x, 282, 10, 12);
  }
  cairo_fill(cr);
}

// Painted before the girl, so that she lies on the seat and the pillow.
void DrawSofaSeat(cairo_t* cr, const GirlLook& look) {
  const ArtColour s = look.sofa;
  // The seat, rising towards the armrest where she leans back.
  cairo_move_to(cr, 40, 150);
  cairo_curve_to(cr, 120, 168, 220, 210, 320, 222);
  cairo_line_to(cr, 628, 226);
  cairo_line_to(cr, 628, 284);
  cairo_line_to(cr, 40, 284);
  cairo_close_path(cr);
  FillLined(cr, s, 1.4);
  Set(cr, Shade(s, 0.86));
  cairo_rectangle(cr, 40, 262, 588, 22);
  cairo_fill(cr);
  // Armrest.
  RoundedRect(cr, 10, 96, 62, 190, 22);
  FillLined(cr, Shade(s, 0.92), 1.4);
  // Pillow under her head.
  Ellipse(cr, {70, 128}, 44, 26, -0.45);
  FillLined(cr, Lighten(look.top, 0.55), 1.2);
}

// ---------------------------------------------------------------------------------------------
// Her.

void DrawFoot(cairo_t* cr, const GirlLook& look, P ankle, P dir, double turn, double scale, double shade) {
  // The sole faces the viewer: heel at the ankle's end, toes up.
  const ArtColour skin = Shade(look.skin, shade);
  // Moves the origin to the ankle and turns x along the leg, so the shapes below are fixed numbers
  // whatever the leg does. Only the angle of `dir` is used; its length does not matter.
  cairo_save(cr);
  cairo_translate(cr, ankle.x, ankle.y);
  cairo_rotate(cr, std::atan2(dir.y, dir.x) + turn);
  cairo_scale(cr, scale, scale);
  // Local: +x along the leg, the sole an oval standing across it.
  cairo_new_path(cr);
  cairo_move_to(cr, 4, 8);
  cairo_curve_to(cr, 18, 14, 26, 8, 27, -4);
  cairo_curve_to(cr, 28, -16, 24, -26, 16, -28);
  cairo_curve_to(cr, 8, -30, 2, -22, 2, -12);
  cairo_curve_to(cr, -2, -6, -2, 4, 4, 8);
  cairo_close_path(cr);
  FillLined(cr, skin, 1.1);
  // Sole's softer middle.
  Set(cr, Lighten(skin, 0.25), 0.8);
  Ellipse(cr, {15, -6}, 7, 11, 0.2);
  cairo_fill(cr);
  // Toes along the top.
  const P toes[] = {{20, -29}, {14, -31}, {9, -30}, {5, -27}, {2, -23}};
  const double r[] = {4.2, 3.4, 3.0, 2.7, 2.4};
  for (int i = 0; i < 5; ++i) {
    Ellipse(cr, toes[i], r[i], r[i] * 1.1);
    FillLined(cr, skin, 0.9);
  }
  cairo_restore(cr);
}

void DrawLeg(cairo_t* cr, const GirlLook& look, P hip, P knee, P ankle, double turn, double shade) {
  const ArtColour skin = Shade(look.skin, shade);
  // The shin goes first, so the thigh covers its upper end. Both are 22 wide at the knee and share
  // the same centre there, which makes the joint smooth at any bend.
  Limb(cr, knee, ankle, 22, 13);
  FillLined(cr, skin);
  Limb(cr, hip, knee, 34, 22);
  FillLined(cr, skin);
  DrawFoot(cr, look, ankle, ankle - knee, turn, 1.0, shade);
}

// The two halves can be drawn in separate calls, because DrawGirl puts the near forearm before the
// torso and the upper arm after it. When both are asked for, the upper arm covers the elbow end of
// the forearm.
void DrawArm(cairo_t* cr, const GirlLook& look, P shoulder, P elbow, P hand, double shade, bool forearm,
             bool upper) {
  const ArtColour skin = Shade(look.skin, shade);
  if (forearm) {
    Limb(cr, elbow, hand, 13, 11);
    FillLined(cr, skin);
  }
  if (upper) {
    Limb(cr, shoulder, elbow, 19, 14);
    FillLined(cr, skin);
  }
}

// SmoothClosed joins neighbours in this order, so a new point must go in at its place round the
// outline. Breath lifts only six points of the front: a full breath raises the one at x = 176 by 3
// units and the one at x = 292 by 0.6. The skin and the clothes must use the same pose, or the
// clothes would not meet the edge of the body.
std::vector<P> TorsoOutline(const Pose& p) {
  const double b = p.breath;
  // Front (towards the viewer) from the armpit to the thigh, then the back on the sofa.
  return {{136, 128},
          {152, 126 - b * 1.5},
          {176, 120 - b * 3.0},
          {202, 128 - b * 2.0},
          {228, 144 - b * 1.6},
          {258, 151 - b * 1.2},
          {292, 151 - b * 0.6},
          {322, 150},
          {350, 158},
          {376, 170},
          {380, 200},
          {352, 220},
          {302, 212},
          {252, 199},
          {204, 187},
          {164, 173},
          {134, 160},
          {126, 146}};
}

// Clips to the torso and paints the crop top and the shorts.
void DrawClothes(cairo_t* cr, const GirlLook& look, const Pose& p) {
  // The garments are drawn as rough shapes that run past the body, and the clip cuts them to its
  // outline. A clip can only be narrowed, so the restore further down is what removes it again.
  cairo_save(cr);
  SmoothClosed(cr, TorsoOutline(p));
  cairo_clip(cr);
  // Crop top: the chest, with a gentle hem.
  cairo_move_to(cr, 168, 90);
  cairo_line_to(cr, 214, 90);
  cairo_curve_to(cr, 222, 130, 216, 170, 206, 200);
  cairo_line_to(cr, 150, 200);
  cairo_curve_to(cr, 150, 160, 160, 140, 168, 90);
  cairo_close_path(cr);
  Set(cr, look.top);
  cairo_fill(cr);
  Set(cr, Lighten(look.top, 0.35));
  for (double y : {138.0, 156.0})
    Ellipse(cr, {178, y}, 3, 3);
  cairo_fill(cr);
  // Shorts: from a waistband below the navel over the hips.
  cairo_move_to(cr, 306, 120);
  cairo_curve_to(cr, 300, 160, 302, 190, 296, 230);
  cairo_line_to(cr, 420, 230);
  cairo_line_to(cr, 420, 120);
  cairo_close_path(cr);
  Set(cr, look.bottom);
  cairo_fill(cr);
  cairo_move_to(cr, 306, 120);
  cairo_curve_to(cr, 300, 160, 302, 190, 296, 230);
  Set(cr, Lighten(look.bottom, 0.3));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_restore(cr);
  // The top's hem and a shadow under it.
  cairo_move_to(cr, 214, 130);
  cairo_curve_to(cr, 218, 150, 214, 172, 206, 192);
  Set(cr, Shade(look.top, 0.7));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
}

// Works in the head's own coordinates: the caller has already moved, tilted and scaled the
// context. A style number other than 1, 2 or 3 gives the long hair.
void DrawHairBack(cairo_t* cr, const GirlLook& look) {
  const ArtColour h = look.hair;
  switch (look.hairStyle) {
    case 1:  // ponytail over the pillow
      cairo_move_to(cr, -6, -30);
      cairo_curve_to(cr, -20, -60, -56, -40, -52, -4);
      cairo_curve_to(cr, -50, 20, -36, 30, -30, 14);
      cairo_curve_to(cr, -34, -4, -28, -26, -6, -30);
      FillLined(cr, h);
      Ellipse(cr, {0, -2}, 29, 32);
      FillLined(cr, h);
      break;
    case 2:  // short bob
      cairo_move_to(cr, -30, 20);
      cairo_curve_to(cr, -36, -20, -20, -36, 0, -36);
      cairo_curve_to(cr, 20, -36, 36, -20, 30, 20);
      cairo_curve_to(cr, 24, 30, -24, 30, -30, 20);
      FillLined(cr, h);
      break;
    case 3:  // two buns
      Ellipse(cr, {-22, -26}, 13, 13);
      FillLined(cr, h);
      Ellipse(cr, {22, -26}, 13, 13);
      FillLined(cr, h);
      Ellipse(cr, {0, -2}, 28, 31);
      FillLined(cr, h);
      break;
    default:  // long, spread over the pillow behind her head
      cairo_move_to(cr, -26, 10);
      cairo_curve_to(cr, -48, 0, -52, -40, -30, -50);
      cairo_curve_to(cr, -18, -62, 18, -62, 30, -50);
      cairo_curve_to(cr, 52, -40, 48, 0, 26, 10);
      cairo_curve_to(cr, 30, 22, 34, 30, 40, 34);
      cairo_curve_to(cr, 26, 38, 18, 26, 16, 18);
      cairo_line_to(cr, -16, 18);
      cairo_curve_to(cr, -18, 26, -26, 38, -40, 34);
      cairo_curve_to(cr, -34, 30, -30, 22, -26, 10);
      cairo_close_path(cr);
      FillLined(cr, h);
      Set(cr, Shade(h, 0.85));
      for (double x : {-30.0, -14.0, 14.0, 30.0}) {
        cairo_move_to(cr, x * 0.6, -40);
        cairo_curve_to(cr, x, -30, x * 1.2, -10, x * 1.1, 6);
      }
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      break;
  }
}

void DrawEye(cairo_t* cr, const GirlLook& look, P at, const Face& f, bool winked, int side) {
  // A wink forces the eye shut whatever the face does. Otherwise laughter takes away from the
  // opening: eyeOpen 1 with laughEyes 0.4 leaves 0.6.
  const double open = winked ? 0 : f.eyeOpen * (1 - f.laughEyes);
  const ArtColour ink{0.18, 0.12, 0.12};
  if (f.laughEyes > 0.5 && !winked) {
    // Squeezed with laughter: an arc bowed upwards.
    cairo_move_to(cr, at.x - 6, at.y + 1.5);
    cairo_curve_to(cr, at.x - 3, at.y - 4.5, at.x + 3, at.y - 4.5, at.x + 6, at.y + 1.5);
    Set(cr, ink);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    return;
  }
  // Below this opening the white would be a thin sliver, so a lid line is drawn instead. It also
  // means that the ellipse below never gets a zero radius.
  if (open < 0.2) {
    // Closed: a resting lid with lashes.
    cairo_move_to(cr, at.x - 6, at.y);
    cairo_curve_to(cr, at.x - 3, at.y + 3.5, at.x + 3, at.y + 3.5, at.x + 6, at.y);
    Set(cr, ink);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    return;
  }
  const double ry = 4.6 * open;
  Ellipse(cr, at, 6, ry);
  Set(cr, {1, 1, 1});
  // The white's outline is kept and becomes the clip, so an iris shifted by the gaze or taller
  // than a half-open eye stays inside it. The restore drops the clip before the lashes, which
  // reach outside.
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  const P iris = at + P{f.gazeX, 0.3};
  Ellipse(cr, iris, 3.6, 3.9);
  Set(cr, look.eyes);
  cairo_fill(cr);
  Ellipse(cr, iris, 1.8, 2.0);
  Set(cr, {0.08, 0.06, 0.08});
  cairo_fill(cr);
  Ellipse(cr, iris + P{-1.1, -1.3}, 1.0, 1.0);
  Set(cr, {1, 1, 1});
  cairo_fill(cr);
  cairo_restore(cr);
  // Upper lash line, flicked outwards.
  cairo_move_to(cr, at.x - 6.4, at.y + 0.5);
  cairo_curve_to(cr, at.x - 4, at.y - ry - 0.8, at.x + 4, at.y - ry - 0.8, at.x + 6.4, at.y + 0.5);
  cairo_line_to(cr, at.x + 6.4 + 1.8 * side, at.y - 1.5);
  Set(cr, ink);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void DrawMouth(cairo_t* cr, const Face& f) {
  const P m{0, 15.5};
  // A nearly closed mouth is only a line. Above the threshold the mouth has a size: at mouthOpen
  // 0.45 it is 6.1 to each side and its lower control points lie 4.65 down.
  if (f.mouthOpen < 0.08) {
    const double s = 2.0 + 2.5 * f.smile;
    cairo_move_to(cr, m.x - 5.5, m.y - 0.5);
    cairo_curve_to(cr, m.x - 2.5, m.y + s, m.x + 2.5, m.y + s, m.x + 5.5, m.y - 0.5);
    Set(cr, {0.55, 0.22, 0.25});
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    return;
  }
  const double w = 5.0 + 2.5 * f.mouthOpen, h = 1.5 + 7.0 * f.mouthOpen;
  cairo_move_to(cr, m.x - w, m.y - 1);
  cairo_curve_to(cr, m.x - w / 2, m.y - 1.8, m.x + w / 2, m.y - 1.8, m.x + w, m.y - 1);
  cairo_curve_to(cr, m.x + w * 0.8, m.y + h, m.x - w * 0.8, m.y + h, m.x - w, m.y - 1);
  cairo_close_path(cr);
  Set(cr, {0.45, 0.12, 0.16});
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  Set(cr, {1, 1, 1});
  // The teeth are a plain band across the top and the tongue an ellipse near the bottom; the clip
  // to the mouth's outline shapes both.
  cairo_rectangle(cr, m.x - w, m.y - 2, 2 * w, 2.2);
  cairo_fill(cr);
  Set(cr, {0.93, 0.45, 0.50});
  Ellipse(cr, {m.x, m.y + h * 0.85}, w * 0.55, h * 0.4);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Paints from back to front about an origin at the middle of the face. The fringe comes after the
// eyes and brows, so it overlaps them where they reach high on the forehead.
void DrawHead(cairo_t* cr, const GirlLook& look, const Face& f) {
  const ArtColour skin = look.skin;
  DrawHairBack(cr, look);
  // Neck stub under the chin (drawn with the body as well).
  Ellipse(cr, {-23.5, 2}, 4, 6);
  FillLined(cr, Shade(skin, 0.95), 1);
  Ellipse(cr, {23.5, 2}, 4, 6);
  FillLined(cr, Shade(skin, 0.95), 1);
  // Face.
  cairo_move_to(cr, -23, -6);
  cairo_curve_to(cr, -24, -32, 24, -32, 23, -6);
  cairo_curve_to(cr, 22, 14, 10, 27, 0, 27);
  cairo_curve_to(cr, -10, 27, -22, 14, -23, -6);
  cairo_close_path(cr);
  FillLined(cr, skin, 1.2);
  // Cheeks.
  if (f.blush > 0) {
    for (double x : {-13.5, 13.5}) {
      // The colour fades to full transparency at the radius of 6.5, so the cheek has no visible
      // edge. Blush above 1 counts as 1.
      cairo_pattern_t* g = cairo_pattern_create_radial(x, 10, 0, x, 10, 6.5);
      cairo_pattern_add_color_stop_rgba(g, 0, 0.97, 0.45, 0.52, 0.75 * std::min(1.0, f.blush));
      cairo_pattern_add_color_stop_rgba(g, 1, 0.97, 0.45, 0.52, 0);
      cairo_set_source(cr, g);
      Ellipse(cr, {x, 10}, 6.5, 5);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
    }
  }
  DrawEye(cr, look, {-9, 2}, f, false, -1);
  DrawEye(cr, look, {9, 2}, f, f.wink, 1);
  if (f.tears > 0) {
    Set(cr, {0.55, 0.80, 1.0}, 0.85 * f.tears);
    for (double x : {-16.0, 16.0}) {
      cairo_move_to(cr, x, 3);
      cairo_curve_to(cr, x - 2.5, 8, x - 2, 10, x, 10);
      cairo_curve_to(cr, x + 2, 10, x + 2.5, 8, x, 3);
      cairo_fill(cr);
    }
  }
  // Brows.
  const ArtColour brow = Shade(look.hair, 0.8);
  for (int side : {-1, 1}) {
    cairo_move_to(cr, side * 4.0, -6 - f.brows);
    cairo_curve_to(cr, side * 8.0, -9.5 - f.brows, side * 12.0, -9.5 - f.brows, side * 15.0, -6.5 - f.brows);
    Set(cr, brow);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  // Nose.
  cairo_move_to(cr, -1.2, 8);
  cairo_curve_to(cr, 0, 10, 1.5, 10, 2.2, 9);
  Set(cr, Shade(skin, 0.7));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  DrawMouth(cr, f);
  // Fringe over the forehead.
  const ArtColour h = look.hair;
  cairo_move_to(cr, -25, -2);
  cairo_curve_to(cr, -28, -36, 28, -36, 25, -2);
  // The upper arc is shared and only the lower edge depends on the style. Both branches must end
  // at (-25, -2), where the path began.
  if (look.hairStyle == 2) {
    cairo_curve_to(cr, 18, -14, 8, -14, 2, -10);
    cairo_curve_to(cr, -6, -16, -18, -14, -25, -2);
  } else {
    cairo_curve_to(cr, 20, -16, 12, -18, 6, -12);
    cairo_curve_to(cr, 2, -20, -8, -19, -12, -14);
    cairo_curve_to(cr, -16, -17, -22, -12, -25, -2);
  }
  cairo_close_path(cr);
  FillLined(cr, h, 1.1);
  // A shine on the hair.
  cairo_move_to(cr, -12, -24);
  cairo_curve_to(cr, -4, -28, 6, -28, 12, -25);
  Set(cr, Lighten(h, 0.35), 0.8);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void DrawGirl(cairo_t* cr, const GirlLook& look, const Pose& p) {
  cairo_save(cr);
  // The whole body turns about her hips and shakes as she squirms.
  cairo_translate(cr, p.shake.x, p.shake.y);
  // Moves the hips to the origin, turns, and moves back, so the hips stay still while the rest
  // swings. The shake is applied outside the turn and so is not turned itself.
  cairo_translate(cr, kHips.x, kHips.y);
  cairo_rotate(cr, p.squirm);
  cairo_translate(cr, -kHips.x, -kHips.y);
  const double behind = 0.86;
  // Far side first.
  DrawLeg(cr, look, p.farHip, p.farKnee, p.farAnkle, p.farFootTurn, behind);
  DrawArm(cr, look, p.farShoulder, p.farElbow, p.farHand, behind, true, true);
  // Hair and head behind the near arm's forearm.
  cairo_save(cr);
  // The same move, tilt and scale as for the head near the end of this function; if they differed,
  // the hair behind would come loose from the head.
  cairo_translate(cr, p.head.x, p.head.y);
  cairo_rotate(cr, p.headTilt);
  cairo_scale(cr, kHeadScale, kHeadScale);
  DrawHairBack(cr, look);
  cairo_restore(cr);
  // Only the forearm here. The upper arm follows after the torso, so that the shoulder lies over
  // the body.
  DrawArm(cr, look, p.shoulder, p.elbow, p.hand, 1.0, true, false);
  // Neck.
  const P chin = p.head + P{std::sin(-p.headTilt), std::cos(p.headTilt)} * 18;
  // The neck starts at the chin, found by going 18 units down the tilted head. With the tilt at
  // -0.52 that is about (9, 16) from the head's centre, so the neck follows when the head sways.
  Limb(cr, chin, p.shoulder + P{-8, -4}, 15, 19);
  FillLined(cr, Shade(look.skin, 0.93));
  // Drawn before the torso, whose outline and shorts then cover the top of the thigh.
  DrawLeg(cr, look, p.hip, p.knee, p.ankle, p.footTurn, 1.0);
  // Torso, clothes, navel.
  SmoothClosed(cr, TorsoOutline(p));
  FillLined(cr, look.skin, 1.2);
  DrawClothes(cr, look, p);
  Ellipse(cr, kBelly + P{0, -p.breath}, 1.6, 2.6, 0.2);
  Set(cr, Shade(look.skin, 0.6));
  cairo_fill(cr);
  // The armpit's soft crease.
  cairo_move_to(cr, kArmpit.x - 8, kArmpit.y - 2);
  cairo_curve_to(cr, kArmpit.x - 3, kArmpit.y + 3, kArmpit.x + 4, kArmpit.y + 3, kArmpit.x + 8, kArmpit.y);
  Set(cr, Shade(look.skin, 0.78));
  cairo_set_line_width(cr, 1.1);
  cairo_stroke(cr);
  // Near arm in front.
  DrawArm(cr, look, p.shoulder, p.elbow, p.hand, 1.0, false, true);
  // Head.
  cairo_save(cr);
  cairo_translate(cr, p.head.x, p.head.y);
  cairo_rotate(cr, p.headTilt);
  cairo_scale(cr, kHeadScale, kHeadScale);
  DrawHead(cr, look, p.face);
  cairo_restore(cr);
  cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------
// Items.

void ItemPath(cairo_t* cr, int item, const GirlLook* look) {
  // Drawn in a box of -50..50, upright.
  const ArtColour skin = look ? look->skin : ArtColour{0.98, 0.80, 0.68};
  // These line settings stay in the context for whatever is drawn next; DrawItemAt restores them
  // afterwards.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The numbers are the positions in PlanClip's list of item names, so the two must be changed
  // together.
  switch (item) {
    case 0: {  // Hand: an open palm
      for (int i = 0; i < 4; ++i) {
        // Makes the middle fingers longest: the tips lie at -35, -41, -41 and -35. The palm is
        // drawn last and covers their lower ends.
        const double x = -18 + i * 12.0, top = -44 + std::abs(i - 1.5) * 6;
        Limb(cr, {x, 4}, {x, top}, 10, 9);
        FillLined(cr, skin, 2);
      }
      Limb(cr, {-20, 16}, {-42, -6}, 11, 9);
      FillLined(cr, skin, 2);
      RoundedRect(cr, -26, -6, 50, 50, 16);
      FillLined(cr, skin, 2);
      break;
    }
    case 1: {  // Finger: a fist pointing up
      Limb(cr, {2, 0}, {2, -46}, 12, 11);
      FillLined(cr, skin, 2);
      RoundedRect(cr, -20, -8, 40, 44, 14);
      FillLined(cr, skin, 2);
      for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, -14, 4 + i * 9.0);
        cairo_line_to(cr, 10, 4 + i * 9.0);
      }
      Set(cr, Shade(skin, 0.65));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      break;
    }
    case 2: {  // Feather
      cairo_move_to(cr, -30, 44);
      cairo_curve_to(cr, -40, 10, -10, -40, 32, -46);
      cairo_curve_to(cr, 30, -10, 0, 30, -30, 44);
      FillLined(cr, {0.98, 0.72, 0.82}, 2);
      cairo_move_to(cr, -36, 50);
      cairo_curve_to(cr, -16, 10, 6, -20, 32, -46);
      Set(cr, {0.75, 0.42, 0.55});
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
      for (int i = 1; i < 7; ++i) {
        const double t = i / 7.0;
        const P a{-36 + 68 * t, 50 - 96 * t};
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, a.x - 12 + t * 4, a.y - 2 - t * 6);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, a.x + 6, a.y + 10);
      }
      Set(cr, {0.85, 0.55, 0.68});
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
      break;
    }
    case 3:    // Toothbrush
    case 5: {  // Electric toothbrush
      const bool electric = item == 5;
      cairo_save(cr);
      cairo_rotate(cr, 0.6);
      if (electric) {
        RoundedRect(cr, -9, -14, 18, 62, 8);
        FillLined(cr, {0.45, 0.70, 0.95}, 2);
        Ellipse(cr, {0, 14}, 4, 4);
        FillLined(cr, {0.95, 0.95, 0.98}, 1.5);
        RoundedRect(cr, -4, -40, 8, 28, 3);
        FillLined(cr, {0.92, 0.94, 0.98}, 2);
        Ellipse(cr, {0, -44}, 8, 8);
        FillLined(cr, {0.85, 0.95, 1.0}, 2);
      } else {
        RoundedRect(cr, -5, -30, 10, 78, 5);
        FillLined(cr, {0.35, 0.75, 0.62}, 2);
        RoundedRect(cr, -7, -48, 14, 22, 4);
        FillLined(cr, {0.35, 0.75, 0.62}, 2);
        // Five bristle tufts, 2.8 high at steps of 4.2, collected into one path and painted
        // together.
        for (int i = 0; i < 5; ++i) {
          cairo_rectangle(cr, -14, -47 + i * 4.2, 8, 2.8);
        }
        Set(cr, {1, 1, 1});
        cairo_fill_preserve(cr);
        Set(cr, {0.6, 0.7, 0.75});
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
      }
      cairo_restore(cr);
      break;
    }
    case 4: {  // Car: a toy car
      RoundedRect(cr, -44, -8, 88, 28, 10);
      FillLined(cr, {0.92, 0.30, 0.30}, 2);
      cairo_move_to(cr, -24, -8);
      cairo_curve_to(cr, -18, -30, 18, -30, 26, -8);
      cairo_close_path(cr);
      FillLined(cr, {0.92, 0.30, 0.30}, 2);
      cairo_move_to(cr, -17, -10);
      cairo_curve_to(cr, -13, -24, -2, -24, -2, -10);
      cairo_close_path(cr);
      cairo_move_to(cr, 3, -10);
      cairo_curve_to(cr, 3, -24, 14, -22, 19, -10);
      cairo_close_path(cr);
      FillLined(cr, {0.75, 0.90, 1.0}, 1.5);
      for (double x : {-24.0, 24.0}) {
        Ellipse(cr, {x, 22}, 10, 10);
        FillLined(cr, {0.2, 0.2, 0.24}, 2);
        Ellipse(cr, {x, 22}, 4, 4);
        FillLined(cr, {0.8, 0.8, 0.85}, 1);
      }
      break;
    }
    case 6:    // China brush: bamboo handle, soft dark tip
    case 8: {  // Paint brush: wooden handle, ferrule, coloured tip
      const bool china = item == 6;
      cairo_save(cr);
      cairo_rotate(cr, -0.55);
      RoundedRect(cr, -5, -20, 10, 70, 5);
      FillLined(cr, china ? ArtColour{0.80, 0.70, 0.40} : ArtColour{0.78, 0.50, 0.30}, 2);
      if (china) {
        for (double y : {0.0, 22.0}) {
          cairo_move_to(cr, -5, y);
          cairo_line_to(cr, 5, y);
        }
        Set(cr, {0.55, 0.45, 0.22});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
      } else {
        cairo_rectangle(cr, -6, -30, 12, 12);
        FillLined(cr, {0.80, 0.82, 0.86}, 1.5);
      }
      cairo_move_to(cr, -7, china ? -20 : -30);
      cairo_curve_to(cr, -9, -40, -2, -50, 0, -54);
      cairo_curve_to(cr, 2, -50, 9, -40, 7, china ? -20 : -30);
      cairo_close_path(cr);
      FillLined(cr, china ? ArtColour{0.16, 0.14, 0.16} : ArtColour{0.95, 0.55, 0.25}, 1.5);
      cairo_restore(cr);
      break;
    }
    case 7: {  // Massager: a handle and a round humming head
      cairo_save(cr);
      cairo_rotate(cr, 0.45);
      RoundedRect(cr, -8, -10, 16, 58, 8);
      FillLined(cr, {0.70, 0.55, 0.90}, 2);
      Ellipse(cr, {0, -24}, 20, 16);
      FillLined(cr, {0.82, 0.70, 0.98}, 2);
      cairo_restore(cr);
      for (int side : {-1, 1}) {
        for (int i = 0; i < 2; ++i) {
          // Without a new sub-path cairo would join the end of one arc to the start of the next
          // with a straight line.
          cairo_new_sub_path(cr);
          cairo_arc(cr, 10, -30, 26 + i * 8.0, side < 0 ? kPi * 0.9 : -kPi * 0.25,
                    side < 0 ? kPi * 1.15 : kPi * 0.02);
        }
      }
      Set(cr, {0.55, 0.40, 0.80});
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      break;
    }
    case 9: {  // Hairbrush: an oval head full of bristles
      cairo_save(cr);
      cairo_rotate(cr, 0.5);
      RoundedRect(cr, -7, 6, 14, 44, 7);
      FillLined(cr, {0.95, 0.62, 0.72}, 2);
      Ellipse(cr, {0, -18}, 21, 28);
      FillLined(cr, {0.95, 0.62, 0.72}, 2);
      Ellipse(cr, {0, -18}, 15, 22);
      FillLined(cr, {0.35, 0.30, 0.35}, 1);
      Set(cr, {1, 1, 1});
      for (int r = -2; r <= 2; ++r)
        for (int c = -1; c <= 1; ++c) {
          Ellipse(cr, {c * 8.0, -18 + r * 8.0}, 1.8, 1.8);
        }
      cairo_fill(cr);
      cairo_restore(cr);
      break;
    }
    case 10: {  // Doll
      cairo_move_to(cr, -22, 44);
      cairo_line_to(cr, -12, -4);
      cairo_line_to(cr, 12, -4);
      cairo_line_to(cr, 22, 44);
      cairo_close_path(cr);
      FillLined(cr, {0.95, 0.45, 0.60}, 2);
      Limb(cr, {-10, 2}, {-26, 20}, 7, 6);
      FillLined(cr, skin, 1.5);
      Limb(cr, {10, 2}, {26, 20}, 7, 6);
      FillLined(cr, skin, 1.5);
      Ellipse(cr, {0, -22}, 20, 20);
      FillLined(cr, {0.98, 0.78, 0.30}, 2);
      Ellipse(cr, {0, -19}, 14, 15);
      FillLined(cr, skin, 1.5);
      Set(cr, {0.2, 0.15, 0.15});
      Ellipse(cr, {-5, -20}, 2, 2.4);
      Ellipse(cr, {5, -20}, 2, 2.4);
      cairo_fill(cr);
      cairo_move_to(cr, -4, -12);
      cairo_curve_to(cr, -2, -9, 2, -9, 4, -12);
      Set(cr, {0.7, 0.25, 0.3});
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
      break;
    }
    case 11: {  // Mask: a carnival mask with a plume
      // The plume goes first so that the mask covers its root.
      cairo_move_to(cr, 30, -14);
      cairo_curve_to(cr, 40, -46, 48, -40, 44, -22);
      Set(cr, {0.98, 0.80, 0.35});
      cairo_set_line_width(cr, 6);
      cairo_stroke(cr);
      cairo_move_to(cr, -44, -6);
      cairo_curve_to(cr, -40, -26, -8, -24, 0, -14);
      cairo_curve_to(cr, 8, -24, 40, -26, 44, -6);
      cairo_curve_to(cr, 40, 18, 8, 18, 0, 6);
      cairo_curve_to(cr, -8, 18, -40, 18, -44, -6);
      cairo_close_path(cr);
      FillLined(cr, {0.55, 0.35, 0.85}, 2);
      Set(cr, {0.18, 0.10, 0.22});
      Ellipse(cr, {-19, -4}, 10, 6, 0.15);
      Ellipse(cr, {19, -4}, 10, 6, -0.15);
      cairo_fill(cr);
      Set(cr, {0.98, 0.85, 0.40});
      for (double x : {-32.0, -6.0, 6.0, 32.0}) Ellipse(cr, {x, 8}, 2, 2);
      cairo_fill(cr);
      break;
    }
    default: {  // A sparkling star (the episode's special items)
      cairo_new_path(cr);
      for (int i = 0; i < 10; ++i) {
        // Ten corners at steps of 36 degrees, starting straight up and alternating between radius
        // 44 and 18, make the five points.
        const double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 18 : 44;
        if (i == 0)
          cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
        else
          cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
      }
      cairo_close_path(cr);
      FillLined(cr, {1.0, 0.85, 0.30}, 2.5);
      break;
    }
  }
}

// Scales the item's box of 100 units to `size`, and its outlines with it: at size 46 a line of 2
// becomes 0.92. The look only supplies the skin colour and may be null.
void DrawItemAt(cairo_t* cr, int item, P at, double size, double angle, const GirlLook* look) {
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, size / 100, size / 100);
  ItemPath(cr, item, look);
  cairo_restore(cr);
}

// Short curved strokes around a point, moving outwards over the clip: where she is tickled.
void DrawMarks(cairo_t* cr, P at, double strength, double phase, double zoom) {
  // Strength 1 gives 7 marks and strength 2 gives 10.
  const int n = 4 + static_cast<int>(std::round(strength * 3));
  // Shrinks the marks as the view closes in, so that they do not grow with the whole zoom: at zoom
  // 2 the unit is 1 / 1.6 = 0.625. Up to a zoom of 1.25 it stays 1.
  const double unit = 1 / std::max(1.0, zoom * 0.8);
  for (int i = 0; i < n; ++i) {
    const double a = kTau * i / n + 0.4;
    // The wave runs a whole three times over the clip, so the marks meet when it loops. Each jumps
    // back from 1 to 0 on its way, which is not seen because the opacity is zero at both ends.
    const double wave = std::fmod(phase * 3 + i * 0.37, 1.0);
    const double r = (22 + wave * 16) * unit * (1 + 0.2 * strength);
    const double alpha = std::sin(kPi * wave);
    const P c = at + P{std::cos(a), std::sin(a)} * r;
    const P d = Perp({std::cos(a), std::sin(a)}) * (7 * unit);
    cairo_move_to(cr, c.x - d.x, c.y - d.y);
    cairo_curve_to(cr, c.x - d.x * 0.3 + std::cos(a) * 4 * unit, c.y - d.y * 0.3 + std::sin(a) * 4 * unit,
                   c.x + d.x * 0.3 + std::cos(a) * 4 * unit, c.y + d.y * 0.3 + std::sin(a) * 4 * unit,
                   c.x + d.x, c.y + d.y);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Set(cr, {0.45, 0.10, 0.25}, 0.8 * alpha);
    cairo_set_line_width(cr, 6.0 * unit);
    // Keeps the path so that the same curve is drawn twice, a wide dark stroke and a narrow light
    // one over it; the mark then reads on skin, cloth and wall.
    cairo_stroke_preserve(cr);
    Set(cr, {1, 0.97, 0.75}, alpha);
    cairo_set_line_width(cr, 3.4 * unit);
    cairo_stroke(cr);
  }
}

void DrawSparkles(cairo_t* cr, P around, double phase) {
  for (int i = 0; i < 9; ++i) {
    const double a = kTau * (i / 9.0 + phase * 0.5);
    const double r = 40 + 22 * std::sin(kTau * (phase * 2 + i * 0.21));
    const P c = around + P{std::cos(a) * r * 1.6, std::sin(a) * r};
    const double s = 3 + 3 * std::abs(std::sin(kTau * (phase * 3 + i * 0.3)));
    // A four-pointed star: tips at distance s and waists at 0.3 s on the diagonals.
    cairo_move_to(cr, c.x, c.y - s);
    cairo_line_to(cr, c.x + s * 0.3, c.y - s * 0.3);
    cairo_line_to(cr, c.x + s, c.y);
    cairo_line_to(cr, c.x + s * 0.3, c.y + s * 0.3);
    cairo_line_to(cr, c.x, c.y + s);
    cairo_line_to(cr, c.x - s * 0.3, c.y + s * 0.3);
    cairo_line_to(cr, c.x - s, c.y);
    cairo_line_to(cr, c.x - s * 0.3, c.y - s * 0.3);
    cairo_close_path(cr);
    Set(cr, {1.0, 0.92, 0.45});
    cairo_fill(cr);
  }
}

void DrawHearts(cairo_t* cr, double phase) {
  for (int i = 0; i < 6; ++i) {
    // The hearts start a sixth of the clip apart and rise from y = 200 to 30. The opacity is zero
    // at the bottom and the top, so the jump back down does not show.
    const double t = std::fmod(phase + i / 6.0, 1.0);
    const P c{120 + i * 62.0 + 10 * std::sin(kTau * (t + i * 0.3)), 200 - t * 170};
    const double s = 6 + 3 * (i % 3);
    cairo_move_to(cr, c.x, c.y + s);
    cairo_curve_to(cr, c.x - s * 1.6, c.y - s * 0.2, c.x - s * 0.6, c.y - s * 1.4, c.x, c.y - s * 0.5);
    cairo_curve_to(cr, c.x + s * 0.6, c.y - s * 1.4, c.x + s * 1.6, c.y - s * 0.2, c.x, c.y + s);
    Set(cr, {0.96, 0.36, 0.52}, std::sin(kPi * t));
    cairo_fill(cr);
  }
}

// ---------------------------------------------------------------------------------------------
// The plan of a frame.

struct Motion {
  double p = 0;      // 0..1 over the clip (loops: the last frame leads into the first)
  double t = 0;      // seconds from the start
  double secs = 2;   // the clip's length
  int frame = 0, frames = 1;
};

// Whole cycles of `perSecond` over the clip, so that loops meet.
double Cycles(const Motion& m, double perSecond) { return std::max(1.0, std::round(m.secs * perSecond)); }
// The offset is a share of a turn, not radians: 0.25 makes the sine a cosine. The rate is rounded
// to whole cycles: in a 2 second clip 1.5 a second gives 3 cycles, and 0.45 a second gives 0.9,
// rounded to 1.
double Wave(const Motion& m, double perSecond, double offset = 0) {
  return std::sin(kTau * (m.p * Cycles(m, perSecond) + offset));
}

// Shuts the eyes for three frames from the given share of the clip: at 0.5 of 100 frames these are
// 50, 51 and 52. Clips under 20 frames have no blink.
bool Blinking(const Motion& m, double at) {
  if (m.frames < 20) return false;
  const int start = static_cast<int>(m.frames * at);
  return m.frame >= start && m.frame < start + 3;
}

// Sets breath and the vertical shake but adds to the head's tilt, so a second call on the same
// pose adds that sway again. The breath starts at 0 on the first frame and peaks in the middle of
// its cycle.
void Breathe(Pose& pose, const Motion& m) {
  pose.breath = 0.5 - 0.5 * std::cos(kTau * m.p * Cycles(m, 0.45));
  pose.shake.y = 0.8 * Wave(m, 0.5);
  pose.headTilt += 0.025 * Wave(m, 0.5, 0.25);
}

void Laugh(Pose& pose, const Motion& m, double strength) {
  Breathe(pose, m);
  pose.squirm = 0.018 * strength * Wave(m, 1.5);
  // Replaces the gentle shake that Breathe has just set, so Breathe must run first.
  pose.shake = {1.2 * strength * Wave(m, 3, 0.1), 1.6 * strength * Wave(m, 3.5)};
  // The absolute value makes the leg only lift from its rest, never sink into the sofa, and gives
  // two kicks in each cycle. Subtracting from y moves a joint up.
  const double kick = std::abs(Wave(m, 1.0));
  pose.knee.y -= 9 * strength * kick;
  pose.farKnee.y -= 7 * strength * std::abs(Wave(m, 1.0, 0.25));
  pose.ankle.y -= 4 * strength * kick;
  pose.footTurn = 0.22 * strength * Wave(m, 2);
  pose.farFootTurn = -0.2 * strength * Wave(m, 2, 0.3);
  pose.elbow = pose.elbow + P{4, 4} * (strength * std::abs(Wave(m, 1.0, 0.1)));
  pose.headTilt += 0.06 * strength * Wave(m, 2.5);
  Face& f = pose.face;
  f.laughEyes = 1;
  // At strength 1 the mouth moves between 0.45 and 0.80; at strength 2 the peak of 1.15 is held at
  // 1.
  f.mouthOpen = std::clamp(0.45 + 0.35 * strength * std::abs(Wave(m, 2.5)), 0.0, 1.0);
  f.blush = std::min(1.0, 0.5 + 0.3 * strength);
  f.brows = 1.5;
  // Reached by the Win shots (1.7 and 2.0) and the second face reaction (1.6), not by the milder
  // laughs.
  f.tears = strength > 1.5 ? 1 : 0;
}

// Starts from the resting pose and lets the shot's case change it. Laugh writes most of the face,
// so a case that wants a different eye or mouth has to set it after that call. What the case
// leaves alone keeps the defaults: the whole view, no item and no marks.
Frame PlanFrame(const ClipArt& art, const Motion& m) {
  Frame fr;
  Pose& pose = fr.pose;
  Face& f = pose.face;
  fr.phase = m.p;
  const P area = AreaPoint(art.area);
  auto viewOn = [&](int a) {
    // Looks slightly beside the area so that it sits well in the picture: for the feet the centre
    // is (548, 199) instead of (578, 205).
    fr.look = AreaPoint(a) + P{a == 4 ? -30.0 : 0.0, a == 1 ? 8.0 : -6.0};
    fr.zoom = a == 4 ? 2.1 : 2.0;
  };
  switch (art.shot) {
    // Both shots breathe and blink; Idle keeps the whole view while Calm closes in on its area.
    case Shot::Idle:
    case Shot::Calm: {
      Breathe(pose, m);
      if (Blinking(m, 0.62)) f.eyeOpen = 0;
      if (art.variant == 2) {
        pose.footTurn = 0.16 * Wave(m, 1);
        pose.farFootTurn = 0.16 * Wave(m, 1, 0.2);
      } else if (art.variant == 3) {
        f.gazeX = 1.6 * Wave(m, 0.5);
        f.smile = 0.9;
      } else if (art.variant == 4) {
        pose.elbow = pose.elbow + P{-3, -3} * pose.breath;
        pose.farElbow = pose.farElbow + P{-3, 2} * pose.breath;
      }
      if (art.shot == Shot::Calm) viewOn(art.area);
      break;
    }
    case Shot::Reaction:
      Laugh(pose, m, art.variant ? 1.3 : 1.0);
      viewOn(art.area);
      fr.marksArea = art.area;
      fr.marks = 1;
      break;
    case Shot::Win: {
      Laugh(pose, m, art.variant ? 2.0 : 1.7);
      viewOn(art.area);
      fr.marksArea = art.area;
      fr.marks = 2;
      fr.item = art.item;
      // The two waves are a quarter turn apart, so the item circles close to the area instead of
      // sliding along a line.
      fr.itemAt = area + P{16 + 6 * Wave(m, 2), -16 + 5 * Wave(m, 2, 0.25)};
      fr.itemAngle = -0.5 + 0.35 * Wave(m, 2, 0.1);
      fr.itemSize = 46;
      break;
    }
    case Shot::Speaking: {
      Breathe(pose, m);
      bool speaking = false;
      // The ranges are frame numbers with both ends included.
      for (auto [a, b] : art.speech)
        if (m.frame >= a && m.frame <= b) {
          speaking = true;
          // The mouth closes every 4 frames, which is 0.16 s at 25 frames a second, the syllable
          // length in ArtSample. Its least opening of 0.12 lies above DrawMouth's limit for a
          // closed mouth, so it stays an open shape through the whole line.
          const double s = std::abs(std::sin(kPi * (m.frame - a) / 4.0));
          f.mouthOpen = 0.12 + 0.45 * s;
          f.brows = 1.2;
        }
      if (!speaking && art.variant == 9) {  // the episode's end: she laughs between her lines
        f.laughEyes = 1;
        f.mouthOpen = 0.35;
      }
      if (art.variant == 1 || art.variant == 2) f.blush = 0.7;  // breathless after the tickling
      pose.headTilt += 0.04 * std::sin(kTau * m.t * 0.8);
      if (!speaking && Blinking(m, 0.5)) f.eyeOpen = 0;
      // In longer clips the first three of every 70 frames are a blink if they fall within a line.
      if (speaking && m.frames > 40 && (m.frame % 70) < 3) f.eyeOpen = 0;
      break;
    }
    case Shot::Transition: {
      Breathe(pose, m);
      // Divides by frames - 1 so that the last frame arrives exactly at the close view; the clip
      // position m.p would stop short of 1. A clip of one frame shows the end of the move.
      const double s = Smooth(m.frames > 1 ? static_cast<double>(m.frame) / (m.frames - 1) : 1);
      P to = area;
      viewOn(art.area);
      to = fr.look;
      // viewOn has put the target in the frame, and it is now replaced by the point on the way
      // there. Half way, a target zoom of 2 gives 1.5.
      fr.look = Lerp({kW / 2, kH / 2}, to, s);
      fr.zoom = 1 + (fr.zoom - 1) * s;
      f.brows = 2;
      f.smile = 1;
      f.gazeX = -1;
      break;
    }
    case Shot::Face: {
      if (art.variant == 0) {
        Breathe(pose, m);
        if (Blinking(m, 0.4)) f.eyeOpen = 0;
      } else {
        Laugh(pose, m, art.variant == 2 ? 1.6 : 0.9);
        if (art.variant == 1) f.mouthOpen *= 0.6;
      }
      // The close view enlarges movement 3.3 times, so the shake is damped.
      pose.shake = pose.shake * 0.4;
      fr.look = pose.head + P{2, 6};
      fr.zoom = 3.3;
      // Turns the picture against the head so that the face stands upright. It has to come after
      // Breathe or Laugh, which change the tilt.
      fr.turn = -pose.headTilt;
      break;
    }
    case Shot::ItemReaction: {
      Laugh(pose, m, 0.6);
      // Undoes the squeezed eyes that Laugh set, so that the pupils can be seen turning towards
      // the item.
      f.laughEyes = 0;
      f.gazeX = 1.5;
      f.mouthOpen *= 0.6;
      fr.item = art.item;
      fr.itemAt = {222 + 4 * Wave(m, 1), 70 + 6 * Wave(m, 1, 0.25)};
      fr.itemAngle = 0.3 * Wave(m, 1.5);
      fr.itemSize = 56;
      break;
    }
    case Shot::SuperItem:
      Laugh(pose, m, 1.4);
      // No drawing has this number, so ItemPath falls to its star.
      fr.item = 99;
      // Goes from the armpit to the feet and back once per clip, slowing at both ends, 34 units
      // above the line between them. Start and end meet, and the star makes one whole turn
      // meanwhile.
      fr.itemAt = Lerp(kArmpit, kFeet, 0.5 - 0.5 * std::cos(kTau * m.p)) + P{0, -34};
      fr.itemAngle = kTau * m.p;
      fr.itemSize = 40;
      fr.sparkles = true;
      fr.marksArea = 2;
      fr.marks = 1;
      break;
    case Shot::Scene:
      Breathe(pose, m);
      f.smile = 1;
      f.blush = 0.5;
      f.wink = Blinking(m, 0.35);
      fr.hearts = true;
      break;
    case Shot::Pattern:
      break;
  }
  return fr;
}

// The similarity (scale, turn, offset) that best carries the drawn points of the whole view onto
// the look's area points: each episode's girl sits where that episode's circles are.
struct Fit {
  double a = 1, b = 0, tx = 0, ty = 0;  // x' = a x - b y + tx, y' = b x + a y + ty
  // The scale is the length of (a, b) and the turn is its angle. The defaults change nothing.
  P Apply(P p) const { return {a * p.x - b * p.y + tx, b * p.x + a * p.y + ty}; }
};

// The look's area points are on a grid three times the canvas with y upwards: (960, 540) becomes
// (320, 180), and (0, 0) the lower left corner at (0, 360).
P ToCanvas(std::pair<double, double> ws) { return {ws.first / 3, kH - ws.second / 3}; }

// A least-squares fit. A similarity can only scale, turn and shift, so four arbitrary points are
// met as nearly as possible rather than exactly. The look's points must not all coincide: the
// scale would be 0, which cairo rejects.
Fit FitLook(const GirlLook& look) {
  const P from[4] = {kArmpit, kBelly, kHips, kFeet};
  P to[4];
  for (int i = 0; i < 4; ++i) to[i] = ToCanvas(look.areaPoints[static_cast<std::size_t>(i)]);
  P mf{0, 0}, mt{0, 0};
  for (int i = 0; i < 4; ++i) {
    mf = mf + from[i] * 0.25;
    mt = mt + to[i] * 0.25;
  }
  double sxx = 0, sxy = 0, norm = 0;
  for (int i = 0; i < 4; ++i) {
    const P f = from[i] - mf, t = to[i] - mt;
    // With both sets measured from their centres, the first sum measures how well they agree
    // unturned and the second how far one is turned against the other. Divided by `norm` they give
    // a and b directly. `norm` cannot be zero, because the four drawn points are fixed and
    // distinct.
    sxx += f.x * t.x + f.y * t.y;
    sxy += f.x * t.y - f.y * t.x;
    norm += f.x * f.x + f.y * f.y;
  }
  Fit fit;
  fit.a = sxx / norm;
  fit.b = sxy / norm;
  // Chooses the offset that carries the centre of the drawn points onto the centre of the look's
  // points.
  fit.tx = mt.x - (fit.a * mf.x - fit.b * mf.y);
  fit.ty = mt.y - (fit.b * mf.x + fit.a * mf.y);
  return fit;
}

// The frame on a `width` x `height` picture: the scene moved by the fit, seen through the view.
void DrawFrame(cairo_t* cr, const ClipArt& art, const Frame& fr, const Fit& fit, double width, double height) {
  cairo_save(cr);
  cairo_scale(cr, width / kW, height / kH);
  // The point to look at counts only when there is a zoom or a turn; otherwise the whole canvas is
  // shown.
  if (fr.zoom != 1 || fr.turn != 0) {
    // The look point is given in scene coordinates, while the view works after the fit, so it has
    // to be moved by the fit first.
    const P look = fit.Apply(fr.look);
    cairo_translate(cr, kW / 2, kH / 2);
    cairo_scale(cr, fr.zoom, fr.zoom);
    // The comparison counts as 1 or 0: a view that has its own turn also cancels the turn of the
    // fit, so faces stand upright in each episode, and other views keep it.
    cairo_rotate(cr, fr.turn - std::atan2(fit.b, fit.a) * (fr.turn != 0));
    cairo_translate(cr, -look.x, -look.y);
  }
  cairo_matrix_t m;
  // Cairo takes the matrix column by column, so the four values are x' from x, y' from x, x' from
  // y and y' from y. The transform set last acts first on the points: scene, fit, view, then
  // picture size.
  cairo_matrix_init(&m, fit.a, fit.b, -fit.b, fit.a, fit.tx, fit.ty);
  cairo_transform(cr, &m);
  DrawRoom(cr, art.look);
  DrawSofaBack(cr, art.look);
  DrawSofaSeat(cr, art.look);
  DrawGirl(cr, art.look, fr.pose);
  if (fr.marksArea) DrawMarks(cr, AreaPoint(fr.marksArea), fr.marks, fr.phase, fr.zoom);
  if (fr.item >= 0) DrawItemAt(cr, fr.item, fr.itemAt, fr.itemSize, fr.itemAngle, &art.look);
  if (fr.sparkles) DrawSparkles(cr, fr.itemAt, fr.phase);
  if (fr.hearts) DrawHearts(cr, fr.phase);
  cairo_restore(cr);
}

// Cairo's premultiplied BGRA (as 32-bit words) into straight RGBA bytes.
void ToRgba(cairo_surface_t* s, std::uint8_t* out, int width, int height) {
  // Cairo may still hold back drawing; the flush is needed before the memory is read directly.
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::uint8_t* o = out + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, o += 4) {
      const std::uint32_t v = row[x];
      const unsigned a = v >> 24;
      unsigned r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
      // Undoes the premultiplying, with half of alpha added to round to nearest: 64 at alpha 128
      // gives (16320 + 64) / 128 = 128. Alpha 0 would divide by zero, and alpha 255 needs no
      // change.
      if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      }
      o[0] = static_cast<std::uint8_t>(std::min(r, 255u));
      o[1] = static_cast<std::uint8_t>(std::min(g, 255u));
      o[2] = static_cast<std::uint8_t>(std::min(b, 255u));
      o[3] = static_cast<std::uint8_t>(a);
    }
  }
}

// Owns a transparent ARGB image and its context, and releases both at the end of the scope. It
// must not be copied, as both copies would release the same handles.
struct Surface {
  cairo_surface_t* s = nullptr;
  cairo_t* cr = nullptr;
  Surface(int w, int h) {
    s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(s);
  }
  ~Surface() {
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
};

// ---------------------------------------------------------------------------------------------
// Sound.

double Noise(std::uint64_t seed, std::size_t k) { return 2 * Hash01(seed * 0x9E3779B97F4A7C15ull + k) - 1; }

// Breathy noise: white noise softened by a short moving average.
double Breath(std::uint64_t seed, std::size_t k, std::size_t total) {
  // Indices wrap round the clip, so the first samples are averaged with the last ones and the
  // noise has no click where the clip loops. `total` must not be zero.
  double s = 0;
  for (std::size_t i = 0; i < 6; ++i) s += Noise(seed, (k + total - i) % total);
  return s / 6;
}

// A voiced sound at `f0` through the formants of a vowel.
double Voiced(double t, double f0, int vowel) {
  // Each row holds two resonances of a vowel in hertz. The mask keeps any vowel number within the
  // four rows.
  static constexpr double kFormants[4][2] = {{800, 1200}, {500, 1800}, {350, 2200}, {520, 900}};
  const double f1 = kFormants[vowel & 3][0], f2 = kFormants[vowel & 3][1];
  double s = 0;
  for (int h = 1; h <= 14; ++h) {
    const double f = h * f0;
    // A harmonic is loud when it lies near a resonance: with a pitch of 300 and vowel 0, the
    // third, at 900 Hz, gets about 0.68 from the resonance at 800. The last term keeps some of
    // every harmonic, so the voice does not vanish between resonances.
    const double a = std::exp(-std::pow((f - f1) / 160, 2)) + 0.6 * std::exp(-std::pow((f - f2) / 220, 2)) +
                     0.15 / h;
    s += a * std::sin(kTau * f * t + h * 0.7);
  }
  return s * 0.35;
}

// One "ha" of a laugh or a syllable of speech, `u` seconds into it.
double Syllable(double u, double length, double f0, int vowel, std::uint64_t seed, std::size_t k,
                std::size_t total, double breathiness) {
  // Silent outside its own time, so callers can pass a time past the end and get the pause before
  // the next syllable.
  if (u < 0 || u >= length) return 0;
  // Rises over 12 ms and falls over the last 50 ms, so that it starts and stops without a click.
  // The exponential also lets it decay to about 8 % by its end.
  const double attack = std::min(1.0, u / 0.012), release = std::min(1.0, (length - u) / 0.05);
  const double env = attack * release * std::exp(-2.5 * u / length);
  const double glide = f0 * (1 - 0.12 * u / length);
  return env * (Voiced(u, glide, vowel) + breathiness * Breath(seed, k, total));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ClipArt PlanClip(std::string_view name, const GirlLook& look, std::vector<std::pair<int, int>> speech) {
  ClipArt art;
  art.look = look;
  art.speech = std::move(speech);
  // "E1_..." or "QualityTest_...": the key follows the first underscore.
  const std::size_t us = name.find('_');
  // A name without an underscore is used whole. For example "E1_Tickle_Hard_2_3" leaves
  // "Tickle_Hard_2_3", which becomes a Win shot with area 2, item 3 and variant 1.
  const std::string_view key = us == std::string_view::npos ? name : name.substr(us + 1);
  static constexpr std::string_view kAreas[] = {"ArmpitsArea", "BellyArea", "HipsArea", "FootsArea"};
  static constexpr std::string_view kItems[] = {"Hand",       "Finger",   "Feather",    "Toothbrush",
                                                "Car",        "ElectricToothbrush",     "ChinaBrush",
                                                "Massager",   "PaintBrush", "Hairbrush", "Doll", "Mask"};
  // Gives the area number from 1 to 4, or 0 when no area is named, so the result can be used as a
  // condition.
  auto areaIn = [&](std::string_view s) {
    for (int i = 0; i < 4; ++i)
      if (s.find(kAreas[i]) != std::string_view::npos) return i + 1;
    return 0;
  };
  auto endsWith = [](std::string_view s, std::string_view e) {
    return s.size() >= e.size() && s.substr(s.size() - e.size()) == e;
  };
  static constexpr std::string_view kIdle[] = {"FirstIdleVideo", "SecondIdleVideo", "ThirdIdleVideo",
                                               "FourIdleVideo"};
  for (int i = 0; i < 4; ++i)
    if (key == kIdle[i]) {
      art.shot = Shot::Idle;
      art.variant = i + 1;
      art.loops = true;
      return art;
    }
  if (key == "StoryVideo" || key.rfind("CheckpointVideo_", 0) == 0 || key == "WinEpisodeVideo") {
    art.shot = Shot::Speaking;
    // A checkpoint's variant is the last digit of its name, so "CheckpointVideo_2" gives 2; 9
    // marks the end of the episode for PlanFrame and ArtSample.
    art.variant = key == "WinEpisodeVideo" ? 9 : key.rfind("CheckpointVideo_", 0) == 0 ? key.back() - '0' : 0;
    return art;
  }
  if (key.rfind("Tickle_", 0) == 0) {
    // Tickle_{Easy|Hard}_{area}_{item}
    int area = 0, item = -1;
    char mode[8] = {0};
    // The key is copied into a string because sscanf needs a terminating zero, which a view may
    // lack. The width of 7 leaves room for the zero in `mode`. A key that does not give all three
    // parts goes on to the tests below.
    if (std::sscanf(std::string(key).c_str(), "Tickle_%7[A-Za-z]_%d_%d", mode, &area, &item) == 3) {
      art.shot = Shot::Win;
      art.area = std::clamp(area, 1, 4);
      art.item = item;
      art.variant = std::string_view(mode) == "Hard" ? 1 : 0;
      art.loops = true;
      return art;
    }
  }
  if (key.rfind("SuperItemVideo_", 0) == 0) {
    art.shot = Shot::SuperItem;
    art.loops = true;
    return art;
  }
  if (endsWith(key, "Item_Reaction")) {
    // "FeatherItem_Reaction" leaves "Feather", which is item 2. A name not in the list leaves the
    // item as it was.
    const std::string_view itemName = key.substr(0, key.size() - std::string_view("Item_Reaction").size());
    for (int i = 0; i < 12; ++i)
      if (itemName == kItems[i]) art.item = i;
    art.shot = Shot::ItemReaction;
    art.loops = true;
    return art;
  }
  if (const int area = areaIn(key)) {
    art.area = area;
    art.loops = true;
    // Looked for before the endings, so that a face key is not taken for a Transition or Reaction
    // shot.
    if (key.find("_Face_") != std::string_view::npos) {
      art.shot = Shot::Face;
      art.variant = endsWith(key, "Reaction1") ? 1 : endsWith(key, "Reaction2") ? 2 : 0;
    } else if (endsWith(key, "_Transition")) {
      art.shot = Shot::Transition;
      art.loops = false;
    } else if (endsWith(key, "Reaction")) {
      art.shot = Shot::Reaction;
    } else {
      art.shot = Shot::Calm;
      art.variant = 1;
    }
    return art;
  }
  // Whatever no rule above has matched is drawn as a general scene.
  art.shot = Shot::Scene;
  art.loops = true;
  return art;
}

std::string DescribeArt(const ClipArt& a) {
  // Four fixed decimals keep the text of a colour steady; smaller differences do not show in it. A
  // field added to the look or the plan has to be added to the text as well, or two plans that
  // differ only there will read the same.
  auto c = [](ArtColour x) {
    char b[48];
    std::snprintf(b, sizeof b, "%.4f,%.4f,%.4f", x.r, x.g, x.b);
    return std::string(b);
  };
  std::string s = "art3|" + std::to_string(static_cast<int>(a.shot)) + "|" + std::to_string(a.area) + "|" +
                  std::to_string(a.item) + "|" + std::to_string(a.variant) + "|" + (a.loops ? "loop" : "once") +
                  "|" + a.look.name + "|" + c(a.look.skin) + "|" + c(a.look.hair) + "|" + c(a.look.eyes) + "|" +
                  c(a.look.top) + "|" + c(a.look.bottom) + "|" + c(a.look.wall) + "|" + c(a.look.sofa) + "|" +
                  std::to_string(a.look.hairStyle);
  for (auto [x, y] : a.look.areaPoints) s += "|" + std::to_string(x) + "," + std::to_string(y);
  for (auto [from, to] : a.speech) s += "|s" + std::to_string(from) + "-" + std::to_string(to);
  return s;
}


std::array<std::pair<double, double>, 4> DrawnAreaPoints(const GirlLook& look) {
  const Fit fit = FitLook(look);
  std::array<std::pair<double, double>, 4> out;
  const P from[4] = {kArmpit, kBelly, kHips, kFeet};
  for (int i = 0; i < 4; ++i) {
    const P p = fit.Apply(from[i]);
    // The reverse of ToCanvas, so the result can be compared with the look's own area points. It
    // shows where the fit really puts the drawn points.
    out[static_cast<std::size_t>(i)] = {p.x * 3, (kH - p.y) * 3};
  }
  return out;
}

void DrawArtFrame(std::uint8_t* rgba, int width, int height, const ClipArt& art, int frame, int frames) {
  Surface s(width, height);
  Motion m;
  // At least one frame, so the divisions below cannot be by zero. `rgba` must have room for width
  // * height * 4 bytes.
  m.frames = std::max(1, frames);
  m.frame = frame;
  // Never reaches 1: the last of 50 frames is at 0.98, and the step to 1 is the first frame again.
  m.p = static_cast<double>(frame) / m.frames;
  m.t = frame / 25.0;
  m.secs = m.frames / 25.0;
  cairo_set_antialias(s.cr, CAIRO_ANTIALIAS_GOOD);
  // An opaque ground over the whole picture, so that places the scene does not reach show the wall
  // colour.
  Set(s.cr, art.look.wall);
  cairo_paint(s.cr);
  DrawFrame(s.cr, art, PlanFrame(art, m), FitLook(art.look), width, height);
  ToRgba(s.s, rgba, width, height);
}


double ArtSample(const ClipArt& art, std::size_t k, std::size_t total, int rate, int fps) {
  // The same plan gives the same sound each time, while clips that differ in look, shot, area or
  // variant get their own noise and pitches.
  const std::uint64_t seed = HashText(art.look.name) ^ static_cast<std::uint64_t>(art.shot) * 7919 ^
                             static_cast<std::uint64_t>(art.area) * 104729 ^
                             static_cast<std::uint64_t>(art.variant + 3) * 1299709;
  const double secs = static_cast<double>(total) / rate;
  const double t = static_cast<double>(k) / rate;
  const double p = static_cast<double>(k) / static_cast<double>(total);
  // Breathing under everything: whole breaths over the clip.
  const double breaths = std::max(1.0, std::round(secs * 0.45));
  // Only the positive half of the wave is kept, so breaths alternate with silence; squaring
  // softens their start and end.
  const double inhale = std::pow(std::max(0.0, std::sin(kTau * p * breaths)), 2);
  double out = 0.05 * inhale * Breath(seed, k, total);
  auto laugh = [&](double perSecond, double gain, double pitch) {
    // Fits a whole number of beats into the clip so that a loop meets: 2 s at 5.5 a second gives
    // 11 beats of 0.18 s.
    const double n = std::max(1.0, std::round(secs * perSecond));
    const double period = secs / n;
    const double u = std::fmod(t, period);
    const std::size_t idx = static_cast<std::size_t>(t / period);
    // Every fourth "ha" is a breath in: the laugh comes in bursts.
    if (idx % 4 == 3) return 0.04 * Breath(seed + 1, k, total) * std::sin(kPi * u / period);
    // Varies the pitch by up to 4 % at random for each beat and lowers it by 4 % with each "ha" of
    // a burst.
    const double f0 = pitch * (1 + 0.08 * (Hash01(seed + idx) - 0.5)) * (1 - 0.04 * (idx % 4));
    return gain * Syllable(u, period * 0.72, f0, 0, seed, k, total, 0.35);
  };
  switch (art.shot) {
    case Shot::Reaction:
      out += laugh(5.5, art.variant ? 0.28 : 0.22, 300);
      break;
    case Shot::Win:
    case Shot::SuperItem:
      out += laugh(6.5, art.variant ? 0.42 : 0.36, 330);
      break;
    case Shot::Face:
      if (art.variant) out += laugh(5.5, art.variant == 2 ? 0.32 : 0.2, 310);
      break;
    case Shot::ItemReaction:
      out += laugh(5, 0.14, 320);
      break;
    case Shot::Speaking: {
      const double frame = t * fps;
      for (auto [a, b] : art.speech)
        if (frame >= a && frame <= b + 1) {
          const double u0 = (frame - a) / fps;
          const double syl = 0.16;
          const std::size_t idx = static_cast<std::size_t>(u0 / syl);
          const double u = u0 - idx * syl;
          const double lineEnd = (b - a + 1) / static_cast<double>(fps);
          // The line falls towards its end, as a sentence does.
          const double f0 = 235 * (1 + 0.12 * (Hash01(seed + idx * 31 + a) - 0.5)) * (1 - 0.1 * u0 / lineEnd);
          // The hash is below 1, so this gives 0 to 3, the same for all samples of a syllable.
          const int vowel = static_cast<int>(Hash01(seed + idx * 17 + a) * 4);
          out += 0.22 * Syllable(u, syl * 0.85, f0, vowel, seed, k, total, 0.15);
        }
      if (art.variant == 9 && art.speech.size() > 0) {
        // The laugh begins four frames after the last range in the list, so the ranges are
        // expected in time order.
        const double frame0 = art.speech.back().second + 4;
        if (frame > frame0) out += laugh(5.5, 0.2, 320);
      }
      break;
    }
    case Shot::Scene: {
      // A short giggle in the middle.
      if (p > 0.4 && p < 0.7) out += laugh(6, 0.12, 330);
      break;
    }
    default:
      break;
  }
  // Short fades at both ends of clips that do not loop.
  if (!art.loops) {
    const double fade = 0.02;
    out *= std::min(1.0, std::min(t / fade, (secs - t) / fade));
  }
  return std::clamp(out, -1.0, 1.0);
}

void DrawItemPicture(std::uint8_t* rgba, int size, int item) {
  Surface s(size, size);
  cairo_set_antialias(s.cr, CAIRO_ANTIALIAS_GOOD);
  // A soft round badge behind the item, so that it reads on any background.
  cairo_t* cr = s.cr;
  // The badge is laid out on 128 units and scaled to the asked size. Outside the circle the
  // surface stays transparent.
  cairo_scale(cr, size / 128.0, size / 128.0);
  Ellipse(cr, {64, 64}, 60, 60);
  Set(cr, {1, 1, 1}, 0.92);
  cairo_fill_preserve(cr);
  Set(cr, {0.85, 0.75, 0.80});
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  DrawItemAt(cr, item, {64, 64}, 96, 0, nullptr);
  ToRgba(s.s, rgba, size, size);
}

void DrawPhotoPicture(std::uint8_t* rgba, int size, const GirlLook& look, int variant, bool locked) {
  Surface s(size, size);
  cairo_t* cr = s.cr;
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
  ClipArt art;
  art.look = look;
  art.shot = Shot::Scene;
  Motion m;
  m.frames = 50;
  // Picks a different moment of a 50-frame scene for each variant: 12, 19, 26 and so on. Frame 19
  // falls in the scene's wink, which covers 17 to 19.
  m.frame = 12 + variant * 7;
  m.p = m.frame / 50.0;
  Frame fr = PlanFrame(art, m);
  fr.hearts = variant % 2 == 1;
  Pose& pose = fr.pose;
  switch (variant % 3) {
    case 0:  // a portrait
      fr.look = pose.head + P{8, 10};
      fr.zoom = 2.6;
      fr.turn = -pose.headTilt * 0.6;
      pose.face.wink = true;
      break;
    case 1:  // on the sofa
      fr.look = {300, 170};
      fr.zoom = 1.15;
      break;
    default:  // laughing, close
      // Added on top of the scene's breathing pose; it replaces the face's eyes and mouth.
      Laugh(pose, m, 1.0);
      fr.look = Lerp(pose.head, kBelly, 0.4);
      fr.zoom = 1.9;
      break;
  }
  // Square: the canvas's middle square.
  cairo_scale(cr, size / kH, size / kH);
  // Shifts by (640 - 360) / 2 = 140 units, so the picture shows x from 140 to 500 of the canvas.
  cairo_translate(cr, -(kW - kH) / 2, 0);
  // The identity fit makes photos independent of the episode's area points, and passing the canvas
  // size keeps DrawFrame from scaling again.
  DrawFrame(cr, art, fr, Fit{}, kW, kH);
  if (locked) {
    // Veiled, with a padlock: what is bought shows through only once it is owned.
    cairo_identity_matrix(cr);
    // With the transform reset, this paints the whole picture; at 0.72 the photo still shows
    // faintly.
    Set(cr, {0.12, 0.08, 0.16}, 0.72);
    cairo_paint(cr);
    cairo_scale(cr, size / 128.0, size / 128.0);
    cairo_new_sub_path(cr);
    // Cairo raises the end angle past the start, so this runs from pi to 2 pi, the upper half
    // circle of the shackle. The body drawn next covers its lower ends.
    cairo_arc(cr, 64, 56, 14, kPi, 0);
    Set(cr, {0.95, 0.92, 0.96});
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    RoundedRect(cr, 44, 56, 40, 32, 6);
    Set(cr, {0.95, 0.92, 0.96});
    cairo_fill(cr);
    Ellipse(cr, {64, 70}, 4, 4);
    Set(cr, {0.30, 0.22, 0.34});
    cairo_fill(cr);
  }
  ToRgba(s.s, rgba, size, size);
}

}  // namespace contentpack
