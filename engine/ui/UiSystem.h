#pragma once
// The UI module: the registry of canvases, the canvas update and layout pass that run in the
// frame's Layout phase (before Render), and the walk over the UI trees in draw order that the
// renderer and the pointer raycasts share.

#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Matrix4x4.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class Graphic;

// One graphic in draw order, with everything inherited from above it.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  RectTransform* rect = nullptr;
  Matrix4x4 world;  // the graphic's local space to world (screen pixels)
  Rect localRect;   // the graphic's rect in its local space
  float alpha = 1;  // effective canvas-group alpha
  bool clipped = false;
  Rect clip;                 // world-space clipping rectangle of the masks above, when clipped
  bool raycastable = false;  // its canvas has a raycaster, the groups block raycasts, and it
                             // is a raycast target
  bool interactable = true;  // the canvas groups above allow interaction
  int sortingOrder = 0;      // of its canvas unit
  Canvas* canvas = nullptr;  // the canvas unit it is drawn with
};

class UiSystem {
 public:
  UiSystem();
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The running engine's UI module (made on first use).
  static UiSystem& Get();

  // Called by Canvas when it is enabled / disabled.
  void RegisterCanvas(Canvas* canvas);
  void UnregisterCanvas(Canvas* canvas);

  // The canvases drawn as units (root canvases and nested ones with overrideSorting), in draw
  // order: ascending sortingOrder, ties in the order they were enabled.
  void GetCanvasUnits(std::vector<Canvas*>& out);

  // Root canvases take the screen, then the layout pass runs over every root canvas's tree.
  // Runs in every frame's Layout phase; Canvas::ForceUpdateCanvases calls it too.
  void UpdateCanvases();
  // The layout pass over `root` and everything below it (see Layout.h).
  void RunLayout(RectTransform& root);

  // Every enabled graphic on an active object under an enabled canvas unit, in draw order.
  // Also sets each unit's Canvas::renderOrder.
  void CollectDrawList(std::vector<UiDrawItem>& out);

  // Fired at the start of every canvas update, before the layout pass.
  Event<> willRenderCanvases;

 private:
  struct WalkState {
    float alpha = 1;
    bool blocks = true;
    bool interactable = true;
    bool raycaster = false;
    bool clipped = false;
    Rect clip;
    int sortingOrder = 0;
    Canvas* unit = nullptr;
  };
  void Walk(RectTransform& rt, const Matrix4x4& parentWorld, const Rect& parentRect, WalkState state,
            bool isUnitRoot, std::vector<UiDrawItem>& out);
  void Gather(RectTransform& rt);

  std::vector<Ref<Canvas>> canvases_;
  struct LayoutNode {
    Ref<RectTransform> rect;
  };
  std::vector<LayoutNode> layoutNodes_;
  std::vector<Canvas*> unitsScratch_;
  Subscription layoutPhase_;
  bool inLayout_ = false;
  int layoutDepth_ = 0;
};

}  // namespace engine
