#pragma once
// The module of `PlayfabManager` for the player's energy: read, refill, raise the maximum, and
// the account set-up and spending functions that nothing in the game calls.

#include <functional>

#include "online/backend/PlayfabManager.h"

namespace tickle {

class EnergyModule {
 public:
  template <class T>
  using Success = PlayfabManager::Success<T>;
  using ErrorCallback = PlayfabManager::ErrorCallback;

  // "getEnergyInfo", no argument object.
  void GetEnergyInfo(Success<EnergyResult> onSuccess, ErrorCallback onError);
  // "refillEnergy" {}; 107 (full) and 101 (not enough crystals) arrive on success.
  void RefillEnergy(Success<EnergyRefillResult> onSuccess, ErrorCallback onError);
  // "extendEnergyLevel" {}.
  void ExtendEnergyLevel(Success<EnergyExpandResult> onSuccess, ErrorCallback onError);
  // "initializeUserData", no argument object; the record is dropped.
  void InitializeUserData(std::function<void()> onSuccess, ErrorCallback onError);
  // "spendEnergy" {currencyCount}, once and without reading the answer: any answer calls
  // `onSuccess`, a library failure `onError` with code 301.
  void SpendEnergy(int energyAmount, std::function<void()> onSuccess, ErrorCallback onError);
};

}  // namespace tickle
