/*
 * Opens a backend on a temporary database, connects clients to it in process and turns their
 * callback calls into plain return values. The helpers share one pattern: start the call, tick
 * until a callback has filled in a local, report a test failure if none did, and return the value
 * or an empty default. Setting realTime_ switches that wait from a frame limit to a real-time
 * limit.
 */
#include "tests/services/backend/BackendTestSupport.h"

namespace services::backend::testing {

const Rules& PackagedRules() {
  // Loaded on first use and kept for the whole run. If loading throws, the static stays
  // uninitialized and the next call tries again.
  static const Rules rules = [] {
    std::string error;
    auto r = Rules::Load(engine::testing::ResourcesDir() / "Backend" / "rules.json", &error);
    if (!r) throw std::runtime_error(error);
    return *r;
  }();
  return rules;
}

void BackendFixture::SetUp() {
  // The engine comes first because the backend reads its clock, and the backend comes before the
  // client, which is connected to it. TearDown goes the other way.
  EngineFixture::SetUp();
  backend_ = OpenBackend(Config());
  client_ = MakeClient();
}

void BackendFixture::TearDown() {
  client_.reset();
  backend_.reset();
  EngineFixture::TearDown();
}

BackendConfig BackendFixture::Config() {
  BackendConfig c;
  c.databasePath = dir_ / "backend.sqlite3";
  c.rules = PackagedRules();
  // This changes the config's own copy, so the shared packaged rules stay as loaded for other
  // suites.
  AdjustRules(c.rules);
  c.durability = Database::Durability::Normal;
  c.now = [this] { return clock().Now(); };
  c.passwordHashIterations = 1000;
  c.gameVersion = "";
  return c;
}

std::shared_ptr<BackendService> BackendFixture::OpenBackend(BackendConfig config) {
  std::string error;
  auto b = BackendService::Open(std::move(config), &error);
  // The failure is recorded but does not stop the test, and the caller gets a null pointer.
  if (!b) ADD_FAILURE() << error;
  return std::shared_ptr<BackendService>(std::move(b));
}

std::unique_ptr<BackendClient> BackendFixture::MakeClient(std::shared_ptr<BackendService> backend) {
  // Without an argument the client joins the fixture's backend, so several clients can work on the
  // same data.
  return std::make_unique<BackendClient>(std::make_shared<InProcessTransport>(backend ? backend : backend_));
}

bool BackendFixture::TickUntil(const std::function<bool()>& done, int frames) {
  // The condition is checked before each tick, so one that already holds costs no frame. The check
  // after the loop catches an answer that came in the last frame.
  for (int i = 0; i < frames && !done(); ++i) Tick();
  return done();
}

bool BackendFixture::TickUntilReal(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The sleep can last longer than the 1 ms the engine is advanced, so engine time may fall
    // behind real time here.
    Tick(0.001);
  }
  return done();
}

GetUserInventoryResult BackendFixture::Inventory(BackendClient& client) {
  std::optional<GetUserInventoryResult> result;
  bool failed = false;
  client.GetUserInventory([&](const GetUserInventoryResult& r) { result = r; },
                          [&](const BackendError& e) {
                            ADD_FAILURE() << e.GenerateErrorReport();
                            failed = true;
                          });
  // A failure ends the wait too, so an error is reported at once instead of after all the frames
  // have run.
  auto done = [&] { return result || failed; };
  EXPECT_TRUE(realTime_ ? TickUntilReal(done) : TickUntil(done));
  return result.value_or(GetUserInventoryResult{});
}

bool BackendFixture::Owns(BackendClient& c, const std::string& itemId) {
  // Each call reads the inventory afresh and so ticks frames. The loop keeps the returned
  // temporary alive while it runs.
  for (auto& i : Inventory(c).inventory)
    if (i.itemId == itemId) return true;
  return false;
}

LoginResult BackendFixture::SignIn(BackendClient& client, const std::string& customId) {
  LoginWithCustomIdRequest req;
  // The first two calls without an id give player-1 and player-2. A given id leaves the counter
  // alone and can be used again to sign in as the same player.
  req.customId = customId.empty() ? "player-" + std::to_string(nextCustomId_++) : customId;
  std::optional<LoginResult> result;
  std::optional<BackendError> error;
  client.LoginWithCustomId(
      req, [&](const LoginResult& r) { result = r; }, [&](const BackendError& e) { error = e; });
  auto signedIn = [&] { return result || error; };
  EXPECT_TRUE(realTime_ ? TickUntilReal(signedIn) : TickUntil(signedIn));
  if (error) ADD_FAILURE() << error->GenerateErrorReport();
  return result.value_or(LoginResult{});
}

Json BackendFixture::Call(BackendClient& client, const std::string& function, std::optional<Json> args,
                          const std::string& requestId) {
  ExecuteFunctionRequest req;
  req.functionName = function;
  req.functionParameter = std::move(args);
  req.requestId = requestId;
  // Optional around the JSON, because null is a valid function result and must count as an answer.
  std::optional<Json> out;
  client.ExecuteFunction(
      req,
      [&](const ExecuteFunctionResult& r) {
        if (r.error) {
          Json j = Json::object();
          j["scriptError"] = r.error->message;
          out = j;
        } else {
          out = r.functionResult;
        }
      },
      [&](const BackendError& e) {
        Json j = Json::object();
        j["libraryError"] = static_cast<int>(e.error);
        out = j;
      });
  auto answered = [&] { return out.has_value(); };
  EXPECT_TRUE(realTime_ ? TickUntilReal(answered) : TickUntil(answered)) << function << " never answered";
  // Null can mean a null result or no answer at all; only the expectation above tells them apart.
  return out.value_or(Json());
}

}  // namespace services::backend::testing
