/*
 * Checks the plane geometry helpers against results that can be worked out by hand. Angles go in
 * and come out in degrees, counted from the positive x axis, and small tolerances allow for
 * rounding.
 */
#include "core/utilities/Raycaster.h"

#include <gtest/gtest.h>

namespace tickle {
namespace {

using engine::Vector2;
using engine::Vector3;

TEST(Raycaster, AnglesFromThePositiveXAxis) {
  EXPECT_NEAR(Raycaster::GetAngle2D({0, 0}, {0, 1}), 90, 1e-4);
  EXPECT_NEAR(Raycaster::GetAngle2D({0, 0}, {-1, 0}), 180, 1e-4);
  EXPECT_NEAR(Raycaster::GetAngle2D({0, 0}, {0, -1}), -90, 1e-4);
  EXPECT_NEAR(Raycaster::GetAngle2D({2, 2}, {3, 3}), 45, 1e-4);
  // The rise from 5 to 9 in y is ignored; only z grows, by 1, which is straight up in that plane.
  EXPECT_NEAR(Raycaster::GetAngle({0, 5, 0}, {0, 9, 1}), 90, 1e-4);  // the x-z plane
  Vector3 dir = Raycaster::GetDir({1, 0, 1}, {1, 0, 3});
  EXPECT_NEAR(dir.x, 0, 1e-6);
  EXPECT_NEAR(dir.z, 1, 1e-6);
}

TEST(Raycaster, PointsAtADistanceAlongAnAngle) {
  Vector2 p = Raycaster::FindCoord2D({1, 1}, 0, 2);
  EXPECT_NEAR(p.x, 3, 1e-6);
  EXPECT_NEAR(p.y, 1, 1e-6);
  Vector2 up = Raycaster::FindCoord2D({0, 0}, 90, 3);
  EXPECT_NEAR(up.x, 0, 1e-5);
  EXPECT_NEAR(up.y, 3, 1e-5);
  Vector3 q = Raycaster::FindCoord({0, 0, 7}, 180, 1);
  EXPECT_NEAR(q.x, -1, 1e-6);
  EXPECT_EQ(q.z, 7);
}

TEST(Raycaster, SegmentIntersection) {
  struct Case {
    Vector2 p1, p2, q1, q2;
    bool meet;
  };
  // The last case would meet at (2, 0) if the first segment were an endless line, but it stops at
  // x = 1.
  for (const Case& c : {Case{{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},   // crossing
                        Case{{0, 0}, {1, 0}, {1, 0}, {1, 5}, true},   // touching at an end
                        Case{{0, 0}, {1, 0}, {2, 0}, {3, 0}, false},  // one line, apart
                        Case{{0, 0}, {2, 0}, {1, 0}, {3, 0}, true},   // one line, overlapping
                        Case{{0, 0}, {1, 1}, {0, 1}, {1, 2}, false},  // parallel
                        Case{{0, 0}, {1, 0}, {2, -1}, {2, 1}, false}}) {
    EXPECT_EQ(Raycaster::DoIntersect(c.p1, c.p2, c.q1, c.q2), c.meet)
        << c.p1.x << "," << c.p1.y << " " << c.q1.x << "," << c.q1.y;
  }
  EXPECT_EQ(Raycaster::Orientation({0, 0}, {1, 1}, {2, 2}), 0);
  // Only that turns to opposite sides differ is fixed here, not which value stands for which.
  EXPECT_NE(Raycaster::Orientation({0, 0}, {1, 0}, {1, 1}), Raycaster::Orientation({0, 0}, {1, 0}, {1, -1}));
}

TEST(Raycaster, PointsToEitherSideOfALine) {
  Vector3 left, right;
  // The direction is taken from the second point to the first, and both results lie 3 away from
  // the first.
  Raycaster::GetRevercePerpendicular({0, 0, 0}, {-2, 0, 0}, 3, left, right);  // the line runs along +x
  EXPECT_NEAR(left.y, -3, 1e-6);
  EXPECT_NEAR(right.y, 3, 1e-6);
  EXPECT_NEAR(left.x, 0, 1e-6);
}

}  // namespace
}  // namespace tickle
