// The backend server under hostile clients: deep JSON, password guessing and many callers at
// once; each is refused or served with the server's memory bounded and other players answered.

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <thread>
#include <vector>

#include "services/backend/HttpServer.h"
#include "services/backend/HttpTransport.h"
#include "tests/services/backend/BackendTestSupport.h"
#include "tests/services/common/RawHttp.h"

namespace services::backend::testing {
namespace {

using services::testing::RawHttp;
using services::testing::ResidentBytes;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = 1024 * 1024;

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

class HttpAttackTest : public BackendFixture {
 protected:
  void AdjustRules(Rules& rules) override { rules.newAccount.hc = 1000; }
  void SetUp() override {
    BackendFixture::SetUp();
    BackendConfig c = Config();
    c.passwordHashIterations = 100000;  // what the server really spends on a guess
    c.databasePath = dir_ / "attack.sqlite3";
    attacked_ = OpenBackend(c);
    HttpServerConfig http;
    http.workers = 8;
    server_ = std::make_unique<BackendHttpServer>(attacked_, http);
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    transport_.port = server_->Port();
    transport_.timeoutSeconds = 10;
  }
  void TearDown() override {
    server_.reset();
    attacked_.reset();
    BackendFixture::TearDown();
  }
  // A signed-in player on its own connection.
  std::string SignInOver(HttpConnection& c, const std::string& customId) {
    BackendRequest r;
    r.operation = std::string(op::kLoginWithCustomId);
    r.body = Json{{"CustomId", customId}, {"CreateAccount", true}};
    BackendReply reply = c.Send(r);
    EXPECT_TRUE(reply.Ok()) << reply.errorMessage;
    return reply.Ok() ? reply.data["SessionTicket"].get<std::string>() : std::string();
  }
  // The slowest of `n` inventory reads by another player while an attack runs.
  double WorstCallSeconds(HttpConnection& c, const std::string& ticket, int n) {
    double worst = 0;
    for (int i = 0; i < n; ++i) {
      BackendRequest r;
      r.operation = std::string(op::kGetUserInventory);
      r.sessionTicket = ticket;
      auto start = Clock::now();
      BackendReply reply = c.Send(r);
      worst = std::max(worst, reply.Ok() ? SecondsSince(start) : 1e9);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return worst;
  }
  static std::string LoginBody(const std::string& user, const std::string& password) {
    return Json{{"Username", user}, {"Password", password}}.dump();
  }

  std::shared_ptr<BackendService> attacked_;
  std::unique_ptr<BackendHttpServer> server_;
  HttpTransportConfig transport_;
};

TEST_F(HttpAttackTest, DeepBodiesAreRefusedWhileParsingWithMemoryBounded) {
  HttpConnection normal(transport_);
  std::string ticket = SignInOver(normal, "bystander");
  std::size_t before = ResidentBytes();
  std::atomic<int> refused{0};
  std::atomic<std::size_t> peak{0};
  std::vector<std::thread> attackers;
  std::string deep = std::string(500000, '[');
  for (int i = 0; i < 64; ++i)
    attackers.emplace_back([&, i] {
      std::string source = "127.0.5." + std::to_string(1 + i % 8);
      RawHttp c(server_->Port(), source.c_str());
      c.Send(RawHttp::Post("/Client/LoginWithCustomID", deep));
      auto a = c.Read(20);
      if (a && a->status == 400 && ReplyFromText(a->body).errorCode == ErrorCode::InvalidParams) ++refused;
      peak = std::max(peak.load(), ResidentBytes());
    });
  EXPECT_LT(WorstCallSeconds(normal, ticket, 20), 0.5);
  for (auto& t : attackers) t.join();
  EXPECT_EQ(refused, 64);
  EXPECT_LT(peak.load(), before + 128 * kMiB);
  // What is still held once freed memory is handed back (client threads' buffers included);
  // the address sanitizer holds freed memory back on purpose.
#ifndef __SANITIZE_ADDRESS__
  malloc_trim(0);
  EXPECT_LT(ResidentBytes(), before + 80 * kMiB);
#endif
  // Depth within the limit is still fine.
  RawHttp ok(server_->Port());
  ok.Send(RawHttp::Post("/Client/LoginWithCustomID",
                        R"({"CustomId": "x", "CreateAccount": true, "A": [[[1]]]})"));
  auto a = ok.Read();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->status, 200);
}

TEST_F(HttpAttackTest, PasswordGuessesAreThrottledAndDoNotLockTheOwnerOut) {
  HttpConnection normal(transport_);
  BackendRequest reg;
  reg.operation = std::string(op::kRegisterUser);
  reg.body = Json{{"Username", "victim"}, {"Email", "v@example.com"}, {"Password", "right-horse"}};
  ASSERT_TRUE(normal.Send(reg).Ok());
  std::string ticket = SignInOver(normal, "bystander");

  // 16 guessers, each from an address of its own, guess until each has been held back 10 times.
  constexpr int kGuessers = 16;
  std::atomic<int> wrong{0}, throttled{0}, other{0};
  std::vector<std::thread> guessers;
  for (int i = 0; i < kGuessers; ++i)
    guessers.emplace_back([&, i] {
      std::string source = "127.0.6." + std::to_string(1 + i);
      RawHttp c(server_->Port(), source.c_str());
      for (int k = 0, mine = 0; mine < 10 && k < 2000; ++k) {
        if (!c.Send(
                RawHttp::Post("/Client/LoginWithUsername", LoginBody("Victim", "guess" + std::to_string(k)))))
          break;
        auto a = c.Read(10);
        if (!a) break;
        if (a->status == 429) {
          ++throttled;
          ++mine;
        } else if (ReplyFromText(a->body).errorCode == ErrorCode::InvalidUsernameOrPassword) {
          ++wrong;
        } else {
          ++other;
        }
      }
    });
  double worst = WorstCallSeconds(normal, ticket, 50);
  for (auto& t : guessers) t.join();
  EXPECT_LT(worst, 0.2);
  EXPECT_EQ(other, 0);
  // Each address may fail five times on the account; the guesses after them cost no hash.
  EXPECT_EQ(wrong, 5 * kGuessers);
  EXPECT_EQ(throttled, 10 * kGuessers);

  auto signIn = [&](const char* source) {
    RawHttp c(server_->Port(), source);
    c.Send(RawHttp::Post("/Client/LoginWithUsername", LoginBody("victim", "right-horse")));
    auto a = c.Read(10);
    return a ? a->status : 0;
  };
  // At a guesser's address even the right password waits ...
  EXPECT_EQ(signIn("127.0.6.1"), 429);
  // ... while the owner at another address gets in at once,
  EXPECT_EQ(signIn("127.0.6.100"), 200);
  // and once the owner is in, the account's counts start again everywhere.
  EXPECT_EQ(signIn("127.0.6.1"), 200);
  // Past the retry time a throttled pair gets one more try.
  RawHttp c(server_->Port(), "127.0.6.3");
  for (int k = 0; k < 5; ++k) {
    c.Send(RawHttp::Post("/Client/LoginWithUsername", LoginBody("victim", "wrong")));
    ASSERT_TRUE(c.Read(10));
  }
  EXPECT_EQ(signIn("127.0.6.3"), 429);
  clock().Advance(std::chrono::seconds(13));
  EXPECT_EQ(signIn("127.0.6.3"), 200);
}

TEST_F(HttpAttackTest, OneAddressGuessingManyAccountsIsThrottled) {
  RawHttp c(server_->Port(), "127.0.7.1");
  int throttled = 0, notFound = 0;
  for (int k = 0; k < 30; ++k) {
    ASSERT_TRUE(
        c.Send(RawHttp::Post("/Client/LoginWithUsername", LoginBody("nobody" + std::to_string(k), "pw"))));
    auto a = c.Read();
    ASSERT_TRUE(a);
    if (a->status == 429) ++throttled;
    if (ReplyFromText(a->body).errorCode == ErrorCode::AccountNotFound) ++notFound;
  }
  EXPECT_EQ(notFound, 20);
  EXPECT_EQ(throttled, 10);
  // Another address is not held back by it.
  RawHttp other(server_->Port(), "127.0.7.2");
  ASSERT_TRUE(other.Send(RawHttp::Post("/Client/LoginWithUsername", LoginBody("nobody", "pw"))));
  auto a = other.Read();
  ASSERT_TRUE(a);
  EXPECT_EQ(ReplyFromText(a->body).errorCode, ErrorCode::AccountNotFound);
}

TEST_F(HttpAttackTest, ManyPlayersReadAndBuyAtOnceWithEveryChargeAppliedOnce) {
  constexpr int kPlayers = 24, kRounds = 10;
  std::atomic<int> failures{0};
  std::vector<std::thread> players;
  for (int i = 0; i < kPlayers; ++i)
    players.emplace_back([&, i] {
      HttpConnection c(transport_);
      std::string ticket = SignInOver(c, "crowd-" + std::to_string(i));
      for (int k = 0; k < kRounds; ++k) {
        BackendRequest read;
        read.operation = std::string(op::kGetUserInventory);
        read.sessionTicket = ticket;
        if (!c.Send(read).Ok()) ++failures;
        BackendRequest buy;
        buy.operation = std::string(op::kExecuteFunction);
        buy.sessionTicket = ticket;
        buy.requestId = "buy-" + std::to_string(k % 5);  // every call sent twice
        buy.body = Json{{"FunctionName", "purchaseItem"},
                        {"FunctionParameter", Json{{"itemName", "coins1000"}, {"currencyName", "HC"}}}};
        BackendReply r = c.Send(buy);
        if (!r.Ok()) ++failures;
      }
      BackendRequest read;
      read.operation = std::string(op::kGetUserInventory);
      read.sessionTicket = ticket;
      BackendReply inv = c.Send(read);
      // Five bundles of 1000 coins for 100 crystals each, whatever the repeats.
      if (!inv.Ok() || inv.data["VirtualCurrency"]["HC"] != 500 || inv.data["VirtualCurrency"]["SC"] != 5500)
        ++failures;
    });
  for (auto& t : players) t.join();
  EXPECT_EQ(failures, 0);
}

// Reads answered on the event threads may share a read transaction; a player's read sent after
// the answer of its write still sees the write, while other players' reads keep those threads
// busy.
TEST_F(HttpAttackTest, AReadAfterAnAnsweredWriteSeesItWhileOthersRead) {
  constexpr int kBuyers = 8, kReaders = 16, kPurchases = 10;  // the crystals last for ten
  std::atomic<bool> stop{false};
  std::atomic<int> failures{0}, stale{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < kReaders; ++i)
    readers.emplace_back([&, i] {
      HttpConnection c(transport_);
      std::string ticket = SignInOver(c, "reader-" + std::to_string(i));
      BackendRequest read;
      read.operation = std::string(op::kGetUserData);
      read.sessionTicket = ticket;
      while (!stop)
        if (!c.Send(read).Ok()) ++failures;
    });
  std::vector<std::thread> buyers;
  for (int i = 0; i < kBuyers; ++i)
    buyers.emplace_back([&, i] {
      HttpConnection c(transport_);
      std::string ticket = SignInOver(c, "buyer-" + std::to_string(i));
      for (int k = 1; k <= kPurchases; ++k) {
        BackendRequest buy;
        buy.operation = std::string(op::kExecuteFunction);
        buy.sessionTicket = ticket;
        buy.requestId = "buy-" + std::to_string(k);
        buy.body = Json{{"FunctionName", "purchaseItem"},
                        {"FunctionParameter", Json{{"itemName", "coins1000"}, {"currencyName", "HC"}}}};
        if (!c.Send(buy).Ok()) ++failures;
        BackendRequest read;
        read.operation = std::string(op::kGetUserInventory);
        read.sessionTicket = ticket;
        BackendReply r = c.Send(read);
        if (!r.Ok())
          ++failures;
        else if (r.data["VirtualCurrency"]["HC"] != 1000 - 100 * k || r.data["VirtualCurrency"]["SC"] != 500 + 1000 * k)
          ++stale;
      }
    });
  for (auto& t : buyers) t.join();
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(stale, 0);
}

}  // namespace
}  // namespace services::backend::testing
