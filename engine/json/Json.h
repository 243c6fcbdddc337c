#pragma once
// JSON with members kept in file order (nlohmann::ordered_json) and mapping of plain records by
// exact field name.
//
// A record lists its fields once, as name / member-pointer pairs:
//
//   struct LevelSetup {
//     int Area = 0;
//     std::string ExploreActionsChanceName;
//     std::vector<int> Items;
//     std::optional<std::string> testerId;       // written only when set
//     static auto JsonFields() {
//       using engine::json::Field;
//       return std::tuple{Field("Area", &LevelSetup::Area),
//                         Field("ExploreActionsChanceName", &LevelSetup::ExploreActionsChanceName),
//                         Field("Items", &LevelSetup::Items), Field("testerId", &LevelSetup::testerId)};
//     }
//   };
//   auto setup = engine::json::ParseAs<LevelSetup>(text);   // Result<LevelSetup>
//   std::string text = engine::json::Write(*setup);
//
// Reading: keys match field names exactly (case and blanks count); an absent key, or a null
// value, keeps the field's default; unknown keys are ignored. A value of the wrong type is an
// error naming the field's path ("episodes[0].LevelSetup[3].Area: expected an integer, got
// string"), and the whole read fails: a half-read record is never handed out.
// Types: bool, integers (range-checked; a float with an integral value is accepted), float,
// double (integers accepted), std::string, enums (as integers), std::optional, std::vector,
// std::map / std::unordered_map with string keys, nested records, and Json (kept as it is).
//
// Writing: a record becomes an object with its keys in declared order; booleans are JSON
// booleans, enums integers, floats their shortest text (0.1f is written 0.1); an empty
// std::optional is left out.

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/base/Result.h"

namespace engine::json {

using Json = nlohmann::ordered_json;

// Parses a whole JSON text; trailing text other than blanks is an error.
Result<Json> Parse(std::string_view text);
// Compact text (indent < 0) or pretty-printed text; invalid UTF-8 in strings is replaced.
std::string Dump(const Json& value, int indent = -1);
// "object", "array", "string", "number", "boolean" or "null".
const char* TypeName(const Json& value);

template <class C, class M>
struct Field {
  std::string_view name;
  M C::*member;
  constexpr Field(std::string_view n, M C::*m) : name(n), member(m) {}
};

template <class T>
concept Record = requires {
  T::JsonFields();
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T, class H, class E, class A>
struct IsStringMap<std::unordered_map<std::string, T, H, E, A>> : std::true_type {};

Error TypeError(const std::string& path, const char* expected, const Json& got);
std::string Join(const std::string& path, std::string_view key);
std::string Index(const std::string& path, std::size_t i);
double FloatAsDouble(float f);

template <class T>
Status ReadValue(const Json& j, T& out, const std::string& path);

template <class T>
Status ReadRecord(const Json& j, T& out, const std::string& path) {
  if (!j.is_object()) return TypeError(path, "an object", j);
  Status status;
  std::apply(
      [&](const auto&... field) {
        auto one = [&](const auto& f) {
          if (!status) return;
          auto it = j.find(f.name);
          if (it == j.end() || it->is_null()) return;
          status = ReadValue(*it, out.*(f.member), Join(path, f.name));
        };
        (one(field), ...);
      },
      T::JsonFields());
  return status;
}

template <class T>
Status ReadValue(const Json& j, T& out, const std::string& path) {
  if constexpr (std::is_same_v<T, Json>) {
    out = j;
  } else if constexpr (IsOptional<T>::value) {
    if (j.is_null()) {
      out.reset();
      return Ok();
    }
    typename T::value_type v{};
    if (out) v = *out;
    if (auto s = ReadValue(j, v, path); !s) return s;
    out = std::move(v);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return TypeError(path, "a boolean", j);
    out = j.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> v{};
    if (auto s = ReadValue(j, v, path); !s) return s;
    out = static_cast<T>(v);
  } else if constexpr (std::is_integral_v<T>) {
    if (j.is_number_unsigned()) {
      auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        return Error(path + ": " + std::to_string(v) + " does not fit");
      out = static_cast<T>(v);
    } else if (j.is_number_integer()) {
      auto v = j.get<std::int64_t>();
      if ((std::is_unsigned_v<T> && v < 0) ||
          (std::is_signed_v<T> && (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                                   v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))))
        return Error(path + ": " + std::to_string(v) + " does not fit");
      out = static_cast<T>(v);
    } else if (j.is_number_float()) {
      double v = j.get<double>();
      if (std::trunc(v) != v || v < static_cast<double>(std::numeric_limits<T>::min()) ||
          v > static_cast<double>(std::numeric_limits<T>::max()))
        return Error(path + ": " + Dump(j) + " is not an integer in range");
      out = static_cast<T>(v);
    } else {
      return TypeError(path, "an integer", j);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) return TypeError(path, "a number", j);
    out = static_cast<T>(j.get<double>());
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return TypeError(path, "a string", j);
    out = j.get_ref<const std::string&>();
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) return TypeError(path, "an array", j);
    T v;
    v.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      typename T::value_type e{};
      if (auto s = ReadValue(j[i], e, Index(path, i)); !s) return s;
      v.push_back(std::move(e));
    }
    out = std::move(v);
  } else if constexpr (IsStringMap<T>::value) {
    if (!j.is_object()) return TypeError(path, "an object", j);
    T m;
    for (auto it = j.begin(); it != j.end(); ++it) {
      typename T::mapped_type e{};
      if (auto s = ReadValue(it.value(), e, Join(path, it.key())); !s) return s;
      m[it.key()] = std::move(e);
    }
    out = std::move(m);
  } else if constexpr (Record<T>) {
    T v = out;
    if (auto s = ReadRecord(j, v, path); !s) return s;
    out = std::move(v);
  } else {
    static_assert(sizeof(T) == 0, "engine::json cannot map this type; give it a static JsonFields()");
  }
  return Ok();
}

template <class T>
Json WriteValue(const T& v) {
  if constexpr (std::is_same_v<T, Json>) {
    return v;
  } else if constexpr (IsOptional<T>::value) {
    return v ? WriteValue(*v) : Json();
  } else if constexpr (std::is_same_v<T, bool>) {
    return Json(v);
  } else if constexpr (std::is_enum_v<T>) {
    return Json(static_cast<std::underlying_type_t<T>>(v));
  } else if constexpr (std::is_same_v<T, float>) {
    return Json(FloatAsDouble(v));
  } else if constexpr (std::is_arithmetic_v<T>) {
    return Json(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return Json(v);
  } else if constexpr (IsVector<T>::value) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(WriteValue(e));
    return a;
  } else if constexpr (IsStringMap<T>::value) {
    Json o = Json::object();
    for (const auto& [k, e] : v) o[k] = WriteValue(e);
    return o;
  } else if constexpr (Record<T>) {
    Json o = Json::object();
    std::apply(
        [&](const auto&... field) {
          auto one = [&](const auto& f) {
            const auto& member = v.*(f.member);
            using M = std::decay_t<decltype(member)>;
            if constexpr (IsOptional<M>::value) {
              if (!member) return;
            }
            o[std::string(f.name)] = WriteValue(member);
          };
          (one(field), ...);
        },
        T::JsonFields());
    return o;
  } else {
    static_assert(sizeof(T) == 0, "engine::json cannot write this type; give it a static JsonFields()");
  }
}

}  // namespace detail

// Reads `value` into `out`, whose fields already hold their defaults. On error `out` is left
// as it was.
template <class T>
Status Read(const Json& value, T& out) {
  return detail::ReadValue(value, out, std::string());
}

// Parses `text` and reads it into a default-made T.
template <class T>
Result<T> ParseAs(std::string_view text) {
  auto parsed = Parse(text);
  if (!parsed) return Error(parsed.error());
  T out{};
  if (auto s = Read(*parsed, out); !s) return Error(s.error());
  return out;
}

template <class T>
Json ToJson(const T& value) {
  return detail::WriteValue(value);
}

template <class T>
std::string Write(const T& value, int indent = -1) {
  return Dump(ToJson(value), indent);
}

}  // namespace engine::json
