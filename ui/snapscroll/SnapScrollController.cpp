/*
 * Runs one carousel frame as a chain in which each step reads what the one before wrote: tile
 * positions, content size, distances, nearest tile, module events and finally the snap check. The
 * model holds all the state between frames. Setup must come before Initialize, which gives the
 * model its way to reach the view; until then the content position reads as the default and
 * changes to it go nowhere.
 */
#include "ui/snapscroll/SnapScrollController.h"

#include <cmath>

namespace tickle {

void SnapScrollController::Initialize() {
  if (!model || !view) return;
  // The callbacks capture the view itself and not the controller, so the view must outlive any use
  // of the model.
  SnapScrollView* v = view;
  model->GetContentPosition = [v] { return v->GetContentPosition(); };
  model->ChangeContentPosition = [v](engine::Vector2 p) { v->ChangeContentRectPosition(p); };
  model->ChangeContentSize = [v](engine::Vector2 s) { v->ChangeContentRectSize(s); };
  model->SetActiveScrollInertia = [v](bool state) { v->ChangeActiveStateScrollRectInertia(state); };
}

void SnapScrollController::ManualScrolling(bool state) {
  if (!model) return;
  model->isManualScrolling = state;
  if (state) {
    // Clearing this flag is what ends a running tap glide, as its loop tests it each frame. The
    // end of a drag leaves inertia on, so the fling can run out.
    model->isManualMoving = false;
    if (model->SetActiveScrollInertia) model->SetActiveScrollInertia(true);
  }
}

int SnapScrollController::GetClosestLayoutElementIndex() {
  // Gives -1 until a frame has found a nearest tile.
  if (!model || !model->ClosestSnapScrollElement) return -1;
  return model->ClosestSnapScrollElement->GetElementIndex();
}

float SnapScrollController::GetContentPathProcent() {
  if (!model) return 0;
  const float x = model->ContentPosition().x;
  // Returning early also avoids 0/0 when the content is exactly one enlarged tile wide.
  if (x == 0) return 0;
  // The last tile is aligned one tile width before the content's end. With content 1000 wide and
  // enlarged tiles of 200, x -400 gives 400 / 800 = 0.5, and x -800 gives 1.
  return -x / (model->ContentSize().x - model->ResizedLayoutElementSize().x);
}

void SnapScrollController::ScrollingUpdate() {
  if (!isEnabled || !model || !model->isSetuped || !model->config()) return;
  const auto& elements = model->SnapScrollElements();
  if (elements.empty()) return;
  const SnapScrollConfig& config = *model->config();
  const bool horizontal = config.snapScrollType == SnapScrollType::Horizontal;

  // Layout from the tiles' current sizes.
  float p = 0;
  const std::size_t n = elements.size();
  // Widths 100, 150 and 100 with spacing 10 land at x 0, 110 and 270, and the content becomes 370
  // wide, as no spacing follows the last tile. In a column p runs negative, so its sign is turned
  // for the size.
  for (std::size_t i = 0; i < n; ++i) {
    ISnapScrollElement* e = elements[i].Get();
    if (!e) continue;
    const bool last = i + 1 == n;
    if (horizontal) {
      e->SetElementPosition({p, 0});
      p += e->GetElementSize().x + (last ? 0 : config.LayoutElementsSpacing);
    } else {
      e->SetElementPosition({0, p});
      p -= e->GetElementSize().y + (last ? 0 : config.LayoutElementsSpacing);
    }
  }
  model->SetContentSize(horizontal ? engine::Vector2{p, 0} : engine::Vector2{0, -p});

  // Nearest tile (ties keep the earlier one).
  model->LastClosestSnapScrollElement = model->ClosestSnapScrollElement;
  model->ClosestSnapScrollElement = nullptr;
  const float distance = model->distanceToContent();
  for (const auto& entry : elements) {
    ISnapScrollElement* e = entry.Get();
    if (!e) continue;
    // A column's tiles run downward from y 0, so their distance along it is minus their y.
    const engine::Vector2 at = e->GetElementPosition();
    // With those tiles, content x -230 and pivot 0, the distances are 230, 120 and 40, so the
    // third wins.
    const float d = std::fabs(distance - (horizontal ? at.x : -at.y));
    if (!model->ClosestSnapScrollElement || d < model->ClosestSnapScrollElement->GetElementDistanceToTarget())
      model->ClosestSnapScrollElement = e;
    // Stored for losers too: the comparison above reads the current winner's distance back from
    // its tile, and the resize and alpha modules use these values next.
    e->SetElementDistanceToTarget(d);
  }
  // The first nearest tile ever found raises no event, since there is no earlier one to replace.
  if (model->LastClosestSnapScrollElement && model->ClosestSnapScrollElement &&
      model->LastClosestSnapScrollElement->GetElementIndex() !=
          model->ClosestSnapScrollElement->GetElementIndex())
    OnClosestLayoutElementWasReplaced.Invoke();

  OnOtherLayoutElementsActions.Invoke();

  const engine::Vector2 content = model->ContentPosition();
  if (engine::Vector2::Distance(content, model->LastContentPosition) > 0.05f)
    OnContentPositionUpdated.Invoke();
  model->LastContentPosition = content;

  // Snapping waits for the drag, the tap glide and the fling, which would otherwise pull the
  // content against it. Below 1 unit the tile counts as aligned.
  if (!model->isManualScrolling && !model->isManualMoving && model->ClosestSnapScrollElement &&
      model->ClosestSnapScrollElement->GetElementDistanceToTarget() >= 1 && view &&
      view->GetScrollRectInertiaVelocity(config.snapScrollType) <= SnapScrollConfig::inertiaLowestLimit) {
    if (model->SetActiveScrollInertia) model->SetActiveScrollInertia(false);
    OnClosestLayoutElementActions.Invoke();
  }
}

}  // namespace tickle
