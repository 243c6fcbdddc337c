#include "engine/render/Offscreen.h"

#include <gtest/gtest.h>

#include "engine/render/TextureFiles.h"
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

}  // namespace
}  // namespace engine
