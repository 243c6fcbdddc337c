/*
 * Sends each message through Write, which calls the console sink first and then fires the event
 * with owned string copies. The sink and the event are function-local statics, built on first use,
 * so logging already works while other files run their static initialisers.
 */
#include "engine/base/Debug.h"

#include <cstdio>

namespace engine {
namespace {

void DefaultSink(LogType type, std::string_view message) {
  if (type == LogType::Error || type == LogType::Exception || type == LogType::Assert) {
    // The view may lack a terminating zero, so the precision argument bounds how much is read.
    std::fprintf(stderr, "[engine %s] %.*s\n", std::string(LogTypeName(type)).c_str(),
                 static_cast<int>(message.size()), message.data());
  }
}

Debug::Sink& ConsoleSink() {
  static Debug::Sink sink = DefaultSink;
  return sink;
}

}  // namespace

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "Log";
}

Event<LogType, const std::string&, const std::string&>& Debug::logMessageReceived() {
  static Event<LogType, const std::string&, const std::string&> event;
  return event;
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
  // An empty std::function tests false; calling it would throw std::bad_function_call. The event
  // fires either way.
  if (auto& sink = ConsoleSink()) sink(type, message);
  logMessageReceived().Fire(type, std::string(message), std::string(stackTrace));
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogException(std::string_view message, std::string_view stackTrace) {
  Write(LogType::Exception, message, stackTrace);
}
void Debug::LogAssert(std::string_view message) { Write(LogType::Assert, message); }

void Debug::SetConsoleSink(Sink sink) { ConsoleSink() = std::move(sink); }
void Debug::ResetConsoleSink() { ConsoleSink() = DefaultSink; }

}  // namespace engine
