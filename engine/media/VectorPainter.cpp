/*
 * Draws vector paths with cairo on a private image surface and copies the result to a texture. The
 * constructor loads the texture's pixels into the surface, the path and paint calls change only
 * the surface, and Flush, which the destructor also calls, writes all of it back. Cairo holds
 * colours premultiplied by alpha while the texture holds them straight, so both copies convert.
 * The texture is kept by reference and must outlive the painter.
 */
#include "engine/media/VectorPainter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace engine {

struct VectorPainter::Impl {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};

namespace {

void Source(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

}  // namespace

VectorPainter::VectorPainter(Texture& target) : impl_(std::make_unique<Impl>()), target_(target) {
  impl_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, target.width, target.height);
  // Start from what the texture holds, so that drawing blends over it.
  cairo_surface_flush(impl_->surface);
  unsigned char* data = cairo_image_surface_get_data(impl_->surface);
  const int stride = cairo_image_surface_get_stride(impl_->surface);
  for (int y = 0; y < target.height; ++y) {
    // Rows are found by cairo's stride, which may be larger than width * 4.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < target.width; ++x) {
      const std::uint8_t* p = target.Pixel(x, y);
      const unsigned a = p[3];
      // ARGB32 is a native-endian 32-bit word with alpha in the top byte. Each colour is
      // multiplied by alpha: 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
      row[x] = (a << 24) | ((p[0] * a + 127) / 255) << 16 | ((p[1] * a + 127) / 255) << 8 | ((p[2] * a + 127) / 255);
    }
  }
  // Cairo must be told about pixels written behind its back, or it may go on using stale contents.
  cairo_surface_mark_dirty(impl_->surface);
  impl_->cr = cairo_create(impl_->surface);
  cairo_set_antialias(impl_->cr, CAIRO_ANTIALIAS_GOOD);
  cairo_set_line_join(impl_->cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(impl_->cr, CAIRO_LINE_CAP_ROUND);
}

VectorPainter::~VectorPainter() {
  // Has to come before the surface is destroyed, as it reads the surface's pixels.
  Flush();
  cairo_destroy(impl_->cr);
  cairo_surface_destroy(impl_->surface);
}

void VectorPainter::MoveTo(float x, float y) { cairo_move_to(impl_->cr, x, y); }
void VectorPainter::LineTo(float x, float y) { cairo_line_to(impl_->cr, x, y); }
void VectorPainter::CurveTo(float x1, float y1, float x2, float y2, float x3, float y3) {
  cairo_curve_to(impl_->cr, x1, y1, x2, y2, x3, y3);
}
void VectorPainter::Arc(float cx, float cy, float r, float a0, float a1) { cairo_arc(impl_->cr, cx, cy, r, a0, a1); }
void VectorPainter::Close() { cairo_close_path(impl_->cr); }

void VectorPainter::Circle(float cx, float cy, float r) {
  // Without a new sub-path, cairo would draw a line from the current point to the start of the
  // arc.
  cairo_new_sub_path(impl_->cr);
  cairo_arc(impl_->cr, cx, cy, r, 0, 2 * Mathf::PI);
  cairo_close_path(impl_->cr);
}

void VectorPainter::Ellipse(float cx, float cy, float rx, float ry) {
  cairo_save(impl_->cr);
  cairo_translate(impl_->cr, cx, cy);
  cairo_scale(impl_->cr, rx, ry);
  cairo_new_sub_path(impl_->cr);
  cairo_arc(impl_->cr, 0, 0, 1, 0, 2 * Mathf::PI);
  cairo_close_path(impl_->cr);
  // Restoring before any paint keeps the stroke width even: the path keeps its stretched shape,
  // but the pen is not stretched with it.
  cairo_restore(impl_->cr);
}

void VectorPainter::RoundedRect(float x, float y, float w, float h, float r) {
  // Keeps opposite corners from overlapping: a 100 by 20 box with radius 16 gets min(16, 50, 10) =
  // 10.
  r = std::min({r, w / 2, h / 2});
  cairo_t* cr = impl_->cr;
  const float pi = Mathf::PI;
  cairo_new_sub_path(cr);
  // The corners run clockwise from the top right; cairo_arc joins each one to the last with a
  // straight edge.
  cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
  cairo_arc(cr, x + r, y + r, r, pi, 1.5f * pi);
  cairo_close_path(cr);
}

void VectorPainter::Star(float cx, float cy, float outer, float inner, int points) {
  cairo_t* cr = impl_->cr;
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * points; ++i) {
    // Starts at -90 degrees, which is up with y down, and steps by half a point. Five points give
    // 10 corners 36 degrees apart, even ones at the tips and odd ones at the notches.
    const double a = -Mathf::PI / 2 + i * Mathf::PI / points;
    const double r = i % 2 ? inner : outer;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void VectorPainter::Fill(Color c) {
  Source(impl_->cr, c);
  cairo_fill(impl_->cr);
}
void VectorPainter::FillKeep(Color c) {
  Source(impl_->cr, c);
  cairo_fill_preserve(impl_->cr);
}
void VectorPainter::Stroke(Color c, float width) {
  Source(impl_->cr, c);
  // The width is measured under the transform in force at the stroke, so Scale thickens or thins
  // the line.
  cairo_set_line_width(impl_->cr, width);
  cairo_stroke(impl_->cr);
}
void VectorPainter::StrokeKeep(Color c, float width) {
  Source(impl_->cr, c);
  cairo_set_line_width(impl_->cr, width);
  cairo_stroke_preserve(impl_->cr);
}

// y0 and y1 go through the current transform like the path. Beyond them the end colours continue,
// cairo's default for gradients. The path is cleared.
void VectorPainter::FillGradient(Color top, Color bottom, float y0, float y1) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(impl_->cr, g);
  cairo_fill(impl_->cr);
  // Drops only this function's reference; the context holds its own while the pattern is its
  // source.
  cairo_pattern_destroy(g);
}

// Saves the transform and paint settings but not the path. Each Save needs its own Restore.
void VectorPainter::Save() { cairo_save(impl_->cr); }
void VectorPainter::Restore() { cairo_restore(impl_->cr); }
void VectorPainter::Translate(float x, float y) { cairo_translate(impl_->cr, x, y); }
void VectorPainter::Rotate(float radians) { cairo_rotate(impl_->cr, radians); }
void VectorPainter::Scale(float sx, float sy) { cairo_scale(impl_->cr, sx, sy); }

// Overwrites the whole texture, so changes made to it directly since the painter was created are
// lost. It may be called repeatedly, and drawing can go on afterwards.
void VectorPainter::Flush() {
  cairo_surface_flush(impl_->surface);
  const unsigned char* data = cairo_image_surface_get_data(impl_->surface);
  const int stride = cairo_image_surface_get_stride(impl_->surface);
  for (int y = 0; y < target_.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < target_.width; ++x) {
      const std::uint32_t v = row[x];
      const unsigned a = v >> 24;
      unsigned r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
      // Alpha 0 would divide by zero, and at 255 the colours are already straight.
      if (a != 0 && a != 255) {
        // Divides alpha back out with rounding: 100 at alpha 128 gives (25500 + 64) / 128 = 199.
        // The cap keeps the result within a byte.
        r = std::min(255u, (r * 255 + a / 2) / a);
        g = std::min(255u, (g * 255 + a / 2) / a);
        b = std::min(255u, (b * 255 + a / 2) / a);
      }
      std::uint8_t* p = target_.Pixel(x, y);
      p[0] = static_cast<std::uint8_t>(r);
      p[1] = static_cast<std::uint8_t>(g);
      p[2] = static_cast<std::uint8_t>(b);
      p[3] = static_cast<std::uint8_t>(a);
    }
  }
  target_.Touch();
}

}  // namespace engine
