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
  };
  const Stats& stats() const { return stats_; }
  // What the last Render drew (also kept as the engine's LastDrawRecord).
  const DrawRecord& record() const { return record_; }

  // Forgets every uploaded texture and rasterised text (they are made again when needed).
  void ClearCaches();

 private:
  struct TextureEntry {
    std::weak_ptr<Texture> owner;
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int width = 0, height = 0;
    bool opaque = false;
  };
  struct RunTexture {
    SDL_Texture* texture = nullptr;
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

  TextureEntry* Upload(const std::shared_ptr<Texture>& texture);
  TextEntry& Rasterise(const Text& text, int pixelSize);
  void DrawItem(const UiDrawItem& item, int order);
  void RecordButton(const UiDrawItem& item, const DrawnGraphic& drawn);
  void DrawImage(const UiDrawItem& item, const Image& image, Color color);
  void DrawRawImage(const UiDrawItem& item, const RawImage& raw, Color color);
  void DrawText(const UiDrawItem& item, const Text& text, Color color);
  // A quad given by local corners (bottom-left, top-left, top-right, bottom-right) and their
  // texture coordinates (u right, v up over the whole texture).
  void DrawQuad(const UiDrawItem& item, SDL_Texture* texture, bool opaque, const Vector2 (&local)[4],
                const Vector2 (&uv)[4], Color color);
  // Triangles of a fan around the first point, in local units with texture coordinates.
  void DrawFan(const UiDrawItem& item, SDL_Texture* texture, const std::vector<Vector2>& local,
               const std::vector<Vector2>& uv, Color color);
  // Quads (four local corners each, as DrawQuad) in one draw.
  void DrawQuads(const UiDrawItem& item, SDL_Texture* texture, const std::vector<Vector2>& local,
                 const std::vector<Vector2>& uv, Color color);
  // Local points to screen vertices (origin at the top left) with their colour and texture
  // coordinates.
  std::vector<SDL_Vertex> ScreenVertices(const UiDrawItem& item, const std::vector<Vector2>& local,
                                         const std::vector<Vector2>& uv, Color color) const;
  void SubmitGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount);
  bool SetClip(const UiDrawItem& item);
  // A screen point (y up) in output pixels (y down).
  Vector2 ToOutput(Vector3 screen) const;
  void Sweep();

  SDL_Renderer* renderer_;
  int outputHeight_ = 0;
  Vector2 outputScale_{1, 1};  // output pixels per screen pixel
  std::unordered_map<const Texture*, TextureEntry> textures_;
  std::unordered_map<const Text*, TextEntry> texts_;
  std::vector<UiDrawItem> items_;
  Stats stats_;
  DrawRecord record_;
  DrawnGraphic* current_ = nullptr;  // the record of the item being drawn
  std::uint64_t frames_ = 0;
  bool clipOn_ = false;
  bool swizzle_ = false;  // textures in ARGB8888 (the software renderer's own layout)
};

}  // namespace engine
