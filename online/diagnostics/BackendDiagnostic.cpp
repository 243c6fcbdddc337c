/*
 * Drives a chain of backend calls and turns its outcome into an exit status. Each success callback
 * starts the next step: sign-in, balances, energy, episode data, game start, game end, balances
 * again, then the direct client paths. The steps share one Run, which the callbacks keep alive
 * through a shared pointer. RunBackendDiagnostic sets up the library and the manager, starts the
 * chain and ticks the engine until the Run is finished or the time limit passes. The first failure
 * ends the chain.
 */
#include "online/diagnostics/BackendDiagnostic.h"

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>

#include "core/definitions/CommonDefinitions.h"
#include "core/records/StartGameConfig.h"
#include "core/signals/CustomSignal.h"
#include "engine/Engine.h"
#include "engine/crypto/Crypto.h"
#include "engine/di/Container.h"
#include "engine/platform/Settings.h"
#include "engine/scene/SceneManager.h"
#include "online/backend/PlayfabManager.h"
#include "online/diagnostics/CustomApiCall.h"
#include "services/backend/BackendService.h"
#include "services/backend/BackendSettings.h"
#include "services/backend/InProcessTransport.h"

namespace tickle {

namespace backend = services::backend;

namespace {

// The steps share this; each callback starts the next step.
struct Run {
  std::ostream* out = nullptr;
  PlayfabManager* manager = nullptr;
  CustomApiCall* apiCall = nullptr;
  // Set by the last step or by the first failure; the tick loop stops on it.
  bool finished = false;
  // An empty text means success when the status is chosen, so a reason passed to Fail must not be
  // empty.
  std::string failure;
  std::string customId;
  // Written by FindLevel from the chosen item's id and read by StartGame.
  int item = 0;
  // Login calls back only when it has read a ticket, so this flag tells a real sign-in from a
  // routine that merely ended.
  bool clientPathsSignedIn = false;
  std::function<void()> next;  // the step after the client paths

  void Fail(std::string reason) {
    // Keeps the first reason: a callback that answers after the run is over changes neither the
    // outcome nor the text.
    if (finished) return;
    failure = std::move(reason);
    finished = true;
  }
  void Print(const std::string& label, const std::string& text) {
    *out << label << ": " << text << std::endl;
  }
};

template <class T>
std::string Json(const T& record) {
  return engine::json::Write(record);
}

void EndGame(const std::shared_ptr<Run>& run);

void StartGame(const std::shared_ptr<Run>& run) {
  StartTickleGameConfig config;
  config.EpisodeNumber = 1;
  config.GirlAreaNumber = 1;
  config.TickleItemIndex = run->item;
  config.TickleGameMode = TickleGameMode::Easy;
  run->manager->StartTickleGame(
      config,
      [run](const GameStartModel& started) {
        run->Print("game started", Json(started) + " gameGuid " + PlayfabManager::GameGUID().value_or(""));
        // The success callback can still carry an error code, so it is checked before the game is
        // ended. The record is printed first, which leaves a refused start visible in the output.
        if (started.errorCode != PlayfabCommunicationErrorCode::Ok)
          return run->Fail("the game was not started: " + started.GetDetailedErrorMessage());
        EndGame(run);
      },
      [run](const PlayfabCommunicationError& e) {
        run->Fail("startLevel failed: " + e.GetDetailedErrorMessage());
      });
}

// Runs twice, with the caller choosing the step that follows: ReadEnergy after the sign-in,
// ClientPaths after the game.
void ReadBalances(const std::shared_ptr<Run>& run, std::function<void()> then) {
  run->manager->GetCurrencies(
      [run, then](const PlayfabManager::CurrenciesModel& balances) {
        run->Print("balances", Json(balances));
        then();
      },
      [run](const backend::BackendError& e) {
        run->Fail("reading the balances failed: " + e.GenerateErrorReport());
      });
}

void ClientPaths(const std::shared_ptr<Run>& run) {
  // There is no component when the process already had a client library, because no transport was
  // made for this run. The diagnostic then ends here as a success.
  if (!run->apiCall) {
    run->finished = true;
    return;
  }
  // The callback runs inside the Login routine, so the reads are launched while the sign-in still
  // counts as pending.
  run->apiCall->StartRoutine(run->apiCall->Login([run](std::string ticket) {
    run->clientPathsSignedIn = true;
    run->apiCall->OnLoginSucceeded(ticket);
  }));
  // Once the sign-in and the reads it starts are over.
  run->next = [run] {
    if (!run->clientPathsSignedIn) return run->Fail("the client paths' sign-in answer could not be read");
    run->Print("client paths", "signed in directly, read the inventory and the user data twice");
    run->finished = true;
  };
}

void EndGame(const std::shared_ptr<Run>& run) {
  run->manager->EndTickleGame(
      10, 0,
      [run](const TickleEndGameModel& ended) {
        run->Print("game ended", Json(ended));
        ReadBalances(run, [run] { ClientPaths(run); });
      },
      [run](const PlayfabCommunicationError& e) {
        run->Fail("tickleGameEndCalculations failed: " + e.GetDetailedErrorMessage());
      });
}

void FindLevel(const std::shared_ptr<Run>& run) {
  run->manager->GetGirlEpisodeData(
      1,
      [run](const EpisodeAreasItemsInfoModel& episode) {
        for (const GirlItemInfo& item : episode.area1Items) {
          // The item number is whatever follows the last 'I': "E1Z1I3" gives 3. Items that are
          // closed or have no 'I' in their id are passed over.
          auto at = item.itemId.rfind('I');
          if (!item.isItemAvailable || at == std::string::npos) continue;
          // std::stoi throws when no number follows, as in "E1Z1I", or when it is out of range;
          // such an item is skipped and the search goes on.
          try {
            run->item = std::stoi(item.itemId.substr(at + 1));
          } catch (const std::exception&) {
            continue;
          }
          run->Print("level", item.itemId);
          // Returning here leaves the loop, so one game at most is started, and the failure below
          // is reached only when no item fits.
          return StartGame(run);
        }
        run->Fail("episode 1 has no open item in area 1");
      },
      [run](const PlayfabCommunicationError& e) {
        run->Fail("getGirlSceneEpisodeInfo failed: " + e.GetDetailedErrorMessage());
      });
}

void ReadEnergy(const std::shared_ptr<Run>& run) {
  run->manager->GetEnergyInfo(
      [run](const EnergyResult& energy) {
        run->Print("energy", Json(energy));
        FindLevel(run);
      },
      [run](const PlayfabCommunicationError& e) {
        run->Fail("getEnergyInfo failed: " + e.GetDetailedErrorMessage());
      });
}

void SignIn(const std::shared_ptr<Run>& run, backend::BackendClient& client) {
  backend::LoginWithCustomIdRequest request;
  request.customId = run->customId;
  // A freshly generated custom id has no account yet, so the sign-in must be allowed to create
  // one.
  request.createAccount = true;
  client.LoginWithCustomId(
      request,
      [run](const backend::LoginResult& result) {
        // The sign-in went through the client, not the manager, so its result is handed over
        // before the first step that calls the manager.
        run->manager->CompleteSignIn(result, {});
        run->Print("signed in", "player " + result.playerId + (result.newlyCreated ? " (new account)" : ""));
        ReadBalances(run, [run] { ReadEnergy(run); });
      },
      [run](const backend::BackendError& e) { run->Fail("signing in failed: " + e.GenerateErrorReport()); });
}

}  // namespace

int RunBackendDiagnostic(const BackendDiagnosticOptions& options, std::ostream& out, std::ostream& err) {
  // The client library: the process's, or an in-process backend of our own for this run.
  std::shared_ptr<backend::ITransport> transport;
  bool ownLibrary = false;
  // With a library already set up, transport stays null, and that later leaves out the
  // CustomApiCall component.
  if (!PlayfabClientLibrary::Get()) {
    auto& settings = engine::Settings::Get();
    // A missing setting counts as "inprocess"; any other value is left to
    // MakeTransportFromSettings, whose error ends the run before anything is set up.
    if (settings.GetString("backend.transport", "inprocess") != "inprocess") {
      auto made = backend::MakeTransportFromSettings(options.dataDir);
      if (!made) {
        err << "backend diagnostic: " << made.error() << std::endl;
        return 1;
      }
      transport = *made;
    } else {
      auto config = backend::BackendConfigFromSettings(options.dataDir);
      if (!config) {
        err << "backend diagnostic: " << config.error() << std::endl;
        return 1;
      }
      // The in-process backend is this build's own: unless told otherwise it serves this version.
      if (!settings.Has("backend.gameVersion")) config->gameVersion = PlayfabManager::GAME_VERSION();
      std::string error;
      std::shared_ptr<backend::BackendService> service(
          backend::BackendService::Open(std::move(*config), &error));
      if (!service) {
        err << "backend diagnostic: the backend cannot open its database: " << error << std::endl;
        return 1;
      }
      transport = std::make_shared<backend::InProcessTransport>(service);
    }
    PlayfabClientLibrary::Set(
        std::make_shared<backend::BackendClient>(transport, backend::ClientConfigFromSettings()));
    // Remembered so that the end of the run removes a library made here and leaves one that was
    // there before.
    ownLibrary = true;
  }
  auto client = PlayfabClientLibrary::Get();

  auto run = std::make_shared<Run>();
  run->out = &out;
  run->customId = options.customId;
  if (run->customId.empty()) run->customId = engine::Settings::Get().GetString(kDiagnosticCustomIdSetting);
  if (run->customId.empty()) run->customId = "diagnostic-" + engine::crypto::NewGuid();

  // Stays 1 unless the run ends without a failure text.
  int status = 1;
  {
    engine::GameObject& root = engine::CreateGameObject("BackendDiagnostic");
    if (transport) {
      run->apiCall = &root.AddComponent<CustomApiCall>();
      run->apiCall->SetTransport(transport);
      // CustomApiCall::Login reads its id from this setting, so both sign-ins use the same
      // account. The override is cleared after the run.
      engine::Settings::Get().Set(CustomApiCall::kCustomIdSetting, run->customId);
    }

    engine::Container container;
    using Ids = CommonDefinitions::CustomSignalIDs;
    for (auto id : {Ids::EnergyBalanceRecieved, Ids::CurrenciesBalanceRecieved, Ids::StarsBalanceRecieved,
                    Ids::OnPlayfabLoginCompleted, Ids::EpisodeSpecialItemLoaded})
      container.Bind<CustomSignal>().WithId(std::string(id)).AsCached();
    container.Bind<PlayfabManager>().AsSingle();
    container.Start();
    run->manager = container.Resolve<PlayfabManager>();
    // The client's retries are its own.
    AutoRepeaterConfig retry;
    // Ties the repeats to the manager: none should start once it has ended.
    retry.Owner = run->manager;
    run->manager->Initialize(AutoRepeaterFabric(retry));

    SignIn(run, *client);
    auto& engine = engine::Engine::Get();
    // Measured in engine time, not wall time: at 1/60 s a tick, the default 120 s is about 7200
    // ticks.
    const double limit = engine.Time().unscaledTime + options.timeLimitSeconds;
    auto done = [&] {
      // Waits for the component's routines to run out, then runs the step once: the exchange
      // empties `next` before the call, so a later check cannot repeat it.
      if (run->next && run->apiCall && run->apiCall->Pending() == 0) std::exchange(run->next, nullptr)();
      return run->finished;
    };
    // Paced to the wall clock, so that the library's time-outs leave a network backend time to answer.
    auto next = std::chrono::steady_clock::now();
    // done() does work besides testing, as it starts the step held in `next`, so it has to be
    // called on each pass.
    while (!done() && engine.Time().unscaledTime < limit) {
      engine.Tick(1.0 / 60.0);
      // The wake-up times add up from the start instead of being counted from the end of each
      // tick, so time spent in Tick does not slow the pace. After a long tick the sleeps return at
      // once until the loop has caught up.
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }

    // Reached unfinished only through the time limit; a failure or success recorded earlier is
    // kept.
    if (!run->finished)
      run->Fail("no answer within " + std::to_string(static_cast<int>(options.timeLimitSeconds)) + " s");
    if (run->failure.empty()) {
      status = 0;
    } else {
      err << "backend diagnostic: " << run->failure << std::endl;
    }
    if (run->apiCall) engine::Settings::Get().ClearOverride(CustomApiCall::kCustomIdSetting);
    container.Shutdown();
    engine::Destroy(&root);
    engine.Tick(1.0 / 60.0);
  }
  // Comes after the container's shutdown and the root's removal, so the library is still set while
  // they end.
  if (ownLibrary) PlayfabClientLibrary::Reset();
  return status;
}

}  // namespace tickle
