/*
 * Checks that an enum value turns into text as its name, or as its underlying number when no
 * enumerator has that value, both directly and inside a composite format string.
 */
#include "core/definitions/SharedEnums.h"

#include <gtest/gtest.h>

#include "engine/text/Format.h"

namespace tickle {
namespace {

TEST(SharedEnums, ValuesPrintAsTheirNamesOrTheirNumbers) {
  EXPECT_EQ(ToString(GirlAreaName::FootsArea), "FootsArea");
  EXPECT_EQ(ToString(static_cast<GirlAreaName>(5)), "5");
  EXPECT_EQ(ToString(TickleItem::ElectricToothbrush), "ElectricToothbrush");
  EXPECT_EQ(ToString(static_cast<TickleItem>(-2)), "-2");
  EXPECT_EQ(ToString(TickleAction::Blocking), "Blocking");
  // Composite formatting finds the names too.
  EXPECT_EQ(*engine::Format("{0}/{1:D}", GameMode::Freeplay, EndGameResult::Lose), "Freeplay/1");
}

}  // namespace
}  // namespace tickle
