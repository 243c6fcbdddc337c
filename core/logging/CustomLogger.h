#pragma once
// CustomLogger: the game's one logger, process-wide (static).
//
// Every call writes one line, "Log|" / "Warn|" / "Err|" + title + ": " + message (or "Log: " +
// message), decorated as " [MM/dd/yyyy HH:mm:ss] " + line + "." + "\n", into
// "LocalLogFile/TempLog.txt" of the persistent data folder; "Log.txt" there keeps earlier
// sessions. The logger also keeps the engine's own errors and exceptions.
//
// Calls return at once. The file work runs in routines on the owner component given to
// `Initialize` (the logger installer, kept across scene loads): what a frame logs is written at
// the end of that frame, in order, in one append. Until the logger has an owner, lines wait in a
// memory cache; they are written into "TempLog.txt" once it has one.
//
// A crash loses none of them: a fatal signal (an abort, so also an unhandled exception, or a
// fault: SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL) first appends every line still waiting (the
// memory cache and the queued appends, in order) to "TempLog.txt" with plain write(2) calls, then
// goes on to the handler that was there before (in the end the default one, so the process still
// dies of it). The handlers are installed when the logger is first used.
//
// Each session begins with a marker block: at `Initialize`, and after every error line flagged
// for upload (an error that differs from the error before it), "TempLog.txt" is appended to
// "Log.txt" and emptied, a new marker block is written and, when the sign-in credentials are
// known, "Log.txt" is uploaded to the content server and then emptied of what was sent.
// "Log.txt" is kept under a size limit (setting "log.maxFileBytes", default 2 MiB) by dropping
// its oldest sessions.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/collections/FastList.h"
#include "core/signals/CustomSignal.h"
#include "engine/base/Event.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/text/Format.h"

namespace tickle {

// The signed-in backend entity, as the "PlayfabLogin" signal carries it.
struct LoginEntityCredentials {
  std::string EntityId;
  std::string EntityType;
  std::string EntityToken;
};

class CustomLogger {
 public:
  class FileLogger;

  static constexpr float loggerVersion = 3.0f;
  // Title of the lines that come from the engine's own log.
  static constexpr std::string_view kEngineTitle = "Engine";

  // A message with arguments is first formatted as a composite format ("{0}", "{1:D2}"); a
  // message that cannot be formatted is written as it is, with the reason.
  template <class... Args>
  static void LogMessage(std::string_view title, std::string_view message, const Args&... args) {
    Dispatch("Log|", title, message, Kind::Message, args...);
  }
  template <class... Args>
  static void LogWarning(std::string_view title, std::string_view message, const Args&... args) {
    Dispatch("Warn|", title, message, Kind::Warning, args...);
  }
  // Flagged for upload unless it repeats the error line before it.
  template <class... Args>
  static void LogError(std::string_view title, std::string_view message, const Args&... args) {
    Dispatch("Err|", title, message, Kind::Error, args...);
  }
  template <class... Args>
  static void Log(std::string_view message, const Args&... args) {
    Dispatch("Log: ", {}, message, Kind::Plain, args...);
  }

  // True when `line` differs from the last error line flagged, which it then replaces.
  static bool IsLogShouldBeSent(const std::string& line);

  // Gives the logger its owner and starts a session; `loginSignal` may be null. Every call starts
  // a new session. The first fire of `loginSignal` hands over the credentials for uploads.
  static void Initialize(engine::Component& owner, CustomSignal* loginSignal);
  // Starts an upload of "Log.txt" without a new session.
  static void SendCurrentLog();

  static FileLogger& GetFileLogger();
  // The stored credentials (none until the login signal first fired).
  static const std::optional<LoginEntityCredentials>& Credentials();
  // The component that runs the file work, or null.
  static engine::Component* Owner();

  // Fired with every error line ("Err|" + title + ": " + message, the engine's own errors
  // included) as it is logged, inside the call. The random player (--monkey) watches it.
  static engine::Event<const std::string&>& errorLogged();

  // Forgets everything (owner, cache, queued file work, credentials, the last error) and unhooks
  // from the engine log, as at process start. Tests call it between cases.
  static void Reset();

 private:
  enum class Kind { Message, Warning, Error, Plain };
  template <class... Args>
  static void Dispatch(std::string_view prefix, std::string_view title, std::string_view message, Kind kind,
                       const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      Write(prefix, title, message, {}, kind);
    } else {
      const engine::FormatArg list[] = {engine::FormatArg(args)...};
      Write(prefix, title, message, std::span<const engine::FormatArg>(list, sizeof...(Args)), kind);
    }
  }
  // An empty `args` means "not formatted": the message is taken as it is.
  static void Write(std::string_view prefix, std::string_view title, std::string_view message,
                    std::span<const engine::FormatArg> args, Kind kind);
};

// The file side of the logger. Its operations queue file work in order; the work runs in a
// routine on the logger's owner at the end of the frame (or now, through `Flush`).
class CustomLogger::FileLogger {
 public:
  static constexpr std::string_view LOG_FILE_DIR = "LocalLogFile";
  static constexpr std::string_view LOG_FILENAME_DEFAULT = "Log.txt";
  static constexpr std::string_view LOG_FILENAME_TEMP = "TempLog.txt";
  static constexpr char LOG_FILE_SESSION_START_DELIMITER = '~';
  static constexpr char LOG_SESSION_START_BORDER = '@';
  static constexpr int SPECIAL_DELIMETERS_COUNT = 125;
  static constexpr std::uintmax_t kDefaultMaxLogFileBytes = 2u * 1024 * 1024;

  FileLogger();
  ~FileLogger();
  FileLogger(const FileLogger&) = delete;
  FileLogger& operator=(const FileLogger&) = delete;

  // Count of file steps in progress; never below 0 (a negative value is ignored).
  int GlobalLock() const { return globalLock; }
  void SetGlobalLock(int value) {
    if (value >= 0) globalLock = value;
  }

  void WriteNewLineMessageToLog(const std::string& message, bool isNeedToUpload);
  void SendLogFileToServer(bool shouldStartNewSession);
  void MoveTempLogFileToDefault();
  void AppendStartSessionMarker();

  std::filesystem::path GetTempLogFilePath() const;
  std::filesystem::path GetDefaultLogFilePath() const;
  // The file every line is appended to ("TempLog.txt").
  std::filesystem::path GetLogFileName() const { return GetTempLogFilePath(); }

  // Does the queued file work now (when the owner ends, and at exit).
  void Flush();
  // The fatal-signal handler's step: appends what waits to be written to "TempLog.txt" with
  // async-signal-safe calls only, and leaves the queue as it is.
  static void WritePendingOnCrash();

  // Decorated lines (and marker blocks) produced while no owner could write them.
  const FastList<std::string>& MessagesCache() const { return messagesCache; }
  bool StartMarkAppended() const { return startMarkAppended; }
  bool UploadInFlight() const;

  // One session marker block (undecorated).
  std::string BuildStartSessionMarker() const;
  // " [stamp] " + line + "." + "\n".
  std::string Decorate(std::string_view line) const;
  static void DecorateInto(std::string& out, std::string_view line);

  // Used by the logger.
  void SetOwner(engine::Component* owner);
  engine::Component* Owner() const;
  void QueueCacheFlush();

 private:
  struct Op;
  struct State;
  friend class CustomLogger;
  static engine::Routine WriterRoutine();
  static engine::Routine UploadRoutine(std::string text, std::size_t sentBytes);

  bool OwnerUsable() const;
  void Queue(int kind, std::string text = {});
  std::string& AppendBuffer();
  void Schedule();
  void ProcessOps();
  bool RunOp(Op& op);
  void StartUpload();
  void TrimDefaultLog();
  void EnsureFiles();

  int globalLock = 0;
  bool startMarkAppended = false;
  FastList<std::string> messagesCache;
  std::unique_ptr<State> state_;
};

}  // namespace tickle
