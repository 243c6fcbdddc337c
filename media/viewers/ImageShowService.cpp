/*
 * Loads a picture by its bundle key and opens it in a full-screen panel, holding the wait circle
 * until the loader answers. The installer binds the scene objects for this service, Inject
 * collects them and Initialize hooks the close button, so these steps must come before a picture
 * is shown. ShowImage then hands the work to the loader, whose callback fills the image and
 * switches the panel on, and the close button leads back through HideImage.
 */
#include "media/viewers/ImageShowService.h"

#include "core/logging/CustomLogger.h"
#include "media/audio/AudioDefinitions.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

void ImageShowService::Inject(const engine::Resolver& resolver) {
  owner = resolver.Resolve<engine::Component>();
  container = resolver.Resolve<engine::GameObject>();
  closeImageButton = resolver.Resolve<engine::Button>();
  displayImage = resolver.Resolve<engine::Image>();
  circleWaitController = resolver.Resolve<CircleWaitController>();
  imageExtractor = resolver.Resolve<IImagesExtractor>();
  playSoundSignal = resolver.Resolve<CustomSignal>(AudioDefinitions::CustomSignalIds::PlaySound);
  popupManager = resolver.TryResolve<PopupManager>();
}

void ImageShowService::Initialize() {
  if (!closeImageButton) return;
  closeImageButton->onClick.AddListener(Bind(this, [this] { onCloseButtonClicked(); }));
}

void ImageShowService::ShowImage(const std::string& assetBundleName) {
  if (!imageExtractor) {
    CustomLogger::LogError("ImageShowService", "ShowImage failed, cuz 'imageExtractor' is null!");
    return;
  }
  if (circleWaitController) circleWaitController->StartWaiting("ImageShowService::ShowImage");
  // The answer may come after this call has returned, so the key is captured by value; the
  // parameter is a reference to the caller's string.
  imageExtractor->ExtractImage(
      assetBundleName, Bind(this, [this, assetBundleName](std::shared_ptr<engine::Sprite> image) {
        // The release stands before the test for a missing picture, since the early return below
        // would otherwise leave the circle waiting.
        if (circleWaitController) circleWaitController->StopWaiting("ImageShowService::ShowImage::Handle");
        if (!image) {
          // Without a word the gallery's tap would seem to do nothing.
          CustomLogger::LogError("ImageShowService", "ShowImage failed, cuz picture {0} was not found!",
                                 assetBundleName);
          if (popupManager) {
            PopupInfoConfig info;
            info.PopupLocalizedMessageArgs = LocalizedMessage(std::string(PictureNotLoadedErrorKey));
            popupManager->ShowPopupInfo(std::move(info));
          }
          return;
        }
        // The sprite goes in before the panel is switched on, so that the previous picture does
        // not show first.
        if (displayImage) displayImage->SetSprite(std::move(image));
        if (container) container->SetActive(true);
      }));
}

void ImageShowService::HideImage() {
  if (container) container->SetActive(false);
}

void ImageShowService::onCloseButtonClicked() {
  if (playSoundSignal)
    playSoundSignal->Invoke({std::string(AudioDefinitions::InterfaceSounds::DefaultClickSound)});
  HideImage();
}

// The parameter is called `c` because the name `container` would hide the panel field that is
// bound below.
void ImageShowServiceInstaller::InstallBindings(engine::Container& c) {
  if (targetImage)
    c.Bind<engine::Image>().FromInstance(targetImage.Get()).WhenInjectedInto<ImageShowService>();
  if (closeImageButton)
    c.Bind<engine::Button>().FromInstance(closeImageButton.Get()).WhenInjectedInto<ImageShowService>();
  if (container)
    c.Bind<engine::GameObject>().FromInstance(container.Get()).WhenInjectedInto<ImageShowService>();
  c.Bind<engine::Component>()
      .FromInstance(static_cast<engine::Component*>(this))
      .WhenInjectedInto<ImageShowService>();
  c.Bind<ImageShowService>().AsSingle();
}

}  // namespace tickle
