/*
 * Draws the current scene offscreen, keeps the record of what was drawn and judges it as a player
 * would see it: text that is cut, broken, too small or covered, graphics that half overlap,
 * buttons that are stacked or missing. Render() comes first and again after the scene changes,
 * because the checks and the presses by name read the stored record. Problems() also looks at the
 * live scene for scroll views and buttons, so record and scene have to belong to the same moment.
 * Input goes in as pointer events, with the caller's tick run after each one.
 */
#include "tests/support/ScreenCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/input/Input.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"

namespace engine::testing {
namespace {

// One pointer id for down, move and up, which ties them into a single gesture.
constexpr int kFinger = 9;

std::string Name(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The text a player reads: rich-text tags removed (a sprite counts as one mark).
std::string StripTags(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const auto end = text.find('>', i);
      if (end != std::string::npos) {
        const std::string tag = text.substr(i + 1, end - i - 1);
        // Other text in angle brackets is kept as it is, since the player sees it. "<s>250</s>"
        // becomes "250" and "<sprite=2>500" becomes " 500".
        const bool known = tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "s" ||
                           tag == "/s" || tag.rfind("color", 0) == 0 || tag == "/color" ||
                           tag.rfind("sprite", 0) == 0;
        if (known) {
          if (tag.rfind("sprite", 0) == 0) out += ' ';
          i = end;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Counts the characters that are not white space, so line breaks added by wrapping make no
// difference. The cast is needed because isspace is undefined for negative char values.
std::size_t Marks(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); }));
}

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // Rectangles that lie apart give a size of 0 instead of a negative one: spans 0 to 10 and 20 to
  // 30 meet in a width of 0.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool Inside(const Rect& inner, const Rect& outer, float tolerance) {
  return inner.xMin() >= outer.xMin() - tolerance && inner.yMin() >= outer.yMin() - tolerance &&
         inner.xMax() <= outer.xMax() + tolerance && inner.yMax() <= outer.yMax() + tolerance;
}

// Overlap of more than `tolerance` on both axes.
bool Overlap(const Rect& a, const Rect& b, float tolerance) {
  // Negative when the two lie apart and 0 when they just touch, so neither counts as an overlap.
  const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
  const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
  return w > tolerance && h > tolerance;
}

std::string Box(const Rect& r) {
  std::ostringstream out;
  out << "(" << std::lround(r.x) << ", " << std::lround(r.y) << ", " << std::lround(r.width) << " x "
      << std::lround(r.height) << ")";
  return out.str();
}

// The slash check keeps "A/Bar" from passing as a child of "A/B". An object is not its own
// descendant.
bool IsDescendant(std::string_view path, std::string_view ancestor) {
  return path.size() > ancestor.size() && path.substr(0, ancestor.size()) == ancestor &&
         path[ancestor.size()] == '/';
}

// Builds the path from the root down, in the form used by the record, so that the two can be
// compared.
std::string PathOf(const GameObject& object) {
  std::string path = object.name();
  for (const GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

Rect ScreenRect(const RectTransform& rect) {
  Vector3 c[4];
  rect.GetWorldCorners(c);
  // The smallest and largest of all four corners are taken, so a turned or mirrored rectangle
  // still gives an upright box with a positive size.
  const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}),
              x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
              y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  return {x0, y0, x1 - x0, y1 - y0};
}

// The scroll views of the scene: what lies in a content is seen through its viewport.
struct ScrollView {
  std::string content;
  Rect viewport;
};
std::vector<ScrollView> ScrollViews() {
  std::vector<ScrollView> out;
  for (ScrollRect* scroll : FindObjectsOfType<ScrollRect>()) {
    RectTransform* content = scroll->content();
    // A scroll view without a viewport of its own clips to its own rectangle.
    RectTransform* viewport = scroll->viewport() ? scroll->viewport() : scroll->rectTransform();
    if (content && viewport) out.push_back({PathOf(content->gameObject()), ScreenRect(*viewport)});
  }
  return out;
}

}  // namespace

const DrawRecord& ScreenCheck::Render() {
  // Brings the layout up to date first, so that changes made since the last tick are in the
  // record.
  Canvas::ForceUpdateCanvases();
  // Half the screen's pixels: the record is in screen pixels whatever the picture's size.
  OffscreenRenderer renderer(std::max(1, Screen::width() / 2), std::max(1, Screen::height() / 2));
  if (!renderer.ok()) {
    ADD_FAILURE() << "cannot draw offscreen: " << renderer.error();
    // Emptied so that an older picture is not judged in place of the one that failed.
    record_ = {};
    return record_;
  }
  renderer.Render();
  record_ = renderer.ui().record();
  // For a person looking into a failure: the record of every check, as JSON.
  if (const char* dump = std::getenv("TICKLE_SCREEN_CHECK_DUMP"); dump && *dump) {
    // Shared by all ScreenChecks of the process, so their files do not overwrite one another. The
    // JSON raises the count and the picture reuses it, which gives a pair the same number.
    static int count = 0;
    (void)record_.Save(std::string(dump) + "-" + std::to_string(++count) + ".json");
    (void)renderer.SavePng(std::string(dump) + "-" + std::to_string(count) + ".png");
  }
  return record_;
}

// A name covers the object itself and what lies beneath it. The slashes make it match whole path
// parts: "Mask" does not cover "TabsMask".
bool ScreenCheck::Ignored(const DrawnGraphic& g) const {
  for (const auto& name : options_.ignore)
    if (Name(g.path) == name || g.path.find("/" + name + "/") != std::string::npos) return true;
  return false;
}

std::vector<std::string> ScreenCheck::Problems() const {
  std::vector<std::string> problems;
  const Rect screen{0, 0, static_cast<float>(record_.width), static_cast<float>(record_.height)};
  // 1 at 1080 lines and 2 at 2160. At 540 lines it is 0.5, and `px` then stays at 1.
  const float unit = record_.height / 1080.f;  // one workspace unit of a 1080-line screen
  const float px = std::max(1.f, unit);        // tolerances never below a pixel

  // What lies under the last full-screen cover is not looked at.
  int from = 0;
  // A cover spans the 16:9 workspace at least (the screen's middle on wider or higher screens).
  const float coverWidth = std::min(screen.width, screen.height * 16.f / 9.f) * 0.98f;
  // On a 2400 x 1080 screen the workspace is 1920 x 1080, so a cover is at least 1881.6 wide and
  // 1058.4 high.
  const float coverHeight = std::min(screen.height, screen.width * 9.f / 16.f) * 0.98f;
  auto covers = [&](const DrawnGraphic& g) {
    return g.kind != DrawnGraphic::Kind::Text && g.drawn && g.visible.width >= coverWidth &&
           g.visible.height >= coverHeight;
  };
  // The last cover found wins. Graphics of lower order are skipped later, while the cover itself
  // is still checked.
  for (const auto& g : record_.graphics)
    if (covers(g)) from = g.order;
  // A graphic scrolled out of its view is not seen; one at the view's edge is seen in part,
  // as the player scrolls it.
  const std::vector<ScrollView> views = ScrollViews();
  auto scrolled = [&](const DrawnGraphic& g) -> const ScrollView* {
    for (const auto& v : views)
      if (IsDescendant(g.path, v.content)) return &v;
    return nullptr;
  };
  std::vector<const DrawnGraphic*> seen;
  for (const auto& g : record_.graphics) {
    if (g.order < from || Ignored(g)) continue;
    // Left out when no more than a pixel of it, on either axis, lies within the part of the
    // viewport that is on the screen.
    if (const ScrollView* v = scrolled(g);
        v && g.drawn && !Overlap(g.visible, Intersect(v->viewport, screen), 1))
      continue;
    seen.push_back(&g);
  }

  for (const DrawnGraphic* g : seen) {
    const bool text = g->kind == DrawnGraphic::Kind::Text;
    const std::string what =
        (text ? "text '" + StripTags(g->text) + "' (" : "") + g->path + (text ? ")" : "");
    if (!g->drawn) {
      // Faded out or scrolled out of its view is on purpose; an empty text has nothing to show.
      if (g->skipped == "empty" && !(text && Words(StripTags(g->text)).empty()))
        problems.push_back(what + " is laid out but not drawn: its box " + Box(g->box) + " has no room");
      continue;
    }
    if (!scrolled(*g) && !Inside(g->visible, screen, 1))
      problems.push_back(what + " is drawn outside the screen " + Box(g->visible));
    if (!text) continue;
    const std::string source = StripTags(g->text);
    // Fewer marks drawn than the source holds means that glyphs were dropped.
    if (Marks(g->shown) < Marks(source)) {
      problems.push_back(what + " is cut: it shows '" + g->shown + "' in " + Box(g->box));
    } else {
      // A word broken over two lines: the box is narrower than the word.
      const auto lines = Lines(g->shown);
      // "Best offers" drawn as "Best" and "offers" passes; drawn as "Best offe" and "rs" it does
      // not. One broken word is enough to report the text.
      for (const auto& word : Words(source)) {
        const bool whole = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
          return l.find(word) != std::string::npos;
        });
        if (!whole) {
          problems.push_back(what + " is collapsed: the word '" + word + "' is broken in " + Box(g->box));
          break;
        }
      }
    }
    // Glyphs drawn at small pixel sizes run a little wider than the layout measured them.
    const float tolerance = std::max(2.f * px, 0.25f * static_cast<float>(g->pixelSize));
    if (!Inside(g->ink, g->box, tolerance))
      problems.push_back(what + " spills out of its box: glyphs " + Box(g->ink) + " in " + Box(g->box));
    // A mask over it cuts its glyphs off (a text scrolled to its view's edge is seen in part).
    else if (!scrolled(*g) && !Inside(g->ink, g->visible, tolerance))
      problems.push_back(what + " is cut by a mask: glyphs " + Box(g->ink) + " show in " + Box(g->visible));
    // The limit grows with the screen: 16 px at 1080 lines, 11 px at 720.
    if (g->pixelSize < static_cast<int>(std::lround(16 * unit)))
      problems.push_back(what + " is too small to read (" + std::to_string(g->pixelSize) + " px)");
  }

  // Overlaps, in draw order: a later graphic is on top of an earlier one.
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const DrawnGraphic& a = *seen[i];
    if (!a.drawn || a.kind != DrawnGraphic::Kind::Text) continue;
    for (std::size_t j = 0; j < seen.size(); ++j) {
      const DrawnGraphic& b = *seen[j];
      // What is drawn before the text lies beneath it, as its background does, and cannot hide it.
      if (i == j || !b.drawn || b.order < a.order || covers(b)) continue;
      const float tolerance = 2 * px;
      if (b.kind == DrawnGraphic::Kind::Text) {
        // Both texts of a pair come up as `a` in turn; this condition reports the pair once.
        if (j > i && Overlap(a.visible, b.visible, tolerance))
          problems.push_back("text '" + StripTags(a.text) + "' and text '" + StripTags(b.text) +
                             "' are drawn on top of each other at " + Box(b.visible));
      } else if (Overlap(a.visible, b.visible, tolerance)) {
        problems.push_back(b.path + " is drawn over text '" + StripTags(a.text) + "' at " + Box(b.visible));
      }
    }
  }
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const DrawnGraphic& a = *seen[i];
    if (!a.drawn || a.kind == DrawnGraphic::Kind::Text || covers(a)) continue;
    for (std::size_t j = i + 1; j < seen.size(); ++j) {
      const DrawnGraphic& b = *seen[j];
      if (!b.drawn || b.kind == DrawnGraphic::Kind::Text || covers(b)) continue;
      // Parent and child are meant to lie on each other, and so is a graphic that fits inside
      // another, such as an icon on a panel. What remains is partial overlap: two 100 x 100 boxes
      // shifted by 60 share a strip 40 wide and are reported.
      if (IsDescendant(b.path, a.path) || IsDescendant(a.path, b.path)) continue;
      const float tolerance = 2 * px;
      if (!Overlap(a.visible, b.visible, tolerance)) continue;
      if (Inside(b.visible, a.visible, tolerance) || Inside(a.visible, b.visible, tolerance)) continue;
      problems.push_back(b.path + " " + Box(b.visible) + " overlaps " + a.path + " " + Box(a.visible));
    }
  }
  std::vector<const DrawnButton*> buttons;
  // Buttons beneath the last cover are left out, as the graphics are.
  for (const auto& b : record_.buttons)
    if (b.order >= from) buttons.push_back(&b);
  for (std::size_t i = 0; i < buttons.size(); ++i)
    for (std::size_t j = i + 1; j < buttons.size(); ++j)
      if (buttons[i]->pressable && buttons[j]->pressable &&
          Overlap(buttons[i]->visible, buttons[j]->visible, 2 * px))
        problems.push_back("buttons " + buttons[i]->path + " and " + buttons[j]->path +
                           " are on top of each other");

  // A button the player should be able to press but that is not drawn at all.
  for (Selectable* s : FindObjectsOfType<Selectable>()) {
    // A button that is switched off, not interactable or faded out is not expected on the screen.
    // The others are matched by pointer against the buttons of the last record.
    if (!s->isActiveAndEnabled() || !s->IsInteractable()) continue;
    if (CanvasGroup::EffectiveAlpha(s->gameObject()) <= 0.01f) continue;
    const bool drawn = std::any_of(record_.buttons.begin(), record_.buttons.end(),
                                   [&](const DrawnButton& b) { return b.button == s; });
    if (!drawn) problems.push_back("button " + s->gameObject().name() + " is laid out but not drawn");
  }
  return problems;
}

std::string ScreenCheck::Describe() const {
  // Runs all the checks anew, so the answer fits the current record and scene.
  std::string out;
  for (const auto& p : Problems()) out += "  " + p + "\n";
  return out;
}

void ScreenCheck::ExpectTexts(const std::vector<std::string>& texts) const {
  for (const auto& t : texts)
    if (!record_.FindText(t)) {
      // On a miss the drawn texts are listed, so the log shows what stood there instead.
      std::string drawn;
      for (const auto& g : record_.graphics)
        if (g.kind == DrawnGraphic::Kind::Text && g.drawn) drawn += " '" + g.shown + "'";
      ADD_FAILURE() << "no drawn text shows '" << t << "' (frame " << record_.frame << "); drawn:" << drawn;
    }
}

// Down and up fall into separate ticks, so that the UI handles the press before the release.
void ScreenCheck::PressAt(Vector2 at, const std::function<void()>& tick) {
  Input::PointerDown(kFinger, at);
  tick();
  Input::PointerUp(kFinger, at);
  tick();
}

void ScreenCheck::Drag(Vector2 from, Vector2 by, int frames, const std::function<void()>& tick) {
  Input::PointerDown(kFinger, from);
  tick();
  for (int i = 1; i <= frames; ++i) {
    // Moves in equal steps and ends exactly at the goal: 100 over 4 frames gives 25, 50, 75 and
    // 100. With 0 frames there is no move, just the release at the goal.
    Input::PointerMove(kFinger, from + by * (static_cast<float>(i) / static_cast<float>(frames)));
    tick();
  }
  Input::PointerUp(kFinger, from + by);
  tick();
}

bool ScreenCheck::Press(std::string_view name, const std::function<void()>& tick) const {
  const DrawnButton* b = record_.FindButton(name);
  if (!b) {
    ADD_FAILURE() << "the button " << name << " is not drawn (frame " << record_.frame << ")";
    return false;
  }
  if (!b->pressable) {
    ADD_FAILURE() << "the button " << name << " is drawn at " << Box(b->visible) << " but cannot be pressed";
    return false;
  }
  // The middle of the visible part is pressed, so a button partly hidden by a mask is hit where
  // the player sees it.
  PressAt(b->visible.center(), tick);
  return true;
}

}  // namespace engine::testing
