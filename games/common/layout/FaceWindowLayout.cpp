#include "games/common/layout/FaceWindowLayout.h"

#include <string>

#include "engine/media/VideoPlayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "games/common/FaceWindow.h"
#include "games/common/GameSceneBase.h"
#include "media/video/VideoSound.h"
#include "ui/input/CustomButton.h"
#include "ui/localization/LocalizedText.h"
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
    if (auto* i = image.Get()) i->SetColor({1, 1, 1, i->texture() ? 1.f : 0.f});
  }
};

CustomButton& AddButton(engine::GameObject& parent, const L::Box& box, Vector2 parentSize,
                        engine::Color color) {
  engine::RectTransform& rt = CreateInAreaByOffsets(parent, box.name, box.area, parentSize);
  AddPanel(rt, color);
  return rt.gameObject().AddComponent<CustomButton>();
}

}  // namespace

FaceWindowBuilt BuildFaceWindow(engine::GameObject& workspace, VideoAudioSources& videoSources,
                                const L::FaceWindow& l) {
  FaceWindowBuilt built;
  engine::RectTransform& window = CreateInAreaByOffsets(workspace, l.window.name, l.window.area);
  built.window = &window.gameObject();
  const Vector2 size{l.window.area.width, l.window.area.height};

  // The frame is a picture of the window too: it goes with the video when the window closes.
  engine::RectTransform& frame = CreateStretched(window.gameObject(), "FaceWindowFrame");
  auto& frameImage = frame.gameObject().AddComponent<engine::RawImage>();
  frameImage.SetColor(l.frame);
  frameImage.SetRaycastTarget(false);
  built.rawImages.push_back(&frameImage);

  engine::RectTransform& videos =
      CreateInAreaByOffsets(window.gameObject(), "FaceVideos",
                            {l.inset, l.inset, size.x - 2 * l.inset, size.y - 2 * l.inset}, size);
  for (FaceVideoState state : {FaceVideoState::Calm, FaceVideoState::Reaction}) {
    engine::GameObject& layer =
        CreateStretched(videos.gameObject(), "FaceVideo" + std::string(EnumName(state))).gameObject();
    FaceVideoStateConfig config;
    auto& image = layer.AddComponent<engine::RawImage>();
    image.SetRaycastTarget(false);
    config.VideoRawImage = &image;
    layer.AddComponent<FaceLayerPicture>().image = &image;
    config.VideoPlayer = &layer.AddComponent<engine::VideoPlayer>();
    videoSources.videoAudioSources.emplace_back(config.VideoPlayer.Get());
    layer.AddComponent<engine::CanvasGroup>().SetAlpha(0);
    config.VideoState = state;
    built.videoLayers.push_back(config);
    built.rawImages.push_back(&image);
  }

  built.closeButton = &AddButton(window.gameObject(), l.closeButton, size, l.button);
  auto& cross = AddLabel(built.closeButton->gameObject(), "Cross",
                         {0, 0, l.closeButton.area.width, l.closeButton.area.height},
                         {l.closeButton.area.width, l.closeButton.area.height}, "X", 36, l.ink);
  cross.SetFontStyle(engine::FontStyle::Bold);
  auto& follow = built.closeButton->gameObject().AddComponent<LabelShownWithImage>();
  follow.image = built.closeButton->gameObject().GetComponent<engine::Image>();
  follow.label = &cross;

  built.openButton = &AddButton(window.gameObject(), l.openButton, size, l.button);
  AddLabel<LocalizedText>(built.openButton->gameObject(), "Caption",
                          {0, 0, l.openButton.area.width, l.openButton.area.height},
                          {l.openButton.area.width, l.openButton.area.height}, l.openSignature, 36, l.ink);
  return built;
}

void AddFaceWindowInstallers(engine::GameObject& installersObject, const FaceWindowBuilt& built) {
  installersObject.AddComponent<FaceVideoPlayerInstaller>().videoStateConfigs = built.videoLayers;
  auto& installer = installersObject.AddComponent<FaceWindowInstaller>();
  installer.faceWindowObject = built.window;
  installer.closeFaceWindowButton = built.closeButton;
  installer.openFaceWindowButton = built.openButton;
  installer.ownedView = std::make_unique<FaceWindowView>(
      built.rawImages, built.closeButton->gameObject().GetComponent<engine::Image>());
}

}  // namespace tickle
