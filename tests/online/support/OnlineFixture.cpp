/*
 * Routes test requests through recording or scripted transports, and builds and drives the online
 * stack for one test. Requests run from the client through the transport to the backend. Replies
 * come back as callbacks, so the blocking helpers tick the engine until a callback has filled
 * their result. SetUp builds from the backend outwards to the manager, and TearDown shuts the
 * container down before it releases the client, transport and backend.
 */
#include "tests/online/support/OnlineFixture.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/records/SceneSignature.h"
#include "core/records/TesterIdSelector.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TempDir.h"

namespace tickle::testing {

namespace backend = services::backend;

void RecordingTransport::Send(backend::BackendRequest request,
                              std::function<void(backend::BackendReply)> onReply) {
  // The copy is taken before the request is moved on, so a reply handler that runs inside the
  // inner Send already finds it recorded.
  sent_.push_back(request);
  inner_->Send(std::move(request), std::move(onReply));
}

std::vector<backend::BackendRequest> RecordingTransport::Functions(const std::string& function) const {
  std::vector<backend::BackendRequest> out;
  for (const auto& r : sent_)
    if (r.operation == backend::op::kExecuteFunction && r.body.value("FunctionName", "") == function)
      out.push_back(r);
  return out;
}

std::vector<backend::BackendRequest> RecordingTransport::Operations(const std::string& operation) const {
  std::vector<backend::BackendRequest> out;
  for (const auto& r : sent_)
    if (r.operation == operation) out.push_back(r);
  return out;
}

void ScriptedTransport::Send(backend::BackendRequest request,
                             std::function<void(backend::BackendReply)> onReply) {
  sent.push_back(request);
  // Replies are delivered inside Send, before it returns. Sign-ins ignore the scripted flags, and
  // operations other than a function call succeed with an empty object.
  if (backend::IsSignInOperation(request.operation)) {
    onReply(
        backend::BackendReply::Success(Json{{"PlayerId", "scripted"}, {"SessionTicket", "scripted-ticket"}}));
    return;
  }
  if (request.operation != backend::op::kExecuteFunction) {
    onReply(backend::BackendReply::Success(Json::object()));
    return;
  }
  Json data = Json::object();
  data["FunctionName"] = request.body.value("FunctionName", "");
  data["Revision"] = 1;
  // A script error still travels in a successful reply, as an Error entry in its data, so it
  // exercises a different path from a failed request. It takes precedence over noResult when both
  // are set.
  if (scriptError)
    data["Error"] = Json{{"Error", "ScriptError"}, {"Message", "scripted failure"}, {"StackTrace", ""}};
  else if (!noResult)
    data["FunctionResult"] = result;
  onReply(backend::BackendReply::Success(std::move(data)));
}

// The handler captures this recorder's address, so the recorder must stay in place while
// subscribed, and a given order list must outlive the subscription. Recorders that share one list
// show the relative order of their signals through their tags.
void SignalRecorder::Watch(CustomSignal& signal, std::vector<std::string>* order, std::string tag) {
  subscription = signal.Subscribe(CustomDelegate([this, order, tag](const SignalArgs& args) {
    fires.push_back(args);
    if (order) order->push_back(tag);
  }));
}

backend::BackendConfig OnlineFixture::Config() {
  // The rules are loaded on the first call and copied into each later config. A load error is
  // thrown, which leaves the static uninitialised, so the next call tries again.
  static const backend::Rules rules = [] {
    std::string error;
    auto r = backend::Rules::Load(engine::testing::ResourcesDir() / "Backend" / "rules.json", &error);
    if (!r) throw std::runtime_error(error);
    return *r;
  }();
  backend::BackendConfig c;
  c.databasePath = backendDir / "backend.sqlite3";
  c.rules = rules;
  c.durability = backend::Database::Durability::Normal;
  // The clock callback captures the fixture, which ties the service's use of it to the fixture's
  // lifetime.
  c.now = [this] { return clock().Now(); };
  c.passwordHashIterations = 1000;
  c.gameVersion = "";
  return c;
}

void OnlineFixture::SetUp() {
  LoggerFixture::SetUp();
  // These values are static and outlive a fixture, so they are cleared before anything here can
  // read them.
  PlayfabManager::ResetProcessState();
  SceneSignature::Reset();
  TesterIdSelector::TesterId.clear();

  std::string error;
  auto service = backend::BackendService::Open(Config(), &error);
  ASSERT_TRUE(service) << error;
  backend = std::shared_ptr<backend::BackendService>(std::move(service));
  transport = std::make_shared<RecordingTransport>(std::make_shared<backend::InProcessTransport>(backend));
  UseTransport(transport);

  owner = &engine::CreateGameObject("PlayfabOwner").AddComponent<engine::Component>();
  // The owner has to be in place before the config is handed to the repeater factory at the end of
  // this method.
  retryConfig.Owner = owner;

  using Ids = CommonDefinitions::CustomSignalIDs;
  for (auto id : {Ids::EnergyBalanceRecieved, Ids::CurrenciesBalanceRecieved, Ids::StarsBalanceRecieved,
                  Ids::EpisodeSpecialItemLoaded, Ids::OnPlayfabLoginCompleted})
    container.Bind<CustomSignal>().WithId(std::string(id)).AsCached();
  container.Bind<AnalyticsEventLogger>().FromInstance(&eventLogger);
  // The mock is passed as a pointer to the interface, the type it is bound under. The container
  // refers to fixture members here, for both loggers.
  container.Bind<IAnalyticsLogger>().FromInstance(static_cast<IAnalyticsLogger*>(&analyticsLogger));
  container.Bind<PlayfabManager>().AsSingle();
  container.Start();
  manager = container.Resolve<PlayfabManager>();
  ASSERT_NE(manager, nullptr);
  manager->Initialize(AutoRepeaterFabric(retryConfig));
}

void OnlineFixture::TearDown() {
  // The container goes first, while the client and backend its manager works with still exist.
  container.Shutdown();
  // The library holds its own reference to the client, so it has to let go as well before the
  // resets below can free it.
  PlayfabClientLibrary::Reset();
  client.reset();
  transport.reset();
  backend.reset();
  PlayfabManager::ResetProcessState();
  TesterIdSelector::TesterId.clear();
  LoggerFixture::TearDown();
}

// Only the client is replaced. The transport member keeps its old value, so a test that passes
// another transport here must inspect that one for later requests.
void OnlineFixture::UseTransport(std::shared_ptr<backend::ITransport> t) {
  client = std::make_shared<backend::BackendClient>(std::move(t));
  PlayfabClientLibrary::Set(client);
}

std::string OnlineFixture::SignIn(const std::string& customId) {
  backend::LoginWithCustomIdRequest request;
  // The counter advances only for generated ids: two calls without an id use online-test-1 and
  // online-test-2, hence two different custom ids.
  request.customId = customId.empty() ? "online-test-" + std::to_string(nextCustomId++) : customId;
  std::optional<backend::LoginResult> result;
  std::optional<backend::BackendError> failure;
  client->LoginWithCustomId(
      request, [&](const backend::LoginResult& r) { result = r; },
      [&](const backend::BackendError& e) { failure = e; });
  EXPECT_TRUE(TickUntil([&] { return result || failure; }));
  if (failure) ADD_FAILURE() << failure->GenerateErrorReport();
  // A failed or unanswered sign-in has already been reported as a test failure, and the caller
  // gets an empty id.
  return result ? result->playerId : std::string();
}

bool OnlineFixture::TickUntil(const std::function<bool()>& done, double seconds) {
  // The condition is tested before each tick, so one that already holds costs no game time, and
  // once more after the last tick. The default of 60 s allows about 600 ticks.
  for (double t = 0; t < seconds && !done(); t += 0.1) Tick(0.1);
  return done();
}

Json OnlineFixture::Direct(const std::string& function, std::optional<Json> args) {
  backend::ExecuteFunctionRequest request;
  request.functionName = function;
  request.functionParameter = std::move(args);
  std::optional<Json> out;
  client->ExecuteFunction(
      request, [&](const backend::ExecuteFunctionResult& r) { out = r.functionResult; },
      [&](const backend::BackendError& e) {
        // A library error is folded into the returned object as its numeric code, so callers can
        // tell it from a function's own result.
        out = Json{{"libraryError", static_cast<int>(e.error)}};
      });
  EXPECT_TRUE(TickUntil([&] { return out.has_value(); }));
  return out.value_or(Json());
}

}  // namespace tickle::testing
