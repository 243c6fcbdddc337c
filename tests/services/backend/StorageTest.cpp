// The backend's database: shared by two backends, refused when corrupt, and whole after a kill.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <fstream>
#include <thread>

#include "services/backend/HttpTransport.h"
#include "services/backend/ResultCodes.h"
#include "tests/services/backend/BackendTestSupport.h"

namespace services::backend::testing {
namespace {

// Tests the backend's storage from two sides. Inside the process, backends and a second database
// handle are opened on files in the test directory and their answers compared. From outside, the
// server executable is started as a child, its port is read from its output, calls go to it over
// HTTP and a signal ends it. The crash tests then open the same database file with a backend in
// this process and sign in again, so that balances and owned items show what outlived the kill.
class StorageTest : public BackendFixture {};

TEST_F(StorageTest, TwoBackendsOnOneDatabaseShareEveryChange) {
  auto second = OpenBackend(Config());
  auto a = MakeClient(backend_);
  auto b = MakeClient(second);
  LoginResult la = SignIn(*a, "shared-player");
  LoginResult lb = SignIn(*b, "shared-player");
  EXPECT_EQ(la.playerId, lb.playerId);

  EXPECT_EQ(Call(*a, "purchaseItem", Json{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}})["errorCode"], 0);
  // A new account starts with 500 coins and the item costs 100. The purchase went through the
  // first backend, so a balance cached in the second would still read 500.
  EXPECT_EQ(Coins(*b), 400);
  EXPECT_TRUE(Owns(*b, "E1Z1I1"));
  // The item is already owned, so the second backend must refuse to sell it again.
  EXPECT_EQ(Call(*b, "purchaseItem", Json{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}})["errorCode"], 202);

  EXPECT_EQ(Call(*a, "claimReward", Json::object())["errorCode"], 0);
  EXPECT_EQ(Call(*b, "claimReward", Json::object())["errorCode"], 6002);

  // One request id, sent to both, is applied once.
  Json first =
      Call(*a, "purchaseItem", Json{{"itemName", "E1Z1I2"}, {"currencyName", "SC"}}, "both-backends");
  Json second_ =
      Call(*b, "purchaseItem", Json{{"itemName", "E1Z1I2"}, {"currencyName", "SC"}}, "both-backends");
  // The whole answers are compared. If the second backend ran the call instead of finding the
  // stored answer, it would refuse an item already owned, as it did above for E1Z1I1.
  EXPECT_EQ(first, second_);
  // The start, the first item, the daily reward and the second item once, which makes 300. A
  // second charge would leave 100.
  EXPECT_EQ(Coins(*a), 500 - 100 + 100 - 200);
}

TEST_F(StorageTest, ReadsGoOnWhileAWriteTransactionIsOpen) {
  // Signing in creates the account, which is a write, so it has to come before the other writer
  // takes the database.
  SignIn(*client_, "reader");
  EXPECT_EQ(Coins(*client_), 500);
  // Another writer holds the database in the middle of a transaction; reads do not wait for it.
  std::string error;
  auto other = Database::Open(dir_ / "backend.sqlite3", Database::Durability::Normal, &error);
  ASSERT_TRUE(other) << error;
  // Never committed in this test. It is declared after `other`, so it is destroyed first, while
  // its connection still exists.
  Database::Transaction held(*other);
  // Seen too early, this change would make the balance below 1500.
  other->Prepare("UPDATE currencies SET amount = amount + 1000").Run();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Coins(*client_), 500);  // what was committed, not what is under way
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// Writes that wait for the writer together share one transaction, each in a savepoint of its
// own: a refused or failed call leaves the others of its batch as they were, keeps its own
// answer, and a retry in the same batch gets the stored answer.
TEST_F(StorageTest, WritesBatchedTogetherEachKeepTheirOwnOutcome) {
  constexpr int kPlayers = 40;
  struct Player {
    std::string ticket;
    std::vector<BackendReply> replies;
  };
  std::vector<Player> players(kPlayers);
  // The logins run one at a time and finish first, because the calls below need each player's
  // ticket.
  for (int i = 0; i < kPlayers; ++i) {
    BackendRequest login;
    login.operation = std::string(op::kLoginWithCustomId);
    login.body = Json{{"CustomId", "batch-" + std::to_string(i)}, {"CreateAccount", true}};
    BackendReply r = backend_->Handle(login);
    ASSERT_TRUE(r.Ok()) << r.errorMessage;
    players[static_cast<std::size_t>(i)].ticket = r.data["SessionTicket"];
  }
  auto function = [](const std::string& ticket, const std::string& id, const std::string& name, Json args) {
    BackendRequest r;
    r.operation = std::string(op::kExecuteFunction);
    r.sessionTicket = ticket;
    r.requestId = id;
    r.body = Json{{"FunctionName", name}, {"FunctionParameter", std::move(args)}};
    return r;
  };
  const Json buyItem{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}};
  const Json buyCoins{{"itemName", "coins1000"}, {"currencyName", "HC"}};  // 100 crystals of 60
  std::mutex mutex;
  std::condition_variable cv;
  // Calls handed in and not yet answered, 40 * 5 = 200 at most. The mutex guards it and the
  // replies.
  int pending = 0;
  // Every call of every player handed in at once, so that they wait for the writer together.
  for (auto& p : players) {
    // Calls 0 and 2 carry the same request id, which makes the second a retry. Call 3 has the
    // first six characters of its ticket replaced, so it keeps a ticket's length but belongs to no
    // session.
    std::vector<BackendRequest> calls = {
        function(p.ticket, "item", "purchaseItem", buyItem),
        function(p.ticket, "coins", "purchaseItem", buyCoins),
        function(p.ticket, "item", "purchaseItem", buyItem),
        function("forged" + p.ticket.substr(6), "other", "claimReward", Json::object()),
        function(p.ticket, "daily", "claimReward", Json::object()),
    };
    // Sized before the first call goes out: the callbacks hold pointers to these elements, and
    // growing the vector later would leave them dangling.
    p.replies.resize(calls.size());
    for (std::size_t k = 0; k < calls.size(); ++k) {
      {
        std::lock_guard lock(mutex);
        // Raised before the call is handed in, so a callback that runs at once cannot take the
        // count below zero. The count may touch zero between two calls, which does no harm because
        // the wait starts after the last one.
        ++pending;
      }
      // `slot` is worked out here and held by value. The callback may run after the loop has moved
      // on, so it must not look at `k` itself.
      backend_->Handle(std::move(calls[k]), [&, slot = &p.replies[k]](BackendReply r) {
        std::lock_guard lock(mutex);
        *slot = std::move(r);
        if (--pending == 0) cv.notify_all();
      });
    }
  }
  {
    std::unique_lock lock(mutex);
    // Seeing zero under the mutex also makes the replies written by other threads visible here, so
    // they are read below without a lock.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return pending == 0; }));
  }
  for (auto& p : players) {
    const auto& r = p.replies;
    ASSERT_TRUE(r[0].Ok()) << r[0].errorMessage;
    EXPECT_EQ(r[0].data["FunctionResult"]["wasItemPurchased"], true);
    // A refusal by the game's rules comes inside a successful reply, in FunctionResult. The forged
    // ticket below fails the reply itself.
    EXPECT_EQ(r[1].data["FunctionResult"]["errorCode"], code::kNotEnoughCurrencyToSpend);
    EXPECT_EQ(r[2].data, r[0].data);  // the retry: the stored answer
    EXPECT_EQ(r[3].errorCode, ErrorCode::NotAuthenticated);
    EXPECT_EQ(r[4].data["FunctionResult"]["errorCode"], 0);

    BackendRequest inventory;
    inventory.operation = std::string(op::kGetUserInventory);
    inventory.sessionTicket = p.ticket;
    BackendReply inv = backend_->Handle(inventory);
    ASSERT_TRUE(inv.Ok());
    // 500 coins, the item's 100 spent once, the daily 100 granted; the refused purchase took no
    // crystals.
    EXPECT_EQ(inv.data["VirtualCurrency"]["SC"], 500);
    EXPECT_EQ(inv.data["VirtualCurrency"]["HC"], 60);
    // The refusal was stored too: its retry answers the same.
    BackendReply again = backend_->Handle(function(p.ticket, "coins", "purchaseItem", buyCoins));
    EXPECT_EQ(again.data, r[1].data);
  }
}

TEST_F(StorageTest, ACorruptDatabaseIsRefusedAndLeftAsItWas) {
  auto path = dir_ / "corrupt.sqlite3";
  std::string garbage(8192, 'x');
  // Twelve characters replace twelve, so the file stays 8192 bytes long.
  garbage.replace(0, 12, "not a db....");
  engine::testing::WriteFile(path, garbage);
  BackendConfig c = Config();
  c.databasePath = path;
  std::string error;
  EXPECT_EQ(BackendService::Open(c, &error), nullptr);
  EXPECT_NE(error.find("not a usable database"), std::string::npos) << error;
  // Compared byte for byte: opening must not repair, replace or start a new database over a file
  // it cannot use.
  EXPECT_EQ(engine::testing::ReadFile(path), garbage);
}

TEST_F(StorageTest, RulesFilesAreCheckedBeforeUse) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  // Each message is looked for as a part of the error. The last two texts give no episodes either,
  // yet their errors must name the seven days and refillPrice, so a report of the missing episodes
  // alone would not pass.
  const Case cases[] = {
      {"not JSON", "{", "not valid JSON"},
      {"no episodes", R"({"dailyRewards": [{},{},{},{},{},{},{}]})", "episodes"},
      {"six daily rewards", R"({"dailyRewards": [{},{},{},{},{},{}]})", "seven days"},
      {"negative price", R"({"energy": {"refillPrice": -1}})", "refillPrice"},
  };
  for (const auto& c : cases) {
    auto path = dir_ / "rules.json";
    engine::testing::WriteFile(path, c.text);
    std::string error;
    EXPECT_FALSE(Rules::Load(path, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  EXPECT_FALSE(Rules::Load(dir_ / "missing.json", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST_F(StorageTest, ThePackagedCatalogueHasFourEpisodesOfFourAreas) {
  const Rules& r = PackagedRules();
  ASSERT_EQ(r.episodes.size(), 4u);
  for (auto& ep : r.episodes)
    for (auto& area : ep.areas) {
      EXPECT_GE(area.size(), 3u);
      EXPECT_LE(area.size(), 7u);
    }
  // The vector counts from 0, so this is the second episode, while the numbers in item names and
  // in FindItem's result count from 1.
  EXPECT_EQ(r.episodes[1].price, 550);
  EXPECT_EQ(r.episodes[3].starsToOpen, 120);
  auto ref = FindItem(r, "E4Z4I10");
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->episode, 4);
  EXPECT_EQ(ref->area, 4);
  // A leading zero is refused, so an item has no second spelling. The next two lack an item number
  // and name an episode past the fourth.
  EXPECT_FALSE(FindItem(r, "E1Z1I01"));
  EXPECT_FALSE(FindItem(r, "E1Z1I"));
  EXPECT_FALSE(FindItem(r, "E9Z1I0"));
}

// --- The server executable, killed in the middle of a call ---

std::string BackendExecutable() {
  if (const char* dir = std::getenv("TICKLE_BINARY_DIR")) return std::string(dir) + "/app/tickle-backend";
  char self[4096];
  // readlink adds no terminator, so one byte is kept back for it. A failure returns -1 and leaves
  // an empty path.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  self[n > 0 ? n : 0] = '\0';
  // Two levels up from the test's own directory: a test in /b/tests/services finds
  // /b/app/tickle-backend.
  return (std::filesystem::path(self).parent_path() / ".." / ".." / "app" / "tickle-backend").string();
}

// A tickle-backend child process with its output read line by line.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args) {
    int out[2], err[2];
    // On failure pid_ stays -1: Kill then does nothing, Line runs into its deadline and WaitReady
    // returns 0.
    if (pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      close(out[0]);
      close(err[0]);
      std::vector<char*> argv;
      std::string exe = BackendExecutable();
      argv.push_back(exe.data());
      // The pointers lead into `args` and `exe`, which both live until execv replaces the process.
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      // Reached when execv fails. _exit skips the exit handlers and buffered output that the child
      // copied from the test process.
      _exit(127);
    }
    // The parent must give up its write ends, or a read would never see the end of the output
    // after the child dies.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~ServerProcess() {
    Kill(SIGKILL);
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }
  // The next line of stdout (or stderr) within `seconds`; empty when none came.
  std::string Line(bool fromStderr, double seconds) {
    int fd = fromStderr ? err_ : out_;
    // Bytes read past a newline stay here for the next call, separately for each stream.
    std::string& buf = fromStderr ? errBuf_ : outBuf_;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      auto nl = buf.find('\n');
      if (nl != std::string::npos) {
        std::string line = buf.substr(0, nl);
        buf.erase(0, nl + 1);
        return line;
      }
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
              .count();
      if (left <= 0) return {};
      pollfd p{fd, POLLIN, 0};
      // A timeout and an interrupted poll both go back to the deadline check, which decides
      // whether to wait on.
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[512];
      ssize_t n = read(fd, chunk, sizeof chunk);
      // The stream has ended or failed. An unfinished line stays in the buffer and is not
      // returned.
      if (n <= 0) return {};
      buf.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // Waits for the ready line; the port, or 0.
  int WaitReady() {
    std::string line = Line(false, 20);
    auto colon = line.rfind(':');
    if (line.find("listening on") == std::string::npos || colon == std::string::npos) return 0;
    return std::atoi(line.c_str() + colon + 1);
  }
  void Kill(int sig) {
    if (pid_ > 0) {
      ::kill(pid_, sig);
      // Blocks until the child is gone, so its files are no longer in use when Kill returns. After
      // SIGTERM this waits, without a deadline, for the server to finish by itself.
      waitpid(pid_, &status_, 0);
      // Makes a later Kill, such as the destructor's, do nothing, and keeps it from signalling a
      // process that has since been given the same id.
      pid_ = -1;
    }
  }
  // The raw wait status, to be read with WIFEXITED and its kin; it means something once Kill has
  // reaped the child.
  int Status() const { return status_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  int status_ = 0;
  std::string outBuf_, errBuf_;
};

class CrashTest : public StorageTest {
 protected:
  // A blocking HTTP client of the child server.
  struct Remote {
    HttpConnection connection;
    std::string ticket;
    explicit Remote(int port)
        : connection([&] {
            HttpTransportConfig c;
            c.port = port;
            c.timeoutSeconds = 20;
            return c;
          }()) {}
    BackendReply SignIn(const std::string& customId) {
      BackendRequest r;
      r.operation = std::string(op::kLoginWithCustomId);
      r.body = Json{{"CustomId", customId}, {"CreateAccount", true}};
      BackendReply reply = connection.Send(r);
      // Kept for Function, which sends it with each call, so SignIn has to succeed first.
      if (reply.Ok()) ticket = reply.data["SessionTicket"];
      return reply;
    }
    BackendReply Function(const std::string& name, Json args, const std::string& requestId) {
      BackendRequest r;
      r.operation = std::string(op::kExecuteFunction);
      r.sessionTicket = ticket;
      r.requestId = requestId;
      r.body = Json{{"FunctionName", name}, {"FunctionParameter", std::move(args)}};
      return connection.Send(r);
    }
  };
  std::string Db() { return (dir_ / "crash.sqlite3").string(); }
};

TEST_F(CrashTest, AKillInTheMiddleOfACallKeepsWhatWasCommittedAndNothingOfTheCall) {
  // Port 0 lets the system pick a free port, which WaitReady then reads from the output.
  ServerProcess server({"--port", "0", "--db", Db(), "--durability", "full", "--stall-in", "purchaseItem",
                        "--game-version", ""});
  int port = server.WaitReady();
  ASSERT_GT(port, 0) << "the backend did not start";
  Remote remote(port);
  ASSERT_TRUE(remote.SignIn("crash-player").Ok());
  BackendReply claim = remote.Function("claimReward", Json::object(), "claim-1");
  ASSERT_TRUE(claim.Ok());
  ASSERT_EQ(claim.data["FunctionResult"]["softCurrencyCount"], 600);

  // On a thread of its own, because the stalled call gets no answer while the server lives.
  std::thread buyer([&] {
    remote.Function("purchaseItem", Json{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}}, "buy-1");
  });
  std::string line;
  // Other lines may come first on stderr, so up to ten are read, each with its own wait of up to
  // ten seconds.
  for (int i = 0; i < 10 && line.find("stalled in purchaseItem") == std::string::npos; ++i)
    line = server.Line(true, 10);
  ASSERT_NE(line.find("stalled in purchaseItem"), std::string::npos) << "the call never reached its commit";
  server.Kill(SIGKILL);
  // Joined after the kill: the dying server drops the connection, which releases the blocked call.
  buyer.join();
  ASSERT_TRUE(WIFSIGNALED(server.Status()));

  BackendConfig c = Config();
  c.databasePath = Db();
  auto reopened = OpenBackend(c);
  ASSERT_TRUE(reopened);
  auto client = MakeClient(reopened);
  SignIn(*client, "crash-player");
  // The 500 at the start and the claimed 100. A balance of 500 would mean that the killed purchase
  // was charged.
  EXPECT_EQ(Coins(*client), 600);
  EXPECT_FALSE(Owns(*client, "E1Z1I1"));
  // The killed call left no stored answer either: its retry runs it now.
  EXPECT_EQ(Call(*client, "purchaseItem", Json{{"itemName", "E1Z1I1"}, {"currencyName", "SC"}},
                 "buy-1")["errorCode"],
            0);
  EXPECT_EQ(Coins(*client), 500);
}

TEST_F(CrashTest, KillsAtRandomMomentsNeverLeaveHalfAPurchase) {
  // A rich player trades crystals for coins over and over while the server is killed.
  auto rulesPath = dir_ / "rich-rules.json";
  {
    std::ifstream in(engine::testing::ResourcesDir() / "Backend" / "rules.json");
    Json rules = Json::parse(in);
    // At 100 crystals a trade this pays for 10000 trades, so the trader does not run out during
    // the rounds.
    rules["newAccount"]["HC"] = 1000000;
    std::ofstream out(rulesPath);
    // The block ends here so that the stream is flushed and closed before a server reads the file.
    out << rules.dump();
  }
  int acknowledged = 0;
  for (int round = 0; round < 4; ++round) {
    ServerProcess server({"--port", "0", "--db", Db(), "--rules", rulesPath.string(), "--game-version", ""});
    int port = server.WaitReady();
    ASSERT_GT(port, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    std::thread trader([&] {
      Remote remote(port);
      if (!remote.SignIn("trader").Ok()) return;
      for (int i = 0; !stop; ++i) {
        // The round is part of the id because all rounds share one database. A repeated id would
        // get its stored answer without a trade, yet be counted as one.
        BackendReply r =
            remote.Function("purchaseItem", Json{{"itemName", "coins1000"}, {"currencyName", "HC"}},
                            "r" + std::to_string(round) + "-" + std::to_string(i));
        if (!r.Ok()) break;
        ++done;
      }
    });
    // 100, 137, 174 and 211 ms, so the kills fall at different points of the trading.
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + 37 * round));
    server.Kill(SIGKILL);
    // Set after the kill, so that the server dies while calls are still coming in.
    stop = true;
    trader.join();
    acknowledged += done;
  }
  ASSERT_GT(acknowledged, 0);

  BackendConfig c = Config();
  c.databasePath = Db();
  c.rules.newAccount.hc = 1000000;
  auto reopened = OpenBackend(c);
  auto client = MakeClient(reopened);
  SignIn(*client, "trader");
  auto money = Inventory(*client).virtualCurrency;
  // With 999700 crystals left, 3 trades were made and the coins must be 3500.
  int bought = (1000000 - money["HC"]) / 100;
  // Every purchase is whole: its crystals and its coins, or neither.
  EXPECT_EQ((1000000 - money["HC"]) % 100, 0);
  EXPECT_EQ(money["SC"], 500 + 1000 * bought);
  // Every answered purchase is kept; at most the one under way in each round was not answered.
  EXPECT_GE(bought, acknowledged);
  EXPECT_LE(bought, acknowledged + 4);
}

TEST_F(CrashTest, TheServerStopsCleanlyOnSigterm) {
  ServerProcess server({"--port", "0", "--db", Db()});
  ASSERT_GT(server.WaitReady(), 0);
  server.Kill(SIGTERM);
  // A server that did not handle SIGTERM would be ended by the signal, and this would be false.
  ASSERT_TRUE(WIFEXITED(server.Status()));
  EXPECT_EQ(WEXITSTATUS(server.Status()), 0);
}

TEST_F(CrashTest, BadFlagsAndFilesEndWithAReason) {
  {
    // Above 65535, the highest port there is.
    ServerProcess server({"--port", "99999"});
    EXPECT_NE(server.Line(true, 10).find("--port"), std::string::npos);
  }
  {
    engine::testing::WriteFile(dir_ / "garbage.sqlite3", std::string(4096, 'g'));
    ServerProcess server({"--port", "0", "--db", (dir_ / "garbage.sqlite3").string()});
    EXPECT_NE(server.Line(true, 10).find("not a usable database"), std::string::npos);
  }
}

}  // namespace
}  // namespace services::backend::testing
