#pragma once
// The outcome of a load: a value, or a text saying what went wrong. Loaders never throw and
// never crash on bad input; they answer with a failed result instead.

#include <optional>
#include <string>
#include <utility>

namespace engine {

// What a loader returns to say it failed; converts to any `LoadResult<T>`.
struct LoadError {
  std::string message;
};

template <class T>
class [[nodiscard]] LoadResult {
 public:
  LoadResult(T value) : value_(std::move(value)) {}
  LoadResult(LoadError error) : error_(std::move(error.message)) {
    if (error_.empty()) error_ = "unknown error";
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // The value; only valid when ok().
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  // Empty when ok().
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

}  // namespace engine
