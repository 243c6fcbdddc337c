#include "login_scene/layout/LoginSceneLayout.h"

#include <string>
#include <utility>

#include "login_scene/PrivacyPolicySnapScroll.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {

using namespace std::string_literals;

const engine::Color kBackground = engine::Color::FromRgba32(0x2B, 0x1B, 0x2E);
const engine::Color kCard = engine::Color::FromRgba32(0xFF, 0xF6, 0xEE);
const engine::Color kInk = engine::Color::FromRgba32(0x3A, 0x23, 0x2F);
const engine::Color kAccent = engine::Color::FromRgba32(0xE9, 0x4E, 0x77);
const engine::Color kDim = engine::Color(0, 0, 0, 0.6f);
const engine::Color kVersion = engine::Color(1, 1, 1, 0.6f);

constexpr engine::Vector2 kWorkspace{1920, 1080};
// The card holds the title, the text view and the button at fixed places. It has no layout
// group: the workspace fitter rescales the heights of a column's children by the canvas scale,
// which on any screen but 1920 x 1080 would push the button out of the card.
constexpr engine::Rect kCardArea{310, 90, 1300, 900};
constexpr engine::Vector2 kCardSize{kCardArea.width, kCardArea.height};

// The policy's text blocks, top down, with the height each starts with (it then fits its text).
const std::pair<const char*, float> kPolicyBlocks[] = {{"PrivacyPolicyIntro", 60},
                                                       {"PrivacyPolicyData", 160},
                                                       {"PrivacyPolicyAnalytics", 110},
                                                       {"PrivacyPolicyAds", 110}};

engine::CanvasGroup& HiddenGroup(engine::RectTransform& rect) {
  auto& group = rect.gameObject().AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0);
  group.SetInteractable(false);
  group.SetBlocksRaycasts(false);
  return group;
}

// A block of the policy text: as tall as its text; the window switches both off while out of view.
void PolicyBlock(engine::RectTransform& texts, const char* key, float height) {
  auto& block =
      ui::Rect(texts, {.name = key, .anchors = ui::kTopCenter, .pivot = {0.5f, 1}, .size = {1120, height}});
  ui::Label<LocalizedText>(
      block,
      {.text = key + "|Regular"s, .fontSize = 40, .color = kInk, .alignment = engine::TextAnchor::UpperLeft});
  block.gameObject().AddComponent<engine::ContentSizeFitter>().SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  block.gameObject().AddComponent<PrivacyPolicyElement>();
}

// The scrolling text view of the card: its viewport, the text column and the snap pivot marker.
void PolicyTextView(engine::RectTransform& card, PrivacyWindowObjects& out) {
  auto& view = ui::Rect(card, {.name = "TextsView", .anchors = ui::Area({60, 190, 1180, 570}, kCardSize)});
  ui::Image(view, {.color = {0, 0, 0, 0.03f}});
  view.gameObject().AddComponent<engine::RectMask2D>();
  out.scroll = &view.gameObject().AddComponent<engine::ScrollRect>();
  out.scroll->SetHorizontal(false);
  out.visible = &ui::Rect(view, {.name = "Viewport", .anchors = ui::kStretch});
  out.scroll->SetViewport(out.visible);
  // The text column lays its blocks out itself, downward from the top, each as tall as its text.
  out.texts = &ui::Rect(*out.visible,
                        {.name = "Texts", .anchors = ui::kTopStretch, .pivot = {0.5f, 1}, .size = {0, 0}});
  out.scroll->SetContent(out.texts);
  out.pivot = &ui::Rect(
      *out.visible, {.name = "SnapPivot", .anchors = ui::kTopStretch, .pivot = {0.5f, 1}, .size = {0, 0}});
  out.snapScroll = &view.gameObject().AddComponent<PrivacyPolicySnapScroll>();
  for (auto [key, height] : kPolicyBlocks) PolicyBlock(*out.texts, key, height);
}

}  // namespace

LoginSceneObjects BuildLoginSceneLayout(SceneCanvasObjects& canvas) {
  engine::RectTransform& ws = *canvas.workspace;
  ui::Image(ui::Rect(ws, {.name = "Background", .anchors = ui::kStretch}), {.color = kBackground});
  LoginSceneObjects out;
  out.connectingText = &ui::Label(
      ui::Rect(ws, {.name = "ConnectingText", .anchors = ui::Area({560, 120, 800, 100}, kWorkspace)}),
      {.fontSize = 56});
  out.connectingText->SetEnabled(false);
  out.bundleNumberText = &ui::Label(
      ui::Rect(ws, {.name = "BundleVersionText", .anchors = ui::Area({1320, 20, 580, 60}, kWorkspace)}),
      {.fontSize = 32, .color = kVersion, .alignment = engine::TextAnchor::MiddleRight});
  return out;
}

PrivacyWindowObjects BuildPrivacyWindow(engine::Scene& scene, SceneCanvasObjects& sceneCanvas) {
  PrivacyWindowObjects out;
  SceneCanvasObjects canvas = AddWorkspaceCanvas(scene, sceneCanvas, "PrivacyPolicyCanvas", 50);
  auto& window = ui::Rect(*canvas.workspace, {.name = "PrivacyPolicyWindow", .anchors = ui::kStretch});
  out.window = &HiddenGroup(window);
  ui::Image(ui::Rect(window, {.name = "Backdrop", .anchors = ui::kStretch}), {.color = kDim});

  auto& card = ui::Rect(window, {.name = "Card", .anchors = ui::Area(kCardArea, kWorkspace)});
  AddPanel(card, kCard);
  ui::Label<LocalizedText>(
      ui::Rect(card, {.name = "Title", .anchors = ui::Area({60, 780, 1180, 90}, kCardSize)}),
      {.text = "PrivacyPolicyTitle|Bold", .fontSize = 56, .color = kInk});
  PolicyTextView(card, out);
  out.agree = &ui::TextButton<LocalizedText>(card.gameObject(),
                                             {.name = "AgreeButton",
                                              .anchors = ui::Area({450, 50, 400, 110}, kCardSize),
                                              .color = kAccent,
                                              .caption = {.text = "PrivacyPolicyAgree|Bold", .fontSize = 48}})
                   .button;
  return out;
}

}  // namespace tickle
