// The game configuration: its request to the content server stand-in, the repeats after every
// kind of failure, the records by field name, and the demo episodes' document.
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <optional>
#include <string>

#include "content-pack/src/ContentTable.h"
#include "content-pack/src/GameConfigurationDocument.h"
#include "core/config/CustomJsonParser.h"
#include "core/records/TesterIdSelector.h"
#include "core/retry/AutoRepeater.h"
#include "delivery/config/GameConfigurationData.h"
#include "delivery/config/ServerConfigurationResolver.h"
#include "engine/platform/Settings.h"
#include "tests/delivery/support/ContentServerFixture.h"
#include "tests/support/LoopbackServer.h"

namespace tickle {
namespace {

using services::content::ContentEndpoint;
using services::content::ContentFaultKind;

// Keys in another order than the record's fields, and no "ChanceDecreasePercentForActionInRow".
const char* kDocument = R"({
  "AttemptCounts": [{"Count": 6, "Name": "not much"}, {"Name": "not much", "Count": 1}],
  "ActionsChances": [{"RubChance": 20, "SwipeChance": 40, "TapChance": 40, "Name": "midi tap"}],
  "TickleActionCounts": [{"Count": 9, "SequenceName": "vast medium"}],
  "episodes": [{"LevelSetup": [{"TickleEasyAttemptsCountName": "not much", "Item": 6, "Area": 4, "EasySpeed": 200,
                                "Hard2Speed": 220, "Hard1Speed": 250, "ConveyorWidthHard": 330, "ConveyorWidthEasy": 350,
                                "TickleEasyActionsChanceName": "midi tap", "TickleHardActionsChanceName": "midi tap",
                                "ExploreActionsChanceName": "midi tap", "TickleEasyActionsLengthSequenceName": "vast medium",
                                "TickleHardActionsLengthSequenceName": "vast medium",
                                "ExploreActionsLengthSequenceName": "vast medium", "ExploreAttemptsCountName": "not much",
                                "TickleHardAttemptsCountName": "not much"}],
                "EpisodeNumber": 1}]
})";

class ServerConfigurationResolverTest : public testing::ContentServerFixture {
 protected:
  // The request config takes the server's address from the settings at the moment it is made, so
  // it is made after the server has started. Tests that change a setting have to build the
  // resolver again.
  void SetUp() override {
    ContentServerFixture::SetUp();
    WriteConfiguration(kDocument);
    StartServer();
    resolver.emplace(ServerConfigurationResolverInstaller::MakeRequestConfig());
  }
  void TearDown() override {
    // The resolver goes first, so no request of its own is still running when the server is taken
    // down.
    resolver.reset();
    ContentServerFixture::TearDown();
  }
  // Counts completions instead of setting a flag, so that a callback run twice is noticed.
  void Load() {
    resolver->UpdateConfigData([this] { ++completions; });
  }
  // Engine time, which moves on with the frames. The pauses between requests are measured on it
  // and not on the wall clock.
  double Now() const { return engine::Time().unscaledTime; }

  // Optional so that a test can replace it with one built from other settings.
  std::optional<ServerConfigurationResolver> resolver;
  int completions = 0;
};

TEST_F(ServerConfigurationResolverTest, TheDocumentIsReadByFieldNameInAnyOrder) {
  Load();
  // Nothing is answered inside the call: the document arrives during the frames that RunUntil
  // runs.
  EXPECT_EQ(resolver->GetLoadProgress(), 0.f);
  ASSERT_TRUE(RunUntil([&] { return completions == 1; }));
  const GameConfigurationData* config = resolver->GetConfiguration();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(resolver->GetLoadProgress(), 1.f);
  ASSERT_EQ(config->episodes.size(), 1u);
  const LevelSetup& level = config->episodes[0].LevelSetup.at(0);
  EXPECT_EQ(std::tie(level.Area, level.Item, level.EasySpeed, level.Hard1Speed, level.Hard2Speed,
                     level.ConveyorWidthEasy, level.ConveyorWidthHard),
            std::make_tuple(4, 6, 200, 250, 220, 350, 330));
  EXPECT_EQ(level.ExploreAttemptsCountName, "not much");
  EXPECT_EQ(config->FindActionsChance("midi tap")->SwipeChance, 40);
  EXPECT_EQ(config->FindActionCount("vast medium")->Count, 9);
  EXPECT_EQ(config->FindAttemptCount("not much")->Count, 6);  // the first of a name wins
  EXPECT_EQ(config->FindAttemptCount("Not much"), nullptr);   // names match exactly
  // The document has no such key. A missing record leaves its fields at 0 and does not make the
  // document fail.
  EXPECT_EQ(config->ChanceDecreasePercentForActionInRow.FouthInRow, 0.f);
  EXPECT_TRUE(FindConfigurationProblems(*config).empty());
  // Further frames after the completion, to catch a second callback or a repeated request.
  TickFrames(120);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Requests(ContentEndpoint::Configuration), 1);
  // The access code is sent with the request but must not appear in the log.
  EXPECT_EQ(Logged(testing::kAccessCode), 0);
}

TEST_F(ServerConfigurationResolverTest, ServerErrorsAndEmptyBodiesAreAskedAgainOneSecondApart) {
  // The fault is used up after three requests, so the fourth gets the document. Three pauses of
  // one second lie between them, hence at least 3.0 s and four requests.
  faults().Add({.target = ContentEndpoint::Configuration, .kind = ContentFaultKind::ServerError, .count = 3});
  const double start = Now();
  Load();
  ASSERT_TRUE(RunUntil([&] { return completions == 1; }));
  EXPECT_EQ(Logged("LoadConfigurationFileFromServer download error. Error: "), 3);
  EXPECT_GE(Now() - start, 3.0);
  EXPECT_LT(Now() - start, 6.0);  // loose: every frame spent on the network counts too
  EXPECT_EQ(Requests(ContentEndpoint::Configuration), 4);

  faults().Add({.target = ContentEndpoint::Configuration, .kind = ContentFaultKind::EmptyBody, .count = 1});
  const double again = Now();
  // A new load after a finished one sends a new request, although a configuration is already
  // there. One empty body costs one pause, so at least 1.0 s.
  Load();
  ASSERT_TRUE(RunUntil([&] { return completions == 2; }));
  EXPECT_EQ(Logged("LoadConfigurationFileFromServer downloaded data is empty. Retrying to download data..."),
            1);
  EXPECT_GE(Now() - again, 1.0);
  EXPECT_LT(Now() - again, 3.0);
}

TEST_F(ServerConfigurationResolverTest, AnUnreachableServerIsAskedAgainOneSecondApart) {
  engine::Settings::Get().Set(
      "contentServer.baseUrl",
      "http://127.0.0.1:" + std::to_string(engine::testing::LoopbackServer::UnusedPort()));
  // Built again so that it picks up the address of a port nobody listens on.
  resolver.emplace(ServerConfigurationResolverInstaller::MakeRequestConfig());
  Load();
  const double start = Now();
  ASSERT_TRUE(RunUntil([&] { return Now() - start >= 3.2; }));
  // A refused connection may be logged in either wording, so both are counted together.
  const int failures = Logged("LoadConfigurationFileFromServer download error.") +
                       Logged("LoadConfigurationFileFromServer downloaded data is failed.");
  // With attempts about one second apart, those near 0, 1, 2 and 3 s fit into the 3.2 s. The last
  // may not have reported yet, so three is accepted too.
  EXPECT_GE(failures, 3);
  EXPECT_LE(failures, 4);
  EXPECT_EQ(completions, 0);
}

// A server that never gives a document is not waited for without end: after the bound the
// request stops and the failure runs once, with its key; by default the bound is the retry
// runner's worst case. A document in time cancels the bound.
TEST_F(ServerConfigurationResolverTest, ADownloadWithoutADocumentIsGivenUpAfterItsBound) {
  // The default bound is tied to the retry runner's own default config, so a change to that
  // config's worst case has to change the bound as well.
  EXPECT_EQ(ServerConfigurationResolverInstaller::MakeRequestConfig().GiveUpAfterSeconds,
            AutoRepeaterConfig{}.WorstCaseSeconds());
  struct Case {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"the server answers 500",
       [this] {
         faults().Add({.target = ContentEndpoint::Configuration, .kind = ContentFaultKind::ServerError});
       }},
      {"the server refuses connections",
       [] {
         engine::Settings::Get().Set(
             "contentServer.baseUrl",
             "http://127.0.0.1:" + std::to_string(engine::testing::LoopbackServer::UnusedPort()));
       }},
      {"the body never parses",
       [this] {
         faults().Add({.target = ContentEndpoint::Configuration, .kind = ContentFaultKind::Unparsable});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the case before: its fault has no count and would go on, and the refused connection
    // case leaves another address in the settings.
    faults().Clear();
    engine::Settings::Get().Set("contentServer.baseUrl", server->BaseUrl());
    c.arrange();
    auto config = ServerConfigurationResolverInstaller::MakeRequestConfig();
    // Shortened from the default so that the test ends soon. The bound covers the whole download
    // with its repeats, not a single request.
    config.GiveUpAfterSeconds = 3;
    resolver.emplace(config);
    std::vector<std::string> failures;
    const double start = Now();
    resolver->UpdateConfigData([this] { ++completions; },
                               [&](const std::string& key) { failures.push_back(key); });
    ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }));
    EXPECT_GE(Now() - start, 3.0 - 1e-6);  // frame times add up with rounding
    EXPECT_LT(Now() - start, 3.5);
    // The three causes end in the same key: the caller learns that the download failed, not why.
    EXPECT_EQ(failures, (std::vector<std::string>{ConfigurationErrorKeys::DownloadFailed}));
    EXPECT_FALSE(resolver->IsLoading());
    // Taken after giving up and compared with itself later, because the number of requests made
    // before the bound differs between the cases.
    const int asked = Requests(ContentEndpoint::Configuration);
    TickFrames(240);
    EXPECT_EQ(Requests(ContentEndpoint::Configuration), asked) << "nothing is asked after giving up";
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(completions, 0);
  }
  // A document that comes in time: no failure later on.
  faults().Clear();
  engine::Settings::Get().Set("contentServer.baseUrl", server->BaseUrl());
  // One failure and a pause of about one second leave the document well inside the 3 s bound.
  faults().Add({.target = ContentEndpoint::Configuration, .kind = ContentFaultKind::ServerError, .count = 1});
  auto config = ServerConfigurationResolverInstaller::MakeRequestConfig();
  config.GiveUpAfterSeconds = 3;
  resolver.emplace(config);
  int failed = 0;
  resolver->UpdateConfigData([this] { ++completions; }, [&](const std::string&) { ++failed; });
  ASSERT_TRUE(RunUntil([&] { return completions == 1; }));
  TickFrames(240);
  EXPECT_EQ(failed, 0);
  // One message for each of the three cases above and none for the load that succeeded.
  EXPECT_EQ(Logged("gave up"), 3);
}

TEST_F(ServerConfigurationResolverTest, BodiesThatDoNotParseAreAskedAgainLessAndLessOften) {
  faults().Add({.target = ContentEndpoint::Configuration, .kind = ContentFaultKind::Unparsable, .count = 4});
  const double start = Now();
  Load();
  ASSERT_TRUE(RunUntil([&] { return Logged("json parse error") == 1; }));
  // Progress tells that a body was downloaded, not that it could be read. Whoever needs the data
  // must wait for the callback or check GetConfiguration() for null.
  EXPECT_EQ(resolver->GetConfiguration(), nullptr);
  EXPECT_EQ(resolver->GetLoadProgress(), 1.f);  // stays up while the body is asked for again
  ASSERT_TRUE(RunUntil([&] { return completions == 1; }));
  // Pauses of 0.5, 1, 2 and 4 s, not one frame.
  EXPECT_GE(Now() - start, 7.5);
  // Four unreadable bodies and the good one.
  EXPECT_EQ(Requests(ContentEndpoint::Configuration), 5);
  EXPECT_EQ(
      Logged(
          "Err|ServerConfigurationResolver: LoadConfigurationFileFromServer json parse error. Retrying..."),
      4);
  EXPECT_NE(resolver->GetConfiguration(), nullptr);
}

TEST_F(ServerConfigurationResolverTest, AskingAgainWhileARequestRunsReplacesTheCallbackOnly) {
  // An unreadable first body keeps the load running long enough for the second call to arrive in
  // the middle of it.
  faults().Add({.target = ContentEndpoint::Configuration, .kind = ContentFaultKind::Unparsable, .count = 1});
  int first = 0, second = 0;
  resolver->UpdateConfigData([&] { ++first; });
  ASSERT_TRUE(RunUntil([&] { return Requests(ContentEndpoint::Configuration) == 1; }));
  resolver->UpdateConfigData([&] { ++second; });
  EXPECT_TRUE(resolver->IsLoading());
  ASSERT_TRUE(RunUntil([&] { return second == 1; }));
  TickFrames(120);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // The first request and its repeat after the unreadable body. The second call has added none,
  // and the callback of the first call is lost for good.
  EXPECT_EQ(Requests(ContentEndpoint::Configuration), 2);
}

TEST_F(ServerConfigurationResolverTest, TheRequestSendsTheCodeAndTheTesterNumberEvenWhenEmpty) {
  engine::testing::LoopbackServer capture;
  // The handler runs on a thread of the server while the test reads the body on its own, so both
  // take this lock.
  std::mutex mutex;
  std::string body;
  capture.http.Post("/1temp1/main.php", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    body = req.body;
    res.set_content(kDocument, "application/json");
  });
  // The server closes each connection after one request, so the two loads do not share one.
  capture.http.set_keep_alive_max_count(1);
  ASSERT_TRUE(capture.Start());
  engine::Settings::Get().Set("contentServer.baseUrl", capture.Url(""));
  for (std::string tester : {"", "T-7"}) {
    // Set before the request config is made, so that each round sends its own number. An empty
    // number still sends the field: the body ends in "&testerNumber=".
    TesterIdSelector::TesterId = tester;
    resolver.emplace(ServerConfigurationResolverInstaller::MakeRequestConfig());
    const int before = completions;
    Load();
    ASSERT_TRUE(RunUntil([&] { return completions == before + 1; }));
    // Taken only after the answer has arrived: held while waiting, it would block the handler.
    std::lock_guard lock(mutex);
    EXPECT_EQ(body, std::string("PassForLog=") + testing::kAccessCode + "&testerNumber=" + tester);
  }
  // The tester number is static and would otherwise carry over into later tests.
  TesterIdSelector::TesterId.clear();
}

TEST(GameConfigurationDocumentTest, TheDemoEpisodesCanBePlayedWithTheirDocument) {
  auto table = contentpack::ContentTable::Parse(engine::testing::ReadFile(
      engine::testing::ResourcesDir().parent_path() / "content-pack" / "content.json"));
  ASSERT_TRUE(table) << table.error();
  std::optional<GameConfigurationData> config;
  // The generated document goes through the game's own parser, so a field name that differs
  // between the two sides shows up here.
  ASSERT_TRUE(CustomJsonParser::ParseJson(contentpack::MakeGameConfigurationDocument(*table), config));
  EXPECT_EQ(FindConfigurationProblems(*config), std::vector<std::string>{});
  // Checked before the loop because the episodes are matched by index: the document must keep the
  // table's order and leave none out.
  ASSERT_EQ(config->episodes.size(), table->episodes.size());
  for (std::size_t e = 0; e < table->episodes.size(); ++e) {
    const auto& levels = config->episodes[e].LevelSetup;
    for (const auto& [area, items] : table->episodes[e].areas)
      for (const auto& item : items) {
        // The table names areas and items by text, the document by number, so each pair is
        // converted before its level is looked up.
        auto found = std::find_if(levels.begin(), levels.end(), [&](const LevelSetup& l) {
          return l.Area == contentpack::AreaNumber(area) && l.Item == contentpack::ItemNumber(item);
        });
        ASSERT_NE(found, levels.end()) << "episode " << e + 1 << " " << area << " " << item;
        EXPECT_GT(found->EasySpeed, 0);
        EXPECT_GT(found->ConveyorWidthHard, 0);
      }
  }
}

TEST(GameConfigurationDocumentTest, ProblemsNameTheLevelAndTheTable) {
  GameConfigurationData data;
  // "even" adds up to 100, "odd" to 40 + 40 + 21 = 101.
  data.ActionsChances = {{"even", 40, 40, 20}, {"odd", 40, 40, 21}};
  // "none" exists but has a count of 0, which is reported as not usable, in the same way as a name
  // that is not found.
  data.TickleActionCounts = {{"none", 0}, {"some", 5}};
  data.AttemptCounts = {{"few", 3}};
  // Each kind of table gets good and bad references. "Few" differs from "few" only in case and
  // must not be found.
  LevelSetup level{.Area = 1,
                   .Item = 2,
                   .TickleEasyActionsChanceName = "even",
                   .TickleHardActionsChanceName = "odd",
                   .ExploreActionsChanceName = "missing",
                   .TickleEasyActionsLengthSequenceName = "some",
                   .TickleHardActionsLengthSequenceName = "none",
                   .ExploreActionsLengthSequenceName = "some",
                   .ExploreAttemptsCountName = "few",
                   .TickleHardAttemptsCountName = "few",
                   .TickleEasyAttemptsCountName = "Few"};
  data.episodes = {Episode{1, {level}}};
  // Problems come table by table, chance sets, then gesture counts, then attempt counts, and
  // references that are fine add no line.
  EXPECT_EQ(FindConfigurationProblems(data),
            (std::vector<std::string>{"episode 1 area 1 item 2: chance set 'odd' does not add up to 100",
                                      "episode 1 area 1 item 2: no chance set 'missing'",
                                      "episode 1 area 1 item 2: no usable gesture count 'none'",
                                      "episode 1 area 1 item 2: no usable attempt count 'Few'"}));
  // An empty configuration is a problem in itself: without this line it would look like one with
  // nothing to report.
  EXPECT_EQ(FindConfigurationProblems(GameConfigurationData{}), std::vector<std::string>{"no episodes"});
}

}  // namespace
}  // namespace tickle
