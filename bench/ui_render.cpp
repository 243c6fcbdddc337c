// Drawing a typical game screen at 1280 x 720: a full-screen video frame (a 1280 x 720 texture
// that changes every frame) under about 150 elements (top bar, a masked list of rows, buttons,
// fill bars, texts). Target: under 16.7 ms a frame in a window (BM_WindowFrame, on whatever
// display SDL finds; run it under `xvfb-run -a` when there is none); BM_OffscreenFrame gives the
// software renderer's figure beside it. Each iteration updates the video frame, runs the canvas
// update and draws (the window's also presents, without vsync).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Window.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

struct Screen150 {
  std::shared_ptr<Texture> video;
  int elements = 0;
};

RectTransform& Node(RectTransform& parent, Vector2 pos, Vector2 size) {
  RectTransform& rt = CreateUIObject(parent.gameObject(), "n");
  rt.SetAnchoredPosition(pos);
  rt.SetSizeDelta(size);
  return rt;
}

Screen150 Build() {
  Engine::Reset();
  Screen::SetSize(1280, 720);
  Screen150 s;
  GameObject& g = CreateGameObject("Canvas");
  auto& canvas = g.AddComponent<RectTransform>();
  g.AddComponent<CanvasScaler>();
  g.AddComponent<Canvas>();
  // The video frame.
  s.video = std::make_shared<Texture>(1280, 720, "video");
  s.video->Fill({0.2f, 0.3f, 0.4f, 1});
  RectTransform& bg = CreateUIObject(g, "Video");
  bg.SetAnchors({0, 0}, {1, 1});
  bg.SetSizeDelta({0, 0});
  bg.gameObject().AddComponent<RawImage>().SetTexture(s.video);
  ++s.elements;
  auto panel = Sprite::FromTexture(std::make_shared<Texture>(64, 64, "panel"));
  panel->texture->Fill({1, 1, 1, 0.8f});
  panel->border = {16, 16, 16, 16};
  auto icon = Sprite::FromTexture(std::make_shared<Texture>(64, 64, "icon"));
  icon->texture->Fill({1, 0.8f, 0.2f, 1});
  auto image = [&](RectTransform& parent, Vector2 pos, Vector2 size, Color c, bool sliced) -> Image& {
    auto& img = Node(parent, pos, size).gameObject().AddComponent<Image>();
    img.SetSprite(sliced ? panel : icon);
    if (sliced) img.SetType(Image::Type::Sliced);
    img.SetColor(c);
    ++s.elements;
    return img;
  };
  auto text = [&](RectTransform& parent, Vector2 pos, Vector2 size, const std::string& str, int px) {
    auto& t = Node(parent, pos, size).gameObject().AddComponent<Text>();
    t.SetText(str);
    t.SetFontSize(px);
    ++s.elements;
  };
  // Top bar: 8 counters with icon and text.
  Image& bar = image(canvas, {0, 490}, {1900, 90}, {0.1f, 0.1f, 0.2f, 0.7f}, true);
  for (int i = 0; i < 8; ++i) {
    image(*bar.rectTransform(), {-850.f + i * 230, 0}, {60, 60}, {1, 1, 1, 1}, false);
    text(*bar.rectTransform(), {-720.f + i * 230, 0}, {160, 60}, std::to_string(1000 + i * 37), 36);
  }
  // A masked list of 20 rows: panel, icon, two texts, a fill bar.
  Image& list = image(canvas, {-620, -60}, {600, 800}, {0.1f, 0.1f, 0.2f, 0.6f}, true);
  list.gameObject().AddComponent<RectMask2D>();
  for (int i = 0; i < 20; ++i) {
    Image& row = image(*list.rectTransform(), {0, 340.f - i * 90}, {560, 80}, {0.3f, 0.3f, 0.5f, 1}, true);
    image(*row.rectTransform(), {-240, 0}, {60, 60}, {1, 1, 1, 1}, false);
    text(*row.rectTransform(), {-40, 12}, {300, 40}, "Episode " + std::to_string(i + 1), 30);
    text(*row.rectTransform(), {-40, -20}, {300, 30}, "3 / 5", 22);
    Image& fill = image(*row.rectTransform(), {200, 0}, {120, 20}, {0.2f, 0.9f, 0.4f, 1}, false);
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Horizontal);
    fill.SetFillAmount(0.1f + 0.04f * i);
  }
  // Buttons along the bottom, one of them in a half-transparent group.
  for (int i = 0; i < 6; ++i) {
    Image& b = image(canvas, {-200.f + i * 210, -460}, {190, 100}, {0.2f, 0.6f, 0.9f, 1}, true);
    text(*b.rectTransform(), {0, 0}, {170, 60}, "Button", 34);
    if (i == 5) b.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  }
  // A radial timer and a few loose icons and captions.
  Image& timer = image(canvas, {700, 200}, {200, 200}, {1, 1, 1, 1}, false);
  timer.SetType(Image::Type::Filled);
  timer.SetFillAmount(0.66f);
  for (int i = 0; i < 6; ++i) {
    image(canvas, {300.f + i * 100, -200}, {80, 80}, {1, 1, 1, 1}, false);
    text(canvas, {300.f + i * 100, -270}, {100, 40}, "x" + std::to_string(i), 28);
  }
  Canvas::ForceUpdateCanvases();
  return s;
}

void NextVideoFrame(Texture& video, int frame) {
  // Like a decoder's output: every pixel written, row by row.
  for (int y = 0; y < video.height; ++y) {
    const std::uint32_t px = 0xff000000u | static_cast<std::uint32_t>((frame * 7 + y) & 0xff) << 8 | 0x5a;
    auto* row = reinterpret_cast<std::uint32_t*>(video.Pixel(0, y));
    std::fill(row, row + video.width, px);
  }
  video.Touch();
}

void BM_OffscreenFrame(benchmark::State& state) {
  Screen150 s = Build();
  OffscreenRenderer r;
  if (!r.ok()) {
    state.SkipWithError(r.error().c_str());
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    NextVideoFrame(*s.video, ++frame);
    UiSystem::Get().UpdateCanvases();
    r.Render();
  }
  state.counters["elements"] = s.elements;
  state.counters["graphics_drawn"] = r.ui().stats().graphics;
  Engine::Reset();
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

void BM_WindowFrame(benchmark::State& state) {
  Screen150 s = Build();
  auto w = Window::Open({"bench", 1280, 720, false, false});
  if (!w.ok()) {
    state.SkipWithError(w.error().c_str());
    return;
  }
  auto& window = **w;
  int frame = 0;
  for (auto _ : state) {
    window.PollEvents();
    NextVideoFrame(*s.video, ++frame);
    UiSystem::Get().UpdateCanvases();
    window.Present();
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(window.sdlRenderer(), &info);
  state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + "/" + (info.name ? info.name : "?"));
  state.counters["elements"] = s.elements;
  state.counters["graphics_drawn"] = window.ui().stats().graphics;
  w->reset();
  Engine::Reset();
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace
