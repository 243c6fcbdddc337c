#pragma once
// Flat vector pictures drawn into a texture (the interface's icons and ornaments, drawn once at
// start): paths of lines, curves and arcs, filled or stroked with smooth edges. Coordinates are
// the texture's pixels with y down, through the current transform. What is drawn reaches the
// texture when the painter ends (or on `Flush`), blended over what the texture held.

#include <memory>

#include "engine/base/Math.h"
#include "engine/base/Texture.h"

namespace engine {

class VectorPainter {
 public:
  explicit VectorPainter(Texture& target);
  ~VectorPainter();
  VectorPainter(const VectorPainter&) = delete;
  VectorPainter& operator=(const VectorPainter&) = delete;

  // The path.
  void MoveTo(float x, float y);
  void LineTo(float x, float y);
  void CurveTo(float x1, float y1, float x2, float y2, float x3, float y3);
  // An arc around (cx, cy) from angle a0 to a1 (radians, clockwise with y down).
  void Arc(float cx, float cy, float r, float a0, float a1);
  void Close();
  // Closed shapes, each a path of its own.
  void Circle(float cx, float cy, float r);
  void Ellipse(float cx, float cy, float rx, float ry);
  void RoundedRect(float x, float y, float w, float h, float r);
  // A regular star of `points` points, its tips at `outer`, its notches at `inner`, the first tip
  // straight up.
  void Star(float cx, float cy, float outer, float inner, int points = 5);

  // Paint the path; the plain forms clear it, the `Keep` forms keep it for another paint.
  void Fill(Color c);
  void FillKeep(Color c);
  void Stroke(Color c, float width);
  void StrokeKeep(Color c, float width);
  // A vertical gradient fill from `top` (at y0) to `bottom` (at y1).
  void FillGradient(Color top, Color bottom, float y0, float y1);

  void Save();
  void Restore();
  void Translate(float x, float y);
  void Rotate(float radians);
  void Scale(float sx, float sy);

  // Writes what was drawn into the texture now.
  void Flush();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Texture& target_;
};

}  // namespace engine
