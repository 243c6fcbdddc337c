#pragma once
// Fonts: TrueType / OpenType faces opened with SDL_ttf, measured and drawn at pixel sizes.
// A size is the font's em size in pixels (clamped to 1..512). Fonts of the same file are
// shared: Load and FromResources hand out the same object, which stays open for the run; of its
// faces (one per size and style) only the most recently used stay open.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct _TTF_Font;

namespace engine {

// Style bits for measuring and drawing (bold and italic are synthesised from the face).
enum FontStyleBits : int { kFontNormal = 0, kFontBold = 1, kFontItalic = 2, kFontStrikethrough = 8 };

class Font {
 public:
  // Opens a font file; null, with an error in the engine log, when it cannot be read.
  static std::shared_ptr<Font> Load(const std::filesystem::path& file);
  // A packaged font: "<resources>/Fonts/<name>", ".otf" or ".ttf" added when the name has no
  // extension (for example "Inter-Bold"). A name with a folder part is taken under resources/.
  static std::shared_ptr<Font> FromResources(std::string_view name);
  // The default font of texts without one (packaged "Inter-Regular"); null when missing.
  static std::shared_ptr<Font> Default();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The file's name without extension ("Inter-Bold").
  const std::string& name() const { return name_; }
  const std::filesystem::path& path() const { return path_; }

  // Metrics at a size, in pixels: the height above the baseline, below it (positive), and the
  // distance between baselines of consecutive lines.
  float Ascent(int size) const;
  float Descent(int size) const;
  float LineHeight(int size) const;
  // Width of a UTF-8 string in pixels (0 when the face cannot be opened).
  float MeasureWidth(std::string_view utf8, int size, int style = kFontNormal) const;
  // The face at a size with the style set, for drawing; null when it cannot be opened. Owned
  // by the font, and valid until the next call on the font (which may close it).
  _TTF_Font* Face(int size, int style = kFontNormal) const;

  // How many faces may be open at once: a text drawn while it scales asks for a size each frame,
  // and a face costs some 300 KB, glyph caches aside.
  static constexpr std::size_t kMaxOpenFaces = 24;
  // The faces open now.
  std::size_t OpenFaces() const { return faces_.size(); }

 private:
  explicit Font(std::filesystem::path path);
  // A new face at `size` over the file's bytes; null when they are not a font.
  _TTF_Font* Open(int size) const;
  std::filesystem::path path_;
  std::shared_ptr<const std::string> data_;  // outlives every face: they read from it
  std::string name_;
  struct OpenFace {
    _TTF_Font* face = nullptr;
    std::uint64_t lastUse = 0;
  };
  // Closes the face used longest ago.
  void CloseLeastRecentFace() const;
  mutable std::map<int, OpenFace> faces_;  // by size << 4 | style
  mutable std::uint64_t uses_ = 0;
  mutable bool failed_ = false;
};

}  // namespace engine
