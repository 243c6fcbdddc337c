#pragma once
// A small scene that shows the shop and the energy popup over a plain background, until the menu
// and girl scenes carry them: buttons "Shop" (best offers), "Coins", "Crystals" and "Energy"
// open them, answered by the backend the game runs with. It signs in by the device id when the
// run has not signed in yet.
//
// For pictures, the setting `shopShowcase.show` opens one part once the scene has its data:
// "bestOffers", "coins", "crystals" or "energy".

#include "engine/scene/Scene.h"

namespace tickle {

inline constexpr const char* kShopShowcaseSceneName = "ShopShowcase";

void BuildShopShowcaseScene(engine::Scene& scene);

}  // namespace tickle
