#pragma once
// One offer card of a shop tab: a model-view-controller triplet made for every card found in a
// tab's layout. The tab fills it from the backend's bundle record and receives its clicks.
//
// Texts: the price is "$" + number for real money ("RM") and the crystal sprite tag + number for
// every other code; whole numbers in the general format, others with two decimals; from 1000 up
// the whole part is grouped by threes with spaces ("1 234.50", "1 000 000"). The count is grouped
// the same way. The struck-through former price shows only for 0 < discount < 100.
// A card is not clickable until it has been filled, so an unfilled card buys nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/signals/CustomSignal.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/localization/LocalizedText.h"

namespace tickle {

enum class ShopBundleType : int { None = 0, Coins = 1, Crystals = 2 };

// How the two kinds of card look.
struct ShopBundleConfig {
  std::shared_ptr<engine::Sprite> coinsBackground, crystalsBackground, coinsForeground, crystalsForeground;
  engine::Color coinsColor{1, 0.78f, 0.3f, 1};
  engine::Color crystalsColor{0.35f, 0.75f, 1, 1};
  int coinsFontSize = 44;
  int crystalsFontSize = 44;
  engine::TextAnchor coinsAligment = engine::TextAnchor::MiddleCenter;
  engine::TextAnchor crystalsAligment = engine::TextAnchor::MiddleCenter;
};

// The texts of a card.
struct ShopPriceText {
  // "$4.99", "<sprite=2>1 500".
  static std::string Price(const std::string& currencyCode, float price);
  // "1 000", "999".
  static std::string Count(float count);
  // "<s>100</s>" for price 80 at 20 %; empty outside 0 < discount < 100.
  static std::string FormerPrice(float price, float discount);
  // "1 234 567": spaces between groups of three digits of a whole number's digits.
  static std::string Group(const std::string& digits);
};

class ShopBundleModel {
 public:
  static constexpr const char* rawCoinsBundleName = "coins";
  static constexpr const char* rawCrystalsBundleName = "crystals";

  ShopBundleModel(int bundleIndex, const ShopBundleConfig* config, CustomSignal* shopButtonDiscountExist)
      : bundleIndex_(bundleIndex), config_(config), shopButtonDiscountExist_(shopButtonDiscountExist) {}

  void ChangeBundleType(const std::string& rawBundleType);
  static ShopBundleType ParseBundleType(const std::string& rawBundleType);
  void ChangePrice(float price);
  void SetCurrencyCount(float count);
  void SetCurrencyDiscount(float discount);
  void ClickOnBundleHandler();
  // Observable: each stores its value and raises its event only when the value changes, so a
  // card given the type it already has re-applies nothing.
  void SetBundleName(const std::string& name);
  void SetForegroundImage(std::shared_ptr<engine::Sprite> sprite);
  void SetBackgroundImage(std::shared_ptr<engine::Sprite> sprite);
  void SetBundleColor(engine::Color color);

  int BundleIndex() const { return bundleIndex_; }
  float Price() const { return price_; }
  float CurrencyCount() const { return currencyCount_; }
  ShopBundleType BundleType() const { return bundleType_; }
  std::string CurrencyCode;
  std::string BundleId;

  engine::Event<std::string> OnBundleNameChanged, OnPriceChanged;
  engine::Event<std::shared_ptr<engine::Sprite>> OnForegroundImageChanged, OnBackgroundImageChanged;
  engine::Event<engine::Color> OnBundleColorImageChanged;
  engine::Event<ShopBundleType> OnBundleTypeChanged;
  engine::Event<float> OnCurrencyCountChanged;
  engine::Event<float, float> OnCurrencyDiscountChanged;  // (stored price, discount)
  std::function<void(int)> OnBundleClicked;

 private:
  int bundleIndex_;
  const ShopBundleConfig* config_;
  CustomSignal* shopButtonDiscountExist_;
  ShopBundleType bundleType_ = ShopBundleType::None;
  float price_ = 0;
  float currencyCount_ = 0;
  float currencyDiscount_ = 0;
  std::optional<std::string> bundleName_;  // none until the first type
  std::shared_ptr<engine::Sprite> foregroundImage_, backgroundImage_;
  engine::Color bundleColor_{0, 0, 0, 0};
};

// The parts of one card's layout.
struct ShopBundleParts {
  engine::Ref<engine::Image> backgroundImage, foregroundImage;
  std::vector<engine::Ref<engine::Image>> bundleGridImages;
  engine::Ref<LocalizedText> bundleNameText;
  engine::Ref<engine::Text> bundlePriceText, bundlePriceWithoutDiscountText;
  engine::Ref<engine::Text> bundleCurrencyCountText, bundleDiscountText;
  engine::Ref<engine::GameObject> bundleDiscountObject;
  engine::Ref<engine::Button> button;
};

class ShopBundleView {
 public:
  ShopBundleView(ShopBundleParts parts, const ShopBundleConfig* config, CustomSignal* playSound);

  void BundleNameChangedHandler(const std::string& name);
  void PriceChangedHandler(const std::string& text);
  void CurrencyCountChangeHandler(float count);
  void CurrencyDiscountChangeHandler(float price, float discount);
  void BackgroundSpriteChangeHandler(std::shared_ptr<engine::Sprite> sprite);
  void ForegroundSpriteChangeHandler(std::shared_ptr<engine::Sprite> sprite);
  void BundleColorChangeHandler(engine::Color color);
  void BundleTypeChangeHandler(ShopBundleType type);
  void SetClickable(bool clickable);
  // The card's button: the click sound, then OnBundleClicked.
  void ClickOnBundle();

  const ShopBundleParts& Parts() const { return parts_; }
  engine::Event<> OnBundleClicked;

 private:
  // The name's word follows the count shown above it ("1 000 coins", "1 coin").
  void ShowName();

  ShopBundleParts parts_;
  const ShopBundleConfig* config_;
  CustomSignal* playSoundSignal_;
  std::string name_;
  float count_ = 0;
};

// An object of its own: the card button's listener reaches it only while it lives.
class ShopBundleController : public engine::Object {
 public:
  ShopBundleController(std::unique_ptr<ShopBundleView> view, std::unique_ptr<ShopBundleModel> model);
  // Connects the view to the model.
  void Initialize();

  void SetBundleType(const std::string& rawBundleType) { model_->ChangeBundleType(rawBundleType); }
  void SetCurrencyCode(const std::string& code) { model_->CurrencyCode = code; }
  void SetBundleId(const std::string& id) { model_->BundleId = id; }
  void SetPrice(float price) { model_->ChangePrice(price); }
  void SetCurrencyCount(float count) { model_->SetCurrencyCount(count); }
  void SetDiscount(float discount) { model_->SetCurrencyDiscount(discount); }
  // Whether a press on the card reaches the tab.
  void SetClickable(bool clickable);

  const std::string& GetCurrencyCode() const { return model_->CurrencyCode; }
  const std::string& GetBundleId() const { return model_->BundleId; }
  float GetPrice() const { return model_->Price(); }
  float GetCurrencyCount() const { return model_->CurrencyCount(); }
  bool IsClickable() const { return clickable_; }
  ShopBundleModel& Model() { return *model_; }
  ShopBundleView& View() { return *view_; }

 private:
  std::unique_ptr<ShopBundleView> view_;
  std::unique_ptr<ShopBundleModel> model_;
  std::vector<engine::Subscription> wiring_;
  bool clickable_ = false;
};

}  // namespace tickle
