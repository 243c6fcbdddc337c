#pragma once
// Draws the UI trees with an SDL renderer, in the order of UiSystem's draw list (canvas
// sorting order, then depth first in sibling order): images (simple, sliced, filled), raw
// images (for example video frames) and texts, each with its colour times its material's and
// the effective canvas-group alpha, clipped by the rectangular masks above it, turned and
// scaled by its transform.
//
// The screen (Screen::width x height) is drawn over the whole output (its logical size when it
// has one), scaled by the renderer itself so that edges land on output pixels; screen y goes
// up, output rows go down, the renderer flips. Textures are uploaded on first use and again
// whenever their version changes; texts are rasterised at the pixel size they take in the
// output, again whenever their layout or that size changes.

#include <cstdint>
#include <map>
#include <tuple>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Texture.h"
#include "engine/render/DrawRecord.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiSystem.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class Text;
class Image;
class RawImage;

class UiRenderer {
 public:
  // `renderer` is not owned and must outlive this object.
  explicit UiRenderer(SDL_Renderer* renderer);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Clears the output to `background` and draws every canvas as it stands now (the frame's
  // layout pass has run before Render). Does not present.
  void Render(Color background = Color::black());

  struct Stats {
    int graphics = 0;    // graphics drawn
    int uploads = 0;     // textures uploaded
    int rasterised = 0;  // text runs rasterised
    int calls = 0;       // draws given to SDL
    int covered = 0;     // draws left out: covered by an opaque one, or outside the output
    int redrawn = 0;     // output pixels cleared and drawn again (all of them without a kept picture)
  };
  const Stats& stats() const { return stats_; }
  // What the last Render drew (also kept as the engine's LastDrawRecord).
  const DrawRecord& record() const { return record_; }

  // Forgets every uploaded texture and rasterised text (they are made again when needed).
  void ClearCaches();

  // The output keeps its pixels from one Render to the next (and nothing else draws into it),
  // so that a Render draws only what changed. Off by default (a window's back buffer does not).
  void SetKeepsPicture(bool keeps);

 private:
  struct TextureEntry {
    std::weak_ptr<Texture> owner;
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int width = 0, height = 0;
    bool opaque = false;
    std::uint64_t stamp = 0;  // changes with every upload
    std::uint64_t uploadedIn = 0;  // the render of the last upload
  };
  struct RunTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t stamp = 0;
    int width = 0, height = 0;
    float ascent = 0;  // of the face it was drawn with, in pixels
  };
  struct TextEntry {
    Ref<Object> owner;
    std::uint64_t layoutVersion = 0;
    int pixelSize = 0;
    std::vector<std::vector<RunTexture>> lines;
  };
  struct Vertex {
    Vector2 screen;  // output pixels (y down)
    Vector2 uv;      // texture coordinates (0..1, v down)
  };
  // One draw as SDL is given it: a rectangle filled, a texture's rectangle copied, or triangles;
  // with the clip and the colour, alpha and blending it is drawn with.
  struct Draw {
    enum class Kind { Fill, Copy, Triangles };
    Kind kind = Kind::Fill;
    SDL_Texture* texture = nullptr;
    std::uint64_t stamp = 0;  // what the texture held when it was drawn (0: no texture)
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    float dstX = 0, dstY = 0, dstW = 0, dstH = 0;
    int flip = 0;
    // The picture of a scaled copy, to scale once into a copy of its own (unmasked ones on the
    // software renderer); alive during the render only.
    const Texture* source = nullptr;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool blend = true;
    bool clipped = false;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // The output pixels it may change (inside its clip and the output), and whether it sets every
    // one of them whatever lies under it.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool opaque = false;

    bool SameAs(const Draw& o) const;
    bool Scaled() const { return kind == Kind::Copy && (srcW != dstW || srcH != dstH); }
    // Drawn inside any clip, it draws what it draws unclipped there.
    bool CutExactly() const { return !Scaled() || source; }
  };
  // A scaled copy's picture scaled once to the size it is drawn at, kept while renders use it.
  struct StretchKey {
    std::uint64_t stamp;
    int x, y, w, h, toW, toH;
    bool operator<(const StretchKey& o) const {
      return std::tie(stamp, x, y, w, h, toW, toH) < std::tie(o.stamp, o.x, o.y, o.w, o.h, o.toW, o.toH);
    }
  };
  struct Stretched {
    SDL_Texture* texture = nullptr;
    bool used = false;
  };

  TextureEntry* Upload(const std::shared_ptr<Texture>& texture);
  TextEntry& Rasterise(const Text& text, int pixelSize);
  void DrawItem(const UiDrawItem& item, int order);
  void RecordButton(const UiDrawItem& item, const DrawnGraphic& drawn);
  void DrawImage(const UiDrawItem& item, const Image& image, Color color);
  void DrawRawImage(const UiDrawItem& item, const RawImage& raw, Color color);
  void DrawText(const UiDrawItem& item, const Text& text, Color color);
  // A quad given by local corners (bottom-left, top-left, top-right, bottom-right) and their
  // texture coordinates (u right, v up over the whole texture).
  // `source`: the texture's picture, when it is one of ours (not a text's).
  void DrawQuad(const UiDrawItem& item, SDL_Texture* texture, std::uint64_t stamp, bool opaque,
                const Vector2 (&local)[4], const Vector2 (&uv)[4], Color color, const Texture* source = nullptr);
  // Triangles of a fan around the first point, in local units with texture coordinates.
  void DrawFan(const UiDrawItem& item, SDL_Texture* texture, std::uint64_t stamp,
               const std::vector<Vector2>& local, const std::vector<Vector2>& uv, Color color);
  // Quads (four local corners each, as DrawQuad) in one draw.
  void DrawQuads(const UiDrawItem& item, SDL_Texture* texture, std::uint64_t stamp,
                 const std::vector<Vector2>& local, const std::vector<Vector2>& uv, Color color);
  // Local points to screen vertices (origin at the top left) with their colour and texture
  // coordinates.
  std::vector<SDL_Vertex> ScreenVertices(const UiDrawItem& item, const std::vector<Vector2>& local,
                                         const std::vector<Vector2>& uv, Color color) const;
  void SubmitGeometry(SDL_Texture* texture, std::uint64_t stamp, std::vector<SDL_Vertex> vertices,
                      std::vector<int> indices);
  bool SetClip(const UiDrawItem& item);
  // The draw with the clip now, its bounds set; kept when it can change a pixel.
  void Queue(Draw draw);
  // Leaves out what a later opaque draw covers, then draws what changed (see above).
  void Flush(Color background, int width, int height);
  // Gives SDL the draw, inside `area` too when it is given (then the draw cuts exactly).
  void Submit(const Draw& draw, const int* area = nullptr);
  SDL_Texture* Stretch(const Draw& draw);
  // A screen point (y up) in output pixels (y down).
  Vector2 ToOutput(Vector3 screen) const;
  void Sweep();

  SDL_Renderer* renderer_;
  int outputWidth_ = 0, outputHeight_ = 0;
  Vector2 outputScale_{1, 1};  // output pixels per screen pixel
  std::unordered_map<const Texture*, TextureEntry> textures_;
  std::unordered_map<const Text*, TextEntry> texts_;
  std::vector<UiDrawItem> items_;
  Stats stats_;
  DrawRecord record_;
  DrawnGraphic* current_ = nullptr;  // the record of the item being drawn
  std::uint64_t frames_ = 0;
  bool clipOn_ = false;
  int clipX_ = 0, clipY_ = 0, clipW_ = 0, clipH_ = 0;  // while clipOn_
  bool swizzle_ = false;  // textures in ARGB8888 (the software renderer's own layout)
  std::vector<Draw> draws_, drawn_;  // this render's draws, and those the kept picture shows
  std::uint64_t stamps_ = 0;
  std::map<StretchKey, Stretched> stretched_;
  bool oneToOne_ = true;  // the output's pixels are the draws' (no logical scaling)
  bool keepsPicture_ = false;
  // What the kept picture was drawn at (none yet: drawn_ is empty and sizeKept_ false).
  bool sizeKept_ = false;
  int keptWidth_ = 0, keptHeight_ = 0;
  Color keptBackground_;
};

}  // namespace engine
