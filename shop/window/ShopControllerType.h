#pragma once
// The shop's tabs by number, as callers pass them; 2 belongs to no tab.

namespace tickle {

enum class ShopControllerType : int {
  None = 0,
  BestOffersTab = 1,
  CoinsBundlesTab = 3,
  CrystalsBundlesTab = 4
};

}  // namespace tickle
