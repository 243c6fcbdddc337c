#include <algorithm>
#include <string>

#include "core/tweens/AnimationTweenSequence.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "shop/layout/ShopWindowLayout.h"
#include "shop/window/ShopInstallers.h"
#include "ui/input/ExclusiveTouchArea.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {

namespace L = shop_layout;

engine::RectTransform& Area(engine::GameObject& parent, const L::Box& box, engine::Vector2 parentSize) {
  return CreateInArea(parent, box.name, box.area, parentSize);
}

engine::Vector2 SizeOf(const L::Box& box) { return {box.area.width, box.area.height}; }

// One card, its children in the order the installer reads them (count at 2, name at 3, the
// badge second to last, the price row last).
engine::GameObject& BuildCard(engine::GameObject& parent, const L::ShopWindow& layout, const char* prefix,
                              int k, engine::Vector2 size) {
  const std::string index = std::to_string(k);
  engine::RectTransform& card = engine::CreateUIObject(parent, std::string(prefix) + "Bundle(" + index + ")");
  card.SetAnchors({0, 1}, {0, 1});
  card.SetPivot({0.5f, 0.5f});
  card.SetSizeDelta(size);
  engine::GameObject& g = card.gameObject();
  g.AddComponent<engine::CanvasGroup>();
  const float w = size.x, h = size.y;

  // The card's frame takes its presses; the background picture lies inside it.
  engine::Image& frame = AddPanel(card, layout.priceColor);
  engine::RectTransform& background = CreateInArea(
      g, std::string(prefix) + "BundleBackground_Image(" + index + ")", {5, 5, w - 10, h - 10}, size);
  AddPanel(background, layout.cardColor).SetRaycastTarget(false);
  engine::RectTransform& foreground =
      CreateInArea(g, std::string(prefix) + "BundleForeground_Image(" + index + ")",
                   {w / 2 - h * 0.12f, h * 0.63f, h * 0.24f, h * 0.24f}, size);
  auto& icon = foreground.gameObject().AddComponent<engine::Image>();
  icon.SetSprite(GetUiArt().circle);
  icon.SetPreserveAspect(true);
  icon.SetRaycastTarget(false);
  auto& count = AddLabel(g, "Count", {10, h * 0.49f, w - 20, h * 0.16f}, size, "",
                         static_cast<int>(h * 0.12f), layout.ink);
  count.SetFontStyle(engine::FontStyle::Bold);
  AddLabel<LocalizedText>(g, "Name", {10, h * 0.39f, w - 20, h * 0.1f}, size, "coins|Bold",
                          static_cast<int>(h * 0.07f), layout.ink);
  engine::GameObject& grid = CreateInArea(g, "Grid", {0, 0, w, h}, size).gameObject();
  const float dot = h * 0.05f;
  for (int i = 0; i < 3; ++i) {
    engine::RectTransform& d = CreateInArea(grid, "Dot" + std::to_string(i),
                                            {w / 2 - dot * 2.5f + i * dot * 2, h * 0.31f, dot, dot}, size);
    auto& image = d.gameObject().AddComponent<engine::Image>();
    image.SetSprite(GetUiArt().circle);
    image.SetRaycastTarget(false);
  }
  const engine::Vector2 badgeSize{std::min(h * 0.34f, w * 0.38f), std::min(h * 0.15f, w * 0.17f)};
  engine::RectTransform& badge = CreateInArea(
      g, "Discount", {w - badgeSize.x - 10, h - badgeSize.y - 10, badgeSize.x, badgeSize.y}, size);
  AddPanel(badge, layout.badgeColor).SetRaycastTarget(false);
  AddLabel(badge.gameObject(), "DiscountText", {0, 0, badgeSize.x, badgeSize.y}, badgeSize, "",
           static_cast<int>(badgeSize.y * 0.6f))
      .SetFontStyle(engine::FontStyle::Bold);
  badge.gameObject().SetActive(false);
  const engine::Vector2 priceSize{w - 32, h * 0.22f};
  engine::RectTransform& price = CreateInArea(g, "Price", {16, h * 0.05f, priceSize.x, priceSize.y}, size);
  engine::RectTransform& pricePanel =
      CreateInArea(price.gameObject(), "PriceBackground", {0, 0, priceSize.x, priceSize.y}, priceSize);
  AddPanel(pricePanel, layout.priceColor).SetRaycastTarget(false);
  auto& priceText = AddLabel(price.gameObject(), "PriceText", {0, 0, priceSize.x, priceSize.y}, priceSize, "",
                             static_cast<int>(priceSize.y * 0.55f));
  priceText.SetSpriteSheet(GetUiArt().currencySheet);
  priceText.SetFontStyle(engine::FontStyle::Bold);
  // The former price sits at the card's top left, across from the badge.
  const float formerY = h - badgeSize.y - 10 - h * 0.05f;
  auto& former =
      AddLabel(price.gameObject(), "FormerPriceText", {0, formerY, priceSize.x * 0.4f, badgeSize.y},
               priceSize, "", static_cast<int>(badgeSize.y * 0.6f), layout.badgeColor);
  former.SetSpriteSheet(GetUiArt().currencySheet);
  g.AddComponent<engine::Button>().SetTargetGraphic(&frame);
  return g;
}

// Cards keep their authored size; the group only places them, centred, `spacing` apart.
void Arrange(engine::HorizontalOrVerticalLayoutGroup& group, float spacing) {
  group.SetSpacing(spacing);
  group.SetChildAlignment(engine::TextAnchor::MiddleCenter);
  group.SetChildControlWidth(false);
  group.SetChildControlHeight(false);
  group.SetChildForceExpandWidth(false);
  group.SetChildForceExpandHeight(false);
}

// A row of cards laid out side by side from the left.
engine::RectTransform& BuildRow(engine::GameObject& parent, const std::string& name, const L::CardGrid& grid,
                                const L::ShopWindow& layout, int firstK, float width) {
  engine::RectTransform& row = engine::CreateUIObject(parent, name);
  row.SetAnchors({0, 1}, {0, 1});
  row.SetPivot({0, 1});
  row.SetSizeDelta({width, grid.cardSize.y});
  Arrange(row.gameObject().AddComponent<engine::HorizontalLayoutGroup>(), grid.spacing);
  for (int i = 0; i < grid.perRow; ++i)
    BuildCard(row.gameObject(), layout, grid.prefix, firstK + i, grid.cardSize);
  return row;
}

ShopTabObjects BuildTab(engine::GameObject& content, const L::ShopWindow& layout, const L::CardGrid& grid,
                        ShopTabKind kind) {
  ShopTabObjects out;
  const engine::Vector2 size = SizeOf(layout.content);
  engine::RectTransform& panel =
      CreateInArea(content, std::string(grid.prefix) + "Tab", {0, 0, size.x, size.y}, size);
  out.view = &panel.gameObject().AddComponent<ShopTabView>();
  out.view->kind = kind;
  out.canvasGroup = &panel.gameObject().AddComponent<engine::CanvasGroup>();
  // Hidden and untouchable until the root engages the tab.
  out.canvasGroup->SetAlpha(0);
  out.canvasGroup->SetBlocksRaycasts(false);
  out.canvasGroup->SetInteractable(false);
  if (kind == ShopTabKind::BestOffers) {
    engine::RectTransform& row = BuildRow(panel.gameObject(), "BestOffersContent", grid, layout, 1, size.x);
    row.SetAnchors({0, 0.5f}, {0, 0.5f});
    row.SetPivot({0, 0.5f});
    out.cardsRect = &row;
    return out;
  }
  engine::RectTransform& column =
      engine::CreateUIObject(panel.gameObject(), std::string(grid.prefix) + "VerticalGroup");
  column.SetAnchors({0, 0}, {1, 1});
  column.SetSizeDelta({0, 0});
  Arrange(column.gameObject().AddComponent<engine::VerticalLayoutGroup>(), grid.spacing);
  for (int r = 0; r < grid.rows; ++r)
    BuildRow(column.gameObject(), std::string(grid.prefix) + "Row" + std::to_string(r + 1), grid, layout,
             1 + r * grid.perRow, size.x);
  out.cardsRect = &column;
  return out;
}

}  // namespace

ShopWindowObjects BuildShopWindow(engine::Scene& scene, SceneCanvasObjects& sceneCanvas,
                                  engine::GameObject& installersObject, int sortingOrder) {
  const L::ShopWindow& layout = L::kShopWindow;
  ShopWindowObjects out;
  out.canvas = AddWorkspaceCanvas(scene, sceneCanvas, "ShopCanvas", sortingOrder);
  auto* raycaster = out.canvas.canvas->gameObject().GetComponent<engine::GraphicRaycaster>();
  raycaster->SetEnabled(false);  // touches reach the window only while it is open
  engine::GameObject& ws = out.canvas.workspace->gameObject();

  // The modal layer: a dimmed backdrop over the whole workspace that keeps touches from the
  // scene below, fading with the window (the engine's buttons through its picture, the touch
  // router's areas and gestures through its own touch area).
  engine::RectTransform& modal = CreateStretched(ws, "ShopModal");
  modal.gameObject().AddComponent<engine::Image>().SetColor(layout.backdropColor);
  modal.gameObject().AddComponent<ExclusiveTouchArea>();
  auto& windowGroup = modal.gameObject().AddComponent<engine::CanvasGroup>();
  windowGroup.SetAlpha(0);
  engine::RectTransform& window = Area(modal.gameObject(), layout.window, {1920, 1080});
  AddPanel(window, layout.windowColor);
  const engine::Vector2 ws2 = SizeOf(layout.window);
  engine::GameObject& w = window.gameObject();

  engine::RectTransform& shadow = Area(w, layout.shadow, ws2);
  AddPanel(shadow, layout.shadowColor).SetRaycastTarget(false);
  auto& title =
      AddLabel<LocalizedText>(w, layout.title.name, layout.title.area, ws2, layout.titleSignature, 64);

  auto& view = w.AddComponent<ShopRootView>();
  engine::RectTransform& strip = Area(w, layout.tabsStrip, ws2);
  std::vector<engine::Ref<engine::Text>> labels(4);
  for (const L::TabButton& tab : layout.tabs) {
    LocalizedText* caption = nullptr;
    auto& button =
        AddTextButton<LocalizedText>(strip.gameObject(), tab.name, tab.area, SizeOf(layout.tabsStrip),
                                     layout.cardColor, tab.labelSignature, 44, {}, &caption);
    caption->SetColor(view.unselectedColor);
    labels[static_cast<std::size_t>(tab.tabNumber - 1)] = caption;
    out.tabButtons.push_back(&button);
  }
  // The curtain over the tab buttons that the show pulls aside.
  engine::RectTransform& curtain = CreateInAreaByOffsets(w, "TabsMask", layout.tabsStrip.area, ws2);
  AddPanel(curtain, layout.curtainColor).SetRaycastTarget(false);

  engine::RectTransform& back = Area(w, layout.backButton, ws2);
  auto& backGroup = back.gameObject().AddComponent<engine::CanvasGroup>();
  out.backButton = &AddTextButton(back.gameObject(), "CloseShopButton",
                                  {0, 0, layout.backButton.area.width, layout.backButton.area.height},
                                  SizeOf(layout.backButton), layout.badgeColor, "X", 56, {});

  engine::RectTransform& content = Area(w, layout.content, ws2);
  // Cards sliding in from the side show only inside the content.
  content.gameObject().AddComponent<engine::RectMask2D>();
  ShopTabObjects bestOffers =
      BuildTab(content.gameObject(), layout, layout.bestOffers, ShopTabKind::BestOffers);
  ShopTabObjects coins = BuildTab(content.gameObject(), layout, layout.coins, ShopTabKind::Coins);
  ShopTabObjects crystals = BuildTab(content.gameObject(), layout, layout.crystals, ShopTabKind::Crystals);

  view.shopTabsTexts = labels;
  out.rootView = &view;
  engine::Ref<ShopRootView> viewRef(&view);
  out.backButton->onClick.AddPersistentListener([viewRef] {
    if (viewRef) viewRef->CloseShopClicked();
  });
  for (std::size_t i = 0; i < out.tabButtons.size(); ++i) {
    const int number = layout.tabs[i].tabNumber;
    out.tabButtons[i]->onClick.AddPersistentListener([viewRef, number] {
      if (viewRef) viewRef->TabChangeClicked(number);
    });
  }

  auto& animations = installersObject.AddComponent<ShopAnimationInstaller>();
  animations.shopWindowRectTransform = &window;
  animations.shopShadowRectTransform = &shadow;
  animations.tabsMaskRectTransform = &curtain;
  animations.storeWindowCanvasGroup = &windowGroup;
  animations.backButtonCanvasGroup = &backGroup;
  animations.shopTitleText = &title;
  animations.bestOffersTabCanvasGroup = bestOffers.canvasGroup;
  animations.coinsBundlesTabCanvasGroup = coins.canvasGroup;
  animations.crystalsBundlesTabCanvasGroup = crystals.canvasGroup;
  animations.bestBundlesGroupRectTransform = bestOffers.cardsRect;
  animations.coinsBundlesVerticalGroupRectTransform = coins.cardsRect;
  animations.crystalsBundlesVerticalGroupRectTransform = crystals.cardsRect;
  out.animations = &animations;

  auto& installer = installersObject.AddComponent<ShopInstaller>();
  installer.shopRootView = &view;
  installer.shopWindowGraphicRaycaster = raycaster;
  installer.bestOffers = bestOffers;
  installer.coins = coins;
  installer.crystals = crystals;
  const UiArt& art = GetUiArt();
  installer.shopBundlesConfig.coinsBackground = art.roundedPanel;
  installer.shopBundlesConfig.crystalsBackground = art.roundedPanel;
  if (art.currencySheet && art.currencySheet->sprites.size() > 2) {
    installer.shopBundlesConfig.coinsForeground = art.currencySheet->sprites[1];
    installer.shopBundlesConfig.crystalsForeground = art.currencySheet->sprites[2];
  }
  out.installer = &installer;

  installersObject.AddComponent<ShopServicesInstaller>();
  return out;
}

}  // namespace tickle
