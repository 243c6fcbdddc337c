#pragma once
// Builds the girl scene's four screens (areas, item circle, game modes, tickle modes) under the
// scene's interface object, as the scene's editor would lay them out, and adds their two
// installers (the animations, then the screens) to the scene's installers object. The scene
// calls it once, after the installers of the services the screens use.

#include <array>
#include <vector>

#include "engine/scene/GameObject.h"

namespace tickle {

class GirlAreasScreenView;
class InventoryScreenView;
class GameModesScreenView;
class TickleModesScreenView;
class GirlSceneAnimationsInstaller;
class GirlScreensInstaller;
class RadialLayoutGroup;

struct GirlScreensObjects {
  GirlAreasScreenView* areas = nullptr;
  InventoryScreenView* inventory = nullptr;
  GameModesScreenView* gameModes = nullptr;
  TickleModesScreenView* tickleModes = nullptr;
  RadialLayoutGroup* itemsLayout = nullptr;
  GirlSceneAnimationsInstaller* animations = nullptr;
  GirlScreensInstaller* screens = nullptr;
};

GirlScreensObjects BuildGirlScreens(engine::GameObject& interfaceRoot, engine::GameObject& installers);

}  // namespace tickle
