/*
 * Pins down how FastList grows, checks bounds, removes, searches and clears. Storage can be larger
 * than the element count, so the tests look at elements through ToArray and at raw slots through
 * GetData, where values past the count may linger. How a list was constructed matters too: it sets
 * the first capacity, whether Clear resets slots, and which end a search starts from.
 */
#include "core/collections/FastList.h"

#include <gtest/gtest.h>

#include <list>
#include <ranges>
#include <string>
#include <vector>

namespace tickle {
namespace {

// FastList offers no iteration, so comparing its content with a vector needs this copy.
template <class T>
std::vector<T> Elements(const FastList<T>& l) {
  return l.ToArray();
}

FastList<std::string> Letters(std::initializer_list<const char*> s) {
  FastList<std::string> l;
  for (auto* c : s) l.Add(c);
  return l;
}

// One row: build the list, add that many elements, then compare the capacity.
struct CapacityCase {
  int constructedWith;  // -1: no arguments
  int adds;
  int capacity;
};

class FastListCapacity : public ::testing::TestWithParam<CapacityCase> {};

// Without an argument the first add allocates 8, and the ninth doubles it to 16. A requested 3 is
// raised to 8, while 20 is kept as it is and becomes 40 on the 21st add.
TEST_P(FastListCapacity, GrowsToEightThenDoubles) {
  const auto& c = GetParam();
  FastList<int> l = c.constructedWith < 0 ? FastList<int>() : FastList<int>(c.constructedWith);
  for (int i = 0; i < c.adds; ++i) l.Add(i);
  EXPECT_EQ(l.Capacity(), c.capacity);
  EXPECT_EQ(l.Count(), c.adds);
}

INSTANTIATE_TEST_SUITE_P(FastList, FastListCapacity,
                         ::testing::Values(CapacityCase{-1, 0, 0}, CapacityCase{-1, 1, 8},
                                           CapacityCase{-1, 8, 8}, CapacityCase{-1, 9, 16},
                                           CapacityCase{-1, 17, 32}, CapacityCase{3, 0, 8},
                                           CapacityCase{3, 8, 8}, CapacityCase{3, 9, 16},
                                           CapacityCase{20, 0, 20}, CapacityCase{20, 21, 40}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(FastList, ACopiedCollectionHasExactlyItsSizeAsCapacity) {
  FastList<int> l(std::vector<int>{1, 2, 3, 4, 5});
  EXPECT_EQ(l.Capacity(), 5);
  l.Add(6);
  // Doubling starts from the actual capacity, so 5 becomes 10 and is not rounded to 8 or 16.
  EXPECT_EQ(l.Capacity(), 10);
  EXPECT_EQ(Elements(l), (std::vector<int>{1, 2, 3, 4, 5, 6}));

  FastList<int> empty(std::vector<int>{});
  EXPECT_EQ(empty.Capacity(), 0);

  // A range without a size is added element by element.
  auto evens = std::views::iota(0, 10) | std::views::filter([](int i) { return i % 2 == 0; });
  FastList<int> filtered(evens);
  // Five elements added one by one leave 8, where a sized source would have left 5.
  EXPECT_EQ(filtered.Capacity(), 8);
  EXPECT_EQ(Elements(filtered), (std::vector<int>{0, 2, 4, 6, 8}));
}

TEST(FastList, IndexedAccessIsBoundedByCount) {
  FastList<int> l(16);
  l.Add(1);
  l.Add(2);
  EXPECT_EQ(l[1], 2);
  l[1] = 5;
  EXPECT_EQ(l[1], 5);
  EXPECT_THROW(l[2], std::out_of_range);  // a slot exists, but is not an element
  EXPECT_THROW(l[-1], std::out_of_range);
  // The subscript itself throws, before there is a reference to assign through.
  EXPECT_THROW(l[2] = 0, std::out_of_range);
}

TEST(FastList, InsertAtCountAppendsAndBeyondFails) {
  auto l = Letters({"a", "b"});
  l.Insert(2, "c");
  l.Insert(0, "z");
  EXPECT_EQ(Elements(l), (std::vector<std::string>{"z", "a", "b", "c"}));
  // Two inserts have brought the count to 4, so 4 would still append and 5 is the first index
  // beyond.
  EXPECT_THROW(l.Insert(5, "x"), std::out_of_range);
  EXPECT_THROW(l.Insert(-1, "x"), std::out_of_range);
  EXPECT_EQ(l.Count(), 4);
}

TEST(FastList, RemovalsOutOfRangeChangeNothing) {
  auto l = Letters({"a", "b", "c", "d"});
  l.RemoveAt(-1);
  // An index equal to the count is ignored here, although Insert accepts it.
  l.RemoveAt(4);
  EXPECT_FALSE(l.Remove("x"));
  EXPECT_EQ(l.Count(), 4);
  // 3 + 2 runs past the count of 4, so nothing goes, not even the last element that does lie in
  // the range.
  l.RemoveRange(3, 2);
  EXPECT_EQ(l.Count(), 4);
  l.RemoveRange(0, 2);
  EXPECT_EQ(Elements(l), (std::vector<std::string>{"c", "d"}));
  // RemoveRange resets the freed slots.
  EXPECT_EQ(l.GetData()[2], "");
  EXPECT_EQ(l.GetData()[3], "");
}

TEST(FastList, RemoveAtShiftsDownAndKeepsTheFreedSlot) {
  FastList<int> l;
  for (int i : {1, 2, 3}) l.Add(i);
  l.RemoveAt(0);
  EXPECT_EQ(Elements(l), (std::vector<int>{2, 3}));
  // Shifting down leaves the storage as 2, 3, 3 with a count of 2. Unlike RemoveRange, RemoveAt
  // does not reset the slot it frees.
  EXPECT_EQ(l.GetData()[2], 3);
  EXPECT_TRUE(l.Remove(3));
  EXPECT_TRUE(l.RemoveLast());
  EXPECT_FALSE(l.RemoveLast());
}

TEST(FastList, WithAComparerTheLastMatchIsFoundWithoutItTheFirst) {
  FastList<int> plain;
  FastList<int> compared(8, [](const int& a, const int& b) { return a == b; });
  for (int v : {0, 7, 1, 2, 7, 3}) {
    plain.Add(v);
    compared.Add(v);
  }
  EXPECT_EQ(plain.IndexOf(7), 1);
  // 7 stands at 1 and 4. The plain list reports the first, the list with a comparer the last.
  EXPECT_EQ(compared.IndexOf(7), 4);
  EXPECT_EQ(compared.IndexOf(9), -1);
  // Remove uses the same search, so the 7 at index 4 goes and the one at index 1 stays.
  compared.Remove(7);
  EXPECT_EQ(Elements(compared), (std::vector<int>{0, 7, 1, 2, 3}));
}

TEST(FastList, IdentityModeComparesTheObjectsThemselves) {
  // Equal values at different addresses, so a comparison of the pointed-to numbers would mix them
  // up.
  int a = 1, b = 1;
  FastList<int*> l(8);
  l.Add(&a);
  l.Add(&b);
  l.Add(&a);
  l.UseCastToObjectComparer(true);
  // &a stands at 0 and 2; this mode reports the last match too.
  EXPECT_EQ(l.IndexOf(&a), 2);
  EXPECT_EQ(l.IndexOf(&b), 1);
}

TEST(FastList, ClearResetsSlotsOnlyWhereTheyCouldKeepSomethingOrWhenForced) {
  int x = 0;
  FastList<int*> plain;  // built without arguments: not recorded as nullable
  plain.Add(&x);
  plain.Clear();
  EXPECT_EQ(plain.Count(), 0);
  EXPECT_EQ(plain.GetData()[0], &x);
  plain.Add(&x);
  plain.Clear(true);
  EXPECT_EQ(plain.GetData()[0], nullptr);

  FastList<int*> sized(4);
  sized.Add(&x);
  sized.Clear();
  EXPECT_EQ(sized.GetData()[0], nullptr);
  EXPECT_EQ(sized.Capacity(), 8);  // storage stays

  // An int slot can hold on to nothing, so Clear leaves the 5 even though this list was built with
  // a size.
  FastList<int> numbers(4);
  numbers.Add(5);
  numbers.Clear();
  EXPECT_EQ(numbers.GetData()[0], 5);
}

TEST(FastList, AddRangeAndItsFailures) {
  FastList<int> l;
  l.AddRange(std::vector<int>{});
  EXPECT_EQ(l.Count(), 0);
  // An empty range must not cause an allocation.
  EXPECT_EQ(l.Capacity(), 0);
  l.AddRange(std::vector<int>{1, 2, 3});
  // Unlike construction from a collection, AddRange follows the growth rule and gives 8, not 3.
  EXPECT_EQ(l.Capacity(), 8);
  int more[] = {4, 5};
  l.AddRange(more, 2);
  EXPECT_EQ(Elements(l), (std::vector<int>{1, 2, 3, 4, 5}));
  try {
    // The cast gives the null a type, which selects the pointer-and-count overload. The error text
    // is just the argument's name.
    l.AddRange(static_cast<const int*>(nullptr), 3);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "data");
  }
  std::list<int> unsized{6, 7};
  l.AddRange(unsized);
  EXPECT_EQ(l.Count(), 7);
}

TEST(FastList, ReserveFillAndAssign) {
  FastList<int> l;
  l.Reserve(9);
  // Capacity steps from 8 to 16 to fit 9, and the count stays 0.
  EXPECT_EQ(l.Capacity(), 16);
  EXPECT_EQ(l.Count(), 0);
  l.FillWithEmpty(3, false, true);
  EXPECT_EQ(Elements(l), (std::vector<int>{0, 0, 0}));
  l[0] = 9;
  // Clearing only drops the count to 0; raising it to 2 brings the old 9 back into view.
  l.FillWithEmpty(2, true);  // cleared first: the slots keep what they held
  EXPECT_EQ(Elements(l), (std::vector<int>{9, 0}));

  FastList<int> adopted;
  adopted.AssignData(std::vector<int>{1, 2, 3, 4}, 2);
  EXPECT_EQ(adopted.Capacity(), 4);
  EXPECT_EQ(Elements(adopted), (std::vector<int>{1, 2}));
  // A negative count is taken as 0.
  adopted.AssignData(std::vector<int>{1}, -5);
  EXPECT_EQ(adopted.Count(), 0);
}

TEST(FastList, SortReverseAndCopy) {
  FastList<int> l;
  for (int v : {3, 1, 2}) l.Add(v);
  // A null comparer leaves the order alone.
  l.Sort(nullptr);
  EXPECT_EQ(Elements(l), (std::vector<int>{3, 1, 2}));
  l.Sort([](const int& a, const int& b) { return a - b; });
  EXPECT_EQ(Elements(l), (std::vector<int>{1, 2, 3}));
  l.Reverse();
  EXPECT_EQ(Elements(l), (std::vector<int>{3, 2, 1}));
  std::vector<int> out(5, -1);
  l.CopyTo(out, 1);
  EXPECT_EQ(out, (std::vector<int>{-1, 3, 2, 1, -1}));
  // Three elements from index 3 would need six places, and out has five.
  EXPECT_THROW(l.CopyTo(out, 3), std::out_of_range);
  FastList<int> empty;
  // The comparer throws if it is called at all, so an empty list must return without comparing.
  empty.Sort([](const int&, const int&) -> int { throw std::logic_error("called"); });
}

TEST(FastList, CannotBeEnumerated) {
  // Checked at compile time; giving FastList begin and end would break the build here.
  static_assert(!std::ranges::range<FastList<int>>);
  static_assert(!std::ranges::range<const FastList<std::string>>);
}

}  // namespace
}  // namespace tickle
