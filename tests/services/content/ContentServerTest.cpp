// The content server stand-in over HTTP on loopback: the size checks, downloads, configuration
// and log upload of its protocol, the access code, names it refuses and the fault switch.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/json/Json.h"
#include "services/content/ContentHttpServer.h"
#include "tests/support/TempDir.h"

namespace services::content {
namespace {

using engine::testing::ReadFile;
using engine::testing::TempDir;
using engine::testing::WriteFile;
using Json = engine::json::Json;

// Sixteen characters long. Start fills it in for a configuration that brings no code of its own,
// and Form sends it unless a test passes another.
constexpr const char* kCode = "S3CRETS3CRETS3CR";

// Runs a real server over a temporary folder and talks to it through an HTTP client. The handler
// stays reachable beside the server, so a test can read its request counts or add faults between
// requests.
class ContentServerTest : public ::testing::Test {
 protected:
  // The big bundle is 307200 bytes, with the low byte of the index written over every seventh one.
  // That puts zero bytes, line breaks and non-ASCII values into it, so a body that is cut at a
  // zero, converted as text or shifted no longer compares equal.
  void SetUp() override {
    bundle = std::string(300 * 1024, 'x');
    for (std::size_t i = 0; i < bundle.size(); i += 7) bundle[i] = static_cast<char>(i);
    WriteFile(dir / "bundles/e1_assets_all.bundle", bundle);
    WriteFile(dir / "bundles/e1z1_assets_all.bundle", "tiny");
    WriteFile(dir / "config/GameConfiguration.json", R"({"episodes": []})");
    // The sizes must match the files just written, because a catalog with a wrong length is
    // refused. The first comes from the bundle itself; the 4 is the length of "tiny".
    WriteFile(dir / "catalog.json", R"({"bundles": [
      {"dummyName": "e1_assets_all", "file": "bundles/e1_assets_all.bundle", "size": )" +
                                        std::to_string(bundle.size()) + R"(},
      {"dummyName": "e1z1_assets_all", "file": "bundles/e1z1_assets_all.bundle", "size": 4}]})");
    // Comes last, since the handler is made from this folder and its files have to be in place by
    // then.
    Start();
  }
  // Can be called again in the middle of a test to change the configuration. Handler, server and
  // client are all replaced, so the counts a test reads afterwards are those of the new handler.
  void Start(ContentServerConfig config = {}) {
    if (server) server->Stop();
    config.contentDir = dir.path();
    // Lets a test name just the field it cares about, such as uploadsDir, and still get a server
    // that accepts Form's code.
    if (config.accessCode.empty()) config.accessCode = kCode;
    auto made = ContentHandler::Create(config);
    ASSERT_TRUE(made) << made.error();
    // Ownership is shared between the fixture and the server, so the tests act on the same handler
    // that answers the requests.
    handler = std::shared_ptr<ContentHandler>(std::move(*made));
    server = std::make_unique<ContentHttpServer>(handler, ContentHttpConfig{});
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    // Made after the server has started, because the port is asked from the running server.
    client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
  }
  httplib::Result Post(const std::string& path, const httplib::Params& form) {
    return client->Post(path, form);
  }
  httplib::Params Form(const std::string& name, const std::string& quality = "1",
                       const std::string& code = kCode) {
    return {{"PassForLog", code}, {"bundleName", name}, {"bundleQuality", quality}};
  }
  // Takes one name or several joined by commas. Status 200 is expected even for unknown names,
  // whose refusal is in the JSON error field.
  Json SizeAnswer(const std::string& names) {
    auto r = Post("/1temp1/size.php", Form(names));
    EXPECT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    return Json::parse(r->body);
  }

  // Declared first and so destroyed last: the folder outlives the client, the server and the
  // handler that use it.
  TempDir dir;
  std::string bundle;
  std::shared_ptr<ContentHandler> handler;
  std::unique_ptr<ContentHttpServer> server;
  std::unique_ptr<httplib::Client> client;
};

// A single name is answered with one flat object, names joined by commas with a bundleSizes array.
// The flat object is compared whole, so an extra or missing field fails as well.
TEST_F(ContentServerTest, SizeChecksAnswerOneBundleOrAPackageInRequestOrder) {
  Json one = SizeAnswer("e1_assets_all");
  EXPECT_EQ(
      one,
      (Json{{"bundleSize", bundle.size()}, {"bundleNameFromServer", "e1_assets_all.bundle"}, {"error", ""}}));

  // The unknown name stands in the middle on purpose: it has to keep its place with an error, so
  // that the third entry still belongs to the third name.
  Json package = SizeAnswer("e1z1_assets_all,nothing_assets_all,e1_assets_all");
  ASSERT_EQ(package["bundleSizes"].size(), 3u);
  EXPECT_EQ(package["bundleSizes"][0]["bundleSize"], 4);
  EXPECT_EQ(package["bundleSizes"][0]["bundleNameFromServer"], "e1z1_assets_all.bundle");
  EXPECT_EQ(package["bundleSizes"][1]["error"], "unknown bundle");
  EXPECT_EQ(package["bundleSizes"][1]["bundleNameFromServer"], "");
  EXPECT_EQ(package["bundleSizes"][2]["bundleSize"], bundle.size());
}

TEST_F(ContentServerTest, NamesAndQualitiesOutsideTheCatalogAreRefused) {
  // Besides a plain unknown name there are paths: upwards, absolute, and one that leads to a real
  // bundle but for its extension. Bundles are found by their catalog name, so a path does not
  // match.
  for (std::string name : {"nothing_assets_all", "../catalog", "/etc/passwd", "bundles/e1_assets_all", ""}) {
    Json answer = SizeAnswer(name);
    EXPECT_FALSE(answer["error"].get<std::string>().empty()) << name;
    auto r = Post("/1temp1/main.php", Form(name));
    ASSERT_TRUE(r);
    // No bundle name at all asks for the configuration; any other unknown name is not found.
    if (!name.empty()) EXPECT_EQ(r->status, 404) << name;
  }
  // One above the range, empty, negative, and a valid digit followed by a space. The accepted
  // values are 0, 1 and 2, and the text has to match without trimming.
  for (std::string quality : {"3", "", "-1", "1 "}) {
    EXPECT_EQ(Post("/1temp1/size.php", Form("e1_assets_all", quality))->body.find("\"unknown quality\"") !=
                  std::string::npos,
              true)
        << quality;
    EXPECT_EQ(Post("/1temp1/main.php", Form("e1_assets_all", quality))->status, 404) << quality;
  }
}

TEST_F(ContentServerTest, AWrongOrMissingAccessCodeIsRefusedEverywhere) {
  // Empty, in lower case, one character short and one too long: the comparison must be exact in
  // both case and length.
  for (std::string code : {"", "s3crets3crets3cr", "S3CRETS3CRETS3C", "S3CRETS3CRETS3CRX"}) {
    EXPECT_EQ(Post("/1temp1/size.php", Form("e1_assets_all", "1", code))->status, 403) << code;
    EXPECT_EQ(Post("/1temp1/main.php", Form("e1_assets_all", "1", code))->status, 403) << code;
    EXPECT_EQ(Post("/1temp1/main.php", {{"PassForLog", code}, {"testerNumber", ""}})->status, 403) << code;
  }
  EXPECT_EQ(Post("/1temp1/size.php", {{"bundleName", "e1_assets_all"}, {"bundleQuality", "1"}})->status, 403);
  // Four codes times three requests make 12, and the request without the field makes 13. Refused
  // requests are counted apart, so the ordinary count stays at 0.
  EXPECT_EQ(handler->RejectedCount(), 13);
  EXPECT_EQ(handler->RequestCount(ContentEndpoint::Any), 0);
}

// The catalog lists one file per name, so all three qualities deliver the same bytes.
TEST_F(ContentServerTest, DownloadsStreamTheBundleWithItsLengthForEveryQuality) {
  for (std::string quality : {"0", "1", "2"}) {
    auto r = Post("/1temp1/main.php", Form("e1_assets_all", quality));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Length"), std::to_string(bundle.size()));
    EXPECT_EQ(r->body, bundle);
  }
}

TEST_F(ContentServerTest, TheConfigurationAndTheLogUploadShareMainPhpByTheirFields) {
  auto config = Post("/1temp1/main.php", {{"PassForLog", kCode}, {"testerNumber", ""}});
  ASSERT_TRUE(config);
  EXPECT_EQ(config->status, 200);
  EXPECT_EQ(config->body, R"({"episodes": []})");
  EXPECT_EQ(config->get_header_value("Content-Type"), "application/json");

  TempDir uploads;
  // The new handler counts from zero. That is why the Configuration count at the end is 0 although
  // the configuration was fetched above.
  Start({.uploadsDir = uploads.path()});
  const httplib::Params log{{"PassForLog", kCode},
                            {"log", "line one\n"},
                            {"entityId", "E1"},
                            {"entityToken", ""},
                            {"entityType", "title_player_account"}};
  EXPECT_EQ(Post("/1temp1/main.php", log)->status, 200);
  // The same entity again: its file must grow by a second line instead of being replaced.
  EXPECT_EQ(Post("/1temp1/main.php", log)->status, 200);
  auto hostile = log;
  // Params is a multimap, so emplace alone would leave two entityId fields in the form.
  hostile.erase("entityId");
  hostile.emplace("entityId", "../../escape");
  // An id that is no plain file name is still answered with 200, but its text goes to unknown.log
  // instead of a path built from the id.
  EXPECT_EQ(Post("/1temp1/main.php", hostile)->status, 200);
  EXPECT_EQ(ReadFile(uploads / "E1.log"), "line one\nline one\n");
  EXPECT_EQ(ReadFile(uploads / "unknown.log"), "line one\n");
  EXPECT_EQ(handler->RequestCount(ContentEndpoint::LogUpload), 3);
  EXPECT_EQ(handler->RequestCount(ContentEndpoint::Configuration), 0);
}

// The last request names a file that exists in the content folder: bundles are handed out through
// main.php, not by their path.
TEST_F(ContentServerTest, OtherPathsAndMethods) {
  EXPECT_EQ(client->Get("/")->status, 200);
  EXPECT_EQ(client->Get("/1temp1/main.php")->status, 405);
  EXPECT_EQ(Post("/1temp1/other.php", Form("e1_assets_all"))->status, 404);
  EXPECT_EQ(Post("/bundles/e1_assets_all.bundle", Form("e1_assets_all"))->status, 404);
}

TEST_F(ContentServerTest, TheFaultSwitchBreaksTheNextMatchingRequests) {
  handler->Faults().Add(
      {.target = ContentEndpoint::Download, .kind = ContentFaultKind::DropMidBody, .count = 1});
  // A broken transfer may reach the client as no result at all or as a short body, so both are
  // accepted.
  auto dropped = Post("/1temp1/main.php", Form("e1_assets_all"));
  EXPECT_TRUE(!dropped || dropped->body.size() < bundle.size());
  EXPECT_EQ(Post("/1temp1/main.php", Form("e1_assets_all"))->body, bundle);  // used up

  handler->Faults().Add(
      {.target = ContentEndpoint::Download, .kind = ContentFaultKind::WrongLength, .count = 1});
  // Arrives as a complete 200 answer of 153600 bytes, half of 307200. Just a comparison with the
  // expected size shows that something is missing.
  auto shorter = Post("/1temp1/main.php", Form("e1_assets_all"));
  ASSERT_TRUE(shorter);
  EXPECT_EQ(shorter->status, 200);
  EXPECT_EQ(shorter->body, bundle.substr(0, bundle.size() / 2));

  // One fault for any endpoint is used up across them: the size check takes the first, the
  // configuration the second, and the third request succeeds.
  handler->Faults().Add({.target = ContentEndpoint::Any, .kind = ContentFaultKind::ServerError, .count = 2});
  EXPECT_EQ(Post("/1temp1/size.php", Form("e1_assets_all"))->status, 500);
  EXPECT_EQ(Post("/1temp1/main.php", {{"PassForLog", kCode}})->status, 500);
  EXPECT_EQ(Post("/1temp1/size.php", Form("e1_assets_all"))->status, 200);

  handler->Faults().Add({.target = ContentEndpoint::Download,
                         .kind = ContentFaultKind::SlowBody,
                         .count = 1,
                         .slowChunkDelay = std::chrono::milliseconds(20)});
  auto start = std::chrono::steady_clock::now();
  auto slow = Post("/1temp1/main.php", Form("e1_assets_all"));
  ASSERT_TRUE(slow);
  EXPECT_EQ(slow->body, bundle);
  // Four pauses of 20 ms add up to 80 ms; the bound of 60 leaves some room.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));  // 5 pieces, 4 pauses

  // Two faults wait for the same endpoint and are used in the order they were added: first the
  // empty body, then one that starts like markup, then the real configuration.
  handler->Faults().Add(
      {.target = ContentEndpoint::Configuration, .kind = ContentFaultKind::EmptyBody, .count = 1});
  handler->Faults().Add(
      {.target = ContentEndpoint::Configuration, .kind = ContentFaultKind::Unparsable, .count = 1});
  EXPECT_EQ(Post("/1temp1/main.php", {{"PassForLog", kCode}})->body, "");
  EXPECT_EQ(Post("/1temp1/main.php", {{"PassForLog", kCode}})->body.front(), '<');
  EXPECT_EQ(Post("/1temp1/main.php", {{"PassForLog", kCode}})->body, R"({"episodes": []})");
}

TEST(ContentCatalogTest, ACatalogThatPromisesWhatTheFolderCannotServeIsRefused) {
  struct Case {
    const char* what;
    std::string catalog;
  };
  // The folder holds a.bundle with the four bytes "abcd". The catalogs differ from a valid one in
  // a single point where possible: "wrong length" says 5 instead of 4, while "not a plain name"
  // has the right file and size and fails on the slash.
  const Case cases[] = {
      {"no catalog", ""},
      {"not JSON", "{"},
      {"wrong length", R"({"bundles": [{"dummyName": "a", "file": "a.bundle", "size": 5}]})"},
      {"missing file", R"({"bundles": [{"dummyName": "b", "file": "b.bundle", "size": 4}]})"},
      {"outside the folder", R"({"bundles": [{"dummyName": "a", "file": "../a.bundle", "size": 4}]})"},
      {"not a plain name", R"({"bundles": [{"dummyName": "a/b", "file": "a.bundle", "size": 4}]})"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "a.bundle", "abcd");
    // An empty text stands for a folder without a catalog file.
    if (!c.catalog.empty()) WriteFile(dir / "catalog.json", c.catalog);
    EXPECT_FALSE(ContentCatalog::Load(dir.path())) << c.what;
  }
}

}  // namespace
}  // namespace services::content
