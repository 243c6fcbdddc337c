#pragma once
// Screen checks: what the renderer drew, checked as a player would look at it, and presses at
// the centre of where a button is drawn (through the real input), never where its object says.
//
//   ScreenCheck screen;
//   screen.Render();                       // the UI as it stands now, drawn offscreen
//   EXPECT_THAT(screen.Problems(), IsEmpty());
//   screen.ExpectTexts({"Privacy policy", "Accept"});
//   ASSERT_TRUE(screen.Press("AgreeButton", [&] { Tick(); }));
//
// Problems() lists, one line each, what a player would see wrong among the graphics on top of
// the last cover of the whole 16:9 workspace (a backdrop or background: what lies under it is
// not looked at):
//   - a text not shown whole (characters dropped, a word broken over two lines: its box is too
//     small for it), spilling out of its box, cut by a mask over it, outside the screen, or too
//     small to read;
//   - a text, button or panel laid out (enabled, on an active object, not faded out) but not
//     drawn: a box of no size;
//   - a text drawn on top of another text, anything drawn over a text, two buttons on top of
//     each other, two panels overlapping without one holding the other;
//   - an active, interactable button under shown windows that is not drawn at all.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawRecord.h"

namespace engine::testing {

class ScreenCheck {
 public:
  struct Options {
    // Object names whose graphics are not looked at (deliberately overlapping decorations).
    std::set<std::string> ignore;
  };

  ScreenCheck() = default;
  explicit ScreenCheck(Options options) : options_(std::move(options)) {}

  // Runs the canvas update and draws the UI offscreen at the screen's size; keeps the record.
  const DrawRecord& Render();
  const DrawRecord& record() const { return record_; }

  // What is wrong on the screen of the last Render, one line each; empty when nothing is.
  std::vector<std::string> Problems() const;
  // Adds a test failure for each of `texts` that no drawn text shows (a fragment is enough).
  void ExpectTexts(const std::vector<std::string>& texts) const;
  // The drawn text showing `fragment`, or null.
  const DrawnGraphic* Text(std::string_view fragment) const { return record_.FindText(fragment); }
  // The drawn button named `name`, or null.
  const DrawnButton* Button(std::string_view name) const { return record_.FindButton(name); }

  // Presses the button named `name` at the centre of where the last Render drew it: finger down,
  // `tick` (one frame), finger up, `tick`. False, with the reason in the test log, when it is
  // not drawn or not pressable.
  bool Press(std::string_view name, const std::function<void()>& tick) const;
  // Presses the screen point `at` (pixels, origin bottom-left) the same way.
  static void PressAt(Vector2 at, const std::function<void()>& tick);
  // Drags from `from` by `by` pixels over `frames` frames, then lifts the finger.
  static void Drag(Vector2 from, Vector2 by, int frames, const std::function<void()>& tick);

  // The problems joined in lines, for failure messages.
  std::string Describe() const;

 private:
  bool Ignored(const DrawnGraphic& g) const;

  Options options_;
  DrawRecord record_;
};

}  // namespace engine::testing
