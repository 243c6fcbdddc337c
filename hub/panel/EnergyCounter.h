#pragma once
// The energy counter of the user panel: "∞" from the scene's first energy record on (the record's
// numbers are not shown). A loadable module, so the loading screen waits for that record; a
// failed read sends the player back to the login scene with "GetEnergyInfoError".

#include <functional>
#include <string>

#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

namespace tickle {

class PlayfabManager;
class LoginSceneLoadingManager;

class EnergyModel : public engine::Object,
                    public ILoadable,
                    public engine::IInjectable,
                    public engine::IInitializable {
 public:
  static constexpr const char* kInfinity = "∞";

  // PlayfabManager, "EnergyBalanceRecieved"; LoginSceneLoadingManager when bound.
  void Inject(const engine::Resolver& resolver) override;
  void Initialize() override;
  // Progress 0 until the backend's energy record arrives.
  void UpdateEnergy();

  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "EnergyModel"; }
  const std::string& EnergyCount() const { return energyCount; }
  // Only a different text is stored and reported.
  void SetEnergyCount(const std::string& value);

  std::function<void(const std::string&)> OnEnergyCountChanged;

 private:
  void EnergyBalanceRecieved(const SignalArgs& args);

  float loadingProgress = 0;
  std::string energyCount;
  PlayfabManager* playfabManager = nullptr;
  LoginSceneLoadingManager* loginSceneLoadingManager = nullptr;
  CustomSignal* energyBalanceRecieved = nullptr;
  engine::Subscription subscription_;
};

class EnergyView {
 public:
  static constexpr int kInfinityFontSize = 37;
  explicit EnergyView(engine::Text* energyText) : energyText(energyText) {}
  // Writes the text; "∞" in its own font size.
  void OnEnergyValueChanged(const std::string& energyCount);

 private:
  engine::Ref<engine::Text> energyText;
};

class EnergyController : public ILoadable, public engine::IInjectable, public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& resolver) override;
  void Initialize() override;
  void UpdateEnergy();
  float GetLoadProgress() override;
  std::string GetModuleName() override { return "EnergyController"; }

 private:
  EnergyModel* model = nullptr;
  EnergyView* view = nullptr;
};

}  // namespace tickle
