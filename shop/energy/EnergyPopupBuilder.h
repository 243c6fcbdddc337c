#pragma once
// The energy popup as the scene's editor would have made it (shop/layout/ShopWindowLayout.h):
// a hidden panel with the refill and extension offers and a close button, wired to the view,
// and its installer.

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "shop/energy/EnergyPopup.h"

namespace tickle {

class EnergyPopupInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<EnergyPopupView> energyPopupView;
  void InstallBindings(engine::Container& container) override {
    InstallEnergyPopup(container, energyPopupView.Get());
  }
};

struct EnergyPopupObjects {
  EnergyPopupView* view = nullptr;
  engine::Button *refill = nullptr, *extend = nullptr, *close = nullptr;
};

// Under `workspace` (a 1920 x 1080 workspace), with its installer on `installersObject`.
EnergyPopupObjects BuildEnergyPopup(engine::GameObject& workspace, engine::GameObject& installersObject);

}  // namespace tickle
