#pragma once
// An immutable pair.

#include <utility>

namespace tickle {

template <class TFirst, class TSecond>
class CustomPair {
 public:
  // Empty slots of growable lists need a pair to hold.
  CustomPair() = default;
  CustomPair(TFirst first, TSecond second) : first(std::move(first)), second(std::move(second)) {}

  const TFirst& First() const { return first; }
  const TSecond& Second() const { return second; }

 private:
  TFirst first;
  TSecond second;
};

}  // namespace tickle
