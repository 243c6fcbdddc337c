#pragma once
// The log of one class: the title its lines carry, and the guard for a missing dependency.
//
//   namespace { constexpr tickle::Log kLog{"PopupManager"}; }
//
//   kLog.Message("ShowPopup {0} with {1} buttons", name, count);   // the logger formats "{0}"
//   if (kLog.Missing("Start", {{"infoPreset", infoPreset}, {"popupContainer", popupContainer}}))
//     return;   // logged "Start failed, cuz 'infoPreset' is null!" for each one missing
//
// Every call writes through `CustomLogger` at once (see CustomLogger.h for the line's form).

#include <initializer_list>
#include <string_view>

#include "core/logging/CustomLogger.h"

namespace tickle {

class Log {
 public:
  // One named dependency of a guard: present when the pointer (or handle) tests true.
  struct Dependency {
    template <class P>
    Dependency(std::string_view name, const P& dependency)
        : name(name), present(static_cast<bool>(dependency)) {}
    std::string_view name;
    bool present;
  };

  constexpr explicit Log(std::string_view title) : title_(title) {}

  std::string_view Title() const { return title_; }

  template <class... Args>
  void Message(std::string_view message, const Args&... args) const {
    CustomLogger::LogMessage(title_, message, args...);
  }
  template <class... Args>
  void Warning(std::string_view message, const Args&... args) const {
    CustomLogger::LogWarning(title_, message, args...);
  }
  template <class... Args>
  void Error(std::string_view message, const Args&... args) const {
    CustomLogger::LogError(title_, message, args...);
  }

  // True when a dependency is missing; logs the error "<step> failed, cuz '<name>' is null!"
  // for each one missing, in the order given.
  bool Missing(std::string_view step, std::initializer_list<Dependency> dependencies) const {
    bool any = false;
    for (const auto& d : dependencies)
      if (!d.present) {
        ReportMissing(step, d.name);
        any = true;
      }
    return any;
  }
  // As `Missing`, but logs only the first one missing.
  bool FirstMissing(std::string_view step, std::initializer_list<Dependency> dependencies) const {
    for (const auto& d : dependencies)
      if (!d.present) {
        ReportMissing(step, d.name);
        return true;
      }
    return false;
  }
  // True, after logging `line` as an error (formatted with `args`), when `dependency` is null.
  template <class P, class... Args>
  bool MissingLine(const P& dependency, std::string_view line, const Args&... args) const {
    if (static_cast<bool>(dependency)) return false;
    CustomLogger::LogError(title_, line, args...);
    return true;
  }

 private:
  void ReportMissing(std::string_view step, std::string_view name) const {
    CustomLogger::LogError(title_, "{0} failed, cuz '{1}' is null!", step, name);
  }

  std::string_view title_;
};

}  // namespace tickle
