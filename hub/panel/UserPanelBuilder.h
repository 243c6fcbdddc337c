#pragma once
// The user panel as both hub scenes lay it out: a strip along the top of the workspace with the
// profile (avatar, name, log-out), the coins, the crystals with the free-crystals button, the
// energy, the stars and the shop button. The builder makes the objects and adds the panel's two installers to the
// scene's installer object; the scene says what the coin, crystal and energy buttons open.

#include <functional>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace tickle {

class UserPanelController;
class UserPanelInstaller;
class UserPanelAnimationsInstaller;

struct UserPanelActions {
  std::function<void()> coins, crystals, energy, shop;
};

struct UserPanelObjects {
  engine::RectTransform* panel = nullptr;
  UserPanelController* controller = nullptr;
  UserPanelInstaller* installer = nullptr;
  UserPanelAnimationsInstaller* animations = nullptr;
  engine::Button* getFreeButton = nullptr;
  engine::Button* logOutButton = nullptr;
  engine::Button* shopButton = nullptr;
};

// `installers` receives the two installers.
UserPanelObjects BuildUserPanel(engine::GameObject& workspace, engine::GameObject& installers,
                                UserPanelActions actions);

}  // namespace tickle
