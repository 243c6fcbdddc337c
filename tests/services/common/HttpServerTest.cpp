// The HTTP layer under clients that misbehave: each attack gets its answer (or is cut off) within
// its deadline, the server's memory stays bounded, and a normal client is answered meanwhile.

#include "services/common/HttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "tests/services/common/RawHttp.h"
#include "tests/support/TempDir.h"

namespace services::http {
namespace {

using services::testing::RawHttp;
using services::testing::ResidentBytes;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = 1024 * 1024;

std::string Hex(std::string_view s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

class HttpLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.workers = 2;
    config_.maxBodyBytes = 64 * 1024;
    config_.maxHeadBytes = 4096;
    config_.maxHeaderLines = 50;
    config_.headTimeoutSeconds = 1;
    config_.bodyTimeoutSeconds = 1.5;
    config_.idleTimeoutSeconds = 3;
  }
  void TearDown() override {
    if (server_) server_->Stop();
  }
  void Start() {
    server_ = std::make_unique<HttpServer>(config_, [this](const Request& r) { return Serve(r); });
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
  }
  // Echoes what it was given, so tests see what the handler saw.
  Response Serve(const Request& r) {
    ++served_;
    if (r.path == "/slow") std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (r.path == "/file") return Response::File(dir_.path() / "file.bin");
    std::string out = r.method + " " + r.path + " body=" + std::to_string(r.body.size()) +
                      " id=" + Hex(r.Header("X-Request-Id"));
    for (auto& [k, v] : r.form) out += " " + k + "=" + v;
    for (auto& [k, v] : r.query) out += " ?" + k + "=" + v;
    return Response::Text(200, out);
  }
  // A normal client's call, with how long it took.
  double NormalCallSeconds(const char* source = "127.0.0.1") {
    auto start = Clock::now();
    RawHttp c(server_->Port(), source);
    if (!c.Send(RawHttp::Post("/ping", "{}"))) return 1e9;
    auto a = c.Read(5);
    if (!a || a->status != 200) return 1e9;
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  ServerConfig config_;
  std::unique_ptr<HttpServer> server_;
  std::atomic<int> served_{0};
  engine::testing::TempDir dir_;
};

TEST_F(HttpLayerTest, AnswersRequestsWithTheirHeadersQueryAndForms) {
  Start();
  RawHttp c(server_->Port());
  ASSERT_TRUE(
      c.Send(RawHttp::Post("/form?x=1&y=two", "name=Ann+B&n=%263",
                           "Content-Type: application/x-www-form-urlencoded\r\nX-Request-Id: ab\r\n")));
  auto a = c.Read();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->status, 200);
  EXPECT_EQ(a->body, "POST /form body=17 id=6162 name=Ann B n=&3 ?x=1 ?y=two");
  ASSERT_TRUE(c.Send("GET /a%20b%2Fc?q=%2F HTTP/1.1\r\nHost: x\r\n\r\n"));
  a = c.Read();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->body, "GET /a b/c body=0 id= ?q=/");

  std::string multipart =
      "--XX\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\nhello\r\n"
      "--XX\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n"
      "Content-Type: text/plain\r\n\r\nline1\nline2\r\n--XX--\r\n";
  ASSERT_TRUE(c.Send(RawHttp::Post("/up", multipart, "Content-Type: multipart/form-data; boundary=XX\r\n")));
  a = c.Read();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->body,
            "POST /up body=" + std::to_string(multipart.size()) + " id= title=hello file=line1\nline2");
}

TEST_F(HttpLayerTest, StreamsAFileWithItsLength) {
  std::string content(5 * kMiB + 123, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7919 >> 3);
  std::ofstream(dir_.path() / "file.bin", std::ios::binary) << content;
  Start();
  RawHttp c(server_->Port());
  ASSERT_TRUE(c.Send("GET /file HTTP/1.1\r\nHost: x\r\n\r\n"));
  auto a = c.Read(10);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->status, 200);
  EXPECT_NE(a->head.find("Content-Length: " + std::to_string(content.size())), std::string::npos);
  EXPECT_TRUE(a->body == content);
  std::filesystem::remove(dir_.path() / "file.bin");
  ASSERT_TRUE(c.Send("GET /file HTTP/1.1\r\nHost: x\r\n\r\n"));
  a = c.Read();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->status, 404);
}

TEST_F(HttpLayerTest, PipelinedRequestsAreAnsweredInOrder) {
  Start();
  RawHttp c(server_->Port());
  std::string three =
      RawHttp::Post("/slow", "a") + RawHttp::Post("/two", "bb") + RawHttp::Post("/three", "ccc");
  ASSERT_TRUE(c.Send(three));
  for (std::string expected : {"POST /slow body=1 id=", "POST /two body=2 id=", "POST /three body=3 id="}) {
    auto a = c.Read();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->body, expected);
  }
}

// However the bytes arrive (in pieces, more than one read holds, with the client's end right
// behind the last request) every request is answered, and the end closes the connection after
// the answers.
TEST_F(HttpLayerTest, RequestsAreAnsweredHoweverTheirBytesArrive) {
  Start();
  std::string big(40 * 1024, 'x');
  struct Case {
    const char* name;
    std::vector<std::string> pieces;  // sent with a pause between them
    bool endAfter;
    std::vector<std::string> expected;
  };
  std::string one = RawHttp::Post("/one", "a");
  const std::vector<Case> cases = {
      {"a byte at a time", [&] {
         std::vector<std::string> bytes;
         for (char ch : one) bytes.emplace_back(1, ch);
         return bytes;
       }(), false, {"POST /one body=1 id="}},
      {"head and body apart", {one.substr(0, one.size() - 1), one.substr(one.size() - 1)}, false,
       {"POST /one body=1 id="}},
      {"two bodies longer than one read", {RawHttp::Post("/big", big) + RawHttp::Post("/big2", big)}, false,
       {"POST /big body=40960 id=", "POST /big2 body=40960 id="}},
      {"the end behind two requests", {one + RawHttp::Post("/two", "bb")}, true,
       {"POST /one body=1 id=", "POST /two body=2 id="}},
      {"the end behind a long request", {RawHttp::Post("/big", big)}, true, {"POST /big body=40960 id="}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RawHttp c(server_->Port());
    for (std::size_t i = 0; i < k.pieces.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(k.pieces.size() > 10 ? 2 : 50));
      ASSERT_TRUE(c.Send(k.pieces[i]));
    }
    if (k.endAfter) c.EndSending();
    for (const std::string& expected : k.expected) {
      auto a = c.Read(3);
      ASSERT_TRUE(a);
      EXPECT_EQ(a->body, expected);
    }
    if (k.endAfter) EXPECT_TRUE(c.ClosedWithin(2));
  }
}

TEST_F(HttpLayerTest, ANulInAHeaderIsRefusedAndBlanksAroundValuesAreTrimmed) {
  Start();
  using namespace std::string_literals;
  for (std::string headers : {"X-Request-Id: ab\0cd\r\n"s, "X-Request-Id:ab\0cd  \r\nX-Other: 1\r\n"s,
                              "X-Other: 1\r\nX-Request-Id: ab\0\r\n"s}) {
    RawHttp c(server_->Port());
    ASSERT_TRUE(c.Send(RawHttp::Post("/id", "", headers)));
    auto a = c.Read();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 400) << a->body;
  }
  // Blanks around values are no part of them, and bare line feeds end lines too.
  RawHttp c(server_->Port());
  ASSERT_TRUE(c.Send(RawHttp::Post("/id", "", "X-Request-Id:   ab \t\r\nX-Other:1\r\n")));
  auto a = c.Read();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->body, "POST /id body=0 id=6162");
  ASSERT_TRUE(c.Send("POST /lf HTTP/1.1\nHost: x\nX-Request-Id: ab\nContent-Length: 0\n\n"));
  a = c.Read();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->body, "POST /lf body=0 id=6162");
}

TEST_F(HttpLayerTest, OversizedBodiesAre413HoweverFramed) {
  Start();
  {
    RawHttp c(server_->Port());
    ASSERT_TRUE(c.Send("POST /big HTTP/1.1\r\nHost: x\r\nContent-Length: 300000000\r\n\r\n"));
    auto a = c.Read();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 413);
  }
  {
    // A chunked body a little over the limit is read to its end and answered.
    RawHttp c(server_->Port());
    std::string chunk = "4000\r\n" + std::string(0x4000, 'x') + "\r\n";
    std::string body;
    for (int k = 0; k < 8; ++k) body += chunk;
    ASSERT_TRUE(
        c.Send("POST /big HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + body + "0\r\n\r\n"));
    auto a = c.Read();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 413);
  }
  // Four chunked bodies of up to 200 MB at once: each is answered 413 as it passes the limit,
  // while its client still sends, and cut off some way past it, not read whole.
  std::size_t before = ResidentBytes();
  std::vector<std::thread> attackers;
  std::atomic<int> refused{0}, answered413{0};
  std::atomic<std::size_t> peak{0};
  for (int i = 0; i < 4; ++i)
    attackers.emplace_back([&] {
      RawHttp c(server_->Port());
      std::thread reader([&] {
        auto a = c.Read(10);
        if (a && a->status == 413) ++answered413;
      });
      c.Send("POST /big HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
      std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
      for (int k = 0; k < 3200 && c.Send(chunk); ++k) peak = std::max<std::size_t>(peak, ResidentBytes());
      reader.join();
      // Far past the limit the connection is cut.
      if (c.ClosedWithin(2)) ++refused;
    });
  EXPECT_LT(NormalCallSeconds(), 1.0);
  for (auto& t : attackers) t.join();
  EXPECT_EQ(refused, 4);
  EXPECT_EQ(answered413, 4);
  EXPECT_LT(peak.load(), before + 64 * kMiB);
  EXPECT_EQ(served_, 1);
}

TEST_F(HttpLayerTest, OversizedHeadsAre431) {
  Start();
  struct Case {
    const char* what;
    std::string head;
  };
  std::string manyLines;
  for (int i = 0; i < 60; ++i) manyLines += "X-L" + std::to_string(i) + ": v\r\n";
  std::vector<Case> cases = {
      {"too many header lines", manyLines},
      {"one huge header", "X-Big: " + std::string(8000, 'a') + "\r\n"},
      {"a huge request line", ""},
  };
  for (auto& c : cases) {
    RawHttp raw(server_->Port());
    std::string path = c.head.empty() ? "/" + std::string(8000, 'p') : "/h";
    raw.Send("GET " + path + " HTTP/1.1\r\nHost: x\r\n" + c.head + "\r\n");
    auto a = raw.Read();
    ASSERT_TRUE(a) << c.what;
    EXPECT_TRUE(a->status == 431 || a->status == 414) << c.what << ": " << a->status;
  }
  // An endless stream of header lines (up to 1 GB) is cut off early, its memory bounded.
  std::size_t before = ResidentBytes();
  RawHttp flood(server_->Port());
  flood.Send("GET / HTTP/1.1\r\nHost: x\r\n");
  std::string lines;
  for (int i = 0; i < 10000; ++i) lines += "X-Flood: 0123456789\r\n";
  std::size_t sent = 0;
  while (sent < 1024 * kMiB && flood.Send(lines)) sent += lines.size();
  EXPECT_LT(sent, 64 * kMiB);
  EXPECT_LT(ResidentBytes(), before + 32 * kMiB);
  EXPECT_LT(NormalCallSeconds(), 1.0);
  EXPECT_EQ(served_, 1);
}

TEST_F(HttpLayerTest, SlowClientsAreCutOffAndHoldNoWorker) {
  config_.workers = 1;
  Start();
  // 100 clients (from other addresses, to stay under the cap) that send their head a byte at
  // a time, and 20 that send a body that way.
  std::vector<std::unique_ptr<RawHttp>> slow;
  for (int i = 0; i < 120; ++i) {
    std::string source = "127.0.1." + std::to_string(1 + i / 10);
    slow.push_back(std::make_unique<RawHttp>(server_->Port(), source.c_str()));
    ASSERT_TRUE(slow.back()->Connected());
    if (i >= 100) slow.back()->Send("POST /b HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n");
  }
  auto start = Clock::now();
  double worst = 0;
  std::string head = "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n";
  for (std::size_t k = 0; k < head.size() && Clock::now() - start < std::chrono::seconds(4); ++k) {
    for (auto& s : slow) s->Send(std::string_view(&head[k], 1));
    worst = std::max(worst, NormalCallSeconds());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_LT(worst, 0.5);
  // Heads get a second, bodies a second and a half; by now every one is cut.
  for (auto& s : slow) EXPECT_TRUE(s->ClosedWithin(1.0));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
}

TEST_F(HttpLayerTest, IdleKeepAliveConnectionsStayOpenAndHoldNoWorker) {
  config_.workers = 1;
  Start();
  std::vector<std::unique_ptr<RawHttp>> idle;
  for (int i = 0; i < 50; ++i) {
    std::string source = "127.0.2." + std::to_string(1 + i / 10);
    idle.push_back(std::make_unique<RawHttp>(server_->Port(), source.c_str()));
    ASSERT_TRUE(idle.back()->Send(RawHttp::Post("/first", "")));
    ASSERT_TRUE(idle.back()->Read());
  }
  // Longer than the head deadline: an idle connection is not a slow head.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_LT(NormalCallSeconds(), 0.5);
  for (auto& c : idle) {
    ASSERT_TRUE(c->Send(RawHttp::Post("/again", "")));
    auto a = c->Read();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200);
  }
  // Past the idle timeout the connection is closed.
  EXPECT_TRUE(idle.front()->ClosedWithin(config_.idleTimeoutSeconds + 1.5));
}

// Clients behind one address (a NAT, a proxy): slow and idle connections of that address cost no
// worker, so the others behind it are still answered.
TEST_F(HttpLayerTest, SlowConnectionsOfOneAddressDoNotShutOutItsOtherClients) {
  config_.headTimeoutSeconds = 5;
  Start();
  std::vector<std::unique_ptr<RawHttp>> slow;
  for (int i = 0; i < 300; ++i) {
    slow.push_back(std::make_unique<RawHttp>(server_->Port(), "127.0.3.1"));
    ASSERT_TRUE(slow.back()->Connected());
    // Half of them idle after one call, half trickle a head in.
    if (i % 2 == 0) {
      ASSERT_TRUE(slow.back()->Send(RawHttp::Post("/first", "")));
      ASSERT_TRUE(slow.back()->Read());
    } else {
      slow.back()->Send("POST /slow-head HTTP/1.1\r\nHo");
    }
  }
  int answered = 0;
  for (int k = 0; k < 20; ++k) answered += NormalCallSeconds("127.0.3.1") < 0.5;
  EXPECT_EQ(answered, 20);
}

// What an address may hold is workers: its second slow call waits while another address's call
// is answered at once.
TEST_F(HttpLayerTest, OneAddressHoldsAtMostItsShareOfTheWorkers) {
  config_.workers = 2;
  config_.maxWorkersPerAddress = 1;
  Start();
  RawHttp first(server_->Port(), "127.0.3.5"), second(server_->Port(), "127.0.3.5");
  auto start = Clock::now();
  ASSERT_TRUE(first.Send(RawHttp::Post("/slow", "")));
  ASSERT_TRUE(second.Send(RawHttp::Post("/slow", "")));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_LT(NormalCallSeconds("127.0.3.6"), 0.2);
  ASSERT_TRUE(first.Read());
  ASSERT_TRUE(second.Read());
  // One after the other: the address never held both workers.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(590));
}

// Requests that the layer refuses itself: one answer in the server's error form, then the
// connection closes, and nothing that followed the refused head is taken for a request.
TEST_F(HttpLayerTest, MalformedRequestsGetOneErrorAnswerAndTheConnectionCloses) {
  config_.errorResponse = [](int status, std::string_view message) {
    return Response::Json(status, "{\"status\":" + std::to_string(status) + ",\"message\":\"" +
                                      std::string(message) + "\"}");
  };
  Start();
  std::string body = "{}";
  std::string ping = RawHttp::Post("/after", "");
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  std::string manyLines;
  for (int i = 0; i < 60; ++i) manyLines += "X-L" + std::to_string(i) + ": v\r\n";
  const Case cases[] = {
      {"a negative length", "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n{}", 400},
      {"a length that is no number", "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n{}", 400},
      {"a length list", "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 2, 2\r\n\r\n{}", 400},
      {"two lengths that differ",
       "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 40\r\n\r\n{}" + ping, 400},
      {"a length beside chunked",
       "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n" +
           ping,
       400},
      {"another transfer coding", "POST /x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n", 501},
      {"HTTP/2.0", "POST /x HTTP/2.0\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}", 505},
      {"a version that is no version", "GET / HTTP/1.1x\r\nHost: x\r\n\r\n", 400},
      {"no request line", "GARBAGE\r\n\r\n", 400},
      {"a target that is no path", "GET x HTTP/1.1\r\nHost: x\r\n\r\n", 400},
      {"a folded header", "GET / HTTP/1.1\r\nHost: x\r\nX-A: a\r\n b\r\n\r\n", 400},
      {"a blank before the colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", 400},
      {"a request line too long", "GET /" + std::string(8000, 'p') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
      {"a header too large", "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(8000, 'a') + "\r\n\r\n", 431},
      {"too many header lines", "GET / HTTP/1.1\r\nHost: x\r\n" + manyLines + "\r\n", 431},
      {"a chunk size that is no number",
       "POST /x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n", 400},
  };
  for (const auto& c : cases) {
    RawHttp raw(server_->Port());
    ASSERT_TRUE(raw.Send(c.request)) << c.what;
    std::string all = raw.Rest(3);
    EXPECT_TRUE(raw.Closed()) << c.what;
    EXPECT_EQ(all.substr(0, 12), "HTTP/1.1 " + std::to_string(c.status)) << c.what << ": " << all;
    // One answer only, in the configured form.
    std::size_t heads = 0;
    for (std::size_t at = 0; (at = all.find("HTTP/1.", at)) != std::string::npos; ++at) ++heads;
    EXPECT_EQ(heads, 1u) << c.what << ": " << all;
    EXPECT_NE(all.find("Connection: close\r\n"), std::string::npos) << c.what;
    EXPECT_NE(all.find("\r\n\r\n{\"status\":" + std::to_string(c.status) + ","), std::string::npos)
        << c.what << ": " << all;
  }
  EXPECT_EQ(served_, 0);

  // One length given twice alike is one length.
  RawHttp same(server_->Port());
  ASSERT_TRUE(same.Send("POST /same HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}"));
  auto a = same.Read();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->body, "POST /same body=2 id=");
}

TEST_F(HttpLayerTest, StopWaitsForRunningHandlersAndRefusesNewOnes) {
  Start();
  RawHttp c(server_->Port());
  ASSERT_TRUE(c.Send(RawHttp::Post("/slow", "")));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  server_->Stop();
  auto a = c.Read(1);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->status, 200);
  RawHttp after(server_->Port());
  EXPECT_FALSE(after.Connected() && after.Send(RawHttp::Post("/x", "")) && after.Read(1));
}

TEST_F(HttpLayerTest, TwoServersCannotShareAPort) {
  Start();
  ServerConfig same = config_;
  same.port = server_->Port();
  HttpServer second(same, [](const Request&) { return Response::Text(200, ""); });
  std::string error;
  EXPECT_FALSE(second.Start(&error));
  EXPECT_NE(error.find("cannot bind"), std::string::npos);
}

}  // namespace
}  // namespace services::http
