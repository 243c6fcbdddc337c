#pragma once
// The engine's own console log: what the platform and the engine report about themselves.
//
// Every message is handed to the `logMessageReceived` event (type, message, stack trace) inside
// the call. Messages also go to the console sink, which by default writes errors, exceptions and
// asserts to stderr; tests and tools may replace or silence it.

#include <functional>
#include <string>
#include <string_view>

#include "engine/base/Event.h"

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

std::string_view LogTypeName(LogType type);

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(std::string_view message, std::string_view stackTrace = {});
  static void LogAssert(std::string_view message);
  static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

  // Fired for every message, on the calling thread, inside the call.
  static Event<LogType, const std::string&, const std::string&>& logMessageReceived();

  using Sink = std::function<void(LogType, std::string_view)>;
  // Replaces the console sink; an empty sink silences the console.
  static void SetConsoleSink(Sink sink);
  // Restores the default sink (errors, exceptions and asserts to stderr).
  static void ResetConsoleSink();
};

}  // namespace engine
