#include "menu_scene/media/MediaViewers.h"

#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "media/subtitles/VideoSubtitles.h"
#include "media/video/VideoSound.h"
#include "media/viewers/ImageShowService.h"
#include "media/viewers/VideoShowService.h"
#include "menu_scene/layout/MenuSceneLayout.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {
const menu_layout::Palette kPalette;
constexpr engine::Rect kClose{1660, 960, 220, 90};
constexpr engine::Rect kSubtitles{210, 110, 1500, 140};
constexpr int kSortingOrder = 50;
}  // namespace

void BuildMenuMediaViewers(engine::Scene& scene, SceneCanvasObjects& sceneCanvas,
                           engine::GameObject& installers, engine::Component& owner,
                           const VideoSubtitlesConfigsModel* subtitles) {
  SceneCanvasObjects canvas = AddWorkspaceCanvas(scene, sceneCanvas, "MediaViewersCanvas", kSortingOrder);
  engine::GameObject& ws = canvas.workspace->gameObject();

  engine::GameObject& videoPanel = CreateStretched(ws, "VideoShowContainer").gameObject();
  videoPanel.AddComponent<engine::Image>().SetColor(engine::Color(0, 0, 0, 1));
  engine::GameObject& layer = CreateStretched(videoPanel, "VideoShowRawImage").gameObject();
  auto& rawImage = layer.AddComponent<engine::RawImage>();
  auto& player = layer.AddComponent<engine::VideoPlayer>();
  layer.AddComponent<engine::CanvasGroup>().SetAlpha(0);
  // The settings' video sound switch reaches the viewer's clips.
  auto& sources = videoPanel.AddComponent<VideoAudioSources>();
  sources.videoAudioSources = {&player};
  installers.AddComponent<VideoSoundInstaller>().videoAudioSources = &sources;
  engine::Button& videoClose = AddTextButton<LocalizedText>(
      videoPanel, "VideoShowCloseButton", kClose, {1920, 1080}, kPalette.button, "close|Bold", 38, {});
  AddVideoSubtitles(videoPanel, kSubtitles, installers, subtitles);
  videoPanel.SetActive(false);
  auto& video = installers.AddComponent<VideoShowServiceInstaller>();
  video.owner = &owner;
  video.container = &videoPanel;
  video.videoPlayer = &player;
  video.rawImage = &rawImage;
  video.closeButton = &videoClose;

  engine::GameObject& imagePanel = CreateStretched(ws, "ImageShowContainer").gameObject();
  imagePanel.AddComponent<engine::Image>().SetColor(engine::Color(0, 0, 0, 0.92f));
  auto& picture = CreateInArea(imagePanel, "ImageShowPicture", {360, 60, 1200, 900})
                      .gameObject()
                      .AddComponent<engine::Image>();
  picture.SetPreserveAspect(true);
  picture.SetRaycastTarget(false);
  engine::Button& imageClose = AddTextButton<LocalizedText>(
      imagePanel, "ImageShowCloseButton", kClose, {1920, 1080}, kPalette.button, "close|Bold", 38, {});
  imagePanel.SetActive(false);
  auto& pictures = installers.AddComponent<ImageShowServiceInstaller>();
  pictures.container = &imagePanel;
  pictures.targetImage = &picture;
  pictures.closeImageButton = &imageClose;
}

}  // namespace tickle
