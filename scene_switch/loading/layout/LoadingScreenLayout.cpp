/*
 * Builds the loading screen from a handful of element descriptions and hands its parts to an
 * installer. BuildLoadingScreen makes a canvas of its own, stretches a backdrop over it, puts the
 * texts and the bar on the workspace, and returns pointers to the parts that change at run time.
 * AddLoadingScreen calls it and copies those pointers into the installer component. Place and
 * Label turn one description into scene objects, so a position or a style is changed in the
 * constants.
 */
#include "scene_switch/loading/layout/LoadingScreenLayout.h"

#include "ui/localization/LocalizedText.h"

namespace tickle {

namespace {

const engine::Color kBackdrop = engine::Color::FromRgba32(0x1E, 0x12, 0x22);
const engine::Color kTrack = engine::Color(1, 1, 1, 0.15f);
const engine::Color kFill = engine::Color::FromRgba32(0xE9, 0x4E, 0x77);
const engine::Color kText = engine::Color::white();
const engine::Color kWarning = engine::Color::FromRgba32(0xFF, 0xD5, 0x6B);

// One element of the screen, as the scene file would hold it: an area of the 1920 x 1080
// workspace (origin bottom-left) and what it shows.
struct Element {
  const char* name;
  engine::Rect area;
  const char* text = nullptr;  // a localisation signature, or none for a plain text
  int fontSize = 0;
  engine::Color color = engine::Color::white();
};

// Areas are measured against this size. LoadingText starts at 560 and is 800 wide, so its centre
// is 560 + 400 = 960, the middle of 1920; the other three elements are centred the same way.
constexpr engine::Vector2 kWorkspace{1920, 1080};

// Designated initialisers must follow the order of the fields in Element. A field left out keeps
// its default, which is why the bar track has no text and a font size of 0.
const Element kLoadingText{.name = "LoadingText",
                           .area = {560, 330, 800, 90},
                           .text = "LoadingBarLoading|Bold",
                           .fontSize = 60,
                           .color = kText};
const Element kBarTrack{.name = "LoadingBar", .area = {360, 250, 1200, 36}, .color = kTrack};
const Element kWarningText{.name = "WarningText",
                           .area = {260, 450, 1400, 80},
                           .text = "LoadingBarWarning|Regular",
                           .fontSize = 40,
                           .color = kWarning};
const Element kDownloadText{
    .name = "DownloadProgressText", .area = {660, 170, 600, 60}, .fontSize = 36, .color = kText};

engine::RectTransform& Place(engine::GameObject& parent, const Element& e) {
  return CreateInArea(parent, e.name, e.area, kWorkspace);
}

template <class T>
T& Label(engine::GameObject& parent, const Element& e) {
  auto& text = Place(parent, e).gameObject().AddComponent<T>();
  // A null text becomes an empty string, so SetText is not handed a null pointer.
  text.SetText(e.text ? e.text : "");
  text.SetFontSize(e.fontSize);
  text.SetColor(e.color);
  text.SetAlignment(engine::TextAnchor::MiddleCenter);
  text.SetRaycastTarget(false);
  return text;
}

}  // namespace

LoadingScreenObjects BuildLoadingScreen(engine::Scene& scene, SceneCanvasObjects& sceneCanvas) {
  LoadingScreenObjects out;
  SceneCanvasObjects canvas =
      AddWorkspaceCanvas(scene, sceneCanvas, "LoadingScreenCanvas", kLoadingScreenSortingOrder);
  // One group fades the whole canvas: the backdrop and everything on the workspace.
  out.canvasGroup = &canvas.canvasRect->gameObject().AddComponent<engine::CanvasGroup>();
  // The backdrop covers the whole screen, beyond the workspace's dead zones.
  engine::RectTransform& screen = CreateStretched(canvas.canvasRect->gameObject(), "LoadingScreen");
  out.loadingBackgroundImage = &screen.gameObject().AddComponent<engine::Image>();
  out.loadingBackgroundImage->SetColor(kBackdrop);
  // The workspace stays above the backdrop.
  canvas.workspace->gameObject().SetAsLastSibling();
  engine::GameObject& ws = canvas.workspace->gameObject();

  out.loadingText = &Label<LocalizedText>(ws, kLoadingText);
  engine::RectTransform& track = Place(ws, kBarTrack);
  track.gameObject().AddComponent<engine::Image>().SetColor(kBarTrack.color);
  out.loadingBarImage =
      &CreateStretched(track.gameObject(), "Fill").gameObject().AddComponent<engine::Image>();
  out.loadingBarImage->SetColor(kFill);
  out.loadingBarImage->SetType(engine::Image::Type::Filled);
  out.loadingBarImage->SetFillMethod(engine::Image::FillMethod::Horizontal);
  // The fill spans the whole track and its fill amount decides how much shows: 0 is empty, 0.5
  // covers 600 of the 1200 units.
  out.loadingBarImage->SetFillAmount(0);
  out.warningText = &Label<LocalizedText>(ws, kWarningText);
  // The warning is hidden by disabling its component, the download text by deactivating its
  // object. Code that shows them must undo the matching switch.
  out.warningText->SetEnabled(false);
  out.downloadProgressText = &Label<engine::Text>(ws, kDownloadText);
  out.downloadProgressText->gameObject().SetActive(false);
  return out;
}

LoadingScreenInstaller& AddLoadingScreen(engine::Scene& scene, SceneCanvasObjects& sceneCanvas,
                                         engine::GameObject& installers) {
  LoadingScreenObjects screen = BuildLoadingScreen(scene, sceneCanvas);
  auto& installer = installers.AddComponent<LoadingScreenInstaller>();
  installer.loadingScreenCanvasGroup = screen.canvasGroup;
  installer.loadingText = screen.loadingText;
  installer.warningText = screen.warningText;
  installer.downloadProgressText = screen.downloadProgressText;
  installer.loadingBarImage = screen.loadingBarImage;
  // The field names differ here: the installer's loadingScreenImage is the backdrop, not the bar.
  installer.loadingScreenImage = screen.loadingBackgroundImage;
  return installer;
}

}  // namespace tickle
