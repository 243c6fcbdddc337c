#include "games/tickle/layout/TickleGameLayout.h"

#include "ui/localization/LocalizedText.h"
#include "ui/scene/GameIcons.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {
namespace {

engine::RectTransform& Fixed(engine::GameObject& parent, const AreaSpec& desc) {
  // Fixed size from the bottom-left corner: conveyor geometry reads widths in workspace units.
  engine::RectTransform& rt = engine::CreateUIObject(parent, desc.name);
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta({desc.area.width, desc.area.height});
  rt.SetAnchoredPosition({desc.area.x + desc.area.width / 2, desc.area.y + desc.area.height / 2});
  return rt;
}

engine::Image& Panel(engine::RectTransform& rt, engine::Color color) {
  auto& image = rt.gameObject().AddComponent<engine::Image>();
  image.SetSprite(GetUiArt().roundedPanel);
  image.SetType(engine::Image::Type::Sliced);
  image.SetColor(color);
  image.SetRaycastTarget(false);
  return image;
}

TickleActionConveyorObjects BuildConveyor(engine::GameObject& parent, const ConveyorSpec& desc) {
  TickleActionConveyorObjects o;
  o.background = &Fixed(
      parent, desc.background.name.empty() ? AreaSpec{"Conveyor", desc.background.area} : desc.background);
  Panel(*o.background, desc.background.color);
  o.group = &o.background->gameObject().AddComponent<engine::CanvasGroup>();
  o.group->SetBlocksRaycasts(false);
  const float h = desc.background.area.height;
  // The zone: at the background's left end, masking the shadows that show which gesture is due.
  o.activeArea = &engine::CreateUIObject(o.background->gameObject(), "ActiveArea");
  o.activeArea->SetAnchors({0, 0.5f}, {0, 0.5f});
  o.activeArea->SetPivot({0, 0.5f});
  o.activeArea->SetSizeDelta({desc.zoneWidth, h});
  Panel(*o.activeArea, desc.zoneColor);
  o.activeArea->gameObject().AddComponent<engine::RectMask2D>();
  o.activeAreaCenter = &engine::CreateUIObject(o.activeArea->gameObject(), "ActiveAreaCenter");
  o.activeAreaCenter->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  o.activeAreaCenter->SetSizeDelta({desc.zoneWidth, h});
  o.shadowsStrip = &engine::CreateUIObject(o.activeArea->gameObject(), "ShadowsStrip");
  o.shadowsStrip->SetAnchors({0, 0.5f}, {0, 0.5f});
  o.shadowsStrip->SetPivot({0, 0.5f});
  o.shadowsStrip->SetSizeDelta({0, h});
  // The strip of icons hangs at the background's right end and slides left.
  o.strip = &engine::CreateUIObject(o.background->gameObject(), "Strip");
  o.strip->SetAnchors({1, 0.5f}, {1, 0.5f});
  o.strip->SetPivot({0, 0.5f});
  o.strip->SetSizeDelta({0, h});
  auto& magnifier = engine::CreateUIObject(o.activeArea->gameObject(), "Magnifier");
  magnifier.SetAnchors({0, 0}, {1, 1});
  magnifier.SetSizeDelta({0, 0});
  o.magnifierImage = &Panel(magnifier, {1, 1, 1, 0.1f});
  o.magnifierImage->SetEnabled(false);
  return o;
}

template <class T>
T& Label(engine::GameObject& parent, const LabelSpec& desc) {
  return AddLabel<T>(parent, desc.box.name, desc.box.area, {1920, 1080}, desc.text, desc.fontSize,
                     desc.box.color);
}

// A counter in its box with its icon at the left end: the box fades with the count.
template <class T>
T& Counter(engine::GameObject& parent, const LabelSpec& desc, const std::shared_ptr<engine::Sprite>& icon,
           engine::CanvasGroup*& group) {
  const engine::Rect a = desc.box.area;
  engine::RectTransform& box = Fixed(parent, {desc.box.name + "Box", a});
  auto& image = box.gameObject().AddComponent<engine::Image>();
  image.SetSprite(GetGameIcons().counterBox);
  image.SetType(engine::Image::Type::Sliced);
  image.SetRaycastTarget(false);
  group = &box.gameObject().AddComponent<engine::CanvasGroup>();
  group->SetBlocksRaycasts(false);
  const float side = a.height - 20;
  engine::RectTransform& iconRect = engine::CreateUIObject(box.gameObject(), desc.box.name + "Icon");
  iconRect.SetAnchors({0, 0.5f}, {0, 0.5f});
  iconRect.SetPivot({0, 0.5f});
  iconRect.SetSizeDelta({side, side});
  iconRect.SetAnchoredPosition({12, 0});
  auto& iconImage = iconRect.gameObject().AddComponent<engine::Image>();
  iconImage.SetSprite(icon);
  iconImage.SetPreserveAspect(true);
  iconImage.SetRaycastTarget(false);
  const float textX = side + 12;
  return AddLabel<T>(box.gameObject(), desc.box.name, {textX, 0, a.width - textX - 8, a.height},
                     {a.width, a.height}, desc.text, desc.fontSize, desc.box.color);
}

// The soft dot of a gesture's shadow in the zone.
std::shared_ptr<engine::Sprite> ShadowDot() {
  const int n = 64;
  auto tex = std::make_shared<engine::Texture>(n, n, "gestureShadow");
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float cx = x - n / 2 + 0.5f, cy = y - n / 2 + 0.5f;
      const std::size_t i = (static_cast<std::size_t>(y) * n + x) * 4;
      tex->pixels[i] = tex->pixels[i + 1] = tex->pixels[i + 2] = 255;
      tex->pixels[i + 3] = std::sqrt(cx * cx + cy * cy) < 30 ? 255 : 0;
    }
  return engine::Sprite::FromTexture(tex, tex->name);
}

}  // namespace

TickleGameScreen BuildTickleGameScreen(engine::RectTransform& workspace, TickleGameMode mode,
                                       const TickleGameLayout& layout) {
  TickleGameScreen s;
  engine::GameObject& root = workspace.gameObject();
  if (mode == TickleGameMode::Hard) {
    s.conveyors[0] = BuildConveyor(root, layout.hardFirst);
    s.conveyors[1] = BuildConveyor(root, layout.hardSecond);
    s.conveyorCount = 2;
  } else {
    s.conveyors[0] = BuildConveyor(root, layout.first);
    s.conveyorCount = 1;
  }
  s.gameLogo = &Panel(Fixed(root, layout.logo), layout.logo.color);
  s.attemptsText = &Counter<engine::Text>(root, layout.attempts, GetGameIcons().heart, s.attemptsGroup);
  s.scoreText = &Counter<engine::Text>(root, layout.score, GetGameIcons().feather, s.scoreGroup);
  s.gameText = &Label<LocalizedText>(root, layout.gameText);
  s.countdownText = &Label<engine::Text>(root, layout.countdown);
  s.countdownObject = &s.countdownText->gameObject();
  s.countdownObject->SetActive(false);
  s.feathersParent = &Fixed(root, layout.feathers);
  auto& skip = Fixed(root, layout.skipButton);
  s.skipButtonImage = &Panel(skip, layout.skipButton.color);
  AddLabel<LocalizedText>(
      skip.gameObject(), "Caption", {0, 0, layout.skipButton.area.width, layout.skipButton.area.height},
      {layout.skipButton.area.width, layout.skipButton.area.height}, "skip", 40, {0.15f, 0.1f, 0.2f, 1});
  s.debugLastActionImage = &Panel(Fixed(root, layout.debugLastAction), {1, 1, 1, 0.6f});
  return s;
}

const GamePrefabConfig& DefaultGamePrefabConfig() {
  static const GamePrefabConfig config = [] {
    GamePrefabConfig c;
    const GameIcons& icons = GetGameIcons();
    auto tap = icons.tap, swipe = icons.swipe, rub = icons.rub, hidden = icons.hidden, dot = ShadowDot();
    c.miniTapSprite = tap;
    c.miniSwipeSprite = swipe;
    c.miniRubSprite = rub;
    c.unknownActionSprite = hidden;
    c.tapActionPrefab = {tap, {120, 120}, {1, 0.75f, 0.3f, 1}};
    c.swipeActionPrefab = {swipe, {120, 120}, {0.45f, 0.8f, 1, 1}};
    c.rubActionPrefab = {rub, {120, 120}, {0.85f, 0.55f, 1, 1}};
    c.unexploredActionPrefab = {hidden, {120, 120}, {0.8f, 0.8f, 0.8f, 1}};
    c.tapActionShadowPrefab = {dot, {120, 120}, {1, 0.75f, 0.3f, 0.35f}};
    c.swipeActionShadowPrefab = {dot, {120, 120}, {0.45f, 0.8f, 1, 0.35f}};
    c.rubActionShadowPrefab = {dot, {120, 120}, {0.85f, 0.55f, 1, 0.35f}};
    return c;
  }();
  return config;
}

}  // namespace tickle
