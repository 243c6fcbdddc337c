/*
 * Sends the player's energy operations to named backend functions and keeps no state of its own.
 * Most calls hand a function name, an optional argument object and both callbacks to
 * `PlayfabManager::ExecuteCloudFunction`, which takes over from there. Spending goes straight to
 * the client library instead, so that method does its own check for a missing client and its own
 * error mapping.
 */
#include "online/backend/EnergyModule.h"

namespace tickle {

using engine::json::Json;

void EnergyModule::GetEnergyInfo(Success<EnergyResult> onSuccess, ErrorCallback onError) {
  PlayfabManager::ExecuteCloudFunction<EnergyResult>(
      CloudFunctionCall{"getEnergyInfo", std::nullopt, std::nullopt}, std::move(onSuccess),
      std::move(onError));
}

void EnergyModule::RefillEnergy(Success<EnergyRefillResult> onSuccess, ErrorCallback onError) {
  PlayfabManager::ExecuteCloudFunction<EnergyRefillResult>(
      CloudFunctionCall{"refillEnergy", Json::object(), std::nullopt}, std::move(onSuccess),
      std::move(onError));
}

void EnergyModule::ExtendEnergyLevel(Success<EnergyExpandResult> onSuccess, ErrorCallback onError) {
  PlayfabManager::ExecuteCloudFunction<EnergyExpandResult>(
      CloudFunctionCall{"extendEnergyLevel", Json::object(), std::nullopt}, std::move(onSuccess),
      std::move(onError));
}

void EnergyModule::InitializeUserData(std::function<void()> onSuccess, ErrorCallback onError) {
  PlayfabManager::ExecuteCloudFunction<InitializeUserDataResult>(
      CloudFunctionCall{"initializeUserData", std::nullopt, std::nullopt},
      [onSuccess = std::move(onSuccess)](const InitializeUserDataResult&) {
        // The guard matters because calling an empty `std::function` throws
        // `std::bad_function_call`; callers may pass none.
        if (onSuccess) onSuccess();
      },
      std::move(onError));
}

void EnergyModule::SpendEnergy(int energyAmount, std::function<void()> onSuccess, ErrorCallback onError) {
  auto client = PlayfabClientLibrary::Get();
  if (!client) {
    // This error is delivered before the method returns, so the callback can run inside the
    // caller's own call. It goes through the same mapping as a library failure, which gives the
    // caller one error type for both.
    if (onError)
      onError(PlayfabManager::HandlePlayFabError(services::backend::BackendError{
          0, services::backend::ErrorCode::Unknown, "The backend client library is not set up"}));
    return;
  }
  services::backend::ExecuteFunctionRequest request;
  request.functionName = "spendEnergy";
  Json argument = Json::object();
  argument["currencyCount"] = energyAmount;
  request.functionParameter = std::move(argument);
  request.generateEvent = true;
  client->ExecuteFunction(
      request,
      [onSuccess = std::move(onSuccess)](const services::backend::ExecuteFunctionResult&) {
        if (onSuccess) onSuccess();
      },
      [onError = std::move(onError)](const services::backend::BackendError& error) {
        auto mapped = PlayfabManager::HandlePlayFabError(error);
        if (onError) onError(mapped);
      });
}

}  // namespace tickle
