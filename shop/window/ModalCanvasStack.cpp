/*
 * Keeps two lists side by side, the canvases from bottom to top and a fixed ascending list of
 * sorting orders. Bringing a window forward reorders only the first list, then deals the orders
 * out again by position.
 */
#include "shop/window/ModalCanvasStack.h"

#include <algorithm>
#include <memory>

namespace tickle {

ModalCanvasStack::ModalCanvasStack(std::vector<engine::Ref<engine::Canvas>> canvases)
    : canvases_(std::move(canvases)) {
  // A stable sort keeps canvases of equal order as they were listed; an empty reference counts as
  // order 0.
  std::stable_sort(canvases_.begin(), canvases_.end(), [](const auto& a, const auto& b) {
    return (a ? a->sortingOrder() : 0) < (b ? b->sortingOrder() : 0);
  });
  for (const auto& c : canvases_) orders_.push_back(c ? c->sortingOrder() : 0);
}

void ModalCanvasStack::BringToFront(const engine::GameObject& window) {
  engine::Canvas* own = window.GetComponentInParent<engine::Canvas>(true);
  // A window may sit on a nested canvas, while the stack is searched for the root one.
  if (own) own = own->rootCanvas();
  auto it = std::find_if(canvases_.begin(), canvases_.end(), [own](const auto& c) { return c.Get() == own; });
  // The null test matters even after a match: a null `own` would equal the entry of a canvas that
  // no longer exists.
  if (!own || it == canvases_.end()) return;
  // With canvases A, B, C at orders 10, 20, 30, bringing A forward gives B, C, A, which then
  // receive 10, 20, 30. The others keep their relative order.
  std::rotate(it, it + 1, canvases_.end());
  for (std::size_t i = 0; i < canvases_.size(); ++i)
    if (auto* c = canvases_[i].Get()) c->SetSortingOrder(orders_[i]);
}

// The list is copied into the factory, so it has to be set before this runs; later changes to the
// installer's field have no effect on the stack.
void ModalCanvasStackInstaller::InstallBindings(engine::Container& c) {
  c.Bind<ModalCanvasStack>()
      .FromMethod([canvases = canvases](const engine::Resolver&) {
        return std::make_unique<ModalCanvasStack>(canvases);
      })
      .AsSingle();
}

}  // namespace tickle
