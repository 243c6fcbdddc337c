#pragma once
// A diagnostic component whose operations a debug screen's buttons call: each drives one call of
// the backend client and logs its outcome. Nothing in the game depends on it.
//
// Setting: "diagnostics.playfabApiCallTests.customId" (the test account's custom id, a secret).

#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "online/backend/PlayfabManager.h"

namespace tickle {

class PlayfabApiCallTests : public engine::Component, public engine::IInjectable {
 public:
  static constexpr const char* kCustomIdSetting = "diagnostics.playfabApiCallTests.customId";

  void Inject(const engine::Resolver& resolver) override;
  // Signs in through the client library by the test custom id, creating the account; the outcome
  // is not reported (the library keeps the session).
  void Initialize();

  void GetShopData();
  void GetCurrencies();
  void GetEnergyInfo();
  // Ends the current tickle game with 5 right and 2 double right actions.
  void EndTickleGame();
  void EndExploreGame();
  void SimpleAutoRepeaterTry();
  void BuyItem() {}
  void StartHardGame() {}
  void StartExploreGame() {}

  void OnCurrenciesRecieved(const PlayfabManager::CurrenciesModel& currencies);
  void OnCurrenciesRecieveFailed(const services::backend::BackendError& error);
  void OnEnergyInfoRecieved(const EnergyResult& energyModel);
  void OnEnergyInfoRecieveFailed(const PlayfabCommunicationError& error);
  void OnItemsFromEpisodeByZoneRecieved(const std::vector<std::string>& ids);
  void OnItemsFromEpisodeByZoneFailure(const services::backend::BackendError& error);
  void OnItemPurchased(const ItemPurchaseResult&) {}
  void OnItemPurchased(const PlayfabCommunicationError&) {}

  PlayfabManager* playfabManager = nullptr;
};

}  // namespace tickle
