/*
 * Shows and hides the face video window and keeps the video in step with it. Button presses and
 * the end of play reach the view, which raises its events and switches its images; the controller
 * passes those events to the model, which pauses or resumes the face video. The installer wires
 * the buttons and binds the three parts, but only in a scene with a face layer. Its
 * CheckDependencies has to succeed before InstallBindings, which uses the close button and its
 * image untested.
 */
#include "games/common/FaceWindow.h"

#include "core/logging/Log.h"
#include "ui/input/CustomButton.h"

namespace tickle {
namespace {
constexpr Log kInstallerLog{"FaceWindowInstaller"};
constexpr Log kViewLog{"FaceWindowView"};
}  // namespace

FaceWindowView::FaceWindowView(std::vector<engine::RawImage*> images, engine::Image* closeImage)
    : faceWindowCloseButtonImg(closeImage) {
  for (auto* i : images) faceWindowRawImages.emplace_back(i);
  // Only logged: the view still works without the image, since SetShown tests it.
  if (!closeImage) kViewLog.Error("Start failed, cuz 'faceWindowCloseButtonImg' is null!");
}

void FaceWindowView::SetShown(bool shown) {
  for (auto& image : faceWindowRawImages)
    if (image) image->SetEnabled(shown);
  if (faceWindowCloseButtonImg) faceWindowCloseButtonImg->SetEnabled(shown);
}

void FaceWindowView::OpenFaceWindow() {
  // Subscribers run before the images change, so the face video is told to resume before it is
  // seen.
  OnWindowOpened.Fire();
  SetShown(true);
}

void FaceWindowView::CloseFaceWindow() {
  OnWindowClosed.Fire();
  SetShown(false);
}

void FaceWindowController::Inject(const engine::Resolver& r) {
  r.Required(view, model);
  r.Optional(OnGameEnded, "OnGameEnded");
}

void FaceWindowController::Initialize() {
  if (!view || !model) return;
  opened_ = view->OnWindowOpened.Subscribe([m = model] { m->FaceWindowOpened(); });
  closed_ = view->OnWindowClosed.Subscribe([m = model] { m->FaceWindowClosed(); });
  // The end of play takes the same way as the close button, so the images go and the face video is
  // paused through the one event.
  if (OnGameEnded)
    ended_ = OnGameEnded->Subscribe(
        CustomDelegate::Owned(*this, [this](const SignalArgs&) { view->CloseFaceWindow(); }));
}

bool FaceWindowInstaller::CheckDependencies() {
  if (!closeFaceWindowButton) {
    kInstallerLog.Error("CheckDependencies 'closeFaceWindowButton' is null!");
    return false;
  }
  // Kept for InstallBindings, which switches this image off when there is no face layer.
  closeButtonImg = closeFaceWindowButton->gameObject().GetComponent<engine::Image>();
  if (!closeButtonImg) {
    kInstallerLog.Error("CheckDependencies 'closeButtonImg' is null!");
    return false;
  }
  if (!faceWindowView && !ownedView) {
    kInstallerLog.Error("CheckDependencies 'faceWindowView' is null!");
    return false;
  }
  return true;
}

void FaceWindowInstaller::SetOpenButtonShown(bool shown) {
  if (openFaceWindowButton) openFaceWindowButton->gameObject().SetActive(shown);
}

void FaceWindowInstaller::InstallBindings(engine::Container& c) {
  // The window starts open, so there is nothing to reopen yet.
  SetOpenButtonShown(false);
  // Without a face layer the method leaves before any binding, so view, model and controller
  // cannot be resolved in such a scene.
  if (!faceVideoStateController && !c.HasBinding<FaceVideoStateController>()) {
    if (faceWindowObject) faceWindowObject->SetActive(false);
    closeButtonImg->SetEnabled(false);
    kInstallerLog.Warning("CheckDependencies 'faceVideoStateController' is null!");
    return;
  }
  // Taken before ownedView is moved into the container below; the move hands over ownership but
  // leaves the object where it is, so the listeners' pointer stays good.
  FaceWindowView* view = ownedView ? ownedView.get() : faceWindowView;
  closeFaceWindowButton->onClick.AddListener(engine::Bind(view, &FaceWindowView::CloseFaceWindow));
  if (openFaceWindowButton) {
    closeFaceWindowButton->onClick.AddListener(
        engine::Bind(this, [](FaceWindowInstaller* self) { self->SetOpenButtonShown(true); }));
    openFaceWindowButton->onClick.AddListener(engine::Bind(view, &FaceWindowView::OpenFaceWindow));
    // Tied to the view's event and not to the button, so the button also goes when the
    // controller's OpenWindow opens the window.
    opened_ = view->OnWindowOpened.Subscribe(
        engine::Bind(this, [](FaceWindowInstaller* self) { self->SetOpenButtonShown(false); }));
    // The end of play closes the view without a press of the close button, so the open button is
    // not shown by it; this hides one that was already showing.
    if (auto* ended = c.TryResolve<CustomSignal>("OnGameEnded"))
      ended_ = ended->Subscribe(
          CustomDelegate::Owned(*this, [this](const SignalArgs&) { SetOpenButtonShown(false); }));
  }
  if (ownedView)
    c.Bind<FaceWindowView>().FromInstance(std::move(ownedView)).AsSingle();
  else
    c.Bind<FaceWindowView>().FromInstance(view).AsSingle();
  c.Bind<FaceWindowModel>().AsSingle();
  c.Bind<FaceWindowController>().AsSingle().NonLazy();
}

}  // namespace tickle
