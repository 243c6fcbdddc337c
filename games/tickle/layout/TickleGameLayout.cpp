/*
 * Turns the plain numbers of a TickleGameLayout into live UI objects under the workspace, and
 * hands back pointers to the parts the game drives. BuildTickleGameScreen is the entry: it builds
 * one or two conveyors, then the counters, texts and images, through small helpers that each make
 * one rectangle and put a graphic on it. DefaultGamePrefabConfig is separate from the screen and
 * supplies the gesture icons and shadows that run along the conveyors. The images made here are
 * not raycast targets, so they leave touches to what lies beneath.
 */
#include "games/tickle/layout/TickleGameLayout.h"

#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/GameIcons.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {
namespace {

// Fixed size from the bottom-left corner: conveyor geometry reads widths in workspace units.
engine::RectTransform& Fixed(engine::RectTransform& parent, const AreaSpec& desc) {
  return ui::Rect(parent, ui::FixedArea(desc.name, desc.area));
}

engine::Image& Panel(engine::RectTransform& rt, engine::Color color) {
  return ui::Image(rt, {.sprite = GetUiArt().roundedPanel,
                        .color = color,
                        .type = engine::Image::Type::Sliced,
                        .raycastTarget = false});
}

// Builds one conveyor as a tree: the background holds the zone and the icon strip, and the zone
// holds the shadows strip and the magnifier. That nesting decides what is clipped, since the
// zone's mask cuts off its own children only.
TickleActionConveyorObjects BuildConveyor(engine::RectTransform& parent, const ConveyorSpec& desc) {
  TickleActionConveyorObjects o;
  // An unnamed spec falls back to the name "Conveyor". The fallback has no colour of its own, so
  // the panel below takes its colour from `desc` and not from the fallback.
  o.background = &Fixed(
      parent, desc.background.name.empty() ? AreaSpec{"Conveyor", desc.background.area} : desc.background);
  Panel(*o.background, desc.background.color);
  o.group = &o.background->gameObject().AddComponent<engine::CanvasGroup>();
  o.group->SetBlocksRaycasts(false);
  const float h = desc.background.area.height;
  // The zone: at the background's left end, masking the shadows that show which gesture is due.
  o.activeArea = &ui::Rect(*o.background, {.name = "ActiveArea",
                                           .anchors = ui::kMiddleLeft,
                                           .pivot = {0, 0.5f},
                                           .size = {desc.zoneWidth, h}});
  Panel(*o.activeArea, desc.zoneColor);
  // Clips the shadows strip to the zone. The icon strip is a child of the background instead, so
  // icons stay visible along the whole conveyor.
  o.activeArea->gameObject().AddComponent<engine::RectMask2D>();
  o.activeAreaCenter = &ui::Rect(*o.activeArea, {.name = "ActiveAreaCenter", .size = {desc.zoneWidth, h}});
  // Both strips start with zero width and a left pivot, so positions inside them count rightwards
  // from the strip's origin.
  o.shadowsStrip =
      &ui::Rect(*o.activeArea, {.name = "ShadowsStrip", .anchors = ui::kMiddleLeft, .pivot = {0, 0.5f}, .size = {0, h}});
  // The strip of icons hangs at the background's right end and slides left.
  o.strip =
      &ui::Rect(*o.background, {.name = "Strip", .anchors = ui::kMiddleRight, .pivot = {0, 0.5f}, .size = {0, h}});
  auto& magnifier = ui::Rect(*o.activeArea, {.name = "Magnifier", .anchors = ui::kStretch});
  o.magnifierImage = &Panel(magnifier, {1, 1, 1, 0.1f});
  // Starts switched off; the object exists so that the conveyor can turn its image on later.
  o.magnifierImage->SetEnabled(false);
  return o;
}

template <class T>
T& Label(engine::RectTransform& parent, const LabelSpec& desc) {
  // The area is given against 1920 x 1080, so `parent` has to be the workspace itself. A label
  // inside a smaller box needs that box's size instead, as Counter does.
  return ui::Label<T>(ui::Rect(parent, {.name = desc.box.name, .anchors = ui::Area(desc.box.area, {1920, 1080})}),
                      {.text = desc.text, .fontSize = desc.fontSize, .color = desc.box.color});
}

// A counter in its box with its icon at the left end: the box fades with the count.
template <class T>
T& Counter(engine::RectTransform& parent, const LabelSpec& desc, const std::shared_ptr<engine::Sprite>& icon,
           engine::CanvasGroup*& group) {
  const engine::Rect a = desc.box.area;
  engine::RectTransform& box = Fixed(parent, {desc.box.name + "Box", a});
  ui::Image(box, {.sprite = GetGameIcons().counterBox, .type = engine::Image::Type::Sliced, .raycastTarget = false});
  group = &box.gameObject().AddComponent<engine::CanvasGroup>();
  group->SetBlocksRaycasts(false);
  // The icon is a square with 10 units free above and below: a box 100 high gives a side of 80.
  const float side = a.height - 20;
  ui::Image(ui::Rect(box, {.name = desc.box.name + "Icon",
                           .anchors = ui::kMiddleLeft,
                           .pivot = {0, 0.5f},
                           .position = {12, 0},
                           .size = {side, side}}),
            {.sprite = icon, .preserveAspect = true, .raycastTarget = false});
  // The text starts where the icon ends. For a 260 x 100 box that is 80 + 12 = 92, and with 8
  // units kept free on the right the text is 260 - 92 - 8 = 160 wide.
  const float textX = side + 12;
  return ui::Label<T>(
      ui::Rect(box, {.name = desc.box.name, .anchors = ui::Area({textX, 0, a.width - textX - 8, a.height}, {a.width, a.height})}),
      {.text = desc.text, .fontSize = desc.fontSize, .color = desc.box.color});
}

// The soft dot of a gesture's shadow in the zone.
std::shared_ptr<engine::Sprite> ShadowDot() {
  const int n = 64;
  auto tex = std::make_shared<engine::Texture>(n, n, "gestureShadow");
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The half pixel centres the circle between the two middle pixels, so offsets run evenly
      // from -31.5 to 31.5.
      const float cx = x - n / 2 + 0.5f, cy = y - n / 2 + 0.5f;
      const std::size_t i = (static_cast<std::size_t>(y) * n + x) * 4;
      tex->pixels[i] = tex->pixels[i + 1] = tex->pixels[i + 2] = 255;
      // Alpha is either 255 or 0. In the middle rows x = 2 lies about 29.5 from the centre and is
      // filled, while x = 0 lies about 31.5 away and is clear.
      tex->pixels[i + 3] = std::sqrt(cx * cx + cy * cy) < 30 ? 255 : 0;
    }
  return engine::Sprite::FromTexture(tex, tex->name);
}

}  // namespace

TickleGameScreen BuildTickleGameScreen(engine::RectTransform& workspace, TickleGameMode mode,
                                       const TickleGameLayout& layout) {
  TickleGameScreen s;
  engine::RectTransform& root = workspace;
  if (mode == TickleGameMode::Hard) {
    s.conveyors[0] = BuildConveyor(root, layout.hardFirst);
    s.conveyors[1] = BuildConveyor(root, layout.hardSecond);
    s.conveyorCount = 2;
  } else {
    s.conveyors[0] = BuildConveyor(root, layout.first);
    // The second conveyor's entry keeps its default value here, so users of the screen must go by
    // conveyorCount.
    s.conveyorCount = 1;
  }
  s.gameLogo = &Panel(Fixed(root, layout.logo), layout.logo.color);
  s.attemptsText = &Counter<engine::Text>(root, layout.attempts, GetGameIcons().heart, s.attemptsGroup);
  s.scoreText = &Counter<engine::Text>(root, layout.score, GetGameIcons().feather, s.scoreGroup);
  s.gameText = &Label<LocalizedText>(root, layout.gameText);
  s.countdownText = &Label<engine::Text>(root, layout.countdown);
  s.countdownObject = &s.countdownText->gameObject();
  // Hidden until the game activates countdownObject; setting the text alone does not show it.
  s.countdownObject->SetActive(false);
  s.feathersParent = &Fixed(root, layout.feathers);
  // Laid out by offsets: a touch area takes touches where its stretched rectangle is, and a
  // fixed-size one would take them anywhere on the screen.
  auto& skip = ui::Rect(root, ui::InsetArea(layout.skipButton.name, layout.skipButton.area));
  s.skipButtonImage = &Panel(skip, layout.skipButton.color);
  ui::Label<LocalizedText>(ui::Rect(skip, {.name = "Caption", .anchors = ui::kStretch}),
                           {.text = "skip", .fontSize = 40, .color = {0.15f, 0.1f, 0.2f, 1}});
  s.debugLastActionImage = &Panel(Fixed(root, layout.debugLastAction), {1, 1, 1, 0.6f});
  return s;
}

const GamePrefabConfig& DefaultGamePrefabConfig() {
  // Built once, on the first call, and kept until the program ends, so the returned reference can
  // be held.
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
    // The three shadows share one white dot and differ only in tint: the colour of their gesture's
    // icon at 0.35 alpha. A changed icon colour needs the same change here.
    c.tapActionShadowPrefab = {dot, {120, 120}, {1, 0.75f, 0.3f, 0.35f}};
    c.swipeActionShadowPrefab = {dot, {120, 120}, {0.45f, 0.8f, 1, 0.35f}};
    c.rubActionShadowPrefab = {dot, {120, 120}, {0.85f, 0.55f, 1, 0.35f}};
    return c;
  }();
  return config;
}

}  // namespace tickle
