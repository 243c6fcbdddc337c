/*
 * Lays out text, rich text tags and inline sprites into lines of positioned runs. LayoutText has
 * Parse cut the string into pieces, measures words and sprites, lets a LineBuilder fill the lines,
 * then truncates and shifts them into the rectangle. LayoutTextToFit repeats that at several font
 * sizes to find the largest one that fits. The Text component keeps the results and redoes them
 * when settingsVersion_ or the measurements they depend on differ; its setters call Changed after
 * storing a value.
 */
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/base/Debug.h"

namespace engine {

// ---- colours

bool ParseHtmlColor(std::string_view s, Color& out) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    s = s.substr(1, s.size() - 2);
  if (s.empty() || s[0] != '#') return false;
  s.remove_prefix(1);
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  int v[8];
  // The index test comes before the write, so a long string can't run past v. `out` is untouched
  // on every failure.
  for (std::size_t i = 0; i < s.size(); ++i)
    if (i >= 8 || (v[i] = hex(s[i])) < 0) return false;
  switch (s.size()) {
    case 3:
    case 4:
      // Short digits are doubled: f becomes ff, as 15 * 17 = 255, so #f80 gives 255, 136, 0.
      out = Color::FromRgba32(v[0] * 17, v[1] * 17, v[2] * 17, s.size() == 4 ? v[3] * 17 : 255);
      return true;
    case 6:
    case 8:
      out = Color::FromRgba32(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5],
                              s.size() == 8 ? v[6] * 16 + v[7] : 255);
      return true;
    default:
      return false;
  }
}

// ---- layout

namespace {

// The unit between parsing and line building. Parse leaves width at 0; LayoutText fills it for
// words and sprites, and spaces are measured as they are placed.
struct Piece {
  enum Kind { Word, Space, Sprite, Newline } kind = Word;
  std::string text;
  int style = kFontNormal;
  bool hasColor = false;
  Color color;
  int sprite = -1;
  float width = 0;
};

bool ParseInt(std::string_view s, int& out) {
  // Nine digits at most, so v can't overflow an int. A sign is rejected too, so a parsed index
  // isn't negative.
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// Splits a string into pieces of one style: words, single spaces, sprites and line breaks.
void Parse(const std::string& text, const TextSettings& st, std::vector<Piece>& out) {
  // Counters let tags nest: after two opening bold tags, one closing tag leaves the text bold.
  int bold = 0, italic = 0, strike = 0;
  std::vector<Color> colors;
  std::string buf;
  auto style = [&] {
    int s = st.baseStyle;
    if (bold) s |= kFontBold;
    if (italic) s |= kFontItalic;
    if (strike) s |= kFontStrikethrough;
    return s;
  };
  // Buffered text takes the style in force at this moment, so each tag must flush before it
  // changes a counter or the colour stack.
  auto flush = [&] {
    if (buf.empty()) return;
    Piece p;
    p.text = std::move(buf);
    buf.clear();
    p.style = style();
    p.hasColor = !colors.empty();
    if (p.hasColor) p.color = colors.back();
    out.push_back(std::move(p));
  };
  auto simple = [&](Piece::Kind k) {
    flush();
    Piece p;
    p.kind = k;
    p.text = k == Piece::Space ? " " : "";
    p.style = style();
    p.hasColor = !colors.empty();
    if (p.hasColor) p.color = colors.back();
    out.push_back(std::move(p));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\n') {
      simple(Piece::Newline);
      continue;
    }
    if (ch == ' ' || ch == '\t') {
      simple(Piece::Space);
      continue;
    }
    if (ch == '\r') continue;
    if (ch == '<' && st.richText) {
      std::size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        // Tags must match exactly, case and spaces included. Anything else, such as an unknown tag
        // or a bad colour, falls through and is shown as written.
        std::string_view tag(text.data() + i + 1, close - i - 1);
        bool known = true;
        int n = 0;
        Color c;
        if (tag == "b") {
          flush(), ++bold;
        } else if (tag == "/b") {
          flush(), bold = bold > 0 ? bold - 1 : 0;
        } else if (tag == "i") {
          flush(), ++italic;
        } else if (tag == "/i") {
          flush(), italic = italic > 0 ? italic - 1 : 0;
        } else if (tag == "s") {
          flush(), ++strike;
        } else if (tag == "/s") {
          flush(), strike = strike > 0 ? strike - 1 : 0;
        } else if (tag.substr(0, 6) == "color=" && ParseHtmlColor(tag.substr(6), c)) {
          flush(), colors.push_back(c);
        } else if (tag == "/color") {
          flush();
          if (!colors.empty()) colors.pop_back();
        } else if ((tag.substr(0, 7) == "sprite=" && ParseInt(tag.substr(7), n)) ||
                   (tag.substr(0, 13) == "sprite index=" && ParseInt(tag.substr(13), n))) {
          flush();
          Piece p;
          p.kind = Piece::Sprite;
          p.sprite = n;
          p.style = style();
          out.push_back(std::move(p));
        } else {
          known = false;
        }
        if (known) {
          i = close;
          continue;
        }
      }
    }
    buf.push_back(ch);
  }
  flush();
}

// UTF-8 continuation bytes start with the bits 10, so skipping them keeps a cut from landing
// inside a character. `i` must be below the size.
std::size_t NextCodePoint(const std::string& s, std::size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// Fills out_ line by line, with x_ as the pen position from the line's start. The last line is the
// open one; NewLine closes it through Finish, and the caller must call Finish for the final one.
// It holds references, so layout, font and settings have to outlive it.
class LineBuilder {
 public:
  LineBuilder(TextLayout& out, const Font& font, const TextSettings& st, float maxWidth)
      : out_(out), font_(font), st_(st), maxWidth_(maxWidth) {
    out_.lines.emplace_back();
  }

  float Measure(const std::string& s, int style) const { return font_.MeasureWidth(s, st_.fontSize, style); }

  void NewLine(bool wrapped) {
    Finish();
    out_.lines.emplace_back();
    x_ = 0;
    // After a wrap, leading spaces are dropped; after a line break in the text they stay as
    // indentation.
    wrappedStart_ = wrapped;
  }

  void Space(const Piece& p) {
    if (x_ == 0 && wrappedStart_) return;  // the space a line was broken at
    // A space never wraps: it may hang past the right edge, and Finish leaves it out of the width
    // if it ends the line.
    Append(p, p.text, Measure(" ", p.style));
  }

  // A word: the pieces between two spaces or line breaks.
  void Word(const std::vector<Piece>& pieces, std::size_t begin, std::size_t end) {
    // Pieces of differing style still count as one word, so a style change in mid-word gives no
    // place to wrap.
    float w = 0;
    for (std::size_t i = begin; i < end; ++i) w += pieces[i].width;
    bool wrap = st_.wrap && maxWidth_ >= 0;
    // With a limit of 100 and the pen at 70, a 40-wide word moves to a new line. The 0.01 absorbs
    // rounding when a text gets exactly the width it measured, and HasContent prevents an empty
    // line before a word.
    if (wrap && HasContent() && x_ + w > maxWidth_ + 0.01f) NewLine(true);
    if (!wrap || x_ + w <= maxWidth_ + 0.01f) {
      for (std::size_t i = begin; i < end; ++i) Append(pieces[i], pieces[i].text, pieces[i].width);
      return;
    }
    // Longer than a whole line: break between characters.
    out_.brokenWord = true;
    for (std::size_t i = begin; i < end; ++i) {
      const Piece& p = pieces[i];
      if (p.kind == Piece::Sprite) {
        if (HasContent() && x_ + p.width > maxWidth_ + 0.01f) NewLine(true);
        Append(p, p.text, p.width);
        continue;
      }
      std::size_t start = 0;
      while (start < p.text.size()) {
        std::size_t cut = start, next = NextCodePoint(p.text, start);
        float fitWidth = 0;
        while (true) {
          float wNext = Measure(p.text.substr(start, next - start), p.style);
          // An empty line takes at least one character even if that is too wide; otherwise a very
          // narrow rectangle would loop forever. With a limit of 100 and 30-wide characters, ten
          // of them break as 3, 3, 3 and 1.
          if (x_ + wNext > maxWidth_ + 0.01f && (cut > start || HasContent())) break;
          cut = next;
          fitWidth = wNext;
          if (next >= p.text.size()) break;
          next = NextCodePoint(p.text, next);
        }
        if (cut == start) {
          NewLine(true);
          continue;
        }
        Append(p, p.text.substr(start, cut - start), fitWidth);
        start = cut;
        if (start < p.text.size()) NewLine(true);
      }
    }
  }

  void Finish() {
    TextLine& line = out_.lines.back();
    // Trailing spaces take no room.
    float w = 0;
    // w ends up as the right end of the last run with something visible. Spaces before that run
    // count through its x; spaces at its own end are cut and the rest measured again.
    for (auto& r : line.runs) {
      std::size_t last = r.text.find_last_not_of(' ');
      if (r.sprite >= 0 || last != std::string::npos) {
        w = r.sprite >= 0 || last + 1 == r.text.size() ? r.x + r.width
                                                       : r.x + Measure(r.text.substr(0, last + 1), r.style);
      }
    }
    line.width = w;
  }

 private:
  bool HasContent() const { return x_ > 0; }
  void Append(const Piece& p, const std::string& text, float width) {
    TextLine& line = out_.lines.back();
    if (p.kind != Piece::Sprite && !line.runs.empty()) {
      TextRun& last = line.runs.back();
      // Neighbours of equal look grow into one run, so a plain line is a single run with its
      // spaces inside. Sprites stay separate.
      if (last.sprite < 0 && last.style == p.style && last.hasColor == p.hasColor &&
          (!p.hasColor || last.color == p.color)) {
        last.text += text;
        last.width += width;
        x_ += width;
        return;
      }
    }
    TextRun r;
    r.text = p.kind == Piece::Sprite ? std::string() : text;
    r.sprite = p.sprite;
    r.style = p.style;
    r.hasColor = p.hasColor;
    r.color = p.color;
    r.x = x_;
    r.width = width;
    line.runs.push_back(std::move(r));
    x_ += width;
  }

  TextLayout& out_;
  const Font& font_;
  const TextSettings& st_;
  float maxWidth_;
  float x_ = 0;
  bool wrappedStart_ = false;
};

}  // namespace

TextLayout LayoutText(const std::string& text, const TextSettings& st, const Rect& rect) {
  TextLayout out;
  out.fontSize = std::clamp(st.fontSize, 1, 512);
  if (!st.font) return out;
  const Font& font = *st.font;
  TextSettings s = st;
  s.fontSize = out.fontSize;
  out.ascent = font.Ascent(s.fontSize);
  out.descent = font.Descent(s.fontSize);
  out.lineHeight = font.LineHeight(s.fontSize) * s.lineSpacing;

  std::vector<Piece> pieces;
  Parse(text, s, pieces);
  for (auto& p : pieces) {
    if (p.kind == Piece::Word) {
      p.width = font.MeasureWidth(p.text, s.fontSize, p.style);
    } else if (p.kind == Piece::Sprite) {
      const Sprite* sp = s.sprites && p.sprite >= 0 && p.sprite < static_cast<int>(s.sprites->sprites.size())
                             ? s.sprites->sprites[p.sprite].get()
                             : nullptr;
      if (!sp) {
        Debug::LogWarning("Text: no sprite " + std::to_string(p.sprite) + " in the sprite sheet" +
                          (s.sprites ? " '" + s.sprites->name + "'" : std::string(" (none set)")));
        p.sprite = -1;
        p.kind = Piece::Word;
        continue;
      }
      // Sprites are as tall as the font size and keep their proportions: 64 x 32 at size 20
      // becomes 40 wide.
      float h = static_cast<float>(s.fontSize);
      p.width = sp->rect.height > 0 ? h * sp->rect.width / sp->rect.height : h;
    }
  }

  // -1 stands for no limit, while a width of 0 is a real limit and breaks words between
  // characters.
  const float maxWidth = s.wrap && rect.width >= 0 ? rect.width : -1;
  LineBuilder lb(out, font, s, maxWidth);
  for (std::size_t i = 0; i < pieces.size();) {
    const Piece& p = pieces[i];
    if (p.kind == Piece::Newline) {
      lb.NewLine(false);
      ++i;
    } else if (p.kind == Piece::Space) {
      lb.Space(p);
      ++i;
    } else {
      std::size_t j = i;
      while (j < pieces.size() && (pieces[j].kind == Piece::Word || pieces[j].kind == Piece::Sprite)) ++j;
      // Unknown sprites became empty words: skip them.
      lb.Word(pieces, i, j);
      i = j;
    }
  }
  lb.Finish();
  for (auto& line : out.lines) {
    std::erase_if(line.runs, [](const TextRun& r) { return r.sprite < 0 && r.text.empty(); });
    out.width = std::max(out.width, line.width);
  }
  if (out.lines.size() == 1 && out.lines[0].runs.empty() && text.empty()) out.lines.clear();
  // Counted before truncation, because LayoutTextToFit needs to see the overflow.
  out.height = static_cast<float>(out.lines.size()) * out.lineHeight;

  // Truncate, then place the block in the rect.
  if (s.truncate && rect.height >= 0 && out.lineHeight > 0) {
    // A height of 50 with lines of 20 keeps 2. One line stays even when the rectangle is lower
    // than that.
    std::size_t fit = static_cast<std::size_t>(std::floor((rect.height + 0.01f) / out.lineHeight));
    fit = std::max<std::size_t>(fit, 1);
    if (out.lines.size() > fit) out.lines.resize(fit);
  }
  // Relies on the alignment values running row by row from the top, three to a row: 5 is column 2,
  // row 1, so alignX is 1 and alignY 0.5.
  const int a = static_cast<int>(s.alignment);
  const float alignX = (a % 3) * 0.5f, alignY = (a / 3) * 0.5f;
  const float blockHeight = static_cast<float>(out.lines.size()) * out.lineHeight;
  const float areaWidth = std::max(0.f, rect.width), areaHeight = std::max(0.f, rect.height);
  // y points up, so the free height is taken off the upper edge: a block of 40 in a height of 100
  // at y 0 has its top at 100, 70 or 40.
  const float top = rect.y + areaHeight - (areaHeight - blockHeight) * alignY;
  const float glyphBox = out.ascent + out.descent;
  for (std::size_t i = 0; i < out.lines.size(); ++i) {
    TextLine& line = out.lines[i];
    float lineTop = top - static_cast<float>(i) * out.lineHeight;
    // Spacing beyond the glyph box is split above and below: with line height 30, ascent 18 and
    // descent 6 the baseline lies 3 + 18 = 21 under the line's top.
    line.baseline = lineTop - (out.lineHeight - glyphBox) / 2 - out.ascent;
    float x0 = rect.x + (areaWidth - line.width) * alignX;
    for (auto& r : line.runs) r.x += x0;
  }
  return out;
}

TextLayout LayoutTextToFit(const std::string& text, const TextSettings& settings, const Rect& rect,
                           int minSize, int maxSize) {
  minSize = std::clamp(minSize, 1, 512);
  maxSize = std::clamp(maxSize, minSize, 512);
  // Glyphs overhang their advances a little, more so drawn small: a fitted text keeps clear of its
  // box's sides, on the side its alignment leaves free.
  constexpr float kFitWidthShare = 0.97f;
  Rect area = rect;
  if (rect.width > 0) {
    const float alignX = (static_cast<int>(settings.alignment) % 3) * 0.5f;
    area.width = rect.width * kFitWidthShare;
    // A 200-wide box becomes 194; its x moves by 0, 3 or 6 for left, centre or right.
    area.x = rect.x + (rect.width - area.width) * alignX;
  }
  TextSettings s = settings;
  auto at = [&](int size) {
    s.fontSize = size;
    return LayoutText(text, s, area);
  };
  auto fits = [&](const TextLayout& l) {
    // `height` counts every line, also those truncation dropped.
    if (l.brokenWord || (area.height >= 0 && l.height > area.height + 0.01f)) return false;
    return area.width < 0 || l.width <= area.width + 0.01f;
  };
  // Fitting shrinks as the size does: the largest size that fits, by halving the range.
  TextLayout best = at(maxSize);
  if (fits(best)) return best;
  int lo = minSize, hi = maxSize - 1;
  std::optional<TextLayout> found;
  while (lo <= hi) {
    // For sizes 10 to 40 where 23 is the largest that fits, the tries are 40, 25, 17, 21, 23 and
    // 24; the last success is kept.
    const int mid = (lo + hi + 1) / 2;
    TextLayout l = at(mid);
    if (fits(l)) {
      found = std::move(l);
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // When even the smallest size overflows, that layout is returned anyway.
  return found ? std::move(*found) : at(minSize);
}

// ---- Text

namespace {
int StyleBits(FontStyle s) {
  switch (s) {
    case FontStyle::Bold:
      return kFontBold;
    case FontStyle::Italic:
      return kFontItalic;
    case FontStyle::BoldAndItalic:
      return kFontBold | kFontItalic;
    default:
      return kFontNormal;
  }
}
}  // namespace

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}
void Text::SetFont(std::shared_ptr<Font> f) {
  if (f == font_) return;
  font_ = std::move(f);
  Changed();
}
void Text::SetFontSize(int size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  Changed();
}
void Text::SetFontStyle(FontStyle s) {
  if (s == fontStyle_) return;
  fontStyle_ = s;
  Changed();
}
void Text::SetAlignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  Changed();
}
void Text::SetSupportRichText(bool v) {
  if (v == richText_) return;
  richText_ = v;
  Changed();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
  if (m == hOverflow_) return;
  hOverflow_ = m;
  Changed();
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
  if (m == vOverflow_) return;
  vOverflow_ = m;
  Changed();
}
void Text::SetLineSpacing(float s) {
  if (s == lineSpacing_) return;
  lineSpacing_ = s;
  Changed();
}
void Text::SetResizeTextForBestFit(bool v) {
  if (v == bestFit_) return;
  bestFit_ = v;
  Changed();
}
void Text::SetResizeTextMinSize(int size) {
  if (size == bestFitMin_) return;
  bestFitMin_ = size;
  Changed();
}
void Text::SetResizeTextMaxSize(int size) {
  if (size == bestFitMax_) return;
  bestFitMax_ = size;
  Changed();
}
void Text::SetSpriteSheet(std::shared_ptr<SpriteSheet> sheet) {
  // No comparison here: setting the same sheet again still counts as a change.
  spriteSheet_ = std::move(sheet);
  Changed();
}

std::shared_ptr<Font> Text::EffectiveFont() const { return font_ ? font_ : Font::Default(); }

const TextLayout& Text::Layout() const {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  // The reference returned points to this cached layout, so its contents change at the next
  // rebuild.
  if (layoutSettings_ == settingsVersion_ && layoutRect_ == r) return layout_;
  TextSettings st;
  st.font = EffectiveFont();
  st.fontSize = fontSize_;
  st.baseStyle = StyleBits(fontStyle_);
  st.richText = richText_;
  st.wrap = hOverflow_ == HorizontalWrapMode::Wrap;
  st.truncate = vOverflow_ == VerticalWrapMode::Truncate;
  st.lineSpacing = lineSpacing_;
  st.alignment = alignment_;
  st.sprites = spriteSheet_.get();
  layout_ = bestFit_ ? LayoutTextToFit(text_, st, r, bestFitMin_, bestFitMax_) : LayoutText(text_, st, r);
  layoutSettings_ = settingsVersion_;
  layoutRect_ = r;
  ++layoutVersion_;
  return layout_;
}

// Depends on no rectangle, so the version alone is the key. The size is fontSize_ even with best
// fit on.
float Text::preferredWidth() const {
  if (preferredWidthSettings_ != settingsVersion_) {
    TextSettings st;
    st.font = EffectiveFont();
    st.fontSize = fontSize_;
    st.baseStyle = StyleBits(fontStyle_);
    st.richText = richText_;
    st.wrap = false;
    st.truncate = false;
    st.lineSpacing = lineSpacing_;
    st.sprites = spriteSheet_.get();
    preferredWidth_ = LayoutText(text_, st, Rect(0, 0, -1, -1)).width;
    preferredWidthSettings_ = settingsVersion_;
  }
  return preferredWidth_;
}

float Text::preferredHeight() const {
  RectTransform* rt = rectTransform();
  float width = rt ? rt->rect().width : 0;
  // Wrapping makes the height depend on the width, so the width is part of the key.
  if (preferredHeightSettings_ != settingsVersion_ || preferredHeightWidth_ != width) {
    TextSettings st;
    st.font = EffectiveFont();
    st.fontSize = fontSize_;
    st.baseStyle = StyleBits(fontStyle_);
    st.richText = richText_;
    st.wrap = hOverflow_ == HorizontalWrapMode::Wrap;
    st.truncate = false;
    st.lineSpacing = lineSpacing_;
    st.sprites = spriteSheet_.get();
    preferredHeight_ = LayoutText(text_, st, Rect(0, 0, width, -1)).height;
    preferredHeightSettings_ = settingsVersion_;
    preferredHeightWidth_ = width;
  }
  return preferredHeight_;
}

}  // namespace engine
