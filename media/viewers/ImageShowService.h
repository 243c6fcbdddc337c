#pragma once
// The full-screen picture viewer of the media gallery: hidden -> waiting for the picture (the
// wait circle held) -> shown -> hidden on close.

#include <memory>
#include <string>

#include "core/signals/CustomSignal.h"
#include "delivery/assets/Extractors.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace tickle {

class CircleWaitController;
class PopupManager;

class ImageShowService : public engine::Object, public engine::IInjectable, public engine::IInitializable {
 public:
  // The installer's component, the panel, the close button, the image, the wait circle, the
  // picture loader by key, "PlaySound" and the scene's popups (optional).
  void Inject(const engine::Resolver& resolver) override;
  // Connects the close button.
  void Initialize() override;

  // Holds the wait circle while the picture of `assetBundleName` loads; shows it in the panel when
  // it arrives. A picture that does not arrive is logged, the player is told with an information
  // popup ("PictureNotLoadedError") and the panel stays hidden; the circle is released either way.
  static constexpr std::string_view PictureNotLoadedErrorKey = "PictureNotLoadedError";
  void ShowImage(const std::string& assetBundleName);
  void HideImage();
  // Plays the default click sound and hides the panel.
  void onCloseButtonClicked();

 private:
  engine::Ref<engine::Component> owner;
  engine::Ref<engine::GameObject> container;
  engine::Ref<engine::Button> closeImageButton;
  engine::Ref<engine::Image> displayImage;
  engine::Ref<CircleWaitController> circleWaitController;
  IImagesExtractor* imageExtractor = nullptr;
  CustomSignal* playSoundSignal = nullptr;
  PopupManager* popupManager = nullptr;
};

class ImageShowServiceInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::Button> closeImageButton;
  engine::Ref<engine::Image> targetImage;
  engine::Ref<engine::GameObject> container;

  // Binds the fields and this component for the service, and the service (it checks nothing).
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
