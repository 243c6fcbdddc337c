#pragma once
// The small window that shows the girl's face video beside the body video. Closing it (its button,
// or the end of play) hides it and switches the face layer off; opening it again resumes the face
// video. Scenes without a face layer hide the window altogether.
//
// Where the scene has a button to open it again, that button shows once the player closed the
// window and goes when it opens (or when play ends).

#include <vector>

#include "core/signals/CustomSignal.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "games/common/GameVideoPlayer.h"

namespace tickle {

class CustomButton;

class FaceWindowView : public engine::Object {
 public:
  FaceWindowView(std::vector<engine::RawImage*> faceWindowRawImages, engine::Image* faceWindowCloseButtonImg);
  // Each raises its event even when the window already is in that state.
  void OpenFaceWindow();
  void CloseFaceWindow();
  engine::Event<> OnWindowOpened, OnWindowClosed;

 private:
  void SetShown(bool shown);
  std::vector<engine::Ref<engine::RawImage>> faceWindowRawImages;
  engine::Ref<engine::Image> faceWindowCloseButtonImg;
};

class FaceWindowModel : public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(gameVideoPlayer); }
  void FaceWindowOpened() { gameVideoPlayer->PauseFaceVideo(false); }
  void FaceWindowClosed() { gameVideoPlayer->PauseFaceVideo(true); }

 private:
  GameVideoPlayer* gameVideoPlayer = nullptr;
};

class FaceWindowController : public engine::Object,
                             public engine::IInjectable,
                             public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  void OpenWindow() { view->OpenFaceWindow(); }
  void CloseWindow() { view->CloseFaceWindow(); }

 private:
  FaceWindowView* view = nullptr;
  FaceWindowModel* model = nullptr;
  CustomSignal* OnGameEnded = nullptr;
  engine::Subscription opened_, closed_, ended_;
};

class FaceWindowInstaller : public engine::MonoInstaller {
 public:
  engine::GameObject* faceWindowObject = nullptr;
  CustomButton* closeFaceWindowButton = nullptr;
  FaceWindowView* faceWindowView = nullptr;  // owned by the container once bound
  std::unique_ptr<FaceWindowView> ownedView;
  // The face layer; when not set, the one an installer before this one bound, if any.
  FaceVideoStateController* faceVideoStateController = nullptr;
  // May be absent: the button that opens the closed window again.
  CustomButton* openFaceWindowButton = nullptr;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;

 private:
  void SetOpenButtonShown(bool shown);
  engine::Image* closeButtonImg = nullptr;
  engine::Subscription opened_, ended_;
};

}  // namespace tickle
