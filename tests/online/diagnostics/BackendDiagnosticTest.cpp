/*
 * Runs the diagnostic as a whole, with string streams in place of the console, and judges it by
 * exit code, printed text and log. A first run creates an account, plays a game and earns coins,
 * and a second run in the same folder must find that account again. The other test makes the
 * database unusable and expects one line of explanation.
 */
#include "online/diagnostics/BackendDiagnostic.h"

#include <gtest/gtest.h>

#include <sstream>

#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/PlayfabManager.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

class BackendDiagnosticTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    // This state belongs to the process and outlives a test, so it is cleared before and after
    // each one.
    PlayfabManager::ResetProcessState();
    PlayfabClientLibrary::Reset();
  }
  void TearDown() override {
    PlayfabClientLibrary::Reset();
    PlayfabManager::ResetProcessState();
    LoggerFixture::TearDown();
  }
  int Run(const std::string& customId) {
    // Empties both streams, so a second run is judged by its own text. The data folder is kept.
    out.str("");
    err.str("");
    BackendDiagnosticOptions options;
    options.dataDir = data;
    options.customId = customId;
    return RunBackendDiagnostic(options, out, err);
  }
  std::ostringstream out, err;
};

TEST_F(BackendDiagnosticTest, SignsInReadsBalancesPlaysATickleGameAndPrintsTheRecords) {
  ASSERT_EQ(Run("diagnostic-account"), 0) << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("signed in: player "), std::string::npos);
  EXPECT_NE(text.find("(new account)"), std::string::npos);
  EXPECT_NE(text.find(R"(balances: {"SoftCurrency":500,"HardCurrency":60})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"(energy: {"errorCode":0,)"), std::string::npos);
  EXPECT_NE(text.find("level: E1Z1I0"), std::string::npos);
  EXPECT_NE(text.find(R"("wasGameStarted":true})"), std::string::npos);
  EXPECT_NE(
      text.find(
          R"(game ended: {"errorCode":0,"errorMessageKey":"","detailedErrorMessage":"","starsCount":1,)"),
      std::string::npos)
      << text;
  // The one-star game earned 5 coins: 500 became 505.
  EXPECT_NE(text.find(R"(balances: {"SoftCurrency":505,"HardCurrency":60})"), std::string::npos) << text;
  EXPECT_NE(text.find("client paths: signed in directly"), std::string::npos);
  EXPECT_TRUE(err.str().empty());
  // The custom id identifies the account, so neither the output nor the log may show it.
  EXPECT_EQ(text.find("diagnostic-account"), std::string::npos);
  EXPECT_EQ(Logged("diagnostic-account"), 0);
  EXPECT_EQ(PlayfabClientLibrary::Get(), nullptr) << "the run's own library is gone again";

  // The same account again: kept in the data folder.
  ASSERT_EQ(Run("diagnostic-account"), 0) << err.str();
  EXPECT_EQ(out.str().find("(new account)"), std::string::npos);
  EXPECT_NE(out.str().find(R"(balances: {"SoftCurrency":505,)"), std::string::npos);
}

TEST_F(BackendDiagnosticTest, AnUnusableDatabaseIsAOneLineReason) {
  // A folder where the database file belongs can't be opened as one.
  std::filesystem::create_directories(data / "backend.sqlite3" / "not-a-file");
  BackendDiagnosticOptions options;
  options.dataDir = data;
  EXPECT_EQ(RunBackendDiagnostic(options, out, err), 1);
  const std::string reason = err.str();
  EXPECT_EQ(reason.rfind("backend diagnostic: ", 0), 0u) << reason;
  // One line break means one line of reason.
  EXPECT_EQ(std::count(reason.begin(), reason.end(), '\n'), 1);
}

}  // namespace
}  // namespace tickle
