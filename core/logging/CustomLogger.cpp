#include "core/logging/CustomLogger.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <system_error>

#include "core/logging/LoggerEnvironment.h"
#include "engine/Engine.h"
#include "engine/base/Debug.h"
#include "engine/platform/FatalSignals.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Files.h"
#include "engine/text/DateTime.h"

namespace tickle {
namespace fs = std::filesystem;

namespace {

struct LoggerState {
  std::unique_ptr<CustomLogger::FileLogger> fileLogger;
  std::string previousMessage;
  std::optional<LoginEntityCredentials> credentials;
  bool isFirstLoginSent = false;
  engine::Subscription engineHook;
  engine::Subscription loginSubscription;
  bool inEngineHook = false;
};

// Never destroyed: a component may still log while static objects end at exit.
LoggerState& S() {
  static auto* state = new LoggerState;
  return *state;
}

// ---- files ----

bool AppendText(const fs::path& path, std::string_view text) {
  return engine::File::AppendAllText(path, text).ok();
}

std::optional<std::string> ReadAll(const fs::path& path) {
  if (!engine::File::Exists(path)) return std::string();
  auto text = engine::File::ReadAllText(path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

// Replaces the content as a whole: a failed write leaves the old content.
bool Overwrite(const fs::path& path, std::string_view text) {
  return engine::File::WriteAllText(path, text).ok();
}

// Formatting the stamp for every line would cost more than the rest of the line: it is made
// again only when the second changes, and lines of one frame share the clock reading of the
// frame's first line.
const std::string& Stamp() {
  static std::int64_t second = std::numeric_limits<std::int64_t>::min();
  static std::int64_t frame = -1;
  static const engine::IClock* clockSeen = nullptr;
  static std::string text;
  auto& engine = engine::Engine::Get();
  auto& clock = engine.Clock();
  const bool inFrame = engine.Loop().InFrame();
  const std::int64_t frameNow = engine.Time().frameCount;
  if (inFrame && frameNow == frame && &clock == clockSeen) return text;
  frame = inFrame ? frameNow : -1;
  const auto now = clock.Now();
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  if (s != second || &clock != clockSeen) {
    second = s;
    clockSeen = &clock;
    auto formatted = engine::FormatDateTime(engine::ToLocal(clock, now), engine::kGeneralDateTimePattern);
    text = formatted ? *formatted : std::string("00/00/0000 00:00:00");
  }
  return text;
}

// ---- crashes ----
// Lines wait for the end of their frame; a process that dies before it would lose exactly the
// lines that tell why. The handler only reads memory and calls open/write/close, all
// async-signal-safe; the path it needs is kept ready in a plain array.
namespace crash {

char tempLogPath[4096];

void RememberPath(const fs::path& path) {
  const std::string& native = path.native();
  if (native.size() >= sizeof(tempLogPath)) {
    tempLogPath[0] = '\0';
    return;
  }
  std::memcpy(tempLogPath, native.c_str(), native.size() + 1);
}

void WriteAll(int fd, std::string_view text) { engine::WriteAllOnSignal(fd, text.data(), text.size()); }

void OnFatalSignal(int) { CustomLogger::FileLogger::WritePendingOnCrash(); }

void Install() { engine::AtFatalSignal(OnFatalSignal); }

}  // namespace crash

// Where each session of "Log.txt" begins: the marker block's first two rows.
std::string SessionStart() {
  return "\n" + std::string(CustomLogger::FileLogger::SPECIAL_DELIMETERS_COUNT,
                            CustomLogger::FileLogger::LOG_FILE_SESSION_START_DELIMITER);
}

}  // namespace

// ---- the logger ----

bool CustomLogger::IsLogShouldBeSent(const std::string& line) {
  auto& s = S();
  if (line == s.previousMessage) return false;
  s.previousMessage = line;
  return true;
}

void CustomLogger::Write(std::string_view prefix, std::string_view title, std::string_view message,
                         std::span<const engine::FormatArg> args, Kind kind) {
  // One builder for every line, cleared after use; a handler that logs from inside a write gets
  // a builder of its own.
  static std::string stringBuilder = [] {
    std::string b;
    b.reserve(200);
    return b;
  }();
  static bool building = false;
  std::string nested;
  std::string& line = building ? nested : stringBuilder;
  const bool outer = !building;
  building = true;
  line.clear();
  line += prefix;
  if (kind != Kind::Plain) {
    line += title;
    line += ": ";
  }
  if (!args.empty()) {
    auto formatted = engine::FormatList(message, args);
    if (formatted) {
      line += *formatted;
    } else {
      line += message;
      line += " (not formatted: ";
      line += formatted.error();
      line += ")";
    }
  } else {
    line += message;
  }
  bool upload = kind == Kind::Error && IsLogShouldBeSent(line);
  GetFileLogger().WriteNewLineMessageToLog(line, upload);
  if (kind == Kind::Error) errorLogged().Fire(line);
  line.clear();
  if (outer) building = false;
}

CustomLogger::FileLogger& CustomLogger::GetFileLogger() {
  auto& s = S();
  if (!s.fileLogger) {
    s.fileLogger = std::make_unique<FileLogger>();
    s.engineHook = engine::Debug::logMessageReceived().Subscribe(
        [](engine::LogType type, const std::string& message, const std::string&) {
          if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
          auto& st = S();
          if (st.inEngineHook) return;  // the logger's own failures never loop back into it
          st.inEngineHook = true;
          std::string line = "Err|" + std::string(kEngineTitle) + ": " + message;
          bool upload = IsLogShouldBeSent(line);
          GetFileLogger().WriteNewLineMessageToLog(line, upload);
          errorLogged().Fire(line);
          st.inEngineHook = false;
        });
  }
  return *s.fileLogger;
}

const std::optional<LoginEntityCredentials>& CustomLogger::Credentials() { return S().credentials; }

engine::Component* CustomLogger::Owner() { return S().fileLogger ? S().fileLogger->Owner() : nullptr; }

void CustomLogger::Initialize(engine::Component& owner, CustomSignal* loginSignal) {
  auto& file = GetFileLogger();
  file.SetOwner(&owner);
  file.MoveTempLogFileToDefault();
  file.AppendStartSessionMarker();
  file.QueueCacheFlush();
  SendCurrentLog();
  if (loginSignal) {
    S().loginSubscription = loginSignal->Subscribe(CustomDelegate([](const SignalArgs& args) {
      auto& s = S();
      if (s.isFirstLoginSent) return;
      const auto* credentials = args.Get<LoginEntityCredentials>(0);
      if (!credentials) {
        LogError("CustomLogger", "PlayfabLogin failed, cuz the payload holds no LoginEntityCredentials!");
        return;
      }
      s.credentials = *credentials;
      s.isFirstLoginSent = true;
      SendCurrentLog();
    }));
  }
}

engine::Event<const std::string&>& CustomLogger::errorLogged() {
  static auto* event = new engine::Event<const std::string&>;
  return *event;
}

void CustomLogger::SendCurrentLog() { GetFileLogger().SendLogFileToServer(false); }

void CustomLogger::Reset() {
  auto& s = S();
  s.engineHook.Disconnect();
  s.loginSubscription.Disconnect();
  s.fileLogger.reset();
  s.previousMessage.clear();
  s.credentials.reset();
  s.isFirstLoginSent = false;
  s.inEngineHook = false;
}

// ---- the file logger ----

struct CustomLogger::FileLogger::Op {
  enum Kind { Append, Rotate, Marker, FlushCache, Upload };
  int kind;
  std::string text;
};

struct CustomLogger::FileLogger::State {
  engine::Ref<engine::Component> owner;
  std::deque<Op> ops;
  engine::RoutineHandle writer;
  engine::RoutineHandle upload;
  std::string spare;  // storage of the last append, for the next one
  std::int64_t scheduledFrame = -1;
  std::size_t cacheBytes = 0;
  bool failing = false;  // a write failed and was reported; cleared by the next success
};

CustomLogger::FileLogger::FileLogger() : messagesCache(), state_(std::make_unique<State>()) {
  EnsureFiles();
  crash::Install();
}

CustomLogger::FileLogger::~FileLogger() {
  if (auto* o = state_->owner.Get()) {
    o->StopRoutine(state_->writer);
    o->StopRoutine(state_->upload);
  }
}

fs::path CustomLogger::FileLogger::GetTempLogFilePath() const {
  return logger_env::PersistentDataFolder() / LOG_FILE_DIR / LOG_FILENAME_TEMP;
}

fs::path CustomLogger::FileLogger::GetDefaultLogFilePath() const {
  return logger_env::PersistentDataFolder() / LOG_FILE_DIR / LOG_FILENAME_DEFAULT;
}

void CustomLogger::FileLogger::EnsureFiles() {
  crash::RememberPath(GetTempLogFilePath());
  if (!engine::Directory::CreateDirectory(logger_env::PersistentDataFolder() / LOG_FILE_DIR)) return;
  for (const auto& p : {GetTempLogFilePath(), GetDefaultLogFilePath()})
    if (!engine::File::Exists(p)) (void)engine::File::AppendAllText(p, "");
}

void CustomLogger::FileLogger::SetOwner(engine::Component* owner) {
  state_->owner = engine::Ref<engine::Component>(owner);
}

engine::Component* CustomLogger::FileLogger::Owner() const { return state_->owner.Get(); }

bool CustomLogger::FileLogger::OwnerUsable() const {
  auto* o = state_->owner.Get();
  return o && !o->destroyed() && o->gameObject().activeInHierarchy();
}

bool CustomLogger::FileLogger::UploadInFlight() const { return state_->upload.Running(); }

std::string CustomLogger::FileLogger::Decorate(std::string_view line) const {
  std::string out;
  out.reserve(line.size() + 26);
  DecorateInto(out, line);
  return out;
}

void CustomLogger::FileLogger::DecorateInto(std::string& out, std::string_view line) {
  out += " [";
  out += Stamp();
  out += "] ";
  out += line;
  out += ".\n";
}

std::string CustomLogger::FileLogger::BuildStartSessionMarker() const {
  const std::string full(SPECIAL_DELIMETERS_COUNT, LOG_SESSION_START_BORDER);
  const std::string at(1, LOG_SESSION_START_BORDER);
  const auto facts = logger_env::Facts();
  auto yesNo = [](bool b) { return b ? "True" : "False"; };
  std::string b;
  b.reserve(900);
  b += "\n";
  b += std::string(SPECIAL_DELIMETERS_COUNT, LOG_FILE_SESSION_START_DELIMITER) + "\n";
  b += full + "\n";
  b += at + "Session Number: " + logger_env::NewSessionId() + at + "\n";
  b += at + "Session Date: " + " [" + Stamp() + "] " + at + "\n";
  b += at + "CustomLogger Version: " + engine::ToText(loggerVersion) + at + "\n";
  b += full + "\n";
  b += "\n";
  b += "Build Version: " + facts.versionName + "\n";
  b += "Bundle Version Code: " + std::to_string(facts.versionCode) + "\n";
  b += "Package Name: " + facts.packageName + "\n";
  b += "Android Version: " + std::to_string(facts.sdkLevel) + "\n";
  b += "Device Name: " + facts.deviceModel + "\n";
  b += std::string("HasUserAuthorizedPermission ExternalStorageRead: ") + yesNo(facts.externalStorageRead) +
       "\n";
  b += std::string("HasUserAuthorizedPermission ExternalStorageWrite: ") + yesNo(facts.externalStorageWrite) +
       "\n";
  b += at + "\n";
  return b;
}

void CustomLogger::FileLogger::Queue(int kind, std::string text) {
  if (kind == Op::Append) {
    AppendBuffer() += text;
    return;
  }
  state_->ops.push_back(Op{kind, std::move(text)});
}

std::string& CustomLogger::FileLogger::AppendBuffer() {
  auto& ops = state_->ops;
  // One append per run of lines, in a buffer whose storage is reused from frame to frame.
  if (ops.empty() || ops.back().kind != Op::Append) {
    ops.push_back(Op{Op::Append, std::move(state_->spare)});
    ops.back().text.clear();
  }
  return ops.back().text;
}

void CustomLogger::FileLogger::Schedule() {
  if (state_->ops.empty() || !OwnerUsable()) return;
  // Checking the handle costs more than the rest of a line; within a frame once is enough.
  const auto frame = engine::Engine::Get().Time().frameCount;
  if (state_->scheduledFrame == frame && engine::Engine::Get().Loop().InFrame()) return;
  if (state_->writer.Running()) {
    state_->scheduledFrame = frame;
    return;
  }
  state_->writer = state_->owner->StartRoutine(WriterRoutine());
  state_->scheduledFrame = frame;
}

void CustomLogger::FileLogger::WriteNewLineMessageToLog(const std::string& message, bool isNeedToUpload) {
  if (!OwnerUsable()) {
    std::string line = Decorate(message);
    state_->cacheBytes += line.size();
    messagesCache.Add(std::move(line));
    // Bounded: without an owner for a long time the oldest lines go.
    const auto limit = logger_env::MaxLogFileBytes(kDefaultMaxLogFileBytes);
    if (state_->cacheBytes > limit) {
      int drop = 0;
      std::size_t freed = 0;
      while (drop < messagesCache.Count() && state_->cacheBytes - freed > limit * 9 / 10)
        freed += messagesCache[drop++].size();
      messagesCache.RemoveRange(0, drop);
      state_->cacheBytes -= freed;
    }
    return;
  }
  if (messagesCache.Count() > 0) QueueCacheFlush();
  DecorateInto(AppendBuffer(), message);
  if (isNeedToUpload) SendLogFileToServer(true);
  Schedule();
}

void CustomLogger::FileLogger::SendLogFileToServer(bool shouldStartNewSession) {
  if (shouldStartNewSession) {
    MoveTempLogFileToDefault();
    AppendStartSessionMarker();
  }
  if (OwnerUsable()) {
    Queue(Op::Upload);
    Schedule();
  }
}

void CustomLogger::FileLogger::MoveTempLogFileToDefault() {
  if (!OwnerUsable()) return;
  Queue(Op::Rotate);
  Schedule();
}

void CustomLogger::FileLogger::AppendStartSessionMarker() {
  std::string block = BuildStartSessionMarker();
  if (!OwnerUsable()) {
    std::string line = Decorate(block);
    state_->cacheBytes += line.size();
    messagesCache.Add(std::move(line));
    return;
  }
  Queue(Op::Marker, std::move(block));
  Schedule();
}

void CustomLogger::FileLogger::QueueCacheFlush() {
  if (messagesCache.Count() == 0) return;
  if (!state_->ops.empty() && state_->ops.back().kind == Op::FlushCache) return;
  Queue(Op::FlushCache);
  Schedule();
}

void CustomLogger::FileLogger::Flush() { ProcessOps(); }

void CustomLogger::FileLogger::WritePendingOnCrash() {
  const auto* file = S().fileLogger.get();
  if (!file || crash::tempLogPath[0] == '\0') return;
  const int fd = ::open(crash::tempLogPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  bool cacheWritten = false;
  auto writeCache = [&] {
    for (int i = 0; i < file->messagesCache.Count(); ++i) crash::WriteAll(fd, file->messagesCache[i]);
    cacheWritten = true;
  };
  // In queue order. A rotation or upload is left for the next start, which rotates whatever
  // "TempLog.txt" holds into "Log.txt"; a marker is appended, never written over the file.
  for (const Op& op : file->state_->ops) {
    if (op.kind == Op::Append || op.kind == Op::Marker) crash::WriteAll(fd, op.text);
    if (op.kind == Op::FlushCache) writeCache();
  }
  if (!cacheWritten) writeCache();
  ::close(fd);
}

engine::Routine CustomLogger::FileLogger::WriterRoutine() {
  co_await engine::EndOfFrame();
  for (;;) {
    while (GetFileLogger().GlobalLock() > 0) co_await engine::NextFrame();
    auto& file = GetFileLogger();
    file.ProcessOps();
    if (file.state_->ops.empty()) {
      file.state_->scheduledFrame = -1;  // lines after this point need a new writer
      co_return;
    }
    co_await engine::NextFrame();  // a write that failed is tried again
  }
}

void CustomLogger::FileLogger::ProcessOps() {
  EnsureFiles();
  auto& ops = state_->ops;
  while (!ops.empty()) {
    SetGlobalLock(GlobalLock() + 1);
    bool done = RunOp(ops.front());
    SetGlobalLock(GlobalLock() - 1);
    if (!done) {
      if (!state_->failing) {
        state_->failing = true;
        // A warning: the engine-log hook keeps errors only, so this never loops back here.
        engine::Debug::LogWarning("Log file write error: " + GetTempLogFilePath().string());
      }
      return;
    }
    state_->failing = false;
    if (ops.front().kind == Op::Append && ops.front().text.capacity() > state_->spare.capacity())
      state_->spare = std::move(ops.front().text);
    ops.pop_front();
  }
}

bool CustomLogger::FileLogger::RunOp(Op& op) {
  switch (op.kind) {
    case Op::Append:
      return AppendText(GetTempLogFilePath(), op.text);
    case Op::Rotate: {
      auto temp = ReadAll(GetTempLogFilePath());
      if (!temp) return false;
      if (!temp->empty()) {
        if (!AppendText(GetDefaultLogFilePath(), *temp)) return false;
        if (!Overwrite(GetTempLogFilePath(), "")) return false;
      }
      TrimDefaultLog();
      return true;
    }
    case Op::Marker: {
      bool ok = startMarkAppended ? AppendText(GetTempLogFilePath(), op.text)
                                  : Overwrite(GetTempLogFilePath(), op.text);
      if (ok) startMarkAppended = true;
      return ok;
    }
    case Op::FlushCache: {
      std::string text;
      for (int i = 0; i < messagesCache.Count(); ++i) text += messagesCache[i];
      if (!text.empty() && !AppendText(GetTempLogFilePath(), text)) return false;
      messagesCache.Clear(true);
      state_->cacheBytes = 0;
      return true;
    }
    case Op::Upload:
      StartUpload();
      return true;
  }
  return true;
}

void CustomLogger::FileLogger::StartUpload() {
  if (UploadInFlight() || !OwnerUsable()) return;
  const auto& credentials = S().credentials;
  if (!credentials) return;
  auto text = ReadAll(GetDefaultLogFilePath());
  if (!text || text->empty()) return;
  std::size_t sent = text->size();
  state_->upload = state_->owner->StartRoutine(UploadRoutine(std::move(*text), sent));
}

engine::Routine CustomLogger::FileLogger::UploadRoutine(std::string text, std::size_t sentBytes) {
  const auto& credentials = *S().credentials;
  // The backend's session token stays with the backend: the content server gets no token.
  auto upload = logger_env::PostLogForm({{"PassForLog", logger_env::ContentServerAccessCode()},
                                         {"log", text},
                                         {"entityId", credentials.EntityId},
                                         {"entityToken", ""},
                                         {"entityType", credentials.EntityType}});
  while (upload && !upload->IsDone()) co_await engine::NextFrame();
  auto& file = GetFileLogger();
  if (!upload || upload->Failed()) {
    engine::Debug::LogWarning("Log file load error");
  } else if (auto now = ReadAll(file.GetDefaultLogFilePath()); now && now->compare(0, sentBytes, text) == 0) {
    // Only what was sent goes: sessions rotated in while the upload ran stay.
    Overwrite(file.GetDefaultLogFilePath(), std::string_view(*now).substr(sentBytes));
  }
  // The upload ends with this step; trim as if it were no longer running.
  file.state_->upload = {};
  file.TrimDefaultLog();
}

void CustomLogger::FileLogger::TrimDefaultLog() {
  if (UploadInFlight()) return;  // the text being sent must stay where it is
  const auto limit = logger_env::MaxLogFileBytes(kDefaultMaxLogFileBytes);
  auto size = engine::File::Length(GetDefaultLogFilePath());
  if (!size || *size <= limit) return;
  auto content = ReadAll(GetDefaultLogFilePath());
  if (!content) return;
  const std::size_t minStart = content->size() - limit;
  const std::string start = SessionStart();
  // The oldest sessions go first: keep from the first session start that leaves enough room.
  std::size_t from = content->find(start, minStart);
  if (from == std::string::npos) {
    // The newest session alone is too big: keep its newest whole lines.
    from = content->find('\n', minStart);
    from = from == std::string::npos ? content->size() : from + 1;
  }
  Overwrite(GetDefaultLogFilePath(), std::string_view(*content).substr(from));
}

}  // namespace tickle
