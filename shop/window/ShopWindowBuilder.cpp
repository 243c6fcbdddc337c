/*
 * Builds the shop window's object tree from the `kShopWindow` layout and connects it to the
 * installers. `LayOutShopWindow` runs first and creates the canvas, modal layer, window, tab
 * buttons and three tabs of cards; `Wire` then attaches the button actions and passes the
 * collected pointers to the installer components. The window is left closed, with its raycaster
 * off and its alpha at zero. The order of a card's children and of the tab buttons matters,
 * because other code finds them by position.
 */
#include <algorithm>
#include <string>

#include "core/tweens/AnimationTweenSequence.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "shop/layout/ShopWindowLayout.h"
#include "shop/window/ShopInstallers.h"
#include "ui/input/ExclusiveTouchArea.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {

namespace L = shop_layout;
using namespace std::string_literals;

engine::Vector2 SizeOf(const L::Box& box) { return {box.area.width, box.area.height}; }

// The rect of `box` in a parent measuring `parentSize`.
engine::RectTransform& Boxed(engine::GameObject& parent, const L::Box& box, engine::Vector2 parentSize) {
  // `parentSize` has to be the real size of `parent`: the area is turned into anchors against it,
  // so a wrong size would move and scale the box.
  return ui::Rect(parent, {.name = box.name, .anchors = ui::Area(box.area, parentSize)});
}

engine::Image& Panel(engine::RectTransform& rect, engine::Color color, bool raycastTarget = true) {
  engine::Image& image = AddPanel(rect, color);
  // Pass false for decoration, so that it doesn't take presses meant for the object beneath or
  // around it.
  image.SetRaycastTarget(raycastTarget);
  return image;
}

// One card, its children in the order the installer reads them (count at 2, name at 3, the
// badge second to last, the price row last).
engine::GameObject& BuildCard(engine::GameObject& parent, const L::ShopWindow& layout, const char* prefix,
                              int k, engine::Vector2 size) {
  // `k` counts from 1 and goes into the names: the third card's object ends in "Bundle(3)".
  const std::string index = "("s + std::to_string(k) + ")";
  auto& card = ui::Rect(parent, {.name = prefix + "Bundle"s + index, .anchors = ui::kTopLeft, .size = size});
  engine::GameObject& g = card.gameObject();
  g.AddComponent<engine::CanvasGroup>();
  const float w = size.x, h = size.y;
  // `pSize` is the size of `p`, not always that of the card: the price row's child below passes
  // `priceSize`. Areas are measured from the parent's bottom left, with y growing upwards.
  auto in = [&](engine::GameObject & p, std::string name, engine::Rect area, engine::Vector2 pSize) -> auto& {
    return ui::Rect(p, {.name = std::move(name), .anchors = ui::Area(area, pSize)});
  };

  // The card's frame takes its presses; the background picture lies inside it.
  engine::Image& frame = Panel(card, layout.priceColor);
  // Child 0. The inset of 5 on each side leaves a border of the frame visible, and with raycasts
  // off the press still reaches the frame.
  Panel(in(g, prefix + "BundleBackground_Image"s + index, {5, 5, w - 10, h - 10}, size), layout.cardColor,
        false);
  // Child 1, a square centred across the card: at a height of 400 its side is 96, and it starts 48
  // left of the middle and 252 up.
  ui::Image(in(g, prefix + "BundleForeground_Image"s + index,
               {w / 2 - h * 0.12f, h * 0.63f, h * 0.24f, h * 0.24f}, size),
            {.sprite = GetUiArt().circle, .preserveAspect = true, .raycastTarget = false});
  // Child 2, which the installer expects to be the count; anything inserted before it would shift
  // both this and the name. The cast drops the fraction of the font size: a height of 330 gives
  // 39.6, so 39.
  ui::Label(in(g, "Count", {10, h * 0.49f, w - 20, h * 0.16f}, size),
            {.fontSize = static_cast<int>(h * 0.12f), .color = layout.ink})
      .SetFontStyle(engine::FontStyle::Bold);
  ui::Label<LocalizedText>(
      in(g, "Name", {10, h * 0.39f, w - 20, h * 0.1f}, size),
      {.text = "coins|Bold", .fontSize = static_cast<int>(h * 0.07f), .color = layout.ink});
  // Stretched over the whole card, so the dots inside can still be placed with the card's `size`.
  auto& grid = ui::Rect(card, {.name = "Grid", .anchors = ui::kStretch});
  const float dot = h * 0.05f;
  // Three dots with gaps one dot wide span five dot widths, hence the start 2.5 dots left of the
  // middle. On a card 300 by 400 a dot is 20 wide and the left edges are at 100, 140 and 180,
  // centred on 150.
  for (int i = 0; i < 3; ++i)
    ui::Image(in(grid.gameObject(), "Dot" + std::to_string(i),
                 {w / 2 - dot * 2.5f + i * dot * 2, h * 0.31f, dot, dot}, size),
              {.sprite = GetUiArt().circle, .raycastTarget = false});

  // Each side takes the smaller of a share of the height and a share of the width, so the badge
  // fits both tall and wide cards. For 300 by 400 the width decides both: 114 instead of 136, and
  // 51 instead of 60.
  const engine::Vector2 badgeSize{std::min(h * 0.34f, w * 0.38f), std::min(h * 0.15f, w * 0.17f)};
  auto& badge =
      in(g, "Discount", {w - badgeSize.x - 10, h - badgeSize.y - 10, badgeSize.x, badgeSize.y}, size);
  Panel(badge, layout.badgeColor, false);
  ui::Label(ui::Rect(badge, {.name = "DiscountText", .anchors = ui::kStretch}),
            {.fontSize = static_cast<int>(badgeSize.y * 0.6f)})
      .SetFontStyle(engine::FontStyle::Bold);
  // Starts hidden, but still counts as a child, so it keeps its place second to last.
  badge.gameObject().SetActive(false);

  // The row is 32 narrower than the card and starts at 16, which leaves 16 on either side. It must
  // be created after the badge to be the last child.
  const engine::Vector2 priceSize{w - 32, h * 0.22f};
  auto& price = in(g, "Price", {16, h * 0.05f, priceSize.x, priceSize.y}, size);
  Panel(ui::Rect(price, {.name = "PriceBackground", .anchors = ui::kStretch}), layout.priceColor, false);
  auto& priceText = ui::Label(ui::Rect(price, {.name = "PriceText", .anchors = ui::kStretch}),
                              {.fontSize = static_cast<int>(priceSize.y * 0.55f)});
  priceText.SetSpriteSheet(GetUiArt().currencySheet);
  priceText.SetFontStyle(engine::FontStyle::Bold);
  // The former price sits at the card's top left, across from the badge.
  const float formerY = h - badgeSize.y - 10 - h * 0.05f;
  // A child of the price row, although it shows far above it, so the row remains the card's last
  // child. The offset therefore subtracts the row's own start: with a height of 400 and a badge 51
  // high, 400 - 51 - 10 - 20 gives 319 in the row, which is 339 in the card, level with the badge.
  ui::Label(
      in(price.gameObject(), "FormerPriceText", {0, formerY, priceSize.x * 0.4f, badgeSize.y}, priceSize),
      {.fontSize = static_cast<int>(badgeSize.y * 0.6f), .color = layout.badgeColor})
      .SetSpriteSheet(GetUiArt().currencySheet);
  // The button sits on the card's root, with the frame as its graphic, so the whole card is one
  // click target.
  ui::Button(card).SetTargetGraphic(&frame);
  return g;
}

// Cards keep their authored size; the group only places them, centred, `spacing` apart.
void Arrange(engine::HorizontalOrVerticalLayoutGroup& group, float spacing) {
  group.SetSpacing(spacing);
  group.SetChildAlignment(engine::TextAnchor::MiddleCenter);
  // With child control on, the group would overwrite the sizes given in `BuildCard` and
  // `BuildRow`; with forced expansion it would spread the children over the spare space instead of
  // keeping them `spacing` apart.
  group.SetChildControlWidth(false);
  group.SetChildControlHeight(false);
  group.SetChildForceExpandWidth(false);
  group.SetChildForceExpandHeight(false);
}

// A row of cards laid out side by side from the left, hung from its parent's top left unless
// `anchors` and `pivot` say otherwise.
engine::RectTransform& BuildRow(engine::GameObject& parent, const std::string& name, const L::CardGrid& grid,
                                const L::ShopWindow& layout, int firstK, float width,
                                ui::Anchors anchors = ui::kTopLeft, engine::Vector2 pivot = {0, 1}) {
  // The height is that of a card because the column above leaves row sizes alone, so each row must
  // bring its own.
  auto& row =
      ui::Rect(parent, {.name = name, .anchors = anchors, .pivot = pivot, .size = {width, grid.cardSize.y}});
  Arrange(row.gameObject().AddComponent<engine::HorizontalLayoutGroup>(), grid.spacing);
  // Numbering continues from `firstK`: with three cards per row, a row starting at 4 makes cards
  // 4, 5 and 6.
  for (int i = 0; i < grid.perRow; ++i)
    BuildCard(row.gameObject(), layout, grid.prefix, firstK + i, grid.cardSize);
  return row;
}

// Returns the view, canvas group and cards' rect that `Wire` passes on. Best offers get a single
// row, the other kinds a column of rows.
ShopTabObjects BuildTab(engine::GameObject& content, const L::ShopWindow& layout, const L::CardGrid& grid,
                        ShopTabKind kind) {
  ShopTabObjects out;
  const engine::Vector2 size = SizeOf(layout.content);
  auto& panel = ui::Rect(content, {.name = grid.prefix + "Tab"s, .anchors = ui::kStretch});
  out.view = &panel.gameObject().AddComponent<ShopTabView>();
  // Set right after creation because the view's `Inject` picks its sequences by this value, which
  // defaults to best offers.
  out.view->kind = kind;
  out.canvasGroup = &panel.gameObject().AddComponent<engine::CanvasGroup>();
  // Hidden and untouchable until the root engages the tab.
  out.canvasGroup->SetAlpha(0);
  // The tab model's `OnEngage` turns these two flags back on but leaves alpha alone, so showing
  // the panel is up to whatever animates the canvas group.
  out.canvasGroup->SetBlocksRaycasts(false);
  out.canvasGroup->SetInteractable(false);
  // A single row hung from the middle of the left edge; `grid.rows` is not used for this kind, and
  // the row itself is the rect to animate.
  if (kind == ShopTabKind::BestOffers) {
    out.cardsRect = &BuildRow(panel.gameObject(), "BestOffersContent", grid, layout, 1, size.x,
                              ui::kMiddleLeft, {0, 0.5f});
    return out;
  }
  auto& column = ui::Rect(panel, {.name = grid.prefix + "VerticalGroup"s, .anchors = ui::kStretch});
  Arrange(column.gameObject().AddComponent<engine::VerticalLayoutGroup>(), grid.spacing);
  // Card numbers run on across rows: with three per row, the second row (`r` = 1) starts at 1 + 3
  // = 4.
  for (int r = 0; r < grid.rows; ++r)
    BuildRow(column.gameObject(), grid.prefix + "Row"s + std::to_string(r + 1), grid, layout,
             1 + r * grid.perRow, size.x);
  // The whole column is handed on rather than its rows, so the cards can be moved as one block.
  out.cardsRect = &column;
  return out;
}

// What the layout makes that the wiring needs.
struct ShopWindowParts {
  // These pointers own nothing; they refer to components made during layout and start null until
  // `LayOutShopWindow` sets them.
  engine::GraphicRaycaster* raycaster = nullptr;
  engine::CanvasGroup* windowGroup = nullptr;
  engine::CanvasGroup* backGroup = nullptr;
  engine::RectTransform *window = nullptr, *shadow = nullptr, *curtain = nullptr;
  LocalizedText* title = nullptr;
  ShopTabObjects bestOffers, coins, crystals;
};

// Fills two results: `out` gets what the caller keeps, and the returned parts get what only the
// wiring needs. The order of creation is also the order of siblings, so objects meant to lie on
// top come later.
ShopWindowParts LayOutShopWindow(engine::Scene& scene, SceneCanvasObjects& sceneCanvas, int sortingOrder,
                                 ShopWindowObjects& out) {
  const L::ShopWindow& layout = L::kShopWindow;
  ShopWindowParts parts;
  out.canvas = AddWorkspaceCanvas(scene, sceneCanvas, "ShopCanvas", sortingOrder);
  // Used without a null test, so the canvas made above must come with a raycaster.
  parts.raycaster = out.canvas.canvas->gameObject().GetComponent<engine::GraphicRaycaster>();
  parts.raycaster->SetEnabled(false);  // touches reach the window only while it is open

  // The modal layer: a dimmed backdrop over the whole workspace that keeps touches from the
  // scene below, fading with the window (the engine's buttons through its picture, the touch
  // router's areas and gestures through its own touch area).
  auto& modal = ui::Rect(*out.canvas.workspace, {.name = "ShopModal", .anchors = ui::kStretch});
  ui::Image(modal, {.color = layout.backdropColor});
  modal.gameObject().AddComponent<ExclusiveTouchArea>();
  parts.windowGroup = &modal.gameObject().AddComponent<engine::CanvasGroup>();
  // Alpha only hides the layer; the disabled raycaster is what keeps clicks away from its buttons.
  parts.windowGroup->SetAlpha(0);

  // The modal layer stretches over the workspace, so this size has to match the workspace's.
  // Everything placed directly in the window is measured against `windowSize` instead.
  auto& window = Boxed(modal.gameObject(), layout.window, {1920, 1080});
  parts.window = &window;
  Panel(window, layout.windowColor);
  const engine::Vector2 windowSize = SizeOf(layout.window);
  engine::GameObject& w = window.gameObject();
  parts.shadow = &Boxed(w, layout.shadow, windowSize);
  Panel(*parts.shadow, layout.shadowColor, false);
  parts.title = &ui::Label<LocalizedText>(Boxed(w, layout.title, windowSize),
                                          {.text = layout.titleSignature, .fontSize = 64});

  // Created before the tab buttons because their captions take its `unselectedColor`.
  auto& view = w.AddComponent<ShopRootView>();
  out.rootView = &view;
  auto& strip = Boxed(w, layout.tabsStrip, windowSize);
  // One slot per tab number, so the numbers must lie between 1 and 4. Tab number 3 fills slot 2
  // wherever it stands in the layout, and a number that is not used leaves its slot null.
  std::vector<engine::Ref<engine::Text>> labels(4);
  for (const L::TabButton& tab : layout.tabs) {
    auto button = ui::TextButton<LocalizedText>(strip.gameObject(),
                                                {.name = tab.name,
                                                 .anchors = ui::Area(tab.area, SizeOf(layout.tabsStrip)),
                                                 .color = layout.cardColor,
                                                 .caption = {.text = tab.labelSignature, .fontSize = 44}});
    button.caption.SetColor(view.unselectedColor);
    labels[static_cast<std::size_t>(tab.tabNumber - 1)] = &button.caption;
    // Unlike the labels, the buttons keep the layout's order, and `Wire` relies on that to find
    // each one's tab number.
    out.tabButtons.push_back(&button.button);
  }
  // The curtain over the tab buttons that the show pulls aside.
  const engine::Rect& stripArea = layout.tabsStrip.area;
  // Covers the same rect as the strip, written as offsets from the window's lower left and upper
  // right corners, so the second pair is zero or negative for a strip inside the window. In a
  // window 1600 wide, a strip from 100 to 1100 gives 100 and -500, which leaves a width of 1000.
  parts.curtain =
      &ui::Rect(w, {.name = "TabsMask",
                    .anchors = ui::kStretch,
                    .offsetMin = {stripArea.x, stripArea.y},
                    .offsetMax = {stripArea.xMax() - windowSize.x, stripArea.yMax() - windowSize.y}});
  // Raycasts are off so that the curtain never blocks the tab buttons beneath it.
  Panel(*parts.curtain, layout.curtainColor, false);
  view.shopTabsTexts = labels;

  auto& back = Boxed(w, layout.backButton, windowSize);
  // A group of its own lets the back button fade separately from the window.
  parts.backGroup = &back.gameObject().AddComponent<engine::CanvasGroup>();
  out.backButton = &ui::TextButton(back.gameObject(), {.name = "CloseShopButton",
                                                       .anchors = ui::kStretch,
                                                       .color = layout.badgeColor,
                                                       .caption = {.text = "X", .fontSize = 56}})
                        .button;

  auto& content = Boxed(w, layout.content, windowSize);
  // Cards sliding in from the side show only inside the content.
  content.gameObject().AddComponent<engine::RectMask2D>();
  // The three tabs fill the same area and lie over one another, so their canvas groups decide
  // which one is seen and which one takes presses.
  parts.bestOffers = BuildTab(content.gameObject(), layout, layout.bestOffers, ShopTabKind::BestOffers);
  parts.coins = BuildTab(content.gameObject(), layout, layout.coins, ShopTabKind::Coins);
  parts.crystals = BuildTab(content.gameObject(), layout, layout.crystals, ShopTabKind::Crystals);
  return parts;
}

// The buttons' actions, and the installers with the objects they hand on.
void Wire(const ShopWindowParts& parts, engine::GameObject& installersObject, ShopWindowObjects& out) {
  // The listeners hold this reference and test it on each click, so a click after the view is gone
  // does nothing.
  engine::Ref<ShopRootView> viewRef(out.rootView);
  out.backButton->onClick.AddPersistentListener([viewRef] {
    if (viewRef) viewRef->CloseShopClicked();
  });
  for (std::size_t i = 0; i < out.tabButtons.size(); ++i) {
    // Button `i` belongs to layout tab `i` because the layout step added one button per tab in
    // that order. The number is captured by value and can differ from `i`.
    const int number = L::kShopWindow.tabs[i].tabNumber;
    out.tabButtons[i]->onClick.AddPersistentListener([viewRef, number] {
      if (viewRef) viewRef->TabChangeClicked(number);
    });
  }

  auto& animations = installersObject.AddComponent<ShopAnimationInstaller>();
  animations.shopWindowRectTransform = parts.window;
  animations.shopShadowRectTransform = parts.shadow;
  animations.tabsMaskRectTransform = parts.curtain;
  animations.storeWindowCanvasGroup = parts.windowGroup;
  animations.backButtonCanvasGroup = parts.backGroup;
  animations.shopTitleText = parts.title;
  animations.bestOffersTabCanvasGroup = parts.bestOffers.canvasGroup;
  animations.coinsBundlesTabCanvasGroup = parts.coins.canvasGroup;
  animations.crystalsBundlesTabCanvasGroup = parts.crystals.canvasGroup;
  // For best offers this is the single row, while the next two are whole columns.
  animations.bestBundlesGroupRectTransform = parts.bestOffers.cardsRect;
  animations.coinsBundlesVerticalGroupRectTransform = parts.coins.cardsRect;
  animations.crystalsBundlesVerticalGroupRectTransform = parts.crystals.cardsRect;
  out.animations = &animations;

  auto& installer = installersObject.AddComponent<ShopInstaller>();
  installer.shopRootView = out.rootView;
  installer.shopWindowGraphicRaycaster = parts.raycaster;
  // The tab objects are copied, but the copies point to the same components that the animation
  // installer received.
  installer.bestOffers = parts.bestOffers;
  installer.coins = parts.coins;
  installer.crystals = parts.crystals;
  const UiArt& art = GetUiArt();
  installer.shopBundlesConfig.coinsBackground = art.roundedPanel;
  installer.shopBundlesConfig.crystalsBackground = art.roundedPanel;
  // Index 2 is the highest one read, so at least three sprites are needed. With fewer, or with no
  // sheet, both foregrounds are left unset.
  if (art.currencySheet && art.currencySheet->sprites.size() > 2) {
    installer.shopBundlesConfig.coinsForeground = art.currencySheet->sprites[1];
    installer.shopBundlesConfig.crystalsForeground = art.currencySheet->sprites[2];
  }
  out.installer = &installer;

  installersObject.AddComponent<ShopServicesInstaller>();
}

}  // namespace

ShopWindowObjects BuildShopWindow(engine::Scene& scene, SceneCanvasObjects& sceneCanvas,
                                  engine::GameObject& installersObject, int sortingOrder) {
  ShopWindowObjects out;
  // Must come before `Wire`, which uses the root view, back button and tab buttons that this call
  // stores in `out`.
  const ShopWindowParts parts = LayOutShopWindow(scene, sceneCanvas, sortingOrder, out);
  Wire(parts, installersObject, out);
  return out;
}

}  // namespace tickle
