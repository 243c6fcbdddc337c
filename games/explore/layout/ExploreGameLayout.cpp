/*
 * Builds the explore game's screen from a layout and draws its card and arrow pictures in code.
 * The screen builder returns pointers to the parts that the game drives and leaves some of them
 * hidden until play needs them. The card pictures come from a shared pixel painter, which asks a
 * small function per sign whether a point is inked, and they reach the game through a prefab
 * config that is built once.
 */
#include "games/explore/layout/ExploreGameLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Layout.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {
namespace {

constexpr engine::Vector2 kWorkspace{1920, 1080};

// The pivot is the point of the rectangle that its position refers to: the centre by default, the
// top middle for the arrow.
engine::RectTransform& Fixed(engine::RectTransform& parent, const AreaSpec& desc,
                             engine::Vector2 pivot = {0.5f, 0.5f}) {
  return ui::Rect(parent, ui::FixedArea(desc.name, desc.area, pivot));
}

engine::Image& Panel(engine::RectTransform& rt, engine::Color color) {
  return ui::Image(rt, {.sprite = GetUiArt().roundedPanel,
                        .color = color,
                        .type = engine::Image::Type::Sliced,
                        .raycastTarget = false});
}

// The area is measured against the workspace, so `parent` must have the workspace's size.
template <class T>
T& Label(engine::RectTransform& parent, const LabelSpec& desc) {
  return ui::Label<T>(ui::Rect(parent, {.name = desc.box.name, .anchors = ui::Area(desc.box.area, kWorkspace)}),
                      {.text = desc.text, .fontSize = desc.fontSize, .color = desc.box.color});
}

// A card of w x h pixels with rounded corners in `paper`; `ink(x, y)` (centred coordinates, the
// card's short side spanning about 64) marks the sign drawn in `inkColor`.
template <class Ink>
std::shared_ptr<engine::Sprite> Card(const char* name, engine::Color paper, engine::Color inkColor, Ink ink) {
  const int w = 75, h = 95, r = 10;
  auto tex = std::make_shared<engine::Texture>(w, h, name);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // How far the pixel lies inside a corner square, 0 along the straight parts. Pixel (0, 0)
      // gives 10 and 10, and 200 > 100 leaves it outside; (3, 3) gives 7 and 7, and 98 keeps it
      // inside.
      const int dx = std::max({r - x, x - (w - 1 - r), 0}), dy = std::max({r - y, y - (h - 1 - r), 0});
      const bool inside = dx * dx + dy * dy <= r * r;
      // A white rim 3 pixels wide that follows the rounded corners. Transparent paper gets none,
      // which lets the arrow be drawn without a card around it.
      const bool border = inside && paper.a > 0 &&
                          (x < 3 || y < 3 || x > w - 4 || y > h - 4 || dx * dx + dy * dy > (r - 3) * (r - 3));
      // Both axes are divided by the width, so signs are not stretched: x runs from about -31 to
      // 32 and y from about -40 to 40.5.
      const float cx = (x - w / 2 + 0.5f) * 64.f / w, cy = (y - h / 2 + 0.5f) * 64.f / w;
      const engine::Color c = !inside       ? engine::Color{0, 0, 0, 0}
                              : border      ? engine::Color{1, 1, 1, 1}
                              : ink(cx, cy) ? inkColor
                                            : paper;
      std::uint8_t* p = tex->Pixel(x, y);
      // The cast needs components from 0 to 1 and cuts the fraction off: 0.75 becomes 191.
      p[0] = static_cast<std::uint8_t>(c.r * 255);
      p[1] = static_cast<std::uint8_t>(c.g * 255);
      p[2] = static_cast<std::uint8_t>(c.b * 255);
      p[3] = static_cast<std::uint8_t>(c.a * 255);
    }
  return engine::Sprite::FromTexture(tex, name);
}

}  // namespace

ExploreGameScreen BuildExploreGameScreen(engine::RectTransform& workspace, const ExploreGameLayout& layout) {
  ExploreGameScreen s;
  engine::RectTransform& root = workspace;
  s.logoImage = &Panel(Fixed(root, layout.logo), layout.logo.color);
  // The row and its arrow share one parent, so the arrow's point is in the content's coordinates.
  engine::RectTransform& panel = ui::Rect(root, {.name = "ExploreSequence", .anchors = ui::kStretch});
  s.sequenceCanvasGroup = &panel.gameObject().AddComponent<engine::CanvasGroup>();
  s.sequenceCanvasGroup->SetBlocksRaycasts(false);
  s.exploreSiquenceContentRect = &Fixed(panel, layout.row.content);
  // The group centres the cards and leaves their sizes as they were made.
  auto& group = s.exploreSiquenceContentRect->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  group.SetSpacing(layout.row.spacing);
  group.SetChildAlignment(engine::TextAnchor::MiddleCenter);
  group.SetChildControlWidth(false);
  group.SetChildControlHeight(false);
  group.SetChildForceExpandWidth(false);
  group.SetChildForceExpandHeight(false);
  // The arrow's tip is at the bottom of its picture, which hangs below the point it is given.
  static const auto arrow = Card("arrow", {0, 0, 0, 0}, {1, 1, 1, 1}, [](float x, float y) {
    // A shaft and a head pointing down (y grows downwards in the picture).
    return (std::abs(x) < 7 && y < 20) || (y >= 8 && std::abs(x) < (40 - y) * 0.9f && y < 40);
  });
  s.arrowRectTransform = &Fixed(panel, layout.row.arrow, {0.5f, 1});
  s.arrowImage =
      &ui::Image(*s.arrowRectTransform, {.sprite = arrow, .color = layout.row.arrow.color, .raycastTarget = false});
  // Only the image is switched off; the arrow's object stays active and can still be positioned.
  s.arrowImage->SetEnabled(false);

  auto& attempts = Label<engine::Text>(root, layout.attempts);
  s.attemptsText = &attempts;
  s.attemptsCanvasGroup = &attempts.gameObject().AddComponent<engine::CanvasGroup>();
  s.attemptsCanvasGroup->SetAlpha(0);
  s.gameText = &Label<LocalizedText>(root, layout.gameText);
  s.rubCountText = &Label<engine::Text>(root, layout.rubCount);
  s.timerText = &Label<engine::Text>(root, layout.countdown);
  s.timerObject = &s.timerText->gameObject();
  s.timerObject->SetActive(false);
  s.lastActionImage = &Panel(Fixed(root, layout.lastAction), {1, 1, 1, 0.6f});
  return s;
}

// The pictures are drawn on the first call and shared afterwards, so the returned reference stays
// valid. Fields not set here keep their values from the default config.
const GamePrefabConfig& ExploreGamePrefabConfig() {
  static const GamePrefabConfig config = [] {
    GamePrefabConfig c = DefaultGamePrefabConfig();
    const engine::Color ink{0.12f, 0.1f, 0.2f, 1};
    auto tap = Card("cardTap", {1, 0.75f, 0.3f, 1}, ink, [](float x, float y) {
      // A ring between radius 14 and 22 around a dot of radius 6.
      const float r = std::sqrt(x * x + y * y);
      return (r > 14 && r < 22) || r < 6;
    });
    auto swipe = Card("cardSwipe", {0.45f, 0.8f, 1, 1}, ink, [](float x, float y) {
      // The shaft runs from x = -22 to 10. The head begins at 6 with a half height of 16 and
      // narrows to its tip at 22, so the sign is centred.
      return (std::abs(y) < 4 && x > -22 && x < 10) || (x >= 6 && std::abs(y) < 20 - (x - 2));
    });
    auto rub = Card("cardRub", {0.85f, 0.55f, 1, 1}, ink, [](float x, float y) {
      return std::abs(y - 10 * std::sin(x / 4.f)) < 4 && std::abs(x) < 22;
    });
    auto back = Card("cardBack", {0.32f, 0.22f, 0.5f, 1}, {1, 1, 1, 0.85f}, [](float x, float y) {
      // A question mark (the picture's y grows downwards).
      const float r = std::sqrt(x * x + (y + 8) * (y + 8));
      // A ring around (0, -8) without its lower left quarter, a stem and a dot. The ring reaches
      // down to y = 6 and the stem starts at 4, so the two join; the dot around y = 19 stays
      // separate.
      return (r > 8 && r < 14 && !(y > -8 && x < 0)) || (std::abs(x) < 3 && y > 4 && y < 12) ||
             (x * x + (y - 19) * (y - 19) < 12);
    });
    // The size comes from the default layout, so a different layout passed to the screen builder
    // does not change the cards. The white tint leaves the drawn colours as they are.
    const engine::Vector2 size = kExploreGameLayout.row.cardSize;
    c.tapActionPrefab = {tap, size, engine::Color::white()};
    c.swipeActionPrefab = {swipe, size, engine::Color::white()};
    c.rubActionPrefab = {rub, size, engine::Color::white()};
    c.unexploredActionPrefab = {back, size, engine::Color::white()};
    return c;
  }();
  return config;
}

}  // namespace tickle
