#pragma once
// What the renderer drew in one frame, as a player would see it: every graphic of the draw
// list (drawn or skipped, and why), texts with what they showed and at what pixel size, and
// where each button is drawn. Screen checks and the scripted player read it; the game can
// write it as JSON (--draw-record).
//
// Rectangles are in screen pixels with the origin at the bottom-left corner, like touches:
// press a button at the centre of its `visible` rectangle.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Result.h"
#include "engine/scene/Object.h"

namespace engine {

class Graphic;
class Selectable;

struct DrawnGraphic {
  enum class Kind { Image, RawImage, Text };
  Kind kind = Kind::Image;
  Ref<Graphic> graphic;
  std::string path;  // object names from the root, joined by "/"
  int order = 0;     // position in the draw list: a higher order is drawn on top
  Rect box;          // its rectangle on screen (axis-aligned bounds)
  Rect visible;      // what of it reached the screen: the drawn area inside the masks above
  bool drawn = false;
  std::string skipped;  // why nothing was drawn: "transparent", "masked", "empty",
                        // "waiting" (a text with nothing to show yet)
  float alpha = 1;      // colour alpha times the canvas groups'
  bool raycastable = false;
  // Texts only.
  std::string text;   // as set (rich-text tags included)
  std::string shown;  // the laid-out lines, joined by "\n", tags removed
  int lines = 0;
  int pixelSize = 0;  // the glyphs' size on screen
  Rect ink;           // bounds of the glyphs drawn (before the masks)
};

struct DrawnButton {
  Ref<Selectable> button;
  std::string path;
  int order = 0;           // of its target graphic
  Rect box;                // its target graphic's rectangle on screen
  Rect visible;            // the part of it shown (inside the masks)
  bool pressable = false;  // drawn, hit by raycasts and interactable
};

struct DrawRecord {
  std::int64_t frame = 0;
  int width = 0, height = 0;  // the screen
  std::vector<DrawnGraphic> graphics;
  std::vector<DrawnButton> buttons;

  // The first drawn text whose shown text contains `fragment`; null when none.
  const DrawnGraphic* FindText(std::string_view fragment) const;
  // The drawn button whose object is named `name` (the last part of its path); null when none.
  const DrawnButton* FindButton(std::string_view name) const;
  // JSON: {"frame", "width", "height", "graphics": [...], "buttons": [...]}.
  std::string ToJson() const;
  // Writes ToJson() to `file` through a temporary file, so a reader never sees half of it.
  Status Save(const std::filesystem::path& file) const;
};

// The renderer's last record (empty before the first render of this engine).
const DrawRecord& LastDrawRecord();
void SetLastDrawRecord(const DrawRecord& record);

}  // namespace engine
