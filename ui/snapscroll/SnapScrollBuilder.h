#pragma once
// Builds one carousel over a scroll view whose content holds the tiles as its direct children
// (each carrying an ISnapScrollElement component): the view, the model and the controller at
// construction, and the optional modules by the Add calls, which chain:
//
//   SnapScrollBuilder b(owner, "EpisodesSnapScroll", scrollRect, content);
//   b.AddMagnetizeModule()->AddResizeModule()->AddManualMovingModule();
//
// A failed Add returns null (log line titled "SnapScrollBuilder"), so do not chain after it.
// The builder owns everything it made; keep it as long as the carousel is used (the screen that
// shows the carousel holds it). Then configure the model (SetConfig), Initialize model and
// controller, and drive the controller (see SnapScrollController).

#include <memory>
#include <string>

#include "core/collections/FastList.h"
#include "ui/snapscroll/SnapScrollController.h"
#include "ui/snapscroll/SnapScrollModules.h"

namespace tickle {

class SnapScrollBuilder {
 public:
  SnapScrollBuilder(engine::Component* owner, std::string snapScrollName, engine::ScrollRect* scrollRect,
                    engine::RectTransform* layoutElementsContentRect);
  ~SnapScrollBuilder();
  SnapScrollBuilder(const SnapScrollBuilder&) = delete;
  SnapScrollBuilder& operator=(const SnapScrollBuilder&) = delete;

  SnapScrollBuilder* AddMagnetizeModule();
  SnapScrollBuilder* AddResizeModule();
  SnapScrollBuilder* AddManualMovingModule();
  SnapScrollBuilder* AddAlphaChangerModule();
  SnapScrollBuilder* AddGraphicsDisableModule();
  SnapScrollBuilder* AddGameObjectDisablerModule(engine::RectTransform* scrollRectTransform);

  // The controller; null, with an error, when none was created.
  SnapScrollController* snapScrollController();
  SnapScrollModel* Model() const { return model_.get(); }
  SnapScrollView* View() const { return view_.get(); }
  const FastList<engine::RectTransform*>& LayoutElementRects() const { return layoutElementRects_; }

  SnapScrollMagnetizeModule* GetMagnetizeModule();
  SnapScrollResizeModule* GetResizeModule();
  SnapScrollManualMovingModule* GetManualMovingModule();
  SnapScrollAlphaChangerModule* GetAlphaChangerModule();
  SnapScrollGraphicsDisablerModule* GetGraphicsDisableModule();
  SnapScrollDisablerModule* GetOptimizatorModule();

 private:
  bool CanAdd(bool added, const char* alreadyName, const char* modelMessage);

  std::string snapScrollName;
  FastList<engine::RectTransform*> layoutElementRects_;
  std::unique_ptr<SnapScrollView> view_;
  std::unique_ptr<SnapScrollModel> model_;
  std::unique_ptr<SnapScrollController> controller_;
  std::unique_ptr<SnapScrollMagnetizeModule> magnetize_;
  std::unique_ptr<SnapScrollResizeModule> resize_;
  std::unique_ptr<SnapScrollManualMovingModule> manualMoving_;
  std::unique_ptr<SnapScrollAlphaChangerModule> alphaChanger_;
  std::unique_ptr<SnapScrollGraphicsDisablerModule> graphicsDisabler_;
  std::unique_ptr<SnapScrollDisablerModule> disabler_;
};

}  // namespace tickle
