/*
 * Builds the explore end window as a tree of UI objects and collects pointers to the parts that
 * are animated, switched or clicked. Boxes from the layout are placed against the size of their
 * parent, so each call passes the box together with that size. The win and lose presets share one
 * builder and lie in the same place; the underside belongs to both. The two installers receive the
 * collected pointers at the end, when the tree is complete.
 */
#include "games/explore/layout/ExploreEndGameWindowLayout.h"

#include "engine/ui/Layout.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/GameIcons.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {
namespace L = explore_end_window_layout;
using end_window_layout::Area;
using end_window_layout::Caption;
using end_window_layout::HiddenGroup;
using end_window_layout::SizeOf;
using engine::Vector2;

// The size the panel, shadow and underside boxes are measured against. Boxes inside a panel use
// that panel's size instead.
constexpr Vector2 kWorkspace{1920, 1080};

// The rounded panel tinted `color`, or `sprite` nine-sliced in its place.
engine::Image& Picture(engine::RectTransform& rect, engine::Color color,
                       const std::shared_ptr<engine::Sprite>& sprite = nullptr) {
  // Pictures take no raycasts, so one lying over a button, such as its underline or fill, does not
  // catch the pointer.
  return ui::Image(rect, {.sprite = sprite ? sprite : GetUiArt().roundedPanel,
                          .color = color,
                          .type = engine::Image::Type::Sliced,
                          .raycastTarget = false});
}

// A child of a layout group: a fixed size that the group places.
engine::RectTransform& Placed(engine::GameObject& parent, const L::Box& b) {
  // Only the name and size of the box are used; its x and y are dropped, because the group sets
  // the position.
  return ui::Rect(parent, {.name = b.name, .anchors = ui::kBottomLeft, .size = SizeOf(b)});
}

// The underline is returned beside the button because the window's objects keep a separate pointer
// to each.
struct ButtonParts {
  engine::Button* button;
  engine::RectTransform* underline;
};
ButtonParts CaptionedButton(engine::RectTransform& rt, const L::CaptionedButton& b,
                            const L::ExploreEndWindow& l) {
  end_window_layout::Panel(rt, l.button);
  auto& button = ui::Button(rt);
  // Caption and underline are measured from the button's own corner, not the panel's. The Easy
  // underline starts at 40 and is 160 wide in a 240 wide button, which leaves 40 on either side.
  Caption(rt.gameObject(), b.caption, SizeOf(b.box), l.ink);
  engine::RectTransform& underline = Area(rt.gameObject(), b.underline, SizeOf(b.box));
  Picture(underline, l.accent);
  return {&button, &underline};
}
}  // namespace

ExploreEndGameWindowBuilt BuildExploreEndGameWindow(engine::GameObject& workspace,
                                                    engine::GameObject& installersObject,
                                                    const L::ExploreEndWindow& l) {
  ExploreEndGameWindowBuilt built;
  ExploreEndGameWindowObjects& o = built.objects;
  engine::RectTransform& root = ui::Rect(workspace, {.name = "ExploreEndGameWindow", .anchors = ui::kStretch});
  built.root = &root.gameObject();

  engine::RectTransform& backdrop = ui::Rect(root, {.name = "EndGameBackground", .anchors = ui::kStretch});
  Picture(backdrop, l.backdrop);
  o.backgroundCanvasGroup = &HiddenGroup(backdrop.gameObject());
  // The backdrop stretches over the whole window, so its group lets raycasts through.
  o.backgroundCanvasGroup->SetBlocksRaycasts(false);

  const Vector2 panelSize = SizeOf(l.window);
  // Fills the caller's three pointers and returns the panel's object, which becomes the parent of
  // the contents. Both presets use the same boxes and therefore overlap; each has its own group so
  // that one can be shown without the other.
  auto preset = [&](const char* name, engine::CanvasGroup*& group, engine::RectTransform*& shadow,
                    engine::RectTransform*& window) -> engine::GameObject& {
    engine::RectTransform& p = ui::Rect(root, {.name = name, .anchors = ui::kStretch});
    group = &HiddenGroup(p.gameObject());
    // The shadow is made before the panel so that it lies behind it. At 600, 280 against the
    // panel's 580, 300, with equal sizes, it shows 20 units to the right and 20 below.
    shadow = &Area(p.gameObject(), l.shadowBox, kWorkspace);
    Picture(*shadow, l.shadow);
    window = &Area(p.gameObject(), l.window, kWorkspace);
    Picture(*window, l.panel);
    return window->gameObject();
  };

  // Win.
  engine::GameObject& win =
      preset("WinPreset", o.winPresetCanvasGroup, o.winEndGameWindowShadowRect, o.winEndGameWindowRect);
  o.congratulationsTextRect =
      Caption(win, l.congratulations, panelSize, l.gold).gameObject().GetComponent<engine::RectTransform>();
  o.itemCircleRect = &Area(win, l.itemCircle, panelSize);
  Picture(*o.itemCircleRect, l.circle, GetUiArt().circle);
  // The item is a child of the circle and moves and scales with it. Its 120 unit box starts at 30
  // in the 180 unit circle, a margin of 30 all round; `preserveAspect` keeps other picture shapes
  // undistorted.
  o.exploredItemImage = &ui::Image(Area(o.itemCircleRect->gameObject(), l.itemImage, SizeOf(l.itemCircle)),
                                   {.sprite = GetUiArt().roundedPanel,
                                    .type = engine::Image::Type::Sliced,
                                    .preserveAspect = true,
                                    .raycastTarget = false});
  auto& hint = Caption(win, l.tickleHint, panelSize, l.ink);
  engine::RectTransform& row = Area(win, l.modesRow, panelSize);
  // The group only positions its children and leaves their sizes alone. Easy, "or" and Hard take
  // 240 + 120 + 240 = 600 of the 680 units, so 40 stay free at each end; with Easy alone active it
  // sits from 220 to 460.
  auto& group = row.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  group.SetSpacing(0);
  group.SetChildAlignment(engine::TextAnchor::MiddleCenter);
  group.SetChildControlWidth(false);
  group.SetChildControlHeight(false);
  group.SetChildForceExpandWidth(false);
  group.SetChildForceExpandHeight(false);
  // The three children are created in the order in which the row shows them, since the group
  // follows child order.
  ButtonParts easy = CaptionedButton(Placed(row.gameObject(), l.easy.box), l.easy, l);
  o.buttons.startEasyButton = easy.button;
  o.easyButtonObject = &easy.button->gameObject();
  o.easyTextUnderlineRect = easy.underline;
  engine::RectTransform& orRect = Placed(row.gameObject(), l.orText.box);
  // The box serves twice: its size for the holder that the row places, its area for the caption
  // inside. The area must start at 0, 0 for the caption to fill the holder.
  Caption(orRect.gameObject(), {{"Caption", l.orText.box.area}, l.orText.signature, l.orText.fontSize},
          SizeOf(l.orText.box), l.ink);
  o.orTextObject = &orRect.gameObject();
  ButtonParts hard = CaptionedButton(Placed(row.gameObject(), l.hard.box), l.hard, l);
  o.buttons.startHardButton = hard.button;
  o.hardButtonObject = &hard.button->gameObject();
  o.hardTextUnderlineRect = hard.underline;
  o.winPresetAlphaGraphics = {&hint};

  // Lose.
  engine::GameObject& lose =
      preset("LosePreset", o.losePresetCanvasGroup, o.loseEndGameWindowShadowRect, o.loseEndGameWindowRect);
  o.youFailTextRect =
      Caption(lose, l.youFail, panelSize, l.ink).gameObject().GetComponent<engine::RectTransform>();
  // The magnifier: a ring with its handle, scaling in together.
  o.magnifierRect = &Area(lose, l.magnifier, panelSize);
  Picture(*o.magnifierRect, l.accent, GetUiArt().circle);
  // The lens is inset by 18 on every side and painted in the panel's colour, so the 150 unit disc
  // reads as a ring around a 114 unit hole.
  Picture(ui::Rect(*o.magnifierRect,
                   {.name = "Lens", .anchors = ui::kStretch, .offsetMin = {18, 18}, .offsetMax = {-18, -18}}),
          l.panel, GetUiArt().circle);
  // The layout gives the handle in panel units, but it is a child of the magnifier, so the
  // magnifier's corner is subtracted: 430 - 300 = 130 and 398 - 425 = -27. A negative value is
  // fine, as the handle sticks out of its parent.
  const engine::Rect handle{l.magnifierHandle.area.x - l.magnifier.area.x,
                            l.magnifierHandle.area.y - l.magnifier.area.y, l.magnifierHandle.area.width,
                            l.magnifierHandle.area.height};
  Picture(ui::Rect(*o.magnifierRect, {.name = l.magnifierHandle.name,
                                      .anchors = ui::Area(handle, SizeOf(l.magnifier)),
                                      .rotation = -45}),
          l.accent);
  // The filled type lets the bolt be revealed vertically through its fill amount instead of by
  // scaling.
  o.lightingImage = &ui::Image(Area(lose, l.lighting, panelSize), {.sprite = GetGameIcons().bolt,
                                                                    .type = engine::Image::Type::Filled,
                                                                    .fillMethod = engine::Image::FillMethod::Vertical,
                                                                    .preserveAspect = true,
                                                                    .raycastTarget = false});
  auto& loseHint = Caption(lose, l.loseHint, panelSize, l.ink);
  ButtonParts secondChance = CaptionedButton(Area(lose, l.secondChance.box, panelSize), l.secondChance, l);
  o.buttons.secondChanceButton = secondChance.button;
  o.adButtonObj = &secondChance.button->gameObject();
  o.adButtonObj->SetActive(false);  // shown when an ad is ready
  o.getEnergyTextUnderlineRect = secondChance.underline;
  ButtonParts skip = CaptionedButton(Area(lose, l.skip.box, panelSize), l.skip, l);
  o.buttons.skipButton = skip.button;
  o.skipExploreButtonObj = &skip.button->gameObject();
  o.skipTextUnderlineRect = skip.underline;
  o.losePresetAlphaGraphics = {&loseHint};

  // Under both: replay, and continue beside it (over replay's place once replay is hidden).
  engine::RectTransform& underside = Area(root.gameObject(), l.undersideBox, kWorkspace);
  Picture(underside, l.underside);
  o.endGameWindowUndersideRect = &underside;
  o.undersideCanvasGroup = &HiddenGroup(underside.gameObject());
  const Vector2 undersideSize = SizeOf(l.undersideBox);
  o.buttons.replayButton = &ui::TextButton<LocalizedText>(underside.gameObject(),
                                                          {.name = l.replay.name,
                                                           .anchors = ui::Area(l.replay.area, undersideSize),
                                                           .color = l.button,
                                                           .caption = {.text = l.replaySignature, .fontSize = 48}})
                                 .button;
  o.replayButtonObj = &o.buttons.replayButton->gameObject();
  // The area covers replay's place too, and the inset keeps it clear: 30 + 350 = 380, while replay
  // ends at 340. That leaves 660 - 350 = 310 units, replay's own width; setting the inset to 0
  // widens continue to the full 660.
  o.continueButtonTextRect = &ui::Rect(underside, {.name = l.continueArea.name,
                                                   .anchors = ui::Area(l.continueArea.area, undersideSize),
                                                   .offsetMin = {l.continueInset, 0}});
  // The button stretches with its area, so changing the area's offset is enough to resize the
  // button, its fill and its caption.
  engine::RectTransform& quit = ui::Rect(*o.continueButtonTextRect, {.name = "QuitButton", .anchors = ui::kStretch});
  end_window_layout::Panel(quit, l.button);
  o.buttons.quitButton = &ui::Button(quit);
  // The top offset is 8 - 100 = -92, which leaves a strip 8 units high along the bottom. Raising
  // the offset to 0 fills the whole button. The formula holds only while the area keeps the height
  // given in the layout.
  o.continueButtonFillRect =
      &ui::Rect(quit, {.name = "ContinueButtonFill",
                       .anchors = ui::kStretch,
                       .offsetMax = {0, l.continueFillHeight - l.continueArea.area.height}});
  Picture(*o.continueButtonFillRect, l.fill);
  // Made after the fill so that the text stays on top when the fill rises.
  ui::Label<LocalizedText>(ui::Rect(quit, {.name = "Caption", .anchors = ui::kStretch}),
                           {.text = l.continueSignature, .fontSize = 48});

  // Both installers are given the objects only now, with every pointer set; a part added to the
  // window has to be stored above this point.
  auto& installer = installersObject.AddComponent<ExploreEndGameWindowInstaller>();
  installer.objects = o;
  auto& animations = installersObject.AddComponent<ExploreEndGameWindowAnimationsInstaller>();
  animations.objects = o;
  return built;
}

}  // namespace tickle
