/*
 * Sends single backend requests by hand and writes what comes back to the log. Inject looks up the
 * manager that the game requests go through, and each of those requests does nothing while that
 * pointer is null. Initialize goes around the manager and signs the test account in through the
 * client library itself. Currency and energy answers pass to the public On... handlers, which
 * format them for the log; the other requests log a fixed line in their callbacks or drop the
 * answer.
 */
#include "online/diagnostics/PlayfabApiCallTests.h"

#include "core/logging/CustomLogger.h"
#include "engine/platform/Settings.h"

namespace tickle {

namespace backend = services::backend;

void PlayfabApiCallTests::Inject(const engine::Resolver& resolver) {
  playfabManager = resolver.Resolve<PlayfabManager>();
}

void PlayfabApiCallTests::Initialize() {
  // Both the library and a non-empty custom id are needed: without either, an error is logged and
  // no request is built.
  auto client = PlayfabClientLibrary::Get();
  std::string customId = engine::Settings::Get().GetString(kCustomIdSetting);
  if (!client || customId.empty()) {
    CustomLogger::LogError("PlayfabApiCallTests",
                           "Initialize failed, cuz there is no client library or test custom id!");
    return;
  }
  backend::LoginWithCustomIdRequest request;
  request.customId = customId;
  request.createAccount = true;
  // The two empty callbacks leave the caller with no sign of when the sign-in ended or how.
  client->LoginWithCustomId(request, {}, {});
}

// Both answers are dropped here, so the only effect is the request itself.
void PlayfabApiCallTests::GetShopData() {
  if (playfabManager)
    playfabManager->GetShopData([](const ShopDataModel&) {}, [](const PlayfabCommunicationError&) {});
}

void PlayfabApiCallTests::GetCurrencies() {
  if (!playfabManager) return;
  // The answer may come after this component is gone. The reference then tests false and the
  // answer is dropped instead of reaching a destroyed object.
  engine::Ref<PlayfabApiCallTests> self(this);
  playfabManager->GetCurrencies(
      [self](const PlayfabManager::CurrenciesModel& c) {
        if (self) self->OnCurrenciesRecieved(c);
      },
      [self](const backend::BackendError& e) {
        if (self) self->OnCurrenciesRecieveFailed(e);
      });
}

void PlayfabApiCallTests::GetEnergyInfo() {
  if (!playfabManager) return;
  engine::Ref<PlayfabApiCallTests> self(this);
  playfabManager->GetEnergyInfo(
      [self](const EnergyResult& e) {
        if (self) self->OnEnergyInfoRecieved(e);
      },
      [self](const PlayfabCommunicationError& e) {
        if (self) self->OnEnergyInfoRecieveFailed(e);
      });
}

void PlayfabApiCallTests::EndTickleGame() {
  if (!playfabManager) return;
  // These callbacks capture nothing, so they can run whether or not the component still exists.
  playfabManager->EndTickleGame(
      5, 2,
      [](const TickleEndGameModel&) {
        CustomLogger::Log("PlayfabApiCallTests::EndTickleGame End game success");
      },
      [](const PlayfabCommunicationError&) {
        CustomLogger::Log("PlayfabApiCallTests::EndTickleGame End game failure");
      });
}

void PlayfabApiCallTests::EndExploreGame() {
  if (!playfabManager) return;
  playfabManager->EndExploreGame(
      true,
      [](const ExploreEndGameModel&) {
        CustomLogger::Log("PlayfabApiCallTests::EndTickleGame End game success");
      },
      [](const PlayfabCommunicationError&) {
        CustomLogger::Log("PlayfabApiCallTests::EndTickleGame End game failure");
      });
}

void PlayfabApiCallTests::SimpleAutoRepeaterTry() {
  if (!playfabManager) return;
  playfabManager->SimpleAutoRepeaterTry(
      [](const ShopDataModel&) {
        CustomLogger::Log("PlayfabApiCallTests::EndTickleGame SimpleAutoRepeaterTry success");
      },
      [](const PlayfabCommunicationError&) {
        CustomLogger::Log("PlayfabApiCallTests::EndTickleGame SimpleAutoRepeaterTry failure");
      });
}

void PlayfabApiCallTests::OnCurrenciesRecieved(const PlayfabManager::CurrenciesModel& currencies) {
  CustomLogger::Log("Soft currency count: {0}\nHard currency count: {1}",
                    std::to_string(currencies.SoftCurrency), std::to_string(currencies.HardCurrency));
}

void PlayfabApiCallTests::OnCurrenciesRecieveFailed(const backend::BackendError& error) {
  CustomLogger::Log("Unable to recieve currencies {0}", error.GenerateErrorReport());
}

void PlayfabApiCallTests::OnEnergyInfoRecieved(const EnergyResult& energyModel) {
  // The placeholders fill by position: 3 of 5 units with 40 seconds left gives "Current energy:
  // 3/5. Recharge in: 40 seconds".
  CustomLogger::Log(
      "Current energy: {0}/{1}. Recharge in: {2} seconds", std::to_string(energyModel.currentEnergyCount),
      std::to_string(energyModel.maximumEnergyCount), std::to_string(energyModel.timeUntilNextRecharge));
}

void PlayfabApiCallTests::OnEnergyInfoRecieveFailed(const PlayfabCommunicationError& error) {
  CustomLogger::Log("Unable to recieve energy {0}", error.errorMessageKey);
}

void PlayfabApiCallTests::OnItemsFromEpisodeByZoneRecieved(const std::vector<std::string>& ids) {
  // Each id goes on a line of its own, so two ids give three lines and an empty list gives the
  // heading alone.
  std::string text = "Items recieved";
  for (const auto& id : ids) text += "\n" + id;
  CustomLogger::Log(text);
}

void PlayfabApiCallTests::OnItemsFromEpisodeByZoneFailure(const backend::BackendError& error) {
  CustomLogger::Log("Items was not recieved. Error: {0}", error.GenerateErrorReport());
}

}  // namespace tickle
