// The backend over HTTP on loopback, through the same client library.

#include "services/backend/HttpServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "services/backend/HttpTransport.h"
#include "tests/services/backend/BackendTestSupport.h"
#include "tests/services/common/RawHttp.h"

namespace services::backend::testing {
namespace {

// Runs the backend's HTTP server on a loopback port and checks what callers see of it: through the
// client library, through a bare connection that sends one request at a time, and through raw
// bytes. SetUp starts the server over the fixture's backend_ and points client_ at the port it
// got, so an account made through client_ is the one that other connections meet. Several tests
// therefore act over a connection of their own and read the balance back through client_. Faults
// added to server_ act on requests sent after them, so the order of adding and sending matters.
class HttpServerTest : public BackendFixture {
 protected:
  // A fatal failure in here skips the test body, but TearDown still runs; client_ or server_ may
  // be null by then, which reset() accepts.
  void SetUp() override {
    BackendFixture::SetUp();
    server_ = std::make_unique<BackendHttpServer>(backend_, HttpServerConfig{});
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    ASSERT_GT(server_->Port(), 0);
    HttpTransportConfig t;
    // The port is asked of the started server, so it has to be read after Start and not from the
    // config.
    t.port = server_->Port();
    client_ = std::make_unique<BackendClient>(std::make_shared<HttpTransport>(t));
    realTime_ = true;
  }
  // Undoes SetUp in reverse: the client goes while its server is still up, and the server goes
  // before the fixture releases what the server was built over.
  void TearDown() override {
    client_.reset();
    server_.reset();
    BackendFixture::TearDown();
  }
  // Gives each caller its own copy, so a test can change a setting, as the offline test does with
  // its timeout, without touching client_. It needs a live server_ to ask for the port.
  HttpTransportConfig Transport() {
    HttpTransportConfig t;
    t.port = server_->Port();
    return t;
  }
  std::unique_ptr<BackendHttpServer> server_;
};

TEST_F(HttpServerTest, SignInAndServerFunctionsWorkOverLoopback) {
  LoginResult login = SignIn(*client_, "http-player");
  ASSERT_FALSE(login.playerId.empty());
  Json energy = Call(*client_, "getEnergyInfo", std::nullopt);
  EXPECT_EQ(energy["currentEnergyCount"], 20);
  // The request id "http-retry" goes out twice with the same arguments. The second answer must
  // equal the first, and 500 starting coins less one price of 100 leave 400; a second charge would
  // leave 300.
  Json buy =
      Call(*client_, "purchaseItem", Json{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}}, "http-retry");
  EXPECT_EQ(buy["wasItemPurchased"], true);
  EXPECT_EQ(
      Call(*client_, "purchaseItem", Json{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}}, "http-retry"),
      buy);
  EXPECT_EQ(Coins(*client_), 400);
  EXPECT_TRUE(Owns(*client_, "E1Z1I1"));
}

TEST_F(HttpServerTest, AMissingOrForgedSessionTicketIsRefused) {
  HttpConnection connection(Transport());
  BackendRequest r;
  r.operation = std::string(op::kGetUserInventory);
  BackendReply missing = connection.Send(r);
  EXPECT_EQ(missing.code, 401);
  EXPECT_EQ(missing.errorCode, ErrorCode::NotAuthenticated);

  LoginResult login = SignIn(*client_, "ticket-owner");
  r.sessionTicket = login.sessionTicket;
  // Changes the last character to one that surely differs: a '0' becomes '1', anything else
  // becomes '0'. The ticket keeps its length, so it is refused for its content and not for its
  // form.
  r.sessionTicket.back() = r.sessionTicket.back() == '0' ? '1' : '0';
  BackendReply forged = connection.Send(r);
  EXPECT_EQ(forged.code, 401);
  EXPECT_EQ(forged.errorCode, ErrorCode::NotAuthenticated);

  // The same forged ticket now tries to spend the owner's coins. The untouched balance of 500
  // shows that the refusal comes before the function is applied.
  r.operation = std::string(op::kExecuteFunction);
  r.requestId = "forged-call";
  r.body = Json{{"FunctionName", "purchaseItem"},
                {"FunctionParameter", Json{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}}}};
  EXPECT_EQ(connection.Send(r).code, 401);
  EXPECT_EQ(Coins(*client_), 500);

  // The owner sends the very same call with the same request id and gets 200, so the refused
  // attempt did not use the id up.
  r.sessionTicket = login.sessionTicket;
  EXPECT_EQ(connection.Send(r).code, 200);
}

TEST_F(HttpServerTest, MalformedRequestsGetAClearError) {
  httplib::Client raw("127.0.0.1", server_->Port());
  auto notJson = raw.Post("/Client/LoginWithCustomID", "{not json", "application/json");
  ASSERT_TRUE(notJson);
  EXPECT_EQ(notJson->status, 400);
  BackendReply r = ReplyFromText(notJson->body);
  EXPECT_EQ(r.errorCode, ErrorCode::InvalidParams);

  auto unknown = raw.Post("/Client/DeleteEverything", "{}", "application/json");
  ASSERT_TRUE(unknown);
  // Without a ticket an unknown operation gets the same error that GetUserInventory gets without
  // one, so the answer does not tell the caller that the operation does not exist.
  EXPECT_EQ(ReplyFromText(unknown->body).errorCode, ErrorCode::NotAuthenticated);
  auto path = raw.Get("/etc/passwd");
  ASSERT_TRUE(path);
  EXPECT_EQ(path->status, 404);

  // The brackets are balanced, so the text is well-formed JSON and only its depth of 200000 can be
  // the reason for the 400.
  std::string deep = std::string(200000, '[') + std::string(200000, ']');
  auto nested = raw.Post("/Client/LoginWithCustomID", "{\"CustomId\": " + deep + "}", "application/json");
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->status, 400);

  // This body parses, but it is an array; an operation's body has to be an object.
  auto wrongBody = raw.Post("/Client/LoginWithCustomID", "[1,2]", "application/json");
  ASSERT_TRUE(wrongBody);
  EXPECT_EQ(ReplyFromText(wrongBody->body).errorCode, ErrorCode::InvalidParams);

  // The sign-in of the diagnostic REST call, as its members are written.
  auto login =
      raw.Post("/Client/LoginWithCustomID",
               R"({"CustomId": "rest-player", "CreateAccount": true, "TitleId": "x"})", "application/json");
  ASSERT_TRUE(login);
  // Parsed with the JSON library instead of ReplyFromText, so that the member names on the wire
  // are checked and not just what the project's own reader makes of them.
  Json j = Json::parse(login->body);
  EXPECT_EQ(j["code"], 200);
  EXPECT_EQ(j["status"], "OK");
  EXPECT_TRUE(j["data"]["SessionTicket"].is_string());
}

// What the HTTP layer refuses itself comes in the reply form too, and the connection closes.
TEST_F(HttpServerTest, TheLayersOwnRefusalsAreReplyObjects) {
  // One request written out byte for byte; `what` labels a failure, and `status` is expected both
  // in the HTTP status line and as the code inside the body.
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const std::string path = "/Client/LoginWithCustomID";
  // The two 20000-character cases differ in where the excess sits: in the request line it gives
  // 414, in a header 431. The last case announces 5000000 bytes and sends none of them, so its 413
  // has to come from the announced length alone; a server that waited for the body first would
  // leave the read below without an answer.
  const Case cases[] = {
      {"a negative length", "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n{}", 400},
      {"a length that is no number", "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n{}",
       400},
      {"two lengths that differ",
       "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 9\r\n\r\n{}", 400},
      {"HTTP/2.0", "POST " + path + " HTTP/2.0\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}", 505},
      {"a request line too long", "POST /" + std::string(20000, 'p') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
      {"a head too large", "POST " + path + " HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n", 431},
      {"a body too large", "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: 5000000\r\n\r\n", 413},
  };
  for (const auto& c : cases) {
    // A new connection for each case, because the one before it has been closed by the server.
    services::testing::RawHttp raw(server_->Port());
    ASSERT_TRUE(raw.Send(c.request)) << c.what;
    auto a = raw.Read();
    ASSERT_TRUE(a) << c.what;
    EXPECT_EQ(a->status, c.status) << c.what;
    EXPECT_NE(a->head.find("Content-Type: application/json"), std::string::npos) << c.what;
    BackendReply reply = ReplyFromText(a->body);
    // The body repeats the HTTP status as its code, while the error code is InvalidParams whatever
    // the status, even for 505.
    EXPECT_EQ(reply.code, c.status) << c.what << ": " << a->body;
    EXPECT_EQ(reply.errorCode, ErrorCode::InvalidParams) << c.what << ": " << a->body;
    // After a bad length there is no telling where the next request would begin, so the connection
    // cannot be used again.
    EXPECT_TRUE(raw.ClosedWithin(3)) << c.what;
  }
}

// A header value's blanks are no part of it: a ticket sent with a space after it still signs.
TEST_F(HttpServerTest, ATicketWithBlanksAroundItIsTheTicket) {
  LoginResult login = SignIn(*client_, "blank-ticket");
  services::testing::RawHttp raw(server_->Port());
  // Two spaces stand before the ticket, a space and a tab after it. The extra header brings its
  // own line end, which must stay last.
  ASSERT_TRUE(raw.Send(services::testing::RawHttp::Post("/Client/GetUserInventory", "{}",
                                                        "X-Authorization:  " + login.sessionTicket + " \t\r\n")));
  auto a = raw.Read();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->status, 200) << a->body;
  // The starting balance shows that the trimmed ticket found the player's session.
  EXPECT_EQ(ReplyFromText(a->body).data["VirtualCurrency"]["SC"], 500);
}

TEST_F(HttpServerTest, ATransportToNoServerFailsWithAConnectionError) {
  // The port is taken while the server still runs; after Stop the config points at a port where
  // this server no longer listens.
  HttpTransportConfig t = Transport();
  server_->Stop();
  t.timeoutSeconds = 1;
  BackendClient offline(std::make_shared<HttpTransport>(t));
  std::optional<BackendError> error;
  // The success callback does nothing, so a sign-in that wrongly succeeded would show as the wait
  // below running out with no error set.
  offline.LoginWithCustomId(
      {"x", true, {}}, [](const LoginResult&) {}, [&](const BackendError& e) { error = e; });
  ASSERT_TRUE(TickUntilReal([&] { return error.has_value(); }));
  EXPECT_EQ(error->error, ErrorCode::ConnectionError);
  // No HTTP answer arrived, so there is no status to report and the code is 0.
  EXPECT_EQ(error->httpCode, 0);
}

TEST_F(HttpServerTest, AKeptAliveConnectionThatTheServerClosedIsOpenedAgain) {
  HttpServerConfig quick;
  // The server drops a connection after half a second without traffic; the sleep of 1.2 s below
  // leaves it more than twice that time to do so.
  quick.idleTimeoutSeconds = 0.5;
  BackendHttpServer server(backend_, quick);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  HttpTransportConfig t;
  t.port = server.Port();
  // Declared after the server, so the connection is destroyed first when the test ends.
  HttpConnection connection(t);
  BackendRequest r;
  r.operation = std::string(op::kLoginWithCustomId);
  r.body = Json{{"CustomId", "idle-player"}, {"CreateAccount", true}};
  ASSERT_TRUE(connection.Send(r).Ok());
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  // Sent on the same HttpConnection, whose socket the server has meanwhile closed. The caller must
  // see an ordinary answer and no connection error.
  BackendReply again = connection.Send(r);
  EXPECT_TRUE(again.Ok()) << again.errorMessage;
}

// The line faults that the road's tests switch on: a lost answer after the charge is applied, a
// call lost before it. A retry of the same call (its request id) is answered and charged once.
TEST_F(HttpServerTest, LineFaultsLoseAnswersOrCallsAndARetriedChargeIsAppliedOnce) {
  const LoginResult login = SignIn(*client_, "faulty-line");
  HttpConnection connection(Transport());
  BackendRequest r;
  r.operation = std::string(op::kExecuteFunction);
  r.sessionTicket = login.sessionTicket;
  r.body = Json{{"FunctionName", "purchaseItem"},
                {"FunctionParameter", Json{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}}}};

  // With a count of 1 the fault is spent on one call, so the next purchase meets a clean line
  // unless another fault is added.
  Fault cut;
  cut.target = "purchaseItem";
  cut.transportError = true;
  cut.count = 1;
  server_->Faults().Add(cut);
  r.requestId = "lost-call";
  EXPECT_FALSE(connection.Send(r).Ok());
  EXPECT_EQ(Coins(*client_), 500);  // never reached the backend

  // This fault lets the call through and loses the answer, so the caller sees the same kind of
  // failure as before although the coins are gone. The request gets a new id, which keeps the two
  // halves of the test apart.
  Fault drop;
  drop.target = "purchaseItem";
  drop.dropAnswer = true;
  drop.count = 1;
  server_->Faults().Add(drop);
  r.requestId = "lost-answer";
  const BackendReply lost = connection.Send(r);
  EXPECT_FALSE(lost.Ok());
  EXPECT_EQ(lost.errorCode, ErrorCode::ConnectionError);
  EXPECT_EQ(Coins(*client_), 400);  // applied all the same
  // `r` is unchanged, id included. The fault is used up, so the answer arrives this time, and the
  // balance stays at 400 where a second charge would make it 300.
  const BackendReply retried = connection.Send(r);
  ASSERT_TRUE(retried.Ok()) << retried.errorMessage;
  EXPECT_EQ(Coins(*client_), 400);
  EXPECT_TRUE(Owns(*client_, "E1Z1I1"));
}

// A fixed-step run's frames can go far faster than the line: an answer that takes longer in
// frames than the timeout but comes within it on the wall clock is still the answer.
TEST_F(HttpServerTest, OverTheNetworkTheTimeoutAlsoWaitsForTheWallClock) {
  SignIn(*client_, "fast-frames");
  // Added after the sign-in above, which would otherwise use up the single delay and leave the
  // call under test with a fast answer.
  Fault slow;
  slow.latencySeconds = 0.3;
  slow.count = 1;
  server_->Faults().Add(slow);
  ClientConfig config;
  config.requestTimeoutSeconds = 2;
  BackendClient client(std::make_shared<HttpTransport>(Transport()), config);
  std::optional<BackendError> error;
  bool answered = false;
  client.LoginWithCustomId(
      {"fast-frames", true, {}}, [&](const LoginResult&) { answered = true; },
      [&](const BackendError& e) { error = e; });
  // Frames of a whole second each: the 2 s of the timeout pass in frames long before the answer.
  for (int i = 0; i < 5000 && !answered && !error; ++i) {
    // Two rounds, a few milliseconds of real time, already add up to the 2 s timeout in frames,
    // while the answer is held back for 0.3 s. With at least 1 ms of sleep each, about 300 rounds
    // at most cover that delay, and the limit of 5000 lasts at least 5 s, past the timeout on
    // either clock.
    engine::Engine::Get().Tick(1.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(answered) << (error ? error->errorMessage : "no answer");
}

TEST_F(HttpServerTest, TwoServersCannotShareAPort) {
  HttpServerConfig same;
  same.port = server_->Port();
  BackendHttpServer second(backend_, same);
  std::string error;
  // A taken port is reported by a false return and a text in `error`, not by an exception, so
  // callers have to check the result.
  EXPECT_FALSE(second.Start(&error));
  EXPECT_NE(error.find("cannot bind"), std::string::npos);
}

}  // namespace
}  // namespace services::backend::testing
