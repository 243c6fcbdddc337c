/*
 * Gives the installers and the classes that resolve shop parts one shared spelling of each
 * container id. An id is needed because the same type is bound several times: four signals, three
 * tab controllers and eight tween sequences differ only by it.
 */
#pragma once
// The ids under which the shop's parts are bound in a scene's container.

namespace tickle {

struct ShopDefinitions {
  // Window
  static constexpr const char* ShopWindowGraphicRaycaster = "ShopWindowGraphicRaycaster";
  static constexpr const char* ShopButtonDiscountImage = "ShopButtonDiscountImage";
  // Tabs
  static constexpr const char* BestOffersTabController = "BestOffersTabController";
  static constexpr const char* CoinsTabController = "CoinsTabController";
  // The tab controllers are bound as ShopTabSubController, so a resolver asks for that base type
  // together with one of these ids.
  static constexpr const char* CrystalsTabController = "CrystalsTabController";
  // Animations
  static constexpr const char* ShowShopWindowAnimationTweenSequence = "ShowShopWindowAnimationTweenSequence";
  static constexpr const char* HideShopWindowAnimationTweenSequence = "HideShopWindowAnimationTweenSequence";
  static constexpr const char* ShowBestOffersTabSequence = "ShowBestOffersTabSequence";
  static constexpr const char* HideBestOffersTabSequence = "HideBestOffersTabSequence";
  static constexpr const char* ShowCoinsTabSequence = "ShowCoinsTabSequence";
  static constexpr const char* HideCoinsTabSequence = "HideCoinsTabSequence";
  static constexpr const char* ShowCrystalsTabSequence = "ShowCrystalsTabSequence";
  static constexpr const char* HideCrystalsTabSequence = "HideCrystalsTabSequence";
  // Signals
  static constexpr const char* BestOffersBundlesDataReceived = "BestOffersBundlesDataReceived";
  static constexpr const char* CoinsBundlesDataReceived = "CoinsBundlesDataReceived";
  static constexpr const char* CrystalsBundlesDataReceived = "CrystalsBundlesDataReceived";
  // Handed by ShopInstaller to the model of every card, whichever tab the card is in.
  static constexpr const char* ShopButtonDiscountExistSignal = "ShopButtonDiscountExistSignal";
};

}  // namespace tickle
