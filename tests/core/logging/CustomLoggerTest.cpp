/*
 * Drives the static logger along its whole path: a call formats and stamps a line, the line waits
 * in memory, and at the end of the frame it is appended to TempLog.txt, provided an active owner
 * exists. TempLog.txt holds the current session, which opens with a marker block. A flagged error
 * or a new start moves that session to the end of Log.txt, which is trimmed to a size limit. File
 * checks therefore follow a Tick, except where Flush or a crash forces the write.
 */
#include "core/logging/CustomLogger.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/base/Debug.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/DateTime.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

namespace fs = std::filesystem;
using engine::testing::ReadFile;

// Needs no behaviour of its own: the logger only requires a component in the scene whose object
// can be active, inactive or destroyed.
struct Owner : engine::Component {};

// The month comes before the day, so the clock value {2024, 3, 5} set in SetUp reads 03/05/2024.
constexpr const char* kStamp = " [03/05/2024 14:07:09] ";

// Counts matches that do not overlap, as the search resumes behind each match. The searched text
// must not be empty, because the position would then never advance.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

class CustomLoggerTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    clock().Set(engine::FromUtc({2024, 3, 5, 14, 7, 9}));
  }
  // Returns the owner so that a test can deactivate or destroy it later.
  Owner& StartLogger() {
    auto& owner = engine::CreateGameObject("CustomLoggerInstaller").AddComponent<Owner>();
    CustomLogger::Initialize(owner, nullptr);
    return owner;
  }
  std::string Temp() const { return ReadFile(data / "LocalLogFile" / "TempLog.txt"); }
  std::string Default() const { return ReadFile(data / "LocalLogFile" / "Log.txt"); }
  // The tilde line that opens a session, used for counting the sessions in a file. The newlines on
  // both sides tie it to a line of exactly 125 tildes.
  static std::string Marker() { return "\n" + std::string(125, '~') + "\n"; }
};

TEST_F(CustomLoggerTest, LinesTakeTheirExactForms) {
  CustomLogger::LogMessage("A", "x {0}", 5);
  CustomLogger::Log("y {0}", 5);
  // The logger adds the closing full stop whatever the message ends with, so this line ends in
  // two.
  CustomLogger::LogWarning("PopupManager", "Show failed.");
  CustomLogger::LogError("GirlScreenModel", "CheckDependencies 'owner' is null!");
  CustomLogger::LogMessage("A", "no arguments: {0} stays");
  auto lines = CachedLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], std::string(kStamp) + "Log|A: x 5.\n");
  EXPECT_EQ(lines[1], std::string(kStamp) + "Log: y 5.\n");
  EXPECT_EQ(lines[2], std::string(kStamp) + "Warn|PopupManager: Show failed..\n");
  EXPECT_EQ(lines[3], std::string(kStamp) + "Err|GirlScreenModel: CheckDependencies 'owner' is null!.\n");
  EXPECT_EQ(lines[4], std::string(kStamp) + "Log|A: no arguments: {0} stays.\n");
}

TEST_F(CustomLoggerTest, AFormatThatCannotBeFilledIsWrittenAsItIs) {
  CustomLogger::LogMessage("A", "broken {0", 5);
  CustomLogger::LogMessage("A", "missing {1}", 5);
  auto lines = CachedLines();
  ASSERT_EQ(lines.size(), 2u);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. The
  // reason given after the prefix is left open.
  EXPECT_EQ(lines[0].rfind(std::string(kStamp) + "Log|A: broken {0 (not formatted: ", 0), 0u);
  EXPECT_EQ(lines[1].rfind(std::string(kStamp) + "Log|A: missing {1} (not formatted: ", 0), 0u);
}

TEST_F(CustomLoggerTest, OnlyTheFirstOfIdenticalBackToBackErrorsStartsASession) {
  // Only the latest error is remembered, so the sequence a, a, b, a gives true, false, true, true.
  EXPECT_TRUE(CustomLogger::IsLogShouldBeSent("Err|X: a"));
  EXPECT_FALSE(CustomLogger::IsLogShouldBeSent("Err|X: a"));
  EXPECT_TRUE(CustomLogger::IsLogShouldBeSent("Err|X: b"));
  EXPECT_TRUE(CustomLogger::IsLogShouldBeSent("Err|X: a"));
  CustomLogger::Reset();

  StartLogger();
  Tick();
  CustomLogger::LogError("T", "boom");
  CustomLogger::LogError("T", "boom");
  Tick();
  // Both lines are written; the first ended the session, so it went to "Log.txt" with it.
  EXPECT_EQ(Count(Default(), "Err|T: boom."), 1);
  // The repeat is not flagged and closes nothing, so it stays in the temp file, below the marker
  // of the session that the first error made necessary.
  EXPECT_EQ(Count(Temp(), "Err|T: boom."), 1);
  EXPECT_EQ(Count(Default(), Marker()), 1);
  EXPECT_EQ(Count(Temp(), Marker()), 1);

  CustomLogger::LogError("T", "other");
  CustomLogger::LogError("T", "boom");  // no longer back to back: flagged again
  Tick();
  // Each flagged error closed its session: every error line is in "Log.txt" now.
  EXPECT_EQ(Count(Default(), Marker()), 3);
  // The three closed sessions hold "boom", then "boom" and "other", then "boom", which makes three
  // in total. The temp file is left with a fresh marker and no errors.
  EXPECT_EQ(Count(Default(), "Err|T: boom."), 3);
  EXPECT_EQ(Count(Default(), "Err|T: other."), 1);
  EXPECT_EQ(Count(Temp(), Marker()), 1);
  EXPECT_EQ(Count(Temp(), "Err|"), 0);
}

TEST_F(CustomLoggerTest, TheEngineLogGivesErrorsAndExceptionsOnly) {
  CustomLogger::GetFileLogger();  // first use hooks the engine log
  engine::Debug::Log("plain");
  engine::Debug::LogWarning("careful");
  engine::Debug::LogAssert("asserted");
  engine::Debug::LogException("boom", "at somewhere()");
  engine::Debug::LogError("bad");
  auto lines = CachedLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(kStamp) + "Err|Engine: boom.\n");  // no stack trace
  EXPECT_EQ(lines[1], std::string(kStamp) + "Err|Engine: bad.\n");
}

TEST_F(CustomLoggerTest, LinesLoggedBeforeTheOwnerReachTheFileAfterTheMarker) {
  CustomLogger::LogMessage("Early", "first");
  CustomLogger::LogMessage("Early", "second");
  // Without an owner nothing writes the cache to disk, and starting one does not write it at once
  // either.
  EXPECT_EQ(Temp(), "");
  StartLogger();
  CustomLogger::LogMessage("Late", "third");
  EXPECT_EQ(Temp(), "");  // written at the end of the frame
  Tick();
  std::string temp = Temp();
  EXPECT_EQ(temp.rfind(Marker(), 0), 0u) << temp;  // begins with the marker block
  auto first = temp.find("Log|Early: first.");
  auto second = temp.find("Log|Early: second.");
  auto third = temp.find("Log|Late: third.");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_EQ(CustomLogger::GetFileLogger().MessagesCache().Count(), 0);  // dropped once written
}

TEST_F(CustomLoggerTest, TheMarkerBlockByteForByte) {
  auto& settings = engine::Settings::Get();
  settings.Set(engine::setting::kVersionName, "2.5.1");
  settings.Set(engine::setting::kVersionCode, 42);
  settings.Set(engine::setting::kPackageName, "org.example.game");
  settings.Set(engine::setting::kSdkLevel, 30);
  settings.Set(engine::setting::kDeviceModel, "Pixel 7");
  settings.Set(engine::setting::kExternalStorageRead, true);
  settings.Set(engine::setting::kExternalStorageWrite, false);
  std::string block = CustomLogger::GetFileLogger().BuildStartSessionMarker();
  // The session number is a random version 4 UUID: its third group starts with 4 and its fourth
  // with 8, 9, a or b. It is cut out of the block and put into the expected text, so that the
  // remaining bytes can be compared exactly.
  const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(block, m, guid));
  const std::string tildes(125, '~'), ats(125, '@');
  const std::string expected = "\n" + tildes + "\n" + ats + "\n@Session Number: " + m.str() +
                               "@\n"
                               "@Session Date:  [03/05/2024 14:07:09] @\n"
                               "@CustomLogger Version: 3@\n" +
                               ats +
                               "\n"
                               "\n"
                               "Build Version: 2.5.1\n"
                               "Bundle Version Code: 42\n"
                               "Package Name: org.example.game\n"
                               "Android Version: 30\n"
                               "Device Name: Pixel 7\n"
                               "HasUserAuthorizedPermission ExternalStorageRead: True\n"
                               "HasUserAuthorizedPermission ExternalStorageWrite: False\n"
                               "@\n";
  EXPECT_EQ(block, expected);
  EXPECT_NE(CustomLogger::GetFileLogger().BuildStartSessionMarker(), block);  // a new session id each time

  StartLogger();
  Tick();
  std::string temp = Temp();
  // Comparing sizes is enough although the session numbers differ, because a UUID has a fixed
  // length of 36 characters. A stamp or a title added to the block would make the file longer.
  EXPECT_EQ(temp.size(), block.size());  // the session opens with exactly one undecorated block
  EXPECT_NE(temp.find("@CustomLogger Version: 3@\n"), std::string::npos);
}

TEST_F(CustomLoggerTest, ASecondStartRotatesTheFirstSessionIntoTheDefaultLog) {
  auto& first = StartLogger();
  CustomLogger::LogMessage("Run", "one");
  Tick();
  const std::string firstSession = Temp();
  ASSERT_NE(firstSession.find("Log|Run: one."), std::string::npos);

  // A new process: the logger starts over from its files.
  engine::Destroy(&first.gameObject());
  Tick();
  // The old owner is gone by now, and Reset clears the static state. The files stay on disk and
  // are all that the second start has to work from.
  CustomLogger::Reset();
  StartLogger();
  CustomLogger::LogMessage("Run", "two");
  Tick();
  // Equality shows that the old session is moved as it stands, with no second marker and no lines
  // lost or added.
  EXPECT_EQ(Default(), firstSession);  // at the end of "Log.txt"
  std::string temp = Temp();
  EXPECT_EQ(temp.rfind(Marker(), 0), 0u);
  EXPECT_EQ(Count(temp, "Log|Run: one."), 0);
  EXPECT_EQ(Count(temp, "Log|Run: two."), 1);
}

TEST_F(CustomLoggerTest, TheDefaultLogKeepsItsNewestSessionsWithinTheLimit) {
  // Six sessions do not fit into 4000 bytes, so the oldest ones are dropped: session 0 must be
  // gone while 4 and 5 remain.
  engine::Settings::Get().Set("log.maxFileBytes", 4000);
  StartLogger();
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 5; ++j)
      CustomLogger::LogMessage("Filler", "session {0} line {1} with some text", i, j);
    CustomLogger::LogError("Session", "end {0}", i);  // each error closes its session
    Tick();
  }
  const std::string log = Default();
  EXPECT_LE(log.size(), 4000u);
  EXPECT_EQ(log.rfind(Marker(), 0), 0u);  // whole sessions only
  EXPECT_EQ(log.find("Err|Session: end 0."), std::string::npos);
  EXPECT_NE(log.find("Err|Session: end 5."), std::string::npos);
  EXPECT_NE(log.find("Err|Session: end 4."), std::string::npos);
}

TEST_F(CustomLoggerTest, ASessionLargerThanTheLimitKeepsItsNewestLines) {
  // Even a single session is too large here, with 40 lines of more than 40 bytes each against a
  // limit of 600. Dropping whole sessions would leave nothing, so lines are cut from the front of
  // the session instead, its marker included.
  engine::Settings::Get().Set("log.maxFileBytes", 600);
  StartLogger();
  for (int j = 0; j < 40; ++j) CustomLogger::LogMessage("Filler", "line {0}", j);
  CustomLogger::LogError("Session", "end");
  Tick();
  const std::string log = Default();
  EXPECT_LE(log.size(), 600u);
  EXPECT_EQ(log.rfind(" [", 0), 0u) << log;  // begins with a whole line
  EXPECT_NE(log.find("Err|Session: end.\n"), std::string::npos);
  EXPECT_EQ(log.find("Log|Filler: line 0."), std::string::npos);
}

TEST_F(CustomLoggerTest, AFrameOfLinesIsWrittenInOrderAtItsEnd) {
  StartLogger();
  Tick();
  for (int i = 0; i < 500; ++i) CustomLogger::LogMessage("Batch", "line {0}", i);
  Tick();
  std::string temp = Temp();
  std::size_t at = 0;
  for (int i = 0; i < 500; ++i) {
    auto p = temp.find("Log|Batch: line " + std::to_string(i) + ".\n", at);
    ASSERT_NE(p, std::string::npos) << i;
    at = p;
  }
}

TEST_F(CustomLoggerTest, FlushWritesQueuedLinesAtOnce) {
  StartLogger();
  CustomLogger::LogMessage("Exit", "last words");
  // No tick comes before the check, so the line can be in the file only if Flush writes without
  // waiting for the end of the frame.
  CustomLogger::GetFileLogger().Flush();
  EXPECT_NE(Temp().find("Log|Exit: last words."), std::string::npos);
}

// Whatever kills the process, the lines it logged before are in the file afterwards. Each crash
// runs in a forked child that shares the test's logger and folder.
TEST_F(CustomLoggerTest, LinesLoggedBeforeACrashAreInTheFileAfterIt) {
  // The fast style runs the statement directly in the forked child, which keeps the logger's
  // memory. The threadsafe style would start the test binary again, and the waiting lines would
  // not be the same ones.
  GTEST_FLAG_SET(death_test_style, "fast");
  struct Case {
    const char* name;
    void (*crash)();
  };
  // The exception is thrown on a thread of its own because leaving a thread function calls
  // std::terminate, whereas an exception leaving the death-test statement would be caught by the
  // test framework.
  const Case cases[] = {
      {"an abort", [] { std::abort(); }},
      {"a raised SIGSEGV", [] { std::raise(SIGSEGV); }},
      {"a fault",
       [] {
         // A page mapped with PROT_NONE cannot be read or written, so the store raises a real
         // fault, and volatile keeps the compiler from removing that store.
         void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
         *static_cast<volatile int*>(page) = 1;
       }},
      {"an unhandled exception", [] { std::thread([] { throw std::runtime_error("unhandled"); }).join(); }},
  };
  // Before the logger has an owner the lines wait in its memory cache.
  CustomLogger::LogError("Boot", "logged before the owner");
  // The child works on its own copy of the cache and writes that to the shared folder, while the
  // parent's copy still holds the line.
  EXPECT_DEATH(std::abort(), "");
  EXPECT_EQ(Count(Temp(), "Err|Boot: logged before the owner."), 1);

  StartLogger();
  Tick();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = std::string("the last line before ") + c.name;
    const std::string line = "Log|Crash: " + message + ".\n";
    CustomLogger::LogMessage("Crash", message);
    ASSERT_EQ(Temp().find(line), std::string::npos) << "the line waits for the end of its frame";
    EXPECT_DEATH(c.crash(), "");
    EXPECT_EQ(Count(Temp(), line), 1);
    // The parent did not crash and still has the line queued, so the tick empties its queue before
    // the next case, which logs a different text.
    Tick();
  }
  EXPECT_EQ(Count(Temp(), Marker()), 1) << "the session's marker stays the only one";
}

TEST_F(CustomLoggerTest, AFailedWriteKeepsItsLinesAndTriesAgain) {
  StartLogger();
  Tick();
  const fs::path temp = data / "LocalLogFile" / "TempLog.txt";
  fs::remove(temp);
  fs::create_directory(temp);  // the file cannot be opened for appending
  CustomLogger::LogMessage("Disk", "kept");
  Tick();
  EXPECT_TRUE(ConsoleContains("Log file write error"));
  // A second failed attempt follows, to show that the line survives more than one error.
  Tick();
  // With the directory out of the way, the next end of frame can create the file again and write
  // the kept line.
  fs::remove(temp);
  Tick();
  EXPECT_NE(Temp().find("Log|Disk: kept."), std::string::npos);
}

TEST_F(CustomLoggerTest, LinesWaitInTheCacheWhileTheOwnerIsInactive) {
  auto& owner = StartLogger();
  Tick();
  owner.gameObject().SetActive(false);
  CustomLogger::LogMessage("Paused", "cached");
  Tick();
  EXPECT_EQ(Temp().find("cached"), std::string::npos);
  EXPECT_EQ(Logged("Log|Paused: cached."), 1);
  // After reactivation the cached line has to go out before the newer one, so that the file
  // follows the order of the calls.
  owner.gameObject().SetActive(true);
  CustomLogger::LogMessage("Paused", "after");
  Tick();
  auto temp = Temp();
  EXPECT_LT(temp.find("Log|Paused: cached."), temp.find("Log|Paused: after."));
  EXPECT_EQ(CustomLogger::GetFileLogger().MessagesCache().Count(), 0);
}

TEST_F(CustomLoggerTest, TheLockNeverGoesBelowZero) {
  auto& file = CustomLogger::GetFileLogger();
  file.SetGlobalLock(2);
  // A negative value is ignored, not clamped: the lock stays at 2 and does not fall to 0.
  file.SetGlobalLock(-1);
  EXPECT_EQ(file.GlobalLock(), 2);
  // The file logger is static, so the lock is released before the test ends.
  file.SetGlobalLock(0);
}

}  // namespace
}  // namespace tickle
