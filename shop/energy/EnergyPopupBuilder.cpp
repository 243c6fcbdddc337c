#include "shop/energy/EnergyPopupBuilder.h"

#include "shop/layout/ShopWindowLayout.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {
namespace L = shop_layout;

engine::Button& BuildOffer(engine::GameObject& panel, const L::Box& box, engine::Vector2 panelSize,
                           const L::EnergyPopup& layout, const char* signature, const char* price) {
  engine::RectTransform& offer = CreateInArea(panel, box.name, box.area, panelSize);
  AddPanel(offer, layout.offerColor);
  auto& button = offer.gameObject().AddComponent<engine::Button>();
  const engine::Vector2 size{box.area.width, box.area.height};
  engine::RectTransform& icon =
      CreateInArea(offer.gameObject(), "EnergyIcon", {size.x / 2 - 80, size.y - 210, 160, 160}, size);
  auto& iconText = AddLabel(icon.gameObject(), "Icon", {0, 0, 160, 160}, {160, 160}, "<sprite=0>", 150);
  iconText.SetSpriteSheet(GetUiArt().currencySheet);
  AddLabel<LocalizedText>(offer.gameObject(), "Name", {10, 130, size.x - 20, 110}, size, signature, 40,
                          layout.ink);
  engine::RectTransform& priceRow =
      CreateInArea(offer.gameObject(), "Price", {30, 24, size.x - 60, 90}, size);
  AddPanel(priceRow, layout.panelColor).SetRaycastTarget(false);
  auto& priceText =
      AddLabel(priceRow.gameObject(), "PriceText", {0, 0, size.x - 60, 90}, {size.x - 60, 90}, price, 52);
  priceText.SetSpriteSheet(GetUiArt().currencySheet);
  priceText.SetFontStyle(engine::FontStyle::Bold);
  return button;
}
}  // namespace

EnergyPopupObjects BuildEnergyPopup(engine::GameObject& workspace, engine::GameObject& installersObject) {
  const L::EnergyPopup& layout = L::kEnergyPopup;
  EnergyPopupObjects out;
  engine::RectTransform& panel = CreateInArea(workspace, layout.panel.name, layout.panel.area);
  AddPanel(panel, layout.panelColor);
  auto& group = panel.gameObject().AddComponent<engine::CanvasGroup>();
  auto& view = panel.gameObject().AddComponent<EnergyPopupView>();
  view.energyPopupCanvasGroup = &group;
  view.PopupVisibleChangeHandler(false);
  out.view = &view;
  const engine::Vector2 size{layout.panel.area.width, layout.panel.area.height};
  AddLabel<LocalizedText>(panel.gameObject(), layout.title.name, layout.title.area, size,
                          layout.titleSignature, 60);
  out.refill = &BuildOffer(panel.gameObject(), layout.refillButton, size, layout, layout.refillSignature,
                           layout.refillPrice);
  out.extend = &BuildOffer(panel.gameObject(), layout.extendButton, size, layout, layout.extendSignature,
                           layout.extendPrice);
  out.close = &AddTextButton(panel.gameObject(), layout.closeButton.name, layout.closeButton.area, size,
                             engine::Color::FromRgba32(0xE0, 0x3A, 0x3A), "X", 52, {});
  engine::Ref<EnergyPopupView> ref(&view);
  out.refill->onClick.AddPersistentListener([ref] {
    if (ref) ref->RefillEnergyClicked();
  });
  out.extend->onClick.AddPersistentListener([ref] {
    if (ref) ref->ExtendEnergyClicked();
  });
  out.close->onClick.AddPersistentListener([ref] {
    if (ref) ref->ClosePopupClicked();
  });
  installersObject.AddComponent<EnergyPopupInstaller>().energyPopupView = &view;
  return out;
}

}  // namespace tickle
