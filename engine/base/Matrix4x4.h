#pragma once
// Affine 4x4 matrices for the UI tree: translation, rotation by Euler angles and scale.
//
// Euler angles are degrees and are applied z first, then x, then y (R = Ry * Rx * Rz), the
// convention the game's rotations are written in. Points are column vectors: p' = M * p.

#include <cmath>

#include "engine/base/Math.h"

namespace engine {

struct Matrix4x4 {
  // m[row][col]; the last row of an affine matrix is (0, 0, 0, 1).
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 Translate(Vector3 t) {
    Matrix4x4 r;
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
  }
  static Matrix4x4 Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
  }
  // Rotation by Euler angles in degrees (z, then x, then y).
  static Matrix4x4 Rotate(Vector3 euler) {
    Matrix4x4 r;
    if (euler.x == 0 && euler.y == 0) {
      if (euler.z == 0) return r;
      float a = euler.z * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
      r.m[0][0] = c;
      r.m[0][1] = -s;
      r.m[1][0] = s;
      r.m[1][1] = c;
      return r;
    }
    float x = euler.x * Mathf::Deg2Rad, y = euler.y * Mathf::Deg2Rad, z = euler.z * Mathf::Deg2Rad;
    float cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y), cz = std::cos(z),
          sz = std::sin(z);
    r.m[0][0] = cy * cz + sy * sx * sz;
    r.m[0][1] = -cy * sz + sy * sx * cz;
    r.m[0][2] = sy * cx;
    r.m[1][0] = cx * sz;
    r.m[1][1] = cx * cz;
    r.m[1][2] = -sx;
    r.m[2][0] = -sy * cz + cy * sx * sz;
    r.m[2][1] = sy * sz + cy * sx * cz;
    r.m[2][2] = cy * cx;
    return r;
  }
  // Translation * rotation * scale.
  static Matrix4x4 TRS(Vector3 t, Vector3 euler, Vector3 s) {
    Matrix4x4 r = Rotate(euler);
    for (int i = 0; i < 3; ++i) {
      r.m[i][0] *= s.x;
      r.m[i][1] *= s.y;
      r.m[i][2] *= s.z;
    }
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
  }

  Matrix4x4 operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
    return r;
  }
  // The affine transform of a point (translation included).
  Vector3 MultiplyPoint(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
  // The linear part only (no translation).
  Vector3 MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }

  // The inverse of an affine matrix; a singular matrix (a zero scale) gives the identity's
  // translation-only inverse, so callers never see NaN.
  Matrix4x4 InverseAffine() const {
    const float a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0],
                h = m[2][1], i = m[2][2];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    Matrix4x4 r;
    if (std::fabs(det) < 1e-20f) {
      r.m[0][3] = -m[0][3];
      r.m[1][3] = -m[1][3];
      r.m[2][3] = -m[2][3];
      return r;
    }
    float inv = 1.f / det;
    r.m[0][0] = A * inv;
    r.m[0][1] = -(b * i - c * h) * inv;
    r.m[0][2] = (b * f - c * e) * inv;
    r.m[1][0] = B * inv;
    r.m[1][1] = (a * i - c * g) * inv;
    r.m[1][2] = -(a * f - c * d) * inv;
    r.m[2][0] = C * inv;
    r.m[2][1] = -(a * h - b * g) * inv;
    r.m[2][2] = (a * e - b * d) * inv;
    Vector3 t = r.MultiplyVector({m[0][3], m[1][3], m[2][3]});
    r.m[0][3] = -t.x;
    r.m[1][3] = -t.y;
    r.m[2][3] = -t.z;
    return r;
  }

  // Euler angles (degrees, z-x-y order) of the rotation part of a matrix without shear; the
  // scale is divided out first. Angles come back in (-180, 180].
  Vector3 GetEulerAngles() const {
    Vector3 col0{m[0][0], m[1][0], m[2][0]}, col1{m[0][1], m[1][1], m[2][1]}, col2{m[0][2], m[1][2], m[2][2]};
    float s0 = col0.magnitude(), s1 = col1.magnitude(), s2 = col2.magnitude();
    if (s0 < 1e-12f || s1 < 1e-12f || s2 < 1e-12f) return {};
    float r00 = m[0][0] / s0, r01 = m[0][1] / s1, r02 = m[0][2] / s2;
    float r10 = m[1][0] / s0, r11 = m[1][1] / s1, r12 = m[1][2] / s2;
    float r22 = m[2][2] / s2;
    float sx = Mathf::Clamp(-r12, -1.f, 1.f);
    float x = std::asin(sx), y, z;
    if (std::fabs(sx) < 0.99999f) {
      y = std::atan2(r02, r22);
      z = std::atan2(r10, r11);
    } else {
      z = 0;
      y = sx > 0 ? std::atan2(r01, r00) : std::atan2(-r01, r00);
    }
    return {x * Mathf::Rad2Deg, y * Mathf::Rad2Deg, z * Mathf::Rad2Deg};
  }
};

}  // namespace engine
