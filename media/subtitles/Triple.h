/*
 * Holds three values behind const accessors; assigning a whole object still replaces them, since
 * the fields themselves are not const.
 */
#pragma once
// An immutable value of three fields.

#include <utility>

namespace tickle {

template <class T1, class T2, class T3>
class Triple {
 public:
  Triple() = default;
  // Arguments come by value and are moved in, so temporaries are not copied.
  Triple(T1 first, T2 second, T3 third)
      : first(std::move(first)), second(std::move(second)), third(std::move(third)) {}

  const T1& First() const { return first; }
  const T2& Second() const { return second; }
  const T3& Third() const { return third; }

  bool operator==(const Triple&) const = default;

 private:
  T1 first{};
  T2 second{};
  T3 third{};
};

}  // namespace tickle
