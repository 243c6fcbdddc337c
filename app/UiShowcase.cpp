/*
 * Builds one screen that exercises the UI layer with pictures painted in code: texts, a masked
 * scroll list, filled images, buttons and looping tweens over a moving background. BuildUiShowcase
 * makes the sprites first, then the canvas, then hands the canvas root to one builder per area.
 * The gallery and button builders leave pointers to the pieces that will move in a
 * ShowcaseObjects, and Wire reads them last to attach click listeners and tweens. After that the
 * tweens, the listeners and the background's Update keep the screen going.
 */
#include "app/UiShowcase.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/base/Texture.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/layout/Ui.h"

namespace tickle {
namespace {

using namespace engine;

// ---- pictures made in code (the showcase ships no image files)

std::uint8_t To8(float v) { return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.f + 0.5f); }

void Put(Texture& t, int x, int y, Color c) {
  std::uint8_t* p = t.Pixel(x, y);
  p[0] = To8(c.r), p[1] = To8(c.g), p[2] = To8(c.b), p[3] = To8(c.a);
}

// White rounded square; the corners are the nine-slice border.
std::shared_ptr<Sprite> RoundedSquare(int size, int radius) {
  auto tex = std::make_shared<Texture>(size, size, "rounded");
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The pixel's centre is pulled to the nearest point of a rectangle inset by the radius, and
      // the distance to that point decides the alpha. With size 64 and radius 18, the corner pixel
      // is about 24.7 away and gets alpha 0, while a pixel halfway along an edge is 17.5 away and
      // stays opaque. std::clamp needs its low bound not above the high one, so the radius may be
      // at most half the size.
      float cx = std::clamp(x + 0.5f, static_cast<float>(radius), static_cast<float>(size - radius));
      float cy = std::clamp(y + 0.5f, static_cast<float>(radius), static_cast<float>(size - radius));
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      Put(*tex, x, y, Color(1, 1, 1, Mathf::Clamp01(radius - d + 0.5f)));
    }
  auto s = Sprite::FromTexture(tex, "rounded");
  // Two pixels more than the radius, so that the whole curve with its soft edge stays in the
  // corners, which slicing does not stretch. Radius 18 gives a border of 20 and leaves 24 of the
  // 64 pixels to stretch.
  float b = static_cast<float>(radius + 2);
  s->border = {b, b, b, b};
  return s;
}

// A disc in a colour with a lighter inner ring: the coin, gem and energy icons.
std::shared_ptr<Sprite> Icon(int size, Color outer, Color inner, std::string name) {
  auto tex = std::make_shared<Texture>(size, size, name);
  float r = size / 2.f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      // The inner colour reaches 0.55 of the radius, 17.6 pixels for a 64-pixel icon, and changes
      // to the outer one without blending.
      Color c = d < r * 0.55f ? inner : outer;
      // Replaces the alpha of the colour passed in: opaque inside, fading over the last pixel
      // before the rim, and 0 in the corners of the square.
      c.a = Mathf::Clamp01(r - d);
      Put(*tex, x, y, c);
    }
  // The name is moved only here, at its last use, because the texture above needed it too.
  return Sprite::FromTexture(tex, std::move(name));
}

// A white ring, for the radial fill.
std::shared_ptr<Sprite> Ring(int size, float thickness) {
  auto tex = std::make_shared<Texture>(size, size, "ring");
  float r = size / 2.f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      // The smaller of two fades, one at the outer rim and one at the inner. For size 256 and
      // thickness 34 the band runs from 94 to 128: it is opaque between 95 and 127, and at 94.5
      // the inner fade gives 0.5.
      float a = std::min(Mathf::Clamp01(r - d), Mathf::Clamp01(d - (r - thickness)));
      Put(*tex, x, y, Color(1, 1, 1, a));
    }
  return Sprite::FromTexture(tex, "ring");
}

// A moving picture behind everything: a raw image whose texture changes every frame, the way a
// video player's output texture does.
class MovingBackground : public Component {
 public:
  // Shared with the RawImage that shows it, so what Paint writes is what is on screen. While it is
  // null, Paint does nothing.
  std::shared_ptr<Texture> texture;
  void Update() override {
    // The phase is in radians and follows frame time, not frame count: at 0.4 a second the wave
    // repeats after about 15.7 seconds.
    phase_ += DeltaTime() * 0.4f;
    Paint();
  }
  // Public so that the scene's builder can fill the texture once before the first Update.
  void Paint() {
    if (!texture) return;
    const int w = texture->width, h = texture->height;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float u = static_cast<float>(x) / w, v = static_cast<float>(y) / h;
        // Stays within 0..1. At any moment one and a half waves lie across the width and one along
        // the height; the phase slides them diagonally.
        float wave = 0.5f + 0.5f * std::sin((u * 3 + v * 2) * Mathf::PI + phase_);
        // Green depends on v alone. The wave's share of blue is largest in row 0 and shrinks to
        // almost nothing at the last row.
        Put(*texture, x, y,
            Color(0.05f + 0.10f * wave, 0.07f + 0.06f * v, 0.20f + 0.18f * wave * (1 - v), 1));
      }
    // Called once for the whole picture, after its last pixel, and not from Put for each one.
    texture->Touch();
  }

 private:
  float phase_ = 0;
};

// ---- the layout

using ui::kBottomLeft, ui::kBottomRight, ui::kMiddleLeft, ui::kMiddleRight, ui::kStretch, ui::kTopLeft;

const Color kWhite{1, 1, 1, 1}, kSoft{0.85f, 0.88f, 0.95f, 1}, kGold{1, 0.8f, 0.2f, 1};
const Color kPanel{0.08f, 0.09f, 0.16f, 0.85f};

// A tween owned by `owner` that starts over whenever it completes.
template <class T>
void Loop(Component& owner, std::function<T()> get, std::function<void(T)> set, T from, T to, float seconds) {
  auto t = owner.CreateTween<T>(std::move(get), std::move(set), to, seconds);
  // The loop starts from this value whatever the getter returns, which is why some callers pass a
  // getter that gives a constant.
  t.ChangeStartValue(from);
  // Constant speed hides the seam between rounds, provided `from` and `to` look the same on
  // screen.
  t.SetEase(Ease::Linear);
  // The tween has to outlive its completion, since the callback below starts it again.
  t.SetAutoKill(false);
  // The callback keeps its own copy of `t`, as this function has long returned when it runs.
  t.OnComplete([t]() mutable { t.Restart(); });
  t.Play();
}

// What the animation and the buttons are wired to.
struct ShowcaseObjects {
  // None of these are owned here; they point at components in the scene. BuildGallery sets the
  // first four, BuildButtons the status and the buttons, and Wire dereferences them without a null
  // check, so both must run before it.
  RectTransform* spinner = nullptr;
  Image* ring = nullptr;
  Text* percent = nullptr;
  Image* bar = nullptr;
  Text* status = nullptr;
  Button* buttons[4] = {};
};

void BuildTexts(RectTransform& root, const std::shared_ptr<SpriteSheet>& sheet) {
  ui::Label(
      ui::Rect(root, {.name = "Title",
                      .anchors = kTopLeft,
                      .pivot = {0, 1},
                      .position = {80, -50},
                      .size = {1400, 110}}),
      {.text = "UI showcase", .font = "Inter-Black", .fontSize = 92, .alignment = TextAnchor::MiddleLeft});
  RectTransform& lines = ui::Rect(
      root,
      {.name = "Lines", .anchors = kTopLeft, .pivot = {0, 1}, .position = {80, -170}, .size = {1760, 200}});
  auto& column = lines.gameObject().AddComponent<VerticalLayoutGroup>();
  column.SetSpacing(6);
  // Lines keep their own preferred height instead of sharing out what is left of the 200.
  column.SetChildForceExpandHeight(false);
  auto line = [&](ui::LabelDesc desc) -> Text& {
    RectTransform& rt = ui::Rect(lines, {.name = "Line"});
    // Line height follows the font: size 40 gives 54, so three lines with two gaps of 6 take 174
    // of the 200 available.
    rt.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(static_cast<float>(desc.fontSize) *
                                                                     1.35f);
    desc.alignment = TextAnchor::MiddleLeft;
    return ui::Label(rt, desc);
  };
  line({.text = "Inter Medium: the quick brown fox jumps over the lazy dog",
        .font = "Inter-Medium",
        .fontSize = 40,
        .color = kSoft});
  line({.text = "Inter Bold: Съешь же ещё этих мягких французских булок, да выпей чаю!",
        .font = "Inter-Bold",
        .fontSize = 40});
  // The sprite numbers are positions in the sheet filled by BuildUiShowcase: 0 coin, 1 crystal, 2
  // energy. Reordering the sheet changes the icons in this line.
  line({.text = "Rich text: <b>bold</b>, <color=#ffcc33>gold</color>, <s>struck</s>  <sprite=0> 1 250  "
                "<sprite=1> 45  <sprite=2> 5/5",
        .font = "Inter-Medium",
        .fontSize = 40,
        .color = kSoft})
      .SetSpriteSheet(sheet);
}

// A masked scroll list laid out by a vertical layout group.
void BuildList(RectTransform& root, const std::shared_ptr<Sprite>& rounded) {
  const ui::ImageDesc panel{.sprite = rounded, .color = kPanel, .type = Image::Type::Sliced};
  RectTransform& listPanel = ui::Rect(root, {.name = "ListPanel",
                                             .anchors = kBottomLeft,
                                             .pivot = {0, 0},
                                             .position = {80, 80},
                                             .size = {760, 600}});
  ui::Image(listPanel, panel);
  RectTransform& viewport = ui::Rect(
      listPanel, {.name = "Viewport", .anchors = kStretch, .offsetMin = {16, 16}, .offsetMax = {-16, -16}});
  viewport.gameObject().AddComponent<RectMask2D>();
  ui::Image(viewport, {.color = {0, 0, 0, 0}});  // catches drags between rows
  // Pinned at its top edge, so the height the fitter gives it grows downwards and the first row
  // stays at the top.
  RectTransform& content =
      ui::Rect(viewport, {.name = "Content", .anchors = ui::kTopStretch, .pivot = {0.5f, 1}});
  auto& rows = content.gameObject().AddComponent<VerticalLayoutGroup>();
  rows.SetSpacing(10);
  rows.SetPadding({8, 8, 8, 8});
  rows.SetChildForceExpandHeight(false);
  // The height comes from the rows: 24 of 84, 23 gaps of 10 and 16 of padding make 2262, against a
  // viewport of 568, so there is plenty to scroll.
  content.gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(
      ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 1; i <= 24; ++i) {
    RectTransform& row = ui::Rect(content, {.name = "Row" + std::to_string(i)});
    row.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(84);
    ui::Image(row, {.sprite = rounded,
                    .color = i % 2 ? Color(0.22f, 0.26f, 0.45f, 1) : Color(0.30f, 0.22f, 0.42f, 1),
                    .type = Image::Type::Sliced});
    // Padded to two digits, "07" or "12", so the names line up.
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    ui::Label(ui::Rect(row, {.name = "Name", .anchors = kStretch, .offsetMin = {24, 0}}),
              {.text = "Episode " + n + " · Эпизод " + n,
               .font = "Inter-Medium",
               .fontSize = 34,
               .alignment = TextAnchor::MiddleLeft});
    ui::Label(ui::Rect(row, {.name = "Stars", .anchors = kStretch, .offsetMax = {-24, 0}}),
              {.text = std::to_string(i % 4) + "/3 ★",
               .font = "Inter-Bold",
               .fontSize = 32,
               .color = kGold,
               .alignment = TextAnchor::MiddleRight});
  }
  auto& scroll = viewport.gameObject().AddComponent<ScrollRect>();
  scroll.SetContent(&content);
  scroll.SetHorizontal(false);
  // An offset of 140 falls inside row 2, which spans 102 to 186, and the lower edge at 708 falls
  // inside row 8, which spans 666 to 750.
  content.SetAnchoredPosition({0, 140});  // rows are cut at both edges of the mask
}

// Images: a spinning sliced tile, a radial ring and a horizontal bar that fill over and over.
void BuildGallery(RectTransform& root, const std::shared_ptr<Sprite>& rounded,
                  const std::shared_ptr<SpriteSheet>& sheet, ShowcaseObjects& out) {
  RectTransform& gallery = ui::Rect(root, {.name = "Gallery",
                                           .anchors = kMiddleRight,
                                           .pivot = {1, 0.5f},
                                           .position = {-80, 40},
                                           .size = {960, 300}});
  ui::Image(gallery, {.sprite = rounded, .color = kPanel, .type = Image::Type::Sliced});
  const ui::RectDesc inGallery{.anchors = kMiddleLeft, .pivot = {0.5f, 0.5f}};
  // Positions run from the middle of the gallery's left edge to the piece's own pivot. The centre
  // pivot is the default; the bars and the caption pass {0, 0.5} to be placed by their left end,
  // so both bars cover 560 to 900.
  auto at = [&](std::string name, Vector2 position, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
    ui::RectDesc d = inGallery;
    d.name = std::move(name);
    d.position = position;
    d.size = size;
    d.pivot = pivot;
    return d;
  };
  out.spinner = &ui::Rect(gallery, [&] {
    auto d = at("Spinner", {150, 0}, {150, 150});
    // The angle at which Wire's spin begins, so the tile does not jump when the tween starts.
    d.rotation = 20;
    return d;
  }());
  ui::Image(*out.spinner,
            {.sprite = rounded, .color = {0.95f, 0.45f, 0.55f, 1}, .type = Image::Type::Sliced});
  auto ring = Ring(256, 34);
  ui::Image(ui::Rect(gallery, at("RingBack", {400, 0}, {200, 200})),
            {.sprite = ring, .color = {1, 1, 1, 0.15f}});
  RectTransform& ringRt = ui::Rect(gallery, at("Ring", {400, 0}, {200, 200}));
  // The fill of 0.7, the "70%" label below and the start of the ring's loop in Wire belong
  // together; change one and the first frame jumps.
  out.ring = &ui::Image(ringRt, {.sprite = ring,
                                 .color = {0.35f, 0.85f, 1, 1},
                                 .type = Image::Type::Filled,
                                 .fillMethod = Image::FillMethod::Radial360,
                                 .fillOrigin = 2,
                                 .fillAmount = 0.7f});
  out.percent = &ui::Label(ui::Rect(ringRt, {.name = "Percent", .anchors = kStretch}),
                           {.text = "70%", .font = "Inter-Bold", .fontSize = 44});
  ui::Image(ui::Rect(gallery, at("BarBack", {560, 40}, {340, 44}, {0, 0.5f})),
            {.sprite = rounded, .color = {1, 1, 1, 0.15f}, .type = Image::Type::Sliced});
  // Lies exactly over BarBack and is created after it, so the dim bar shows where this one is not
  // filled. Wire's loop starts at the same 0.45.
  out.bar = &ui::Image(ui::Rect(gallery, at("Bar", {560, 40}, {340, 44}, {0, 0.5f})),
                       {.color = kGold, .type = Image::Type::Filled, .fillAmount = 0.45f});
  // The sprite is square, so keeping its aspect draws it 80 by 80 inside the 140 by 80 box.
  ui::Image(ui::Rect(gallery, at("Coin", {610, -60}, {140, 80})),
            {.sprite = sheet->sprites[0], .preserveAspect = true});
  ui::Label(
      ui::Rect(gallery, at("Caption", {680, -60}, {260, 80}, {0, 0.5f})),
      {.text = "x 1 250", .font = "Inter-ExtraBold", .fontSize = 40, .alignment = TextAnchor::MiddleLeft});
}

// Buttons that say when they are clicked; the last one is locked by a canvas group.
void BuildButtons(RectTransform& root, const std::shared_ptr<Sprite>& rounded, ShowcaseObjects& out) {
  out.status = &ui::Label(ui::Rect(root, {.name = "Status",
                                          .anchors = kBottomRight,
                                          .pivot = {1, 0},
                                          .position = {-80, 250},
                                          .size = {960, 60}}),
                          {.text = "Tap a button", .font = "Inter-Medium", .fontSize = 38, .color = kSoft});
  RectTransform& buttons = ui::Rect(root, {.name = "Buttons",
                                           .anchors = kBottomRight,
                                           .pivot = {1, 0},
                                           .position = {-80, 80},
                                           .size = {960, 140}});
  auto& row = buttons.gameObject().AddComponent<HorizontalLayoutGroup>();
  row.SetSpacing(24);
  row.SetChildAlignment(TextAnchor::MiddleCenter);
  const char* names[] = {"Play", "Shop", "Settings", "Locked"};
  const Color colors[] = {
      {0.2f, 0.7f, 0.4f, 1}, {0.95f, 0.55f, 0.2f, 1}, {0.35f, 0.45f, 0.9f, 1}, {0.5f, 0.5f, 0.55f, 1}};
  for (int i = 0; i < 4; ++i) {
    // Wire cuts the "Button" ending off this name to get the word for the status line, so the
    // ending must stay.
    RectTransform& b = ui::Rect(buttons, {.name = std::string(names[i]) + "Button"});
    ui::Image(b, {.sprite = rounded, .color = colors[i], .type = Image::Type::Sliced});
    // The index has meaning later: Wire pulses button 0, and button 3 is locked below.
    out.buttons[i] = &ui::Button(b);
    ui::Label(ui::Rect(b, {.name = "Label", .anchors = kStretch}),
              {.text = names[i], .font = "Inter-Bold", .fontSize = 42});
  }
  // The group sits on the button's own object and so takes in its label as well: both fade to
  // half.
  auto& lock = out.buttons[3]->gameObject().AddComponent<CanvasGroup>();
  lock.SetInteractable(false);
  lock.SetAlpha(0.5f);
}

// The buttons' clicks and the running animation.
void Wire(ShowcaseObjects& o) {
  // Starts at four zeros. The listeners share ownership, which keeps the counts alive after Wire
  // returns.
  auto counts = std::make_shared<std::array<int, 4>>();
  for (int i = 0; i < 4; ++i) {
    Ref<Text> status(o.status);
    std::string name = o.buttons[i]->gameObject().name();
    // "PlayButton" has 10 characters and loses 6, leaving "Play".
    name.resize(name.size() - std::string_view("Button").size());
    o.buttons[i]->onClick.AddListener([counts, i, name, status] {
      int n = ++(*counts)[static_cast<std::size_t>(i)];
      // The count goes up even when there is no label left to write to.
      if (status) status->SetText("Clicked " + name + " (" + std::to_string(n) + ")");
    });
  }
  // The setters capture the scene's components and not `o`, which is a local of the caller and
  // gone before the first tween step.
  RectTransform& spinner = *o.spinner;
  // From 20 to -340 degrees is exactly one turn, so the end pose equals the start pose and the
  // restart cannot be seen.
  Loop<Vector3>(
      spinner, [&spinner] { return spinner.localEulerAngles(); },
      [&spinner](Vector3 e) { spinner.SetLocalEulerAngles(e); }, {0, 0, 20}, {0, 0, -340}, 4.f);
  Image& ring = *o.ring;
  Text& percent = *o.percent;
  Loop<float>(
      ring, [] { return 0.7f; },
      [&ring, &percent](float v) {
        // The value runs from 0.7 to 1.7 and wraps past 1: 1.2 fills 0.2, and the end, 1.7, is 0.7
        // again. Exactly 1 is kept, so the ring can show 100%.
        float f = v > 1 ? v - 1 : v;
        ring.SetFillAmount(f);
        percent.SetText(std::to_string(static_cast<int>(std::lround(f * 100))) + "%");
      },
      0.7f, 1.7f, 3.f);
  Image& bar = *o.bar;
  Loop<float>(
      bar, [] { return 0.45f; },
      [&bar](float v) {
        // Folds the value into a rise and a fall with a period of 2: 1.3 gives 0.7 on the way
        // down, and 2.2 gives 0.2 on the way up. The end, 2.45, gives 0.45 and rising, just as the
        // loop began.
        float p = std::fmod(v, 2.f);
        bar.SetFillAmount(p > 1 ? 2 - p : p);
      },
      0.45f, 2.45f, 4.f);
  // A pulse of the play button: up and back within one loop.
  RectTransform* playRect = o.buttons[0]->gameObject().GetComponent<RectTransform>();
  Loop<float>(
      *playRect, [] { return 0.f; },
      [playRect](float x) {
        // Half a sine wave: scale 1 at both ends and 1.06 in the middle, so each round joins the
        // next at normal size.
        float s = 1 + 0.06f * std::sin(x * Mathf::PI);
        playRect->SetLocalScale({s, s, 1});
      },
      0.f, 1.f, 1.2f);
}

}  // namespace

void BuildUiShowcase(Scene& scene) {
  auto rounded = RoundedSquare(64, 18);
  auto sheet = std::make_shared<SpriteSheet>();
  sheet->name = "currencies";
  // The order is the numbering that the sprite tags in BuildTexts and the gallery's coin, sprite
  // 0, rely on.
  sheet->sprites = {Icon(64, {0.95f, 0.65f, 0.1f, 1}, {1, 0.85f, 0.3f, 1}, "coin"),
                    Icon(64, {0.2f, 0.6f, 1, 1}, {0.6f, 0.9f, 1, 1}, "crystal"),
                    Icon(64, {0.2f, 0.8f, 0.3f, 1}, {0.6f, 1, 0.6f, 1}, "energy")};

  scene.CreateObject("EventSystem").AddComponent<EventSystem>();
  GameObject& canvasObject = scene.CreateObject("Canvas");
  auto& root = canvasObject.AddComponent<RectTransform>();
  // Half way between matching the width and matching the height, so neither alone sets the scale.
  canvasObject.AddComponent<CanvasScaler>().SetMatchWidthOrHeight(0.5f);
  canvasObject.AddComponent<Canvas>();
  canvasObject.AddComponent<GraphicRaycaster>();

  // Behind everything: the moving picture.
  RectTransform& bg = ui::Rect(root, {.name = "Background", .anchors = ui::kStretch});
  // Small on purpose of cost: its 20736 pixels are computed one by one on every Update, and the
  // stretched image scales them up to the screen.
  auto frame = std::make_shared<Texture>(192, 108, "background");
  bg.gameObject().AddComponent<RawImage>().SetTexture(frame);
  auto& mover = bg.gameObject().AddComponent<MovingBackground>();
  mover.texture = frame;
  mover.Paint();

  // Lives only until this function returns; whatever must last is copied out of it by Wire.
  ShowcaseObjects objects;
  BuildTexts(root, sheet);
  BuildList(root, rounded);
  BuildGallery(root, rounded, sheet, objects);
  BuildButtons(root, rounded, objects);
  Wire(objects);
}

}  // namespace tickle
