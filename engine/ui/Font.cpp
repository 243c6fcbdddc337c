#include "engine/ui/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/base/Debug.h"
#include "engine/base/Paths.h"

namespace engine {
namespace {
bool EnsureTtf() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    Debug::LogError(std::string("Font: SDL_ttf failed to start: ") + TTF_GetError());
    return false;
  }
  return true;
}

// Fonts stay open for the run: the packaged ones are few, and a scene switch would otherwise close
// them with the last scene's texts and open them again, glyph caches lost, for the next one.
std::map<std::string, std::shared_ptr<Font>>& Loaded() {
  static std::map<std::string, std::shared_ptr<Font>> fonts;
  return fonts;
}

int ClampSize(int size) { return std::clamp(size, 1, 512); }

// The file's bytes: faces read their glyphs from memory instead of seeking in the file.
std::shared_ptr<const std::string> ReadFontFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  auto data =
      std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad() || data->empty()) return nullptr;
  return data;
}
}  // namespace

Font::Font(std::filesystem::path path) : path_(std::move(path)), name_(path_.stem().string()) {}

Font::~Font() {
  for (auto& [key, open] : faces_)
    if (open.face) TTF_CloseFont(open.face);
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
  if (auto it = Loaded().find(file.string()); it != Loaded().end()) return it->second;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Debug::LogError("Font: cannot read '" + file.string() + "': no such file");
    return nullptr;
  }
  std::string key = std::filesystem::weakly_canonical(file, ec).string();
  if (key.empty()) key = file.string();
  if (auto it = Loaded().find(key); it != Loaded().end()) return it->second;
  if (!EnsureTtf()) return nullptr;
  std::shared_ptr<Font> font(new Font(file));
  font->data_ = ReadFontFile(file);
  if (!font->data_) {
    Debug::LogError("Font: cannot read '" + file.string() + "'");
    return nullptr;
  }
  // Open one size now, so a file that is not a font fails here and not at the first draw.
  TTF_Font* probe = font->Open(16);
  if (!probe) {
    Debug::LogError("Font: cannot read '" + file.string() + "': " + TTF_GetError());
    return nullptr;
  }
  font->faces_[16 << 4] = {probe, ++font->uses_};
  Loaded()[key] = font;
  // The path as given finds it again without asking the file system (a relative one could mean
  // another file after a change of folder).
  if (file.is_absolute()) Loaded()[file.string()] = font;
  return font;
}

std::shared_ptr<Font> Font::FromResources(std::string_view name) {
  std::filesystem::path p(name);
  p = p.has_parent_path() ? ResourcesDir() / p : ResourcesDir() / "Fonts" / p;
  if (!p.has_extension()) {
    std::error_code ec;
    for (const char* ext : {".otf", ".ttf"}) {
      auto candidate = p;
      candidate += ext;
      if (std::filesystem::is_regular_file(candidate, ec)) return Load(candidate);
    }
    p += ".otf";
  }
  return Load(p);
}

std::shared_ptr<Font> Font::Default() {
  // Held for the process: texts without a font ask for it on every layout.
  static std::shared_ptr<Font> font;
  static bool tried = false;
  if (!font && !tried) {
    tried = true;
    font = FromResources("Inter-Regular");
  }
  return font;
}

_TTF_Font* Font::Face(int size, int style) const {
  size = ClampSize(size);
  style &= 15;
  // One face per size and style: changing a face's style drops its glyph cache.
  const int key = size << 4 | style;
  if (auto it = faces_.find(key); it != faces_.end()) {
    it->second.lastUse = ++uses_;
    return it->second.face;
  }
  if (!EnsureTtf()) return nullptr;
  if (faces_.size() >= kMaxOpenFaces) CloseLeastRecentFace();
  TTF_Font* face = Open(size);
  if (!face && !failed_) {
    failed_ = true;
    Debug::LogError("Font: cannot open '" + path_.string() + "' at size " + std::to_string(size) + ": " +
                    TTF_GetError());
  }
  // A size that failed is remembered too, so that it is not tried on every draw.
  faces_[key] = {face, ++uses_};
  if (face) TTF_SetFontStyle(face, style);
  return face;
}

void Font::CloseLeastRecentFace() const {
  auto oldest = std::min_element(faces_.begin(), faces_.end(), [](const auto& a, const auto& b) {
    return a.second.lastUse < b.second.lastUse;
  });
  if (oldest == faces_.end()) return;
  if (oldest->second.face) TTF_CloseFont(oldest->second.face);
  faces_.erase(oldest);
}

_TTF_Font* Font::Open(int size) const {
  SDL_RWops* rw = SDL_RWFromConstMem(data_->data(), static_cast<int>(data_->size()));
  return rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
}

float Font::Ascent(int size) const {
  TTF_Font* f = Face(size);
  return f ? static_cast<float>(TTF_FontAscent(f)) : 0.f;
}

float Font::Descent(int size) const {
  TTF_Font* f = Face(size);
  return f ? static_cast<float>(-TTF_FontDescent(f)) : 0.f;
}

float Font::LineHeight(int size) const {
  TTF_Font* f = Face(size);
  return f ? static_cast<float>(TTF_FontLineSkip(f)) : 0.f;
}

float Font::MeasureWidth(std::string_view utf8, int size, int style) const {
  if (utf8.empty()) return 0;
  TTF_Font* f = Face(size, style);
  if (!f) return 0;
  std::string s(utf8);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

}  // namespace engine
