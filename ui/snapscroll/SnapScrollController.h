#pragma once
// The carousel's per-frame step, driven by its owner: lays the tiles out from their current
// sizes, finds the tile nearest to the pivot, runs the modules, and once the player has let go and
// the fling has slowed to 500 units per second or less, switches the scroll view's inertia off and
// lets the magnetise module glide the content until the nearest tile is aligned (content x equal
// to minus its x). Inertia comes back on at the next drag.
// A vertical carousel (a column laid out downward) measures the nearest tile and the fling on
// the vertical axis; the glide, resizing, fading and tap-to-scroll work on the horizontal axis
// only, so a column uses none of them.
//
// Owner duties: EnableSnapScroll when shown; ScrollingUpdate once per frame; ManualScrolling
// (true / false) when a drag of the scroll view begins and ends; OnClickLayoutElement(index) to
// glide to a tile.
//
// Events run their callbacks in the order they were added; the ids they return remove them.

#include <functional>
#include <memory>
#include <vector>

#include "engine/di/Container.h"
#include "ui/snapscroll/SnapScrollModel.h"
#include "ui/snapscroll/SnapScrollView.h"

namespace tickle {

template <class... Args>
class SnapScrollEvent {
 public:
  int Add(std::function<void(Args...)> f) {
    items_.push_back({next_, std::move(f)});
    return next_++;
  }
  void Remove(int id) {
    std::erase_if(items_, [id](auto& e) { return e.first == id; });
  }
  void Invoke(Args... args) {
    auto snapshot = items_;
    for (auto& e : snapshot) e.second(args...);
  }
  std::size_t Count() const { return items_.size(); }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> items_;
  int next_ = 1;
};

class SnapScrollController : public IUpdatableScroll,
                             public ISnapScrollElementsInfo,
                             public IScrollingPathInfo,
                             public engine::IInitializable {
 public:
  using SnapScrollType = tickle::SnapScrollType;

  SnapScrollController() = default;
  void Setup(SnapScrollView* view, SnapScrollModel* model) {
    this->view = view;
    this->model = model;
  }
  // Connects the model's callbacks to the view.
  void Initialize() override;

  void ScrollingUpdate();
  void EnableSnapScroll() { isEnabled = true; }
  void DisableSnapScroll() { isEnabled = false; }
  bool IsEnabled() const { return isEnabled; }
  void ManualScrolling(bool state);
  // Asks the tap-to-scroll module (when added) to glide to the tile.
  void OnClickLayoutElement(int index) { OnClickLayoutElementEvent.Invoke(index); }

  int GetClosestLayoutElementIndex() override;
  float GetContentPathProcent() override;
  int AddOnContentPositionUpdated(std::function<void()> callback) override {
    return OnContentPositionUpdated.Add(std::move(callback));
  }
  void RemoveOnContentPositionUpdated(int id) override { OnContentPositionUpdated.Remove(id); }

  SnapScrollEvent<> OnClosestLayoutElementActions;
  SnapScrollEvent<> OnOtherLayoutElementsActions;
  SnapScrollEvent<> OnClosestLayoutElementWasReplaced;
  SnapScrollEvent<> OnContentPositionUpdated;
  SnapScrollEvent<int> OnClickLayoutElementEvent;

 private:
  bool isEnabled = false;
  SnapScrollModel* model = nullptr;
  SnapScrollView* view = nullptr;
};

}  // namespace tickle
