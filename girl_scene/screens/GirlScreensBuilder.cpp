/*
 * Creates the object trees of four screens (areas, item circle, game modes, tickle modes) and
 * connects their components to the views and the installers. Each screen has a Layout step, which
 * builds the objects and returns raw pointers to them in a Parts struct, and a Wire step, which
 * copies those pointers into the fields that use them. BuildGirlScreens finishes all four layouts
 * before any wiring, because some views also hold parts of another screen.
 */
#include "girl_scene/screens/GirlScreensBuilder.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "girl_scene/animations/GirlSceneAnimationsInstaller.h"
#include "girl_scene/layout/GirlSceneLayout.h"
#include "girl_scene/layout/GirlScreensLayout.h"
#include "girl_scene/screens/GirlScreensInstaller.h"
#include "hub/config/GirlAreasPoints.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"
#include "ui/widgets/RadialLayoutGroup.h"

namespace tickle {

namespace {

namespace L = girl_screens_layout;
using engine::Vector2;
// The size in which the areas of a screen's direct children are measured. Each InsetArea call has
// to be given the size of its own parent: kWorkspace under a screen or a rect stretched over one,
// the box's size under a box. A mismatch would give the child wrong insets.
constexpr Vector2 kWorkspace{1920, 1080};
const L::Palette& P = L::kPalette;

Vector2 SizeOf(engine::Rect r) { return {r.width, r.height}; }

// The area of `size` centred at `at`.
engine::Rect Around(Vector2 at, Vector2 size) {
  // A size of {200, 100} centred at {960, 540} gives {860, 490, 200, 100}.
  return {at.x - size.x / 2, at.y - size.y / 2, size.x, size.y};
}

ui::ImageDesc Panel(engine::Color color, bool raycast) {
  // Sliced drawing keeps the rounded corners in shape at any panel size. Callers pass raycast as
  // true for a panel that carries a button and false for a plain backdrop, which should not catch
  // taps.
  return {.sprite = GetUiArt().roundedPanel,
          .color = color,
          .type = engine::Image::Type::Sliced,
          .raycastTarget = raycast};
}

// A ring filled clockwise from the top.
ui::ImageDesc Ring(std::shared_ptr<engine::Sprite> sprite, engine::Color color, float fill,
                   bool raycast = false) {
  // DrawRing also cuts its segments clockwise from the top, so a fill of k / count ends in the
  // middle of a gap: 3/7 on the seven-segment sprite is about 154.3 degrees, the end of the third
  // segment.
  return {.sprite = std::move(sprite),
          .color = color,
          .type = engine::Image::Type::Filled,
          .fillMethod = engine::Image::FillMethod::Radial360,
          .fillOrigin = 2,
          .fillAmount = fill,
          .raycastTarget = raycast};
}

// A longer translation shrinks to show whole in its box.
ui::LabelDesc Caption(const char* signature, int fontSize, engine::Color color = P.ink) {
  return {.text = signature, .fontSize = fontSize, .minFontSize = CaptionMinSize(fontSize), .color = color};
}

engine::CanvasGroup& Group(engine::RectTransform& rect, float alpha = 1) {
  auto& group = rect.gameObject().AddComponent<engine::CanvasGroup>();
  group.SetAlpha(alpha);
  return group;
}

struct ScreenParts {
  engine::GameObject* object;
  engine::CanvasGroup* group;
};
ScreenParts Screen(engine::GameObject& parent, const char* name) {
  // The object stays active and only its group starts at alpha 0, so a screen is shown by raising
  // the group, not by activating the object. The Wire steps hand the group to the views;
  // GirlAreasScreenView, for one, sets it to 1 in ShowScreen.
  engine::RectTransform& rt = ui::Rect(parent, {.name = name, .anchors = ui::kStretch});
  return {&rt.gameObject(), &Group(rt, 0)};
}

// A dimmer over the whole screen, clear until the sequences fade it in.
engine::Image& Dimmer(engine::GameObject& screen, const char* name) {
  // Takes no raycasts, so that an image as large as the screen does not catch taps meant for the
  // buttons.
  return ui::Image(ui::Rect(screen, {.name = name, .anchors = ui::kStretch}),
                   {.color = {0, 0, 0, 0}, .raycastTarget = false});
}

struct HelpParts {
  engine::RectTransform* mask;
  engine::RectTransform* text;
  LocalizedText* label;
};
// The mask is a panel that clips its line; the line sits in the mask's middle.
HelpParts HelpLine(engine::GameObject& screen, const L::HelpLine& help) {
  auto& mask = ui::Rect(screen, ui::InsetArea(help.mask.name, help.mask.area, kWorkspace));
  ui::Image(mask, Panel(P.panel, false));
  mask.gameObject().AddComponent<engine::RectMask2D>();
  // Anchored to the mask's left edge, the line reaches the middle through an x of half the mask's
  // width: 400 in a mask 800 wide. The offset is fixed here from the layout's width, so a later
  // change of the mask's width does not recentre the line.
  auto& text = ui::Rect(mask, {.name = help.text.box.name,
                               .anchors = ui::kMiddleLeft,
                               .position = {help.mask.area.width / 2, 0},
                               .size = SizeOf(help.text.box.area)});
  auto& label = ui::Label<LocalizedText>(text, Caption(help.text.signature, help.text.fontSize));
  return {&mask, &text, &label};
}

struct BackParts {
  CustomButton* button;
  engine::Image* image;
};
BackParts BackButton(engine::GameObject& screen, const L::Label& label) {
  auto& rt = ui::Rect(screen, ui::InsetArea(label.box.name, label.box.area, kWorkspace));
  // The panel image is returned beside the button because three of the views keep a reference to
  // it; the areas screen uses the button alone.
  engine::Image& image = ui::Image(rt, Panel(P.button, true));
  auto& button = rt.gameObject().AddComponent<CustomButton>();
  ui::Label<LocalizedText>(
      ui::Rect(rt, {.name = "Caption", .anchors = ui::kStretch, .offsetMin = {10, 0}, .offsetMax = {-10, 0}}),
      Caption(label.signature, label.fontSize));
  return {&button, &image};
}

// A round "?" button.
struct InfoParts {
  engine::CanvasGroup* group;
  CustomButton* button;
};
InfoParts InfoButton(engine::GameObject& parent, const char* name, engine::Rect area) {
  auto& rt = ui::Rect(parent, ui::InsetArea(name, area, kWorkspace));
  // The group sits on the button's own object, so one alpha value fades the circle and its mark
  // together.
  engine::CanvasGroup& group = Group(rt);
  ui::Image(rt, {.sprite = GetUiArt().circle, .color = P.accent});
  auto& button = rt.gameObject().AddComponent<CustomButton>();
  ui::Label(ui::Rect(rt, {.name = "Mark", .anchors = ui::kStretch}),
            {.text = "?", .font = "Inter-Bold", .fontSize = 40, .color = P.ink});
  return {&group, &button};
}

// ---- areas ----

struct AreaCircleParts {
  engine::RectTransform* rect;
  engine::Image* back;
  engine::Image* ring;
  GirlAreaButton* button;
};
struct AreasParts {
  ScreenParts screen;
  GirlAreasScreenView* view;
  HelpParts help;
  std::array<AreaCircleParts, 4> circles;
  engine::CanvasGroup* backGroup;
  BackParts back;
};

// The circles stretch over the workspace (the touch areas are read from stretched rectangles)
// and stand at the first episode's points until the points' service moves them.
AreasParts LayoutAreas(engine::GameObject& interfaceRoot, const GirlAreasCircleSprites& rings) {
  const L::AreasLayout& l = L::kAreas;
  AreasParts out{};
  out.screen = Screen(interfaceRoot, "GirlAreasScreen");
  engine::GameObject& areas = *out.screen.object;
  out.view = &areas.AddComponent<GirlAreasScreenView>();
  out.help = HelpLine(areas, l.help);
  const auto& first = girl_layout::kEpisodeAreaPoints[0];
  // Listed in the order of GirlAreaName 1 to 4. The same index picks the caption in l.names below
  // and the point rect and image slots in WireAreas, and GirlAreasModel fires its sprite events
  // with it. Reordering one of these lists alone would tie a button to another area's place, name
  // or fill.
  const Vector2 firstPoints[] = {first.armpitsGirlAreaPointPosition, first.bellyGirlAreaPointPosition,
                                 first.hipsGirlAreaPointPosition, first.footsGirlAreaPointPosition};
  for (int i = 0; i < 4; ++i) {
    AreaCircleParts& c = out.circles[i];
    const std::string name = std::string(EnumName(static_cast<GirlAreaName>(i + 1))) + "Button";
    c.rect = &ui::Rect(areas, ui::InsetArea(name, Around(firstPoints[i], l.circle), kWorkspace));
    // Both rings begin with seven segments; GirlAreasModel::SetDivisionsTypeOnGirlAreaCircles
    // later swaps in the sprites for the configured counts. The back ring is full and takes the
    // taps, being on the button's own object, while the foreground is a child that starts empty
    // and takes none.
    c.back =
        &ui::Image(*c.rect, Ring(rings.GetGirlAreaCircleBackgroundByDivisionsType(7), P.ringBack, 1, true));
    c.ring = &ui::Image(ui::Rect(*c.rect, {.name = "Foreground", .anchors = ui::kStretch}),
                        Ring(rings.GetGirlAreaCircleForegroundByDivisionsType(7), P.accent, 0));
    c.button = &c.rect->gameObject().AddComponent<GirlAreaButton>();
    // Centred across the circle, so l.name contributes its y, width and height but not its x: a
    // name 200 wide on a circle 300 wide starts at x = 50.
    auto& label = ui::Rect(
        *c.rect,
        ui::InsetArea("Name", {l.circle.x / 2 - l.name.width / 2, l.name.y, l.name.width, l.name.height},
                      l.circle));
    ui::Image(label, Panel(P.panel, false));
    ui::Label<LocalizedText>(
        ui::Rect(label,
                 {.name = "Text", .anchors = ui::kStretch, .offsetMin = {10, 0}, .offsetMax = {-10, 0}}),
        Caption(l.names[i], 38));
  }
  // The back button has a group of its own inside the screen's. ShowScreen raises it after the
  // show sequence and HideScreen clears it before the hide sequence, so the button is out of sight
  // during both. The rect is stretched, which keeps the button's area measured in the workspace.
  auto& backGroupRect = ui::Rect(areas, {.name = "BackToMenuButtonGroup", .anchors = ui::kStretch});
  out.backGroup = &Group(backGroupRect, 0);
  out.back = BackButton(backGroupRect.gameObject(), l.back);
  return out;
}

// Each episode's circles stand at its own points, over that girl's areas in its clips; a point is
// placed from the workspace's centre.
void WireAreas(const AreasParts& p, GirlSceneAnimationsInstaller& anim, engine::GameObject& installers) {
  GirlAreasScreenView& view = *p.view;
  view.girlAreasCanvasGroup = p.screen.group;
  anim.girlAreasHelpTextMaskRect = p.help.mask;
  anim.girlAreasHelpTextRect = p.help.text;
  auto& points = installers.AddComponent<GirlAreasPointsLocationServiceInstaller>();
  const Vector2 middle{kWorkspace.x / 2, kWorkspace.y / 2};
  // A workspace point of {1160, 440} becomes {200, -100}. The configs are appended in table order,
  // so a config's position in the list follows the episode's position in kEpisodeAreaPoints.
  for (const auto& e : girl_layout::kEpisodeAreaPoints)
    points.episodePointLocationConfigs.push_back(
        {e.armpitsGirlAreaPointPosition - middle, e.bellyGirlAreaPointPosition - middle,
         e.hipsGirlAreaPointPosition - middle, e.footsGirlAreaPointPosition - middle});
  // Pointers to the installer's four separate fields, in the order of GirlAreaName, so that the
  // loop below can fill them by index.
  engine::Ref<engine::RectTransform>* pointRects[] = {
      &points.armpitsGirlAreaPointRect, &points.bellyGirlAreaPointRect, &points.hipsGirlAreaPointRect,
      &points.footsGirlAreaPointRect};
  for (int i = 0; i < 4; ++i) {
    const AreaCircleParts& c = p.circles[i];
    *pointRects[i] = c.rect;
    c.button->girlArea = static_cast<GirlAreaName>(i + 1);
    c.button->girlAreasScreenView = &view;
    // Each image goes into two lists, the view's for swapping sprites and the installer's for the
    // animations. Nothing but the order of these appends links an image to its area, so the loop
    // has to run from the first area to the last.
    view.girlAreasBackgroundCircleImages.emplace_back(c.back);
    view.girlAreasForegroundCircleImages.emplace_back(c.ring);
    anim.girlAreasBackgroundImages.emplace_back(c.back);
    anim.girlAreasForegroundImages.emplace_back(c.ring);
  }
  view.backToMenuButtonGroup = p.backGroup;
  view.backToMenuButton = p.back.button;
}

// ---- item circle ----

struct InventoryParts {
  ScreenParts screen;
  InventoryScreenView* view;
  engine::Image* background;
  engine::RectTransform* circles;
  engine::Image* highlight;
  engine::Image* dark;
  engine::Image* freeplayBack;
  engine::Image* freeplayDark;
  CustomButton* freeplay;
  LocalizedText* centerText;
  engine::RectTransform* content;
  RadialLayoutGroup* layout;
  std::vector<ItemButton*> items;  // item i stands for TickleItem i
  HelpParts help;
  BackParts back;
};

InventoryParts LayoutInventory(engine::GameObject& interfaceRoot, const GirlAreasCircleSprites& rings) {
  const L::InventoryLayout& il = L::kInventory;
  const auto& art = GetUiArt();
  InventoryParts out{};
  out.screen = Screen(interfaceRoot, "InventoryScreen");
  engine::GameObject& inventory = *out.screen.object;
  out.view = &inventory.AddComponent<InventoryScreenView>();
  out.background = &Dimmer(inventory, "InventoryBackground");
  const Vector2 circle{il.circle, il.circle};
  // The rings, the free-play button and the items all hang from this one square. The installer
  // receives it as circlesParentRectTransform, so moving or scaling it takes the whole circle
  // along.
  auto& parent = ui::Rect(inventory, ui::InsetArea("CirclesParent", Around(il.centre, circle), kWorkspace));
  out.circles = &parent;
  out.highlight = &ui::Image(ui::Rect(parent, {.name = "InventoryCircleHighlight", .anchors = ui::kStretch}),
                             {.sprite = rings.WholeRing(), .color = P.highlight, .raycastTarget = false});
  // Starts empty and with the eight-segment sprite. WireInventory gives this same image to the
  // sequences and to the view.
  out.dark = &ui::Image(ui::Rect(parent, {.name = "InventoryForegroundCircleImage", .anchors = ui::kStretch}),
                        Ring(rings.GetGirlAreaCircleForegroundByDivisionsType(8), P.accent, 0));

  // The free-play circle in the middle.
  const Vector2 freeplaySize{il.freeplay, il.freeplay};
  // Measured in the parent's own coordinates, where circle / 2 is the middle. With a circle of 800
  // and a free-play size of 300 the area is {250, 250, 300, 300}.
  auto& freeplay =
      ui::Rect(parent, ui::InsetArea("StartFreeplayButton", Around(circle / 2, freeplaySize), circle));
  out.freeplayBack =
      &ui::Image(freeplay, {.sprite = art.circle, .color = {P.panel.r, P.panel.g, P.panel.b, 0.55f}});
  // An uncut ring stretched over the button, empty at first. Ring leaves raycasts off by default,
  // so it does not take the button's taps.
  out.freeplayDark = &ui::Image(ui::Rect(freeplay, {.name = "FreeplayCircleDark", .anchors = ui::kStretch}),
                                Ring(rings.WholeRing(), P.gold, 0));
  out.freeplay = &freeplay.gameObject().AddComponent<CustomButton>();
  out.centerText = &ui::Label<LocalizedText>(
      ui::Rect(freeplay, ui::InsetArea(il.center.box.name, il.center.box.area, freeplaySize)),
      Caption(il.center.signature, il.center.fontSize));

  // The items, hidden until the circle shows the area's.
  auto& content = ui::Rect(parent, {.name = "ItemsContent", .anchors = ui::kStretch});
  out.content = &content;
  out.layout = &content.gameObject().AddComponent<RadialLayoutGroup>();
  out.layout->SetRadius(il.itemsRadius);
  out.layout->SetClockwise(true);
  // Makes one button per TickleItem value from 0 up to and including Mask, so that an index into
  // items equals the enum value. An item numbered after Mask would get no button, and skipping a
  // value here would shift the ones behind it, since WireInventory casts the index back.
  for (int i = 0; i <= static_cast<int>(TickleItem::Mask); ++i) {
    const auto item = static_cast<TickleItem>(i);
    auto& rt = ui::Rect(content, {.name = std::string(EnumName(item)) + "Item_Image", .size = il.item});
    // No sprite is given here; preserveAspect lets icons of differing proportions fit the same
    // item box undistorted.
    ui::Image(rt, {.preserveAspect = true});
    ui::Image(ui::Rect(rt, {.name = "Lock", .anchors = ui::kBottomRight, .pivot = {1, 0}, .size = il.lock}),
              {.sprite = art.circle, .color = P.lock, .raycastTarget = false});
    out.items.push_back(&rt.gameObject().AddComponent<ItemButton>());
    rt.gameObject().SetActive(false);
  }

  out.help = HelpLine(inventory, il.help);
  out.back = BackButton(inventory, il.back);
  return out;
}

void WireInventory(const InventoryParts& p, GirlSceneAnimationsInstaller& anim,
                   GirlScreensInstaller& screens) {
  InventoryScreenView& view = *p.view;
  view.inventoryCanvasGroup = p.screen.group;
  anim.inventoryBackgroundImage = p.background;
  anim.circlesParentRectTransform = p.circles;
  anim.inventoryCircleHighlighImage = p.highlight;
  anim.inventoryCircleDarkImage = p.dark;
  // The very image the installer got as inventoryCircleDarkImage: whatever the view does to it
  // also shows in the sequences' ring.
  view.foregroundCircleImage = p.dark;
  anim.inventoryFreeplayCircleBackgroundImage = p.freeplayBack;
  anim.inventoryFreeplayCircleDarkImage = p.freeplayDark;
  view.startFreeplayButtonImage = p.freeplay;
  anim.circleCenterText = p.centerText;
  anim.itemsContent = &p.content->gameObject();
  for (std::size_t i = 0; i < p.items.size(); ++i) {
    // This assignment is what gives a button its item; LayoutInventory only names the object after
    // it. The installer and the view then receive the same buttons in the same order.
    p.items[i]->targetItem = static_cast<TickleItem>(i);
    screens.itemButtons.emplace_back(p.items[i]);
    view.itemButtons.emplace_back(p.items[i]);
  }
  anim.inventoryHelpTextMaskRect = p.help.mask;
  anim.inventoryHelpTextRect = p.help.text;
  view.backToGirlAreasButton = p.back.button;
  view.backButtonImage = p.back.image;
}

// ---- game modes ----

struct ModeParts {
  engine::RectTransform* mask;
  GameModeButton* button;
  LocalizedText* text;
  engine::RectTransform* underline;
  engine::Image* cover;
  InfoParts info;
};
struct GameModesParts {
  ScreenParts screen;
  GameModesScreenView* view;
  engine::Image* background;
  engine::Image* miniDark;
  engine::Image* miniHighlight;
  engine::Image* selected;
  // The two buttons are built by the same function and stay alike until WireGameModes gives each
  // its mode.
  ModeParts tickle, explore;
  engine::RectTransform* magnifier;
  engine::CanvasGroup* magnifierGroup;
  engine::Image* lens;
  HelpParts help;
  BackParts back;
};

// A mode button: its panel clips its name, the name's underline and the cover the sequences
// slide off them; its "?" stands above the button's right end.
ModeParts ModeButton(engine::GameObject& screen, const L::Box& box, const char* signature,
                     const char* infoName) {
  const L::GameModesLayout& gl = L::kGameModes;
  ModeParts parts{};
  auto& rt = ui::Rect(screen, ui::InsetArea(box.name, box.area, kWorkspace));
  parts.mask = &rt;
  ui::Image(rt, Panel(P.button, true));
  // Cuts off whatever reaches beyond the button's rect, which lets the text, underline and cover
  // move inside it without showing outside.
  rt.gameObject().AddComponent<engine::RectMask2D>();
  parts.button = &rt.gameObject().AddComponent<GameModeButton>();
  parts.text = &ui::Label<LocalizedText>(ui::Rect(rt, ui::InsetArea("Text", gl.text, SizeOf(box.area))),
                                         Caption(signature, gl.fontSize));
  parts.underline = &ui::Rect(rt, ui::InsetArea("Underline", gl.underline, SizeOf(box.area)));
  ui::Image(*parts.underline, {.color = P.ink, .raycastTarget = false});
  // Covers the whole button but takes no raycasts, so the button can still be tapped while its
  // name is hidden.
  parts.cover = &ui::Image(ui::Rect(rt, {.name = "TextMask", .anchors = ui::kStretch}),
                           {.color = P.cover, .raycastTarget = false});
  // Added to the screen and not to the button, whose RectMask2D would cut it off. Its area is
  // therefore the button's corner plus the offset in gl.info: a box at {1200, 400} with an offset
  // of {300, -60} puts it at {1500, 340}.
  parts.info = InfoButton(screen, infoName,
                          {box.area.x + gl.info.x, box.area.y + gl.info.y, gl.info.width, gl.info.height});
  return parts;
}

GameModesParts LayoutGameModes(engine::GameObject& interfaceRoot, const GirlAreasCircleSprites& rings) {
  const L::GameModesLayout& gl = L::kGameModes;
  const auto& art = GetUiArt();
  GameModesParts out{};
  out.screen = Screen(interfaceRoot, "GameModesScreen");
  engine::GameObject& gameModes = *out.screen.object;
  out.view = &gameModes.AddComponent<GameModesScreenView>();
  out.background = &Dimmer(gameModes, "GameModesBackground");
  const Vector2 mini{gl.miniCircle, gl.miniCircle};
  // Centred on the item circle's centre from the inventory layout, not on a point of its own, so
  // moving the item circle there moves this one too.
  auto& miniRect =
      ui::Rect(gameModes, ui::InsetArea("MiniCircle", Around(L::kInventory.centre, mini), kWorkspace));
  out.miniDark = &ui::Image(ui::Rect(miniRect, {.name = "MiniCircleDark", .anchors = ui::kStretch}),
                            {.sprite = art.circle, .color = P.panel, .raycastTarget = false});
  out.miniHighlight = &ui::Image(ui::Rect(miniRect, {.name = "MiniCircleHighlight", .anchors = ui::kStretch}),
                                 {.sprite = rings.WholeRing(), .color = P.accent, .raycastTarget = false});
  // Left without a sprite, since no item has been picked when the screen is built. Around(mini /
  // 2, ...) centres it in the small circle's own coordinates.
  out.selected =
      &ui::Image(ui::Rect(miniRect, ui::InsetArea("GameModesSelectedItemImage",
                                                  Around(mini / 2, {gl.miniItem, gl.miniItem}), mini)),
                 {.preserveAspect = true, .raycastTarget = false});

  out.tickle = ModeButton(gameModes, gl.tickle, gl.tickleSignature, "TickleInfoButton");
  out.explore = ModeButton(gameModes, gl.explore, gl.exploreSignature, "ExploreInfoButton");
  // ModeButton calls the label of either button "Text"; this one gets a distinct name in the
  // object tree.
  out.explore.text->gameObject().SetName("ExploreButtonText");

  out.magnifier = &ui::Rect(gameModes, ui::InsetArea(gl.magnifier.name, gl.magnifier.area, kWorkspace));
  // Two separate alphas govern the magnifier: its group starts at 1, while the lens colour below
  // starts at 0 and keeps it unseen. Raising the group alone would not make the lens appear; its
  // image colour has to change as well.
  out.magnifierGroup = &Group(*out.magnifier);
  out.lens = &ui::Image(
      *out.magnifier,
      {.sprite = rings.WholeRing(), .color = {P.gold.r, P.gold.g, P.gold.b, 0}, .raycastTarget = false});

  out.help = HelpLine(gameModes, gl.help);
  out.back = BackButton(gameModes, gl.back);
  return out;
}

void WireGameModes(const GameModesParts& p, const InventoryParts& inventory,
                   GirlSceneAnimationsInstaller& anim) {
  GameModesScreenView& view = *p.view;
  view.gameModesCanvasGroup = p.screen.group;
  view.inventoryCanvasGroup = inventory.screen.group;
  anim.gameModesBackgroundImage = p.background;
  anim.miniCircleDarkImage = p.miniDark;
  anim.miniCircleHighlighImage = p.miniHighlight;
  anim.miniCircleSelectedItemImage = p.selected;
  view.selectedItemImage = p.selected;
  p.tickle.button->gameMode = GameMode::Tickle;
  // Needed because GameModeButton defaults to Tickle: without it the explore button would report
  // the tickle mode.
  p.explore.button->gameMode = GameMode::Explore;
  p.tickle.button->view = &view;
  p.explore.button->view = &view;
  anim.tickleMaskImageRect = p.tickle.mask;
  anim.exploreMaskImageRect = p.explore.mask;
  anim.tickleTextMaskImage = p.tickle.cover;
  anim.exploreTextMaskImage = p.explore.cover;
  anim.tickleButtonText = p.tickle.text;
  anim.exploreButtonText = p.explore.text;
  // The view and the installer share this one label, so a text set through the view is the one the
  // sequences animate.
  view.exploreButtonText = p.explore.text;
  anim.tickleTextUnderlineRectTransform = p.tickle.underline;
  anim.exploreTextUnderlineRectTransform = p.explore.underline;
  anim.tickleTextInfoGroup = p.tickle.info.group;
  anim.exploreTextInfoGroup = p.explore.info.group;
  view.tickleInfoButton = p.tickle.info.button;
  view.exploreInfoButton = p.explore.info.button;
  anim.gameModesMagnifierRectTransform = p.magnifier;
  anim.gameModesMagnifierImage = p.lens;
  anim.gameModesMagnifierCanvasGroup = p.magnifierGroup;
  anim.gameModesHelpTextMaskRect = p.help.mask;
  anim.gameModesHelpTextRect = p.help.text;
  view.backToInventoryButton = p.back.button;
  view.backToInventoryButtonImage = p.back.image;
  // Taken from the inventory's parts and not from its view, so this step does not depend on
  // WireInventory having run.
  view.backToGirlAreasButtonImage = inventory.back.image;
}

// ---- tickle modes ----

struct TickleModeParts {
  TickleModeButton* button;
  engine::RectTransform* text;
  std::vector<engine::Image*> stars;
};
struct TickleModesParts {
  ScreenParts screen;
  TickleModesScreenView* view;
  engine::CanvasGroup* buttonsGroup;
  engine::CanvasGroup* backgroundGroup;
  engine::RectTransform* elements;
  engine::RectTransform* separator;
  TickleModeParts easy, hard;
  engine::CanvasGroup* hardGroup;
  engine::RectTransform* lock;
  engine::Image* lockImage;
  CustomButton* lockButton;
  HelpParts help;
  BackParts back;
};

// A mode button with its three stars; the mode's name is the panel's own child beside it, so that
// it stays in view while the hard button is locked.
TickleModeParts TickleModeButtonOf(engine::RectTransform& elements, const L::Box& box,
                                   const char* signature) {
  const L::TickleModesLayout& tl = L::kTickleModes;
  TickleModeParts parts{};
  auto& rt = ui::Rect(elements, ui::InsetArea(box.name, box.area, tl.elements));
  ui::Image(rt, Panel(P.button, true));
  parts.button = &rt.gameObject().AddComponent<TickleModeButton>();
  // The name's area is the button's corner plus the offset in tl.modeText, both in the panel's
  // coordinates, because the name is not a child of the button.
  parts.text = &ui::Rect(elements, ui::InsetArea(std::string(box.name) + "Text",
                                                 {box.area.x + tl.modeText.x, box.area.y + tl.modeText.y,
                                                  tl.modeText.width, tl.modeText.height},
                                                 tl.elements));
  ui::Label<LocalizedText>(*parts.text, Caption(signature, tl.fontSize));
  // The stars are the button's children and are measured from its corner. With starsX = 20 and
  // starStep = 50 they stand at x = 20, 70 and 120.
  for (int k = 0; k < 3; ++k)
    parts.stars.push_back(&ui::Image(
        ui::Rect(rt, ui::InsetArea("Star" + std::to_string(k + 1),
                                   {tl.starsX + k * tl.starStep, tl.starsY, tl.starSize, tl.starSize},
                                   SizeOf(box.area))),
        {.sprite = GetUiArt().circle, .color = P.gold, .raycastTarget = false}));
  return parts;
}

TickleModesParts LayoutTickleModes(engine::GameObject& interfaceRoot) {
  const L::TickleModesLayout& tl = L::kTickleModes;
  TickleModesParts out{};
  out.screen = Screen(interfaceRoot, "TickleModesScreen");
  out.view = &out.screen.object->AddComponent<TickleModesScreenView>();
  // A second group inside the screen's, and both start clear. WireTickleModes gives the outer one
  // to the game modes view and the inner one to the tickle modes view, so the panel shows only
  // when both have been raised.
  auto& buttons =
      ui::Rect(*out.screen.object, {.name = "TickleModesButtonsCanvasGroup", .anchors = ui::kStretch});
  out.buttonsGroup = &Group(buttons, 0);

  auto& background = ui::Rect(buttons, {.name = "TickleModesBackground", .anchors = ui::kStretch});
  // The darkness is fixed at 0.45 in the image, and the installer receives just the group around
  // it. This differs from Dimmer, whose image colour itself starts clear.
  ui::Image(background, {.color = {0, 0, 0, 0.45f}, .raycastTarget = false});
  out.backgroundGroup = &Group(background);

  // Stretched with offsets over the workspace, so that its centre is its anchored position.
  out.elements = &ui::Rect(
      buttons,
      ui::InsetArea("TickleModeElements", Around(kWorkspace / 2 + tl.elementsAt, tl.elements), kWorkspace));
  engine::RectTransform& elements = *out.elements;
  ui::Image(elements, Panel(P.cover, false));
  out.separator = &ui::Rect(elements, ui::InsetArea(tl.separator.name, tl.separator.area, tl.elements));
  ui::Image(*out.separator, {.color = P.ink, .raycastTarget = false});

  out.easy = TickleModeButtonOf(elements, tl.easy, tl.easySignature);
  // The hard button and its stars fade together while the hard mode is locked.
  out.hard = TickleModeButtonOf(elements, tl.hard, tl.hardSignature);
  out.hardGroup = &out.hard.button->gameObject().AddComponent<engine::CanvasGroup>();

  // A child of the panel and not of the hard button: inside the button it would fade along with
  // hardGroup, just when the lock has to be seen. Its area is the hard button's corner plus the
  // offset in tl.lock.
  out.lock = &ui::Rect(elements, ui::InsetArea("HardLockImage",
                                               {tl.hard.area.x + tl.lock.x, tl.hard.area.y + tl.lock.y,
                                                tl.lock.width, tl.lock.height},
                                               tl.elements));
  out.lockImage = &ui::Image(*out.lock, {.sprite = GetUiArt().circle});
  out.lockButton = &out.lock->gameObject().AddComponent<CustomButton>();
  // The one object carries both the lock's image and its button, and it ends up under this name; a
  // search for "HardLockImage" would not find it.
  out.lock->gameObject().SetName("HardLockButton");

  out.help = HelpLine(buttons.gameObject(), tl.help);
  out.back = BackButton(buttons.gameObject(), tl.back);
  // The panel starts switched off, unlike those of the other back buttons. WireTickleModes hands
  // this image to the view as backToGameModesButtonImage.
  out.back.image->SetEnabled(false);
  return out;
}

void WireTickleModes(const TickleModesParts& p, const GameModesParts& gameModes,
                     GirlSceneAnimationsInstaller& anim) {
  TickleModesScreenView& view = *p.view;
  gameModes.view->tickleModesCanvasGroup = p.screen.group;
  view.tickleModesButtonsGroup = p.buttonsGroup;
  view.gameModesGroup = gameModes.screen.group;
  anim.tickleModesBackgroundCanvasGroup = p.backgroundGroup;
  anim.tickleModeElementsRectTransform = p.elements;
  anim.whiteSeparatorRectTransform = p.separator;
  // TickleModeButtonOf builds both buttons alike, so the mode and the view are set here, before
  // the buttons are used.
  const std::pair<const TickleModeParts*, TickleGameMode> modes[] = {{&p.easy, TickleGameMode::Easy},
                                                                     {&p.hard, TickleGameMode::Hard}};
  for (auto [mode, gameMode] : modes) {
    mode->button->tickleGameMode = gameMode;
    mode->button->view = &view;
    // With the lock and the back button appended further down, this step adds four entries to the
    // list: easy, hard, lock, back.
    view.updatableCustomButtons.emplace_back(mode->button);
  }
  anim.easyTextRectTransform = p.easy.text;
  anim.hardTextRectTransform = p.hard.text;
  // Appended from the first star to the third, so a star's place in either list matches its place
  // on the button.
  for (engine::Image* star : p.easy.stars) anim.easyFeatherImages.emplace_back(star);
  for (engine::Image* star : p.hard.stars) anim.hardFeatherImages.emplace_back(star);
  view.tickleHardButtonCanvasGroup = p.hardGroup;
  view.hardLockImage = p.lockImage;
  anim.lockImageRectTransform = p.lock;
  view.hardLockButton = p.lockButton;
  view.updatableCustomButtons.emplace_back(p.lockButton);
  anim.tickleModesHelpTextMaskRect = p.help.mask;
  anim.tickleModesHelpTextRect = p.help.text;
  view.tickleModesHelpText = p.help.label;
  view.backToGameModesButton = p.back.button;
  view.backToGameModesButtonImage = p.back.image;
  view.updatableCustomButtons.emplace_back(p.back.button);
  // Read from the game modes view, not from its parts, so WireGameModes must have filled the field
  // already. Called the other way round, this would copy an empty reference.
  view.backToInventoryButtonImage = gameModes.view->backToInventoryButtonImage;
}

}  // namespace

GirlScreensObjects BuildGirlScreens(engine::GameObject& interfaceRoot, engine::GameObject& installers) {
  // The installers come first because the Wire steps write into them. Their fields are filled only
  // when the last of those steps has returned, so nothing should read them earlier.
  auto& anim = installers.AddComponent<GirlSceneAnimationsInstaller>();
  auto& screens = installers.AddComponent<GirlScreensInstaller>();
  // A local is enough: the object has no state, and the sprites it returns live on in a static
  // cache and in the images that share them.
  const GirlAreasCircleSprites rings;
  const AreasParts areas = LayoutAreas(interfaceRoot, rings);
  const InventoryParts inventory = LayoutInventory(interfaceRoot, rings);
  const GameModesParts gameModes = LayoutGameModes(interfaceRoot, rings);
  const TickleModesParts tickleModes = LayoutTickleModes(interfaceRoot);

  WireAreas(areas, anim, installers);
  WireInventory(inventory, anim, screens);
  WireGameModes(gameModes, inventory, anim);
  WireTickleModes(tickleModes, gameModes, anim);
  screens.girlAreasScreenView = areas.view;
  screens.inventoryScreenView = inventory.view;
  screens.gameModesScreenView = gameModes.view;
  screens.tickleModesScreenView = tickleModes.view;
  screens.itemsLayout = inventory.layout;

  // Holds plain pointers to components on the objects under interfaceRoot and on installers, so
  // the result is valid only as long as those objects exist.
  GirlScreensObjects out;
  out.animations = &anim;
  out.screens = &screens;
  out.areas = areas.view;
  out.inventory = inventory.view;
  out.gameModes = gameModes.view;
  out.tickleModes = tickleModes.view;
  out.itemsLayout = inventory.layout;
  return out;
}

}  // namespace tickle
