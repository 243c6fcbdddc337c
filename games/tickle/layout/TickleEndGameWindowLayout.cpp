#include "games/tickle/layout/TickleEndGameWindowLayout.h"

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

engine::Image& Picture(engine::GameObject& parent, const L::Box& b, Vector2 parentSize, engine::Color color,
                       bool filled = false) {
  engine::Image& image = AddPanel(Area(parent, b, parentSize), color);
  image.SetRaycastTarget(false);
  if (filled) {
    image.SetType(engine::Image::Type::Filled);
    image.SetFillMethod(engine::Image::FillMethod::Horizontal);
  }
  return image;
}

// An icon shown in its own colours; filled ones count up with the window's tweens.
engine::Image& Icon(engine::GameObject& parent, const L::Box& b, Vector2 parentSize,
                    const std::shared_ptr<engine::Sprite>& sprite, bool filled = false) {
  engine::Image& image = Picture(parent, b, parentSize, engine::Color(1, 1, 1, 1), filled);
  image.SetSprite(sprite);
  if (!filled) image.SetType(engine::Image::Type::Simple);
  image.SetPreserveAspect(true);
  return image;
}

struct AdButtonParts {
  engine::Button* button;
  engine::RectTransform* underline;
};
AdButtonParts AdButton(engine::GameObject& panel, const L::AdButton& b, Vector2 panelSize,
                       const L::TickleEndWindow& l) {
  engine::RectTransform& rt = Area(panel, b.box, panelSize);
  AddPanel(rt, l.button);
  auto& button = rt.gameObject().AddComponent<engine::Button>();
  Caption(rt.gameObject(), b.caption, SizeOf(b.box), l.ink);
  engine::RectTransform& underline = Area(rt.gameObject(), b.underline, SizeOf(b.box));
  AddPanel(underline, l.accent).SetRaycastTarget(false);
  rt.gameObject().SetActive(false);  // shown when an ad is ready
  return {&button, &underline};
}
}  // namespace

TickleEndGameWindowBuilt BuildTickleEndGameWindow(engine::GameObject& workspace,
                                                  engine::GameObject& installersObject,
                                                  const L::TickleEndWindow& l) {
  TickleEndGameWindowBuilt built;
  TickleEndGameWindowObjects& o = built.objects;
  engine::RectTransform& root = CreateStretched(workspace, "TickleEndGameWindow");
  built.root = &root.gameObject();

  engine::RectTransform& backdrop = CreateStretched(root.gameObject(), "EndGameBackground");
  AddPanel(backdrop, l.backdrop).SetRaycastTarget(false);
  o.backgroundCanvasGroup = &L::HiddenGroup(backdrop.gameObject());
  o.backgroundCanvasGroup->SetBlocksRaycasts(false);

  const Vector2 panelSize = SizeOf(l.window);
  auto preset = [&](const char* name, engine::CanvasGroup*& group, engine::RectTransform*& shadow,
                    engine::RectTransform*& window) -> engine::GameObject& {
    engine::RectTransform& p = CreateStretched(root.gameObject(), name);
    group = &L::HiddenGroup(p.gameObject());
    shadow = &Area(p.gameObject(), l.shadowBox, {1920, 1080});
    AddPanel(*shadow, l.shadow).SetRaycastTarget(false);
    window = &Area(p.gameObject(), l.window, {1920, 1080});
    AddPanel(*window, l.panel).SetRaycastTarget(false);
    return window->gameObject();
  };

  // Win.
  engine::GameObject& win =
      preset("WinPreset", o.winPresetCanvasGroup, o.winEndGameWindowShadowRect, o.winEndGameWindowRect);
  o.ribbonImage = &Picture(win, l.ribbonBand, panelSize, l.ribbon);
  o.winRibbon = GetUiArt().roundedPanel;
  auto& congratulations =
      Caption(o.ribbonImage->gameObject(), l.congratulations, SizeOf(l.ribbonBand), l.ink);
  o.congratulationsTextRect = congratulations.gameObject().GetComponent<engine::RectTransform>();
  o.leftRibbonImage = &Picture(win, l.leftRibbon, panelSize, l.ribbon, true);
  o.rightRibbonImage = &Picture(win, l.rightRibbon, panelSize, l.ribbon, true);
  o.rightRibbonImage->SetFillOrigin(1);
  o.leftRibbonShadowImage = &Picture(win, l.leftRibbonShadow, panelSize, l.shadow, true);
  o.rightRibbonShadowImage = &Picture(win, l.rightRibbonShadow, panelSize, l.shadow, true);
  o.rightRibbonShadowImage->SetFillOrigin(1);
  o.leftRibbonLineRect =
      Picture(win, l.leftRibbonLine, panelSize, l.gold).gameObject().GetComponent<engine::RectTransform>();
  o.rightRibbonLineRect =
      Picture(win, l.rightRibbonLine, panelSize, l.gold).gameObject().GetComponent<engine::RectTransform>();
  engine::Image** starImages[] = {&o.firstStarImage, &o.secondStarImage, &o.thirdStarImage};
  engine::RectTransform** starRects[] = {&o.firstStarRect, &o.secondStarRect, &o.thirdStarRect};
  for (int i = 0; i < 3; ++i) {
    // The frame scales in; the gold star inside it is enabled by the window for each star won.
    engine::Image& frame = Icon(win, l.stars[i], panelSize, GetGameIcons().starSlot);
    *starRects[i] = frame.gameObject().GetComponent<engine::RectTransform>();
    engine::RectTransform& star = CreateStretched(frame.gameObject(), "Star");
    *starImages[i] = &AddPanel(star, engine::Color(1, 1, 1, 1));
    (*starImages[i])->SetSprite(GetGameIcons().star);
    (*starImages[i])->SetType(engine::Image::Type::Simple);
    (*starImages[i])->SetPreserveAspect(true);
    (*starImages[i])->SetRaycastTarget(false);
    (*starImages[i])->SetEnabled(false);
  }
  o.featherImage = &Icon(win, l.feather, panelSize, GetGameIcons().feather, true);
  auto& pointsLabel = Caption(win, l.pointsLabel, panelSize, l.ink);
  o.pointsCountText = &Caption<engine::Text>(win, l.pointsCount, panelSize, l.gold);
  o.coinsImage = &Icon(win, l.coinsImage, panelSize, GetGameIcons().coin, true);
  o.coinsImage->SetFillMethod(engine::Image::FillMethod::Radial360);
  o.coinsCountText = &Caption<engine::Text>(win, l.coinsCount, panelSize, l.gold);
  o.multiplier = &Caption<engine::Text>(win, l.multiplier, panelSize, l.ink);
  o.badgeRect =
      Icon(win, l.badge, panelSize, GetGameIcons().badge).gameObject().GetComponent<engine::RectTransform>();
  o.badgeRect->SetLocalScale({0, 0, 0});
  AdButtonParts moreCoins = AdButton(win, l.moreCoins, panelSize, l);
  o.buttons.moreCoinsButton = moreCoins.button;
  o.moreCoinsButtonObject = &moreCoins.button->gameObject();
  o.extraCoinsTextUnderlineRect = moreCoins.underline;
  o.winPresetAlphaGraphics = {&pointsLabel, o.pointsCountText};

  // Lose.
  engine::GameObject& lose =
      preset("LosePreset", o.losePresetCanvasGroup, o.loseEndGameWindowShadowRect, o.loseEndGameWindowRect);
  o.youLoseTextRect =
      Caption(lose, l.youLose, panelSize, l.ink).gameObject().GetComponent<engine::RectTransform>();
  o.heartRect =
      Icon(lose, l.heart, panelSize, GetGameIcons().heart).gameObject().GetComponent<engine::RectTransform>();
  o.lightingImage = &Icon(lose, l.lighting, panelSize, GetGameIcons().bolt, true);
  o.lightingImage->SetFillMethod(engine::Image::FillMethod::Vertical);
  o.energyCountText = &Caption(lose, l.energyLeft, panelSize, l.ink);
  AdButtonParts moreEnergy = AdButton(lose, l.moreEnergy, panelSize, l);
  o.buttons.moreEnergyButton = moreEnergy.button;
  o.moreEnergyButtonObject = &moreEnergy.button->gameObject();
  o.getEnergyTextUnderlineRect = moreEnergy.underline;
  AdButtonParts skip = AdButton(lose, l.skip, panelSize, l);
  o.buttons.skipButton = skip.button;
  o.skipLevelButtonObject = &skip.button->gameObject();
  o.skipTextUnderlineRect = skip.underline;
  o.losePresetAlphaGraphics = {o.energyCountText};

  // Under both: replay and quit.
  engine::RectTransform& underside = Area(root.gameObject(), l.undersideBox, {1920, 1080});
  AddPanel(underside, l.underside).SetRaycastTarget(false);
  o.endGameWindowUndersideRect = &underside;
  o.undersideCanvasGroup = &L::HiddenGroup(underside.gameObject());
  const Vector2 undersideSize = SizeOf(l.undersideBox);
  o.buttons.replayButton = &AddTextButton<LocalizedText>(underside.gameObject(), l.replay.name, l.replay.area,
                                                         undersideSize, l.button, l.replaySignature, 48, {});
  engine::RectTransform& quit = Area(underside.gameObject(), l.quit, undersideSize);
  AddPanel(quit, l.button);
  o.buttons.quitButton = &quit.gameObject().AddComponent<engine::Button>();
  o.continueButtonFillRect = &Area(quit.gameObject(), l.continueFill, SizeOf(l.quit));
  AddPanel(*o.continueButtonFillRect, l.ribbon).SetRaycastTarget(false);
  AddLabel<LocalizedText>(quit.gameObject(), "Caption", {0, 0, l.quit.area.width, l.quit.area.height},
                          SizeOf(l.quit), l.quitSignature, 48);

  auto& installer = installersObject.AddComponent<TickleEndGameWindowInstaller>();
  installer.objects = o;
  auto& animations = installersObject.AddComponent<TickleEndGameWindowAnimationsInstaller>();
  animations.objects = o;
  return built;
}

}  // namespace tickle
