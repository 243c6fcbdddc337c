/*
 * Builds the face window's objects from a table of rectangles, then hands them to the components
 * that run it. BuildFaceWindow creates the frame, the two video layers and both buttons and
 * returns pointers to them; AddFaceWindowInstallers passes those on, so the build has to come
 * first. Both layers fill the same inset area, start at alpha 0 and add their players to the
 * shared sound source list.
 */
#include "games/common/layout/FaceWindowLayout.h"

#include <string>

#include "engine/media/VideoPlayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "games/common/FaceWindow.h"
#include "games/common/GameSceneBase.h"
#include "media/video/VideoSound.h"
#include "ui/input/CustomButton.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {
namespace L = face_layout;
using engine::Vector2;

// A face layer shows nothing until its player gives it a picture (a face clip missing from the
// bundles would otherwise show a white box). It fades its colour rather than switching itself off,
// since the window switches the layers off when it closes.
class FaceLayerPicture : public engine::Component {
 public:
  engine::Ref<engine::RawImage> image;
  void Update() override {
    // The alpha is set from the texture every frame, so a picture that arrives late appears by
    // itself. The layer's canvas group has its own alpha, and both must be above 0 for the face to
    // be seen.
    if (auto* i = image.Get()) i->SetColor({1, 1, 1, i->texture() ? 1.f : 0.f});
  }
};

// A touch-routed button on the rounded panel, laid out by offsets as touch areas compute.
CustomButton& AddButton(engine::RectTransform& parent, const L::Box& box, Vector2 parentSize,
                        engine::Color color) {
  engine::RectTransform& rt = ui::Rect(parent, ui::InsetArea(box.name, box.area, parentSize));
  ui::Image(rt, {.sprite = GetUiArt().roundedPanel, .color = color, .type = engine::Image::Type::Sliced});
  return rt.gameObject().AddComponent<CustomButton>();
}

}  // namespace

FaceWindowBuilt BuildFaceWindow(engine::GameObject& workspace, VideoAudioSources& videoSources,
                                const L::FaceWindow& l) {
  FaceWindowBuilt built;
  engine::RectTransform& window = ui::Rect(workspace, ui::InsetArea(l.window.name, l.window.area));
  built.window = &window.gameObject();
  const Vector2 size{l.window.area.width, l.window.area.height};

  // The frame is a picture of the window too: it goes with the video when the window closes.
  engine::RectTransform& frame = ui::Rect(window, {.name = "FaceWindowFrame", .anchors = ui::kStretch});
  auto& frameImage = frame.gameObject().AddComponent<engine::RawImage>();
  frameImage.SetColor(l.frame);
  frameImage.SetRaycastTarget(false);
  // The frame goes in first, so the list runs frame, Calm, Reaction.
  built.rawImages.push_back(&frameImage);

  // The inset is taken off on both sides: with 360 x 280 and an inset of 8, the videos get 344 x
  // 264 at (8, 8).
  engine::RectTransform& videos = ui::Rect(
      window, ui::InsetArea("FaceVideos", {l.inset, l.inset, size.x - 2 * l.inset, size.y - 2 * l.inset}, size));
  for (FaceVideoState state : {FaceVideoState::Calm, FaceVideoState::Reaction}) {
    engine::GameObject& layer =
        ui::Rect(videos, {.name = "FaceVideo" + std::string(EnumName(state)), .anchors = ui::kStretch}).gameObject();
    FaceVideoStateConfig config;
    auto& image = layer.AddComponent<engine::RawImage>();
    image.SetRaycastTarget(false);
    config.VideoRawImage = &image;
    layer.AddComponent<FaceLayerPicture>().image = &image;
    config.VideoPlayer = &layer.AddComponent<engine::VideoPlayer>();
    videoSources.videoAudioSources.emplace_back(config.VideoPlayer.Get());
    layer.AddComponent<engine::CanvasGroup>().SetAlpha(0);
    config.VideoState = state;
    // The config is stored once all its fields are set; a field set after this line would not
    // reach the stored copy.
    built.videoLayers.push_back(config);
    built.rawImages.push_back(&image);
  }

  // The rectangle ends at 296 + 56 = 352 and 216 + 56 = 272, which leaves 8 units to the window's
  // right and top edges.
  built.closeButton = &AddButton(window, l.closeButton, size, l.button);
  auto& cross = ui::Label(ui::Rect(built.closeButton->gameObject(), {.name = "Cross", .anchors = ui::kStretch}),
                          {.text = "X", .fontSize = 36, .color = l.ink});
  cross.SetFontStyle(engine::FontStyle::Bold);
  // The cross is a separate object from the button's panel, so it has to follow the panel's image
  // to vanish with it.
  auto& follow = built.closeButton->gameObject().AddComponent<LabelShownWithImage>();
  follow.image = built.closeButton->gameObject().GetComponent<engine::Image>();
  follow.label = &cross;

  // It ends at the same corner as the close button (200 + 152 = 352, 200 + 72 = 272), so the two
  // rectangles overlap.
  built.openButton = &AddButton(window, l.openButton, size, l.button);
  ui::Label<LocalizedText>(ui::Rect(built.openButton->gameObject(), {.name = "Caption", .anchors = ui::kStretch}),
                           {.text = l.openSignature, .fontSize = 36, .color = l.ink});
  return built;
}

void AddFaceWindowInstallers(engine::GameObject& installersObject, const FaceWindowBuilt& built) {
  installersObject.AddComponent<FaceVideoPlayerInstaller>().videoStateConfigs = built.videoLayers;
  auto& installer = installersObject.AddComponent<FaceWindowInstaller>();
  installer.faceWindowObject = built.window;
  installer.closeFaceWindowButton = built.closeButton;
  installer.openFaceWindowButton = built.openButton;
  // The installer owns the view. The view gets the close button's image apart from rawImages,
  // which holds only the frame and the two layers.
  installer.ownedView = std::make_unique<FaceWindowView>(
      built.rawImages, built.closeButton->gameObject().GetComponent<engine::Image>());
}

}  // namespace tickle
