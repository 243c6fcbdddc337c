/*
 * Drives one shop card through a model, a view and a controller, with helpers that format its
 * prices and counts. Values set on the model are stored and sent out as events, which the
 * controller has connected to the view's handlers; clicks travel the other way, from the button
 * through the view to the model's callback. Most of the model's setters stay silent when the value
 * is unchanged, so the controller must be initialized before the data is set, or the view misses
 * it.
 */
#include "shop/window/ShopBundle.h"

#include <cmath>
#include <cstdio>

#include "core/logging/Log.h"
#include "shop/economy/Currencies.h"
#include "shop/economy/PurchaseScheme.h"
#include "ui/popups/PopupConfigs.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"ShopBundleModel"};
constexpr Log kViewLog{"ShopBundleView"};

// Groups the leading run of digits of `text` (its whole part).
std::string GroupWholePart(const std::string& text) {
  // A leading minus is set aside so that it isn't counted as a digit: "-1234.50" becomes "-1
  // 234.50", with the decimals untouched.
  std::size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
  std::size_t end = start;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return text.substr(0, start) + ShopPriceText::Group(text.substr(start, end - start)) + text.substr(end);
}
}  // namespace

// ---- texts ----

std::string ShopPriceText::Group(const std::string& digits) {
  std::string out;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A space goes in where the number of digits left is a multiple of three: in "12345" that is
    // at index 2, giving "12 345". The test on `i` keeps "123" from starting with a space.
    if (i > 0 && (n - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

std::string ShopPriceText::Price(const std::string& currencyCode, float price) {
  std::string number;
  // Only prices with a fraction get two decimals: 4.5 becomes "4.50", while a whole price is
  // written without that padding.
  if (std::floor(price) != price) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(price));
    number = buffer;
  } else {
    number = GeneralNumber(price);
  }
  // Grouping comes after formatting and before the prefix, because it expects the digits at the
  // start of the text: 1234.5 gives "1234.50", then "1 234.50".
  if (std::fabs(price) >= 1000) number = GroupWholePart(number);
  // Real money gets a dollar sign; any other code gets the sprite tag of the hard currency.
  const std::string prefix =
      currencyCode == CurrencyCodes::RealMoney
          ? std::string("$")
          : "<sprite=" +
                std::to_string(
                    PopupCurrencyViewDataConfig::GetPopupCurrencyViewDataByCurrencyCode(CurrencyCodes::Hard)
                        .SpriteId) +
                ">";
  return prefix + number;
}

std::string ShopPriceText::Count(float count) {
  std::string text = GeneralNumber(count);
  return count > 999 ? GroupWholePart(text) : text;
}

std::string ShopPriceText::FormerPrice(float price, float discount) {
  // Both ends are excluded: 0 means there is no discount, and 100 would divide by zero below.
  // Written as a negation, the test also turns away NaN. The empty result tells the view to show
  // no discount.
  if (!(discount > 0 && discount < 100)) return {};
  // Works back from the reduced price: 75 at a discount of 25 is 75 / 0.75, so 100 is shown struck
  // through.
  return "<s>" + GeneralNumber(price / ((100 - discount) / 100)) + "</s>";
}

// ---- model ----

ShopBundleType ShopBundleModel::ParseBundleType(const std::string& raw) {
  if (raw == rawCoinsBundleName) return ShopBundleType::Coins;
  if (raw == rawCrystalsBundleName) return ShopBundleType::Crystals;
  kModelLog.Error("ParseBundleType failed, cuz 'rawBundleType' {0} is unknown!", raw);
  return ShopBundleType::None;
}

void ShopBundleModel::ChangeBundleType(const std::string& raw) {
  const ShopBundleType type = ParseBundleType(raw);
  // The event goes out before the checks below, so listeners also hear a change to `None`, and the
  // type is stored even if there is no config to take pictures from.
  if (type != bundleType_) {
    bundleType_ = type;
    OnBundleTypeChanged.Fire(type);
  }
  if (type == ShopBundleType::None || !config_) {
    CustomLogger::LogError("", "ChangeBundleType failed, cuz unresolved bundle type setted!");
    return;
  }
  const bool crystals = type == ShopBundleType::Crystals;
  // Runs for a repeated type too; each setter then drops a value it already holds, so nothing is
  // sent twice.
  SetBackgroundImage(crystals ? config_->crystalsBackground : config_->coinsBackground);
  SetForegroundImage(crystals ? config_->crystalsForeground : config_->coinsForeground);
  SetBundleColor(crystals ? config_->crystalsColor : config_->coinsColor);
  SetBundleName(crystals ? rawCrystalsBundleName : rawCoinsBundleName);
}

void ShopBundleModel::SetBundleName(const std::string& name) {
  // The first name passes even if it is empty, because there is no stored name to compare it with
  // yet.
  if (bundleName_ && *bundleName_ == name) return;
  bundleName_ = name;
  OnBundleNameChanged.Fire(name);
}

void ShopBundleModel::SetForegroundImage(std::shared_ptr<engine::Sprite> sprite) {
  if (sprite == foregroundImage_) return;
  // Stored first and moved into the event second; the other way round, the field would be left
  // with an emptied pointer.
  foregroundImage_ = sprite;
  OnForegroundImageChanged.Fire(std::move(sprite));
}

void ShopBundleModel::SetBackgroundImage(std::shared_ptr<engine::Sprite> sprite) {
  if (sprite == backgroundImage_) return;
  backgroundImage_ = sprite;
  OnBackgroundImageChanged.Fire(std::move(sprite));
}

void ShopBundleModel::SetBundleColor(engine::Color color) {
  if (color == bundleColor_) return;
  bundleColor_ = color;
  OnBundleColorImageChanged.Fire(color);
}

// Has no test for an equal price, so each call sends the text again. The text depends on
// `CurrencyCode`, which must be set before this call.
void ShopBundleModel::ChangePrice(float price) {
  price_ = price;
  OnPriceChanged.Fire(ShopPriceText::Price(CurrencyCode, price));
}

void ShopBundleModel::SetCurrencyCount(float count) {
  if (count == currencyCount_) return;
  currencyCount_ = count;
  OnCurrencyCountChanged.Fire(count);
  if (shopButtonDiscountExist_) shopButtonDiscountExist_->Invoke();
}

void ShopBundleModel::SetCurrencyDiscount(float discount) {
  if (discount == currencyDiscount_) return;
  currencyDiscount_ = discount;
  // Sends the stored price along with the discount, so the price has to be set first for the
  // former price to come out right.
  OnCurrencyDiscountChanged.Fire(price_, discount);
}

void ShopBundleModel::ClickOnBundleHandler() {
  // The callback may be unset, in which case the click ends here. The index tells the receiver
  // which card was clicked.
  if (OnBundleClicked) OnBundleClicked(bundleIndex_);
}

// ---- view ----

ShopBundleView::ShopBundleView(ShopBundleParts parts, const ShopBundleConfig* config, CustomSignal* playSound)
    : parts_(std::move(parts)), config_(config), playSoundSignal_(playSound) {}

void ShopBundleView::BundleNameChangedHandler(const std::string& name) {
  if (kViewLog.MissingLine(parts_.bundleNameText,
                           "BundleNameChangedHandler failed, cuz 'bundleNameText' is null!"))
    return;
  name_ = name;
  ShowName();
}

void ShopBundleView::ShowName() {
  // The name and the count arrive in separate events, in either order. Both handlers end here, so
  // the text is redrawn with the latest of each; until a name has come, nothing is written.
  if (auto* text = parts_.bundleNameText.Get(); text && !name_.empty())
    text->UpdateText(name_ + "|Bold", {GeneralNumber(count_)});
}

void ShopBundleView::PriceChangedHandler(const std::string& text) {
  if (kViewLog.MissingLine(parts_.bundlePriceText,
                           "PriceChangedHandler failed, cuz 'bundlePriceText' is null!"))
    return;
  parts_.bundlePriceText->SetText(text);
}

void ShopBundleView::CurrencyCountChangeHandler(float count) {
  count_ = count;
  ShowName();
  if (parts_.bundleCurrencyCountText) parts_.bundleCurrencyCountText->SetText(ShopPriceText::Count(count));
}

void ShopBundleView::CurrencyDiscountChangeHandler(float price, float discount) {
  const std::string former = ShopPriceText::FormerPrice(price, discount);
  // An unusable discount leaves the discount parts as they are; this handler only ever switches
  // the badge on.
  if (former.empty()) return;
  if (parts_.bundleDiscountObject) parts_.bundleDiscountObject->SetActive(true);
  if (parts_.bundleDiscountText) parts_.bundleDiscountText->SetText("-" + GeneralNumber(discount) + "%");
  if (parts_.bundlePriceWithoutDiscountText) parts_.bundlePriceWithoutDiscountText->SetText(former);
}

void ShopBundleView::BackgroundSpriteChangeHandler(std::shared_ptr<engine::Sprite> sprite) {
  if (kViewLog.MissingLine(parts_.backgroundImage,
                           "BackgroundSpriteChangedHandler failed, cuz 'backgroundImage' is null!"))
    return;
  // A null sprite keeps the picture the card already shows.
  if (sprite) parts_.backgroundImage->SetSprite(std::move(sprite));
}

void ShopBundleView::ForegroundSpriteChangeHandler(std::shared_ptr<engine::Sprite> sprite) {
  if (kViewLog.MissingLine(parts_.foregroundImage,
                           "ForegroundSpriteChangedHandler failed, cuz 'foregroundImage' is null!"))
    return;
  if (sprite) parts_.foregroundImage->SetSprite(std::move(sprite));
}

void ShopBundleView::BundleColorChangeHandler(engine::Color color) {
  if (parts_.bundleGridImages.empty()) {
    kViewLog.Error("BundleColorChangedHandler failed, cuz 'bundleGridImages' is empty!");
    return;
  }
  for (auto& image : parts_.bundleGridImages)
    if (image) image->SetColor(color);
}

void ShopBundleView::BundleTypeChangeHandler(ShopBundleType type) {
  // `None` has no style of its own, so the price text keeps its size and alignment.
  if (!parts_.bundlePriceText || !config_ || type == ShopBundleType::None) return;
  const bool crystals = type == ShopBundleType::Crystals;
  parts_.bundlePriceText->SetFontSize(crystals ? config_->crystalsFontSize : config_->coinsFontSize);
  parts_.bundlePriceText->SetAlignment(crystals ? config_->crystalsAligment : config_->coinsAligment);
}

void ShopBundleView::SetClickable(bool clickable) {
  if (parts_.button) parts_.button->SetInteractable(clickable);
}

void ShopBundleView::ClickOnBundle() {
  // The sound belongs to the press itself: it plays before the controller decides whether the
  // click counts.
  playSoundSignal_->Invoke({std::string("DefaultClickSound")});
  OnBundleClicked.Fire();
}

// ---- controller ----

ShopBundleController::ShopBundleController(std::unique_ptr<ShopBundleView> view,
                                           std::unique_ptr<ShopBundleModel> model)
    : view_(std::move(view)), model_(std::move(model)) {}

void ShopBundleController::Initialize() {
  // The handlers capture bare pointers to the view and the model, which the controller owns; the
  // subscriptions are kept in `wiring_`.
  ShopBundleView* v = view_.get();
  ShopBundleModel* m = model_.get();
  wiring_.push_back(v->OnBundleClicked.Subscribe([this, m] {
    // A second gate besides the button's own state: while the card is not clickable, a click that
    // still gets through stops before the model.
    if (clickable_) m->ClickOnBundleHandler();
  }));
  wiring_.push_back(m->OnBundleNameChanged.Subscribe([v](std::string s) { v->BundleNameChangedHandler(s); }));
  wiring_.push_back(m->OnPriceChanged.Subscribe([v](std::string s) { v->PriceChangedHandler(s); }));
  wiring_.push_back(m->OnCurrencyCountChanged.Subscribe([v](float c) { v->CurrencyCountChangeHandler(c); }));
  wiring_.push_back(m->OnCurrencyDiscountChanged.Subscribe(
      [v](float p, float d) { v->CurrencyDiscountChangeHandler(p, d); }));
  wiring_.push_back(m->OnBackgroundImageChanged.Subscribe(
      [v](std::shared_ptr<engine::Sprite> s) { v->BackgroundSpriteChangeHandler(std::move(s)); }));
  wiring_.push_back(m->OnForegroundImageChanged.Subscribe(
      [v](std::shared_ptr<engine::Sprite> s) { v->ForegroundSpriteChangeHandler(std::move(s)); }));
  wiring_.push_back(
      m->OnBundleColorImageChanged.Subscribe([v](engine::Color c) { v->BundleColorChangeHandler(c); }));
  wiring_.push_back(
      m->OnBundleTypeChanged.Subscribe([v](ShopBundleType t) { v->BundleTypeChangeHandler(t); }));
  if (auto button = view_->Parts().button)
    button->onClick.AddListener(Bind(this, [v] { v->ClickOnBundle(); }));
  // The card starts locked and stays so until `SetClickable(true)` is called.
  SetClickable(false);
}

void ShopBundleController::SetClickable(bool clickable) {
  // The flag and the button are changed together, so the gate in the click handler agrees with
  // what the button shows.
  clickable_ = clickable;
  view_->SetClickable(clickable);
}

}  // namespace tickle
