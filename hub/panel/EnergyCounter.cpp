/*
 * Asks the backend for the energy record and turns its arrival into a fixed text and a finished
 * load. The request's own success callback only logs; the text and the progress change when the
 * record comes in on the energy signal, so Initialize must have subscribed before UpdateEnergy is
 * called. The controller passes requests and progress through to the model and the text on to the
 * view.
 */
#include "hub/panel/EnergyCounter.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "online/backend/PlayfabManager.h"
#include "scene_switch/SceneLoading.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"EnergyModel"};
constexpr Log kControllerLog{"EnergyController"};
}  // namespace

void EnergyModel::Inject(const engine::Resolver& r) {
  r.Required(playfabManager);
  r.Optional(loginSceneLoadingManager);
  energyBalanceRecieved = r.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::EnergyBalanceRecieved);
}

void EnergyModel::Initialize() {
  subscription_ =
      energyBalanceRecieved->Subscribe(CustomDelegate::Of(this, &EnergyModel::EnergyBalanceRecieved));
}

void EnergyModel::SetEnergyCount(const std::string& value) {
  // A second record brings the same text and stops here, but the caller still sets the progress to
  // 1, so a repeated load finishes too.
  if (value == energyCount) return;
  energyCount = value;
  if (OnEnergyCountChanged) OnEnergyCountChanged(energyCount);
}

void EnergyModel::EnergyBalanceRecieved(const SignalArgs& args) {
  // A payload of another type leaves the text and the progress as they were.
  if (!args.Get<PlayfabManager::EnergyResult>(0)) {
    kControllerLog.Error("UpdateEnergy failed, cuz the payload is not an energy record!");
    return;
  }
  kControllerLog.Message("UpdateEnergy was successfuly!");
  SetEnergyCount(kInfinity);
  loadingProgress = 1;
}

void EnergyModel::UpdateEnergy() {
  loadingProgress = 0;
  if (!playfabManager) return;
  playfabManager->GetEnergyInfo(
      [](const PlayfabManager::EnergyResult&) { kModelLog.Message("UpdateEnergy get energy info success"); },
      Bind(this, [](EnergyModel* self, const PlayfabCommunicationError& error) {
        kModelLog.Warning("UpdateEnergy get energy info error. " + error.GetDetailedErrorMessage());
        if (self->loginSceneLoadingManager)
          self->loginSceneLoadingManager->LoadLoginScene(LocalizedMessage("GetEnergyInfoError"));
      }));
}

void EnergyView::OnEnergyValueChanged(const std::string& energyCount) {
  auto* text = energyText.Get();
  if (!text) return;
  text->SetText(energyCount);
  if (energyCount == EnergyModel::kInfinity) text->SetFontSize(kInfinityFontSize);
}

void EnergyController::Inject(const engine::Resolver& r) {
  r.Required(model);
  r.Optional(view);
}

void EnergyController::Initialize() {
  // The view is optional: without it the model still loads and reports progress. The hook has to
  // be set before the first record, because an unchanged text is not reported again.
  if (!model || !view) return;
  EnergyView* v = view;
  model->OnEnergyCountChanged = [v](const std::string& count) { v->OnEnergyValueChanged(count); };
}

void EnergyController::UpdateEnergy() {
  if (model) model->UpdateEnergy();
}

float EnergyController::GetLoadProgress() { return model ? model->GetLoadProgress() : 0.f; }

}  // namespace tickle
