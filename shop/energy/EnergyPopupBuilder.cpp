/*
 * Builds the energy popup in one pass from the layout table: the panel and its view first, then
 * the title, two offer buttons of one shape and the close button, each placed in its parent's own
 * units. The pointers gathered on the way go into one result struct, which the wiring step reads
 * to connect clicks to the view and to give the installer that same view. Wiring therefore has to
 * come last.
 */
#include "shop/energy/EnergyPopupBuilder.h"

#include "shop/layout/ShopWindowLayout.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {
namespace L = shop_layout;

// `parentSize` must be the size of the rectangle that `box.area` is measured in, since the anchors
// are worked out from the two together.
engine::RectTransform& Boxed(engine::GameObject& parent, const L::Box& box, engine::Vector2 parentSize) {
  return ui::Rect(parent, {.name = box.name, .anchors = ui::Area(box.area, parentSize)});
}

engine::Button& BuildOffer(engine::GameObject& panel, const L::Box& box, engine::Vector2 panelSize,
                           const L::EnergyPopup& layout, const char* signature, const char* price) {
  auto& offer = Boxed(panel, box, panelSize);
  AddPanel(offer, layout.offerColor);
  auto& button = ui::Button(offer);
  const engine::Vector2 size{box.area.width, box.area.height};
  // Measured down from the top edge: in a 400 x 460 offer the icon starts at x 120, y 250 and ends
  // at y 410, centred and 50 below the top.
  auto& icon = ui::Rect(
      offer, {.name = "EnergyIcon", .anchors = ui::Area({size.x / 2 - 80, size.y - 210, 160, 160}, size)});
  ui::Label(ui::Rect(icon, {.name = "Icon", .anchors = ui::kStretch}),
            {.text = "<sprite=0>", .fontSize = 150})
      .SetSpriteSheet(GetUiArt().currencySheet);
  ui::Label<LocalizedText>(
      ui::Rect(offer, {.name = "Name", .anchors = ui::Area({10, 130, size.x - 20, 110}, size)}),
      {.text = signature, .fontSize = 40, .color = layout.ink});
  // The 30 unit margins on both sides leave a row 340 wide in a 400 wide offer. Its panel is no
  // raycast target, so a press on the price is left to the offer's button.
  auto& priceRow = ui::Rect(offer, {.name = "Price", .anchors = ui::Area({30, 24, size.x - 60, 90}, size)});
  AddPanel(priceRow, layout.panelColor).SetRaycastTarget(false);
  auto& priceText = ui::Label(ui::Rect(priceRow, {.name = "PriceText", .anchors = ui::kStretch}),
                              {.text = price, .fontSize = 52});
  priceText.SetSpriteSheet(GetUiArt().currencySheet);
  priceText.SetFontStyle(engine::FontStyle::Bold);
  return button;
}

void Wire(EnergyPopupObjects& out, engine::GameObject& installersObject) {
  // The listeners hold a reference they test at each click instead of a bare pointer, so a click
  // after the view is gone does nothing.
  engine::Ref<EnergyPopupView> ref(out.view);
  out.refill->onClick.AddPersistentListener([ref] {
    if (ref) ref->RefillEnergyClicked();
  });
  out.extend->onClick.AddPersistentListener([ref] {
    if (ref) ref->ExtendEnergyClicked();
  });
  out.close->onClick.AddPersistentListener([ref] {
    if (ref) ref->ClosePopupClicked();
  });
  installersObject.AddComponent<EnergyPopupInstaller>().energyPopupView = out.view;
}
}  // namespace

EnergyPopupObjects BuildEnergyPopup(engine::GameObject& workspace, engine::GameObject& installersObject) {
  const L::EnergyPopup& layout = L::kEnergyPopup;
  EnergyPopupObjects out;
  auto& panel = Boxed(workspace, layout.panel, {1920, 1080});
  AddPanel(panel, layout.panelColor);
  auto& group = panel.gameObject().AddComponent<engine::CanvasGroup>();
  auto& view = panel.gameObject().AddComponent<EnergyPopupView>();
  // The group is assigned before the view is told to hide, so it is already in place when the
  // handler runs.
  view.energyPopupCanvasGroup = &group;
  view.PopupVisibleChangeHandler(false);
  out.view = &view;
  // From here the boxes are measured in the panel, so the parent size is its 1000 x 700 and no
  // longer the workspace's.
  const engine::Vector2 size{layout.panel.area.width, layout.panel.area.height};
  ui::Label<LocalizedText>(Boxed(panel.gameObject(), layout.title, size),
                           {.text = layout.titleSignature, .fontSize = 60});
  out.refill = &BuildOffer(panel.gameObject(), layout.refillButton, size, layout, layout.refillSignature,
                           layout.refillPrice);
  out.extend = &BuildOffer(panel.gameObject(), layout.extendButton, size, layout, layout.extendSignature,
                           layout.extendPrice);
  out.close = &ui::TextButton(panel.gameObject(), {.name = layout.closeButton.name,
                                                   .anchors = ui::Area(layout.closeButton.area, size),
                                                   .color = engine::Color::FromRgba32(0xE0, 0x3A, 0x3A),
                                                   .caption = {.text = "X", .fontSize = 52}})
                   .button;
  // Dereferences the view and all three buttons without a check, so they must be set by now.
  Wire(out, installersObject);
  return out;
}

}  // namespace tickle
