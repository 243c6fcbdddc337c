#include "engine/render/Offscreen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string_view>
#include <vector>

#include "engine/render/TextureFiles.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

// A 320 x 180 screen and a canvas at scale 1: canvas (0, 0) is screen pixel (160, 90), and
// picture row r is screen y = 179 - r.
class OffscreenTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Screen::SetSize(320, 180);
    canvas = &Canvas320("Canvas", 0);
  }
  RectTransform& Canvas320(std::string name, int order) {
    RectTransform& c = MakeCanvas(std::move(name), order);
    c.GetComponent<CanvasScaler>()->SetReferenceResolution({320, 180});
    Canvas::ForceUpdateCanvases();
    return c;
  }
  Image& Rectangle(RectTransform& parent, Vector2 pos, Vector2 size, Color c) {
    auto& img = Box(parent, "rect", pos, size).gameObject().AddComponent<Image>();
    img.SetColor(c);
    return img;
  }
  std::shared_ptr<Texture> Draw() {
    Canvas::ForceUpdateCanvases();
    OffscreenRenderer r;
    EXPECT_TRUE(r.ok()) << r.error();
    r.Render();
    return r.ReadPixels();
  }
  // The pixel at a canvas position.
  static Color At(const Texture& t, float cx, float cy) {
    int x = static_cast<int>(160 + cx), row = static_cast<int>(179 - (90 + cy));
    const std::uint8_t* p = t.Pixel(x, row);
    return Color::FromRgba32(p[0], p[1], p[2], p[3]);
  }
  static void ExpectColor(Color actual, Color expected, float tol = 2.5f / 255) {
    EXPECT_NEAR(actual.r, expected.r, tol);
    EXPECT_NEAR(actual.g, expected.g, tol);
    EXPECT_NEAR(actual.b, expected.b, tol);
  }
  RectTransform* canvas = nullptr;
};

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1}, kWhite{1, 1, 1, 1};

TEST_F(OffscreenTest, ImagesLandWhereTheirRectsAreInCanvasAndSiblingOrder) {
  Rectangle(*canvas, {-80, 0}, {100, 100}, kRed);
  Rectangle(*canvas, {-40, 0}, {40, 40}, kBlue);  // a later sibling draws over
  auto px = Draw();
  ASSERT_EQ(px->width, 320);
  ExpectColor(At(*px, -120, 0), kRed);
  ExpectColor(At(*px, -40, 0), kBlue);
  ExpectColor(At(*px, 0, 0), kBlack);
  ExpectColor(At(*px, -80, 45), kRed);
  ExpectColor(At(*px, -80, 55), kBlack);
}

TEST_F(OffscreenTest, HigherSortingOrderDrawsOnTop) {
  Rectangle(*canvas, {0, 0}, {60, 60}, kRed);
  RectTransform& over = Canvas320("Over", 3);
  Rectangle(over, {0, 0}, {20, 20}, kBlue);
  ExpectColor(At(*Draw(), 0, 0), kBlue);
  over.GetComponent<Canvas>()->SetSortingOrder(-3);
  ExpectColor(At(*Draw(), 0, 0), kRed);
}

TEST_F(OffscreenTest, GroupAlphaAndMaterialColourTint) {
  RectTransform& panel = Box(*canvas, "panel", {0, 0}, {300, 160});
  panel.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  Rectangle(panel, {-60, 0}, {50, 50}, kWhite);
  Image& tinted = Rectangle(*canvas, {60, 0}, {50, 50}, kWhite);
  auto m = std::make_shared<Material>();
  m->color = {1, 0.5f, 0, 1};
  tinted.SetMaterial(m);
  auto px = Draw();
  ExpectColor(At(*px, -60, 0), {0.5f, 0.5f, 0.5f, 1}, 3.f / 255);
  ExpectColor(At(*px, 60, 0), {1, 0.5f, 0, 1}, 3.f / 255);
}

TEST_F(OffscreenTest, MasksClipWhatIsBelowThem) {
  RectTransform& mask = Box(*canvas, "mask", {0, 0}, {100, 60});
  mask.gameObject().AddComponent<RectMask2D>();
  Rectangle(mask, {0, 0}, {300, 160}, kRed);
  auto px = Draw();
  ExpectColor(At(*px, 0, 0), kRed);
  ExpectColor(At(*px, 48, 28), kRed);
  ExpectColor(At(*px, 52, 0), kBlack);
  ExpectColor(At(*px, 0, 32), kBlack);
  mask.GetComponent<RectMask2D>()->SetEnabled(false);
  ExpectColor(At(*Draw(), 100, 60), kRed);
}

TEST_F(OffscreenTest, FilledImagesShowTheirFill) {
  Image& bar = Rectangle(*canvas, {-80, 40}, {100, 40}, kRed);
  bar.SetType(Image::Type::Filled);
  bar.SetFillMethod(Image::FillMethod::Horizontal);
  bar.SetFillAmount(0.3f);
  Image& pie = Rectangle(*canvas, {60, -20}, {100, 100}, kBlue);
  pie.SetType(Image::Type::Filled);
  pie.SetFillAmount(0.25f);  // Radial360 from the bottom, clockwise: the lower-left quarter
  auto px = Draw();
  ExpectColor(At(*px, -80 - 40, 40), kRed);
  ExpectColor(At(*px, -80 - 15, 40), kBlack);  // just past 30 %
  ExpectColor(At(*px, 60 - 25, -20 - 25), kBlue);
  ExpectColor(At(*px, 60 + 25, -20 - 25), kBlack);
  ExpectColor(At(*px, 60 - 25, -20 + 25), kBlack);
  pie.SetFillClockwise(false);  // now the lower-right quarter
  px = Draw();
  ExpectColor(At(*px, 60 + 25, -20 - 25), kBlue);
  ExpectColor(At(*px, 60 - 25, -20 - 25), kBlack);
}

TEST_F(OffscreenTest, RotationAndScaleTurnTheQuad) {
  Image& img = Rectangle(*canvas, {0, 0}, {100, 20}, kRed);
  img.rectTransform()->SetLocalEulerAngles({0, 0, 90});
  img.rectTransform()->SetLocalScale({1, 0.5f, 1});
  auto px = Draw();
  ExpectColor(At(*px, 0, 40), kRed);
  ExpectColor(At(*px, 0, -40), kRed);
  ExpectColor(At(*px, 8, 0), kBlack);  // 20 * 0.5 = 10 wide after the turn
  ExpectColor(At(*px, 30, 0), kBlack);
}

TEST_F(OffscreenTest, TexturesKeepTheirOrientationAndSpritesTheirRect) {
  // 4 x 4 in 2 x 2 blocks: top row red, blue; bottom row white, black (blocks, so that
  // filtering while scaling up leaves the blocks' middles alone).
  auto tex = std::make_shared<Texture>(4, 4, "quad");
  auto put = [&](int bx, int by, Color c) {
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) {
        std::uint8_t* p = tex->Pixel(bx * 2 + x, by * 2 + y);
        p[0] = static_cast<std::uint8_t>(c.r * 255), p[1] = static_cast<std::uint8_t>(c.g * 255);
        p[2] = static_cast<std::uint8_t>(c.b * 255), p[3] = 255;
      }
  };
  put(0, 0, kRed), put(1, 0, kBlue), put(0, 1, kWhite), put(1, 1, kBlack);
  auto& raw = Box(*canvas, "raw", {-80, 0}, {80, 80}).gameObject().AddComponent<RawImage>();
  raw.SetTexture(tex);
  // The sprite of the texture's top-right block (sprite rects count y from the bottom).
  auto sprite = Sprite::FromTexture(tex);
  sprite->rect = {2, 2, 2, 2};
  auto& img = Box(*canvas, "img", {80, 0}, {40, 40}).gameObject().AddComponent<Image>();
  img.SetSprite(sprite);
  auto px = Draw();
  ExpectColor(At(*px, -100, 20), kRed);
  ExpectColor(At(*px, -60, 20), kBlue);
  ExpectColor(At(*px, -100, -20), kWhite);
  ExpectColor(At(*px, 80, 0), kBlue);
  // A texture change shows in the next picture.
  put(0, 0, kBlue);
  tex->Touch();
  ExpectColor(At(*Draw(), -100, 20), kBlue);
}

TEST_F(OffscreenTest, TextDrawsGlyphsInItsColourAndTagColours) {
  RectTransform& rt = Box(*canvas, "text", {0, 0}, {300, 80});
  auto& text = rt.gameObject().AddComponent<Text>();
  text.SetFontSize(60);
  text.SetFont(Font::FromResources("Inter-Black"));
  text.SetText("MM <color=#00ff00>MM</color>");
  text.SetAlignment(TextAnchor::MiddleLeft);
  text.SetColor({1, 0, 0, 1});
  auto px = Draw();
  int red = 0, green = 0, other = 0;
  for (int row = 0; row < px->height; ++row)
    for (int x = 0; x < px->width; ++x) {
      const std::uint8_t* p = px->Pixel(x, row);
      if (p[0] > 200 && p[1] < 40) ++red;
      if (p[1] > 200 && p[0] < 40) ++green;
      if (p[2] > 40) ++other;
    }
  EXPECT_GT(red, 300);
  EXPECT_GT(green, 300);
  EXPECT_EQ(other, 0);
  // Fading the text fades the tagged run too.
  text.SetColor({1, 0, 0, 0});
  px = Draw();
  int lit = 0;
  for (auto v : px->pixels) lit += v > 0 && v != 255 ? 1 : 0;
  EXPECT_EQ(lit, 0);
}

TEST_F(OffscreenTest, PicturesRoundTripThroughPngFiles) {
  Rectangle(*canvas, {0, 0}, {40, 40}, kRed);
  Canvas::ForceUpdateCanvases();
  testing::TempDir dir;
  ASSERT_TRUE(SaveScreenshot(dir / "shot.png").ok());
  auto loaded = LoadTextureFile(dir / "shot.png");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ((*loaded)->width, 320);
  EXPECT_EQ((*loaded)->height, 180);
  ExpectColor(At(**loaded, 0, 0), kRed);
  ExpectColor(At(**loaded, 30, 0), kBlack);
  auto sprite = LoadSpriteFile(dir / "shot.png");
  ASSERT_TRUE(sprite.ok());
  EXPECT_EQ((*sprite)->rect, Rect(0, 0, 320, 180));

  EXPECT_FALSE(LoadTextureFile(dir / "missing.png").ok());
  testing::WriteFile(dir / "junk.png", "not a png");
  auto junk = LoadTextureFile(dir / "junk.png");
  ASSERT_FALSE(junk.ok());
  EXPECT_NE(junk.error().find("junk.png"), std::string::npos);
}

TEST_F(OffscreenTest, ASmallerPictureScalesTheWholeScreen) {
  Rectangle(*canvas, {-80, 0}, {160, 180}, kRed);  // the left half
  Canvas::ForceUpdateCanvases();
  OffscreenRenderer r(160, 90);
  ASSERT_TRUE(r.ok());
  r.Render();
  auto px = r.ReadPixels();
  ASSERT_EQ(px->width, 160);
  const std::uint8_t* left = px->Pixel(40, 45);
  const std::uint8_t* right = px->Pixel(120, 45);
  EXPECT_GT(left[0], 250);
  EXPECT_LT(right[0], 5);
}

// The shop's former price and discount badge, drawn into a picture half the screen's size: a
// struck-through text on a dark plate and a plain one of the same font and size on a sliced
// badge, over a white background. A strike line is a row of the text's glyphs that is white
// all across; only the struck text may have one.
TEST_F(OffscreenTest, OnlyTheStruckTextHasItsLineInAScaledPicture) {
  Screen::SetSize(640, 360);  // the canvas scales its 320 x 180 up by 2
  Canvas::ForceUpdateCanvases();
  auto badgeTexture = std::make_shared<Texture>(12, 12, "badge");
  for (std::size_t i = 0; i < badgeTexture->pixels.size(); ++i) badgeTexture->pixels[i] = 255;
  auto badgeSprite = Sprite::FromTexture(badgeTexture);
  badgeSprite->border = {5, 5, 5, 5};
  auto label = [&](const std::string& name, Vector2 pos, const std::string& s, Color plate, bool sliced) {
    Image& back = Rectangle(*canvas, pos, {51, 22.5f}, plate);
    back.gameObject().SetName(name + "Plate");
    if (sliced) {
      back.SetSprite(badgeSprite);
      back.SetType(Image::Type::Sliced);
    }
    auto& t = Box(*canvas, name, pos, {51, 22.5f}).gameObject().AddComponent<Text>();
    t.SetFontSize(13);  // 26 screen pixels, 13 in the picture
    t.SetText(s);
    t.SetAlignment(TextAnchor::MiddleCenter);
    t.SetColor(kWhite);
  };
  label("Former", {-80, 0.3f}, "<s>250</s>", kBlack, false);
  label("Badge", {80, 0.3f}, "-10%", kRed, true);
  Canvas::ForceUpdateCanvases();
  OffscreenRenderer r(320, 180);
  ASSERT_TRUE(r.ok()) << r.error();
  r.Render(kWhite);
  const DrawRecord& record = r.ui().record();
  auto px = r.ReadPixels();

  auto lineRows = [&](const std::string& fragment) {
    const DrawnGraphic* g = record.FindText(fragment);
    if (!g) {
      ADD_FAILURE() << "no text " << fragment;
      return -1;
    }
    EXPECT_TRUE(g->drawn) << fragment;
    EXPECT_EQ(g->pixelSize, 26) << fragment;
    // The ink in picture pixels (the record is in screen pixels, y up).
    const int x0 = static_cast<int>(std::ceil(g->ink.xMin() / 2)), x1 = static_cast<int>(g->ink.xMax() / 2);
    const int top = static_cast<int>((360 - g->ink.yMax()) / 2),
              bottom = static_cast<int>((360 - g->ink.yMin()) / 2);
    int rows = 0;
    for (int row = std::max(0, top); row < std::min(px->height, bottom + 1); ++row) {
      int white = 0;
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t* p = px->Pixel(x, row);
        white += p[0] > 160 && p[1] > 160 && p[2] > 160;
      }
      rows += x1 > x0 && white * 10 >= (x1 - x0) * 9;
    }
    return rows;
  };
  EXPECT_GE(lineRows("250"), 1) << "the struck text lost its line";
  EXPECT_EQ(lineRows("-10%"), 0) << "a line runs across the plain text";
  EXPECT_EQ(record.FindText("250")->pixelSize, record.FindText("-10%")->pixelSize);
}

// A picture that keeps its pixels draws only what changed since its last render, and is still
// the picture a render from scratch makes, byte for byte, whatever changed: a rectangle moved,
// recoloured, faded or hidden, a texture's pixels, a text, a turned quad, a mask, a fill.
TEST_F(OffscreenTest, AKeptPictureRedrawsWhatChangedAndIsThePictureARenderFromScratchMakes) {
  auto tex = std::make_shared<Texture>(8, 8, "checks");
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      std::uint8_t* p = tex->Pixel(x, y);
      p[0] = static_cast<std::uint8_t>(x * 30), p[1] = static_cast<std::uint8_t>(y * 30), p[2] = 90;
      p[3] = (x + y) % 3 ? 255 : 120;
    }
  Image& back = Rectangle(*canvas, {0, 0}, {320, 180}, {0.2f, 0.2f, 0.3f, 1});
  Image& moving = Rectangle(*canvas, {-100, 40}, {40, 40}, kRed);
  Image& faded = Rectangle(*canvas, {-40, 40}, {50, 30}, {0, 1, 0, 0.6f});
  auto& raw = Box(*canvas, "raw", {60, 40}, {64, 48}).gameObject().AddComponent<RawImage>();
  raw.SetTexture(tex);
  Image& turned = Rectangle(*canvas, {120, -40}, {60, 16}, kBlue);
  turned.rectTransform()->SetLocalEulerAngles({0, 0, 30});
  RectTransform& mask = Box(*canvas, "mask", {-80, -50}, {60, 40});
  mask.gameObject().AddComponent<RectMask2D>();
  Image& masked = Rectangle(mask, {10, 0}, {100, 20}, kWhite);
  Image& pie = Rectangle(*canvas, {0, -50}, {50, 50}, {1, 0.5f, 0, 1});
  pie.SetType(Image::Type::Filled);
  pie.SetFillAmount(0.6f);
  auto& text = Box(*canvas, "text", {40, -60}, {120, 40}).gameObject().AddComponent<Text>();
  text.SetFontSize(20);
  text.SetFont(Font::FromResources("Inter-Black"));
  text.SetText("kept");

  OffscreenRenderer kept;
  ASSERT_TRUE(kept.ok());
  const int all = kept.width() * kept.height();
  Canvas::ForceUpdateCanvases();
  kept.Render();
  EXPECT_EQ(kept.ui().stats().redrawn, all) << "the first picture is drawn whole";
  struct Change {
    const char* what;
    std::function<void()> make;
    bool drawsAll;  // the change reaches over the whole picture
  };
  const Change changes[] = {
      {"nothing", [] {}, false},
      {"a rectangle moved", [&] { moving.rectTransform()->SetAnchoredPosition({-90, 30}); }, false},
      {"a rectangle recoloured", [&] { moving.SetColor(kWhite); }, false},
      {"a translucent rectangle faded more", [&] { faded.SetColor({0, 1, 0, 0.3f}); }, false},
      {"a texture's pixels", [&] { tex->Pixel(3, 3)[0] = 255, tex->Touch(); }, false},
      {"a text", [&] { text.SetText("changed"); }, false},
      {"a quad turned further", [&] { turned.rectTransform()->SetLocalEulerAngles({0, 0, 50}); }, false},
      {"what a mask shows", [&] { masked.rectTransform()->SetAnchoredPosition({-20, 5}); }, false},
      {"a fill", [&] { pie.SetFillAmount(0.2f); }, false},
      {"a rectangle hidden", [&] { faded.gameObject().SetActive(false); }, false},
      {"the background", [&] { back.SetColor({0.3f, 0.1f, 0.1f, 1}); }, true},
      {"a rectangle shown again", [&] { faded.gameObject().SetActive(true); }, false},
  };
  for (const auto& change : changes) {
    change.make();
    Canvas::ForceUpdateCanvases();
    kept.Render();
    const auto picture = kept.ReadPixels();
    const auto fresh = Draw();
    EXPECT_TRUE(picture->pixels == fresh->pixels) << change.what;
    const auto& stats = kept.ui().stats();
    if (std::string_view(change.what) == "nothing") {
      EXPECT_EQ(stats.calls, 0) << "an unchanged picture is drawn again";
      EXPECT_EQ(stats.redrawn, 0);
    } else if (change.drawsAll) {
      EXPECT_EQ(stats.redrawn, all) << change.what;
    } else {
      EXPECT_GT(stats.redrawn, 0) << change.what;
      EXPECT_LT(stats.redrawn, all) << change.what << ": the whole picture was drawn again";
    }
  }
  // A render of another background draws all of it again.
  kept.Render(kWhite);
  EXPECT_EQ(kept.ui().stats().redrawn, all);
  kept.Render(kWhite);
  EXPECT_EQ(kept.ui().stats().calls, 0);
}

// A picture drawn larger or smaller than its pixels is drawn as SDL's own scaling draws it, byte
// for byte, over whatever lies under it: tinted, faded, turned over, partly outside the picture.
TEST_F(OffscreenTest, AScaledPictureIsTheOneSdlsOwnScalingDraws) {
  struct Case {
    int texW, texH;
    Vector2 at, size;
    Color color;
    bool mirrored;
  };
  const Case cases[] = {
      {8, 8, {-60, 20}, {64, 48}, kWhite, false},       {5, 13, {30, -10}, {150, 90}, {1, 0.6f, 0.2f, 1}, false},
      {40, 30, {0, 0}, {18, 12}, {1, 1, 1, 0.45f}, false}, {9, 7, {100, 60}, {120, 100}, kWhite, true},
      {16, 16, {-150, -80}, {90, 70}, {0.3f, 1, 1, 0.8f}, true},
  };
  std::mt19937 random(11);
  for (const auto& c : cases) {
    auto tex = std::make_shared<Texture>(c.texW, c.texH, "scaled");
    for (auto& v : tex->pixels) v = static_cast<std::uint8_t>(random());
    Image& under = Rectangle(*canvas, {0, 0}, {320, 180}, {0.1f, 0.4f, 0.2f, 1});
    Image& img = Rectangle(*canvas, c.at, c.size, c.color);
    img.SetSprite(Sprite::FromTexture(tex));
    if (c.mirrored) img.rectTransform()->SetLocalScale({-1, 1, 1});
    const auto ours = Draw();

    // The same draws given to SDL directly: the rectangle, then the texture scaled into its place.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_SetRenderDrawColor(sdl, 26, 102, 51, 255);
    SDL_RenderFillRect(sdl, nullptr);
    // In the software renderer's own layout, as the renderer uploads its textures.
    SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, c.texW, c.texH);
    std::vector<std::uint32_t> argb(tex->pixels.size() / 4);
    for (std::size_t i = 0; i < argb.size(); ++i) {
      const std::uint8_t* p = &tex->pixels[i * 4];
      argb[i] = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    SDL_UpdateTexture(t, nullptr, argb.data(), c.texW * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, static_cast<Uint8>(c.color.r * 255 + 0.5f), static_cast<Uint8>(c.color.g * 255 + 0.5f),
                           static_cast<Uint8>(c.color.b * 255 + 0.5f));
    SDL_SetTextureAlphaMod(t, static_cast<Uint8>(c.color.a * 255 + 0.5f));
    const SDL_FRect dst{160 + c.at.x - c.size.x / 2, 90 - c.at.y - c.size.y / 2, c.size.x, c.size.y};
    SDL_RenderCopyExF(sdl, t, nullptr, &dst, 0, nullptr, c.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    SDL_RenderFlush(sdl);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    int differ = 0;
    for (int y = 0; y < 180; ++y)
      differ += std::memcmp(ours->Pixel(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                            320 * 4) != 0;
    EXPECT_EQ(differ, 0) << c.texW << "x" << c.texH << " drawn at " << c.size.x << "x" << c.size.y
                         << ": rows that differ";
    SDL_FreeSurface(rgba);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    Scenes().DestroyImmediate(&img.gameObject());
    Scenes().DestroyImmediate(&under.gameObject());
  }
}

// What draws nothing is not drawn, and the picture does not change for it: what an opaque
// rectangle or picture drawn later covers whole, and what lies outside the picture. A cover seen
// through (translucent, or of a picture with transparent pixels) hides nothing.
TEST_F(OffscreenTest, WhatIsCoveredOrOutsideThePictureIsNotDrawn) {
  auto opaque = std::make_shared<Texture>(4, 4, "opaque");
  auto holed = std::make_shared<Texture>(4, 4, "holed");
  for (std::size_t i = 0; i < opaque->pixels.size(); ++i)
    opaque->pixels[i] = holed->pixels[i] = i % 4 == 3 ? 255 : 200;
  holed->Pixel(1, 1)[3] = 0;
  Rectangle(*canvas, {0, 0}, {100, 100}, kRed);
  Rectangle(*canvas, {20, 0}, {30, 30}, kBlue);
  Rectangle(*canvas, {400, 0}, {30, 30}, kBlue);  // beyond the right edge
  Image& cover = Rectangle(*canvas, {0, 0}, {120, 120}, kWhite);
  struct Case {
    const char* what;
    std::function<void()> make;
    int calls;  // draws given to SDL
  };
  const Case cases[] = {
      {"an opaque rectangle", [] {}, 1},
      {"a translucent rectangle", [&] { cover.SetColor({1, 1, 1, 0.5f}); }, 3},
      {"an opaque picture", [&] { cover.SetColor(kWhite), cover.SetSprite(Sprite::FromTexture(opaque)); }, 1},
      {"a picture with a hole", [&] { cover.SetSprite(Sprite::FromTexture(holed)); }, 3},
      {"an opaque picture faded", [&] { cover.SetSprite(Sprite::FromTexture(opaque)), cover.SetColor({1, 1, 1, 0.9f}); }, 3},
      {"an opaque picture over the blue one only",
       [&] { cover.SetColor(kWhite), cover.rectTransform()->SetSizeDelta({80, 80}); }, 2},
  };
  for (const auto& c : cases) {
    c.make();
    Canvas::ForceUpdateCanvases();
    OffscreenRenderer r;
    r.Render();
    EXPECT_EQ(r.ui().stats().calls, c.calls) << c.what;
    EXPECT_EQ(r.ui().stats().covered, 4 - c.calls) << c.what;
    // The record keeps all four as laid out: the screen checks read it.
    int recorded = 0;
    for (const auto& g : r.ui().record().graphics) recorded += g.drawn;
    EXPECT_EQ(recorded, 4) << c.what;
  }
  const auto px = Draw();
  ExpectColor(At(*px, 45, 0), kRed);  // around the smaller cover the red one is seen
  ExpectColor(At(*px, 20, 0), {200 / 255.f, 200 / 255.f, 200 / 255.f, 1});
}

}  // namespace
}  // namespace engine
