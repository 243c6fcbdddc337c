#pragma once
// The full-screen video viewer: plays one clip once in its own layer over the current screen
// (the collection's and the gallery's videos, the video-quality test). Hidden -> preparing
// (panel active, progress 0) -> prepared (progress 1) -> playing one loop -> hidden at the end of
// the loop or on close. The layer is not faded back when hiding (the panel is switched off), so a
// later showing is fully visible at once.

#include <functional>
#include <memory>
#include <string>

#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "media/video/Video.h"

namespace tickle {

class MusicController;

class VideoShowService : public engine::Object,
                         public ILoadable,
                         public engine::IInjectable,
                         public engine::IInitializable {
 public:
  static constexpr float kShowSeconds = 0.3f;

  // The panel, the layer, the owner, the close button (when there is one), the music controller
  // (when the scene has music) and "PlaySound".
  void Inject(const engine::Resolver& resolver) override;
  // Connects the close button.
  void Initialize() override;

  // Activates the panel and gives the layer the clip; `isAutoPlay` plays it once prepared.
  void PrepareVideo(std::shared_ptr<engine::VideoClip> desiredClip, std::function<void()> OnVideoPrepared,
                    bool isAutoPlay);
  // Shows the layer and plays one loop up to `videoMaxPercent`; at its end `OnVideoCompleted`
  // runs and the viewer hides. The scene music pauses meanwhile.
  void PlayPreparedVideo(std::function<void()> OnVideoCompleted, float videoMaxPercent);
  // Pauses the layer, hides the panel, resumes the music and runs `OnHideVideo`.
  void HideVideo();
  void onCloseButtonClicked();
  void ShowVideoContainer();
  void HideVideoContainer();

  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "VideoShowService"; }

  // Set by the user of the viewer; runs at every hide.
  std::function<void()> OnHideVideo;
  Video* video() const { return video_; }

 private:
  engine::RoutineHandle videoLoadingCoroutine;
  float loadingProgress = 0;
  engine::Ref<engine::GameObject> container;
  engine::Ref<engine::Component> owner;
  Video* video_ = nullptr;
  engine::Ref<engine::Button> closeButton;
  MusicController* musicController = nullptr;
  CustomSignal* playSoundSignal = nullptr;
};

class VideoShowServiceInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::Component> owner;
  engine::Ref<engine::GameObject> container;
  engine::Ref<engine::VideoPlayer> videoPlayer;
  engine::Ref<engine::RawImage> rawImage;
  engine::Ref<engine::Button> closeButton;       // optional
  const VideoPreparer* videoPreparer = nullptr;  // one already in the container, or none

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;

 private:
  engine::Ref<engine::RectTransform> rawImageRect;
  engine::Ref<engine::CanvasGroup> rawImageCanvasGroup;
};

}  // namespace tickle
