/*
 * Builds the end window's object tree from a table of boxes and colours, and records the pieces in
 * one struct of pointers. Win and lose are two separate presets over a common backdrop, while
 * replay and quit sit in an underside that belongs to neither. Pieces that appear later start
 * inactive, disabled or at zero scale. The finished struct is copied to the window's installer and
 * to its animations' installer, so it has to be complete before they are added.
 */
#include "games/tickle/layout/TickleEndGameWindowLayout.h"

#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/GameIcons.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {
namespace L = end_window_layout;
using engine::Vector2;
using L::Area;
using L::Caption;
using L::SizeOf;

// `parentSize` must be the size of the box that `parent` was built from, because Area places `b`
// against it. A piece on the panel gets `panelSize`, but the caption on the ribbon gets the ribbon
// band's own size.
engine::Image& Picture(engine::GameObject& parent, const L::Box& b, Vector2 parentSize, engine::Color color) {
  return L::Panel(Area(parent, b, parentSize), color, false);
}
// A ribbon piece that the window's tweens fill in from its `origin` end.
engine::Image& FilledPicture(engine::GameObject& parent, const L::Box& b, Vector2 parentSize, engine::Color color,
                             int origin = 0) {
  // Left pieces keep origin 0 and right ones pass 1, so the two halves grow from opposite ends.
  // Presses are ignored, as the ribbon is only decoration.
  return ui::Image(Area(parent, b, parentSize), {.sprite = GetUiArt().roundedPanel,
                                                 .color = color,
                                                 .type = engine::Image::Type::Filled,
                                                 .fillOrigin = origin,
                                                 .raycastTarget = false});
}

// An icon shown in its own colours; filled ones count up with the window's tweens.
engine::Image& Icon(engine::GameObject& parent, const L::Box& b, Vector2 parentSize,
                    const std::shared_ptr<engine::Sprite>& sprite) {
  return ui::Image(Area(parent, b, parentSize), {.sprite = sprite, .preserveAspect = true, .raycastTarget = false});
}
// The direction suits the picture: the feather keeps the horizontal default, the coin fills in a
// full circle and the bolt fills vertically.
engine::Image& FilledIcon(engine::GameObject& parent, const L::Box& b, Vector2 parentSize,
                          const std::shared_ptr<engine::Sprite>& sprite,
                          engine::Image::FillMethod method = engine::Image::FillMethod::Horizontal) {
  return ui::Image(Area(parent, b, parentSize), {.sprite = sprite,
                                                 .type = engine::Image::Type::Filled,
                                                 .fillMethod = method,
                                                 .preserveAspect = true,
                                                 .raycastTarget = false});
}

// Both pointers refer to objects in the scene's tree and own nothing, so they can be returned by
// value and copied freely.
struct AdButtonParts {
  engine::Button* button;
  engine::RectTransform* underline;
};
// Builds the face, the caption and an underline that can be animated apart from them. Caption and
// underline are children of the button's object, so their boxes are measured against `b.box`, and
// switching that one object on or off shows or hides all of it.
AdButtonParts AdButton(engine::GameObject& panel, const L::AdButton& b, Vector2 panelSize,
                       const L::TickleEndWindow& l) {
  engine::RectTransform& rt = Area(panel, b.box, panelSize);
  L::Panel(rt, l.button);
  auto& button = ui::Button(rt);
  Caption(rt.gameObject(), b.caption, SizeOf(b.box), l.ink);
  engine::RectTransform& underline = Area(rt.gameObject(), b.underline, SizeOf(b.box));
  L::Panel(underline, l.accent, false);
  rt.gameObject().SetActive(false);  // shown when an ad is ready
  return {&button, &underline};
}
}  // namespace

TickleEndGameWindowBuilt BuildTickleEndGameWindow(engine::GameObject& workspace,
                                                  engine::GameObject& installersObject,
                                                  const L::TickleEndWindow& l) {
  TickleEndGameWindowBuilt built;
  // An alias, not a copy: everything written through `o` lands in the struct that is returned.
  TickleEndGameWindowObjects& o = built.objects;
  engine::RectTransform& root = ui::Rect(workspace, {.name = "TickleEndGameWindow", .anchors = ui::kStretch});
  built.root = &root.gameObject();

  engine::RectTransform& backdrop = ui::Rect(root, {.name = "EndGameBackground", .anchors = ui::kStretch});
  L::Panel(backdrop, l.backdrop, false);
  o.backgroundCanvasGroup = &L::HiddenGroup(backdrop.gameObject());
  // The backdrop stretches over the whole window, so its group is told not to catch presses.
  o.backgroundCanvasGroup->SetBlocksRaycasts(false);

  const Vector2 panelSize = SizeOf(l.window);
  // Builds the part both results share and writes its group and two rects straight into the fields
  // passed by reference. Shadow and window are siblings, so each can be moved without the other,
  // and both are placed on a 1920 by 1080 area. The window's object is returned because the pieces
  // that follow are laid out inside it.
  auto preset = [&](const char* name, engine::CanvasGroup*& group, engine::RectTransform*& shadow,
                    engine::RectTransform*& window) -> engine::GameObject& {
    engine::RectTransform& p = ui::Rect(root, {.name = name, .anchors = ui::kStretch});
    group = &L::HiddenGroup(p.gameObject());
    shadow = &Area(p.gameObject(), l.shadowBox, {1920, 1080});
    L::Panel(*shadow, l.shadow, false);
    window = &Area(p.gameObject(), l.window, {1920, 1080});
    L::Panel(*window, l.panel, false);
    return window->gameObject();
  };

  // Win.
  engine::GameObject& win =
      preset("WinPreset", o.winPresetCanvasGroup, o.winEndGameWindowShadowRect, o.winEndGameWindowRect);
  o.ribbonImage = &Picture(win, l.ribbonBand, panelSize, l.ribbon);
  o.winRibbon = GetUiArt().roundedPanel;
  // The caption is a child of the ribbon and moves with it; its rect is also recorded so that it
  // can be animated alone.
  auto& congratulations =
      Caption(o.ribbonImage->gameObject(), l.congratulations, SizeOf(l.ribbonBand), l.ink);
  o.congratulationsTextRect = congratulations.gameObject().GetComponent<engine::RectTransform>();
  o.leftRibbonImage = &FilledPicture(win, l.leftRibbon, panelSize, l.ribbon);
  o.rightRibbonImage = &FilledPicture(win, l.rightRibbon, panelSize, l.ribbon, 1);
  o.leftRibbonShadowImage = &FilledPicture(win, l.leftRibbonShadow, panelSize, l.shadow);
  o.rightRibbonShadowImage = &FilledPicture(win, l.rightRibbonShadow, panelSize, l.shadow, 1);
  o.leftRibbonLineRect =
      Picture(win, l.leftRibbonLine, panelSize, l.gold).gameObject().GetComponent<engine::RectTransform>();
  o.rightRibbonLineRect =
      Picture(win, l.rightRibbonLine, panelSize, l.gold).gameObject().GetComponent<engine::RectTransform>();
  // Pointers to the struct's fields let one loop fill them: pass 0 sets `firstStarImage` and
  // `firstStarRect`, pass 2 the third pair. The order here must match the order of `l.stars`.
  engine::Image** starImages[] = {&o.firstStarImage, &o.secondStarImage, &o.thirdStarImage};
  engine::RectTransform** starRects[] = {&o.firstStarRect, &o.secondStarRect, &o.thirdStarRect};
  // The recorded rect belongs to the frame and the recorded image to the star inside it. Since the
  // star is stretched over the frame, scaling the frame scales both, while enabling the image
  // affects the star alone.
  for (int i = 0; i < 3; ++i) {
    // The frame scales in; the gold star inside it is enabled by the window for each star won.
    engine::Image& frame = Icon(win, l.stars[i], panelSize, GetGameIcons().starSlot);
    *starRects[i] = frame.gameObject().GetComponent<engine::RectTransform>();
    *starImages[i] = &ui::Image(ui::Rect(frame.gameObject(), {.name = "Star", .anchors = ui::kStretch}),
                                {.sprite = GetGameIcons().star, .preserveAspect = true, .raycastTarget = false});
    (*starImages[i])->SetEnabled(false);
  }
  o.featherImage = &FilledIcon(win, l.feather, panelSize, GetGameIcons().feather);
  // The label has no field of its own and is reached later only through `winPresetAlphaGraphics`,
  // hence the local reference.
  auto& pointsLabel = Caption(win, l.pointsLabel, panelSize, l.ink);
  o.pointsCountText = &Caption<engine::Text>(win, l.pointsCount, panelSize, l.gold);
  o.coinsImage =
      &FilledIcon(win, l.coinsImage, panelSize, GetGameIcons().coin, engine::Image::FillMethod::Radial360);
  o.coinsCountText = &Caption<engine::Text>(win, l.coinsCount, panelSize, l.gold);
  o.multiplier = &Caption<engine::Text>(win, l.multiplier, panelSize, l.ink);
  o.badgeRect =
      Icon(win, l.badge, panelSize, GetGameIcons().badge).gameObject().GetComponent<engine::RectTransform>();
  // At zero scale the badge is active but cannot be seen until something scales it up.
  o.badgeRect->SetLocalScale({0, 0, 0});
  AdButtonParts moreCoins = AdButton(win, l.moreCoins, panelSize, l);
  o.buttons.moreCoinsButton = moreCoins.button;
  // The button's whole object is recorded next to the button, because it starts inactive and must
  // be activated as a whole to appear.
  o.moreCoinsButtonObject = &moreCoins.button->gameObject();
  o.extraCoinsTextUnderlineRect = moreCoins.underline;
  // Only the points label and its count are listed for the win side; the coin count and multiplier
  // are reached through their own fields.
  o.winPresetAlphaGraphics = {&pointsLabel, o.pointsCountText};

  // Lose.
  engine::GameObject& lose =
      preset("LosePreset", o.losePresetCanvasGroup, o.loseEndGameWindowShadowRect, o.loseEndGameWindowRect);
  // Only the title's rect is recorded, which is enough to move or scale it but leaves its text
  // alone.
  o.youLoseTextRect =
      Caption(lose, l.youLose, panelSize, l.ink).gameObject().GetComponent<engine::RectTransform>();
  o.heartRect =
      Icon(lose, l.heart, panelSize, GetGameIcons().heart).gameObject().GetComponent<engine::RectTransform>();
  o.lightingImage =
      &FilledIcon(lose, l.lighting, panelSize, GetGameIcons().bolt, engine::Image::FillMethod::Vertical);
  o.energyCountText = &Caption(lose, l.energyLeft, panelSize, l.ink);
  AdButtonParts moreEnergy = AdButton(lose, l.moreEnergy, panelSize, l);
  o.buttons.moreEnergyButton = moreEnergy.button;
  o.moreEnergyButtonObject = &moreEnergy.button->gameObject();
  o.getEnergyTextUnderlineRect = moreEnergy.underline;
  // Skip is made by the same helper as the ad buttons, so it too starts inactive and appears only
  // once `skipLevelButtonObject` is activated.
  AdButtonParts skip = AdButton(lose, l.skip, panelSize, l);
  o.buttons.skipButton = skip.button;
  o.skipLevelButtonObject = &skip.button->gameObject();
  o.skipTextUnderlineRect = skip.underline;
  o.losePresetAlphaGraphics = {o.energyCountText};

  // Under both: replay and quit.
  engine::RectTransform& underside = Area(root.gameObject(), l.undersideBox, {1920, 1080});
  L::Panel(underside, l.underside, false);
  o.endGameWindowUndersideRect = &underside;
  o.undersideCanvasGroup = &L::HiddenGroup(underside.gameObject());
  const Vector2 undersideSize = SizeOf(l.undersideBox);
  o.buttons.replayButton = &ui::TextButton<LocalizedText>(underside.gameObject(),
                                                          {.name = l.replay.name,
                                                           .anchors = ui::Area(l.replay.area, undersideSize),
                                                           .color = l.button,
                                                           .caption = {.text = l.replaySignature, .fontSize = 48}})
                                 .button;
  // Quit is put together by hand, unlike replay, because a fill bar goes in between its face and
  // its caption. The bar's rect is recorded so that it can be resized while the caption stays as
  // it is.
  engine::RectTransform& quit = Area(underside.gameObject(), l.quit, undersideSize);
  L::Panel(quit, l.button);
  o.buttons.quitButton = &ui::Button(quit);
  o.continueButtonFillRect = &Area(quit.gameObject(), l.continueFill, SizeOf(l.quit));
  L::Panel(*o.continueButtonFillRect, l.ribbon, false);
  ui::Label<LocalizedText>(ui::Rect(quit, {.name = "Caption", .anchors = ui::kStretch}),
                           {.text = l.quitSignature, .fontSize = 48});

  auto& installer = installersObject.AddComponent<TickleEndGameWindowInstaller>();
  // The assignment copies the struct, so a field set after this point would reach the returned
  // value but not the installer.
  installer.objects = o;
  // The animations get their own copy of the same pointers and therefore move the very objects
  // that the window controls.
  auto& animations = installersObject.AddComponent<TickleEndGameWindowAnimationsInstaller>();
  animations.objects = o;
  return built;
}

}  // namespace tickle
