#pragma once
// A text: a string drawn in a font inside the rect.
//
// Rich text (supportRichText, on by default) understands
//   <b>...</b>  bold      <i>...</i>  italic      <s>...</s>  struck through
//   <color=#RRGGBB> or <color=#RRGGBBAA> (also #RGB, #RGBA) ... </color>
//   <sprite=N> (or <sprite index=N>): sprite N of the spriteSheet, inline, one em high
// Anything else between < and > is shown as written. Coloured runs take the tag's colour
// instead of the text colour; their alpha is the tag's times the text colour's, so fading the
// text fades them too. Sprites are drawn white with the text's alpha.
//
// Layout: lines break at "\n" and, with horizontalOverflow Wrap, at spaces before the rect's
// width (a word longer than the width breaks between characters). Lines are lineHeight *
// lineSpacing apart, the block is placed in the rect by alignment. With verticalOverflow
// Truncate, lines below the rect are dropped, but the first line is always kept so that a
// rect a little lower than a line still shows its text.
// Best fit (resizeTextForBestFit): the text is laid out at the largest size from
// resizeTextMaxSize down to resizeTextMinSize at which it fits the rect whole: every line inside
// its height and inside 97 % of its width (the glyphs' overhang), and no word broken between
// characters; the font size is then not used. When even the smallest size does not fit, the
// smallest is used.
// Layout sizes: preferredWidth is the widest line without wrapping, preferredHeight the
// height of the lines wrapped at the rect's current width (both at the font size).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// Sprites for <sprite=N> tags, by index.
struct SpriteSheet {
  std::string name;
  std::vector<std::shared_ptr<Sprite>> sprites;
};

// One piece of a laid-out line: text in one style, or one sprite.
struct TextRun {
  std::string text;  // UTF-8; empty for a sprite
  int sprite = -1;   // index into the sprite sheet, or -1
  int style = kFontNormal;
  bool hasColor = false;  // a <color> tag's colour applies
  Color color;
  float x = 0;      // left edge, local units (relative to the pivot)
  float width = 0;  // advance in local units
};

struct TextLine {
  std::vector<TextRun> runs;
  float width = 0;     // without trailing spaces
  float baseline = 0;  // local y of the baseline (relative to the pivot)
};

struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0;   // the widest line
  float height = 0;  // all lines, before truncation
  int fontSize = 0;
  float ascent = 0, descent = 0, lineHeight = 0;
  bool brokenWord = false;  // a word longer than the width was broken between characters
};

class Text : public MaskableGraphic, public ILayoutElement {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text);
  // Null draws with Font::Default().
  const std::shared_ptr<Font>& font() const { return font_; }
  void SetFont(std::shared_ptr<Font> f);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle s);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool v);
  HorizontalWrapMode horizontalOverflow() const { return hOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return vOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode m);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);
  bool resizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool v);
  int resizeTextMinSize() const { return bestFitMin_; }
  void SetResizeTextMinSize(int size);
  int resizeTextMaxSize() const { return bestFitMax_; }
  void SetResizeTextMaxSize(int size);
  const std::shared_ptr<SpriteSheet>& spriteSheet() const { return spriteSheet_; }
  void SetSpriteSheet(std::shared_ptr<SpriteSheet> sheet);

  // The font used for drawing: font(), or the default.
  std::shared_ptr<Font> EffectiveFont() const;
  // The layout in the rect's current size and position, cached until a setting or the rect
  // changes.
  const TextLayout& Layout() const;
  // Bumped whenever Layout() recomputes, so renderers know to redraw the runs.
  std::uint64_t layoutVersion() const { return layoutVersion_; }
  // False while the text waits for what it is to show (its string is a placeholder then): the
  // renderer leaves it out, skipped "waiting".
  virtual bool ReadyToShow() const { return true; }

  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

 private:
  void Changed() { ++settingsVersion_; }
  std::string text_;
  std::shared_ptr<Font> font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = true;
  HorizontalWrapMode hOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode vOverflow_ = VerticalWrapMode::Truncate;
  float lineSpacing_ = 1;
  bool bestFit_ = false;
  int bestFitMin_ = 10, bestFitMax_ = 40;
  std::shared_ptr<SpriteSheet> spriteSheet_;

  std::uint64_t settingsVersion_ = 1;
  mutable TextLayout layout_;
  mutable std::uint64_t layoutSettings_ = 0;
  mutable Rect layoutRect_;
  mutable std::uint64_t layoutVersion_ = 0;
  mutable std::uint64_t preferredWidthSettings_ = 0;
  mutable float preferredWidth_ = 0;
  mutable std::uint64_t preferredHeightSettings_ = 0;
  mutable float preferredHeightWidth_ = -1;
  mutable float preferredHeight_ = 0;
};

// Internal: text layout without a component (tests and measuring).
struct TextSettings {
  std::shared_ptr<Font> font;
  int fontSize = 14;
  int baseStyle = kFontNormal;
  bool richText = true;
  bool wrap = true;
  bool truncate = true;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  const SpriteSheet* sprites = nullptr;
};
// Lays `text` out in `rect` (local units); a rect width below 0 means no wrapping.
TextLayout LayoutText(const std::string& text, const TextSettings& settings, const Rect& rect);
// The layout at the largest size in [minSize, maxSize] at which `text` fits `rect` whole (see
// Text's best fit); `settings.fontSize` is not read.
TextLayout LayoutTextToFit(const std::string& text, const TextSettings& settings, const Rect& rect,
                           int minSize, int maxSize);
// A colour from "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA"; false when it is none of these.
bool ParseHtmlColor(std::string_view s, Color& out);

}  // namespace engine
