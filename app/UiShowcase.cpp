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
      float cx = std::clamp(x + 0.5f, static_cast<float>(radius), static_cast<float>(size - radius));
      float cy = std::clamp(y + 0.5f, static_cast<float>(radius), static_cast<float>(size - radius));
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      Put(*tex, x, y, Color(1, 1, 1, Mathf::Clamp01(radius - d + 0.5f)));
    }
  auto s = Sprite::FromTexture(tex, "rounded");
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
      Color c = d < r * 0.55f ? inner : outer;
      c.a = Mathf::Clamp01(r - d);
      Put(*tex, x, y, c);
    }
  return Sprite::FromTexture(tex, std::move(name));
}

// A white ring, for the radial fill.
std::shared_ptr<Sprite> Ring(int size, float thickness) {
  auto tex = std::make_shared<Texture>(size, size, "ring");
  float r = size / 2.f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      float a = std::min(Mathf::Clamp01(r - d), Mathf::Clamp01(d - (r - thickness)));
      Put(*tex, x, y, Color(1, 1, 1, a));
    }
  return Sprite::FromTexture(tex, "ring");
}

// A moving picture behind everything: a raw image whose texture changes every frame, the way a
// video player's output texture does.
class MovingBackground : public Component {
 public:
  std::shared_ptr<Texture> texture;
  void Update() override {
    phase_ += DeltaTime() * 0.4f;
    Paint();
  }
  void Paint() {
    if (!texture) return;
    const int w = texture->width, h = texture->height;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float u = static_cast<float>(x) / w, v = static_cast<float>(y) / h;
        float wave = 0.5f + 0.5f * std::sin((u * 3 + v * 2) * Mathf::PI + phase_);
        Put(*texture, x, y,
            Color(0.05f + 0.10f * wave, 0.07f + 0.06f * v, 0.20f + 0.18f * wave * (1 - v), 1));
      }
    texture->Touch();
  }

 private:
  float phase_ = 0;
};

// ---- builders

std::shared_ptr<Font> F(const char* name) { return Font::FromResources(name); }

RectTransform& Node(RectTransform& parent, std::string name, Vector2 anchor, Vector2 pivot, Vector2 pos,
                    Vector2 size) {
  RectTransform& rt = CreateUIObject(parent.gameObject(), std::move(name));
  rt.SetAnchors(anchor, anchor);
  rt.SetPivot(pivot);
  rt.SetAnchoredPosition(pos);
  rt.SetSizeDelta(size);
  return rt;
}

RectTransform& Fill(RectTransform& parent, std::string name) {
  RectTransform& rt = CreateUIObject(parent.gameObject(), std::move(name));
  rt.SetAnchors({0, 0}, {1, 1});
  rt.SetSizeDelta({0, 0});
  return rt;
}

Text& Label(RectTransform& rt, const std::string& s, const char* font, int size, Color color,
            TextAnchor align = TextAnchor::MiddleLeft) {
  auto& t = rt.gameObject().AddComponent<Text>();
  t.SetFont(F(font));
  t.SetFontSize(size);
  t.SetColor(color);
  t.SetAlignment(align);
  t.SetText(s);
  return t;
}

Image& Panel(RectTransform& rt, const std::shared_ptr<Sprite>& sprite, Color color) {
  auto& img = rt.gameObject().AddComponent<Image>();
  img.SetSprite(sprite);
  img.SetType(Image::Type::Sliced);
  img.SetColor(color);
  return img;
}

// A tween that starts over whenever it completes.
template <class T>
void Loop(Component& owner, std::function<T()> get, std::function<void(T)> set, T from, T to, float seconds,
          Ease ease) {
  auto t = Tweens().To<T>(std::move(get), std::move(set), to, seconds);
  t.ChangeStartValue(from);
  t.SetEase(ease);
  t.SetAutoKill(false);
  t.SetTarget(owner);
  t.OnComplete([t]() mutable { t.Restart(); });
  t.Play();
}

}  // namespace

void BuildUiShowcase(Scene& scene) {
  const Color white{1, 1, 1, 1}, soft{0.85f, 0.88f, 0.95f, 1}, gold{1, 0.8f, 0.2f, 1};
  auto rounded = RoundedSquare(64, 18);

  scene.CreateObject("EventSystem").AddComponent<EventSystem>();
  GameObject& canvasObject = scene.CreateObject("Canvas");
  auto& root = canvasObject.AddComponent<RectTransform>();
  canvasObject.AddComponent<CanvasScaler>().SetMatchWidthOrHeight(0.5f);
  canvasObject.AddComponent<Canvas>();
  canvasObject.AddComponent<GraphicRaycaster>();

  // Behind everything: the moving picture.
  RectTransform& bg = Fill(root, "Background");
  auto frame = std::make_shared<Texture>(192, 108, "background");
  bg.gameObject().AddComponent<RawImage>().SetTexture(frame);
  auto& mover = bg.gameObject().AddComponent<MovingBackground>();
  mover.texture = frame;
  mover.Paint();

  // Texts: two faces, both alphabets, rich text with inline sprites.
  Label(Node(root, "Title", {0, 1}, {0, 1}, {80, -50}, {1400, 110}), "UI showcase", "Inter-Black", 92, white);
  RectTransform& lines = Node(root, "Lines", {0, 1}, {0, 1}, {80, -170}, {1760, 200});
  auto& column = lines.gameObject().AddComponent<VerticalLayoutGroup>();
  column.SetSpacing(6);
  column.SetChildForceExpandHeight(false);
  auto line = [&](const std::string& s, const char* font, int size, Color c) -> Text& {
    RectTransform& rt = CreateUIObject(lines.gameObject(), "Line");
    rt.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(static_cast<float>(size) * 1.35f);
    return Label(rt, s, font, size, c);
  };
  line("Inter Medium: the quick brown fox jumps over the lazy dog", "Inter-Medium", 40, soft);
  line("Inter Bold: Съешь же ещё этих мягких французских булок, да выпей чаю!", "Inter-Bold", 40, white);
  auto sheet = std::make_shared<SpriteSheet>();
  sheet->name = "currencies";
  sheet->sprites = {Icon(64, {0.95f, 0.65f, 0.1f, 1}, {1, 0.85f, 0.3f, 1}, "coin"),
                    Icon(64, {0.2f, 0.6f, 1, 1}, {0.6f, 0.9f, 1, 1}, "crystal"),
                    Icon(64, {0.2f, 0.8f, 0.3f, 1}, {0.6f, 1, 0.6f, 1}, "energy")};
  Text& rich = line(
      "Rich text: <b>bold</b>, <color=#ffcc33>gold</color>, <s>struck</s>  <sprite=0> 1 250  <sprite=1> 45  "
      "<sprite=2> 5/5",
      "Inter-Medium", 40, soft);
  rich.SetSpriteSheet(sheet);

  // A masked scroll list laid out by a vertical layout group.
  RectTransform& listPanel = Node(root, "ListPanel", {0, 0}, {0, 0}, {80, 80}, {760, 600});
  Panel(listPanel, rounded, {0.08f, 0.09f, 0.16f, 0.85f});
  RectTransform& viewport = Fill(listPanel, "Viewport");
  viewport.SetOffsetMin({16, 16});
  viewport.SetOffsetMax({-16, -16});
  viewport.gameObject().AddComponent<RectMask2D>();
  viewport.gameObject().AddComponent<Image>().SetColor({0, 0, 0, 0});  // catches drags between rows
  RectTransform& content = CreateUIObject(viewport.gameObject(), "Content");
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetSizeDelta({0, 0});
  auto& rows = content.gameObject().AddComponent<VerticalLayoutGroup>();
  rows.SetSpacing(10);
  rows.SetPadding({8, 8, 8, 8});
  rows.SetChildForceExpandHeight(false);
  content.gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(
      ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 1; i <= 24; ++i) {
    RectTransform& row = CreateUIObject(content.gameObject(), "Row" + std::to_string(i));
    row.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(84);
    Panel(row, rounded, i % 2 ? Color(0.22f, 0.26f, 0.45f, 1) : Color(0.30f, 0.22f, 0.42f, 1));
    std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    RectTransform& name = Fill(row, "Name");
    name.SetOffsetMin({24, 0});
    Label(name, "Episode " + n + " · Эпизод " + n, "Inter-Medium", 34, white);
    RectTransform& stars = Fill(row, "Stars");
    stars.SetOffsetMax({-24, 0});
    Label(stars, std::to_string(i % 4) + "/3 ★", "Inter-Bold", 32, gold, TextAnchor::MiddleRight);
  }
  auto& scroll = viewport.gameObject().AddComponent<ScrollRect>();
  scroll.SetContent(&content);
  scroll.SetHorizontal(false);
  content.SetAnchoredPosition({0, 140});  // rows are cut at both edges of the mask

  // Images: a spinning sliced tile, a radial ring and a horizontal bar that fill over and over.
  RectTransform& gallery = Node(root, "Gallery", {1, 0.5f}, {1, 0.5f}, {-80, 40}, {960, 300});
  Panel(gallery, rounded, {0.08f, 0.09f, 0.16f, 0.85f});
  RectTransform& spinner = Node(gallery, "Spinner", {0, 0.5f}, {0.5f, 0.5f}, {150, 0}, {150, 150});
  Panel(spinner, rounded, {0.95f, 0.45f, 0.55f, 1});
  spinner.SetLocalEulerAngles({0, 0, 20});
  RectTransform& ringBack = Node(gallery, "RingBack", {0, 0.5f}, {0.5f, 0.5f}, {400, 0}, {200, 200});
  ringBack.gameObject().AddComponent<Image>().SetSprite(Ring(256, 34));
  ringBack.GetComponent<Image>()->SetColor({1, 1, 1, 0.15f});
  RectTransform& ringRt = Node(gallery, "Ring", {0, 0.5f}, {0.5f, 0.5f}, {400, 0}, {200, 200});
  auto& ring = ringRt.gameObject().AddComponent<Image>();
  ring.SetSprite(Ring(256, 34));
  ring.SetColor({0.35f, 0.85f, 1, 1});
  ring.SetType(Image::Type::Filled);
  ring.SetFillMethod(Image::FillMethod::Radial360);
  ring.SetFillOrigin(2);
  ring.SetFillAmount(0.7f);
  RectTransform& ringText = Fill(ringRt, "Percent");
  Text& percent = Label(ringText, "70%", "Inter-Bold", 44, white, TextAnchor::MiddleCenter);
  RectTransform& barBack = Node(gallery, "BarBack", {0, 0.5f}, {0, 0.5f}, {560, 40}, {340, 44});
  Panel(barBack, rounded, {1, 1, 1, 0.15f});
  RectTransform& barRt = Node(gallery, "Bar", {0, 0.5f}, {0, 0.5f}, {560, 40}, {340, 44});
  auto& bar = barRt.gameObject().AddComponent<Image>();
  bar.SetColor(gold);
  bar.SetType(Image::Type::Filled);
  bar.SetFillMethod(Image::FillMethod::Horizontal);
  bar.SetFillAmount(0.45f);
  RectTransform& coinRt = Node(gallery, "Coin", {0, 0.5f}, {0.5f, 0.5f}, {610, -60}, {140, 80});
  auto& coin = coinRt.gameObject().AddComponent<Image>();
  coin.SetSprite(sheet->sprites[0]);
  coin.SetPreserveAspect(true);
  Label(Node(gallery, "Caption", {0, 0.5f}, {0, 0.5f}, {680, -60}, {260, 80}), "x 1 250", "Inter-ExtraBold",
        40, white);

  // Buttons that say when they are clicked; the last one is locked by a canvas group.
  RectTransform& status = Node(root, "Status", {1, 0}, {1, 0}, {-80, 250}, {960, 60});
  Text& statusText = Label(status, "Tap a button", "Inter-Medium", 38, soft, TextAnchor::MiddleCenter);
  RectTransform& buttons = Node(root, "Buttons", {1, 0}, {1, 0}, {-80, 80}, {960, 140});
  auto& row = buttons.gameObject().AddComponent<HorizontalLayoutGroup>();
  row.SetSpacing(24);
  row.SetChildAlignment(TextAnchor::MiddleCenter);
  auto counts = std::make_shared<std::array<int, 4>>();
  const char* names[] = {"Play", "Shop", "Settings", "Locked"};
  const Color colors[] = {
      {0.2f, 0.7f, 0.4f, 1}, {0.95f, 0.55f, 0.2f, 1}, {0.35f, 0.45f, 0.9f, 1}, {0.5f, 0.5f, 0.55f, 1}};
  RectTransform* play = nullptr;
  for (int i = 0; i < 4; ++i) {
    RectTransform& b = CreateUIObject(buttons.gameObject(), std::string(names[i]) + "Button");
    Panel(b, rounded, colors[i]);
    auto& button = b.gameObject().AddComponent<Button>();
    Label(Fill(b, "Label"), names[i], "Inter-Bold", 42, white, TextAnchor::MiddleCenter);
    std::string name = names[i];
    Ref<Text> statusRef(&statusText);
    button.onClick.AddListener([counts, i, name, statusRef] {
      int n = ++(*counts)[static_cast<std::size_t>(i)];
      if (statusRef) statusRef->SetText("Clicked " + name + " (" + std::to_string(n) + ")");
    });
    if (i == 3) {
      auto& lock = b.gameObject().AddComponent<CanvasGroup>();
      lock.SetInteractable(false);
      lock.SetAlpha(0.5f);
    }
    if (i == 0) play = &b;
  }

  // The running animation.
  Loop<Vector3>(
      spinner, [&spinner] { return spinner.localEulerAngles(); },
      [&spinner](Vector3 e) { spinner.SetLocalEulerAngles(e); }, {0, 0, 20}, {0, 0, -340}, 4.f, Ease::Linear);
  Loop<float>(
      ring, [] { return 0.7f; },
      [&ring, &percent](float v) {
        float f = v > 1 ? v - 1 : v;
        ring.SetFillAmount(f);
        percent.SetText(std::to_string(static_cast<int>(std::lround(f * 100))) + "%");
      },
      0.7f, 1.7f, 3.f, Ease::Linear);
  Loop<float>(
      bar, [] { return 0.45f; },
      [&bar](float v) {
        float p = std::fmod(v, 2.f);
        bar.SetFillAmount(p > 1 ? 2 - p : p);
      },
      0.45f, 2.45f, 4.f, Ease::Linear);
  if (play) {
    // A pulse: up and back within one loop.
    auto t = Tweens().To<float>([] { return 0.f; },
                                [play](float x) {
                                  float s = 1 + 0.06f * std::sin(x * Mathf::PI);
                                  play->SetLocalScale({s, s, 1});
                                },
                                1.f, 1.2f);
    t.ChangeStartValue(0);
    t.SetEase(Ease::Linear);
    t.SetAutoKill(false);
    t.SetTarget(*play);
    t.OnComplete([t]() mutable { t.Restart(); });
    t.Play();
  }
}

}  // namespace tickle
