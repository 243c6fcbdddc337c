/*
 * Runs the HTTP client against a real server on the loopback address, inside the test process. A
 * test registers its handlers, starts the server, sends a request through Net() and then either
 * ticks frames until it is done or blocks in Wait or Settle. Handlers run on the server's side
 * while callbacks run in the engine's frames, so the two meet only through the request, captured
 * variables and the Hold/Release pair, which keeps a reply back for as long as a test needs.
 * Downloads go to dataDir(), where leftover files are looked for afterwards.
 */
#include "engine/net/Http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/storage/Files.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackServer.h"

namespace engine {
namespace {

using testing::LoopbackServer;

class HttpTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    server_ = std::make_unique<LoopbackServer>();
  }
  // Release() comes first, since a handler still waiting in Hold() could keep the server busy for
  // up to ten seconds. The server is destroyed here and not left to the destructor: members go in
  // reverse order, so mutex_ and cv_ would be gone before server_, whose handlers use them.
  void TearDown() override {
    Release();
    Engine::Reset();  // ends the client's transfers before the server goes
    server_.reset();
    EngineFixture::TearDown();
  }
  LoopbackServer& server() { return *server_; }

  // Ticks frames (with a little real time between them, for the server thread) until the
  // request is done; fails after `seconds` of wall time.
  bool TickUntilDone(const HttpRequest& r, double seconds = 10) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!r.isDone() && std::chrono::steady_clock::now() < deadline) {
      Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (r.isDone()) Tick();  // a completion found after the last pump runs its callback now
    return r.isDone();
  }

  // Lets a handler that waits in Hold() go on.
  void Release() {
    // The flag is set under the mutex, so a handler that has just tested it and is about to wait
    // cannot miss the wake-up. It is not set back: after one Release() each later Hold() in the
    // same test returns at once.
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }
  // Called in server handlers, not in the test's own thread. The predicate lets a handler through
  // when Release() came before it, and the ten-second limit lets it go on even when a test never
  // releases it.
  void Hold() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
  }

  // Sorted, because a directory is listed in no fixed order. Every entry counts, so a temporary
  // file left by a download shows up in the comparison.
  std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::unique_ptr<LoopbackServer> server_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
};

TEST_F(HttpTest, GetSucceedsAndItsCallbackRunsInAFrame) {
  server().http.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("hi there", "text/plain");
  });
  ASSERT_TRUE(server().Start());
  int calls = 0;
  bool inFrame = false;
  auto r = Net().Get(server().Url("/hello"), {}, [&](HttpRequest& req) {
    ++calls;
    inFrame =
        Engine::Get().Loop().InFrame() && Engine::Get().Loop().CurrentPhase() == FramePhase::EarlyUpdate;
    EXPECT_TRUE(req.isDone());
  });
  // Holds however fast the server answers, because a sent request ends only when a frame pumps the
  // client.
  EXPECT_FALSE(r->isDone());
  EXPECT_EQ(calls, 0) << "never inside the call that sent it";
  ASSERT_TRUE(TickUntilDone(*r));
  EXPECT_EQ(r->result(), HttpResult::Success);
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->text(), "hi there");
  EXPECT_EQ(r->error(), "");
  EXPECT_FLOAT_EQ(r->downloadProgress(), 1.f);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(inFrame);
  EXPECT_EQ(Net().ActiveCount(), 0u);
}

TEST_F(HttpTest, FormPostSendsFieldsInOrderUrlEncoded) {
  std::string body, type;
  server().http.Post("/1temp1/size.php", [&](const httplib::Request& req, httplib::Response& res) {
    body = req.body;
    type = req.get_header_value("Content-Type");
    res.set_content(R"({"bundleSize": 10})", "application/json");
  });
  ASSERT_TRUE(server().Start());
  auto r = Net().PostForm(server().Url("/1temp1/size.php"),
                          {{"PassForLog", "abc123"}, {"bundleName", "a b&c=d,é"}, {"bundleQuality", ""}});
  ASSERT_TRUE(Net().Wait(*r, std::chrono::seconds(10)));
  EXPECT_EQ(r->result(), HttpResult::Success);
  EXPECT_EQ(body, "PassForLog=abc123&bundleName=a%20b%26c%3Dd%2C%C3%A9&bundleQuality=");
  EXPECT_EQ(type, "application/x-www-form-urlencoded");
  EXPECT_EQ(r->text(), R"({"bundleSize": 10})");
}

TEST_F(HttpTest, JsonPostCarriesItsHeaders) {
  server().http.Post("/login", [](const httplib::Request& req, httplib::Response& res) {
    // The handler answers 400 unless both headers arrived, so a Success result below proves that
    // they were sent.
    if (req.get_header_value("X-Token") != "t-1" ||
        req.get_header_value("Content-Type") != "application/json") {
      res.status = 400;
      return;
    }
    res.set_content("echo:" + req.body, "text/plain");
  });
  ASSERT_TRUE(server().Start());
  auto r = Net().PostJson(server().Url("/login"), R"({"a": 1})", {{"X-Token", "t-1"}});
  ASSERT_TRUE(Net().Wait(*r, std::chrono::seconds(10)));
  EXPECT_EQ(r->result(), HttpResult::Success) << r->error();
  EXPECT_EQ(r->text(), R"(echo:{"a": 1})");

  // Sent as it stands, the value would end its own header line and start a second header.
  auto bad = Net().PostJson(server().Url("/login"), "{}", {{"X-Token", "t\r\nX-Evil: 1"}});
  EXPECT_TRUE(bad->isDone()) << "a header with a line break is refused before sending";
  EXPECT_EQ(bad->result(), HttpResult::ConnectionError);
}

TEST_F(HttpTest, ServerErrorIsAProtocolErrorWithItsBody) {
  server().http.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("broken", "text/plain");
  });
  ASSERT_TRUE(server().Start());
  auto r = Net().Get(server().Url("/fail"));
  ASSERT_TRUE(TickUntilDone(*r));
  // A reply did arrive, so this is an HTTP error and not a network error, and both status and body
  // stay readable.
  EXPECT_EQ(r->result(), HttpResult::ProtocolError);
  EXPECT_TRUE(r->isHttpError());
  EXPECT_FALSE(r->isNetworkError());
  EXPECT_EQ(r->responseCode(), 500);
  EXPECT_EQ(r->text(), "broken");
  EXPECT_NE(r->error().find("500"), std::string::npos);
}

TEST_F(HttpTest, RefusedConnectionIsAConnectionError) {
  // Nothing listens on this port, so no reply comes and the response code stays 0. The callback
  // runs for failures too.
  int port = LoopbackServer::UnusedPort();
  bool called = false;
  auto r =
      Net().Get("http://127.0.0.1:" + std::to_string(port) + "/x", {}, [&](HttpRequest&) { called = true; });
  ASSERT_TRUE(TickUntilDone(*r));
  EXPECT_EQ(r->result(), HttpResult::ConnectionError);
  EXPECT_TRUE(r->isNetworkError());
  EXPECT_EQ(r->responseCode(), 0);
  EXPECT_FALSE(r->error().empty());
  EXPECT_TRUE(called);
}

TEST_F(HttpTest, UnsupportedAddressesFailAtOnce) {
  bool called = false;
  // The request is done before Get returns, but its callback still waits for a frame, so callers
  // meet the same order as with a request that was sent.
  auto r = Net().Get("file:///etc/passwd", {}, [&](HttpRequest&) { called = true; });
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->result(), HttpResult::ConnectionError);
  EXPECT_FALSE(called);
  Tick();
  EXPECT_TRUE(called) << "the callback runs on the next pump";

  // The target's folder does not exist, and this local problem is reported as DataProcessingError,
  // apart from the connection errors.
  auto d = Net().Download("http://127.0.0.1:1/x", dataDir() / "no" / "such" / "folder.bundle");
  EXPECT_TRUE(d->isDone());
  EXPECT_EQ(d->result(), HttpResult::DataProcessingError);
}

TEST_F(HttpTest, DownloadStreamsIntoTheFileWithProgress) {
  // The 17 extra bytes keep the size from being a multiple of the 64 KiB chunks: 48 full chunks
  // are followed by one of 17 bytes.
  const std::size_t size = 3 * 1024 * 1024 + 17;
  std::string payload(size, 0);
  // The pattern repeats every 251 bytes, which does not divide the chunk size, so a chunk written
  // at the wrong place changes the content.
  for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<char>(i * 31 % 251);
  std::string form;
  server().http.Post("/1temp1/main.php", [&](const httplib::Request& req, httplib::Response& res) {
    form = req.body;
    res.set_content_provider(size, "application/octet-stream",
                             [&](size_t offset, size_t, httplib::DataSink& sink) {
                               size_t n = std::min<size_t>(64 * 1024, size - offset);
                               // Spreads the 49 chunks over at least 14 ms or so, which gives the
                               // ticking loop below time to see progress between 0 and 1.
                               std::this_thread::sleep_for(std::chrono::microseconds(300));
                               return sink.write(payload.data() + offset, n);
                             });
  });
  ASSERT_TRUE(server().Start());
  auto folder = dataDir() / "EncryptedData";
  ASSERT_TRUE(Directory::CreateDirectory(folder).ok());
  auto target = folder / "abc.bundle";
  // Form fields make the download a POST; without them, as in the tests below, it is a GET.
  auto r =
      Net().Download(server().Url("/1temp1/main.php"), target, {{"PassForLog", "k"}, {"bundleName", "abc"}});

  std::vector<float> progress;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Written out instead of calling TickUntilDone, to take a progress sample after each frame. The
  // samples must not go back, which is what the is_sorted check means.
  while (!r->isDone() && std::chrono::steady_clock::now() < deadline) {
    Tick();
    progress.push_back(r->downloadProgress());
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(r->isDone());
  EXPECT_EQ(r->result(), HttpResult::Success) << r->error();
  EXPECT_EQ(form, "PassForLog=k&bundleName=abc");
  EXPECT_EQ(r->downloadedBytes(), size);
  EXPECT_EQ(r->contentLength(), static_cast<std::int64_t>(size));
  EXPECT_EQ(r->text(), "") << "the body went to the file";
  EXPECT_EQ(testing::ReadFile(target), payload);
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"abc.bundle"}) << "no temporary file is left";
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0 && p < 1; }))
      << "progress was seen between the ends";
}

TEST_F(HttpTest, DroppedConnectionMidBodyLeavesNoFile) {
  server().http.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
    // The reply announces 100000 bytes but delivers one chunk of 1000; the next call, at offset
    // 1000, gives up. The status line has already said success by then, so only the missing bytes
    // tell the client that the transfer failed.
    res.set_content_provider(100000, "application/octet-stream",
                             [](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset >= 1000)
                                 return false;  // the server gives up: the connection closes mid-body
                               std::string chunk(1000, 'x');
                               return sink.write(chunk.data(), chunk.size());
                             });
  });
  ASSERT_TRUE(server().Start());
  auto text = Net().Get(server().Url("/cut"));
  ASSERT_TRUE(TickUntilDone(*text));
  EXPECT_EQ(text->result(), HttpResult::ConnectionError) << text->error();

  auto target = dataDir() / "cut.bundle";
  auto d = Net().Download(server().Url("/cut"), target);
  ASSERT_TRUE(TickUntilDone(*d));
  EXPECT_EQ(d->result(), HttpResult::ConnectionError);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(FilesIn(dataDir()), std::vector<std::string>{}) << "no temporary file is left";
}

TEST_F(HttpTest, FailedDownloadKeepsTheEarlierFile) {
  server().http.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("not here", "text/plain");
  });
  ASSERT_TRUE(server().Start());
  auto target = dataDir() / "old.bundle";
  // The 404 has a body of its own, which must not replace what is already in the target.
  testing::WriteFile(target, "old content");
  auto d = Net().Download(server().Url("/gone"), target);
  ASSERT_TRUE(TickUntilDone(*d));
  EXPECT_EQ(d->result(), HttpResult::ProtocolError);
  EXPECT_EQ(d->responseCode(), 404);
  EXPECT_EQ(testing::ReadFile(target), "old content");
  EXPECT_EQ(FilesIn(dataDir()), std::vector<std::string>{"old.bundle"});
}

TEST_F(HttpTest, CancelEndsAtOnceWithoutCallbackOrFile) {
  // Atomic, because the handler sets it on a server thread while the loop below reads it.
  std::atomic<bool> asked{false};
  server().http.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    asked = true;
    Hold();
    res.set_content("late", "text/plain");
  });
  ASSERT_TRUE(server().Start());
  bool called = false;
  auto target = dataDir() / "slow.bundle";
  auto d = Net().Download(server().Url("/slow"), target, {}, [&](HttpRequest&) { called = true; });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Cancelling before the server has the request would test less: waiting for asked makes sure
  // that the transfer is under way and the reply held back.
  while (!asked && std::chrono::steady_clock::now() < deadline) {
    Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(asked);
  EXPECT_FALSE(d->isDone());
  // Takes effect inside the call, with no frame needed. Unlike a failed request, a cancelled one
  // does not run its callback.
  d->Cancel();
  EXPECT_TRUE(d->isDone());
  EXPECT_EQ(d->result(), HttpResult::ConnectionError);
  EXPECT_EQ(d->error(), "Request aborted");
  // A callback queued by mistake would run in one of these frames.
  TickFrames(5);
  EXPECT_FALSE(called);
  EXPECT_EQ(Net().ActiveCount(), 0u);
  EXPECT_EQ(FilesIn(dataDir()), std::vector<std::string>{});
  d->Cancel();  // twice is harmless
}

TEST_F(HttpTest, EngineShutdownEndsTransfersSilently) {
  server().http.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    Hold();
    res.set_content("late", "text/plain");
  });
  ASSERT_TRUE(server().Start());
  bool called = false;
  auto d =
      Net().Download(server().Url("/slow"), dataDir() / "x.bundle", {}, [&](HttpRequest&) { called = true; });
  TickFrames(3);
  // The transfer is still open here, as the handler is held. The test's own pointer keeps the
  // request alive past the engine, so its result can be read and Cancel() called on it; TearDown
  // then resets the engine a second time.
  Engine::Reset();
  EXPECT_TRUE(d->isDone());
  EXPECT_EQ(d->result(), HttpResult::ConnectionError);
  EXPECT_FALSE(called);
  d->Cancel();
  EXPECT_EQ(FilesIn(dataDir()), std::vector<std::string>{});
}

TEST_F(HttpTest, WaitIsBounded) {
  server().http.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    Hold();
    res.set_content("late", "text/plain");
  });
  ASSERT_TRUE(server().Start());
  auto r = Net().Get(server().Url("/slow"));
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Net().Wait(*r, std::chrono::milliseconds(150)));
  // The limit is loose enough for a slow machine yet far below the ten seconds of Hold(), so a
  // Wait that sat until the reply came would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  Release();
  // Running out of time did not end the request: the same one can be waited for again and brings
  // its full body.
  EXPECT_TRUE(Net().Wait(*r, std::chrono::seconds(10)));
  EXPECT_EQ(r->text(), "late");
}

// Settled, every transfer has run to its end on the wire, and each ends in the next frame whatever
// the server's pace; one that outlasts the limit is left under way.
TEST_F(HttpTest, SettledTransfersEndInTheNextFrame) {
  server().http.Get("/late", [](const httplib::Request&, httplib::Response& res) {
    // The delay makes sure that Settle really has to wait for the replies.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    res.set_content("late", "text/plain");
  });
  server().http.Get("/held", [&](const httplib::Request&, httplib::Response& res) {
    Hold();
    res.set_content("held", "text/plain");
  });
  ASSERT_TRUE(server().Start());
  int ended = 0;
  auto late = Net().Get(server().Url("/late"), {}, [&](HttpRequest&) { ++ended; });
  auto again = Net().Get(server().Url("/late"), {}, [&](HttpRequest&) { ++ended; });
  EXPECT_TRUE(Net().Settle(std::chrono::seconds(10)));
  EXPECT_FALSE(late->isDone()) << "a settled transfer ends in a frame, not inside Settle";
  EXPECT_EQ(ended, 0);
  // One frame is enough for both requests, since nothing is left to receive.
  Tick();
  EXPECT_TRUE(late->isDone() && again->isDone());
  EXPECT_EQ(late->text(), "late");
  EXPECT_EQ(ended, 2);

  auto held = Net().Get(server().Url("/held"));
  const auto start = std::chrono::steady_clock::now();
  // The reply is held, so Settle gives up after its limit and returns false. The request stays
  // open and ends normally once released.
  EXPECT_FALSE(Net().Settle(std::chrono::milliseconds(150)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  Release();
  EXPECT_TRUE(TickUntilDone(*held));
  EXPECT_EQ(held->text(), "held");
}

TEST_F(HttpTest, CallbacksMayStartRequests) {
  server().http.Get("/n", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_param_value("i"), "text/plain");
  });
  ASSERT_TRUE(server().Start());
  std::vector<std::string> got;
  std::shared_ptr<HttpRequest> second;
  auto first = Net().Get(server().Url("/n?i=1"), {}, [&](HttpRequest& r) {
    got.push_back(r.text());
    // The second request is sent while the client is still handing out the first one's completion,
    // so its set of active requests grows during the pump. The pointer lives outside the callback,
    // so the test can follow the new request to its end.
    second = Net().Get(server().Url("/n?i=2"), {}, [&](HttpRequest& r2) { got.push_back(r2.text()); });
  });
  ASSERT_TRUE(TickUntilDone(*first));
  ASSERT_TRUE(second);
  ASSERT_TRUE(TickUntilDone(*second));
  EXPECT_EQ(got, (std::vector<std::string>{"1", "2"}));
}

}  // namespace
}  // namespace engine
