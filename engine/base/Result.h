#pragma once
// A value or an error message: how the platform layer reports failures without throwing across
// components.
//
//   engine::Result<int> ParsePort(std::string_view s) {
//     if (s.empty()) return engine::Error("empty port");
//     return 8080;
//   }
//   auto port = ParsePort(text);
//   if (!port) Debug::LogError(port.error());
//   else Use(*port);
//
// `Result<void>` (also spelt `Status`) carries only success or the error.

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

// The failure side of a Result: a human-readable message.
struct Error {
  std::string message;
  explicit Error(std::string m) : message(std::move(m)) {}
};

template <class T = void>
class [[nodiscard]] Result {
 public:
  // Implicit from anything a T can be made of, so `return value;` and `return "text";` work.
  template <class U = T>
  requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, Error> &&
           !std::is_same_v<std::decay_t<U>, Result>) Result(U&& value)
      : v_(std::in_place_index<0>, std::forward<U>(value)) {}            // NOLINT
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  T& value() & {
    assert(ok());
    return std::get<0>(v_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(v_);
  }
  T&& value() && {
    assert(ok());
    return std::move(std::get<0>(v_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The value, or `fallback` when this is an error.
  T value_or(T fallback) const& { return ok() ? std::get<0>(v_) : std::move(fallback); }

  // The error message; empty when ok().
  const std::string& error() const {
    static const std::string none;
    return ok() ? none : std::get<1>(v_).message;
  }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : failed_(true), error_(std::move(error.message)) {}  // NOLINT

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  bool failed_ = false;
  std::string error_;
};

using Status = Result<void>;

// Success of a Result<void>, for symmetry with `return Error(...)`.
inline Status Ok() { return {}; }

}  // namespace engine
