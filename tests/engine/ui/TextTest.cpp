/*
 * Checks how a string becomes lines of styled runs, then the fonts that measure it. Tests set
 * properties on a Text in a 400 x 200 rect at size 30 and read Layout(), which gives the lines,
 * their runs and the block's measures and is worked out again when the text or rect has changed.
 * Rect sizes for wrapping and truncation are derived from the font's own measurements, so they
 * hold whatever its glyph widths are. The last tests load font files directly to check sharing,
 * reopening, the limit on open faces and the handling of unreadable files.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/base/Paths.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

class TextTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = &MakeCanvas();
    rt = &Box(*canvas, "text", {0, 0}, {400, 200});
    text = &rt->gameObject().AddComponent<Text>();
    text->SetFontSize(30);
    ASSERT_NE(Font::Default(), nullptr) << "packaged fonts missing";
  }
  // The text of a line, runs joined.
  static std::string LineText(const TextLine& l) {
    std::string s;
    // A sprite index of 0 or more marks a sprite run; text runs hold a negative one.
    for (auto& r : l.runs) s += r.sprite >= 0 ? "[sprite]" : r.text;
    return s;
  }
  RectTransform* canvas = nullptr;
  RectTransform* rt = nullptr;
  Text* text = nullptr;
};

TEST(HtmlColorTest, ParsesTheHexForms) {
  struct Case {
    const char* in;
    bool ok;
    Color c;
  };
  // Three and four digit forms double each digit, so the 8 in "#0008" is 0x88 = 136 and "#ff00" is
  // yellow with alpha 0, not a cut off six digit colour. Surrounding quotes are accepted, as a
  // tag's attribute may carry them. A missing hash, five digits, a non-hex digit or no digits
  // fail.
  const Case cases[] = {
      {"#ff0000", true, {1, 0, 0, 1}},
      {"#00FF0080", true, {0, 1, 0, 128 / 255.f}},
      {"#fff", true, {1, 1, 1, 1}},
      {"#0008", true, {0, 0, 0, 136 / 255.f}},
      {"\"#0000ff\"", true, {0, 0, 1, 1}},
      {"ff0000", false, {}},
      {"#ff00", true, {1, 1, 0, 0}},
      {"#ff000", false, {}},
      {"#gg0000", false, {}},
      {"#", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Color out = Color::clear();
    EXPECT_EQ(ParseHtmlColor(c.in, out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.c);
    }
  }
}

TEST_F(TextTest, RichTextTagsStyleRunsAndTakeNoRoom) {
  text->SetText("<b>Bold</b> and <color=#ff0000>red</color> <s>gone</s>");
  const TextLayout& l = text->Layout();
  ASSERT_EQ(l.lines.size(), 1u);
  const auto& runs = l.lines[0].runs;
  // The fifth comes from the single space between the closing colour tag and the strikethrough,
  // which is a plain run of its own at index 3.
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "Bold");
  EXPECT_EQ(runs[0].style, kFontBold);
  EXPECT_EQ(runs[1].text, " and ");
  EXPECT_FALSE(runs[1].hasColor);
  EXPECT_EQ(runs[2].text, "red");
  EXPECT_TRUE(runs[2].hasColor);
  EXPECT_EQ(runs[2].color, Color(1, 0, 0, 1));
  EXPECT_EQ(runs[4].text, "gone");
  EXPECT_EQ(runs[4].style, kFontStrikethrough);
  // Runs follow each other without gaps.
  for (std::size_t i = 1; i < runs.size(); ++i)
    EXPECT_NEAR(runs[i].x, runs[i - 1].x + runs[i - 1].width, 1e-3);

  Text& plain = Box(*canvas, "plain", {}, {400, 200}).gameObject().AddComponent<Text>();
  plain.SetFontSize(30);
  plain.SetText("red");
  text->SetText("<color=#ff0000>red</color>");
  // The tag must add no width. With rich text off the same markup is measured as ordinary
  // characters, so the text gets wider.
  EXPECT_FLOAT_EQ(text->preferredWidth(), plain.preferredWidth());
  text->SetSupportRichText(false);
  EXPECT_GT(text->preferredWidth(), plain.preferredWidth());
}

TEST_F(TextTest, UnknownTagsAreShownAsWritten) {
  text->SetText("a <size=3>b</size> <c");
  // Covers both a well formed tag that is not supported and a bracket that is never closed.
  EXPECT_EQ(LineText(text->Layout().lines.at(0)), "a <size=3>b</size> <c");
}

TEST_F(TextTest, SpriteTagsPlaceSheetSpritesInline) {
  auto tex = std::make_shared<Texture>(64, 32);
  auto sheet = std::make_shared<SpriteSheet>();
  sheet->name = "icons";
  sheet->sprites.push_back(Sprite::FromTexture(tex, "coin"));
  text->SetSpriteSheet(sheet);
  text->SetText("10 <sprite=0> x<sprite index=0>");
  const auto& runs = text->Layout().lines.at(0).runs;
  int sprites = 0;
  for (auto& r : runs)
    if (r.sprite == 0) {
      ++sprites;
      // The font size is 30 and the texture 64 x 32, so a height of 30 gives a width of 60.
      EXPECT_FLOAT_EQ(r.width, 60);  // one em high, at the sprite's 2:1 aspect
    }
  EXPECT_EQ(sprites, 2);
  EXPECT_FALSE(ConsoleContains("no sprite"));

  text->SetText("<sprite=7>!");
  const auto& line = text->Layout().lines.at(0);
  // A sprite index outside the sheet leaves no run behind, and the message names the index and the
  // sheet.
  EXPECT_EQ(LineText(line), "!");
  EXPECT_TRUE(ConsoleContains("no sprite 7 in the sprite sheet 'icons'"));
}

TEST_F(TextTest, WrapsAtSpacesAndBreaksOverlongWords) {
  text->SetText("one two three");
  const Font& f = *Font::Default();
  float oneTwo = f.MeasureWidth("one two", 30);
  // Room for two words and a little slack, but not for the third.
  rt->SetSizeDelta({oneTwo + 5, 200});
  const TextLayout& l = text->Layout();
  ASSERT_EQ(l.lines.size(), 2u);
  // The space at the break stays in the line's text but not in its width, which is still that of
  // "one two".
  EXPECT_EQ(LineText(l.lines[0]), "one two ");
  EXPECT_EQ(LineText(l.lines[1]), "three");
  EXPECT_NEAR(l.lines[0].width, oneTwo, 1);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 2 * l.lineHeight);
  // The preferred width ignores the rect and measures the text unwrapped, whereas the preferred
  // height above counts the lines at the current width.
  EXPECT_NEAR(text->preferredWidth(), f.MeasureWidth("one two three", 30), 1);

  text->SetText("abcdefghijklmnop");
  // About four letters fit across, and the height of 1000 keeps truncation from hiding lines.
  rt->SetSizeDelta({f.MeasureWidth("abcd", 30), 1000});
  const TextLayout& broken = text->Layout();
  ASSERT_GE(broken.lines.size(), 4u);
  std::string joined;
  for (auto& line : broken.lines) {
    EXPECT_LE(line.width, rt->rect().width + 0.5f);
    EXPECT_FALSE(line.runs.empty());
    joined += LineText(line);
  }
  // Joining the pieces shows that breaking inside a word neither loses nor repeats a letter.
  EXPECT_EQ(joined, "abcdefghijklmnop");

  text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  EXPECT_EQ(text->Layout().lines.size(), 1u);
}

TEST_F(TextTest, TruncationKeepsTheLinesThatFitButAlwaysTheFirst) {
  text->SetText("1\n2\n3\n4\n5");
  float lh = Font::Default()->LineHeight(30);
  rt->SetSizeDelta({400, lh * 2.5f});
  EXPECT_EQ(text->Layout().lines.size(), 2u);
  // The height still covers the five lines of the text, including the three that were cut.
  EXPECT_FLOAT_EQ(text->Layout().height, 5 * lh);
  rt->SetSizeDelta({400, lh * 0.5f});
  // Not even one line fits in half a line's height, yet the first is kept.
  EXPECT_EQ(text->Layout().lines.size(), 1u);
  text->SetVerticalOverflow(VerticalWrapMode::Overflow);
  EXPECT_EQ(text->Layout().lines.size(), 5u);
}

// Best fit: the largest size that shows the text whole in its rect, never a word broken or a line
// dropped; a text that fits at its largest size keeps it.
TEST_F(TextTest, BestFitShrinksTheTextUntilItFitsItsRectWhole) {
  // The rects are built from measurements at size 40, the largest allowed, so what does or does
  // not fit there is known in advance.
  const Font& f = *Font::Default();
  const float lh40 = f.LineHeight(40);
  struct Case {
    const char* what;
    const char* text;
    Vector2 size;
    HorizontalWrapMode wrap;
    bool shrinks;
  } cases[] = {
      {"a short caption keeps its size", "Watch", {400, 100}, HorizontalWrapMode::Wrap, false},
      {"a word wider than the rect", "Электрическая", {f.MeasureWidth("Электрическая", 40) * 0.8f, 100},
       HorizontalWrapMode::Wrap, true},
      {"a second line below the rect", "+50% монет за рекламу",
       {f.MeasureWidth("+50% монет за", 40) + 4, lh40 * 1.2f}, HorizontalWrapMode::Wrap, true},
      {"one line wider than the rect", "Выберите предмет или купите следующий", {500, 100},
       HorizontalWrapMode::Overflow, true},
  };
  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMinSize(12);
  // Best fit chooses between 12 and 40 and leaves the Text's own font size of 30 out of account,
  // as the last check shows.
  text->SetResizeTextMaxSize(40);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    text->SetHorizontalOverflow(c.wrap);
    text->SetText(c.text);
    rt->SetSizeDelta(c.size);
    const TextLayout& l = text->Layout();
    if (!c.shrinks) {
      EXPECT_EQ(l.fontSize, 40);
      continue;
    }
    EXPECT_LT(l.fontSize, 40);
    EXPECT_GE(l.fontSize, 12);
    // A smaller size alone would not prove a fit: the word must be whole and the block inside the
    // rect. The 0.01 allows for rounding.
    EXPECT_FALSE(l.brokenWord);
    EXPECT_LE(l.height, c.size.y + 0.01f);
    EXPECT_LE(l.width, c.size.x + 0.01f);
    std::string shown;
    for (const auto& line : l.lines) shown += LineText(line);
    std::string words = c.text;
    // Spaces may stay or go at a line break, so just the other characters are compared.
    std::erase(words, ' ');
    std::erase(shown, ' ');
    EXPECT_EQ(shown, words);
    // One size up no longer fits.
    text->SetResizeTextMaxSize(l.fontSize + 1);
    text->SetResizeTextMinSize(l.fontSize + 1);
    const TextLayout& bigger = text->Layout();
    // At least one of the three ways of not fitting has to occur, otherwise the search stopped too
    // early.
    EXPECT_TRUE(bigger.brokenWord || bigger.height > c.size.y + 0.01f || bigger.width > c.size.x + 0.01f);
    text->SetResizeTextMinSize(12);
    text->SetResizeTextMaxSize(40);
  }
  // Nothing fits: the smallest size, whatever it shows.
  text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
  text->SetText("Электрическая");
  rt->SetSizeDelta({10, 10});
  EXPECT_EQ(text->Layout().fontSize, 12);
  // Off again: the font size holds.
  text->SetResizeTextForBestFit(false);
  EXPECT_EQ(text->Layout().fontSize, 30);
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheRect) {
  text->SetText("Hi");
  text->SetAlignment(TextAnchor::MiddleCenter);
  const TextLayout& l = text->Layout();
  Rect r = rt->rect();
  const TextLine& line = l.lines.at(0);
  // Run positions are in the rect's own coordinates, so the spare width is halved and added to the
  // left edge.
  EXPECT_NEAR(line.runs[0].x, r.x + (r.width - line.width) / 2, 1e-3);
  // The line reaches from the ascent above the baseline to the descent below it, and this is the
  // middle of that span.
  float mid = line.baseline + (l.ascent - l.descent) / 2;
  EXPECT_NEAR(mid, r.center().y, 1);
  text->SetAlignment(TextAnchor::LowerRight);
  const TextLine& low = text->Layout().lines.at(0);
  EXPECT_NEAR(low.runs[0].x + low.width, r.xMax(), 1e-3);
  EXPECT_LT(low.baseline, r.center().y);
}

TEST_F(TextTest, LayoutIsCachedUntilTextOrRectChange) {
  text->SetText("cache");
  text->Layout();
  auto v = text->layoutVersion();
  text->SetText("cache");
  text->Layout();
  // Setting an equal string must not cause new work, while the resize below must cause exactly one
  // new layout.
  EXPECT_EQ(text->layoutVersion(), v);
  rt->SetSizeDelta({300, 200});
  text->Layout();
  EXPECT_EQ(text->layoutVersion(), v + 1);
}

TEST_F(TextTest, BothAlphabetsAndAllPackagedFacesMeasure) {
  for (const char* face : {"Inter-Regular", "Inter-Medium", "Inter-Bold", "Inter-ExtraBold", "Inter-Black"}) {
    SCOPED_TRACE(face);
    auto f = Font::FromResources(face);
    ASSERT_NE(f, nullptr);
    // Asked for again while the first pointer is held, the same name must give the same object.
    EXPECT_EQ(f, Font::FromResources(face));  // shared
    EXPECT_GT(f->MeasureWidth("Привет, мир", 30), f->MeasureWidth("Привет", 30));
    EXPECT_GT(f->LineHeight(30), 30);
  }
}

// A scene switch drops every text of the old scene before the next one asks for its fonts: the
// font must come back as it was, and new sizes must open from the bytes read at first.
TEST_F(TextTest, AFontOutlivesItsHoldersAndOpensNewSizesWithoutItsFile) {
  engine::testing::TempDir dir;
  auto copy = dir.path() / "Copy.otf";
  std::filesystem::copy_file(ResourcesDir() / "Fonts" / "Inter-Bold.otf", copy);
  // Kept just to compare addresses and not dereferenced, since it does not own the font.
  const Font* first = nullptr;
  float width = 0;
  {
    auto f = Font::Load(copy);
    ASSERT_NE(f, nullptr);
    first = f.get();
    width = f->MeasureWidth("Tickle", 30);
  }
  // With the file gone, anything measured from here on has to come from memory.
  std::filesystem::remove(copy);
  auto again = Font::Load(copy);
  ASSERT_EQ(again.get(), first);
  EXPECT_EQ(again->MeasureWidth("Tickle", 30), width);
  EXPECT_GT(again->MeasureWidth("Tickle", 60), width);  // a size not opened before
  EXPECT_GT(again->LineHeight(45), 45);
}

// A text drawn while it scales in asks for a new size each frame: the font must not keep a face
// for every size it was ever drawn at, and must keep the sizes still in use while it closes others.
TEST_F(TextTest, AFontKeepsOnlyItsRecentFacesOpen) {
  engine::testing::TempDir dir;
  auto copy = dir.path() / "Scaled.otf";
  std::filesystem::copy_file(ResourcesDir() / "Fonts" / "Inter-Bold.otf", copy);
  auto f = Font::Load(copy);
  ASSERT_NE(f, nullptr);
  // Both widths are taken before the flood of sizes. Size 30 stays in use throughout, while size 5
  // in the normal style is not asked for again until the end.
  const float steady = f->MeasureWidth("Well done!", 30);
  const float small = f->MeasureWidth("Well done!", 5);
  _TTF_Font* const hot = f->Face(30);
  std::size_t most = 0;
  for (int size = 1; size <= 200; ++size) {
    // Alternating the style asks for bold faces at odd sizes and normal ones at even sizes.
    ASSERT_GT(f->MeasureWidth("Well done!", size, size % 2 ? kFontBold : kFontNormal), 0) << size;
    EXPECT_EQ(f->MeasureWidth("Well done!", 30), steady);  // the steady text, laid out again
    // Tracks the peak and not the final count, so going over the limit for a moment would show.
    most = std::max(most, f->OpenFaces());
  }
  EXPECT_LE(most, Font::kMaxOpenFaces);
  EXPECT_LT(most, 50u);  // a few dozen, not one for each of the 200 sizes asked
  // Size 30 was used in each round, so the handle taken before the loop must still be the current
  // one.
  EXPECT_EQ(f->Face(30), hot);
  EXPECT_EQ(f->MeasureWidth("Well done!", 5), small);  // closed long ago, opened again alike
}

TEST_F(TextTest, UnreadableFontsAreReportedNotFatal) {
  EXPECT_EQ(Font::Load("/nonexistent/font.otf"), nullptr);
  EXPECT_TRUE(ConsoleContains("Font: cannot read '/nonexistent/font.otf'"));
  engine::testing::TempDir dir;
  auto junk = dir.path() / "junk.ttf";
  // The temporary stream closes at the end of this statement, so the bytes are on disk before Load
  // reads them.
  std::ofstream(junk) << "not a font";
  EXPECT_EQ(Font::Load(junk), nullptr);
  // A text with no font falls back to the default one and still produces its line.
  text->SetFont(nullptr);
  text->SetText("still draws with the default");
  EXPECT_EQ(text->Layout().lines.size(), 1u);
}

}  // namespace
}  // namespace engine
