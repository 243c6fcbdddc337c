/*
 * Assembles a carousel in a fixed order: tile rectangles are collected from the content, then come
 * a view, a model if every tile qualifies, and a controller if both are usable. A failed step is
 * logged and leaves its pointer null, and later steps test for that instead of throwing. Each Add
 * call passes through CanAdd, makes one module on the shared model and hooks it to one controller
 * event, so a module does its work only when the controller fires that event. The hooks hold plain
 * pointers to modules the builder owns.
 */
#include "ui/snapscroll/SnapScrollBuilder.h"

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "engine/scene/GameObject.h"

namespace tickle {

namespace {
constexpr Log kLog{"SnapScrollBuilder"};
}

SnapScrollBuilder::SnapScrollBuilder(engine::Component* owner, std::string name,
                                     engine::ScrollRect* scrollRect, engine::RectTransform* content)
    : snapScrollName(std::move(name)) {
  if (content) {
    engine::GameObject& g = content->gameObject();
    // Only direct children count, and a child without a RectTransform is passed over. Sibling
    // order becomes tile order, which the layout later follows.
    for (std::size_t i = 0; i < g.childCount(); ++i)
      if (auto* rt = g.GetChild(i)->GetComponent<engine::RectTransform>()) layoutElementRects_.Add(rt);
  }
  // The view.
  if (!scrollRect) {
    CustomLogger::LogError("SnapScrollView", "'scrollRect' is null!");
    // A view is made even on failure, without rectangles, so later code can ask view_->HasRects()
    // with no null test.
    view_ = std::make_unique<SnapScrollView>(nullptr, nullptr);
  } else if (!content || layoutElementRects_.Count() == 0) {
    CustomLogger::LogError("SnapScrollView", "layoutElementsContentRect.childCount == 0!");
    view_ = std::make_unique<SnapScrollView>(nullptr, nullptr);
  } else {
    view_ = std::make_unique<SnapScrollView>(scrollRect, content);
  }
  // The model: every tile must carry its element component.
  std::vector<SnapScrollModel::Element> elements;
  // With no tiles this starts false, so an empty carousel gets no model and therefore no
  // controller.
  bool complete = layoutElementRects_.Count() > 0;
  for (int i = 0; i < layoutElementRects_.Count(); ++i) {
    engine::GameObject& tile = layoutElementRects_[i]->gameObject();
    auto* element = tile.GetComponent<ISnapScrollElement>();
    if (!element) {
      kLog.Error("CreateSnapScrollModel LayoutElementView in {0} is null!", tile.name());
      complete = false;
      // One tile without its element component is enough to give up the whole model: a partial
      // list would put the tile indexes out of step with the children.
      break;
    }
    // The cast goes sideways from the interface to the component behind it, because the Ref needs
    // a Component to notice that the tile was destroyed.
    elements.push_back({element, engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(element))});
  }
  if (complete) model_ = std::make_unique<SnapScrollModel>(owner, std::move(elements));
  // The controller.
  if (!view_->HasRects()) {
    kLog.Error("CreateSnapScrollController {0} view is null!", snapScrollName);
  } else if (!model_) {
    kLog.Error("CreateSnapScrollController {0} model is null!", snapScrollName);
  } else {
    controller_ = std::make_unique<SnapScrollController>();
    controller_->Setup(view_.get(), model_.get());
  }
}

// Members are destroyed in reverse order of declaration: modules first, then controller, model and
// view. The tap-to-scroll module reads the model in its destructor, so keep the modules declared
// after model_.
SnapScrollBuilder::~SnapScrollBuilder() = default;

// Shared gate of the Add calls: refuses a second module of the same kind, then a missing model.
// The message passed in is itself the format string, with {0} standing for the carousel's name.
bool SnapScrollBuilder::CanAdd(bool added, const char* alreadyName, const char* modelMessage) {
  if (added) {
    kLog.Error("{0} has already {1}!", snapScrollName, alreadyName);
    return false;
  }
  if (!model_) {
    kLog.Error(modelMessage, snapScrollName);
    return false;
  }
  // A model can exist without a controller, when the tiles were fine but the scroll view was null.
  // The constructor has already logged that, so the refusal here is silent.
  return controller_ != nullptr;
}

SnapScrollBuilder* SnapScrollBuilder::AddMagnetizeModule() {
  if (!CanAdd(magnetize_ != nullptr, "MagnetizeModule", "AddMagnetizeModule at {0} 'model' is null!"))
    return nullptr;
  magnetize_ = std::make_unique<SnapScrollMagnetizeModule>(model_.get());
  auto* m = magnetize_.get();
  // The callback captures the module's heap address, which stays the same for as long as the
  // builder owns it. This event fires only on frames that pass the controller's snap check.
  controller_->OnClosestLayoutElementActions.Add([m] { m->MagnetizeClosestLayoutElement(); });
  return this;
}

SnapScrollBuilder* SnapScrollBuilder::AddResizeModule() {
  if (!CanAdd(resize_ != nullptr, "ResizeModule", "AddResizeModule at {0} 'model' is null!")) return nullptr;
  resize_ = std::make_unique<SnapScrollResizeModule>(model_.get());
  auto* m = resize_.get();
  // Resizing runs on each active frame, after distances are measured. It shares this event with
  // the alpha and graphics modules, and they run in the order they were added.
  controller_->OnOtherLayoutElementsActions.Add([m] { m->ResizeLayoutElementsByDistance(); });
  return this;
}

SnapScrollBuilder* SnapScrollBuilder::AddManualMovingModule() {
  if (!CanAdd(manualMoving_ != nullptr, "ManualMovingModule",
              "AddManualMovingModule at {0} 'model' is null!"))
    return nullptr;
  manualMoving_ = std::make_unique<SnapScrollManualMovingModule>(model_.get());
  auto* m = manualMoving_.get();
  // The index travels from OnClickLayoutElement through this event; without this module a tap has
  // no effect on the content.
  controller_->OnClickLayoutElementEvent.Add([m](int index) { m->ManualMovingToLayoutElement(index); });
  return this;
}

SnapScrollBuilder* SnapScrollBuilder::AddAlphaChangerModule() {
  if (!CanAdd(alphaChanger_ != nullptr, "AlphaChangerModule",
              "AddLayoutElementsAlphaChangerModule at {0} 'model' is null!"))
    return nullptr;
  if (!view_->HasRects()) {
    kLog.Error("AddLayoutElementsAlphaChangerModule at {0} 'view' is null!", snapScrollName);
    return nullptr;
  }
  alphaChanger_ = std::make_unique<SnapScrollAlphaChangerModule>(model_.get());
  auto* m = alphaChanger_.get();
  controller_->OnOtherLayoutElementsActions.Add([m] { m->ChangeLayoutElementsAlphaByDistance(); });
  return this;
}

SnapScrollBuilder* SnapScrollBuilder::AddGraphicsDisableModule() {
  if (!CanAdd(graphicsDisabler_ != nullptr, "GraphicsDisableModule",
              "AddGraphicsDisableModule at {0} 'model' is null!"))
    return nullptr;
  graphicsDisabler_ = std::make_unique<SnapScrollGraphicsDisablerModule>(model_.get());
  auto* m = graphicsDisabler_.get();
  controller_->OnOtherLayoutElementsActions.Add([m] { m->DisableNonVisibleGraphicsInLayoutElements(); });
  return this;
}

SnapScrollBuilder* SnapScrollBuilder::AddGameObjectDisablerModule(
    engine::RectTransform* scrollRectTransform) {
  if (!CanAdd(disabler_ != nullptr, "GameObjectDisablerModule",
              "AddGameObjectDisablerModule at {0} 'model' is null!"))
    return nullptr;
  if (!scrollRectTransform) {
    kLog.Error("AddGameObjectDisablerModule at {0} 'scrollRectTransform' is null!", snapScrollName);
    return nullptr;
  }
  disabler_ = std::make_unique<SnapScrollDisablerModule>(model_.get(), scrollRectTransform);
  auto* m = disabler_.get();
  // Hooked to movement and not to every frame, so tile visibility stays as it was while the
  // content rests.
  controller_->OnContentPositionUpdated.Add([m] { m->DisableFarDistanceLayoutElements(); });
  return this;
}

SnapScrollController* SnapScrollBuilder::snapScrollController() {
  if (!controller_) kLog.Error("'snapScroll' not yet created!");
  return controller_.get();
}

namespace {
// Common body of the module getters: an absent module is logged and comes back as null, so callers
// must test the result.
template <class T>
T* Got(const std::unique_ptr<T>& p, const char* name) {
  if (!p) kLog.Error("{0} not added!", name);
  return p.get();
}
}  // namespace

SnapScrollMagnetizeModule* SnapScrollBuilder::GetMagnetizeModule() {
  return Got(magnetize_, "MagnetizeModule");
}
SnapScrollResizeModule* SnapScrollBuilder::GetResizeModule() { return Got(resize_, "ResizeModule"); }
SnapScrollManualMovingModule* SnapScrollBuilder::GetManualMovingModule() {
  return Got(manualMoving_, "ManualMovingModule");
}
SnapScrollAlphaChangerModule* SnapScrollBuilder::GetAlphaChangerModule() {
  return Got(alphaChanger_, "AlphaChangerModule");
}
SnapScrollGraphicsDisablerModule* SnapScrollBuilder::GetGraphicsDisableModule() {
  return Got(graphicsDisabler_, "GraphicsDisableModule");
}
SnapScrollDisablerModule* SnapScrollBuilder::GetOptimizatorModule() {
  return Got(disabler_, "GameObjectDisablerModule");
}

}  // namespace tickle
