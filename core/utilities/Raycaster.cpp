/*
 * Works out angles, directions and segment crossings with plain trigonometry and cross products,
 * holding no state. A point at a distance is the start plus a unit direction times the length; the
 * segment test combines turn directions with a bounding-box check.
 */
#include "core/utilities/Raycaster.h"

#include <algorithm>
#include <cmath>

namespace tickle {

using engine::Vector2;
using engine::Vector3;

float Raycaster::GetAngle2D(Vector2 position, Vector2 target) {
  Vector2 d = target - position;
  // atan2 takes y first; the factor turns radians into degrees, so (0,0) to (0,2) gives 90.
  return std::atan2(d.y, d.x) * 57.29578f;
}

Vector2 Raycaster::GetDir2D(float angle) {
  const float a = angle * engine::Mathf::Deg2Rad;
  return {std::cos(a), std::sin(a)};
}

Vector2 Raycaster::FindCoord2D(Vector2 start, float angle, float newDist) {
  return start + GetDir2D(angle) * newDist;
}

Vector3 Raycaster::FindCoord(Vector3 start, float angle, float newDist) {
  Vector2 d = GetDir2D(angle) * newDist;
  return {start.x + d.x, start.y + d.y, start.z};
}

float Raycaster::GetAngle(Vector3 position, Vector3 target) {
  return std::atan2(target.z - position.z, target.x - position.x) * engine::Mathf::Rad2Deg;
}

Vector3 Raycaster::GetDir(Vector3 position, Vector3 target) {
  // Points equal in x and z give angle 0 and thus (1, 0, 0), not a zero vector.
  const float a = GetAngle(position, target) * engine::Mathf::Deg2Rad;
  return {std::cos(a), 0, std::sin(a)};
}

int Raycaster::Orientation(Vector2 p, Vector2 q, Vector2 r) {
  // The sign of a cross product: (0,0), (1,0), (1,1) gives 0*0 - 1*1 = -1, so a counter-clockwise
  // turn is 2. The zero test is exact, with no tolerance.
  const float v = (q.y - p.y) * (r.x - q.x) - (q.x - p.x) * (r.y - q.y);
  if (v == 0) return 0;
  return v > 0 ? 1 : 2;
}

bool Raycaster::OnSegment(Vector2 p, Vector2 q, Vector2 r) {
  return q.x <= std::max(p.x, r.x) && q.x >= std::min(p.x, r.x) && q.y <= std::max(p.y, r.y) &&
         q.y >= std::min(p.y, r.y);
}

bool Raycaster::DoIntersect(Vector2 p1, Vector2 p2, Vector2 q1, Vector2 q2) {
  const int o1 = Orientation(p1, p2, q1), o2 = Orientation(p1, p2, q2);
  const int o3 = Orientation(q1, q2, p1), o4 = Orientation(q1, q2, p2);
  if (o1 != o2 && o3 != o4) return true;
  // With a zero orientation the end lies on the other segment's line, so the bounding box alone
  // decides.
  if (o1 == 0 && OnSegment(p1, q1, p2)) return true;
  if (o2 == 0 && OnSegment(p1, q2, p2)) return true;
  if (o3 == 0 && OnSegment(q1, p1, q2)) return true;
  if (o4 == 0 && OnSegment(q1, p2, q2)) return true;
  return false;
}

void Raycaster::GetRevercePerpendicular(Vector3 P1, Vector3 P2, float distance, Vector3& left,
                                        Vector3& right) {
  const Vector3 d = P1 - P2;
  Vector3 n{d.y, -d.x, 0};  // d x (0, 0, 1)
  const float m = n.magnitude();
  // Points that differ in nothing but z leave m at 0; both results are then P1.
  n = m > 0 ? n / m : Vector3{};
  left = P1 + n * distance;
  right = P1 - n * distance;
}

}  // namespace tickle
