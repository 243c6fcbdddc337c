#include "girl_scene/screens/GirlScreensBuilder.h"

#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "girl_scene/animations/GirlSceneAnimationsInstaller.h"
#include "girl_scene/layout/GirlSceneLayout.h"
#include "girl_scene/layout/GirlScreensLayout.h"
#include "girl_scene/screens/GirlScreensInstaller.h"
#include "hub/config/GirlAreasPoints.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"
#include "ui/widgets/RadialLayoutGroup.h"

namespace tickle {

namespace {

namespace L = girl_screens_layout;
using engine::Vector2;
constexpr Vector2 kWorkspace{1920, 1080};
const L::Palette& P = L::kPalette;

Vector2 SizeOf(engine::Rect r) { return {r.width, r.height}; }

engine::GameObject& Screen(engine::GameObject& parent, const char* name, float alpha,
                           engine::CanvasGroup*& group) {
  engine::GameObject& o = CreateStretched(parent, name).gameObject();
  group = &o.AddComponent<engine::CanvasGroup>();
  group->SetAlpha(alpha);
  return o;
}

engine::Image& Picture(engine::RectTransform& rt, std::shared_ptr<engine::Sprite> sprite, engine::Color color,
                       bool raycast = false) {
  return ui::Image(rt, {.sprite = std::move(sprite), .color = color, .raycastTarget = raycast});
}

engine::Image& Filled(engine::RectTransform& rt, std::shared_ptr<engine::Sprite> sprite, engine::Color color,
                      float fill) {
  engine::Image& image = Picture(rt, std::move(sprite), color);
  image.SetType(engine::Image::Type::Filled);
  image.SetFillMethod(engine::Image::FillMethod::Radial360);
  image.SetFillOrigin(2);  // from the top
  image.SetFillClockwise(true);
  image.SetFillAmount(fill);
  return image;
}

engine::RectTransform& Centred(engine::GameObject& parent, const char* name, Vector2 at, Vector2 size,
                               Vector2 parentSize = kWorkspace) {
  return CreateInAreaByOffsets(parent, name, {at.x - size.x / 2, at.y - size.y / 2, size.x, size.y},
                               parentSize);
}

LocalizedText& Caption(engine::RectTransform& rt, const char* signature, int fontSize,
                       engine::Color color = P.ink) {
  auto& text = rt.gameObject().AddComponent<LocalizedText>();
  text.SetText(signature);
  text.SetFontSize(fontSize);
  text.SetColor(color);
  text.SetAlignment(engine::TextAnchor::MiddleCenter);
  text.SetRaycastTarget(false);
  // A longer translation shrinks to show whole in its box.
  FitToBox(text, CaptionMinSize(fontSize));
  return text;
}

struct HelpParts {
  engine::RectTransform* mask;
  engine::RectTransform* text;
  LocalizedText* label;
};
// The mask is a panel that clips its line; the line sits in the mask's middle.
HelpParts HelpLine(engine::GameObject& screen, const L::HelpLine& help) {
  engine::RectTransform& mask = CreateInAreaByOffsets(screen, help.mask.name, help.mask.area);
  AddPanel(mask, P.panel).SetRaycastTarget(false);
  mask.gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform& text = ui::Rect(mask, {.name = help.text.box.name,
                                                .anchors = ui::kMiddleLeft,
                                                .position = {help.mask.area.width / 2, 0},
                                                .size = SizeOf(help.text.box.area)});
  LocalizedText& label = Caption(text, help.text.signature, help.text.fontSize);
  return {&mask, &text, &label};
}

struct BackParts {
  CustomButton* button;
  engine::Image* image;
};
BackParts BackButton(engine::GameObject& screen, const L::Label& label) {
  engine::RectTransform& rt = CreateInAreaByOffsets(screen, label.box.name, label.box.area);
  engine::Image& image = AddPanel(rt, P.button);
  auto& button = rt.gameObject().AddComponent<CustomButton>();
  Caption(CreateStretched(rt.gameObject(), "Caption", {10, 0}, {-10, 0}), label.signature, label.fontSize);
  return {&button, &image};
}

// A round "?" button.
CustomButton& InfoButton(engine::GameObject& parent, const char* name, engine::Rect area, Vector2 parentSize,
                         engine::CanvasGroup*& group) {
  engine::RectTransform& rt = CreateInAreaByOffsets(parent, name, area, parentSize);
  group = &rt.gameObject().AddComponent<engine::CanvasGroup>();
  Picture(rt, GetUiArt().circle, P.accent, true);
  auto& button = rt.gameObject().AddComponent<CustomButton>();
  auto& mark = rt.gameObject().AddChild("Mark").AddComponent<engine::RectTransform>();
  mark.SetAnchors({0, 0}, {1, 1});
  mark.SetSizeDelta({0, 0});
  auto& text = mark.gameObject().AddComponent<engine::Text>();
  text.SetFont(engine::Font::FromResources("Inter-Bold"));
  text.SetText("?");
  text.SetFontSize(40);
  text.SetColor(P.ink);
  text.SetAlignment(engine::TextAnchor::MiddleCenter);
  text.SetRaycastTarget(false);
  return button;
}

}  // namespace

GirlScreensObjects BuildGirlScreens(engine::GameObject& interfaceRoot, engine::GameObject& installers) {
  GirlScreensObjects out;
  GirlAreasCircleSprites rings;
  const auto& art = GetUiArt();
  auto& anim = installers.AddComponent<GirlSceneAnimationsInstaller>();
  auto& screens = installers.AddComponent<GirlScreensInstaller>();
  out.animations = &anim;
  out.screens = &screens;

  // ---- areas ----
  engine::CanvasGroup* areasGroup = nullptr;
  engine::GameObject& areas = Screen(interfaceRoot, "GirlAreasScreen", 0, areasGroup);
  auto& areasView = areas.AddComponent<GirlAreasScreenView>();
  areasView.girlAreasCanvasGroup = areasGroup;
  {
    const L::AreasLayout& l = L::kAreas;
    HelpParts help = HelpLine(areas, l.help);
    anim.girlAreasHelpTextMaskRect = help.mask;
    anim.girlAreasHelpTextRect = help.text;
    // Each episode's circles stand at its own points, over that girl's areas in its clips. The
    // circles stretch over the workspace (the touch areas are read from stretched rectangles), so
    // a point is placed from the workspace's centre.
    auto& points = installers.AddComponent<GirlAreasPointsLocationServiceInstaller>();
    const Vector2 middle{kWorkspace.x / 2, kWorkspace.y / 2};
    for (const auto& e : girl_layout::kEpisodeAreaPoints)
      points.episodePointLocationConfigs.push_back(
          {e.armpitsGirlAreaPointPosition - middle, e.bellyGirlAreaPointPosition - middle,
           e.hipsGirlAreaPointPosition - middle, e.footsGirlAreaPointPosition - middle});
    engine::Ref<engine::RectTransform>* pointRects[] = {
        &points.armpitsGirlAreaPointRect, &points.bellyGirlAreaPointRect, &points.hipsGirlAreaPointRect,
        &points.footsGirlAreaPointRect};
    for (int i = 0; i < 4; ++i) {
      const auto& first = girl_layout::kEpisodeAreaPoints[0];
      const Vector2 firstPoints[] = {first.armpitsGirlAreaPointPosition, first.bellyGirlAreaPointPosition,
                                     first.hipsGirlAreaPointPosition, first.footsGirlAreaPointPosition};
      engine::RectTransform& circle =
          Centred(areas, (std::string(EnumName(static_cast<GirlAreaName>(i + 1))) + "Button").c_str(),
                  firstPoints[i], l.circle);
      *pointRects[i] = &circle;
      engine::Image& back =
          Filled(circle, rings.GetGirlAreaCircleBackgroundByDivisionsType(7), P.ringBack, 1);
      back.SetRaycastTarget(true);
      engine::Image& ring = Filled(CreateStretched(circle.gameObject(), "Foreground"),
                                   rings.GetGirlAreaCircleForegroundByDivisionsType(7), P.accent, 0);
      auto& button = circle.gameObject().AddComponent<GirlAreaButton>();
      button.girlArea = static_cast<GirlAreaName>(i + 1);
      button.girlAreasScreenView = &areasView;
      engine::RectTransform& name = CreateInAreaByOffsets(
          circle.gameObject(), "Name",
          {l.circle.x / 2 - l.name.width / 2, l.name.y, l.name.width, l.name.height}, l.circle);
      AddPanel(name, P.panel).SetRaycastTarget(false);
      Caption(CreateStretched(name.gameObject(), "Text", {10, 0}, {-10, 0}), l.names[i], 38);
      areasView.girlAreasBackgroundCircleImages.emplace_back(&back);
      areasView.girlAreasForegroundCircleImages.emplace_back(&ring);
      anim.girlAreasBackgroundImages.emplace_back(&back);
      anim.girlAreasForegroundImages.emplace_back(&ring);
    }
    engine::RectTransform& backGroupRect = CreateStretched(areas, "BackToMenuButtonGroup");
    auto& backGroup = backGroupRect.gameObject().AddComponent<engine::CanvasGroup>();
    backGroup.SetAlpha(0);
    areasView.backToMenuButtonGroup = &backGroup;
    areasView.backToMenuButton = BackButton(backGroupRect.gameObject(), l.back).button;
  }

  // ---- item circle ----
  engine::CanvasGroup* inventoryGroup = nullptr;
  engine::GameObject& inventory = Screen(interfaceRoot, "InventoryScreen", 0, inventoryGroup);
  auto& inventoryView = inventory.AddComponent<InventoryScreenView>();
  inventoryView.inventoryCanvasGroup = inventoryGroup;
  const L::InventoryLayout& il = L::kInventory;
  engine::Image* circleDark = nullptr;
  {
    anim.inventoryBackgroundImage =
        &Picture(CreateStretched(inventory, "InventoryBackground"), nullptr, P.dim);
    anim.inventoryBackgroundImage->SetColor({0, 0, 0, 0});
    engine::RectTransform& parent = Centred(inventory, "CirclesParent", il.centre, {il.circle, il.circle});
    anim.circlesParentRectTransform = &parent;
    anim.inventoryCircleHighlighImage = &Picture(
        CreateStretched(parent.gameObject(), "InventoryCircleHighlight"), rings.WholeRing(), P.highlight);
    circleDark = &Filled(CreateStretched(parent.gameObject(), "InventoryForegroundCircleImage"),
                         rings.GetGirlAreaCircleForegroundByDivisionsType(8), P.accent, 0);
    anim.inventoryCircleDarkImage = circleDark;
    inventoryView.foregroundCircleImage = circleDark;

    // The free-play circle in the middle.
    engine::RectTransform& freeplay =
        Centred(parent.gameObject(), "StartFreeplayButton", {il.circle / 2, il.circle / 2},
                {il.freeplay, il.freeplay}, {il.circle, il.circle});
    engine::Image& freeplayBack =
        Picture(freeplay, art.circle, {P.panel.r, P.panel.g, P.panel.b, 0.55f}, true);
    anim.inventoryFreeplayCircleBackgroundImage = &freeplayBack;
    anim.inventoryFreeplayCircleDarkImage =
        &Filled(CreateStretched(freeplay.gameObject(), "FreeplayCircleDark"), rings.WholeRing(), P.gold, 0);
    inventoryView.startFreeplayButtonImage = &freeplay.gameObject().AddComponent<CustomButton>();
    engine::RectTransform& center = CreateInAreaByOffsets(freeplay.gameObject(), il.center.box.name,
                                                          il.center.box.area, {il.freeplay, il.freeplay});
    anim.circleCenterText = &Caption(center, il.center.signature, il.center.fontSize);

    // The items, child i standing for TickleItem i.
    engine::RectTransform& content = CreateStretched(parent.gameObject(), "ItemsContent");
    auto& layout = content.gameObject().AddComponent<RadialLayoutGroup>();
    layout.SetRadius(il.itemsRadius);
    layout.SetClockwise(true);
    out.itemsLayout = &layout;
    anim.itemsContent = &content.gameObject();
    for (int i = 0; i <= static_cast<int>(TickleItem::Mask); ++i) {
      const auto item = static_cast<TickleItem>(i);
      engine::RectTransform& rt =
          ui::Rect(content, {.name = std::string(EnumName(item)) + "Item_Image", .size = il.item});
      Picture(rt, nullptr, engine::Color::white(), true).SetPreserveAspect(true);
      engine::RectTransform& lock =
          ui::Rect(rt, {.name = "Lock", .anchors = ui::kBottomRight, .pivot = {1, 0}, .size = il.lock});
      Picture(lock, art.circle, P.lock);
      auto& button = rt.gameObject().AddComponent<ItemButton>();
      button.targetItem = item;
      screens.itemButtons.emplace_back(&button);
      inventoryView.itemButtons.emplace_back(&button);
      rt.gameObject().SetActive(false);
    }

    HelpParts help = HelpLine(inventory, il.help);
    anim.inventoryHelpTextMaskRect = help.mask;
    anim.inventoryHelpTextRect = help.text;
    BackParts back = BackButton(inventory, il.back);
    inventoryView.backToGirlAreasButton = back.button;
    inventoryView.backButtonImage = back.image;
  }

  // ---- game modes ----
  engine::CanvasGroup* gameModesGroup = nullptr;
  engine::GameObject& gameModes = Screen(interfaceRoot, "GameModesScreen", 0, gameModesGroup);
  auto& gameModesView = gameModes.AddComponent<GameModesScreenView>();
  gameModesView.gameModesCanvasGroup = gameModesGroup;
  gameModesView.inventoryCanvasGroup = inventoryGroup;
  const L::GameModesLayout& gl = L::kGameModes;
  {
    anim.gameModesBackgroundImage =
        &Picture(CreateStretched(gameModes, "GameModesBackground"), nullptr, P.dim);
    anim.gameModesBackgroundImage->SetColor({0, 0, 0, 0});
    engine::RectTransform& mini = Centred(gameModes, "MiniCircle", il.centre, {gl.miniCircle, gl.miniCircle});
    anim.miniCircleDarkImage =
        &Picture(CreateStretched(mini.gameObject(), "MiniCircleDark"), art.circle, P.panel);
    anim.miniCircleHighlighImage =
        &Picture(CreateStretched(mini.gameObject(), "MiniCircleHighlight"), rings.WholeRing(), P.accent);
    engine::Image& selected = Picture(
        Centred(mini.gameObject(), "GameModesSelectedItemImage", {gl.miniCircle / 2, gl.miniCircle / 2},
                {gl.miniItem, gl.miniItem}, {gl.miniCircle, gl.miniCircle}),
        nullptr, engine::Color::white());
    selected.SetPreserveAspect(true);
    anim.miniCircleSelectedItemImage = &selected;
    gameModesView.selectedItemImage = &selected;

    struct ModeParts {
      engine::RectTransform* mask;
      engine::Image* cover;
      LocalizedText* text;
      engine::RectTransform* underline;
      engine::CanvasGroup* info;
      CustomButton* infoButton;
    };
    auto mode = [&](const L::Box& box, const char* signature, GameMode gameMode, const char* infoName) {
      ModeParts parts{};
      engine::RectTransform& rt = CreateInAreaByOffsets(gameModes, box.name, box.area);
      parts.mask = &rt;
      AddPanel(rt, P.button).SetRaycastTarget(true);
      rt.gameObject().AddComponent<engine::RectMask2D>();
      auto& button = rt.gameObject().AddComponent<GameModeButton>();
      button.gameMode = gameMode;
      button.view = &gameModesView;
      engine::RectTransform& text = CreateInAreaByOffsets(rt.gameObject(), "Text", gl.text, SizeOf(box.area));
      parts.text = &Caption(text, signature, gl.fontSize);
      engine::RectTransform& line =
          CreateInAreaByOffsets(rt.gameObject(), "Underline", gl.underline, SizeOf(box.area));
      Picture(line, nullptr, P.ink);
      parts.underline = &line;
      parts.cover = &Picture(CreateStretched(rt.gameObject(), "TextMask"), nullptr, P.cover);
      parts.infoButton =
          &InfoButton(gameModes, infoName,
                      {box.area.x + gl.info.x, box.area.y + gl.info.y, gl.info.width, gl.info.height},
                      kWorkspace, parts.info);
      return parts;
    };
    ModeParts tickle = mode(gl.tickle, gl.tickleSignature, GameMode::Tickle, "TickleInfoButton");
    ModeParts explore = mode(gl.explore, gl.exploreSignature, GameMode::Explore, "ExploreInfoButton");
    anim.tickleMaskImageRect = tickle.mask;
    anim.exploreMaskImageRect = explore.mask;
    anim.tickleTextMaskImage = tickle.cover;
    anim.exploreTextMaskImage = explore.cover;
    anim.tickleButtonText = tickle.text;
    anim.exploreButtonText = explore.text;
    explore.text->gameObject().SetName("ExploreButtonText");
    gameModesView.exploreButtonText = explore.text;
    anim.tickleTextUnderlineRectTransform = tickle.underline;
    anim.exploreTextUnderlineRectTransform = explore.underline;
    anim.tickleTextInfoGroup = tickle.info;
    anim.exploreTextInfoGroup = explore.info;
    gameModesView.tickleInfoButton = tickle.infoButton;
    gameModesView.exploreInfoButton = explore.infoButton;

    engine::RectTransform& magnifierRect =
        CreateInAreaByOffsets(gameModes, gl.magnifier.name, gl.magnifier.area);
    auto& magnifierGroup = magnifierRect.gameObject().AddComponent<engine::CanvasGroup>();
    engine::Image& lens = Picture(magnifierRect, rings.WholeRing(), P.gold);
    lens.SetColor({P.gold.r, P.gold.g, P.gold.b, 0});
    anim.gameModesMagnifierRectTransform = &magnifierRect;
    anim.gameModesMagnifierImage = &lens;
    anim.gameModesMagnifierCanvasGroup = &magnifierGroup;

    HelpParts help = HelpLine(gameModes, gl.help);
    anim.gameModesHelpTextMaskRect = help.mask;
    anim.gameModesHelpTextRect = help.text;
    BackParts back = BackButton(gameModes, gl.back);
    gameModesView.backToInventoryButton = back.button;
    gameModesView.backToInventoryButtonImage = back.image;
    gameModesView.backToGirlAreasButtonImage = inventoryView.backButtonImage;
  }

  // ---- tickle modes ----
  engine::CanvasGroup* tickleGroup = nullptr;
  engine::GameObject& tickleModes = Screen(interfaceRoot, "TickleModesScreen", 0, tickleGroup);
  auto& tickleView = tickleModes.AddComponent<TickleModesScreenView>();
  gameModesView.tickleModesCanvasGroup = tickleGroup;
  const L::TickleModesLayout& tl = L::kTickleModes;
  {
    engine::RectTransform& buttonsRect = CreateStretched(tickleModes, "TickleModesButtonsCanvasGroup");
    auto& buttonsGroup = buttonsRect.gameObject().AddComponent<engine::CanvasGroup>();
    buttonsGroup.SetAlpha(0);
    tickleView.tickleModesButtonsGroup = &buttonsGroup;
    tickleView.gameModesGroup = gameModesGroup;
    engine::GameObject& buttons = buttonsRect.gameObject();

    engine::RectTransform& background = CreateStretched(buttons, "TickleModesBackground");
    Picture(background, nullptr, {0, 0, 0, 0.45f});
    anim.tickleModesBackgroundCanvasGroup = &background.gameObject().AddComponent<engine::CanvasGroup>();

    // Stretched with offsets over the workspace, so that its centre is its anchored position.
    engine::RectTransform& elements = CreateInAreaByOffsets(
        buttons, "TickleModeElements",
        {kWorkspace.x / 2 + tl.elementsAt.x - tl.elements.x / 2,
         kWorkspace.y / 2 + tl.elementsAt.y - tl.elements.y / 2, tl.elements.x, tl.elements.y});
    anim.tickleModeElementsRectTransform = &elements;
    AddPanel(elements, P.cover).SetRaycastTarget(false);
    engine::RectTransform& separator =
        CreateInAreaByOffsets(elements.gameObject(), tl.separator.name, tl.separator.area, tl.elements);
    Picture(separator, nullptr, P.ink);
    anim.whiteSeparatorRectTransform = &separator;

    auto modeButton = [&](const L::Box& box, TickleGameMode mode, const char* signature,
                          std::vector<engine::Ref<engine::Image>>& stars) -> engine::RectTransform& {
      engine::RectTransform& rt =
          CreateInAreaByOffsets(elements.gameObject(), box.name, box.area, tl.elements);
      AddPanel(rt, P.button).SetRaycastTarget(true);
      auto& button = rt.gameObject().AddComponent<TickleModeButton>();
      button.tickleGameMode = mode;
      button.view = &tickleView;
      tickleView.updatableCustomButtons.emplace_back(&button);
      // The mode's name stays in view while the hard button is locked.
      engine::RectTransform& text = CreateInAreaByOffsets(
          elements.gameObject(), (std::string(box.name) + "Text").c_str(),
          {box.area.x + tl.modeText.x, box.area.y + tl.modeText.y, tl.modeText.width, tl.modeText.height},
          tl.elements);
      Caption(text, signature, tl.fontSize);
      for (int k = 0; k < 3; ++k) {
        engine::RectTransform& star = CreateInAreaByOffsets(
            rt.gameObject(), ("Star" + std::to_string(k + 1)).c_str(),
            {tl.starsX + k * tl.starStep, tl.starsY, tl.starSize, tl.starSize}, SizeOf(box.area));
        stars.emplace_back(&Picture(star, art.circle, P.gold));
      }
      return text;
    };
    anim.easyTextRectTransform =
        &modeButton(tl.easy, TickleGameMode::Easy, tl.easySignature, anim.easyFeatherImages);
    // The hard button and its stars fade together while the hard mode is locked.
    anim.hardTextRectTransform =
        &modeButton(tl.hard, TickleGameMode::Hard, tl.hardSignature, anim.hardFeatherImages);
    engine::GameObject* hardButton = elements.gameObject().Find(tl.hard.name);
    tickleView.tickleHardButtonCanvasGroup = &hardButton->AddComponent<engine::CanvasGroup>();

    engine::RectTransform& lock = CreateInAreaByOffsets(
        elements.gameObject(), "HardLockImage",
        {tl.hard.area.x + tl.lock.x, tl.hard.area.y + tl.lock.y, tl.lock.width, tl.lock.height}, tl.elements);
    engine::Image& lockImage = Picture(lock, art.circle, engine::Color::white(), true);
    tickleView.hardLockImage = &lockImage;
    anim.lockImageRectTransform = &lock;
    auto& lockButton = lock.gameObject().AddComponent<CustomButton>();
    lock.gameObject().SetName("HardLockButton");
    tickleView.hardLockButton = &lockButton;
    tickleView.updatableCustomButtons.emplace_back(&lockButton);

    HelpParts help = HelpLine(buttons, tl.help);
    anim.tickleModesHelpTextMaskRect = help.mask;
    anim.tickleModesHelpTextRect = help.text;
    tickleView.tickleModesHelpText = help.label;
    BackParts back = BackButton(buttons, tl.back);
    back.image->SetEnabled(false);
    tickleView.backToGameModesButton = back.button;
    tickleView.backToGameModesButtonImage = back.image;
    tickleView.updatableCustomButtons.emplace_back(back.button);
    tickleView.backToInventoryButtonImage = gameModesView.backToInventoryButtonImage;
  }

  screens.girlAreasScreenView = &areasView;
  screens.inventoryScreenView = &inventoryView;
  screens.gameModesScreenView = &gameModesView;
  screens.tickleModesScreenView = &tickleView;
  screens.itemsLayout = out.itemsLayout;
  out.areas = &areasView;
  out.inventory = &inventoryView;
  out.gameModes = &gameModesView;
  out.tickleModes = &tickleView;
  return out;
}

}  // namespace tickle
