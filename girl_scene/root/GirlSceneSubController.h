#pragma once
// The bases of the girl scene's screens: a `ScreenView` shows and hides a screen's view, and a
// `GirlSceneSubController` is what the root controller engages and disengages, one at a time.

#include <functional>

#include "engine/di/Container.h"
#include "engine/scene/Component.h"

namespace tickle {

class GirlSceneRootController;

// A screen's view (a scene component). Each operation calls its completion, when given, once the
// screen has finished showing or hiding: inside the call when nothing animates, else on a later
// frame at the end of the sequence.
class ScreenView : public engine::Component {
 public:
  virtual void ShowScreen(std::function<void()> OnEngagingEnd) = 0;
  virtual void HideScreen(std::function<void()> OnEngagingEnd) = 0;
};

// A screen controller that the root switches. The root is fixed at construction and never
// owned; the root checks at start that each of its screens names it.
class GirlSceneSubController {
 public:
  explicit GirlSceneSubController(GirlSceneRootController* rootController) : rootController(rootController) {}
  virtual ~GirlSceneSubController() = default;
  GirlSceneSubController(const GirlSceneSubController&) = delete;
  GirlSceneSubController& operator=(const GirlSceneSubController&) = delete;

  GirlSceneRootController* RootController() const { return rootController; }

  // Takes the scene's input for this screen and returns the controller now engaged (itself).
  // With `show` false the view is not touched and `OnEngagingEnd` runs before this returns; the
  // root always passes true.
  virtual GirlSceneSubController* EngageController(std::function<void()> OnEngagingEnd, bool show) = 0;
  // Gives the screen up; `OnEngagingEnd` runs once when that is done.
  virtual void DisengageController(std::function<void()> OnEngagingEnd) = 0;

 protected:
  GirlSceneRootController* rootController;
};

// The default engagement over a view of type T (a ScreenView): show or hide the view. The view
// is injected as T; a subclass that injects more calls `GirlSceneSubControllerOf<T>::Inject`.
template <class T>
class GirlSceneSubControllerOf : public GirlSceneSubController, public engine::IInjectable {
 public:
  explicit GirlSceneSubControllerOf(GirlSceneRootController* rootController)
      : GirlSceneSubController(rootController) {}

  void Inject(const engine::Resolver& r) override { r.Required(view); }

  GirlSceneSubController* EngageController(std::function<void()> OnEngagingEnd, bool show) override {
    if (!show || !view) {
      if (OnEngagingEnd) OnEngagingEnd();
      return this;
    }
    view->ShowScreen(std::move(OnEngagingEnd));
    return this;
  }

  void DisengageController(std::function<void()> OnEngagingEnd) override {
    if (!view) {
      if (OnEngagingEnd) OnEngagingEnd();
      return;
    }
    view->HideScreen(std::move(OnEngagingEnd));
  }

  T* View() const { return view; }

 protected:
  T* view = nullptr;
};

}  // namespace tickle
