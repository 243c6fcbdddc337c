#pragma once
// The face window of the tickle and explore scenes as the scene's editor would lay it out, over
// the 1920 x 1080 workspace: a framed window on the right, above the play area, showing the
// girl's face video (its calm and reaction layers), with a close button in its top-right corner;
// in that corner, while the player has it closed, the button that opens it again. Rectangles are
// in their parent's units (x, y from the parent's bottom-left corner, width, height).

#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"
#include "media/states/GameVideoStates.h"

namespace tickle::face_layout {

struct Box {
  const char* name;
  engine::Rect area;
};

struct FaceWindow {
  engine::Color frame, button, ink;
  Box window;       // in the workspace
  float inset;      // of the video inside the frame
  Box closeButton;  // in the window
  Box openButton;   // in the window
  const char* openSignature;
};

inline const FaceWindow kFaceWindow{
    .frame = engine::Color::FromRgba32(0x3B, 0x25, 0x40),
    .button = engine::Color::FromRgba32(0x6B, 0x4A, 0x6E),
    .ink = engine::Color::white(),
    .window = {"FaceWindow", {1440, 540, 360, 280}},
    .inset = 8,
    .closeButton = {"CloseFaceWindowButton", {296, 216, 56, 56}},
    .openButton = {"OpenFaceWindowButton", {200, 200, 152, 72}},
    .openSignature = "showFace|Bold",
};

}  // namespace tickle::face_layout

namespace tickle {

class CustomButton;
class FaceWindowView;
class VideoAudioSources;

struct FaceWindowBuilt {
  engine::GameObject* window = nullptr;
  CustomButton *closeButton = nullptr, *openButton = nullptr;
  std::vector<FaceVideoStateConfig> videoLayers;  // Calm, Reaction
  // The frame and the two layers' pictures: what the window shows and hides.
  std::vector<engine::RawImage*> rawImages;
};

// The window under `workspace`, its video players joining `videoSources` (so the video sound
// switch reaches them).
FaceWindowBuilt BuildFaceWindow(engine::GameObject& workspace, VideoAudioSources& videoSources,
                                const face_layout::FaceWindow& layout = face_layout::kFaceWindow);

// The face layers' installer and the window's, on `installersObject`, after the scene's signals
// and clip services.
void AddFaceWindowInstallers(engine::GameObject& installersObject, const FaceWindowBuilt& built);

}  // namespace tickle
