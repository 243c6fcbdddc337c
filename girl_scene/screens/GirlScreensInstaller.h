#pragma once
// Binds the girl scene's four screens: their views (scene components), models and controllers
// (the root finds the controllers under its ids), the item circle's view models, the shared
// table of owned items and the circle pictures.

#include <vector>

#include "engine/scene/SceneManager.h"
#include "girl_scene/screens/GameModesScreen.h"
#include "girl_scene/screens/GirlAreasScreen.h"
#include "girl_scene/screens/InventoryScreen.h"
#include "girl_scene/screens/TickleModesScreen.h"

namespace tickle {

class RadialLayoutGroup;

class GirlScreensInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<GirlAreasScreenView> girlAreasScreenView;
  engine::Ref<InventoryScreenView> inventoryScreenView;
  engine::Ref<GameModesScreenView> gameModesScreenView;
  engine::Ref<TickleModesScreenView> tickleModesScreenView;
  engine::Ref<RadialLayoutGroup> itemsLayout;
  // The item buttons, child i standing for TickleItem i, each with its icon and its lock (the
  // icon's first child).
  std::vector<engine::Ref<ItemButton>> itemButtons;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};

}  // namespace tickle
