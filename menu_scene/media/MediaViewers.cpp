/*
 * Builds the video and picture viewers on one shared canvas and passes their parts to the
 * installers that run them. Both follow the same order: a full-size panel, its content, a close
 * button, then the panel is switched off and its references are given to the installer. Nothing is
 * played or shown here; the services do that later through those references.
 */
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
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {
const menu_layout::Palette kPalette;
// Areas in the 1920 x 1080 workspace. The close button starts at x 1660, past the picture's right
// edge at 360 + 1200 = 1560, so the two never overlap. The subtitles leave 210 on either side,
// which centres them.
constexpr engine::Rect kClose{1660, 960, 220, 90};
constexpr engine::Rect kSubtitles{210, 110, 1500, 140};
constexpr int kSortingOrder = 50;
}  // namespace

void BuildMenuMediaViewers(engine::Scene& scene, SceneCanvasObjects& sceneCanvas,
                           engine::GameObject& installers, engine::Component& owner,
                           const VideoSubtitlesConfigsModel* subtitles) {
  SceneCanvasObjects canvas = AddWorkspaceCanvas(scene, sceneCanvas, "MediaViewersCanvas", kSortingOrder);
  engine::RectTransform& ws = *canvas.workspace;
  // Shared by both panels, so the two close buttons have the same place and look and differ only
  // in name and parent.
  auto closeButton = [&](engine::RectTransform& panel, const char* name) -> engine::Button& {
    return ui::TextButton<LocalizedText>(panel.gameObject(),
                                         {.name = name,
                                          .anchors = ui::Area(kClose, {1920, 1080}),
                                          .color = kPalette.button,
                                          .caption = {.text = "close|Bold", .fontSize = 38}})
        .button;
  };

  auto& videoRect = ui::Rect(ws, {.name = "VideoShowContainer", .anchors = ui::kStretch});
  engine::GameObject& videoPanel = videoRect.gameObject();
  // Opaque black hides the menu behind the clip and fills whatever the video layer leaves
  // uncovered.
  ui::Image(videoRect, {.color = {0, 0, 0, 1}});
  engine::GameObject& layer =
      ui::Rect(videoRect, {.name = "VideoShowRawImage", .anchors = ui::kStretch}).gameObject();
  auto& rawImage = layer.AddComponent<engine::RawImage>();
  auto& player = layer.AddComponent<engine::VideoPlayer>();
  // The layer starts fully transparent, so only the black panel is seen until something raises its
  // alpha.
  layer.AddComponent<engine::CanvasGroup>().SetAlpha(0);
  // The settings' video sound switch reaches the viewer's clips.
  auto& sources = videoPanel.AddComponent<VideoAudioSources>();
  // Lists the same player that the viewer's installer receives below; a different one would leave
  // the viewer's clips outside the sound switch.
  sources.videoAudioSources = {&player};
  installers.AddComponent<VideoSoundInstaller>().videoAudioSources = &sources;
  engine::Button& videoClose = closeButton(videoRect, "VideoShowCloseButton");
  AddVideoSubtitles(videoPanel, kSubtitles, installers, subtitles);
  // Switched off only after the player, close button and subtitles are in place, so the panel is
  // complete when it is first shown.
  videoPanel.SetActive(false);
  auto& video = installers.AddComponent<VideoShowServiceInstaller>();
  video.owner = &owner;
  video.container = &videoPanel;
  video.videoPlayer = &player;
  video.rawImage = &rawImage;
  video.closeButton = &videoClose;

  auto& imageRect = ui::Rect(ws, {.name = "ImageShowContainer", .anchors = ui::kStretch});
  engine::GameObject& imagePanel = imageRect.gameObject();
  // Slightly transparent, unlike the video's background, so the menu stays faintly visible around
  // the photo.
  ui::Image(imageRect, {.color = {0, 0, 0, 0.92f}});
  // The picture keeps its proportions inside a 1200 x 900 area, so a photo of another shape leaves
  // part of it empty instead of being stretched.
  auto& picture = ui::Image(ui::Rect(imageRect, {.name = "ImageShowPicture",
                                                 .anchors = ui::Area({360, 60, 1200, 900}, {1920, 1080})}),
                            {.preserveAspect = true, .raycastTarget = false});
  engine::Button& imageClose = closeButton(imageRect, "ImageShowCloseButton");
  imagePanel.SetActive(false);
  auto& pictures = installers.AddComponent<ImageShowServiceInstaller>();
  pictures.container = &imagePanel;
  pictures.targetImage = &picture;
  pictures.closeImageButton = &imageClose;
}

}  // namespace tickle
